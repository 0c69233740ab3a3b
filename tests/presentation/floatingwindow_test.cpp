// TForm14, TForm15 and TForm16 present the floating windows of the stage:
// their place and picture, their shape, their clock, the mouse on their
// pictures, and the corner that always stays on a screen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include "network/chatwindow.h"
#include "presentation/layoutgame.h"
#include "windows/forms.h"

using namespace corvant;
using corvant::test::LayoutGame;

namespace {

// Before each test, writes two pictures into the game folder: pic.bmp, 40 by 20 and blue with a 4
// by 4 magenta square at its top-left corner, and hole.bmp, 10 by 10 and all magenta.
struct FloatingWindows : LayoutGame {
  FloatingWindows() {
    QImage p(40, 20, QImage::Format_RGB32);
    p.fill(Qt::blue);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) p.setPixel(x, y, 0xFFFF00FF);
    p.save(f.path() + "pic.bmp");
    QImage magenta(10, 10, QImage::Format_RGB32);
    magenta.fill(0xFFFF00FF);
    magenta.save(f.path() + "hole.bmp");
  }
  TForm14& w1() { return p->program->window1(); }
  TForm15& w2() { return p->program->window2(); }
  TForm16& w3() { return p->program->window3(); }
  Stage& stage() { return p->rt().stage; }
  // A mouse event on a widget, with the buttons held after it.
  static void send(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    // The changed button is always the left one; the held mask is what tells a drag from a plain
    // move.
    QMouseEvent e(type, at, to->mapToGlobal(at), Qt::LeftButton, held, {});
    QCoreApplication::sendEvent(to, &e);
  }
};

}  // namespace

TEST_F(FloatingWindows, TheWindowShowsItsPictureWhereTheScriptPutItAndIsCutToIt) {
  p->window().move(40, 30);
  // The first line loads the picture; the second fills a 4 by 4 square at 10,10 with yellow, which
  // pixel 11,11 reads back below. Neither line shows the window.
  ASSERT_TRUE(run({"janela= 2,pic.bmp,5,6,,,x", "janela= 2,clear,10,10,4,4,FFFF00"}));
  TForm15& w = w2();
  EXPECT_TRUE(w.isHidden());
  ASSERT_TRUE(run({"janela= 2,on"}));
  ASSERT_TRUE(w.isVisible());
  EXPECT_EQ(w.geometry(), stage().window2.window.geometry());
  // The window and its picture widget take the picture's 40 by 20 size.
  EXPECT_EQ(w.size(), QSize(40, 20));
  EXPECT_EQ(w.Imp->geometry(), QRect(0, 0, 40, 20));
  EXPECT_EQ(w.Imp->picture().pixel(11, 11), qRgb(255, 255, 0));
  // The magenta corner is no longer part of the window.
  EXPECT_FALSE(w.mask().contains(QPoint(1, 1)));
  EXPECT_TRUE(w.mask().contains(QPoint(20, 10)));
  EXPECT_TRUE(w3().isHidden());
}

TEST_F(FloatingWindows, AllMagentaLeavesTheWindowWhole) {
  ASSERT_TRUE(run({"janela= 3,hole.bmp,0,0,,,x", "janela= 3,on"}));
  EXPECT_TRUE(w3().isVisible());
  // An empty mask means nothing is cut, so a picture that is magenta everywhere keeps its whole 10
  // by 10 square instead of vanishing.
  EXPECT_TRUE(w3().mask().isEmpty());
  EXPECT_EQ(w3().size(), QSize(10, 10));
}

