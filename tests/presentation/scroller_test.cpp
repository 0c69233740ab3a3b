/*
 * Tests the text viewer's scrolling over a scripted game: the mouse wheel, dragging the picture,
 * dragging the thumb, links followed on release, hover underlines, and the monitor window of model
 * 4. Each test shows a tall text through `memo=`, then calls the viewer functions or sends Qt
 * events and checks that the scroll state, the picture's y and the thumb's y agree. The shared
 * ScrollState holds position, offset (position × step), step and maximum. The picture can scroll
 * the text on its own, but the thumb and the wheel also move an embedded input box.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>

#include "presentation/layoutgame.h"
#include "presentation/scroller.h"
#include "windows/mainwindow.h"
#include "windows/monitorwindow.h"
#include "world/commandline.h"

using namespace corvant;

namespace {

// Model 1; a viewer panel 100 high over a picture of 300 (fourteen lines of
// 20 pixels): step 5, thumb 60, scroll maximum 40.
struct ScrollerGame : corvant::test::ScriptedGame {
  ScrollerGame() : ScriptedGame({{18, "102030"}, {19, "FFFFFF"}, {21, "FF0000"}, {58, "320"}, {59, "240"}}) {
    // `ler.scp` sets register 1 to "lido", so a link that targets `ler` leaves a visible trace.
    f.write("ler.scp", {"reg= 1,lido"});
  }
  Runtime& rt() { return p->rt(); }
  Stage& st() { return rt().stage; }
  TextViewerPanel& panel() { return st().memo; }
  const ScrollState& scroll() { return st().textViewer.scroll; }
  // `first` and thirteen more lines of "a".
  bool showTall(const std::string& first = "a", std::vector<std::string> before = {}) {
    std::string t = first;
    // Runs for i = 1 to 13, so together with `first` the text has fourteen pieces.
    for (int i = 1; i < 14; ++i) t += " \xA7 a";
    // `memo= #200` reads the text from register 200.
    rt().state.registers[200] = t;
    // The commands in `before` run ahead of `memo=`.
    before.push_back("memo= #200,10,10,200,100,20");
    return run(before);
  }
  // The thumb and the picture agree with the scroll position.
  void expectAt(int position) {
    // For example, position 5 gives offset 25, the picture at y -25 and the thumb at y 5.
    EXPECT_EQ(scroll().position, position);
    EXPECT_EQ(scroll().offset, position * 5);
    EXPECT_EQ(panel().moImg.y(), -position * 5);
    EXPECT_EQ(panel().moLb1.y(), position);
  }
  static PointerEvent at(int x, int y) { return at(QPoint(x, y)); }
  // Only `pos` is set; every other field of the event keeps its default.
  static PointerEvent at(QPoint pos) {
    PointerEvent e;
    e.pos = pos;
    return e;
  }
};

// True when every pixel of row `y` from `x` across `width` is `colour`; a width of 0 is vacuously
// true.
bool rowIs(const QImage& image, int x, int y, int width, QRgb colour) {
  for (int i = x; i < x + width; ++i)
    if (image.pixel(i, y) != colour) return false;
  return true;
}

}  // namespace

TEST_F(ScrollerGame, TheWheelStepsOnceAndStopsAtBothEnds) {
  ASSERT_TRUE(showTall());
  ASSERT_EQ(scroll().maximum, 40);
  // At the top, a turn away from the player is clamped at position 0.
  viewerWheel(rt(), ViewerWindow::Main, 120);  // away from the player at the top
  expectAt(0);
  // Only the sign of the delta counts: one step is 5 positions, an offset of 25 pixels.
  viewerWheel(rt(), ViewerWindow::Main, -1);  // any size is one step
  expectAt(5);
  // Twenty steps would reach position 100; the position is clamped at the maximum of 40.
  for (int i = 0; i < 20; ++i) viewerWheel(rt(), ViewerWindow::Main, -120);
  expectAt(40);
  viewerWheel(rt(), ViewerWindow::Main, 120);
  expectAt(35);
}

TEST_F(ScrollerGame, AWheelEventOnTheWindowCountsOnceWhereverItLands) {
  ASSERT_TRUE(showTall());
  TForm1& w = p->window();
  // A picture passes the wheel on to its parents: still one step.
  for (QWidget* target : std::initializer_list<QWidget*>{w.Tela, w.moImg}) {
    // The angle delta is (0, -120), one notch toward the player.
    QWheelEvent e(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
  }
  // Two events of one step each give exactly 10, so neither event was counted twice as it passed
  // up to the parents.
  expectAt(10);
}

TEST_F(ScrollerGame, DraggingThePictureStopsAtItsEndsAndTheThumbFollows) {
  ASSERT_TRUE(showTall());
  viewerPicturePress(rt(), ViewerWindow::Main, at(150, 5));
  ASSERT_TRUE(st().textViewer.mainDrag.dragging);
  // The pointer moves 1000 up, but the offset is clamped at 200 (maximum 40 × step 5).
  viewerPictureMove(rt(), ViewerWindow::Main, QPoint(150, 5 - 1000));
  EXPECT_EQ(panel().moImg.y(), -200);  // -(maximum x step)
  EXPECT_EQ(panel().moLb1.y(), 40);
  EXPECT_EQ(scroll().offset, 200);
  // The drag counts from the clamped place: 37 down gives offset 163 and thumb 163 / 5 = 32,
  // rounded down.
  viewerPictureMove(rt(), ViewerWindow::Main, QPoint(150, 5 + 37));
  EXPECT_EQ(panel().moImg.y(), -163);
  EXPECT_EQ(panel().moLb1.y(), 32);
  // Clamped at the top: offset 0.
  viewerPictureMove(rt(), ViewerWindow::Main, QPoint(150, 5 + 5000));
  EXPECT_EQ(panel().moImg.y(), 0);
  EXPECT_EQ(panel().moLb1.y(), 0);
  viewerPictureRelease(rt(), ViewerWindow::Main, at(150, 5));
  EXPECT_FALSE(st().textViewer.mainDrag.dragging);
  // Moves after the release drag nothing.
  viewerPictureMove(rt(), ViewerWindow::Main, QPoint(150, -500));
  EXPECT_EQ(panel().moImg.y(), 0);
}

TEST_F(ScrollerGame, TheThumbAndTheWheelCarryTheInputBoxThePictureDoesNot) {
  rt().state.registers[30] = "nome";
  // The first line embeds an input box for register 30, placed at 0,0 with a size of 80×20
  // relative to its line.
  ASSERT_TRUE(showTall("#input,30,,0,0,80,20 a"));
  TextArea& box = st().InputReg;
  ASSERT_FALSE(box.isHidden());
  EXPECT_EQ(box.toPlainText(), "nome");
  // A part of the panel, at the start of its line, clipped with the text.
  EXPECT_EQ(p->window().InputReg->parentWidget(), p->window().moSbx);
  EXPECT_EQ(box.geometry(), QRect(0, 0, 80, 20));
  const int top = box.y();
  viewerWheel(rt(), ViewerWindow::Main, -120);
  // One wheel step is 5 positions of 5 pixels, so the box moves up 25.
  EXPECT_EQ(box.y(), top - 25);
  viewerThumbPress(rt(), ViewerWindow::Main, QPoint(2, 2));
  // The thumb moves 10 pixels from position 5 to 15, so the box sits 75 above its start.
  viewerThumbMove(rt(), ViewerWindow::Main, QPoint(2, 2 + 10));
  expectAt(15);
  EXPECT_EQ(box.y(), top - 75);
  viewerThumbMove(rt(), ViewerWindow::Main, QPoint(2, 2 + 500));
  expectAt(40);
  viewerThumbRelease(rt(), ViewerWindow::Main);
  // The thumb was released, so later moves change nothing.
  viewerThumbMove(rt(), ViewerWindow::Main, QPoint(2, 2 - 500));
  expectAt(40);
  const int before = box.y();
  viewerPicturePress(rt(), ViewerWindow::Main, at(150, 50));
  viewerPictureMove(rt(), ViewerWindow::Main, QPoint(150, 80));
  // Dragging the picture 30 down from the bottom moves the offset off 200, but the box stays where
  // it was.
  EXPECT_LT(scroll().offset, 200);
  EXPECT_EQ(box.y(), before);
  viewerPictureRelease(rt(), ViewerWindow::Main, at(150, 80));
  // Once answered the box is the window's again, for the next input=.
  f.write("fim.scp", {"/"});
  rt().state.input.followUpScript = "fim";
  // The answer keeps register 30 as typed and hands the box back to the window.
  confirmInputBox(rt(), false);
  EXPECT_EQ(rt().state.registers[30], "nome");
  ASSERT_TRUE(run({"input= 30,5,6,50,20"}));
  EXPECT_EQ(p->window().InputReg->parentWidget(), p->window().Abok0);
  // The next `input=` places the box at its own geometry under `Abok0` again.
  EXPECT_EQ(box.geometry(), QRect(5, 6, 50, 20));
}

TEST_F(ScrollerGame, ALinkRunsItsTargetOnReleaseButNotAfterADrag) {
  ASSERT_TRUE(showTall("@livro|ler|"));
  const LinkRecord rec = rt().state.links.records[60];
  const QPoint inside(rec.x + 2, rec.y + 2);
  // A drag that ends over the link follows nothing.
  viewerPicturePress(rt(), ViewerWindow::Main, at(150, 50));
  viewerPictureMove(rt(), ViewerWindow::Main, inside);
  viewerPictureRelease(rt(), ViewerWindow::Main, at(inside));
  // The release ended a drag, so `ler` did not run and register 1 stays empty.
  EXPECT_EQ(rt().state.registers[1], "");
  viewerPictureMove(rt(), ViewerWindow::Main, inside);
  // A press on a link starts no drag and records the button as held (mouseState 1).
  viewerPicturePress(rt(), ViewerWindow::Main, at(inside));
  EXPECT_FALSE(st().textViewer.mainDrag.dragging);
  EXPECT_EQ(rt().state.links.mouseState, 1);
  viewerPictureRelease(rt(), ViewerWindow::Main, at(inside));
  EXPECT_EQ(rt().state.registers[1], "lido");
  // The press was 2 pixels inside the link's left edge.
  EXPECT_EQ(rt().state.links.insideX, 2);
  EXPECT_EQ(rt().state.links.mouseState, 0);
}

TEST_F(ScrollerGame, HoverStylesUnderlineOnlyWhereTheyShouldInTheirColour) {
  const struct {
    const char* style;
    QRgb line;  // 0: no line
  } cases[] = {{"2", 0xFFFFFFFF}, {"3", 0xFFFF0000}, {"0", 0}, {"1", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    ASSERT_TRUE(run({std::string("memo= Leia o @livro|ler| agora,0,0,300,200,20,,,") + c.style}));
    const LinkRecord rec = rt().state.links.records[60];
    const QImage before = panel().moImg.picture();
    // The link's bottom row, where a hover line is drawn.
    const int u = rec.y + rec.height - 1;
    EXPECT_NE(before.pixel(rec.x + 1, u), 0xFFFFFFFFu);  // plain styles draw no line of their own
    viewerPictureMove(rt(), ViewerWindow::Main, QPoint(rec.x + 1, rec.y + 1));
    const QImage& after = panel().moImg.picture();
    if (c.line) {
      for (int x = rec.x; x < rec.x + rec.width; ++x) ASSERT_EQ(after.pixel(x, u), c.line) << x;
    } else {
      EXPECT_TRUE(after == before);
    }
    // Style "0" keeps the arrow cursor; every other style shows the drag cursor over the link.
    EXPECT_EQ(panel().moImg.cursor(), std::string(c.style) == "0" ? Qt::ArrowCursor : Qt::DragMoveCursor);
  }
}

TEST_F(ScrollerGame, TheMonitorDragsOnItsOwnAndLeavesTheInputBox) {
  ASSERT_TRUE(run({"modo= 4"}));
  ASSERT_TRUE(showTall());
  TextViewerPanel& m = st().monitor.memo;
  ASSERT_GT(scroll().maximum, 0);
  // The monitor's press starts only the monitor's drag and leaves the main viewer's drag and
  // mouseState alone.
  viewerPicturePress(rt(), ViewerWindow::Monitor, at(5, 5));
  EXPECT_TRUE(st().textViewer.monitorDrag.dragging);
  EXPECT_FALSE(st().textViewer.mainDrag.dragging);
  EXPECT_EQ(rt().state.links.mouseState, 0);  // the monitor records no buttons
  viewerPictureMove(rt(), ViewerWindow::Monitor, QPoint(5, -15));
  // 20 up from the press point moves the monitor picture 20 up, and the thumb to 20 / step.
  EXPECT_EQ(m.moImg.y(), -20);
  EXPECT_EQ(m.moLb1.y(), 20 / scroll().step);
  viewerPictureRelease(rt(), ViewerWindow::Monitor, at(5, -15));
  viewerWheel(rt(), ViewerWindow::Monitor, -120);
  // One wheel step adds `step` positions, clamped at the maximum.
  const int position = std::min(20 / scroll().step + scroll().step, scroll().maximum);
  EXPECT_EQ(m.moImg.y(), -position * scroll().step);
}

TEST_F(ScrollerGame, OnTheMonitorLinkLinesSitHigherAndScaleTheirPen) {
  ASSERT_TRUE(run({"modo= 4"}));
  const double scale = rt().state.screen.scale;
  const TextViewerPanel& m = st().monitor.memo;
  // Drawn with the text: five rows above the link's last row.
  ASSERT_TRUE(run({"memo= Leia o @livro|ler| agora,0,0,300,200,20"}));
  LinkRecord rec = rt().state.links.records[60];
  // The underline is drawn with the text on the row `rec.height - 6` below the link's top, not on
  // its last row.
  EXPECT_TRUE(rowIs(m.moImg.picture(), rec.x, rec.y + rec.height - 6, rec.width, 0xFFFFFFFF));
  EXPECT_FALSE(rowIs(m.moImg.picture(), rec.x, rec.y + rec.height - 1, rec.width, 0xFFFFFFFF));
  // Hover style "3": the visited colour, a pen as wide as the scale.
  ASSERT_TRUE(run({"memo= Leia o @livro|ler| agora,0,0,300,200,20,,,3"}));
  rec = rt().state.links.records[60];
  viewerPictureMove(rt(), ViewerWindow::Monitor, QPoint(rec.x + 1, rec.y + 1));
  // The pen is the scale truncated, at least 1 pixel; for example scale 3 gives 3 rows centred on
  // that row, starting one row above it.
  const int pen = std::max(1, static_cast<int>(scale));
  const int top = rec.y + rec.height - 6 - (pen - 1) / 2;
  for (int row = top; row < top + pen; ++row)
    EXPECT_TRUE(rowIs(m.moImg.picture(), rec.x, row, rec.width, 0xFFFF0000)) << row;
  EXPECT_FALSE(rowIs(m.moImg.picture(), rec.x, top + pen, rec.width, 0xFFFF0000));
}

TEST_F(ScrollerGame, TheMonitorsScrollerWidgetsTakeTheWheelAndTheThumb) {
  ASSERT_TRUE(run({"modo= 4"}));
  ASSERT_TRUE(showTall());
  // Leaves room for one wheel step plus three thumb pixels without clamping.
  ASSERT_GT(scroll().maximum, 2 * scroll().step);
  TForm10& monitor = p->program->monitorWindow();
  ASSERT_TRUE(monitor.moSbx->isVisible());
  // A turn of the wheel toward the player, wherever on the window.
  QWheelEvent wheel(QPointF(5, 5), monitor.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton, {},
                    Qt::NoScrollPhase, false);
  // Sent to the monitor window itself, not to a widget inside it.
  QApplication::sendEvent(&monitor, &wheel);
  EXPECT_EQ(scroll().position, scroll().step);
  EXPECT_EQ(monitor.moLb1->y(), scroll().step);
  // The thumb dragged down by three pixels.
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent e(type, at, monitor.moLb1->mapToGlobal(at), Qt::LeftButton, held, {});
    QApplication::sendEvent(monitor.moLb1, &e);
  };
  send(QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton);
  send(QEvent::MouseMove, {2, 5}, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, {2, 5}, Qt::NoButton);
  // Three pixels of thumb movement add 3 positions to the step the wheel moved.
  EXPECT_EQ(scroll().position, scroll().step + 3);
  EXPECT_EQ(monitor.moImg->y(), -(scroll().step + 3) * scroll().step);
  // The release ended the thumb drag and started no picture drag in either window.
  EXPECT_FALSE(st().textViewer.monitorDrag.dragging);
  EXPECT_FALSE(st().textViewer.mainDrag.dragging);
}
