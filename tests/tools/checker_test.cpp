// The game checker on small game folders with one fault each, on its fixes
// of letter case, and on the demo.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "check/checker.h"
#include "check/references.h"
#include "engine/commandtable.h"
#include "engine/scriptfiles.h"
#include "minigame/interpreter.h"
#include "support/gamefolder.h"

namespace corvant::check {
namespace {

using Lines = std::vector<std::string>;

// A game "game" that checks clean: its configuration, saved-game files, a
// start script and one picture, with `files` written over them.
struct Fixture {
  std::map<std::string, Lines> files;
  std::map<int, std::string> config = {};
  std::vector<std::string> removed = {};
};

void writeGame(test::GameFolder& folder, const Fixture& f) {
  folder.writeConfig("game", f.config);
  folder.writeSavedGame("game");
  folder.write("start.scp", {"fim"});
  folder.writeRaw("a.png", "not decoded by the checker");
  for (const auto& [name, lines] : f.files) folder.write(name, lines);
  for (const std::string& name : f.removed) QFile::remove(folder.path() + QString::fromStdString(name));
}

std::vector<std::string> formatted(const Report& r) {
  std::vector<std::string> out;
  for (const Diagnostic& d : r.diagnostics) out.push_back(format(d));
  return out;
}

struct Case {
  const char* what;
  Fixture fixture;
  std::vector<std::string> expected;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"a clean game", {}, {}},
      {"a misspelt command word",
       {{{"start.scp", {"display= a.png,tel", "dispaly= a.png,tel"}}}},
       {"start.scp:2: error: `dispaly=`: unknown command; did you mean `display=`?"}},
      {"a word with an \"=\" too many or too few",
       {{{"start.scp", {"west= cave", "pausa= 1", "norte cave", "fim"}}, {"cave.scp", {"fim"}}}},
       {"start.scp:1: error: `west=`: unknown command; did you mean `west`?",
        "start.scp:3: error: `norte`: unknown command; did you mean `norte=`?"}},
      {"a word far from every command",
       {{{"start.scp", {"zzqqxxyy 1"}}}},
       {"start.scp:1: error: `zzqqxxyy`: unknown command"}},
      {"goto to a missing label, with the nearest one",
       {{{"start.scp", {"goto nameles", ":nameless", "fim"}}}},
       {"start.scp:1: error: `nameles`: no label `:nameles` in start.scp; did you mean `nameless`?"}},
      {"goto with the label's colon",
       {{{"start.scp", {"goto :here", ":here", "fim"}}}},
       {"start.scp:1: error: `:here`: no label `::here` in start.scp; `goto` takes the label without its colon: "
        "`here`"}},
      {"a condition's label",
       {{{"start.scp", {"ifreg= 1,x,there", "fim"}}}},
       {"start.scp:1: error: `there`: no label `:there` in start.scp"}},
      {"gosub to a label and to a script",
       {{{"start.scp", {"gosub :sub", "gosub helper", "fim"}}}},
       {"start.scp:1: error: `sub`: no label `:sub` in start.scp",
        "start.scp:2: error: `helper`: no script `helper.scp`"}},
      {"a label in another script does not count",
       {{{"start.scp", {"goto far", "fim"}}, {"other.scp", {":far", "fim"}}}},
       {"start.scp:1: error: `far`: no label `:far` in start.scp"}},
      {"link targets: a label, a script with its parameters, a web address",
       {{{"start.scp", {"lnkscr= a.png,:back,0,0", "lnkscr= Go,cave&Prm=1,0,0", "lnkscr= Web,http:page,0,0", "fim"}}}},
       {"start.scp:1: error: `back`: no label `:back` in start.scp",
        "start.scp:2: error: `cave`: no script `cave.scp`"}},
      {"script that exists only scrambled",
       {{{"start.scp", {"script cave", "fim"}}, {"cave.scx", scramble({"fim"})}}},
       {"start.scp:1: error: `cave`: no script `cave.scp` (`script` reads the \".scp\" file; only `cave.scx` exists)"}},
      {"a scrambled game starts links from the \".scx\" file",
       {{{"start.scp", {"lnkscr= Go,cave,0,0", "fim"}}, {"start.scx", scramble({"fim"})}, {"cave.scp", {"fim"}}},
        {{91, "x"}}},
       {"start.scp:1: error: `cave`: no script `cave.scx` (the game is scrambled and reads the \".scx\" file; only "
        "`cave.scp` exists)"}},
      {"missing picture, sound, music and video",
       {{{"start.scp",
          {"display= rock.png,tel", "playsnd ding.wav", "dxsound 1,on,boom", "playmusic song.mid", "playvideo film.avi",
           "playmusic stop", "fim"}}}},
       {"start.scp:1: error: `rock.png`: picture not found", "start.scp:2: error: `ding.wav`: sound not found",
        "start.scp:3: error: `boom.wav`: sound not found",
        "start.scp:4: error: `song.mid`: music or video file not found",
        "start.scp:5: error: `film.avi`: music or video file not found"}},
      {"a text where a picture or a text may stand is no file",
       {{{"start.scp", {"display= Hello there,tel", "lnkscr= North,start,0,0", "fim"}}}},
       {}},
      {"names found only by ignoring case or reading \"\\\" as \"/\"",
       {{{"start.scp", {"display= A.png,tel", "display= pics\\b.png,tel", "script Start", "fim"}},
         {"pics/b.png", {"x"}}}},
       {"start.scp:1: warning: `A.png`: the picture is `a.png`; letter case differs, which breaks on case-sensitive "
        "hosts "
        "and servers",
        "start.scp:2: warning: `pics\\b.png`: \"\\\" separators break on other hosts and servers; write `pics/b.png`",
        "start.scp:3: warning: `Start`: the script is `start`; letter case differs, which breaks on case-sensitive "
        "hosts and servers"}},
      {"a picture whose extension is in upper case is shown as a text",
       {{{"start.scp", {"display= A.PNG,tel", "fim"}}}},
       {"start.scp:1: warning: `A.PNG`: taken as a text, not a picture: the extension must be written in lower case"}},
      {"registers and named registers are known only at run time",
       {{{"start.scp", {"goto #5", "display= $pic,tel", "script @norte", "gosub xvlt", "fim"}}}},
       {}},
      {"an unclosed text block",
       {{{"start.scp", {"fim", "'Once upon a time", "there was a text"}}}},
       {"start.scp:2: error: text block is not closed: no later line holds the closing \"'\""}},
      {"the lines of a text block are text, not commands",
       {{{"start.scp", {"'Once upon a time", "dispaly this is prose", "goto nowhere'", "fim"}}}},
       {}},
      {"links in text blocks and messages",
       {{{"start.scp",
          {"'Go to @the hall|hall| now.", "Or @stay|:stay|'", "'@one|start| @two|gone|'", "msg= See @the map|map|",
           ":stay", "fim"}}}},
       {"start.scp:1: error: `hall`: no script `hall.scp`", "start.scp:3: error: `gone`: no script `gone.scp`",
        "start.scp:4: error: `map`: no script `map.scp`"}},
      {"embedded commands of the conditions",
       {{{"start.scp", {"if= 1,x,goto,nowhere", "if> 1,2,dispaly=,a.png", "ifmod1 display=,b.png,tel", "fim"}}}},
       {"start.scp:1: error: `nowhere`: no label `:nowhere` in start.scp",
        "start.scp:2: error: `dispaly=`: unknown command; did you mean `display=`?",
        "start.scp:3: error: `b.png`: picture not found"}},
      {"the mini-game's scripts are checked in its own dialect",
       {{{"start.scp", {"pelvaro= mini,0,0,100,100", "fim"}},
         {"mini.scp", {"clearbuf", "refresh", "gosub more", "fim"}},
         {"more.scp", {"frame= drop.bmp,1", "linefeed", "return"}}}},
       {"more.scp:1: error: `drop.bmp`: picture not found",
        "more.scp:2: error: `linefeed`: unknown command in the mini-game"}},
      {"links in a text box, in the middle and at the end of the text",
       {{{"start.scp",
          {"print= Go @the door|hall| or @back|:back|,0,0,200,100", "print= Or @stay|there|,0,0,200,100", ":back",
           "fim"}}}},
       {"start.scp:1: error: `hall`: no script `hall.scp`", "start.scp:2: error: `there`: no script `there.scp`"}},
      {"the viewer's hot spots and the exits' conditions",
       {{{"start.scp", {"visor= fig,0,0,10,10,sign.png,a.png,there,2", "ifnor goto,nowhere", "fim"}}}},
       {"start.scp:1: error: `sign.png`: picture not found", "start.scp:1: error: `there`: no script `there.scp`",
        "start.scp:2: error: `nowhere`: no label `:nowhere` in start.scp"}},
      {"a configuration one line short",
       {{{"game.ini", Lines(109, "")}}},
       {"game.ini:6: error: index 5 must be a whole number, not ``",
        "game.ini:12: error: index 11 must be a whole number, not ``",
        "game.ini:13: error: index 12 must be a whole number, not ``",
        "game.ini:109: error: the configuration has 109 lines; it needs all 110 (indexes 0 to 109)"}},
      {"configuration files that do not exist",
       {{}, {{13, "opening.png"}, {7, "begin"}, {86, "theme.mid"}, {66, "end.bmp"}}},
       {"game.ini:8: error: `begin`: no script `begin.scp`", "game.ini:14: error: `opening.png`: picture not found",
        "game.ini:67: error: `U-end.bmp`: picture of the end button not found",
        "game.ini:67: error: `D-end.bmp`: pressed picture of the end button not found",
        "game.ini:87: error: `theme.mid`: music file not found"}},
      {"no start script",
       {{{"begin.scp", {"fim"}}}, {{6, "begin"}, {7, "begin"}, {8, "begin"}}, {"start.scp"}},
       {"game.ini:1: error: the game has neither start.scp nor start.scx; it ends before it begins"}},
      {"a register-name file that does not fit the register count",
       {{{"game.nrg", Lines(250, "")}}},
       {"game.nrg:250: error: has 250 register names for 251 registers; a shorter file is replaced by empty names "
        "when the game loads"}},
      {"a register-name file longer than the register count, a configuration longer than 110 lines",
       {{{"game.nrg", Lines(260, "")},
         {"game.ini",
          [] {
            Lines l(111, "");
            l[5] = "250";
            l[11] = l[12] = "400";
            return l;
          }()}}},
       {"game.ini:111: warning: the configuration has 111 lines; lines after the 110th are never read",
        "game.nrg:252: warning: has 260 register names for 251 registers; the names after register 250 are never "
        "used"}},
      {"a registers file short of the register count",
       {{{"game.rgs", Lines(100, "")}}, {{5, "250"}}},
       {"game.rgs:100: error: has 100 registers; the register count (index 5) asks for 251 (0 to 250)"}},
      {"objects: a missing object file, a short one, a missing picture",
       {{{"game.obz", {"coin", "key", "lamp"}},
         {"game.obx", Lines(24, "")},
         {"coin.obj", {"coin", "Coin", "a coin", "hall", "coin.bmp", "", "", ""}},
         {"coin.scp", {"fim"}},
         {"key.obj", {"key", "Key"}},
         {"key.scp", {"fim"}},
         {"lamp.scp", {"fim"}}}},
       {"coin.obj:5: error: `coin.bmp`: picture not found",
        "game.obz:3: error: `lamp`: no object file `lamp.obj`; resetting the objects needs it",
        "key.obj:2: error: has 2 lines; an object file holds 8 (key, name, description, location, picture, three "
        "tags)"}},
      {"the vocabulary: a line without \"|\", a lower-case word, a missing script",
       {{{"words.scp", {"LOOK|start", "TAKE ALL", "look around|start", "GO NORTH|north"}}}, {{17, "words"}}},
       {"words.scp:2: error: vocabulary line without \"|\": write word|script",
        "words.scp:3: warning: `look around`: typed commands are looked up in upper case, so this word never matches",
        "words.scp:4: error: `north`: no script `north.scp`"}},
      {"scrambled scripts are read and checked",
       {{{"start.scx", scramble({"goto away", "fim"})}}},
       {"start.scx:1: error: `away`: no label `:away` in start.scx"}},
      {"a scrambled script that cannot be unscrambled",
       {{{"start.scx", {"072101", "07x"}}}},
       {"start.scx:2: error: cannot be unscrambled: " +
        [] {
          try {
            unscramble({"072101", "07x"});
          } catch (const std::exception& e) {
            return std::string(e.what());
          }
          return std::string("(unscrambled)");
        }()}},
  };
  return all;
}

