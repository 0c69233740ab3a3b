// Kills a game that saves without end, at random moments, again and again:
// with SIGKILL while it plays, and with SIGKILL while the save that SIGTERM
// starts is under way. After every kill each saved file must be one whole
// version, the one before or the one after, never a cut or mixed file; and
// the next start must leave no temporary file behind.
//
// CORVANT_STRESS_KILLS sets the number of kills (100 by default) and
// CORVANT_STRESS_SEED the seed of the random moments (printed, so a failing
// sequence can be played again).

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// What the game's tick script appends to its counter in every register.
constexpr const char* kPadding =
    "-0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnop";
constexpr int kRegisterLines = 251;  // registers 0 to 250

// The files the game writes, and what each must look like.
const std::vector<std::string> kSavedFiles = {"game.ini", "game.rgs", "extra.rgs", "game.obx", "game.obz", "game.nrg"};

std::optional<std::string> readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray b = f.readAll();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// The lines of a file every line of which ends in CR LF; nothing when a line
// is cut (the last one has no CR LF) or a lone CR or LF shows a mixed file.
std::optional<std::vector<std::string>> crlfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) return std::nullopt;
    std::string line = bytes.substr(start, end - start);
    if (line.find_first_of("\r\n") != std::string::npos) return std::nullopt;
    lines.push_back(std::move(line));
    start = end + 2;
  }
  return lines;
}

std::optional<long> number(const std::string& s) {
  if (s.empty() || s.size() > 12) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  return std::stol(s);
}

// A counter as the tick script leaves it in a register: "N" + the padding.
std::optional<long> padded(const std::string& s) {
  const size_t dash = s.find('-');
  if (dash == std::string::npos || s.substr(dash) != kPadding) return std::nullopt;
  return number(s.substr(0, dash));
}

// The counter of a register file (register 1), when the file is whole.
// Registers 3 to 250 are copied in one command, so they always agree;
// register 1 and register 2 are set by the lines before, so a save that
// SIGTERM made in the middle of a run may have them one ahead.
std::optional<long> registerFileVersion(const std::string& bytes) {
  const auto lines = crlfLines(bytes);
  if (!lines || lines->size() != kRegisterLines || !(*lines)[0].empty()) return std::nullopt;
  const auto v = padded((*lines)[3]);
  if (!v) return std::nullopt;
  for (int i = 4; i < kRegisterLines; ++i)
    if (padded((*lines)[static_cast<size_t>(i)]) != v) return std::nullopt;
  const auto counter = number((*lines)[1]);
  if (!counter || (*counter != *v && *counter != *v + 1)) return std::nullopt;
  const std::string& second = (*lines)[2];
  const auto secondPadded = padded(second), secondBare = number(second);
  const bool secondFits =
      (secondPadded && (*secondPadded == *v || *secondPadded == *counter)) || (secondBare && *secondBare == *counter);
  if (!secondFits) return std::nullopt;
  return counter;
}

// The lamp's record: its description and two tags get the counter one line
// after the other, so each is the same or one ahead of the next. The
// description's counter, when the file is whole.
std::optional<long> objectFileVersion(const std::string& bytes) {
  const auto lines = crlfLines(bytes);
  if (!lines || lines->size() != 8) return std::nullopt;
  const auto& l = *lines;
  if (l[0] != "lamp" || l[1] != "Old lamp" || !l[3].empty() || !l[4].empty() || !l[7].empty()) return std::nullopt;
  const auto dsc = number(l[2]), tag1 = number(l[5]), tag2 = number(l[6]);
  if (!dsc || !tag1 || !tag2) return std::nullopt;
  if (*dsc < *tag1 || *tag1 < *tag2 || *dsc - *tag2 > 1) return std::nullopt;
  return *dsc;
}

bool wholeConfiguration(const std::string& bytes) {
  const auto lines = crlfLines(bytes);
  return lines && lines->size() == 110 && (*lines)[4] == "game" && (*lines)[5] == "250" && (*lines)[6] == "start" &&
         (*lines)[95] == "carried through every save";
}

bool wholeNames(const std::string& bytes) {
  const auto lines = crlfLines(bytes);
  return lines && lines->size() == kRegisterLines && (*lines)[1] == "n" && (*lines)[250] == "last";
}

