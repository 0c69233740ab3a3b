// The picture viewer on the game screen: compositions checked pixel by pixel
// on Tela, the pointer and the keys as the main window hands them over, the
// clock's ticks, and the failures of settings it cannot work with.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTest>

#include <algorithm>

#include "engine/guard.h"
#include "imaging/picturecache.h"
#include "presentation/layoutgame.h"
#include "presentation/stageinput.h"
#include "presentation/viewer.h"
#include "windows/mainwindow.h"

using namespace corvant;

namespace {

constexpr QRgb kBackground = 0xFF102030;  // configuration index 18
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kVisited = 0xFF00C0C0;  // configuration index 21

constexpr int kPanoramaWidth = 64;
constexpr int kPanoramaHeight = 16;

// Every column of the panorama has its own colour, and the top and bottom
// halves differ, so a pixel on screen tells which panorama pixel it shows.
QRgb column(int x, int y = 0) { return qRgb(x * 4, 255 - x * 3, y < kPanoramaHeight / 2 ? 40 : 90); }

QImage filled(QSize size, QRgb colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// The whole program on a loaded game whose graphics folder holds the
// panorama, a narrow one, a white one and the hot spots' pictures.
struct ViewerGame : test::ScriptedGame {
  ViewerGame() : ScriptedGame({{18, "102030"}, {21, "00C0C0"}}) {
    QImage panorama(kPanoramaWidth, kPanoramaHeight, QImage::Format_RGB32);
    for (int y = 0; y < kPanoramaHeight; ++y)
      for (int x = 0; x < kPanoramaWidth; ++x) panorama.setPixel(x, y, column(x, y));
    panorama.save(f.path() + "pano.bmp");
    filled({6, 16}, kWhite).save(f.path() + "narrow.bmp");
    filled({200, 60}, kWhite).save(f.path() + "white.bmp");
    filled({4, 4}, kRed).save(f.path() + "spot.bmp");
    filled({4, 4}, kGreen).save(f.path() + "pressed.bmp");
    // Blue with a magenta hole in its corner.
    QImage hole = filled({4, 4}, kBlue);
    hole.setPixel(0, 0, 0xFFFF00FF);
    hole.save(f.path() + "hole.bmp");
    EXPECT_GE(st().Tela.picture().width(), 100);
    EXPECT_GE(st().Tela.picture().height(), 30);
  }
  Runtime& rt() { return p->rt(); }
  Stage& st() { return p->rt().stage; }
  ViewerState& v() { return p->rt().stage.viewer; }
  GameState& s() { return p->rt().state; }
  std::string& reg(int n) { return s().registers.at(static_cast<size_t>(n)); }
  QRgb shown(int x, int y) { return st().Tela.picture().pixel(x, y); }
  // What the panorama column under view pixel x of row y should be.
  void expectRow(int y, const std::vector<int>& columns, int left = 0) {
    for (size_t i = 0; i < columns.size(); ++i) {
      const int x = left + static_cast<int>(i);
      EXPECT_EQ(shown(x, y), columns[i] < 0 ? kBackground : column(columns[i], y)) << "at " << x << "," << y;
    }
  }

  void move(int x, int y) { pointerMove(rt(), st().Tela, QPoint(x, y)); }
  void press(int x, int y) { pointerPress(rt(), st().Tela, {QPoint(x, y), Qt::LeftButton, Qt::LeftButton, {}, false}); }
  void release(int x, int y) {
    pointerRelease(rt(), st().Tela, {QPoint(x, y), Qt::LeftButton, Qt::NoButton, {}, false});
  }
  void drag(QPoint from, QPoint to) {
    press(from.x(), from.y());
    move(to.x(), to.y());
    release(to.x(), to.y());
  }
  bool tick() {
    return runGuarded(rt(), [&] { viewerTick(rt()); });
  }
  // A key as the player presses it, through the main window.
  void keyDown(Qt::Key key) { QTest::keyPress(&p->window(), key); }
  void keyUp(Qt::Key key) { QTest::keyRelease(&p->window(), key); }
  size_t runsOf(const std::string& script) const {
    return static_cast<size_t>(std::count(sink->lines.begin(), sink->lines.end(), "Executando script: " + script + ".scp"));
  }
};

std::vector<int> range(int from, int to) {
  std::vector<int> out;
  for (int x = from; x <= to; ++x) out.push_back(x);
  return out;
}

std::vector<int> concat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

// ------------------------------------------------------------------- "360"

// Near the right edge the view shows the panorama's end and then its
// beginning; a picture attached near the beginning appears right of the
// seam, and the pointer finds it there.
TEST_F(ViewerGame, TurningPanoramaWrapsAcrossTheSeamWithItsHotSpots) {
  ASSERT_TRUE(run({"reg= 52,56", "visor= fig,2,3,4,4,spot.bmp,,,", "visor= 360,0,0,16,16,pano.bmp,,50,8"}));
  EXPECT_EQ(s().viewerMode, "360");
  EXPECT_EQ(v().panX, 56);
  EXPECT_EQ(v().hotSpotOffset, 56 - kPanoramaWidth);
  expectRow(0, concat(range(56, 63), range(0, 7)));
  expectRow(12, concat(range(56, 63), range(0, 7)));
  // The spot at panorama x 2 lies 8 + 2 pixels into the view.
  for (int x = 10; x < 14; ++x) EXPECT_EQ(shown(x, 4), kRed) << x;
  EXPECT_EQ(shown(9, 4), column(1, 4));
  EXPECT_EQ(shown(14, 4), column(6, 4));
  // Outside the view the screen keeps what it had.
  EXPECT_EQ(shown(16, 4), kBackground);
  move(11, 5);
  EXPECT_EQ(s().links.hovered, 100);
  move(14, 7);
  EXPECT_EQ(s().links.hovered, 100);  // both edges belong to the spot
  move(11, 8);
  EXPECT_EQ(s().links.hovered, -1);
  move(15, 5);
  EXPECT_EQ(s().links.hovered, -1);
}

// The registers follow the pan position: the facing quarter, the facing
// eighth, and the turn position half an eighth on, less a whole turn past
// the panorama's width.
TEST_F(ViewerGame, DirectionRegistersFollowThePanPosition) {
  ASSERT_TRUE(run({"visor= 360,0,0,16,16,pano.bmp,,50,8"}));
  const struct {
    int pan;
    const char *quarter, *turnPosition, *eighth;
  } cases[] = {
      {0, "0", "4", "0"},   {7, "0", "11", "1"},  {8, "1", "12", "1"},  {24, "2", "28", "3"},
      {56, "0", "60", "7"}, {60, "0", "64", "0"}, {63, "0", "3", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pan);
    v().panX = c.pan;
    ASSERT_TRUE(runGuarded(rt(), [&] { writeDirectionRegisters(rt()); }));
    EXPECT_EQ(reg(50), c.quarter);
    EXPECT_EQ(reg(52), c.turnPosition);
    EXPECT_EQ(reg(53), c.eighth);
  }
}

// A drag turns the view and writes the registers; the same command issued
// again starts where register D+2 says: half an eighth further on.
TEST_F(ViewerGame, ReissuedTurningViewResumesHalfAnEighthOn) {
  const std::vector<std::string> script = {"visor= 360,0,0,16,16,pano.bmp,,50,8"};
  const struct {
    int dragBy, panAfterDrag, resumedAt;
  } cases[] = {{-6, 58, 62}, {-3, 61, 1}, {10, 10, 14}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dragBy);
    reg(52) = "0";
    ASSERT_TRUE(run(script));
    drag({20, 8}, {20 + c.dragBy, 8});
    EXPECT_EQ(v().panX, c.panAfterDrag);
    EXPECT_FALSE(v().dragging);
    ASSERT_TRUE(run(script));
    EXPECT_EQ(v().panX, c.resumedAt);
    expectRow(0, {c.resumedAt, (c.resumedAt + 1) % kPanoramaWidth});
  }
}

// Left and Right drive the clock at 10 ms while held; each tick turns by B
// and runs the script of register D+1 and the viewer's label.
TEST_F(ViewerGame, TurningKeysDriveTheClockAndEachTickRunsTheTurnScriptAndLabel) {
  // The label is looked for in the line list the turn script left.
  f.write("spin.scp", {"reg+ 60,1", "fim", ":cada", "reg+ 61,1"});
  ASSERT_TRUE(run({"reg= 51,spin", "visor= 360,0,0,16,16,pano.bmp,,50,4", "visor= lab,cada"}));
  QTimer* clock = p->window().findChild<QTimer*>(QStringLiteral("DxVisor"));
  ASSERT_NE(clock, nullptr);
  EXPECT_FALSE(clock->isActive());
  keyDown(Qt::Key_Right);
  EXPECT_TRUE(clock->isActive());
  EXPECT_EQ(clock->interval(), 10);
  ASSERT_TRUE(tick());
  ASSERT_TRUE(tick());
  EXPECT_EQ(v().panX, 8);
  EXPECT_EQ(reg(60), "2");
  EXPECT_EQ(reg(61), "2");
  EXPECT_EQ(reg(52), "12");
  expectRow(0, range(8, 23));
  keyUp(Qt::Key_Right);
  EXPECT_FALSE(clock->isActive());
  // A tap quicker than a tick still turns once.
  keyDown(Qt::Key_Left);
  keyUp(Qt::Key_Left);
  EXPECT_EQ(v().panX, 4);
  EXPECT_EQ(reg(60), "3");
  EXPECT_FALSE(clock->isActive());
  // A tick with no key held turns nothing but still runs the scripts.
  ASSERT_TRUE(tick());
  EXPECT_EQ(v().panX, 4);
  EXPECT_EQ(reg(61), "4");
}

// ------------------------------------------------------------------- "000"

// B = 0: the top-left view-sized part, unscaled; its hot spots react.
TEST_F(ViewerGame, StillPictureShowsItsTopLeftUnscaledAndItsHotSpotsReact) {
  ASSERT_TRUE(run({"visor= img,20,2,4,4,spot.bmp,pressed.bmp,", "visor= 000,0,0,24,16,pano.bmp"}));
  EXPECT_FALSE(v().DxVisor.isActive());
  expectRow(0, range(0, 19));
  expectRow(15, range(0, 19));
  EXPECT_EQ(shown(21, 3), kRed);
  move(21, 3);
  EXPECT_EQ(s().links.hovered, 100);
  EXPECT_EQ(shown(21, 3), kGreen);  // the pressed picture while the pointer is on it
  move(12, 12);
  EXPECT_EQ(s().links.hovered, -1);
  EXPECT_EQ(shown(21, 3), kRed);
}

// A strip of A frames: each tick shows the next frame stretched to the
// view, wrapping after the last; the view keeps the frame between ticks.
TEST_F(ViewerGame, AnimationStripShowsOneFrameATickStretchedToTheView) {
  ASSERT_TRUE(run({"visor= 000,0,0,32,16,pano.bmp,,4,2"}));
  EXPECT_TRUE(v().DxVisor.isActive());
  EXPECT_EQ(v().DxVisor.interval(), 30);
  const int frames[] = {0, 1, 2, 3, 0};
  for (int frame : frames) {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(tick());
    const int f0 = frame * 16;
    const std::vector<int> doubled = {f0, f0, f0 + 1, f0 + 1, f0 + 2, f0 + 2};
    expectRow(0, doubled);
    expectRow(15, doubled);
    EXPECT_EQ(shown(31, 0), column(f0 + 15, 0));
    // A pointer move between ticks does not bring the unscaled top-left back.
    move(30, 30);
    expectRow(0, doubled);
  }
}

// ------------------------------------------------------------------- "090"

// The command starts at D x (W div 4); a turn sets D x the view's width.
TEST_F(ViewerGame, QuarterViewStartsByQuartersOfThePanoramaButTurnsByViewWidths) {
  f.write("turned.scp", {"reg+ 60,1"});
  ASSERT_TRUE(run({"reg= 50,1", "reg= 51,turned", "visor= 090,0,0,12,12,pano.bmp,,50,51"}));
  EXPECT_EQ(v().panX, 16);
  expectRow(0, range(16, 27));
  press(1, 1);  // left third: turn left
  release(1, 1);
  EXPECT_EQ(reg(50), "0");
  EXPECT_EQ(v().panX, 0);
  press(11, 1);  // right third: turn right
  release(11, 1);
  EXPECT_EQ(reg(50), "1");
  EXPECT_EQ(v().panX, 12);
  expectRow(0, range(12, 23));
  EXPECT_EQ(reg(60), "2");  // the turn script after each turn
}

// With t = width div 3 and q = height div 4: the sides turn, the middle
// steps forward above 3q and back below; X = t and X = 2t are no zone.
TEST_F(ViewerGame, QuarterViewPressZones) {
  f.write("north.scp", {"reg= 61,north"});
  f.write("south.scp", {"reg= 61,south"});
  const struct {
    int x, y;
    const char *facing, *went;
  } cases[] = {
      {3, 2, "3", ""},  {4, 2, "0", ""},       {5, 2, "0", "north"}, {5, 8, "0", "north"},
      {5, 9, "0", "south"}, {7, 11, "0", "south"}, {8, 2, "0", ""},      {9, 2, "1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    reg(50) = "0";
    reg(61).clear();
    ASSERT_TRUE(run({"norte= north", "sul= south", "visor= 090,0,0,12,12,pano.bmp,,50,51"}));
    press(c.x, c.y);
    EXPECT_EQ(reg(50), c.facing);
    EXPECT_EQ(reg(61), c.went);
    if (*c.went == '\0') {
      EXPECT_TRUE(v().dragging);
    }
    release(c.x, c.y);
    EXPECT_FALSE(v().dragging);
  }
}

// ------------------------------------------------------------------- "180"

// B = 0: a key starts the clock, but its ticks do not move the view;
// dragging still pans, held inside the panorama.
TEST_F(ViewerGame, FreePanWithoutAKeyStepStillPansByDragging) {
  ASSERT_TRUE(run({"visor= 180,0,0,16,16,pano.bmp,,0,0"}));
  EXPECT_EQ(v().panX, 24);
  EXPECT_EQ(v().panY, 0);
  keyDown(Qt::Key_Right);
  EXPECT_TRUE(v().DxVisor.isActive());
  EXPECT_EQ(v().DxVisor.interval(), 10);
  ASSERT_TRUE(tick());
  EXPECT_EQ(v().panX, 24);
  keyUp(Qt::Key_Right);
  EXPECT_FALSE(v().DxVisor.isActive());
  EXPECT_EQ(v().panX, 24);
  // The pan follows the pointer's way: moving left looks further left.
  drag({10, 8}, {6, 3});
  EXPECT_EQ(v().panX, 20);
  EXPECT_EQ(v().panY, 0);
  expectRow(0, range(20, 35));
  drag({10, 8}, {60, 8});
  EXPECT_EQ(v().panX, 48);  // W - view width
  for (int i = 0; i < 5; ++i) drag({10, 8}, {0, 8});
  EXPECT_EQ(v().panX, 0);
}

// With a key step the held arrows pan it on every tick, several at once.
TEST_F(ViewerGame, FreePanKeysMoveByTheStepOnEveryTick) {
  ASSERT_TRUE(run({"visor= 180,0,0,16,8,pano.bmp,,40,3"}));
  EXPECT_EQ(v().panX, 24);
  EXPECT_EQ(v().panY, 4);
  keyDown(Qt::Key_Left);
  EXPECT_EQ(v().DxVisor.interval(), 40);
  keyDown(Qt::Key_Up);
  ASSERT_TRUE(tick());
  EXPECT_EQ(v().panX, 21);
  EXPECT_EQ(v().panY, 1);
  ASSERT_TRUE(tick());
  EXPECT_EQ(v().panX, 18);
  EXPECT_EQ(v().panY, 0);
  keyUp(Qt::Key_Up);
  keyUp(Qt::Key_Left);
  expectRow(0, range(18, 33));
}

// A panorama smaller than the view: the pan goes negative and the view
// pixels it leaves uncovered show the background colour.
TEST_F(ViewerGame, PanoramaSmallerThanTheViewLeavesBackgroundAroundIt) {
  st().Tela.picture().fill(kWhite);
  ASSERT_TRUE(run({"visor= 180,0,0,80,20,pano.bmp"}));
  EXPECT_EQ(v().panX, -8);
  EXPECT_EQ(v().panY, -2);
  const std::vector<int> row = concat(concat(std::vector<int>(8, -1), range(0, 63)), std::vector<int>(8, -1));
  for (int y : {0, 1, 18, 19}) expectRow(y, std::vector<int>(80, -1));
  for (int y : {2, 10, 17}) {
    SCOPED_TRACE(y);
    for (size_t i = 0; i < row.size(); ++i)
      EXPECT_EQ(shown(static_cast<int>(i), y), row[i] < 0 ? kBackground : column(row[i], y - 2)) << i;
  }
  // A drag applies the limits in their order: the pan ends negative.
  drag({40, 10}, {41, 11});
  EXPECT_EQ(v().panX, -16);
  EXPECT_EQ(v().panY, -4);
  EXPECT_EQ(shown(15, 10), kBackground);
  EXPECT_EQ(shown(16, 10), column(0, 6));
  EXPECT_EQ(shown(79, 10), column(63, 6));
  EXPECT_EQ(shown(30, 3), kBackground);
  EXPECT_EQ(shown(80, 10), kWhite);  // outside the view
}

// ------------------------------------------------------------------ presses

// Without a target a press starts a drag; with one it activates it once,
// and its release activates nothing, whether or not the target turns the
// viewer on again.
TEST_F(ViewerGame, HotSpotPressActivatesItsTargetOnceOrStartsADrag) {
  f.write("go.scp", {"reg+ 62,1"});
  f.write("stay.scp", {"reg+ 63,1", "visor= img,2,2,4,4,spot.bmp,,stay", "visor= 000,0,0,16,16,pano.bmp"});
  ASSERT_TRUE(run({"visor= img,2,2,4,4,spot.bmp", "visor= 000,0,0,16,16,pano.bmp"}));
  press(3, 3);
  EXPECT_TRUE(v().dragging);
  release(3, 3);
  EXPECT_EQ(reg(62), "");

  for (const char* target : {"go", "stay"}) {
    SCOPED_TRACE(target);
    ASSERT_TRUE(run({std::string("visor= img,2,2,4,4,spot.bmp,,") + target, "visor= 000,0,0,16,16,pano.bmp"}));
    move(3, 3);
    const size_t before = runsOf(target);
    press(3, 3);
    EXPECT_FALSE(v().dragging);
    EXPECT_EQ(runsOf(target), before + 1);
    release(3, 3);
    EXPECT_EQ(runsOf(target), before + 1);
  }
  EXPECT_EQ(reg(62), "1");
  EXPECT_EQ(reg(63), "1");
  EXPECT_EQ(s().viewerMode, "000");  // stay turned it on again
}

// ------------------------------------------------------------------ texts

// The style string: six hex digits, then B, I, U by position. The default
// "000000BiU" is black, bold, not italic (its "i" is lower case) and
// underlined; a hovered spot with a target is underlined in the visited
// colour instead. Each is checked against the text drawn in the font the
// string names.
TEST_F(ViewerGame, TextHotSpotsTakeColourAndStyleFromTheirStyleString) {
  const struct {
    const char* style;
    const char* target;
    bool hover;
    QRgb colour;
    bool bold, italic, underline;
    QRgb line;  // 0: no extra line
  } cases[] = {
      {"", "", false, kBlack, true, false, true, kBlack},
      {"FF0000bIU", "", false, kRed, false, true, true, kRed},
      {"0000FFBi", "", false, kBlue, true, false, false, 0},
      {"0000FFBi", "go", true, kBlue, true, false, false, kVisited},
      {"FF0000BiU", "go", false, kRed, true, false, true, kRed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.style) + " " + c.target);
    ASSERT_TRUE(run({std::string("visor= txt,6,4,,,") + c.style + ",Wi~d^e," + c.target,
                     "visor= 000,0,0,100,30,white.bmp"}));
    const LinkRecord& rec = s().links.records[100];
    EXPECT_EQ(rec.pressedPicture, *c.style ? c.style : "000000BiU");
    // The pointer on the text, or away from it.
    if (c.hover) move(rec.x + 2, rec.y + 2);
    else move(90, 28);
    EXPECT_EQ(s().links.hovered, c.hover ? 100 : -1);
    QFont font = st().Tela.canvas.font;
    font.setBold(c.bold);
    font.setItalic(c.italic);
    font.setUnderline(c.underline);
    QImage expected = filled({100, 30}, kWhite);
    const QFontMetrics metrics(font, &expected);
    const QString text = QStringLiteral("Wi d,e");
    ASSERT_EQ(rec.width, metrics.horizontalAdvance(text));
    ASSERT_EQ(rec.height, metrics.height());
    ASSERT_LE(rec.y + rec.height, 30);
    QPainter painter(&expected);
    painter.setFont(font);
    painter.setPen(QColor(c.colour));
    painter.drawText(QRect(rec.x, rec.y, rec.width, rec.height), Qt::AlignLeft | Qt::AlignTop, text);
    if (c.line) painter.fillRect(QRect(rec.x, rec.y + rec.height - 3, rec.width, 2), QColor(c.line));
    painter.end();
    int differ = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 100; ++x) differ += shown(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differ, 0);
  }
}

