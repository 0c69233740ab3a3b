// The floating picture windows on the stage alone: the window command's
// sub-commands, the end-of-run step, the windows' timer scripts and the
// mouse on their pictures.
#include <gtest/gtest.h>

#include <QImage>

#include "engine/driver.h"
#include "engine/guard.h"
#include "presentation/floating.h"
#include "presentation/stagehooks.h"
#include "runtime/files.h"
#include "support/gamefolder.h"
#include "text/strings.h"

using namespace corvant;
using corvant::test::LoadedGame;

namespace {

constexpr QRgb kMagenta = 0xFFFF00FF;

struct Floating : ::testing::Test {
  Floating() {
    g.rt.hooks = &hooks;
    // A 40 x 20 picture: blue, with a magenta corner and a green pixel.
    QImage p(40, 20, QImage::Format_RGB32);
    p.fill(Qt::blue);
    p.setPixel(0, 0, kMagenta);
    p.setPixel(39, 19, qRgb(0, 255, 0));
    save(p, "pic.bmp");
    QImage dot(4, 4, QImage::Format_RGB32);
    dot.fill(Qt::red);
    save(dot, "dot.png");
  }
  void save(const QImage& image, const std::string& name) {
    ASSERT_TRUE(image.save(files::join(g.rt.state.paths.graphicsFolder, name)));
  }
  std::string window(const std::vector<std::string>& params) { return g.call("janela=", params); }
  // A script of lines run as a fresh run: the end-of-run step included.
  bool run(const std::vector<std::string>& lines) {
    g.script("t", lines);
    return g.freshRun("t");
  }
  FloatingWindowStage& w(int n) { return *g.rt.stage.floating(n); }
  QRgb buffer(int n, int x, int y) { return w(n).drawingBuffer.pixel(x, y); }
  const LinkRecord& record(int i) { return g.rt.state.links.records.at(static_cast<size_t>(i)); }

  LoadedGame g;
  StageHooks hooks{g.rt};
};

}  // namespace

TEST_F(Floating, WindowsStartHiddenSilverAndAtTheirDesignSize) {
  for (int n = 1; n <= 3; ++n) {
    EXPECT_TRUE(w(n).window.isHidden());
    EXPECT_EQ(w(n).window.size(), QSize(150, 150));
    EXPECT_EQ(w(n).window.backgroundColour(), QColor(Qt::lightGray));
    EXPECT_EQ(w(n).Imp.size(), QSize(100, 100));
    EXPECT_FALSE(w(n).RealTime.isActive());
  }
  EXPECT_EQ(w(1).RealTime.interval(), 2000);
  EXPECT_EQ(w(2).RealTime.interval(), 1000);
  // The chat panel lives in window 1's own panel.
  EXPECT_EQ(&g.rt.stage.chat.Pan, &w(1).Pan);
  // Showing a window never set up shows it as it is.
  window({"3", "on"});
  EXPECT_FALSE(w(3).window.isHidden());
  EXPECT_EQ(w(3).window.size(), QSize(150, 150));
}

TEST_F(Floating, SetUpFromAPictureSizesEverythingAndShowsNothing) {
  Stage& st = g.rt.stage;
  st.window.setGeometry(100, 50, 900, 420);
  st.Abok1.setGeometry(10, 30, 640, 300);
  g.rt.state.links.add(LinkGroup::Window2, LinkRecord{});
  window({"2", "pic.bmp", "5", "6", "", "", "x", "x"});
  FloatingWindowStage& f = w(2);
  EXPECT_TRUE(f.window.isHidden());
  // Below the main window, less the viewport's top; right of its left edge
  // plus the viewport's left.
  EXPECT_EQ(f.window.geometry(), QRect(5 + 100 + 10, 6 + 50 + 420 - 30, 40, 20));
  EXPECT_EQ(f.Pan.geometry(), QRect(0, 0, 40, 20));
  EXPECT_EQ(f.Imp.geometry(), QRect(0, 0, 40, 20));
  // The magenta corner stays, to be cut out later.
  EXPECT_EQ(f.Imp.picture().pixel(0, 0), kMagenta);
  EXPECT_EQ(f.Imp.picture().pixel(39, 19), qRgb(0, 255, 0));
  EXPECT_EQ(f.drawingBuffer.size(), QSize(40, 20));
  EXPECT_EQ(f.drawingBuffer.pixel(20, 10), qRgb(0, 0, 255));
  EXPECT_TRUE(f.shapePending);
  EXPECT_TRUE(f.docked);
  EXPECT_EQ(f.window.staysOnTop(), false);
  EXPECT_EQ(g.rt.state.links.nextSlot(LinkGroup::Window2), 140);
  EXPECT_FALSE(record(140).active);
}

