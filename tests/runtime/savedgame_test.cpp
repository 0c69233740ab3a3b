/*
 * Tests loading, saving and resetting a game's saved state. The files are the configuration
 * (.ini), the registers (.rgs), the register names (.nrg), the object list (.obz) and the object
 * records (.obx). loadGame is checked for replacing state all at once, refusing when a required
 * file is missing, and clearing temporaries left by interrupted saves. The script commands
 * saveregs, saveobjs, loadregs and reset run through LoadedGame's freshRun, with its trace lines
 * and host errors checked. shutdownSave must write the state back, and never over a saved game
 * that was not loaded.
 */
#include <gtest/gtest.h>

#include "engine/driver.h"
#include "engine/guard.h"
#include "runtime/savedgame.h"
#include "runtime/startup.h"
#include "support/gamefolder.h"
#include "text/strings.h"

using namespace corvant;
using corvant::test::GameFolder;
using corvant::test::LoadedGame;

TEST(SavedGameLoad, ReplacesEveryListAndTakesStateFromTheSavedConfiguration) {
  GameFolder f;
  f.writeConfig("game", {{5, "3"}, {6, "intro"}, {7, "sala"}, {8, "volta"}, {9, "chave"}, {10, "quarto"}});
  f.write("game.rgs", {"r0", "r1", "r2", "r3"});
  f.write("game.nrg", {"", "ouro", "", ""});
  f.write("game.obz", {"chave"});
  f.write("game.obx", {"chave", "Chave", "Uma chave", "quarto", "", "", "", ""});
  GameState s;
  s.paths.gameFolder = f.path();
  s.registerCount = 3;  // names are checked against the count before the load
  s.driver.triggerCountdown = 4;
  s.driver.timerScript = "tick";
  ASSERT_EQ(loadGame(s, "game"), "");
  EXPECT_TRUE(s.gameLoaded);
  EXPECT_EQ(s.registerCount, 3);
  EXPECT_EQ(s.registers.at(3), "r3");
  EXPECT_EQ(s.registerNames.at(1), "ouro");
  EXPECT_EQ(s.objectRecords.at(3), "quarto");
  EXPECT_EQ(s.iniScp, "intro");
  EXPECT_EQ(s.script, "sala");
  EXPECT_EQ(s.retScp, "volta");
  EXPECT_EQ(s.objeto, "chave");
  EXPECT_EQ(s.posic, "quarto");
  EXPECT_EQ(s.paths.adventureFolder, f.path());
  // A successful load clears the countdown and timer script that were set before it.
  EXPECT_EQ(s.driver.triggerCountdown, 0);
  EXPECT_EQ(s.driver.timerScript, "");
  EXPECT_TRUE(text::startsWith(s.paths.fileBase, "file:///"));
  EXPECT_EQ(s.paths.fileBase.back(), '/');
}

// Names must number registerCount + 1, 251 for the default 250. A file of 250 lines is discarded
// whole, just like a missing one, leaving 251 empty names.
TEST(SavedGameLoad, ShortOrMissingNameFileBecomesEmptyNames) {
  for (bool writeShort : {true, false}) {
    GameFolder f;
    f.writeConfig("game");
    f.writeSavedGame("game");
    if (writeShort) f.write("game.nrg", std::vector<std::string>(250, "n"));  // one short of 251
    GameState s;
    s.paths.gameFolder = f.path();
    ASSERT_EQ(loadGame(s, "game"), "");
    EXPECT_EQ(s.registerNames, std::vector<std::string>(251));
  }
}