// ------------------------------------------------------------------ keys

// The main window sees the keys first: per mode they take exits, turn or
// drive the clock, and what the viewer consumes the focused control never
// gets (the command line would otherwise take the exit a second time at
// the release, the viewer being off by then).
TEST_F(ViewerGame, KeysPerMode) {
  for (const char* exit : {"north", "south", "east", "west"}) f.write(std::string(exit) + ".scp", {"reg+ 64,1"});
  const std::vector<std::string> exits = {"norte= north", "sul= south", "leste= east"};
  const struct {
    const char* setUp;
    Qt::Key key;
    const char* went;  // the exit script run, if any
    int panX;
    int clock;  // the clock's interval while the key is down; 0: off
  } cases[] = {
      {"visor= 000,0,0,16,16,pano.bmp", Qt::Key_Up, "north", 0, 0},
      {"visor= 000,0,0,16,16,pano.bmp", Qt::Key_Left, "", 0, 0},  // no west exit
      {"visor= 090,0,0,12,12,pano.bmp,,50,51", Qt::Key_Right, "", 12, 0},
      {"visor= 090,0,0,12,12,pano.bmp,,50,51", Qt::Key_Down, "south", 0, 0},
      {"visor= 180,0,0,16,16,pano.bmp,,25,2", Qt::Key_A, "", 24, 25},
      {"visor= 360,0,0,16,16,pano.bmp,,50,4", Qt::Key_Up, "north", 0, 0},
      {"visor= 360,0,0,16,16,pano.bmp,,50,4", Qt::Key_Left, "", 60, 10},
  };
  p->window().Input->show();
  p->window().Input->setFocus();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setUp) + " key " + QKeySequence(c.key).toString().toStdString());
    reg(50) = "0";
    reg(52) = "0";
    reg(64) = "0";
    std::vector<std::string> script = exits;
    script.push_back(c.setUp);
    ASSERT_TRUE(run(script));
    const size_t before = *c.went ? runsOf(c.went) : 0;
    QTest::keyPress(p->window().Input, c.key);
    EXPECT_EQ(v().DxVisor.isActive(), c.clock > 0);
    if (c.clock) {
      EXPECT_EQ(v().DxVisor.interval(), c.clock);
    }
    QTest::keyRelease(p->window().Input, c.key);
    EXPECT_FALSE(v().DxVisor.isActive());
    if (*c.went) {
      EXPECT_EQ(runsOf(c.went), before + 1);
      EXPECT_EQ(reg(64), "1");
    } else {
      EXPECT_EQ(reg(64), "0");
      EXPECT_EQ(v().panX, c.panX);
    }
  }
}

