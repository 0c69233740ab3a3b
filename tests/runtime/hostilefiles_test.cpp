// Damaged and hostile files under a memory limit of 1 GiB: pictures whose
// headers claim enormous sizes, cut streams, absurd headers, and damaged game
// files (configuration, saved game, register names, object file, scripts,
// scrambled scripts, vocabulary). Each is read by the reader the game uses,
// in a process of its own with the limit set, and must end the way a
// damaged or missing file does there, never with an abort.
//
// The limit: without the address sanitizer, RLIMIT_AS of 1 GiB. The
// sanitizer reserves terabytes of address space at start, so under it the
// child gets the sanitizer's own limits instead: no allocation above 1 GiB
// (failing, not aborting, so malloc returns null as under RLIMIT_AS, while a
// failed `new` still ends the process) and at most 1 GiB resident.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scriptfiles.h"
#include "imaging/fixtures.h"
#include "imaging/picture.h"
#include "runtime/config.h"
#include "runtime/savedgame.h"
#include "runtime/scripterror.h"
#include "runtime/startup.h"
#include "support/gamefolder.h"
#include "text/strings.h"
#include "world/objects.h"

// The parent copies each entry of its own environment from here into the child's, except
// ASAN_OPTIONS, which it rebuilds.
extern char** environ;
// Present only when the address sanitizer's runtime is linked in.
extern "C" void __asan_init() __attribute__((weak));