TEST(SavedGameLoad, AMissingRequiredFileChangesNothingAndNamesTheFile) {
  // Each required file is removed in turn. The error must name that file, and the state must keep
  // its earlier values, so nothing is assigned until every file has been read.
  for (const char* missing : {"game.ini", "game.rgs", "game.obz", "game.obx"}) {
    GameFolder f;
    f.writeConfig("game");
    f.writeSavedGame("game");
    // f.path() is joined to the name directly, so it ends with its separator.
    QFile::remove(f.path() + missing);
    GameState s;
    s.paths.gameFolder = f.path();
    s.registers = {"keep"};
    s.script = "before";
    const std::string err = loadGame(s, "game");
    EXPECT_TRUE(text::contains(err, missing)) << err;
    EXPECT_FALSE(s.gameLoaded);
    EXPECT_EQ(s.registers, std::vector<std::string>{"keep"});
    EXPECT_EQ(s.script, "before");
  }
}

// A save interrupted by a kill leaves its temporary file: the save's name, a
// dot and six letters or digits. Loading the game clears those of its own
// save files and nothing else.
TEST(SavedGameLoad, ClearsTemporariesLeftByInterruptedSaves) {
  // A name is cleared only when it is a save file's name, a dot and exactly six letters or digits.
  // The case of the save file's name does not matter ("GAME.RGS.abcdef"). Five or seven
  // characters, a '-', an extra suffix, another base name or a missing extension all keep the
  // file.
  GameFolder f;
  f.writeConfig("game");
  f.writeSavedGame("game");
  const char* stale[] = {"game.rgs.AbC123", "game.ini.xYzQwE", "game.nrg.a1B2c3", "game.obz.ZZZZZZ",
                         "game.obx.q9W8e7", "GAME.RGS.abcdef"};
  const char* kept[] = {"game.rgs.bak",     "game.rgs.txt",    "other.rgs.AbC123", "game.rgs.AbC12",
                        "game.rgs.AbC1234", "game.rgs.AbC-12", "game.scp.AbC123",  "game.rgsXAbC123",
                        "xgame.rgs.AbC123", "game.AbC123",     "game.rgs.AbC123.bak", "game.ini.bak"};
  for (const char* name : stale) f.writeRaw(name, "half a save");
  for (const char* name : kept) f.writeRaw(name, "keep me");
  // A directory matching the pattern must survive, since only files are cleared.
  QDir(f.path()).mkdir("game.obx.QWERTY");  // a folder, not a file a save left
  GameState s;
  s.paths.gameFolder = f.path();
  ASSERT_EQ(loadGame(s, "game"), "");
  for (const char* name : stale) EXPECT_FALSE(f.exists(name)) << name;
  for (const char* name : kept) EXPECT_EQ(f.readRaw(name), "keep me") << name;
  EXPECT_TRUE(QFileInfo(f.path() + "game.obx.QWERTY").isDir());
  // The real register file is untouched and still holds 251 lines.
  EXPECT_EQ(f.read("game.rgs").size(), 251u);
}

// `saveregs` writes register files under any name holding ".rgs"; a kill
// leaves their temporaries too. Those of a register file that is there go;
// a name that only looks like one's temporary stays.
TEST(SavedGameLoad, ClearsTemporariesOfOtherRegisterFiles) {
  // A temporary goes only when the file it belongs to exists, matched without regard to case. So
  // notes.rgs.A1b2C3 goes because Notes.RGS exists, while ghost.rgs.AbC123 stays because ghost.rgs
  // does not, and notes.txt.AbC123 stays because notes.txt has no ".rgs".
  GameFolder f;
  f.writeConfig("game");
  f.writeSavedGame("game");
  for (const char* file : {"extra.rgs", "copy.rgs.bak", "Notes.RGS", "notes.txt"}) f.writeRaw(file, "a save");
  const char* stale[] = {"extra.rgs.AbC123", "copy.rgs.bak.q1w2e3", "Notes.RGS.zzzzzz", "notes.rgs.A1b2C3"};
  const char* kept[] = {"ghost.rgs.AbC123", "notes.txt.AbC123", "extra.rgs.AbC12", "extra.rgsAbC123"};
  for (const char* name : stale) f.writeRaw(name, "half a save");
  for (const char* name : kept) f.writeRaw(name, "keep me");
  GameState s;
  s.paths.gameFolder = f.path();
  ASSERT_EQ(loadGame(s, "game"), "");
  for (const char* name : stale) EXPECT_FALSE(f.exists(name)) << name;
  for (const char* name : kept) EXPECT_EQ(f.readRaw(name), "keep me") << name;
  for (const char* file : {"extra.rgs", "copy.rgs.bak", "Notes.RGS", "notes.txt"}) EXPECT_EQ(f.readRaw(file), "a save");
}