TEST_F(Floating, SetUpSizesFollowTheScaleAndMissingPicturesGiveABlankOne) {
  g.rt.state.screen.scale = 2.0;
  struct Case {
    std::string width, height;
    QSize size;
  } cases[] = {
      {"", "", {40, 20}},      // empty: the picture's own size
      {"big", "x", {80, 40}},  // not a number: the picture's, scaled
      {"30", "7", {60, 14}},   // a number: scaled
  };
  for (const Case& c : cases) {
    window({"3", "pic.bmp", "0", "0", c.width, c.height});
    EXPECT_EQ(w(3).window.size(), c.size) << c.width << "," << c.height;
    EXPECT_EQ(w(3).drawingBuffer.size(), c.size);
    EXPECT_FALSE(w(3).shapePending);
    EXPECT_FALSE(w(3).docked);
  }
  g.rt.state.screen.scale = 1.0;
  window({"3", "nothing.png"});
  EXPECT_EQ(w(3).window.size(), QSize(300, 200));
  EXPECT_EQ(w(3).Imp.picture().size(), QSize(300, 200));
  // A picture that is there but cannot be read counts as missing.
  g.folder.writeRaw("broken.bmp", "BM not a picture");
  window({"3", "pic.bmp"});
  window({"3", "broken.bmp"});
  EXPECT_EQ(w(3).window.size(), QSize(300, 200));
  // A window of no pixels, or of more than a screen could ever hold, fails
  // the run and stays as it was.
  EXPECT_FALSE(run({"janela= 3,pic.bmp,0,0,0,10"}));
  EXPECT_FALSE(run({"janela= 3,pic.bmp,0,0,10,9000"}));
  EXPECT_EQ(g.host.errors.size(), 2u);
  EXPECT_EQ(w(3).window.size(), QSize(300, 200));
}

TEST_F(Floating, AlignPlacesTheWindowUnderTheMonitorPictureInModel4) {
  Stage& st = g.rt.stage;
  g.rt.state.modelo = ScreenModel::Monitor;
  st.monitor.PanMon.setGeometry(60, 40, 640, 420);
  window({"1", "align", "10", "20"});
  EXPECT_EQ(w(1).window.pos(), QPoint(60 + 10, 40 + 420 + 20));

  g.rt.state.modelo = ScreenModel::Picture;
  st.window.setGeometry(200, 100, 900, 420);
  st.Abok1.setGeometry(16, 12, 640, 300);
  window({"1", "align", "0", "0"});
  EXPECT_EQ(w(1).window.pos(), QPoint(200 + 16, 100 + 420 - 12));
  // Not numbers count as 0.
  window({"1", "align", "a", ""});
  EXPECT_EQ(w(1).window.pos(), QPoint(200 + 16, 100 + 420 - 12));
}