namespace corvant {
namespace {

namespace fx = imaging::fixtures;

// 1 << 30 = 1073741824 bytes. It is used as both the soft and the hard RLIMIT_AS, so the child
// cannot raise the limit again.
constexpr rlim_t kLimitBytes = rlim_t{1} << 30;
// These options are appended after any ASAN_OPTIONS the parent had. allocator_may_return_null is
// what lets the 3 GiB probe see a null pointer rather than a sanitizer report.
constexpr const char* kSanitizerLimits =
    "allocator_may_return_null=1:max_allocation_size_mb=1024:hard_rss_limit_mb=1024";

// Selects the branch of runReader that handles a case. Script, ScrambledScript and Vocabulary
// share one loader call and differ only in the scrambled flag and in what they report.
enum class Reader { Picture, Configuration, SavedGame, ObjectFile, Script, ScrambledScript, Vocabulary };

// One case. Either `bytes` builds the contents, or `sparseSize` is positive and `bytes` is null:
// runCase calls `bytes` only when `sparseSize` is not positive.
struct Hostile {
  const char* name;
  const char* file;  // its name in the game folder
  // Called only inside the child, in runCase, so a 32 or 64 MiB payload is built there and never
  // in the parent, which only builds the list.
  std::function<QByteArray()> bytes;
  qint64 sparseSize;  // > 0: a file of this many zero bytes that takes no disk space
  Reader reader;
  // The exact string runReader must return. The parent compares it byte for byte with what the
  // child wrote.
  std::string expected;
};

// Bytes from a fixed generator, with neither CR nor LF: a single line.
QByteArray noise(int size, unsigned seed = 7) {
  // The fixed default seed makes every run produce the same bytes, so the outcomes that count
  // lines stay the same.
  QByteArray out(size, '\0');
  for (int i = 0; i < size; ++i) {
    // A linear congruential step. `seed` is unsigned, so it wraps modulo 2^32 rather than
    // overflowing.
    seed = seed * 1103515245u + 12345u;
    // The cast keeps the low byte of seed >> 16, that is, bits 16 to 23 of the new seed.
    char c = static_cast<char>(seed >> 16);
    // With no CR or LF the noise reads as one line, which is why several expected outcomes say "1
    // lines" or "1 register lines".
    if (c == '\r' || c == '\n') c = 'x';
    out[i] = c;
  }
  return out;
}

// Every line, the last included, gets "\r\n". For example {"a", "b"} gives "a\r\nb\r\n", 6 bytes,
// and a reader sees exactly two lines.
QByteArray crlf(const std::vector<std::string>& lines) {
  QByteArray out;
  for (const auto& l : lines) out += QByteArray::fromStdString(l) + "\r\n";
  return out;
}

// Keeps floor(size * part) bytes: a 1000-byte file cut at 0.7 keeps its first 700 bytes.
QByteArray cut(QByteArray bytes, double part) { return bytes.left(static_cast<qsizetype>(bytes.size() * part)); }

// A valid 16 x 16 grayscale PNG with 256 samples of value 90. Every PNG case starts from it and
// then damages it.
QByteArray smallPng() {
  fx::PngPicture p;
  p.width = p.height = 16;
  p.colourType = PNG_COLOR_TYPE_GRAY;
  p.data.assign(256, 90);
  return fx::writePng(p);
}

// Only the header's size fields are rewritten; the compressed data still holds 16 x 16 pixels.
QByteArray pngClaiming(std::uint32_t width, std::uint32_t height) {
  QByteArray png = smallPng();
  fx::setPngSize(png, width, height);
  return png;
}

QByteArray smallJpeg() {
  fx::JpegPicture j;
  j.width = j.height = 16;
  j.samples.assign(16 * 16 * 3, 120);
  return fx::writeJpeg(j);
}

// Returns an empty array when the frame size cannot be set. runCase then fails the case as "the
// file could not be made" instead of testing an undamaged JPEG.
QByteArray jpegClaiming(std::uint16_t width, std::uint16_t height) {
  QByteArray jpeg = smallJpeg();
  if (!fx::setJpegFrameSize(jpeg, width, height)) return {};
  return jpeg;
}

// One 1 x 1 frame on a logical screen of the given size, with a two-colour global palette.
QByteArray gif(int screenWidth, int screenHeight) {
  fx::GifPicture g;
  g.screenWidth = screenWidth;
  g.screenHeight = screenHeight;
  g.globalColours = {{0, 0, 0}, {200, 100, 50}};
  fx::GifFrame frame;
  frame.width = frame.height = 1;
  frame.storedRows = {{1}};
  g.frames = {frame};
  return fx::writeGif(g);
}

// Nothing is passed between the header and the pixels, so the file has no palette bytes. By
// default it has 64 pixel bytes of 0x40, whatever the header claims.
QByteArray bmp(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression = 0,
               std::uint32_t colours = 0, int pixelBytes = 64) {
  fx::BmpInfo info;
  info.width = width;
  info.height = height;
  info.bitsPerPixel = bits;
  info.compression = compression;
  info.coloursUsed = colours;
  return fx::bmpFile(fx::bmpInfoHeader(info), {}, QByteArray(pixelBytes, '\x40'));
}

// The register count the configuration the game folders start with gives.
constexpr int kRegisters = 250;

std::vector<std::string> configurationWith(int line, const std::string& value) {
  std::vector<std::string> ini(110);
  ini[5] = std::to_string(kRegisters);
  ini[6] = ini[7] = ini[8] = "start";
  ini[static_cast<size_t>(line)] = value;
  return ini;
}

// The outcome readPicture gives for an ordinary refusal. Most picture cases expect it.
const std::string kRefused = "refused as a damaged picture";

// A case's index in this vector is the number handed to the child. Parent and child each build the
// list, so its order must be the same in both. kLimitProbe lies far past its end.
std::vector<Hostile> hostileFiles() {
  // A short alias that keeps the picture rows on one line each.
  const auto p = Reader::Picture;
  return {
      // Pictures.
      {"PNG header claiming 100000 x 100000", "a.png", [] { return pngClaiming(100000, 100000); }, 0, p, kRefused},
      {"PNG header claiming 2^31-1 x 1", "a.png", [] { return pngClaiming(0x7FFFFFFF, 1); }, 0, p, kRefused},
      {"PNG cut in its image data", "a.png", [] { return cut(smallPng(), 0.7); }, 0, p, kRefused},
      {"PNG cut after its signature", "a.png", [] { return smallPng().left(8); }, 0, p, kRefused},
      {"PNG signature and noise", "a.png", [] { return smallPng().left(8) + noise(4000); }, 0, p, kRefused},
      {"JPEG frame claiming 65535 x 65535", "a.jpg", [] { return jpegClaiming(65535, 65535); }, 0, p, kRefused},
      {"JPEG cut in its scan", "a.jpg", [] { return cut(smallJpeg(), 0.8); }, 0, p, kRefused},
      {"JPEG start marker only", "a.jpg", [] { return QByteArray("\xFF\xD8", 2); }, 0, p, kRefused},
      {"GIF screen of 65535 x 65535 with a 1 x 1 image", "a.gif", [] { return gif(65535, 65535); }, 0, p, kRefused},
      {"GIF cut after its screen", "a.gif", [] { return gif(16, 16).left(13); }, 0, p, kRefused},
      {"GIF image claiming 65535 x 65535", "a.gif",
       [] {
         // The screen is 0 x 0, and then only the frame's own size is rewritten to 65535 x 65535.
         QByteArray g = gif(0, 0);
         // An empty array here makes runCase fail the case, rather than run it with an unaltered
         // GIF.
         return fx::setGifFrameSize(g, 65535, 65535) ? g : QByteArray();
       },
       0, p, kRefused},
      {"BMP width 2^31-1", "a.bmp", [] { return bmp(0x7FFFFFFF, 1, 24); }, 0, p, kRefused},
      {"BMP height -2^31", "a.bmp", [] { return bmp(1, INT32_MIN, 24); }, 0, p, kRefused},
      {"BMP 65535 x -65535", "a.bmp", [] { return bmp(65535, -65535, 32); }, 0, p, kRefused},
      {"BMP of 65535 bits per pixel", "a.bmp", [] { return bmp(4, 4, 65535); }, 0, p, kRefused},
      {"BMP of 0 bits per pixel", "a.bmp", [] { return bmp(4, 4, 0); }, 0, p, kRefused},
      // The palette is what lies between the header and the pixels (here
      // nothing), whatever the count says; indices beyond it are black.
      {"BMP palette claiming 4294967295 colours", "a.bmp", [] { return bmp(4, 4, 8, 0, 0xFFFFFFFFu, 16); }, 0, p,
       "loaded 4 x 4"},
      {"BMP 100 x 100 with 10 bytes of pixels", "a.bmp", [] { return bmp(100, 100, 24, 0, 0, 10); }, 0, p, kRefused},
      {"BMP cut inside its header", "a.bmp", [] { return bmp(4, 4, 24).left(30); }, 0, p, kRefused},
      {"noise named .png", "a.png", [] { return noise(5000); }, 0, p, kRefused},
      {"noise named .bmp", "a.bmp", [] { return QByteArray("BM") + noise(5000); }, 0, p, kRefused},
      {"empty .gif", "a.gif", [] { return QByteArray(); }, 0, p, kRefused},
      {"PNG file of 3 GiB", "a.png", nullptr, qint64{3} << 30, p, kRefused},
      {"BMP file of 3 GiB", "a.bmp", nullptr, qint64{3} << 30, p, kRefused},

      // The configuration: a bad number is replaced by its default.
      {"configuration of binary noise", "game.ini", [] { return noise(20000); }, 0, Reader::Configuration,
       "read, 250 registers"},
      {"configuration claiming 2147483647 registers", "game.ini",
       [] { return crlf(configurationWith(5, "2147483647")); }, 0, Reader::Configuration, "read, 250 registers"},
      {"configuration claiming 99999999999999999999 registers", "game.ini",
       [] { return crlf(configurationWith(5, "99999999999999999999")); }, 0, Reader::Configuration,
       "read, 250 registers"},
      {"configuration claiming -1 registers", "game.ini", [] { return crlf(configurationWith(5, "-1")); }, 0,
       Reader::Configuration, "read, 250 registers"},
      {"configuration with a line of 32 MiB", "game.ini",
       [] { return crlf(configurationWith(20, std::string(32 << 20, 'w'))); }, 0, Reader::Configuration,
       "read, 250 registers"},
      {"configuration of a million empty lines", "game.ini", [] { return QByteArray(1000000, '\n'); }, 0,
       Reader::Configuration, "read, 250 registers"},
      {"configuration of 700 MiB", "game.ini", nullptr, qint64{700} << 20, Reader::Configuration, "unreadable"},

      // The saved game: whatever lines a file holds are its values.
      {"register file of noise", "game.rgs", [] { return noise(100000); }, 0, Reader::SavedGame,
       "loaded, 1 register lines, 0 objects"},
      {"register file cut in a line", "game.rgs", [] { return crlf(std::vector<std::string>(100, "value")) + "val"; },
       0, Reader::SavedGame, "loaded, 101 register lines, 0 objects"},
      {"register file of 700 MiB", "game.rgs", nullptr, qint64{700} << 20, Reader::SavedGame,
       "refused: missing or unreadable"},
      {"saved configuration claiming 99999999 registers", "game.ini",
       [] { return crlf(configurationWith(5, "99999999")); }, 0, Reader::SavedGame,
       "loaded, 251 register lines, 0 objects"},
      {"register names of two million lines", "game.nrg", [] { return QByteArray(2000000, '\n'); }, 0,
       Reader::SavedGame, "loaded, 251 register lines, 0 objects"},
      {"register names of noise", "game.nrg", [] { return noise(300000); }, 0, Reader::SavedGame,
       "loaded, 251 register lines, 0 objects"},
      {"object records cut short of one record", "game.obx",
       [] {
         // Three lines, fewer than the eight one record takes. The expected outcome counts 0
         // objects and the load still succeeds.
         return crlf({"lamp", "Old lamp", "room"});
       },
       0, Reader::SavedGame, "loaded, 251 register lines, 0 objects"},

      // An object file needs eight lines.
      {"object file of noise", "lamp.obj", [] { return noise(50000); }, 0, Reader::ObjectFile, "error: has 1 lines"},
      {"object file cut after three lines", "lamp.obj",
       [] {
         // "ro" is a cut third line. The reader must report 3 lines, not a record.
         return crlf({"lamp", "Old lamp", "ro"});
       },
       0, Reader::ObjectFile, "error: has 3 lines"},
      {"object file with a line of 32 MiB", "lamp.obj",
       [] {
         // Exactly eight lines, so the count is right and only the 32 MiB second line is hostile.
         // The expected outcome is a normal rebuild.
         return crlf({"lamp", std::string(32 << 20, 'd'), "", "", "", "", "", ""});
       },
       0, Reader::ObjectFile, "rebuilt"},
      {"object file of 700 MiB", "lamp.obj", nullptr, qint64{700} << 20, Reader::ObjectFile, "error: cannot read"},

      // Scripts, plain and scrambled, and the vocabulary.
      {"script of noise", "s.scp", [] { return noise(200000); }, 0, Reader::Script, "read 1 lines"},
      {"script with a line of 64 MiB", "s.scp", [] { return QByteArray(64 << 20, 'i') + "\r\nfim\r\n"; }, 0,
       Reader::Script, "read 2 lines"},
      {"script of 700 MiB", "s.scp", nullptr, qint64{700} << 20, Reader::Script, "error: cannot read"},
      {"scrambled script of noise", "s.scx", [] { return noise(200000); }, 0, Reader::ScrambledScript,
       "error: damaged at line 1"},
      {"scrambled script cut in a line", "s.scx",
       [] {
         QByteArray bytes = crlf(scramble({"reg= 1,abc", "fim"}));
         bytes.chop(3);  // the last digit and the line end
         return bytes;
       },
       0, Reader::ScrambledScript, "error: damaged at line 2"},
      {"scrambled script whole", "s.scx",
       [] {
         // The control case: the scrambled reader must accept what `scramble` produces and read
         // both lines.
         return crlf(scramble({"reg= 1,abc", "fim"}));
       },
       0, Reader::ScrambledScript, "read 2 lines"},
      {"scrambled script of 700 MiB", "s.scx", nullptr, qint64{700} << 20, Reader::ScrambledScript,
       "error: cannot read"},
      {"vocabulary of noise", "s.scp", [] { return noise(100000); }, 0, Reader::Vocabulary, "no entry"},
      {"vocabulary of a million empty lines", "s.scp", [] { return QByteArray(2000000, '\n'); }, 0, Reader::Vocabulary,
       "no entry"},
  };
}

// ---- What runs in the limited child -----------------------------------------

std::string readPicture(const QString& path) {
  // The target starts as 3 x 2 in a marker colour. A refused load must leave it as it was, or the
  // outcome is "the target changed".
  QImage target(3, 2, QImage::Format_RGB32);
  target.fill(qRgb(7, 8, 9));
  // With Qt's implicit sharing, `before` keeps the original pixels once a loader writes into
  // `target`.
  const QImage before = target;
  std::string thrown;
  bool written = false;
  try {
    // True only when the loader wrote a picture into `target`.
    written = imaging::loadPictureFile(path, target);
  } catch (const imaging::PictureError& e) {
    thrown = e.what();
  }
  // For example, the 4 x 4 BMP with a huge colour count gives "loaded 4 x 4".
  if (written) return "loaded " + std::to_string(target.width()) + " x " + std::to_string(target.height());
  if (target != before) return "the target changed";
  // "Error Reading File!" counts as an ordinary refusal. Any other message is passed on so it
  // fails the expectation.
  if (!thrown.empty() && thrown != "Error Reading File!") return "thrown: " + thrown;
  return kRefused;
}

std::string scriptError(const ScriptError& e) {
  const std::string what = e.what();
  if (text::contains(what, "Cannot read")) return "error: cannot read";
  const size_t damaged = what.find("damaged at line ");
  if (damaged != std::string::npos) return "error: " + what.substr(damaged, what.find(':', damaged) - damaged);
  const size_t has = what.find(" has ");
  // No space follows "error:", because the substring starts with the space before "has".
  if (has != std::string::npos) return "error:" + what.substr(has, what.find(" lines", has) + 6 - has);
  return "error: " + what;
}

// Each branch builds a fresh GameState pointing at the folder, calls one reader the game uses, and
// renders the result as the short string that cases expect.
std::string runReader(const Hostile& c, test::GameFolder& folder) {
  switch (c.reader) {
    case Reader::Picture: return readPicture(folder.path() + c.file);
    case Reader::Configuration: {
      GameState s;
      s.paths.gameFolder = folder.path();
      s.paths.gameName = "game";
      readConfiguration(s);
      // configLoaded stays false when the configuration could not be read, as with the 700 MiB
      // sparse file.
      if (!s.configLoaded) return "unreadable";
      return "read, " + std::to_string(s.registerCount) + " registers";
    }
    case Reader::SavedGame: {
      GameState s;
      s.paths.gameFolder = folder.path();
      s.paths.gameName = "game";
      // An empty string means success. Any message that mentions a missing or unreadable file is
      // reduced to one fixed outcome.
      const std::string err = loadGame(s, "game");
      if (!err.empty()) return text::contains(err, "missing or unreadable") ? "refused: missing or unreadable" : err;
      return "loaded, " + std::to_string(s.registers.size()) + " register lines, " + std::to_string(objectCount(s)) +
             " objects";
    }
    case Reader::ObjectFile: {
      GameState s;
      s.paths.gameFolder = s.paths.adventureFolder = folder.path();
      s.paths.saveName = "game";
      // The game is marked loaded and its list names "lamp", so rebuildRecords reads lamp.obj from
      // the folder.
      s.gameLoaded = true;
      s.objectList = {"lamp"};
      try {
        rebuildRecords(s, "lamp");
      } catch (const ScriptError& e) {
        return scriptError(e);
      }
      return "rebuilt";
    }
    case Reader::Script:
    case Reader::ScrambledScript:
    case Reader::Vocabulary: {
      GameState s;
      s.paths.gameFolder = s.paths.adventureFolder = folder.path();
      // The configuration is padded to cfg::kPaddedSize before the scrambled flag is set.
      s.config.padTo(cfg::kPaddedSize);
      // Only the scrambled case sets the flag; the plain script and the vocabulary are read
      // unscrambled.
      if (c.reader == Reader::ScrambledScript) s.config.set(cfg::kScrambled, "x");
      std::optional<std::vector<std::string>> lines;
      try {
        lines = loadScriptLines(s, "s");
      } catch (const ScriptError& e) {
        return scriptError(e);
      }
      // A disengaged optional, as opposed to an exception, becomes "missing".
      if (!lines) return "missing";
      if (c.reader == Reader::Vocabulary) {
        // Looks up "olhar" in the lines read. Noise and empty lines must yield no entry instead of
        // an error.
        const auto entry = vocabularyLookup(*lines, "olhar");
        return entry ? "entry " + *entry : "no entry";
      }
      return "read " + std::to_string(lines->size()) + " lines";
    }
  }
  // Reached only if `reader` holds a value outside the enum.
  return "no reader";
}

// Writes the game folder the case needs and its hostile file, runs the
// reader, and writes the outcome to `out`.
void writeOutcome(const QString& out, const std::string& outcome) {
  // An ASSERT here returns only from this function. The outcome file then stays missing, the
  // parent reads an empty outcome, and the expectation fails.
  QFile o(out);
  ASSERT_TRUE(o.open(QIODevice::WriteOnly));
  o.write(outcome.data(), static_cast<qint64>(outcome.size()));
}

// `__asan_init` is a weak symbol, so it is null unless the sanitizer runtime is linked in.
void limitMemory() {
  if (__asan_init) return;  // the sanitizer's options hold it
  // Soft and hard limits are equal.
  const rlimit limit{kLimitBytes, kLimitBytes};
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
}

// The case index that asks the child for 3 GiB at once instead.
constexpr size_t kLimitProbe = 100000;

// The folder first gets a configuration and saved game named "game". The hostile file is then
// written over one of them, as with "game.ini", or beside them, so the reader sees a folder that
// is otherwise complete.
void runCase(const Hostile& c, const QString& out) {
  test::GameFolder folder;
  folder.writeConfig("game");
  folder.writeSavedGame("game");
  QFile f(folder.path() + c.file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  if (c.sparseSize > 0) {
    // Growing an empty file with resize leaves zero bytes that the filesystem can store as a hole,
    // so 3 GiB needs no disk space.
    ASSERT_TRUE(f.resize(c.sparseSize));
  } else {
    const QByteArray bytes = c.bytes();
    // Empty bytes mean a fixture helper could not build the file. Only the "empty .gif" case is
    // meant to be empty.
    ASSERT_FALSE(bytes.isEmpty() && std::strcmp(c.name, "empty .gif") != 0) << "the file could not be made";
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  f.close();
  // The limit is set after the file is written, so only the reader runs under it.
  limitMemory();
  writeOutcome(out, runReader(c, folder));
}

// Runs in the child only: the case named by CORVANT_HOSTILE_CASE.
TEST(HostileFiles, DISABLED_OneCaseUnderTheLimit) {
  // The parent sets this variable when it spawns the child. Without it the test skips, even if
  // disabled tests are run.
  const QByteArray index = qgetenv("CORVANT_HOSTILE_CASE");
  if (index.isEmpty()) GTEST_SKIP() << "run by HostileFiles.EndLikeADamagedFileWithinOneGiB";
  const QString out = qEnvironmentVariable("CORVANT_HOSTILE_OUT");
  // toLongLong returns 0 for text that is not a number, which would select the first case.
  const auto i = static_cast<size_t>(index.toLongLong());
  if (i != kLimitProbe) return runCase(hostileFiles().at(i), out);
  limitMemory();
  // `volatile` keeps the call from being optimised away. 3 GiB exceeds both RLIMIT_AS and
  // max_allocation_size_mb=1024, so malloc returns null and the child writes "refused".
  void* volatile big = std::malloc(std::size_t{3} << 30);
  writeOutcome(out, big ? "granted" : "refused");
  std::free(big);
}

// `status` stays -1 when the spawn fails. `outcome` stays empty when the child wrote no file.
struct ChildResult {
  int status = -1;
  std::string outcome;
};

// Re-runs this test binary with a filter that selects only the disabled child test. The case index
// and the output path travel in the environment.
ChildResult runInChild(size_t index, const QString& out) {
  const std::string self = QCoreApplication::applicationFilePath().toStdString();
  std::vector<std::string> args = {self, "--gtest_also_run_disabled_tests",
                                   "--gtest_filter=HostileFiles.DISABLED_OneCaseUnderTheLimit"};
  std::vector<std::string> env;
  // Inherited ASAN_OPTIONS entries are dropped here, so the child gets exactly one ASAN_OPTIONS
  // entry, built below.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) env.emplace_back(*e);
  const char* asan = std::getenv("ASAN_OPTIONS");
  // For a parent value "detect_leaks=0" this gives
  // "ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1:...". An empty or unset value adds no
  // leading colon.
  env.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") + kSanitizerLimits);
  env.push_back("CORVANT_HOSTILE_CASE=" + std::to_string(index));
  env.push_back("CORVANT_HOSTILE_OUT=" + out.toStdString());
  std::vector<char*> argv, envp;
  // The pointers point into `args` and `env`. Neither vector changes after this, so the pointers
  // stay valid through posix_spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output goes to /dev/null so its gtest report does not mix with the
  // parent's; standard error is still inherited.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  ChildResult r;
  const int err = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // On a spawn failure, the result keeps status -1 and an empty outcome.
  if (err != 0) return r;
  waitpid(pid, &r.status, 0);
  QFile o(out);
  // The child reports through this file, not its exit code. A child that died before writing
  // leaves the outcome empty.
  if (o.open(QIODevice::ReadOnly)) r.outcome = o.readAll().toStdString();
  return r;
}

TEST(HostileFiles, EndLikeADamagedFileWithinOneGiB) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto cases = hostileFiles();
  // Each case runs in its own process, so the memory limit, a crash or an exit in one case cannot
  // affect the parent or the next case.
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const QString out = dir.filePath(QString::number(i));
    const ChildResult r = runInChild(i, out);
    // An ASSERT stops the loop: the first child killed by a signal ends the test, and later cases
    // do not run.
    ASSERT_TRUE(WIFEXITED(r.status)) << "the reader ended with signal "
                                     << (WIFSIGNALED(r.status) ? WTERMSIG(r.status) : 0);
    EXPECT_EQ(WEXITSTATUS(r.status), 0);
    EXPECT_EQ(r.outcome, cases[i].expected);
  }
}

// The limit holds in the child: 3 GiB at once, which the test's own process
// would be granted, is refused there.
TEST(HostileFiles, TheChildCannotTakeMoreThanOneGiB) {
  // Without this probe, every case could pass simply because no limit was in force.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const ChildResult r = runInChild(kLimitProbe, dir.filePath("limit"));
  ASSERT_TRUE(WIFEXITED(r.status)) << r.status;
  EXPECT_EQ(r.outcome, "refused");
}

}  // namespace
}  // namespace corvant