bool wholeObjectList(const std::string& bytes) { return bytes == "lamp\r\n"; }

// What a kill leaves: a saved file's name, a dot and six letters or digits.
bool isTemporary(const QString& entry) {
  static const QRegularExpression pattern("^(.+)\\.[A-Za-z0-9]{6}$");
  const auto m = pattern.match(entry);
  if (!m.hasMatch()) return false;
  for (const auto& name : kSavedFiles)
    if (m.captured(1).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0) return true;
  return false;
}

class Game {
 public:
  Game() {
    const QDir fixture(QStringLiteral(CORVANT_STRESS_GAME));
    for (const QString& name : fixture.entryList(QDir::Files))
      EXPECT_TRUE(QFile::copy(fixture.filePath(name), dir() + name)) << name.toStdString();
    fixtureFiles_ = QDir(dir()).entryList(QDir::Files);
  }

  QString dir() const { return game_.path() + "/"; }
  QString logPath() const { return logs_.path() + "/stderr.txt"; }

  // Starts the game headless, waiting for ever on its own timer.
  void start() {
    const std::string exe = CORVANT_EXE;
    const std::string input = (dir() + "forever.play").toStdString();
    const std::string ini = (dir() + "game.ini").toStdString();
    const std::string log = logPath().toStdString();
    std::vector<std::string> args = {exe, "--headless", "--input", input, "--timeout", "300", ini};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int err = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(err, 0) << "cannot start " << exe;
  }

  // Waits for the game to end; its wait status.
  int reap() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

  // True when the game has ended by itself (it is then reaped).
  bool ended(int& status) {
    if (pid_ < 0) return true;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    pid_ = -1;
    return true;
  }

  void signal(int sig) {
    if (pid_ > 0) ::kill(pid_, sig);
  }

  ~Game() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      reap();
    }
  }

  std::string log() const { return readFile(logPath()).value_or(""); }

  std::optional<long> registersVersion() const {
    const auto bytes = readFile(dir() + "game.rgs");
    return bytes ? registerFileVersion(*bytes) : std::nullopt;
  }

  // The file's inode: a save replaces the file, so a new inode shows it.
  ino_t inode(const char* name) const {
    struct stat st {};
    return ::stat((dir() + name).toLocal8Bit().constData(), &st) == 0 ? st.st_ino : 0;
  }

  QStringList temporaries() const {
    QStringList found;
    for (const QString& e : QDir(dir()).entryList(QDir::Files | QDir::Hidden))
      if (isTemporary(e)) found << e;
    return found;
  }

  // Files the fixture did not have and that are not temporaries: a failure
  // report, a stray file.
  QStringList strangers() const {
    QStringList found;
    for (const QString& e : QDir(dir()).entryList(QDir::Files | QDir::Hidden))
      if (!fixtureFiles_.contains(e) && !isTemporary(e)) found << e;
    return found;
  }

 private:
  QTemporaryDir game_;
  QTemporaryDir logs_;
  QStringList fixtureFiles_;
  pid_t pid_ = -1;
};

// The counters last seen in the files that carry one.
struct Versions {
  long registers = 0, extra = 0, objects = 0;
};