TEST_F(Floating, FlagsOnOffAndTheWindowOutsideOneToThree) {
  window({"2", "lock"});
  EXPECT_TRUE(w(2).docked);
  window({"2", "unlock"});
  EXPECT_FALSE(w(2).docked);
  window({"2", "travar"});
  EXPECT_TRUE(w(2).docked);
  window({"2", "destravar"});
  EXPECT_FALSE(w(2).docked);
  for (const char* word : {"ontop", "notopo"}) {
    w(3).window.setStaysOnTop(false);
    window({"3", word});
    EXPECT_EQ(w(3).window.staysOnTop(), true) << word;
  }

  window({"1", "timeon", "tick", "300"});
  g.rt.stage.chat.Chatter.start(1000);
  window({"1", "on"});
  EXPECT_FALSE(w(1).window.isHidden());
  window({"1", "off"});
  EXPECT_TRUE(w(1).window.isHidden());
  EXPECT_FALSE(w(1).RealTime.isActive());
  EXPECT_FALSE(g.rt.stage.chat.Chatter.isActive());

  // "4", "0", "12" and "" are no window: nothing happens at all.
  for (const char* n : {"4", "0", "12", ""}) {
    window({n, "on"});
    window({n, "pic.bmp"});
  }
  for (int n = 1; n <= 3; ++n) EXPECT_NE(w(n).window.size(), QSize(40, 20));
  EXPECT_TRUE(w(2).window.isHidden() && w(3).window.isHidden());
}

TEST_F(Floating, TimeOnSetsTheScriptAndKeepsTheIntervalWhenNoneIsGiven) {
  window({"2", "timeon", "tick", "250"});
  EXPECT_EQ(w(2).timerScript, "tick");
  EXPECT_TRUE(w(2).RealTime.isActive());
  EXPECT_EQ(w(2).RealTime.interval(), 250);
  window({"2", "timeon", "tock", ""});
  EXPECT_EQ(w(2).timerScript, "tock");
  EXPECT_EQ(w(2).RealTime.interval(), 250);
  window({"2", "timeon", "tock", "soon"});
  EXPECT_EQ(w(2).RealTime.interval(), 250);
  window({"2", "timeoff"});
  EXPECT_FALSE(w(2).RealTime.isActive());
  EXPECT_EQ(w(2).timerScript, "tock");
  // No interval at all is a clock that does not tick.
  window({"2", "timeon", "tock", "0"});
  EXPECT_FALSE(w(2).RealTime.isActive());
}

TEST_F(Floating, ClearFillsTheBufferAndOnlyRefreshShowsIt) {
  g.rt.state.text.backgroundColour = "102030";
  window({"2", "pic.bmp"});
  window({"2", "clear"});
  for (QPoint at : {QPoint(0, 0), QPoint(39, 19), QPoint(20, 10)})
    EXPECT_EQ(buffer(2, at.x(), at.y()), qRgb(0x10, 0x20, 0x30));
  window({"2", "clear", "2", "3", "4", "5", "FF0000"});
  EXPECT_EQ(buffer(2, 2, 3), qRgb(255, 0, 0));
  EXPECT_EQ(buffer(2, 5, 7), qRgb(255, 0, 0));
  EXPECT_EQ(buffer(2, 6, 7), qRgb(0x10, 0x20, 0x30));
  EXPECT_EQ(buffer(2, 5, 8), qRgb(0x10, 0x20, 0x30));
  // A width of 0 is the buffer's: a band across.
  window({"2", "clear", "0", "10", "0", "2", "00FF00"});
  EXPECT_EQ(buffer(2, 39, 11), qRgb(0, 255, 0));
  EXPECT_EQ(buffer(2, 39, 12), qRgb(0x10, 0x20, 0x30));
  EXPECT_EQ(w(2).canvas.brush, QColor(0, 255, 0));
  EXPECT_FALSE(w(2).canvas.clearBrush);
  // The picture still shows the set-up's picture until refresh.
  EXPECT_EQ(w(2).Imp.picture().pixel(20, 10), qRgb(0, 0, 255));
  window({"2", "refresh"});
  EXPECT_EQ(w(2).Imp.picture().pixel(39, 11), qRgb(0, 255, 0));
  EXPECT_EQ(w(2).Imp.picture().pixel(2, 3), qRgb(255, 0, 0));
}

