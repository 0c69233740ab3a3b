// The game drawn larger than its pixels: by the screen's pixel ratio, by a
// chosen whole or fractional scale, and in the middle of the full screen.
// Whatever screen pixel the player clicks, the game reads the game pixel
// drawn there: the same link answers and `getxy` gives the same point as at
// scale 1.
//
// This file runs in the ordinary suite at scale 1 and again, through ctest,
// with CORVANT_TEST_SCALE set (the test program then starts Qt as
// `--scale` does).
#include <QScreen>
#include <QSet>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

#include "app/program.h"
#include "presentation/layoutgame.h"
#include "presentation/shapedgame.h"
#include "runtime/config.h"
#include "runtime/linktable.h"
#include "windows/mainwindow.h"

// What a window system's mouse report becomes in Qt: positions in the
// window's own (logical) pixels, fractions kept. Exported by Qt Gui for its
// test library.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

using namespace corvant;

namespace {

// The link the game lays on its screen, in game pixels; both of its far
// edges belong to it.
constexpr int kLinkX = 20, kLinkY = 30, kLinkW = 40, kLinkH = 20;

struct ScaledGame : test::ScriptedGame {
  ScaledGame() : test::ScriptedGame({{cfg::kWidth, "300"}, {cfg::kHeight, "200"}}) {
    f.write("porta.scp", {"getxy 3,4", "reg= 5,aberta"});
    TForm1& w = p->window();
    Stage& st = p->rt().stage;
    st.Tela.setGeometry(0, 0, 200, 100);
    QImage blank(200, 100, QImage::Format_RGB32);
    blank.fill(Qt::black);
    st.Tela.setPicture(blank);
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
  }

  // The scale the window is drawn at, as screen pixels per game pixel, in
  // halves: 2 at scale 1, 3 at 1.5, 4 at 2.
  static int halvesPerPixel() {
    const QByteArray chosen = qgetenv("CORVANT_TEST_SCALE");
    return chosen.isEmpty() ? 2 : static_cast<int>(std::lround(chosen.toDouble() * 2));
  }

  // The link again: a script started from a link clears the screen's links.
  void layLink() {
    LinkTable& links = p->rt().state.links;
    links.clearGroup(LinkGroup::Screen);
    LinkRecord link;
    link.x = kLinkX;
    link.y = kLinkY;
    link.width = kLinkW;
    link.height = kLinkH;
    link.target = "porta";
    links.add(LinkGroup::Screen, link);
  }

  // A click as the window system reports it: at screen pixel `at` of the
  // window, which Qt hands on in the window's own pixels.
  void clickScreenPixel(QPoint at) {
    QWindow* window = p->window().windowHandle();
    const QPointF local = QPointF(at) * 2 / halvesPerPixel();
    const QPointF global = local + QPointF(window->position());
    // Far enough apart in time that no two clicks make a double click.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      timestamp += 10 * QGuiApplication::styleHints()->mouseDoubleClickInterval();
      qt_handleMouseEvent(window, local, global, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::LeftButton, type, Qt::NoModifier, timestamp);
    }
  }

  std::string reg(int n) { return p->rt().state.registers.at(static_cast<size_t>(n)); }
  int timestamp = 0;
};

}  // namespace

