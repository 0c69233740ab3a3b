// What a full disk, a directory where a file should be, or a file that
// cannot be read does to saving and loading: the failure is reported, what
// was saved before stays as it was, and the game goes on.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/driver.h"
#include "engine/guard.h"
#include "runtime/failurereport.h"
#include "runtime/files.h"
#include "runtime/savedgame.h"
#include "runtime/startup.h"
#include "support/gamefolder.h"
#include "text/strings.h"

using namespace corvant;
using corvant::test::GameFolder;
using corvant::test::LoadedGame;

namespace {

// Every entry of the folder, a file with its bytes, a folder as "<dir>":
// a failed save must leave this exactly as it was, temporaries included.
std::map<QString, std::string> snapshot(const QString& folder) {
  std::map<QString, std::string> out;
  const QDir dir(folder);
  for (const QFileInfo& e : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
    if (e.isDir()) {
      out[e.fileName()] = "<dir>";
      continue;
    }
    QFile f(e.filePath());
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "cannot read " << e.fileName().toStdString();
    const QByteArray b = f.readAll();
    out[e.fileName()] = std::string(b.constData(), static_cast<size_t>(b.size()));
  }
  return out;
}

bool anyMentions(const std::vector<std::string>& messages, const std::string& what) {
  for (const auto& m : messages)
    if (text::contains(m, what)) return true;
  return false;
}

// Runs `work` in a child process whose files may not grow past one byte (a
// full disk, as far as a writer can tell) and gives back the messages it
// returned. SIGXFSZ is ignored there, so a write past the limit fails with
// an error instead of ending the process.
std::vector<std::string> onAFullDisk(const std::function<std::vector<std::string>()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) {
    ADD_FAILURE() << "no pipe";
    return {};
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1, 1};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    std::string joined;
    for (const auto& m : work()) joined += m + '\n';
    const char* p = joined.data();
    size_t left = joined.size();
    while (left > 0) {
      const ssize_t n = ::write(fds[1], p, left);
      if (n <= 0) ::_exit(4);
      p += n;
      left -= static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with status " << status;
  std::vector<std::string> messages;
  for (const auto& line : text::splitLines(out))
    if (!line.empty()) messages.push_back(line);
  return messages;
}

}  // namespace