TEST_F(Floating, StyleSetsTheFontAndTheBoxBehindText) {
  g.rt.state.text.fontFace = "Sans";
  g.rt.state.text.fontSize = 11;
  g.rt.state.text.textColour = "FFFFFF";
  g.rt.state.text.backgroundColour = "000000";
  g.rt.state.screen.scale = 2.0;
  window({"1", "sty", "Serif", "9", "00FF00", "*", "BIU"});
  const FloatingCanvas& c = w(1).canvas;
  EXPECT_EQ(c.font.family(), "Serif");
  EXPECT_EQ(c.font.pointSize(), 18);
  EXPECT_EQ(c.fontColour, QColor(0, 255, 0));
  EXPECT_TRUE(c.clearBrush);
  EXPECT_TRUE(c.font.bold() && c.font.italic() && c.font.underline());
  // Defaults: the general font unscaled, the text and background colours,
  // and "biu", which adds nothing.
  window({"1", "style"});
  EXPECT_EQ(c.font.family(), "Sans");
  EXPECT_EQ(c.font.pointSize(), 11);
  EXPECT_EQ(c.fontColour, QColor(Qt::white));
  EXPECT_FALSE(c.clearBrush);
  EXPECT_EQ(c.brush, QColor(Qt::black));
  EXPECT_FALSE(c.font.bold() || c.font.italic() || c.font.underline());
  window({"1", "sty", "", "", "", "0000FF", "bIu"});
  EXPECT_EQ(c.brush, QColor(Qt::blue));
  EXPECT_TRUE(c.font.italic());
  EXPECT_FALSE(c.font.bold() || c.font.underline());
  // A colour that is not one fails the run.
  EXPECT_FALSE(run({"janela= 1,sty,,,nocolour"}));
  EXPECT_EQ(g.host.errors.size(), 1u);
}

TEST_F(Floating, TextOnASolidBoxOrSeeThrough) {
  window({"2", "pic.bmp"});
  window({"2", "sty", "", "", "FFFFFF", "FF0000"});
  window({"2", "lnk", "Hi", "", "1", "1"});
  // The box behind the letters is filled from the text's corner.
  EXPECT_EQ(buffer(2, 1, 1), qRgb(255, 0, 0));
  window({"2", "pic.bmp"});
  window({"2", "sty", "", "", "FFFFFF", "*"});
  window({"2", "lnk", "Hi", "", "1", "1"});
  EXPECT_EQ(buffer(2, 1, 1), qRgb(0, 0, 255));
}