// Checks every saved file after a kill; what it says is wrong, empty when
// everything is whole and no older than before.
std::string checkFiles(const Game& g, Versions& seen) {
  std::string faults;
  auto bytesOf = [&](const char* name) -> std::string {
    const auto b = readFile(g.dir() + name);
    if (!b) faults += std::string(name) + " is missing; ";
    return b.value_or("");
  };
  auto versioned = [&](const char* name, std::optional<long> (*version)(const std::string&), long& last) {
    const std::string bytes = bytesOf(name);
    const auto v = version(bytes);
    if (!v)
      return void(faults +=
                  std::string(name) + " is not a whole version (" + std::to_string(bytes.size()) + " bytes); ");
    if (*v < last)
      faults += std::string(name) + " went back from " + std::to_string(last) + " to " + std::to_string(*v) + "; ";
    last = *v;
  };
  versioned("game.rgs", registerFileVersion, seen.registers);
  versioned("extra.rgs", registerFileVersion, seen.extra);
  versioned("game.obx", objectFileVersion, seen.objects);
  if (!wholeConfiguration(bytesOf("game.ini"))) faults += "game.ini is not whole; ";
  if (!wholeNames(bytesOf("game.nrg"))) faults += "game.nrg is not whole; ";
  if (!wholeObjectList(bytesOf("game.obz"))) faults += "game.obz is not whole; ";
  // A run writes extra.rgs, then game.rgs, then game.obx, all from its
  // counter, and SIGTERM's save game.rgs and game.obx from the same state: so
  // game.obx is never ahead of game.rgs, nor extra.rgs more than one ahead.
  // (They may lag further: a run that SIGTERM cut short saved a counter its
  // object lines had not caught up with.)
  if (seen.objects > seen.registers || seen.extra > seen.registers + 1)
    faults += "a file is ahead of the registers: game.rgs " + std::to_string(seen.registers) + ", extra.rgs " +
              std::to_string(seen.extra) + ", game.obx " + std::to_string(seen.objects) + "; ";
  return faults;
}

long envNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

TEST(SaveUnderKill, EveryFileIsAWholeVersionAndNoTemporaryOutlivesTheNextStart) {
  const long kills = envNumber("CORVANT_STRESS_KILLS", 100);
  const auto seed = static_cast<std::uint64_t>(envNumber("CORVANT_STRESS_SEED", 20));
  std::printf("kills: %ld, seed: %llu (CORVANT_STRESS_KILLS, CORVANT_STRESS_SEED)\n", kills,
              static_cast<unsigned long long>(seed));
  std::mt19937_64 random(seed);
  Game g;
  Versions seen;
  ASSERT_EQ(checkFiles(g, seen), "") << "the fixture itself";

  // Once the game has started and loaded, it saves a newer version.
  const auto waitForNewSave = [&g](long before) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (g.registersVersion().value_or(before) <= before) {
      if (g.ended(status)) return "the game ended by itself (status " + std::to_string(status) + "):\n" + g.log();
      if (Clock::now() > deadline) return "the game saved nothing new in 60 s:\n" + g.log();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::string();
  };
  // How long SIGTERM takes to end the game, save and all, when nothing
  // kills it: the kills during that save fall within it.
  g.start();
  ASSERT_EQ(waitForNewSave(seen.registers), "");
  const auto terminated = Clock::now();
  g.signal(SIGTERM);
  int status = g.reap();
  const auto shutdown = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - terminated);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << g.log();
  ASSERT_EQ(checkFiles(g, seen), "");
  std::printf("SIGTERM ends the game in %.1f ms\n", static_cast<double>(shutdown.count()) / 1000);

  QStringList leftBehind;  // temporaries the last kill left
  long playing = 0, duringShutdown = 0, withinTheSave = 0, endedFirst = 0, leftovers = 0;
  const auto began = Clock::now();
  for (long k = 0; k < kills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k + 1) + " of " + std::to_string(kills) + ", seed " + std::to_string(seed));
    g.start();
    // Its start has cleared what the last kill left.
    ASSERT_EQ(waitForNewSave(seen.registers), "");
    for (const QString& t : leftBehind)
      EXPECT_FALSE(QFile::exists(g.dir() + t)) << t.toStdString() << " outlived the next start";

    // A kill anywhere within a few runs of the timer (about 30 ms each
    // here); one time in three, SIGTERM first and the kill somewhere in the
    // save it starts: at a random moment of the time SIGTERM took above, or
    // once the save has replaced the configuration (its first file), a
    // moment later.
    const bool terminate = random() % 3 == 0;
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 60000));
    const ino_t configuration = g.inode("game.ini"), names = g.inode("game.nrg");
    if (terminate) {
      g.signal(SIGTERM);
      if (random() % 2 == 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (shutdown.count() + 1)));
      } else {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (g.inode("game.ini") == configuration && !g.ended(status) && Clock::now() < deadline)
          std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
      }
    }
    if (!g.ended(status)) {
      g.signal(SIGKILL);
      status = g.reap();
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
      ++(terminate ? duringShutdown : playing);
      // The configuration is the first file SIGTERM's save writes and the
      // register names the last.
      if (terminate && g.inode("game.ini") != configuration && g.inode("game.nrg") == names) ++withinTheSave;
    } else {
      // Only SIGTERM ends the game before the kill, and then normally.
      ASSERT_TRUE(terminate && WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "the game ended otherwise than by the kill (status " << status << "):\n"
          << g.log();
      ++endedFirst;
    }

    const std::string faults = checkFiles(g, seen);
    ASSERT_EQ(faults, "") << "after " << (terminate ? "SIGTERM and " : "") << "SIGKILL";
    ASSERT_TRUE(g.strangers().isEmpty()) << g.strangers().join(", ").toStdString() << "\n" << g.log();
    leftBehind = g.temporaries();
    leftovers += leftBehind.size();
  }

  // A last start clears what the last kill left, and a game that ends
  // normally leaves no temporary at all.
  g.start();
  ASSERT_EQ(waitForNewSave(seen.registers), "");
  g.signal(SIGTERM);
  status = g.reap();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << g.log();
  EXPECT_EQ(checkFiles(g, seen), "");
  EXPECT_TRUE(g.temporaries().isEmpty()) << g.temporaries().join(", ").toStdString();

  const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
  std::printf(
      "%ld kills in %.1f s: %ld while playing, %ld after SIGTERM (%ld of them between the first and the last file "
      "of its save), %ld ended by SIGTERM before the kill; %ld temporaries left by kills and cleared at the next "
      "start; last version %ld\n",
      kills, seconds, playing, duringShutdown, withinTheSave, endedFirst, leftovers, seen.registers);
}