// ------------------------------------------------------------------ failures

// Settings that would divide by zero fail the run at their command, the
// viewer off; a tick that meets them stops the viewer and reports.
TEST_F(ViewerGame, SettingsThatWouldDivideByZeroFailAtTheirCommand) {
  const struct {
    const char* line;
    const char* says;
  } cases[] = {
      {"visor= 000,0,0,16,16,pano.bmp,,0,2", "visor= 000"},
      {"visor= 000,0,0,16,16,pano.bmp,,-1,2", "visor= 000"},
      {"visor= 360,0,0,16,16,narrow.bmp,,50,4", "visor= 360"},
      {"visor= 360,0,0,16,16,missing.bmp,,50,4", "visor= 360"},  // keeps the narrow one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const size_t errors = p->host.errors.size();
    EXPECT_FALSE(run({c.line, "reg= 65,after"}));
    ASSERT_EQ(p->host.errors.size(), errors + 1);
    EXPECT_NE(p->host.errors.back().find(c.says), std::string::npos) << p->host.errors.back();
    EXPECT_EQ(reg(65), "");
    EXPECT_EQ(s().viewerMode, "");
    EXPECT_FALSE(v().active);
    EXPECT_FALSE(v().DxVisor.isActive());
  }
  // The clock of a strip still runs when a later command leaves no frames.
  ASSERT_TRUE(run({"visor= 000,0,0,16,16,pano.bmp,,4,2", "visor= 090,0,0,16,16,pano.bmp,,0,0"}));
  EXPECT_TRUE(v().DxVisor.isActive());
  EXPECT_FALSE(tick());
  EXPECT_NE(p->host.errors.back().find("visor= 000"), std::string::npos) << p->host.errors.back();
  EXPECT_EQ(s().viewerMode, "");
  EXPECT_FALSE(v().DxVisor.isActive());
  // A turning panorama that lost its width (nothing a script can do; the
  // guard is there all the same) stops the viewer at the drag.
  ASSERT_TRUE(run({"visor= 360,0,0,16,16,pano.bmp,,50,4"}));
  st().VzrBuf.setPicture(filled({5, 16}, kWhite));
  const size_t errors = p->host.errors.size();
  drag({8, 8}, {4, 8});
  EXPECT_EQ(p->host.errors.size(), errors + 1);
  EXPECT_EQ(s().viewerMode, "");
  EXPECT_FALSE(v().dragging);
}