TEST_F(Floating, LinksFillTheWindowsGroupAndWrapAfterTwenty) {
  window({"2", "pic.bmp"});
  window({"2", "lnk", "dot.png", "go", "3", "4", "10", "6", "2"});
  const LinkRecord& first = record(140);
  EXPECT_TRUE(first.active);
  EXPECT_EQ(first.picture, "dot.png");
  EXPECT_EQ(first.target, "go");
  EXPECT_EQ(QRect(first.x, first.y, first.width, first.height), QRect(3, 4, 10, 6));
  EXPECT_EQ(first.cursor, 2);
  EXPECT_TRUE(first.pressedPicture.empty() && first.pressSound.empty());
  // Stretched over its rectangle.
  EXPECT_EQ(buffer(2, 3, 4), qRgb(255, 0, 0));
  EXPECT_EQ(buffer(2, 12, 9), qRgb(255, 0, 0));
  EXPECT_EQ(buffer(2, 13, 10), qRgb(0, 0, 255));

  // A size of 0 is the picture's, scaled; no target, no record.
  g.rt.state.screen.scale = 2.0;
  window({"2", "lnk", "dot.png", "", "10", "0"});
  EXPECT_EQ(buffer(2, 10 * 2 + 7, 7), qRgb(255, 0, 0));
  EXPECT_EQ(buffer(2, 10 * 2 + 8, 7), qRgb(0, 0, 255));
  EXPECT_EQ(buffer(2, 10 * 2, 8), qRgb(0, 0, 255));
  EXPECT_EQ(g.rt.state.links.nextSlot(LinkGroup::Window2), 141);
  g.rt.state.screen.scale = 1.0;

  // A text link measures its text; the cursor type defaults to 1.
  window({"2", "tic", "Go on", "more"});
  const LinkRecord& text = record(141);
  EXPECT_EQ(text.picture, "Go on");
  EXPECT_GT(text.width, 0);
  EXPECT_GT(text.height, 0);
  EXPECT_EQ(text.cursor, 1);

  // ".bmp" is not among the windows' picture names: it is written as text.
  window({"2", "prt", "dot.bmp", "t"});
  EXPECT_EQ(record(142).picture, "dot.bmp");
  // A missing picture draws nothing and makes no link.
  window({"2", "link", "gone.png", "t"});
  EXPECT_EQ(g.rt.state.links.nextSlot(LinkGroup::Window2), 143);

  for (int i = 143; i < 160; ++i) window({"2", "lnk", "x", "t" + std::to_string(i)});
  EXPECT_EQ(g.rt.state.links.nextSlot(LinkGroup::Window2), 140);
  window({"2", "lnk", "x", "again"});
  EXPECT_EQ(record(140).target, "again");
  EXPECT_EQ(g.rt.state.links.nextSlot(LinkGroup::Window2), 141);
  // The other windows' groups are untouched.
  EXPECT_FALSE(record(139).active);
  EXPECT_FALSE(record(160).active);

  window({"2", "zrk"});
  for (int i = 140; i < 160; ++i) EXPECT_FALSE(record(i).active) << i;
  EXPECT_EQ(g.rt.state.links.nextSlot(LinkGroup::Window2), 140);

  // A cursor type that is not a number fails the run; none is written.
  EXPECT_FALSE(run({"janela= 2,lnk,x,t,0,0,0,0,hand"}));
  EXPECT_FALSE(record(140).active);
}

TEST_F(Floating, TheEndOfARunShowsTheBuffersOfShowingWindowsAndCutsThem) {
  ASSERT_TRUE(run({"janela= 2,pic.bmp,0,0,,,x", "janela= 2,on", "janela= 2,clear,5,5,2,2,FFFF00", "janela= 3,pic.bmp",
                   "janela= 3,clear,,,,,FFFF00"}));
  EXPECT_EQ(w(2).Imp.picture().pixel(5, 5), qRgb(255, 255, 0));
  // Window 3 does not show: its picture waits.
  EXPECT_EQ(w(3).Imp.picture().pixel(5, 5), qRgb(0, 0, 255));
  EXPECT_FALSE(w(2).shapePending);
  EXPECT_EQ(w(2).window.shape().size(), QSize(40, 20));
  EXPECT_EQ(w(2).window.shape().pixel(0, 0), kMagenta);
  EXPECT_EQ(w(2).window.size(), QSize(40, 20));
  EXPECT_TRUE(w(3).window.shape().isNull());
}

TEST_F(Floating, ATimerScriptRunsItsLinesAndPutsTheRunningScriptBack) {
  g.script("main", {"reg= 1,main", "pausa= 10", "reg= 2,after"});
  g.script("tick", {"goto skip", "reg= 3,skipped", ":skip", "reg= 3,ticked"});
  window({"2", "timeon", "tick", "100"});
  // The tick comes while main waits in its pause.
  int lineDuringTick = -1;
  g.host.onPump = [&] {
    lineDuringTick = g.rt.state.driver.lineIndex;
    floatingTimerTick(g.rt, w(2));
  };
  ASSERT_TRUE(g.freshRun("main"));
  EXPECT_EQ(lineDuringTick, 1);
  // The tick's goto found its own label, and main went on after its pause.
  EXPECT_EQ(g.reg(3), "ticked");
  EXPECT_EQ(g.reg(2), "after");
  EXPECT_EQ(g.rt.state.script, "main");
  EXPECT_EQ(g.rt.state.driver.lines.size(), 3u);
  // Its lines went through the trace.
  EXPECT_TRUE(std::any_of(g.trace->lines.begin(), g.trace->lines.end(),
                          [](const std::string& l) { return text::contains(l, "ticked"); }));
}

