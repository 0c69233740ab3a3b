// What the authors' console shows and does, without its window: the
// registers with their names, the links of the surfaces on screen, the
// trace it keeps, and one typed line run in the state of a scripted game.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/trace.h"
#include "presentation/inspector.h"
#include "runtime/linktable.h"
#include "support/gamefolder.h"
#include "text/strings.h"

using namespace corvant;
using corvant::test::LoadedGame;
using corvant::test::RecordingTrace;

namespace {

struct Inspector : ::testing::Test {
  GameState& s() { return g.rt.state; }
  bool traced(const std::string& part) const {
    return std::any_of(g.trace->lines.begin(), g.trace->lines.end(),
                       [&](const std::string& l) { return text::contains(l, part); });
  }
  LoadedGame g;
};

}  // namespace

TEST_F(Inspector, RegistersShowTheirNamesAndEditsStayInsideTheRegisters) {
  g.script("a", {"regnome= 3,gold", "reg= 3,12", "reg= 250,last"});
  ASSERT_TRUE(g.freshRun("a"));
  const auto rows = inspect::registers(s());
  ASSERT_EQ(rows.size(), 251u);  // 0 to the register count
  EXPECT_EQ(rows[3].number, 3);
  EXPECT_EQ(rows[3].name, "gold");
  EXPECT_EQ(rows[3].value, "12");
  EXPECT_EQ(rows[250].value, "last");

  EXPECT_TRUE(inspect::setRegister(s(), 3, "13"));
  EXPECT_EQ(g.reg(3), "13");
  for (int outside : {-1, 251}) {
    EXPECT_FALSE(inspect::setRegister(s(), outside, "x")) << outside;
    EXPECT_FALSE(inspect::setRegisterName(s(), outside, "x")) << outside;
  }
  EXPECT_EQ(s().registers.size(), 251u);

  // A name given in the console is the game's at once: scripts use it, and
  // the name list on disk has it.
  ASSERT_TRUE(inspect::setRegisterName(s(), 4, "silver"));
  EXPECT_EQ(g.folder.read("game.nrg").at(4), "silver");
  EXPECT_TRUE(inspect::runLine(g.rt, "reg= $silver,7").ok);
  EXPECT_EQ(g.reg(4), "7");
}

// A line typed while a run waits (a click during `pausa`, as it were) runs in
// the state of that moment; the waiting run then goes on with its own
// script, its own line and its own name, and sees what the line changed.
TEST_F(Inspector, ATypedLineRunsInTheCurrentStateAndTheWaitingRunGoesOn) {
  g.script("a", {"reg= 9,before", "pausa 1", "reg= 2,#8", "reg= 3,after"});
  inspect::LineOutcome typed;
  inspect::Position during;
  g.host.onPump = [&] {
    typed = inspect::runLine(g.rt, "reg= 8,#9");
    during = inspect::position(g.rt);
  };
  ASSERT_TRUE(g.freshRun("a"));
  EXPECT_TRUE(typed.ok);
  EXPECT_TRUE(text::contains(typed.traced, "reg= 8,before")) << typed.traced;
  EXPECT_EQ(g.reg(2), "before");
  EXPECT_EQ(g.reg(3), "after");
  EXPECT_EQ(during.script, "a");
  EXPECT_EQ(during.line, 1);
  EXPECT_EQ(during.text, "pausa 1");
  EXPECT_EQ(during.runs, 1);
  EXPECT_EQ(s().script, "a");
  // As a quick run, the typed line leaves nothing in the trace.
  EXPECT_FALSE(traced("reg= 8,"));
  EXPECT_TRUE(g.host.errors.empty());
}