// The checks themselves: a file cut anywhere, or made of two versions, is
// no whole version.
TEST(SaveUnderKill, TheChecksRefuseCutAndMixedFiles) {
  auto registers = [](long v) {
    std::string s = "\r\n" + std::to_string(v) + "\r\n";
    for (int i = 2; i < kRegisterLines; ++i) s += std::to_string(v) + kPadding + "\r\n";
    return s;
  };
  const std::string seven = registers(7), eight = registers(8);
  EXPECT_EQ(registerFileVersion(seven), 7);
  // A save SIGTERM made between the counter's increment and the copy.
  const std::string ahead = "\r\n8" + seven.substr(3);
  EXPECT_EQ(registerFileVersion(ahead), 8);
  EXPECT_EQ(registerFileVersion("\r\n9" + seven.substr(3)), std::nullopt);
  for (size_t cut : {size_t{0}, size_t{1}, size_t{5}, seven.size() / 2, seven.size() - 1})
    EXPECT_EQ(registerFileVersion(seven.substr(0, cut)), std::nullopt) << cut;
  // The head of one version and the tail of the next, cut at a line end.
  const size_t half = seven.find("\r\n", seven.size() / 2) + 2;
  EXPECT_EQ(registerFileVersion(seven.substr(0, half) + eight.substr(half)), std::nullopt);
  EXPECT_EQ(registerFileVersion(seven + "\r\n"), std::nullopt);

  const std::string record = "lamp\r\nOld lamp\r\n5\r\n\r\n\r\n5\r\n5\r\n\r\n";
  EXPECT_EQ(objectFileVersion(record), 5);
  EXPECT_EQ(objectFileVersion(record.substr(0, record.size() - 2)), std::nullopt);
  EXPECT_EQ(objectFileVersion("lamp\r\nOld lamp\r\n9\r\n\r\n\r\n5\r\n5\r\n\r\n"), std::nullopt);

  const auto config = readFile(QStringLiteral(CORVANT_STRESS_GAME "/game.ini"));
  ASSERT_TRUE(config);
  EXPECT_TRUE(wholeConfiguration(*config));
  EXPECT_FALSE(wholeConfiguration(config->substr(0, config->size() - 2)));
  EXPECT_TRUE(isTemporary("game.rgs.AbC123"));
  EXPECT_TRUE(isTemporary("extra.rgs.q1w2e3"));
  EXPECT_FALSE(isTemporary("game.rgs"));
  EXPECT_FALSE(isTemporary("start.scp.AbC123"));
}

}  // namespace