// ------------------------------------------------------------------ lifecycle

// Every fresh run switches the viewer off: mode, flag, clock, label and hot
// spots; `script` keeps it. The overlay name and pan position stay.
TEST_F(ViewerGame, FreshRunSwitchesTheViewerOffAndScriptKeepsIt) {
  f.write("other.scp", {"reg= 66,other"});
  f.write("same.scp", {"/ `script` goes on at line 1", "reg= 67,same"});
  ASSERT_TRUE(run({"visor= 360,0,0,16,16,pano.bmp,,50,4", "script same"}));
  EXPECT_EQ(reg(67), "same");
  EXPECT_EQ(s().viewerMode, "360");
  ASSERT_TRUE(run({"visor= img,2,2,4,4,spot.bmp", "visor= 360,0,0,16,16,pano.bmp,hole.bmp,50,4", "visor= lab,x"}));
  EXPECT_TRUE(s().links.records[100].active);
  EXPECT_EQ(v().label, "x");
  press(8, 8);
  QTimer* clock = p->window().findChild<QTimer*>(QStringLiteral("DxVisor"));
  EXPECT_TRUE(clock->isActive());
  ASSERT_TRUE(runGuarded(rt(), [&] { freshRun(rt(), "other"); }));
  EXPECT_EQ(s().viewerMode, "");
  EXPECT_FALSE(v().active);
  EXPECT_FALSE(clock->isActive());
  EXPECT_EQ(v().label, "");
  EXPECT_FALSE(v().dragging);
  EXPECT_FALSE(s().links.records[100].active);
  EXPECT_EQ(v().overlayName, "hole.bmp");
  // The screen shows the back buffer again.
  EXPECT_EQ(shown(3, 3), st().screenBuffer.pixel(3, 3));
  release(8, 8);
}