TEST_F(Inspector, AFailingLineIsReportedAsTypedAndLeavesTheScriptAsItWas) {
  g.script("a", {"reg= 1,one", ":here", "reg= 2,two"});
  ASSERT_TRUE(g.freshRun("a"));
  const std::vector<std::string> lines = s().driver.lines;
  const int line = s().driver.lineIndex;

  const inspect::LineOutcome out = inspect::runLine(g.rt, "regnome= 9999,x");
  EXPECT_FALSE(out.ok);
  EXPECT_TRUE(text::contains(out.traced, "cannot be named")) << out.traced;
  ASSERT_EQ(g.host.errors.size(), 1u);
  EXPECT_TRUE(text::contains(g.host.errors[0], "The line typed in the authors' console")) << g.host.errors[0];
  EXPECT_TRUE(text::contains(g.host.errors[0], "regnome= 9999,x")) << g.host.errors[0];
  EXPECT_EQ(s().script, "a");
  EXPECT_EQ(s().driver.lines.all(), lines);
  EXPECT_EQ(s().driver.lineIndex, line);
  EXPECT_FALSE(s().driver.windowFailureAt.known());
  // The script's labels are still found where they were.
  EXPECT_EQ(s().driver.lines.findLabel("here"), 1);
}

// `script` moves the game to another script: that script's lines stay, and
// the rest of them run as a quick run's would, from the line `script` goes on at.
TEST_F(Inspector, ALineThatSwitchesScriptsMovesTheGameOn) {
  g.script("a", {"reg= 1,a"});
  g.script("b", {"reg= 5,b0", "reg= 6,b1", "reg= 7,b2"});
  ASSERT_TRUE(g.freshRun("a"));
  const inspect::LineOutcome out = inspect::runLine(g.rt, "script b");
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(s().script, "b");
  EXPECT_EQ(s().driver.lines.all(), (std::vector<std::string>{"reg= 5,b0", "reg= 6,b1", "reg= 7,b2"}));
  EXPECT_EQ(g.reg(5), "");
  EXPECT_EQ(g.reg(6), "b1");
  EXPECT_EQ(g.reg(7), "b2");
}

TEST_F(Inspector, ALineWhoseWordNoCommandKnowsIsSaidToHaveDoneNothing) {
  struct Case {
    const char* line;
    bool unknown;
  } cases[] = {{"frobnicate 1,2", true}, {"reg= 1,x", false}, {"/ a comment", false}, {":label", false}};
  for (const auto& c : cases) {
    const inspect::LineOutcome out = inspect::runLine(g.rt, c.line);
    EXPECT_TRUE(out.ok) << c.line;
    EXPECT_EQ(out.unknownWord, c.unknown) << c.line;
  }
}

// Only the links of the surfaces on screen are listed; the outline of a
// surface has its links whether or not it shows.
TEST_F(Inspector, LinksAreListedForTheSurfacesThatShow) {
  Stage& st = g.rt.stage;
  LinkTable& links = s().links;
  LinkRecord screen;
  screen.x = 10, screen.y = 20, screen.width = 30, screen.height = 40, screen.target = "door";
  const int screenRecord = links.nextSlot(LinkGroup::Screen);
  links.add(LinkGroup::Screen, screen);
  LinkRecord panel;
  panel.target = "look";
  links.add(LinkGroup::Panel, panel);
  LinkRecord window;
  window.target = "w1";
  const int windowRecord = links.nextSlot(LinkGroup::Window1);
  links.add(LinkGroup::Window1, window);

  auto listed = [&] {
    std::vector<std::string> out;
    for (const auto& row : inspect::visibleLinks(g.rt)) out.push_back(row.surface + ":" + row.target);
    return out;
  };
  st.Abok1.show();
  st.Abok1.setCurrentIndex(Stage::Page1);
  st.Abok2.hide();
  EXPECT_EQ(listed(), (std::vector<std::string>{"Tela:door"}));
  const auto rows = inspect::visibleLinks(g.rt);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].record, screenRecord);
  EXPECT_EQ(rows[0].area, QRect(10, 20, 30, 40));

  st.window1.window.show();
  st.Abok2.show();
  EXPECT_EQ(listed(), (std::vector<std::string>{"Tela:door", "TelCmd:look", "TForm14.Imp:w1"}));
  EXPECT_EQ(inspect::visibleLinks(g.rt).back().record, windowRecord);

  // The scrolling screen's page replaces the picture screen's.
  st.Abok1.setCurrentIndex(Stage::Page3);
  EXPECT_EQ(listed(), (std::vector<std::string>{"TelCmd:look", "TForm14.Imp:w1"}));
  ASSERT_EQ(inspect::linksOn(g.rt, st.Tela).size(), 1u);
  EXPECT_EQ(inspect::linksOn(g.rt, st.Tela)[0].target, "door");
  EXPECT_TRUE(inspect::linksOn(g.rt, st.Tela3).empty());

  links.setActive(LinkGroup::Panel, false);
  EXPECT_EQ(listed(), (std::vector<std::string>{"TForm14.Imp:w1"}));
}