TEST_F(FloatingWindows, TheClockAndStayingOnTopFollowTheScript) {
  ASSERT_TRUE(run({"janela= 3,on", "janela= 3,timeon,tick,300"}));
  EXPECT_TRUE(w3().RealTime->isActive());
  EXPECT_EQ(w3().RealTime->interval(), 300);
  ASSERT_TRUE(run({"janela= 3,ontop"}));
  EXPECT_TRUE(w3().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(w3().isVisible());
  ASSERT_TRUE(run({"janela= 3,off"}));
  EXPECT_FALSE(w3().RealTime->isActive());
  EXPECT_TRUE(w3().isHidden());
  // The set-up takes the window off the top again.
  ASSERT_TRUE(run({"janela= 3,pic.bmp"}));
  EXPECT_FALSE(w3().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(FloatingWindows, ThePictureDragsTheWindowAndShowsTheLinksCursor) {
  // The link's numbers put its area at 20,5, 10 by 10, so the move to 25,8 lands on it and the one
  // to 5,15 does not.
  ASSERT_TRUE(run({"janela= 2,pic.bmp", "janela= 2,lnk,a,go,20,5,10,10,2", "janela= 2,on", "janela= 2,align,100,100"}));
  TForm15& w = w2();
  w.move(200, 150);
  send(w.Imp, QEvent::MouseMove, {25, 8}, Qt::NoButton);
  EXPECT_EQ(w.Imp->cursor().shape(), Qt::PointingHandCursor);
  send(w.Imp, QEvent::MouseMove, {5, 15}, Qt::NoButton);
  EXPECT_EQ(w.Imp->cursor().shape(), Qt::ArrowCursor);

  // A press off any link starts a drag, shown by an application-wide override cursor that the
  // release must clear.
  send(w.Imp, QEvent::MouseButtonPress, {5, 15}, Qt::LeftButton);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::DragCopyCursor);
  send(w.Imp, QEvent::MouseMove, {15, 35}, Qt::LeftButton);
  // The pointer moved from 5,15 to 15,35 inside the picture, so the window follows by 10,20:
  // 200,150 becomes 210,170, and the stage's record of window 2 moves with it.
  EXPECT_EQ(w.pos(), QPoint(210, 170));
  EXPECT_EQ(stage().window2.window.pos(), QPoint(210, 170));
  send(w.Imp, QEvent::MouseButtonRelease, {5, 15}, Qt::NoButton);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  send(w.Imp, QEvent::MouseMove, {30, 15}, Qt::NoButton);
  // With no button held, a move no longer drags.
  EXPECT_EQ(w.pos(), QPoint(210, 170));
}

TEST_F(FloatingWindows, APressThatHidesTheWindowGivesTheCursorBack) {
  f.write("close.scp", {"janela= 2,off"});
  ASSERT_TRUE(run({"janela= 2,pic.bmp", "janela= 2,lnk,a,close,0,0,40,20", "janela= 2,on"}));
  // The link covers the whole picture, so this press runs close.scp, which hides the window while
  // the press is still being handled; no override cursor may outlive it.
  send(w2().Imp, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
  EXPECT_TRUE(w2().isHidden());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(FloatingWindows, ADockedWindowFollowsTheMainWindowsDrag) {
  // The x in the eighth field docks window 2 to the main window; window 3, set up without it,
  // shows that an undocked window stays put.
  ASSERT_TRUE(run({"janela= 2,pic.bmp,0,0,,,,x", "janela= 2,on", "janela= 3,pic.bmp", "janela= 3,on"}));
  TForm1& main = p->window();
  main.move(50, 60);
  w2().move(300, 300);
  w3().move(400, 300);
  // Drag events go to the main window's picture with fixed global positions, so the drag is
  // exactly 30,20 however the main window moves meanwhile.
  const QPoint start = main.Imp->mapToGlobal(QPoint(5, 5));
  auto drag = [&](QEvent::Type type, QPoint global, Qt::MouseButtons held) {
    QMouseEvent e(type, main.Imp->mapFromGlobal(global), global, Qt::LeftButton, held, {});
    QCoreApplication::sendEvent(main.Imp, &e);
  };
  drag(QEvent::MouseButtonPress, start, Qt::LeftButton);
  drag(QEvent::MouseMove, start + QPoint(30, 20), Qt::LeftButton);
  drag(QEvent::MouseButtonRelease, start + QPoint(30, 20), Qt::NoButton);
  // Window 2 moves the same 30,20, from 300,300 to 330,320.
  EXPECT_EQ(w2().pos(), QPoint(330, 320));
  EXPECT_EQ(stage().window2.window.pos(), QPoint(330, 320));
  EXPECT_EQ(w3().pos(), QPoint(400, 300));
  // Unlocked, it stays.
  ASSERT_TRUE(run({"janela= 2,unlock"}));
  drag(QEvent::MouseButtonPress, start + QPoint(30, 20), Qt::LeftButton);
  drag(QEvent::MouseMove, start, Qt::LeftButton);
  drag(QEvent::MouseButtonRelease, start, Qt::NoButton);
  // The drag back by -30,-20 leaves the unlocked window where it was.
  EXPECT_EQ(w2().pos(), QPoint(330, 320));
}

TEST_F(FloatingWindows, AWindowSentOffEveryScreenKeepsACornerOnTheNearest) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Sent far up and to the left, the window is pulled back until a 32 pixel corner is on screen;
  // the picture is only 20 high, so all of its height shows.
  ASSERT_TRUE(run({"janela= 2,pic.bmp", "janela= 2,on", "janela= 2,align,-5000,-5000"}));
  const QRect on = w2().geometry().intersected(screen);
  EXPECT_EQ(on.size(), QSize(32, 20));
  EXPECT_EQ(stage().window2.window.geometry(), w2().geometry());
  // Dragged far past the right edge, it stops with a corner in reach.
  w2().move(screen.right() - 100, screen.top() + 10);
  send(w2().Imp, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
  // A 3000 pixel drag to the right from 100 pixels short of the edge is held so that 32 columns
  // stay on the screen.
  send(w2().Imp, QEvent::MouseMove, {3005, 5}, Qt::LeftButton);
  send(w2().Imp, QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
  EXPECT_EQ(w2().geometry().intersected(screen).width(), 32);
}

TEST(FloatingWindowPlace, ACornerStaysOnTheNearestScreen) {
  // Two screens side by side, the second shorter at 800 by 600; each case pairs the window asked
  // for with the rectangle kept.
  const QList<QRect> screens{QRect(0, 0, 1000, 800), QRect(1000, 0, 800, 600)};
  struct Case {
    QRect window, kept;
  } cases[] = {
      {{100, 100, 200, 100}, {100, 100, 200, 100}},    // on a screen: stays
      {{980, 100, 200, 100}, {980, 100, 200, 100}},    // across two: stays
      {{-190, 100, 200, 100}, {-168, 100, 200, 100}},  // 10 pixels on: 32 come back
      {{-5000, -5000, 200, 100}, {-168, -68, 200, 100}},
      {{5000, 700, 200, 100}, {1768, 568, 200, 100}},  // the second screen is nearer
      {{-50, 300, 20, 10}, {0, 300, 20, 10}},          // smaller than the corner: all of it
      {{1500, 620, 100, 100}, {1500, 568, 100, 100}},  // under the lower screen
  };
  // Each window moves only as far as it must. For x -190 the right edge comes to -168 + 200 = 32.
  // For 5000,700 the second screen is nearer, so the window lands at 1768,568, 32 pixels inside
  // that screen's right and bottom edges.
  for (const Case& c : cases)
    EXPECT_EQ(FloatingWindowView::keptReachable(c.window, screens), c.kept) << c.window.x() << "," << c.window.y();
}

TEST_F(FloatingWindows, WindowOnesPictureLiesUnderTheChatPanel) {
  // mp_chat places the chat panel at 4,4, 30 by 12, over the picture of window 1.
  ASSERT_TRUE(run({"janela= 1,pic.bmp", "mp_chat 4,4,30,12,6", "janela= 1,on", "mp_chat on"}));
  TForm14& w = w1();
  ASSERT_TRUE(w.isVisible());
  EXPECT_EQ(w.Pan->size(), QSize(40, 20));
  EXPECT_EQ(w.Imp->parentWidget(), w.Pan);
  EXPECT_EQ(w.Chat->parentWidget(), w.Pan);
  EXPECT_TRUE(w.Chat->isVisible());
  // Inside the panel's place the chat answers; beside it, the picture.
  EXPECT_TRUE(w.Chat->isAncestorOf(w.Pan->childAt(QPoint(10, 10))) || w.Pan->childAt(QPoint(10, 10)) == w.Chat);
  EXPECT_EQ(w.Pan->childAt(QPoint(37, 2)), w.Imp);
  ASSERT_TRUE(run({"janela= 1,off"}));
  EXPECT_TRUE(w.isHidden());
  // Hiding window 1 also stops Chatter.
  EXPECT_FALSE(w.Chatter->isActive());
}
