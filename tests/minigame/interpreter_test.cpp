/*
 * Tests for the mini-game interpreter: jumps, calls and script changes; register words and
 * register names; random draws; the frame-rate clock; failures and nested runs; getmouse; display
 * mode 4; and the command groups. The flow cases play a set of scripts through the fixture and
 * compare register 1. They also check that the main game script goes on afterwards by setting
 * register 9. Hooks on the host's pump let tests act while a run waits in "pausa".
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/commandtable.h"
#include "minigame/dialectgroups.h"
#include "minigame/interpreter.h"
#include "minigame/pointer.h"
#include "minigamegame.h"
#include "text/strings.h"

using namespace corvant;
using corvant::test::MiniGameFixture;

namespace {

// The scripts by name, and what register 1 must hold after the run; "reg$" lines append to it.
struct FlowCase {
  const char* what;
  std::map<std::string, std::vector<std::string>> scripts;
  std::string register1;
};

struct MiniGameFlow : MiniGameFixture, ::testing::WithParamInterface<FlowCase> {};

}  // namespace

TEST_P(MiniGameFlow, RunsTheScriptToItsEnd) {
  const FlowCase& c = GetParam();
  // The first error, if any, is shown when play fails.
  ASSERT_TRUE(play(c.scripts)) << (g.host.errors.empty() ? "" : g.host.errors.front());
  EXPECT_EQ(g.reg(1), c.register1);
  // The main script goes on once the mini-game run has ended.
  EXPECT_EQ(g.reg(9), "after");
  EXPECT_FALSE(mg().running);
}

// Gosub to b runs b from its first line, and return goes on after the gosub line, giving "ABC". In
// the register words case, 10 + 5 - 3 + 1 = 13 and 13 × 2 = 26. reg/ by 3 gives 8 and dec gives 7,
// while reg: 7 by 2 gives 3.5. "~" appends a space, and trim drops the leading spaces of "  x^y",
// which ends up as "x,y". The dup case copies 20 and 21 into 30 and 31 before the swap.
INSTANTIATE_TEST_SUITE_P(
    Cases, MiniGameFlow,
    ::testing::Values(
        FlowCase{
            "gosub to another script runs its first line and returns after the gosub line",
            {{"a", {"reg$ 1,A", "gosub b", "reg$ 1,C", "fim", "reg$ 1,X"}}, {"b", {"reg$ 1,B", "return", "reg$ 1,Y"}}},
            "ABC"},
        FlowCase{"a second gosub before return is ignored",
                 {{"a", {"gosub :s", "reg$ 1,E", "end", ":s", "reg$ 1,S", "gosub :t", "ret", ":t", "reg$ 1,T"}}},
                 "SE"},
        FlowCase{"gosub to a missing script remembers nothing",
                 {{"a", {"gosub nothere", "reg$ 1,N", "gosub :s", "reg$ 1,E", "fim", ":s", "reg$ 1,S", "return"}}},
                 "NSE"},
        FlowCase{"return without gosub does nothing", {{"a", {"return", "reg$ 1,R"}}}, "R"},
        FlowCase{"a goto to a label on the last line ends the run", {{"a", {"goto last", "reg$ 1,X", ":last"}}}, ""},
        FlowCase{"a goto to a missing label goes on", {{"a", {"goto nowhere", "reg$ 1,G"}}}, "G"},
        FlowCase{"comments, labels and blank lines do nothing; unknown words are ignored",
                 {{"a", {"/ reg$ 1,X", "  ", ":x", "zzz 1,2", "  reg$ 1,ok  "}}},
                 "ok"},
        FlowCase{"if= runs goto when the register holds the text",
                 {{"a", {"reg= 5,yes", "if= 5,yes,goto,end", "reg$ 1,X", ":end", "reg$ 1,Y"}}},
                 "Y"},
        FlowCase{"if= does nothing when it does not",
                 {{"a", {"reg= 5,no", "if= 5,yes,goto,end", "reg$ 1,X", ":end", "reg$ 1,Y"}}},
                 "XY"},
        FlowCase{"if#, if>, if< and if~ run the command they carry",
                 {{"a",
                   {"reg= 5,7", "if# 5,7,reg$,1,a", "if# 5,8,reg$,1,b", "if> 5,3,reg$,1,c", "if< 5,3,reg$,1,d",
                    "reg= 6,m", "if~ 6,a,z,reg$,1,e", "if~ 6,n,z,reg$,1,f"}}},
                 "bce"},
        FlowCase{"ifreg=, ifreg#, ifreg> and ifreg< jump",
                 {{"a",
                   {"reg= 5,7", "ifreg= 5,7,a", "reg$ 1,X", ":a", "ifreg# 5,7,b", "reg$ 1,1", ":b", "ifreg> 5,x,c",
                    "reg$ 1,Y", ":c", "ifreg< 5,8,d", "reg$ 1,Z", ":d", "reg$ 1,2"}}},
                 "12"},
        FlowCase{"a register outside the list does nothing",
                 {{"a", {"reg= 251,x", "reg+ -1,2", "ifreg= 999,,skip", "reg$ 1,ok", ":skip"}}},
                 "ok"},
        FlowCase{"script changes to another script with link parameters",
                 {{"a", {"script b&Prm=p7", "reg$ 1,X"}}, {"b", {"param= 1,prm"}}},
                 "p7"},
        FlowCase{"script to a missing one goes on", {{"a", {"script nothere", "reg$ 1,S"}}}, "S"},
        FlowCase{"break skips the next line", {{"a", {"breakpoint", "reg$ 1,X", "reg$ 1,Y"}}}, "Y"},
        FlowCase{"the mode number is tested by ifmodo=",
                 {{"a",
                   {"modo= 4", "ifmodo= 4,four", "reg$ 1,X", ":four", "modo= abc", "ifmodelo= ,one", "reg$ 1,Y", ":one",
                    "reg$ 1,1"}}},
                 "1"},
        FlowCase{
            "register words",
            {{"a",
              {"reg= 2,10", "reg+ 2,5", "sub 2,3", "inc 2", "mul 2,2", "reg/ 2,3", "dec 2", "reg$ 1,#2", "reg= 3,7",
               "reg: 3,2", "reg$ 1,~", "concat 1,#3", "reg$ 1,~", "reg= 4,  x^y", "trim 4", "reg$ 1,#4"}}},
            "7 3.5 x,y"},
        FlowCase{"dup copies and swap exchanges register ranges",
                 {{"a",
                   {"reg= 20,a", "reg= 21,b", "dup 30,20,2", "swap 20,21", "reg$ 1,#20", "reg$ 1,#30", "reg$ 1,#31",
                    "reg$ 1,#21"}}},
                 "baba"}));

TEST_F(MiniGameFixture, RegisterNamesAndTheLastRegisterAreWithinReach) {
  // dup copies registers 12 onward into 250 onward, so 250 gets 42 and the copy stops there.
  ASSERT_TRUE(play({{"a", {"defreg 12,score", "reg= $score,40", "reg+ $score,2", "reg= 250,top", "dup 250,12,3"}}}));
  EXPECT_EQ(g.reg(12), "42");
  EXPECT_EQ(g.rt.state.registerNames[12], "score");
  EXPECT_EQ(g.reg(250), "42");  // copying stops at the last register
}

TEST_F(MiniGameFixture, RegtxtCollectsTheLinesUpToTheClosingApostrophe) {
  g.rt.state.registers[8] = "eight";
  // Collecting goes on until a line with the closing apostrophe, whose text after it is dropped.
  ASSERT_TRUE(play({{"a",
                     {"regtxt= 7,'first line", "second", "third' rest", "reg$ 1,after", "regtxt+ 7,'~", "#8", "'",
                      "regtxt= 6,'open", "  tail"}}}));
  EXPECT_EQ(g.reg(7), "first line second third  eight ");
  EXPECT_EQ(g.reg(1), "after");       // the consumed lines did not run
  EXPECT_EQ(g.reg(6), "open tail ");  // past the last line the text closes
}

TEST_F(MiniGameFixture, RandomAddsZeroToTheBoundFromTheGameGenerator) {
  std::set<int> seen;
  for (unsigned seed = 0; seed < 60; ++seed) {
    g.rt.random.seed(seed);
    g.rt.state.registers[3] = "10";
    // reg? adds a draw from 0 to 6 to the register's 10.
    ASSERT_TRUE(play({{"a", {"reg? 3,6"}}}));
    const int v = std::stoi(g.reg(3));
    ASSERT_GE(v, 10);
    ASSERT_LE(v, 16);
    seen.insert(v);
  }
  // Sixty seeds reach all seven values, 10 to 16.
  EXPECT_EQ(seen.size(), 7u);
  // The same seed draws the same number.
  g.rt.random.seed(5);
  g.rt.state.registers[3] = "0";
  ASSERT_TRUE(play({{"a", {"rand 3,1000"}}}));
  const std::string first = g.reg(3);
  g.rt.random.seed(5);
  g.rt.state.registers[3] = "0";
  ASSERT_TRUE(play({{"a", {"rand 3,1000"}}}));
  EXPECT_EQ(g.reg(3), first);
}

TEST_F(MiniGameFixture, FrameRateCountsWhileOnAndStopsOutsideTheRegisters) {
  std::vector<bool> active;
  // Looks at the clock at the mini-game's first wait.
  std::function<void()> note = [&] {
    // Until a mini-game runs, the hook puts itself back and waits; once one runs it records one
    // entry per play and does not return.
    if (!mg().running) return void(g.host.onPump = note);
    active.push_back(mg().FRate.isActive());
    if (!mg().FRate.isActive()) return;
    EXPECT_EQ(mg().FRate.interval(), 1000);
    // The tick puts the counted 24 into register 5, chosen by "framerate= 5", and sets the count
    // back to 0.
    mg().frames = 24;
    miniGameFrameTick(g.rt);
  };
  g.host.onPump = note;
  // After the tick, script b's "framerate= 300" runs as well, and register 5 keeps 24.
  ASSERT_TRUE(play({{"a", {"framerate= 5", "pausa 1", "script b"}}, {"b", {"framerate= 300", "pausa 1"}}}));
  ASSERT_EQ(active.size(), 1u);
  EXPECT_TRUE(active[0]);
  EXPECT_EQ(g.reg(5), "24");
  EXPECT_EQ(mg().frames, 0);
  // 300 with 250 registers stops the counter.
  g.host.onPump = note;
  ASSERT_TRUE(play({{"a", {"framerate= 5", "framerate= 300", "pausa 1"}}}));
  ASSERT_EQ(active.size(), 2u);
  EXPECT_FALSE(active[1]);
  g.host.onPump = note;
  ASSERT_TRUE(play({{"a", {"framerate= 5", "framerate= off", "pausa 1"}}}));
  ASSERT_EQ(active.size(), 3u);
  EXPECT_FALSE(active[2]);
  // The end of a run stops the clock too.
  ASSERT_TRUE(play({{"a", {"framerate= 5"}}}));
  EXPECT_FALSE(mg().FRate.isActive());
}

TEST_F(MiniGameFixture, AFailureEndsTheMiniGameRunNamingItsScriptLineAndCommand) {
  struct Case {
    std::vector<std::string> lines;
    std::string line;
  };
  for (const Case& c :
       {Case{{"reg= 2,5", "reg/ 2,0", "reg$ 1,X"}, "line 2\nreg/ 2,0"},
        Case{{"reg= 2,5", "/", "div 2,0"}, "line 3\ndiv 2,0"}, Case{{"if> 2,x,goto,a"}, "line 1\nif> 2,x,goto,a"},
        Case{{"getmouse 1,999"}, "line 1\ngetmouse 1,999"}, Case{{"ifmodo= one,a"}, "line 1\nifmodo= one,a"}}) {
    g.host.errors.clear();
    g.rt.state.registers[1].clear();
    // play returns false for a failure in the run it started.
    EXPECT_FALSE(play({{"bad", c.lines}}, "bad"));
    ASSERT_EQ(g.host.errors.size(), 1u);
    const std::string& message = g.host.errors[0];
    EXPECT_TRUE(text::contains(message, "bad.scp, " + c.line)) << message;
    // Register 1 stays empty, so no later line ran.
    EXPECT_EQ(g.reg(1), "");
    EXPECT_FALSE(mg().running);
    EXPECT_FALSE(mg().FRate.isActive());
  }
  // The game goes on: the next run works, and so does the mini-game.
  EXPECT_TRUE(play({{"a", {"reg$ 1,again"}}}));
  EXPECT_EQ(g.reg(1), "again");
}

TEST_F(MiniGameFixture, AFailingNestedRunIsShownByItsOwnEventAndTheOuterRunEnds) {
  // Area 0 covers pixels 0 to 10, with "inner" as its script.
  mg().areas[0] = MiniGameArea{true, 0, 0, 10, 10, 0, "", "inner", ""};
  std::function<void()> click = [&] {
    if (!mg().running) return void(g.host.onPump = click);
    // The pointer is moved to (5,5) inside area 0 and released while the outer run waits in
    // "pausa".
    miniGamePointerMove(g.rt, QPoint(5, 5), QPoint(5, 5));
    miniGamePointerRelease(g.rt);
  };
  g.host.onPump = click;
  // The outer play still returns true; only the nested run's failure is reported.
  EXPECT_TRUE(play({{"a", {"pausa 1", "reg$ 1,X", "reg$ 1,Y"}}, {"inner", {"reg/ 1,0"}}}));
  ASSERT_EQ(g.host.errors.size(), 1u);
  EXPECT_TRUE(text::contains(g.host.errors[0], "inner.scp, line 1"));
  // The nested run replaced the outer run's lines, which then end.
  EXPECT_EQ(g.reg(1), "");
  EXPECT_EQ(g.reg(9), "after");
}

TEST_F(MiniGameFixture, GetmouseMeasuresFromTheMainWindowCorner) {
  // The pointer at (130,90) lies 30 across and 40 down from the main window's corner at (100,50).
  g.rt.stage.window.move(100, 50);
  mg().pointerOnScreen = QPoint(130, 90);
  g.rt.state.registers[3] = g.rt.state.registers[4] = "x";
  ASSERT_TRUE(play({{"a", {"getmouse 3,4"}}}));
  EXPECT_EQ(g.reg(3), "30");
  EXPECT_EQ(g.reg(4), "40");
  mg().pointerOnScreen = QPoint(99, 90);
  ASSERT_TRUE(play({{"a", {"getmouse 3,4", "getmouse.x 5", "getmouse.y 6"}}}));
  // A pointer left of the window gives -1 for both, and getmouse.x and getmouse.y give 0.
  EXPECT_EQ(g.reg(3), "-1");
  EXPECT_EQ(g.reg(4), "-1");
  EXPECT_EQ(g.reg(5), "0");
  EXPECT_EQ(g.reg(6), "0");
}

TEST_F(MiniGameFixture, DisplayModeFourScalesToTheWindowsActualSize) {
  ASSERT_TRUE(play({{"a", {"fim"}}}, "a", ",0,0,200,100"));
  mg().areas[3].active = true;
  mg().nextArea = 4;
  mg().window.resize(500, 400);  // maximised by the window system
  // The window is 500 x 400 now, after the earlier run set it to 200 x 100.
  ASSERT_TRUE(play({{"a", {"modo= 4"}}}, "a", ",()"));
  EXPECT_DOUBLE_EQ(mg().scale, 2.5);
  EXPECT_EQ(mg().scaledWidth, 500);
  EXPECT_EQ(mg().scaledHeight, 250);
  EXPECT_EQ(mg().offsetX, 0);
  // 100 rows × 2.5 = 250, leaving 150 of 400, which is split evenly: 75 above.
  EXPECT_EQ(mg().offsetY, 75);
  EXPECT_EQ(mg().buffer.size(), QSize(500, 250));
  EXPECT_EQ(mg().Tela.geometry(), QRect(0, 75, 500, 250));
  EXPECT_EQ(mg().margins.left, 12);
  EXPECT_EQ(mg().margins.top, 20);
  // Switching mode turns off the active areas and starts numbering areas from 0 again.
  EXPECT_FALSE(mg().areas[3].active);
  EXPECT_EQ(mg().nextArea, 0);
  EXPECT_EQ(mg().mode, 4);
  ASSERT_TRUE(play({{"a", {"modo= 1"}}}, "a", ",()"));
  EXPECT_DOUBLE_EQ(mg().scale, 1.0);
  EXPECT_EQ(mg().buffer.size(), QSize(200, 100));
}

TEST(MiniGameDialect, EveryGroupRegistersWordsWithoutClashes) {
  CommandTable all;
  ::testing::internal::CaptureStderr();
  // Registering every group must print nothing to stderr.
  registerAllMiniGameCommands(all);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  size_t words = 0;
  for (auto group : {registerMiniGameFlowCommands, registerMiniGameRegisterCommands, registerMiniGameInputCommands,
                     registerMiniGameCanvasCommands, registerMiniGameShapeCommands, registerMiniGameBufferCommands,
                     registerMiniGameColourCommands, registerMiniGameGridCommands, registerMiniGameTileCommands,
                     registerMiniGameSpriteCommands}) {
    CommandTable own;
    group(own);
    EXPECT_GT(own.size(), 0u);
    words += own.size();
  }
  // The combined table and miniGameCommands() must both hold exactly as many words as the groups
  // do together.
  EXPECT_EQ(all.size(), words);
  EXPECT_EQ(miniGameCommands().size(), words);
}