namespace {

// The console's run steps in place of the do-nothing ones, for one test.
struct Stepping {
  explicit Stepping(Runtime& rt) : rt(rt), hooks(rt) { rt.hooks = &hooks; }
  ~Stepping() { rt.detachHooks(); }
  Runtime& rt;
  InspectedStageHooks hooks;
};

}  // namespace

// Paused, a run holds before its first line; a step runs one line and holds
// before the next; going on runs the rest without holding.
TEST_F(Inspector, APausedRunHoldsBeforeEachLineAndStepsOneLineAtATime) {
  Stepping stepping(g.rt);
  InspectedStageHooks& hooks = stepping.hooks;
  g.script("a", {"reg= 1,a", "reg= 2,b", "reg= 3,c"});
  int held = 0;
  hooks.held = [&] { ++held; };
  std::vector<std::string> seen;  // at each hold: the line, what the registers hold
  std::function<void()> look = [&] {
    ASSERT_TRUE(hooks.holding());
    seen.push_back(std::to_string(inspect::position(g.rt).line) + ":" + g.reg(1) + g.reg(2) + g.reg(3));
    if (seen.size() < 3) {
      hooks.step();
      g.host.onPump = look;
    } else {
      hooks.goOn();
    }
  };
  hooks.pause();
  g.host.onPump = look;
  ASSERT_TRUE(g.freshRun("a"));
  EXPECT_EQ(seen, (std::vector<std::string>{"0:", "1:a", "2:ab"}));
  EXPECT_EQ(held, 3);
  EXPECT_EQ(g.reg(3), "c");
  EXPECT_FALSE(hooks.paused());
  EXPECT_FALSE(hooks.holding());

  // Not paused, nothing holds.
  ASSERT_TRUE(g.freshRun("a"));
  EXPECT_EQ(held, 3);
}

TEST_F(Inspector, AHeldRunEndsWithoutItsLineWhenThePlayerQuits) {
  Stepping stepping(g.rt);
  g.script("a", {"reg= 1,a"});
  stepping.hooks.pause();
  g.host.onPump = [&] { g.host.requestQuit(0, QuitBy::Player); };
  ASSERT_TRUE(g.freshRun("a"));
  EXPECT_EQ(g.reg(1), "");
  EXPECT_FALSE(stepping.hooks.holding());
}

TEST(ConsoleTrace, KeepsTheLastFiveHundredLinesAndPassesEveryLineOn) {
  auto next = std::make_unique<RecordingTrace>();
  RecordingTrace* file = next.get();
  ConsoleTraceSink sink(std::move(next));
  for (int i = 0; i < 600; ++i) {
    std::string line = "line " + std::to_string(i);
    if (i % 2) sink.write(line);
    else sink.writeTaking(line);
  }
  const auto kept = sink.kept().lines();
  ASSERT_EQ(kept.size(), ConsoleTraceSink::kLines);
  EXPECT_EQ(kept.front(), "line 100");
  EXPECT_EQ(kept.back(), "line 599");
  EXPECT_EQ(sink.kept().added(), 600u);
  ASSERT_EQ(file->lines.size(), 600u);
  EXPECT_EQ(file->lines[0], "line 0");
  EXPECT_EQ(file->lines[599], "line 599");
  // The failure report's lines are kept as before.
  EXPECT_EQ(sink.recent().lines().back(), "line 599");
}