TEST(GameChecker, FindsTheFaultOfEachFixture) {
  for (const Case& c : cases()) {
    test::GameFolder folder;
    writeGame(folder, c.fixture);
    const Report r = checkGame(folder.path());
    EXPECT_EQ(formatted(r), c.expected) << c.what;
    const bool errors = std::any_of(c.expected.begin(), c.expected.end(),
                                    [](const std::string& s) { return s.find(": error: ") != std::string::npos; });
    EXPECT_EQ(r.hasErrors(), errors) << c.what;
  }
}

TEST(GameChecker, ChecksTheFloatingWindowsCommand) {
  test::GameFolder folder;
  writeGame(folder, {{{"start.scp",
                       {"janela= 2,pic.png,0,0", "janela= 2,timeon,tick,500", "janela= 1,lnk,a.png,*away,0,0",
                        "janela= 1,lnk,a.png,*start,0,0", "fim"}}}});
  EXPECT_EQ(formatted(checkGame(folder.path())), (std::vector<std::string>{"start.scp:1: error: `pic.png`: picture not found",
                                             "start.scp:2: error: `tick`: no script `tick.scp`",
                                             "start.scp:3: error: `away`: no script `away.scp`"}));
}

TEST(GameChecker, ReportsAFolderWithoutAGame) {
  QTemporaryDir empty;
  EXPECT_EQ(formatted(checkGame(empty.path())),
            std::vector<std::string>{".:1: error: no configuration file (game name + \".ini\") in the game folder"});
  test::GameFolder two;
  writeGame(two, {});
  two.writeConfig("other");
  EXPECT_TRUE(checkGame(two.path()).hasErrors());
  EXPECT_FALSE(checkGame(two.path(), "game").hasErrors());
}