// A load that fails leaves everything on disk as it was.
TEST(SavedGameLoad, AFailedLoadLeavesTemporariesAlone) {
  // Only a configuration is written, so the load fails and the temporary must still be there.
  GameFolder f;
  f.writeConfig("game");
  f.writeRaw("game.rgs.AbC123", "half a save");
  GameState s;
  s.paths.gameFolder = f.path();
  ASSERT_NE(loadGame(s, "game"), "");
  EXPECT_TRUE(f.exists("game.rgs.AbC123"));
}

// "saveregs extra" appends ".rgs", but a name that already holds ".rgs" is used as it is. Bare
// saveregs writes game.rgs with all 251 registers, and saveobjs writes the records to game.obx.
TEST(SavedGameCommands, SaveregsAndSaveobjsWriteTheFiles) {
  LoadedGame g;
  g.rt.state.registers[4] = "four";
  g.rt.state.objectRecords = std::vector<std::string>(8, "rec");
  g.script("a", {"saveregs extra", "saveregs copy.rgs.bak", "saveobjs", "saveregs"});
  ASSERT_TRUE(g.freshRun("a"));
  EXPECT_EQ(g.folder.read("extra.rgs").at(4), "four");
  EXPECT_EQ(g.folder.read("copy.rgs.bak").at(4), "four");  // already holds ".rgs"
  EXPECT_EQ(g.folder.read("game.obx"), std::vector<std::string>(8, "rec"));
  EXPECT_EQ(g.folder.read("game.rgs").size(), 251u);
}

// Each parameter string stops at a later check than the one before it. The traced line ends with
// that check's note, and register 10 stays empty. For example, "part,10,4" starts at line index 4
// of a file whose lines are 0 to 3.
TEST(SavedGameCommands, LoadregsChecksItsParametersInOrder) {
  LoadedGame g;
  g.folder.write("part.rgs", {"l0", "l1", "l2", "l3"});
  struct Case {
    const char* params;
    const char* note;  // the end of the trace line; empty: copied
  } cases[] = {
      {"nofile", " <--- arquivo n\xE3o existe"},
      {"part", " <--- n\xE3o definiu registrador inicial"},
      {"part,x", " <--- registrador inicial n\xE3o num\xE9rico"},
      {"part,251", " <--- registrador fora da faixa"},
      {"part,-1", " <--- registrador fora da faixa"},
      {"part,10,", " <--- \xEDndice inicial n\xE3o num\xE9rico"},
      {"part,10,4", " <--- \xEDndice maior que total de linhas"},
      {"part,10,1,", " <--- quantidade n\xE3o num\xE9rica"},
      {"part,10,1,5", " <--- quantidade maior que total de linhas"},
  };
  for (const auto& c : cases) {
    g.script("a", {std::string("loadregs ") + c.params});
    ASSERT_TRUE(g.freshRun("a")) << c.params;
    const std::string& traced = g.trace->lines.back();
    EXPECT_TRUE(text::contains(traced, c.note)) << c.params << " -> " << traced;
    EXPECT_EQ(g.reg(10), "") << c.params;
  }
}

