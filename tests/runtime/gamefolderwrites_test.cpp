// A game downloaded from anyone may create, replace or delete files only
// inside its own folder. Every command that writes a file a script names is
// run here with names that climb out, absolute names and names holding NUL:
// each is refused with a trace note and nothing outside changes, while names
// in subfolders of the game folder keep working.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <functional>

#include "engine/driver.h"
#include "engine/guard.h"
#include "windows/mainwindow.h"
#include "support/program.h"
#include "text/cp1252.h"
#include "text/strings.h"

using namespace corvant;
using corvant::test::GameFolder;
using corvant::test::ProgramOnFolder;
using corvant::test::RecordingTrace;

namespace {

const std::string kOutside = " <--- nome de arquivo fora da pasta do jogo";

// The game lives in "game/" inside the test's own temporary folder; beside
// it lies "x", a file of the player's that no name may reach.
struct ConfinedGame : ::testing::Test {
  ConfinedGame() : f("game") {
    f.writeConfig("g");
    f.writeSavedGame("g");
    f.write("start.scp", {"/"});
    QImage piece(8, 8, QImage::Format_RGB32);
    piece.fill(Qt::red);
    piece.save(f.path() + "peca.bmp");
    QDir(f.path()).mkdir("sub");
    writeVictim();
    p = std::make_unique<ProgramOnFolder>(f);
    p->clickOpening();
    sink = new RecordingTrace;
    p->rt().trace.reset(sink);
    p->rt().state.registerNames.at(5) = "alvo";
  }
  void writeVictim() {
    QFile victim(f.outer() + "x");
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("the player's own file");
  }
  bool run(const std::vector<std::string>& lines) {
    f.write("t.scp", lines);
    return runGuarded(p->rt(), [&] { freshRun(p->rt(), "t"); });
  }
  bool traced(const std::string& part) const {
    return std::any_of(sink->lines.begin(), sink->lines.end(),
                       [&](const std::string& l) { return text::contains(l, part); });
  }
  // What lies beside the game folder.
  std::string outside() const {
    const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QStringList found = QDir(f.outer()).entryList(all);
    found.removeAll("game");
    return found.join(", ").toStdString();
  }
  std::string victim() const {
    QFile file(f.outer() + "x");
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<gone>";
  }

  GameFolder f;
  std::unique_ptr<ProgramOnFolder> p;
  RecordingTrace* sink = nullptr;
};

// One writing command: the register "alvo" holds the name (plus `suffix`),
// `lines` is the script that writes or deletes that file. `writes` is what
// the command adds to the name of the file it writes; null for deleting.
struct Writer {
  const char* what;
  std::string suffix;
  std::vector<std::string> lines;
  const char* writes;
  std::function<void(Runtime&, const std::string&)> prepare = nullptr;
};

std::vector<Writer> writers() {
  return {
      {"saveregs", "", {"saveregs $alvo"}, ".rgs"},
      {"reset mapa", "", {"reset mapa,$alvo"}, nullptr},
      {"loadmap= then display= on the map", ".bmp", {"loadmap= peca.bmp,$alvo", "display= peca.bmp,map,0,0"}, ""},
      {"addmap=", ".bmp", {"addmap= 0,0,peca.bmp,$alvo"}, ""},
      {"getfoto", "", {"display= peca.bmp,tel,0,0", "getfoto $alvo"}, ".jpg"},
      // No command sets the visit log name yet; the driver writes the log.
      {"visit log", "", {"/"}, ".txt", [](Runtime& rt, const std::string& name) { rt.state.driver.visitLogName = name; }},
  };
}

}  // namespace