// Every word the reference tables describe is a word of the dialect's real
// command table: a renamed command cannot leave its row behind unnoticed.
TEST(GameChecker, ReferenceTablesNameRealCommands) {
  CommandTable main;
  registerAllCommands(main);
  for (const RefRow& row : mainReferences())
    EXPECT_TRUE(main.find(std::string(row.word))) << row.word;
  for (const RefRow& row : miniGameReferences())
    EXPECT_TRUE(miniGameCommands().find(std::string(row.word))) << row.word;
}

TEST(GameChecker, EditDistance) {
  const struct {
    const char* a;
    const char* b;
    size_t d;
  } rows[] = {{"display=", "dispaly=", 2}, {"goto", "goto", 0}, {"", "abc", 3}, {"kitten", "sitting", 3}};
  for (const auto& r : rows) EXPECT_EQ(editDistance(r.a, r.b), r.d) << r.a << " " << r.b;
}

TEST(GameChecker, FixCaseIsADryRunUntilApplied) {
  test::GameFolder folder;
  writeGame(folder, {});
  folder.writeRaw("start.scp",
                  "display= A.png,tel\r\ndisplay= A.pngs,tel\r\nlnkscr= A.png,Start&Prm=1,0,0,,,,A.png\r\nfim\r\n");
  folder.writeRaw("other.scp", "display= A.png,tel\nfim\n");
  const std::string before = folder.readRaw("start.scp");

  const Report r = checkGame(folder.path());
  ASSERT_EQ(r.fixes.size(), 4u);
  EXPECT_EQ(format(r.fixes[0]), "other.scp:1: fix: `A.png` -> `a.png`");
  EXPECT_EQ(folder.readRaw("start.scp"), before);  // listing the fixes changes nothing

  EXPECT_TRUE(applyFixes(folder.path(), r.fixes).empty());
  // Only the whole names change; the line ends stay as they were.
  EXPECT_EQ(folder.readRaw("start.scp"),
            "display= a.png,tel\r\ndisplay= A.pngs,tel\r\nlnkscr= a.png,start&Prm=1,0,0,,,,a.png\r\nfim\r\n");
  EXPECT_EQ(folder.readRaw("other.scp"), "display= a.png,tel\nfim\n");
  const Report again = checkGame(folder.path());
  EXPECT_TRUE(again.fixes.empty());
  EXPECT_EQ(formatted(again), std::vector<std::string>{"start.scp:2: error: `A.pngs`: picture not found"});
}