TEST_F(ScaledGame, EveryScreenPixelOfAGamePixelReadsAsThatGamePixel) {
  TForm1& w = p->window();
  const int halves = halvesPerPixel();
  // The scale the test asked for is the one the window is drawn at.
  ASSERT_DOUBLE_EQ(w.windowHandle()->devicePixelRatio(), halves / 2.0);
  const QRect windowed = w.geometry();
  const QRect gameWindow = p->rt().stage.window.geometry();

  for (bool fullScreen : {false, true}) {
    SCOPED_TRACE(fullScreen ? "full screen" : "window");
    if (fullScreen) {
      QTest::keyClick(&w, Qt::Key_Return, Qt::AltModifier);
      ASSERT_TRUE(w.gameFullScreen());
      ASSERT_TRUE(QTest::qWaitFor([&] { return w.geometry() == w.screen()->geometry(); }));
      // The game keeps its window's place and size for scripts to read.
      EXPECT_EQ(p->rt().stage.window.geometry(), gameWindow);
    }
    // Where the game screen's top left corner is, in the window's pixels.
    const QPoint origin = w.Tela->mapTo(&w, QPoint(0, 0));
    if (fullScreen) {
      QRect centred(QPoint(0, 0), gameWindow.size());
      centred.moveCenter(w.rect().center());
      EXPECT_EQ(w.stageFrame->geometry(), centred);
    }
    // Game pixels at the link's corners, just inside and just outside.
    const struct {
      int x, y;
      bool inside;
    } pixels[] = {
        {kLinkX, kLinkY, true},
        {kLinkX + kLinkW, kLinkY + kLinkH, true},
        {kLinkX + kLinkW, kLinkY, true},
        {kLinkX - 1, kLinkY, false},
        {kLinkX + kLinkW + 1, kLinkY + kLinkH, false},
        {kLinkX, kLinkY + kLinkH + 1, false},
    };
    for (const auto& px : pixels) {
      // Every screen pixel the game pixel is drawn on: game pixel g of the
      // window covers screen pixels g * scale up to (g + 1) * scale.
      const int gx = origin.x() + px.x, gy = origin.y() + px.y;
      const int fromX = (gx * halves + 1) / 2, toX = ((gx + 1) * halves + 1) / 2;
      const int fromY = (gy * halves + 1) / 2, toY = ((gy + 1) * halves + 1) / 2;
      for (int sx = fromX; sx < toX; ++sx) {
        for (int sy = fromY; sy < toY; ++sy) {
          SCOPED_TRACE(testing::Message()
                       << "game pixel " << px.x << "," << px.y << " screen pixel " << sx << "," << sy);
          p->rt().state.registers.at(5).clear();
          p->rt().state.registers.at(3) = "none";
          p->rt().state.registers.at(4) = "none";
          layLink();
          clickScreenPixel(QPoint(sx, sy));
          EXPECT_EQ(p->rt().stage.pointer, QPoint(px.x, px.y));
          if (px.inside) {
            EXPECT_EQ(reg(5), "aberta");
            EXPECT_EQ(reg(3), std::to_string(px.x - kLinkX));
            EXPECT_EQ(reg(4), std::to_string(px.y - kLinkY));
          } else {
            EXPECT_EQ(reg(5), "");
          }
        }
      }
    }
  }
  QTest::keyClick(&w, Qt::Key_Return, Qt::AltModifier);
  EXPECT_FALSE(w.gameFullScreen());
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.geometry() == windowed; }));
  EXPECT_EQ(w.stageFrame->geometry(), w.rect());
  EXPECT_TRUE(p->host.errors.empty());
}

// Pictures drawn larger than their pixels (here a surface stretched four
// times, and the window's own scale on top) keep whole pixels: only the
// picture's own colours show. Smoothing blends them.
TEST_F(ScaledGame, ScaledPicturesKeepWholePixelsUnlessSmoothed) {
  TForm1& w = p->window();
  QImage checks(50, 25, QImage::Format_RGB32);
  for (int y = 0; y < checks.height(); ++y)
    for (int x = 0; x < checks.width(); ++x) checks.setPixel(x, y, (x + y) % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
  p->rt().stage.Tela.setPicture(checks);
  auto coloursShown = [&] {
    const QImage shown = w.Tela->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) colours.insert(shown.pixel(x, y) & 0xFFFFFF);
    return colours;
  };
  EXPECT_EQ(coloursShown(), (QSet<QRgb>{0xFF0000, 0x0000FF}));
  PictureWidget::setSmoothScaling(true);
  EXPECT_GT(coloursShown().size(), 2);
  PictureWidget::setSmoothScaling(false);
}

// A shaped game on the whole screen: its shape cuts the game, with black
// behind, instead of the full-screen window (which would show the desktop
// through it); the cut part still takes no clicks; back in its window the
// window is cut again.
TEST(ScaledGameShape, TheShapeCutsTheGameOnTheWholeScreen) {
  test::GameFolder f;
  test::writeShapedGame(f);
  test::ProgramOnFolder p(f);
  p.program->show();
  p.clickOpening();
  TForm1& w = p.window();
  ASSERT_TRUE(p.rt().state.gameLoaded);
  const QRegion shape(test::kStripWidth, 0, test::kShapedWidth - test::kStripWidth, test::kShapedHeight);
  ASSERT_EQ(w.mask(), shape);

  QTest::keyClick(&w, Qt::Key_Return, Qt::AltModifier);
  ASSERT_TRUE(w.gameFullScreen());
  EXPECT_TRUE(w.mask().isEmpty());
  EXPECT_EQ(w.stageFrame->mask(), shape);
  const std::string& reg1 = p.rt().state.registers.at(1);
  QTest::mouseClick(w.Imp, Qt::LeftButton, {}, QPoint(test::kStripWidth - 1, 10));
  EXPECT_EQ(reg1, "");
  QTest::mouseClick(w.Imp, Qt::LeftButton, {}, QPoint(test::kStripWidth, 10));
  EXPECT_EQ(reg1, "hit");

  QTest::keyClick(&w, Qt::Key_Return, Qt::AltModifier);
  EXPECT_EQ(w.mask(), shape);
  EXPECT_TRUE(w.stageFrame->mask().isEmpty());
}