TEST_F(ConfinedGame, NamesOutsideTheGameFolderAreRefusedByEveryWriter) {
  const std::string outerAbsolute = text::fromQString(f.outer()) + "x";
  const std::string hostile[] = {
      "../x",  "a/../../x", "sub/../../x",          outerAbsolute, "C:\\x", "c:x", "..\\x", "sub\\..\\..\\x",
      "\\\\server\\x", std::string("../x\0", 5), std::string("x\0y", 3),
  };
  for (const Writer& w : writers()) {
    for (const std::string& base : hostile) {
      const std::string name = base + w.suffix;
      SCOPED_TRACE(std::string(w.what) + " with " + text::replaceAll(name, std::string(1, '\0'), "\\0"));
      sink->lines.clear();
      Runtime& rt = p->rt();
      rt.state.registers.at(5) = name;
      if (w.prepare) w.prepare(rt, name);
      EXPECT_TRUE(run(w.lines));
      rt.state.driver.visitLogName.clear();
      EXPECT_TRUE(traced(kOutside));
      EXPECT_EQ(outside(), "x");
      EXPECT_EQ(victim(), "the player's own file");
    }
  }
  EXPECT_TRUE(p->host.errors.empty()) << p->host.errors.front();
}

// A folder inside the game that leads out through a symbolic link is outside
// too: the file would land where the link points.
TEST_F(ConfinedGame, ALinkOutOfTheGameFolderIsOutside) {
  ASSERT_TRUE(QFile::link(f.outer(), f.path() + "door"));
  ASSERT_TRUE(QFile::link(f.outer() + "x", f.path() + "x.rgs"));
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.what);
    sink->lines.clear();
    p->rt().state.registers.at(5) = "door/y" + w.suffix;
    if (w.prepare) w.prepare(p->rt(), "door/y");
    EXPECT_TRUE(run(w.lines));
    p->rt().state.driver.visitLogName.clear();
    EXPECT_TRUE(traced(kOutside));
    EXPECT_EQ(outside(), "x");
  }
  // Writing or deleting through a link that is itself a file name.
  for (const char* line : {"saveregs x", "reset mapa,x.rgs"}) {
    SCOPED_TRACE(line);
    sink->lines.clear();
    EXPECT_TRUE(run({line}));
    EXPECT_TRUE(traced(kOutside));
    EXPECT_EQ(victim(), "the player's own file");
    EXPECT_TRUE(QFileInfo(f.path() + "x.rgs").isSymLink());
  }
  EXPECT_TRUE(p->host.errors.empty()) << p->host.errors.front();
}

TEST_F(ConfinedGame, NamesInsideTheGameFolderStillWork) {
  // As asked, and where the file lands in the game folder.
  const std::pair<std::string, std::string> names[] = {
      {"sub/ok", "sub/ok"}, {"SUB\\ok", "sub/ok"}, {"sub/./ok", "sub/ok"}, {"ok", "ok"}, {"..ok", "..ok"}};
  for (const Writer& w : writers()) {
    for (const auto& [asked, lands] : names) {
      SCOPED_TRACE(std::string(w.what) + " with " + asked);
      sink->lines.clear();
      Runtime& rt = p->rt();
      const std::string file = lands + w.suffix + (w.writes ? w.writes : "");
      if (!w.writes) f.writeRaw(file, "to delete");
      rt.state.registers.at(5) = asked + w.suffix;
      if (w.prepare) w.prepare(rt, asked);
      EXPECT_TRUE(run(w.lines));
      rt.state.driver.visitLogName.clear();
      EXPECT_FALSE(traced(kOutside));
      EXPECT_EQ(f.exists(file), w.writes != nullptr) << file;
      QFile::remove(f.path() + QString::fromStdString(file));
    }
  }
  EXPECT_EQ(outside(), "x");
  EXPECT_TRUE(p->host.errors.empty()) << p->host.errors.front();
}

// addmap= pastes and saves in one step: when it may not save, the map shown
// stays as it is, so it never differs from the map file.
TEST_F(ConfinedGame, AddmapThatMayNotSaveLeavesTheMapAsItIs) {
  QImage green(20, 20, QImage::Format_RGB32);
  green.fill(Qt::green);
  ASSERT_TRUE(green.save(f.path() + "verde.bmp"));
  EXPECT_TRUE(run({"loadmap= verde.bmp", "addmap= 0,0,peca.bmp,../x.bmp"}));
  EXPECT_TRUE(traced("addmap= 0,0,peca.bmp,../x.bmp" + kOutside));
  EXPECT_EQ(p->window().MapJog->picture().pixel(2, 2), qRgb(0, 255, 0));
  EXPECT_EQ(outside(), "x");
}