TEST_F(Floating, AFailingTimerScriptGoesToTheErrorBoxAndTheClockGoesOn) {
  g.script("main", {"reg= 1,a"});
  ASSERT_TRUE(g.freshRun("main"));
  g.script("bad", {"reg= 4,before", "janela= 1,lnk,x,t,0,0,0,0,hand", "reg= 4,after"});
  window({"1", "timeon", "bad"});
  g.rt.state.driver.lineIndex = 0;
  floatingTimerTick(g.rt, w(1));
  ASSERT_EQ(g.host.errors.size(), 1u);
  EXPECT_TRUE(text::contains(g.host.errors[0], "bad.scp, line 1")) << g.host.errors[0];
  EXPECT_EQ(g.reg(4), "before");
  EXPECT_TRUE(w(1).RealTime.isActive());
  // The interrupted script is back in place.
  EXPECT_EQ(g.rt.state.driver.lines, std::vector<std::string>{"reg= 1,a"});
  EXPECT_EQ(g.rt.state.driver.lineIndex, 0);
  EXPECT_FALSE(g.rt.state.driver.windowScriptRunning);
  // A missing file makes a tick do nothing.
  window({"1", "timeon", "missing"});
  floatingTimerTick(g.rt, w(1));
  EXPECT_EQ(g.host.errors.size(), 1u);
}

TEST_F(Floating, TicksNeverRunInsideOneAnother) {
  g.script("slow", {"reg+ 5,1", "pausa= 10"});
  window({"2", "timeon", "slow"});
  window({"3", "timeon", "slow"});
  g.rt.state.registers[5] = "0";
  g.host.onPump = [&] {
    floatingTimerTick(g.rt, w(3));
    floatingTimerTick(g.rt, w(2));
  };
  floatingTimerTick(g.rt, w(2));
  EXPECT_EQ(g.reg(5), "1");
  floatingTimerTick(g.rt, w(3));
  EXPECT_EQ(g.reg(5), "2");
}

TEST_F(Floating, HoverSetsTheCursorOfTheLinkUnderThePointer) {
  window({"3", "pic.bmp"});
  window({"3", "lnk", "a", "x", "0", "0", "10", "10", "2"});
  window({"3", "lnk", "b", "y", "5", "5", "10", "10", "11"});
  floatingPointerMove(g.rt, w(3), {2, 2}, false);
  EXPECT_EQ(g.rt.state.links.hovered, 160);
  EXPECT_EQ(w(3).Imp.cursor(), Qt::PointingHandCursor);
  // Both contain (10, 10), edges included: the later one wins.
  floatingPointerMove(g.rt, w(3), {10, 10}, false);
  EXPECT_EQ(g.rt.state.links.hovered, 161);
  EXPECT_EQ(w(3).Imp.cursor(), Qt::CrossCursor);
  floatingPointerMove(g.rt, w(3), {30, 2}, false);
  EXPECT_EQ(g.rt.state.links.hovered, -1);
  EXPECT_EQ(w(3).Imp.cursor(), Qt::ArrowCursor);
  // Window 2's picture sees only window 2's links.
  floatingPointerMove(g.rt, w(2), {2, 2}, false);
  EXPECT_EQ(g.rt.state.links.hovered, -1);
}