TEST(SavedGameCommands, LoadregsCopiesCountPlusOneLines) {
  LoadedGame g;
  g.folder.write("part.rgs", {"l0", "l1", "l2", "l3"});
  g.script("a", {"loadregs part,10,1,2", "loadregs part.rgs,20,3,0"});
  ASSERT_TRUE(g.freshRun("a"));
  EXPECT_EQ(g.reg(9), "");
  EXPECT_EQ(g.reg(10), "l1");
  EXPECT_EQ(g.reg(12), "l3");
  EXPECT_EQ(g.reg(13), "");
  EXPECT_EQ(g.reg(20), "l3");  // 0 copies exactly one line
  EXPECT_EQ(g.reg(21), "");
}

// A range that runs past the file or past the last register copies line
// by line until it gets there, then fails the run.
TEST(SavedGameCommands, LoadregsRangePastTheEndKeepsWhatItCopiedAndFails) {
  struct Case {
    const char* line;
    std::vector<std::pair<int, std::string>> copied;
    int untouched;
    const char* message;
  } cases[] = {
      {"loadregs part,10,2,3", {{10, "l2"}, {11, "l3"}}, 12, "line 4 is past the end"},
      {"loadregs part,249,0,3", {{249, "l0"}, {250, "l1"}}, 248, "register 251 does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    LoadedGame g;
    g.folder.write("part.rgs", {"l0", "l1", "l2", "l3"});
    // The second script line checks that the failure ends the run before register 1 is written.
    g.script("a", {c.line, "reg= 1,not reached"});
    EXPECT_FALSE(g.freshRun("a"));
    for (const auto& [n, value] : c.copied) EXPECT_EQ(g.reg(n), value) << n;
    // This is the register just past the copies in the first case, and the one just before the
    // start in the second.
    EXPECT_EQ(g.reg(c.untouched), "");
    EXPECT_EQ(g.reg(1), "");
    ASSERT_EQ(g.host.errors.size(), 1u);
    EXPECT_TRUE(text::contains(g.host.errors[0], c.message)) << g.host.errors[0];
  }
}

// With no parameters, the whole game.rgs replaces the registers, so three lines leave exactly
// three registers.
TEST(SavedGameCommands, LoadregsWithoutFileTakesTheWholeSavedRegisters) {
  LoadedGame g;
  g.folder.write("game.rgs", {"a", "b", "c"});
  g.script("a", {"loadregs", "t"});
  ASSERT_TRUE(g.freshRun("a"));
  EXPECT_EQ(g.rt.state.registers, (std::vector<std::string>{"a", "b", "c"}));
}

// Each reset names what it clears. "reset mapa,mapa.bmp" deletes that file, while "reset mapa,"
// and an unknown target still let the run succeed.
TEST(SavedGameCommands, ResetClearsWhatItNames) {
  LoadedGame g;
  auto& s = g.rt.state;
  s.registers.assign(251, "v");
  s.registerNames.assign(251, "n");
  s.link.prm = "p";
  g.folder.writeRaw("mapa.bmp", "x");
  g.script("a", {"reset regs", "reset nomeregs", "reset param", "reset mapa,mapa.bmp", "reset mapa,", "reset whatever"});
  ASSERT_TRUE(g.freshRun("a"));
  EXPECT_EQ(s.registers.at(250), "");  // the highest register too
  EXPECT_EQ(s.registers.at(0), "");
  EXPECT_EQ(s.registerNames, std::vector<std::string>(251));
  EXPECT_EQ(s.link.prm, "");
  EXPECT_FALSE(g.folder.exists("mapa.bmp"));
}

// Records take eight lines per object, in objectList order. "reset objs,livro" rebuilds only
// livro's block, indices 8 to 15, so index 3 keeps "jog" while index 11 becomes "quarto".
TEST(SavedGameCommands, ResetObjsRebuildsRecordsFromObjectFiles) {
  LoadedGame g;
  auto& s = g.rt.state;
  s.objectList = {"chave", "livro"};
  s.objectRecords = {"chave", "C", "", "jog", "", "", "", "", "livro", "L", "", "jog", "", "", "", ""};
  g.folder.write("chave.obj", {"chave", "Chave", "Uma chave", "sala", "chave.png", "t1", "t2", "t3", "extra"});
  g.folder.write("livro.obj", {"livro", "Livro", "Um livro", "quarto", "", "", "", ""});
  g.script("one", {"reset objs,livro"});
  ASSERT_TRUE(g.freshRun("one"));
  EXPECT_EQ(s.objectRecords.at(3), "jog");
  EXPECT_EQ(s.objectRecords.at(11), "quarto");
  g.script("all", {"reset objs,todos"});
  ASSERT_TRUE(g.freshRun("all"));
  EXPECT_EQ(s.objectRecords.size(), 16u);
  EXPECT_EQ(s.objectRecords.at(3), "sala");
  EXPECT_EQ(g.folder.read("game.obx").at(4), "chave.png");

  // Plain "reset objs" reads livro.obj too. Two lines are too few, so the run fails with an error
  // naming that file.
  g.folder.write("livro.obj", {"livro", "short"});
  g.script("bad", {"reset objs"});
  EXPECT_FALSE(g.freshRun("bad"));
  ASSERT_FALSE(g.host.errors.empty());
  EXPECT_TRUE(text::contains(g.host.errors.back(), "livro.obj")) << g.host.errors.back();
}

TEST(SavedGameShutdown, WritesStateIntoTheConfigurationAndEveryFile) {
  LoadedGame g;
  auto& s = g.rt.state;
  s.iniScp = "intro";
  s.script = "sala";
  s.posic = "quarto";
  s.carriedValue = "carried";
  s.registers[7] = "seven";
  s.registerNames[2] = "dois";
  s.objectList = {"k"};
  s.objectRecords = std::vector<std::string>(8, "r");
  s.config.lines.resize(90);  // shorter than the minimum written
  ASSERT_TRUE(shutdownSave(s, {15, 25, 800, 600}).empty());
  const auto ini = g.folder.read("game.ini");
  ASSERT_GE(ini.size(), 101u);
  EXPECT_EQ(ini[0], "15");
  EXPECT_EQ(ini[1], "25");
  EXPECT_EQ(ini[4], "game");
  EXPECT_EQ(ini[5], "250");
  EXPECT_EQ(ini[6], "intro");
  EXPECT_EQ(ini[7], "sala");
  EXPECT_EQ(ini[10], "quarto");
  EXPECT_EQ(ini[11], "800");
  EXPECT_EQ(ini[12], "600");
  EXPECT_EQ(ini[95], "carried");
  EXPECT_EQ(g.folder.read("game.rgs").at(7), "seven");
  EXPECT_EQ(g.folder.read("game.nrg").at(2), "dois");
  EXPECT_EQ(g.folder.read("game.obz"), std::vector<std::string>{"k"});
  EXPECT_EQ(g.folder.read("game.obx").size(), 8u);
}

// Here only the configuration has been read, and gameLoaded stays false. Closing then must leave
// game.rgs as it was and create no names file.
TEST(SavedGameShutdown, NothingIsWrittenOverASavedGameThatWasNeverLoaded) {
  GameFolder f;
  f.writeConfig("game");
  f.write("game.rgs", {"precious"});
  f.writeSavedGame("other");
  GameState s;
  s.paths.gameFolder = f.path();
  s.paths.gameName = "game";
  ASSERT_TRUE(readConfiguration(s).empty());
  ASSERT_TRUE(shutdownSave(s, {}).empty());  // closed on the opening screen
  EXPECT_EQ(f.read("game.rgs"), std::vector<std::string>{"precious"});
  EXPECT_FALSE(f.exists("game.nrg"));

  s.loadFailed = true;  // a failed load writes nothing at all
  // A marker configuration shows that a failed load keeps even the configuration from being
  // rewritten.
  f.writeRaw("game.ini", "5\r\n");
  ASSERT_TRUE(shutdownSave(s, {}).empty());
  EXPECT_EQ(f.readRaw("game.ini"), "5\r\n");
}