// The overlay is stamped over the view with its magenta left out.
TEST_F(ViewerGame, OverlayIsStampedOverTheViewWithMagentaLeftOut) {
  ASSERT_TRUE(run({"visor= 000,0,0,16,16,pano.bmp,hole.bmp"}));
  EXPECT_EQ(shown(0, 0), column(0, 0));
  EXPECT_EQ(shown(1, 0), kBlue);
  EXPECT_EQ(shown(3, 3), kBlue);
  EXPECT_EQ(shown(4, 4), column(4, 4));
  // A missing overlay: the new panorama loads, the old overlay name stays.
  ASSERT_TRUE(run({"visor= 000,0,0,16,16,pano.bmp,nothere.bmp,7,7"}));
  EXPECT_EQ(v().overlayName, "hole.bmp");
  EXPECT_TRUE(traced("visor= 000,0,0,16,16,pano.bmp,nothere.bmp <--- n\xE3o existe este arquivo"));
}

// A pointer that moves without changing anything the view shows composes
// nothing; hot spot pictures are decoded once, then served by the cache.
TEST_F(ViewerGame, PointerMovesComposeOnlyWhatChangedFromCachedPictures) {
  ASSERT_TRUE(run({"visor= img,20,2,4,4,spot.bmp,pressed.bmp", "visor= fig,50,2,4,4,spot.bmp",
                   "visor= 180,0,0,40,16,pano.bmp,,0,0"}));
  move(21, 3);  // both pictures seen once
  move(5, 5);
  const imaging::PictureCacheStats before = imaging::sharedPictureCache().stats();
  move(5, 5);
  const qint64 composed = st().Tela.picture().cacheKey();
  move(6, 7);
  move(7, 7);
  EXPECT_EQ(st().Tela.picture().cacheKey(), composed);
  move(21, 3);  // onto the spot: its pressed picture shows
  EXPECT_NE(st().Tela.picture().cacheKey(), composed);
  EXPECT_EQ(shown(21, 3), kGreen);
  drag({10, 10}, {12, 10});
  EXPECT_EQ(v().panX, 14);
  const imaging::PictureCacheStats after = imaging::sharedPictureCache().stats();
  EXPECT_EQ(after.misses, before.misses);
  EXPECT_GT(after.hits, before.hits);
}