TEST_F(Floating, PressesRunTargetsByTheWindowsRules) {
  g.script("main", {"reg= 1,main"});
  g.script("job", {"reg= 6,job"});
  ASSERT_TRUE(g.freshRun("main"));
  window({"1", "lnk", "a", "*job", "0", "0", "5", "5"});
  window({"1", "lnk", "b", "job", "10", "0", "5", "5"});
  window({"1", "lnk", "c", "http://example.invalid/x", "20", "0", "5", "5"});
  window({"2", "lnk", "d", "job", "0", "0", "5", "5"});
  window({"2", "lnk", "e", "", "10", "0", "5", "5"});

  struct Case {
    int window;
    QPoint at;
    bool runs;           // job ran
    std::string script;  // the current script afterwards
  } cases[] = {
      {1, {2, 2}, true, "job"},      // "*job": a fresh run of job
      {1, {12, 2}, true, "main"},    // "job": its lines run directly
      {2, {2, 2}, true, "job"},      // windows 2 and 3: always a fresh run
      {2, {12, 2}, false, "main"},   // no target: nothing
      {2, {40, 40}, false, "main"},  // no link
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(g.freshRun("main"));
    g.rt.state.registers[6].clear();
    floatingPointerPress(g.rt, w(c.window), c.at);
    floatingPointerRelease(g.rt, w(c.window));
    EXPECT_EQ(g.reg(6), c.runs ? "job" : "") << c.window << " " << c.at.x();
    EXPECT_EQ(g.rt.state.script, c.script) << c.window << " " << c.at.x();
  }
  // The direct run left main's lines in place.
  ASSERT_TRUE(g.freshRun("main"));
  floatingPointerPress(g.rt, w(1), {12, 2});
  EXPECT_EQ(g.rt.state.driver.lines, std::vector<std::string>{"reg= 1,main"});

  floatingPointerPress(g.rt, w(1), {22, 2});
  EXPECT_EQ(g.host.opened, std::vector<std::string>{"http://example.invalid/x"});
  EXPECT_TRUE(g.host.errors.empty());
}

TEST_F(Floating, DraggingThePictureMovesTheWindowWhileTheButtonIsHeld) {
  w(2).window.move(300, 200);
  floatingPointerPress(g.rt, w(2), {5, 5});
  EXPECT_TRUE(w(2).dragging);
  floatingPointerMove(g.rt, w(2), {15, 25}, true);
  EXPECT_EQ(w(2).window.pos(), QPoint(310, 220));
  // The window moved under the pointer: the same place in the picture
  // moves it no further.
  floatingPointerMove(g.rt, w(2), {5, 5}, true);
  EXPECT_EQ(w(2).window.pos(), QPoint(310, 220));
  floatingPointerMove(g.rt, w(2), {0, 5}, true);
  EXPECT_EQ(w(2).window.pos(), QPoint(305, 220));
  floatingPointerRelease(g.rt, w(2));
  EXPECT_FALSE(w(2).dragging);
  floatingPointerMove(g.rt, w(2), {50, 50}, true);
  EXPECT_EQ(w(2).window.pos(), QPoint(305, 220));
}

TEST_F(Floating, ToTheFrontOnlyWhileShowing) {
  struct Requests : ElementView {
    void present(StageChange change) override { raises += change == StageChange::Raise; }
    int raises = 0;
  } requests;
  FloatingWindowStage& f = w(2);
  f.window.bind(&requests);
  for (const char* word : {"foco", "top"}) window({"2", word});
  EXPECT_EQ(requests.raises, 0);
  window({"2", "on"});
  const int pumps = g.host.pumps;
  for (const char* word : {"foco", "top"}) window({"2", word});
  EXPECT_EQ(requests.raises, 2);
  EXPECT_EQ(g.host.pumps, pumps + 2);
  f.window.bind(nullptr);
}

TEST_F(Floating, AWindowScriptCountsAsANestedRun) {
  g.script("tick", {"reg= 7,ran"});
  window({"3", "timeon", "tick"});
  // As deep as runs may nest: the tick is refused like any further run.
  g.rt.interp.runDepth = 200;
  floatingTimerTick(g.rt, w(3));
  g.rt.interp.runDepth = 0;
  EXPECT_EQ(g.reg(7), "");
  ASSERT_EQ(g.host.errors.size(), 1u);
  EXPECT_TRUE(text::contains(g.host.errors[0], "tick was not run")) << g.host.errors[0];
  floatingTimerTick(g.rt, w(3));
  EXPECT_EQ(g.reg(7), "ran");
}