// Shutdown saves every file it can; each one that cannot be written is named
// in an error, and leaves the file it would have replaced as it was.
TEST(DiskFaults, ShutdownSaveThatCannotWriteReportsAndKeepsThePreviousSave) {
  struct Case {
    const char* name;
    const char* directoryInPlaceOf;  // nullptr: a full disk instead
    std::vector<std::string> failing;
  };
  const Case cases[] = {
      {"configuration is a directory", "game.ini", {"game.ini"}},
      {"registers are a directory", "game.rgs", {"game.rgs"}},
      {"object records are a directory", "game.obx", {"game.obx"}},
      {"register names are a directory", "game.nrg", {"game.nrg"}},
      {"full disk", nullptr, {"game.ini", "game.rgs", "game.obz", "game.obx", "game.nrg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedGame g;
    g.folder.write("game.nrg", std::vector<std::string>(251, "old"));
    auto& s = g.rt.state;
    s.registers[4] = "changed";
    s.registerNames[2] = "dois";
    s.objectList = {"chave"};
    s.objectRecords = std::vector<std::string>(8, "changed");
    if (c.directoryInPlaceOf) {
      QFile::remove(g.folder.path() + c.directoryInPlaceOf);
      ASSERT_TRUE(QDir(g.folder.path()).mkdir(c.directoryInPlaceOf));
    }
    const auto before = snapshot(g.folder.path());

    const auto errors = c.directoryInPlaceOf ? shutdownSave(s, {1, 2, 640, 480}) : onAFullDisk([&] {
      return shutdownSave(s, {1, 2, 640, 480});
    });

    ASSERT_EQ(errors.size(), c.failing.size()) << text::joinLines(errors);
    for (const auto& name : c.failing) EXPECT_TRUE(anyMentions(errors, name)) << name;
    const auto after = snapshot(g.folder.path());
    for (const auto& [name, bytes] : before) {
      const bool failed = anyMentions(c.failing, name.toStdString());
      if (failed) {
        EXPECT_EQ(after.at(name), bytes) << name.toStdString() << " was changed";
      }
    }
    // The files that could be written were, and nothing else appeared.
    EXPECT_EQ(after.size(), before.size()) << "a temporary file was left behind";
    if (c.directoryInPlaceOf) {
      const std::string failed = c.directoryInPlaceOf;
      if (failed != "game.rgs") {
        EXPECT_EQ(g.folder.read("game.rgs").at(4), "changed");
      }
      if (failed != "game.obx") {
        EXPECT_EQ(g.folder.read("game.obx").at(0), "changed");
      }
      if (failed != "game.nrg") {
        EXPECT_EQ(g.folder.read("game.nrg").at(2), "dois");
      }
    }
  }
}

// Every file the game writes (saves, the map, the rain picture, the page)
// goes through writeBytes: on a full disk, whether the bytes go out in one
// write or many, it fails and the old file stays whole.
TEST(DiskFaults, WriteBytesOnAFullDiskFailsAndKeepsTheOldFile) {
  GameFolder f;
  f.writeRaw("mapa.bmp", "old map");
  const auto before = snapshot(f.path());
  for (const size_t size : {size_t{2}, size_t{100}, size_t{1} << 20}) {
    SCOPED_TRACE(size);
    const auto errors = onAFullDisk([&] {
      const std::string err = files::writeBytes(f.path() + "mapa.bmp", std::string(size, 'x'));
      return err.empty() ? std::vector<std::string>{} : std::vector<std::string>{err};
    });
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(snapshot(f.path()), before);
  }
}

// The save after each run: a failure is the run's failure (the error box),
// the previous save stays, and the next run saves again once it can.
TEST(DiskFaults, SaveAfterARunThatCannotWriteIsReportedAndTheGameGoesOn) {
  for (const bool fullDisk : {false, true}) {
    SCOPED_TRACE(fullDisk ? "full disk" : "directory in place of the registers");
    LoadedGame g;
    g.script("sala", {""});
    const std::string savedRegisters = g.folder.readRaw("game.rgs");
    if (!fullDisk) {
      QFile::remove(g.folder.path() + "game.rgs");
      ASSERT_TRUE(QDir(g.folder.path()).mkdir("game.rgs"));
    }
    const auto before = snapshot(g.folder.path());
    g.rt.state.registers[4] = "changed";

    const auto errors = fullDisk ? onAFullDisk([&] {
      g.freshRun("sala");
      return g.host.errors;
    })
                                 : (g.freshRun("sala"), g.host.errors);

    // A report is one message over several lines.
    ASSERT_FALSE(errors.empty());
    EXPECT_TRUE(text::contains(errors[0], "Cannot write")) << errors[0];
    EXPECT_TRUE(text::contains(errors[0], "game.rgs")) << errors[0];
    auto after = snapshot(g.folder.path());
    after.erase(QString::fromLatin1(kFailureReportFile));  // the failure's own report, not a save
    EXPECT_EQ(after, before);

    // The player frees the disk or moves the directory away; the game goes on.
    if (!fullDisk) {
      ASSERT_TRUE(QDir(g.folder.path()).rmdir("game.rgs"));
    }
    g.host.errors.clear();
    EXPECT_TRUE(g.freshRun("sala"));
    EXPECT_TRUE(g.host.errors.empty()) << text::joinLines(g.host.errors);
    EXPECT_EQ(g.folder.read("game.rgs").at(4), "changed");
    EXPECT_NE(g.folder.readRaw("game.rgs"), savedRegisters);
  }
}

// A directory in place of a file a game reads is a missing file to every
// reader: the reader's own answer to a missing file, never a crash.
TEST(DiskFaults, ADirectoryInPlaceOfAFileIsAMissingFile) {
  GameFolder f;
  QDir(f.path()).mkdir("pasta.png");
  EXPECT_FALSE(files::exists(f.path() + "pasta.png"));
  EXPECT_FALSE(files::exists(f.path() + "PASTA.PNG"));
  EXPECT_EQ(files::readBytes(f.path() + "pasta.png"), std::nullopt);
  f.writeRaw("real.png", "x");
  EXPECT_TRUE(files::exists(f.path() + "REAL.png"));
}

TEST(DiskFaults, ADirectoryInPlaceOfAScriptIsAScriptNotFound) {
  LoadedGame g;
  QDir(g.folder.path()).mkdir("sala.scp");
  EXPECT_TRUE(g.freshRun("sala"));
  EXPECT_TRUE(g.host.errors.empty()) << text::joinLines(g.host.errors);
  EXPECT_TRUE(anyMentions(g.trace->lines, "N\xE3o encontrei o script: sala.scp"));
  // And the game goes on with the next script.
  g.script("quarto", {""});
  EXPECT_TRUE(g.freshRun("quarto"));
}

TEST(DiskFaults, ADirectoryInPlaceOfAnObjectFileFailsTheRunLikeAMissingOne) {
  LoadedGame g;
  auto& s = g.rt.state;
  s.objectList = {"livro"};
  s.objectRecords = {"livro", "L", "", "jog", "", "", "", ""};
  const auto records = s.objectRecords;
  QDir(g.folder.path()).mkdir("livro.obj");
  g.script("bad", {"reset objs"});
  EXPECT_FALSE(g.freshRun("bad"));
  ASSERT_EQ(g.host.errors.size(), 1u);
  EXPECT_TRUE(text::contains(g.host.errors[0], "livro.obj")) << g.host.errors[0];
  EXPECT_EQ(s.objectRecords, records);
}

// The saved game is read whole or not at all; a directory in place of one of
// its files is that file missing.
TEST(DiskFaults, ADirectoryInPlaceOfASavedGameFileIsThatFileMissing) {
  for (const char* file : {"game.ini", "game.rgs", "game.obz", "game.obx"}) {
    SCOPED_TRACE(file);
    GameFolder f;
    f.writeConfig("game");
    f.writeSavedGame("game");
    QFile::remove(f.path() + file);
    QDir(f.path()).mkdir(file);
    GameState s;
    s.paths.gameFolder = f.path();
    s.registers = {"kept"};
    const std::string err = loadGame(s, "game");
    EXPECT_TRUE(text::contains(err, file)) << err;
    EXPECT_FALSE(s.gameLoaded);
    EXPECT_EQ(s.registers, std::vector<std::string>{"kept"});
  }
  // The register names may be missing: the game loads without them.
  GameFolder f;
  f.writeConfig("game");
  f.writeSavedGame("game");
  QDir(f.path()).mkdir("game.nrg");
  GameState s;
  s.paths.gameFolder = f.path();
  EXPECT_EQ(loadGame(s, "game"), "");
  EXPECT_TRUE(s.gameLoaded);
}

// A file whose reading fails part way (an I/O error) is not taken as read.
TEST(DiskFaults, AFileThatFailsWhileBeingReadIsNotRead) {
  if (!QFileInfo::exists(QStringLiteral("/proc/self/mem"))) GTEST_SKIP() << "no /proc to give a read error";
  GameFolder f;
  f.writeConfig("game");
  f.writeSavedGame("game");
  QFile::remove(f.path() + "game.rgs");
  // Reading the process's memory from its first byte, never mapped, fails
  // with an I/O error.
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), f.path() + "game.rgs"));
  EXPECT_EQ(files::readBytes(f.path() + "game.rgs"), std::nullopt);
  GameState s;
  s.paths.gameFolder = f.path();
  const std::string err = loadGame(s, "game");
  EXPECT_TRUE(text::contains(err, "game.rgs")) << err;
  EXPECT_FALSE(s.gameLoaded);
}