// Unknown sub-commands say so; hot spots with a missing picture are not
// added and leave the counter; a cursor type must be a number.
TEST_F(ViewerGame, SubCommandsTraceAndRefuseWhatTheyCannotUse) {
  ASSERT_TRUE(run({"visor= zzz"}));
  EXPECT_TRUE(traced("visor= zzz <--- n\xE3o existe esta sub instru\xE7\xE3o"));
  ASSERT_TRUE(run({"visor= fig,1,2,3,4,nothere.bmp", "visor= img,1,2,3,4,spot.bmp,nothere.bmp",
                   "visor= img,5,6,,,spot.bmp,pressed.bmp,go"}));
  EXPECT_TRUE(traced("visor= fig,1,2,3,4,nothere.bmp <--- arquivo n\xE3o existe"));
  EXPECT_TRUE(traced("visor= img,1,2,3,4,spot.bmp,nothere.bmp <--- arquivo n\xE3o existe"));
  const LinkRecord& rec = s().links.records[100];
  EXPECT_TRUE(rec.active);
  EXPECT_EQ(rec.kind, "img");
  EXPECT_EQ(rec.width, st().Tela.width());
  EXPECT_EQ(rec.cursor, 1);  // a target and no cursor type: the drag cursor
  EXPECT_FALSE(s().links.records[101].active);
  EXPECT_EQ(s().links.nextSlot(LinkGroup::Viewer), 101);
  EXPECT_FALSE(run({"visor= img,5,6,,,spot.bmp,,go,hand"}));
  EXPECT_NE(p->host.errors.back().find("'hand'"), std::string::npos) << p->host.errors.back();
}