TEST(GameChecker, FixCaseLeavesScrambledScriptsAndOutsideFilesAlone) {
  test::GameFolder folder("game");
  writeGame(folder, {{{"start.scx", scramble({"display= A.png,tel", "fim"})}}});
  // A script that is a link to a file beside the game folder.
  const QString outside = folder.outer() + "elsewhere.scp";
  {
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("display= A.png,tel\r\nfim\r\n");
  }
  ASSERT_TRUE(QFile::link(outside, folder.path() + "linked.scp"));
  const std::string scrambledBefore = folder.readRaw("start.scx");

  const Report r = checkGame(folder.path());
  ASSERT_EQ(r.fixes.size(), 2u);
  const std::vector<Diagnostic> failed = applyFixes(folder.path(), r.fixes);
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_EQ(format(failed[0]), "linked.scp:1: error: not changed: the file lies outside the game folder");
  EXPECT_EQ(format(failed[1]),
            "start.scx:1: error: not changed: scrambled; fix the plain script and scramble it again");
  EXPECT_EQ(folder.readRaw("start.scx"), scrambledBefore);
  QFile f(outside);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(), "display= A.png,tel\r\nfim\r\n");
}

TEST(GameChecker, TheDemoChecksClean) {
  const Report r = checkGame(QStringLiteral(CORVANT_DEMO_DIR));
  EXPECT_EQ(formatted(r), std::vector<std::string>{});
  EXPECT_TRUE(r.fixes.empty());
}

}  // namespace
}  // namespace corvant::check