TEST(DiskFaults, ADirectoryInPlaceOfTheConfigurationIsAMissingConfiguration) {
  GameFolder f;
  QDir(f.path()).mkdir("game.ini");
  GameState s;
  s.paths.gameFolder = f.path();
  s.paths.gameName = "game";
  const auto messages = readConfiguration(s);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].fatal);
  EXPECT_TRUE(text::contains(messages[0].text, "Cannot read the configuration file")) << messages[0].text;
  EXPECT_FALSE(s.configLoaded);
  // Nothing was read, so nothing is written at shutdown either.
  EXPECT_TRUE(shutdownSave(s, {}).empty());
  EXPECT_TRUE(QFileInfo(f.path() + "game.ini").isDir());
}

// A game folder the player may not write to: every file is reported, none
// changed. Root writes anywhere, so there the folder's mode proves nothing.
TEST(DiskFaults, AReadOnlyGameFolderReportsEveryFileAndChangesNone) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root, which may write into a read-only folder";
  LoadedGame g;
  g.folder.write("game.nrg", std::vector<std::string>(251, "old"));
  auto& s = g.rt.state;
  s.registers[4] = "changed";
  s.objectList = {"chave"};
  s.objectRecords = std::vector<std::string>(8, "changed");
  const auto before = snapshot(g.folder.path());
  const QFile::Permissions mode = QFile::permissions(g.folder.path());
  ASSERT_TRUE(QFile::setPermissions(g.folder.path(), QFile::ReadOwner | QFile::ExeOwner));
  const auto errors = shutdownSave(s, {1, 2, 640, 480});
  QFile::setPermissions(g.folder.path(), mode);
  EXPECT_EQ(errors.size(), 5u) << text::joinLines(errors);
  for (const char* name : {"game.ini", "game.rgs", "game.obz", "game.obx", "game.nrg"})
    EXPECT_TRUE(anyMentions(errors, name)) << name;
  EXPECT_EQ(snapshot(g.folder.path()), before);
}