// Dragging a view that turns or pans hides the pointer over the whole
// screen until the release; "000" and "090" keep it.
TEST_F(ViewerGame, DraggingHidesThePointerInTheModesThatPan) {
  const struct {
    const char* line;
    bool hides;
  } cases[] = {
      {"visor= 360,0,0,16,16,pano.bmp,,50,4", true},
      {"visor= 180,0,0,16,16,pano.bmp", true},
      {"visor= 090,0,0,12,12,pano.bmp,,50,51", false},
      {"visor= 000,0,0,16,16,pano.bmp", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    reg(50) = "0";
    ASSERT_TRUE(run({c.line}));
    press(6, 6);
    const QCursor* during = QApplication::overrideCursor();
    EXPECT_EQ(during && during->shape() == Qt::BlankCursor, c.hides);
    move(3, 6);
    release(3, 6);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

// In model "3" the viewer draws on the scrolling screen instead of the page
// picture, and its hot spots answer there.
TEST_F(ViewerGame, OnTheScrollingScreenTheViewerTakesThePagesPlace) {
  f.write("go.scp", {"reg= 68,went"});
  ASSERT_TRUE(run({"modo= 3", "visor= img,20,2,4,4,spot.bmp,,go", "visor= 000,0,0,32,16,pano.bmp"}));
  const QImage& page = st().Tela3.picture();
  ASSERT_GE(page.width(), 40);
  for (int x : {0, 7, 31}) EXPECT_EQ(page.pixel(x, 3), column(x, 3)) << x;
  EXPECT_EQ(page.pixel(21, 3), kRed);
  EXPECT_EQ(page.pixel(32, 3), st().TelMod3.picture().pixel(32, 3));  // the page outside the view
  pointerMove(rt(), st().Tela3, QPoint(21, 3));
  EXPECT_EQ(s().links.hovered, 100);
  pointerPress(rt(), st().Tela3, {QPoint(21, 3), Qt::LeftButton, Qt::LeftButton, {}, false});
  EXPECT_EQ(reg(68), "went");
}
