// The game drawn larger than its pixels: by the screen's pixel ratio, by a
// chosen whole or fractional scale, and enlarged to fit the full screen.
// Whatever screen pixel the player clicks, the game reads the game pixel
// drawn there: the same link answers and `getxy` gives the same point as at
// scale 1.
//
// This file runs in the ordinary suite at scale 1 and again, through ctest,
// with CORVANT_TEST_SCALE set (the test program then starts Qt as
// `--scale` does).
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSet>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/program.h"
#include "presentation/layoutgame.h"
#include "presentation/shapedgame.h"
#include "runtime/config.h"
#include "runtime/linktable.h"
#include "windows/fittedframe.h"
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

// A click as the window system reports it, at `local` in the window's own
// pixels; `timestamp` moves on far enough that no two clicks make a double
// click.
void windowSystemClick(QWindow* window, QPointF local, int& timestamp) {
  const QPointF global = local + QPointF(window->position());
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    timestamp += 10 * QGuiApplication::styleHints()->mouseDoubleClickInterval();
    qt_handleMouseEvent(window, local, global, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::LeftButton, type, Qt::NoModifier, timestamp);
  }
}

// Where a widget's point is drawn, in the window's own pixels, whether the
// widget is the window's or drawn enlarged on the whole screen.
QPointF drawnAt(TForm1& w, const QWidget& widget, QPointF at) {
  return mapToScreen(widget, at) - QPointF(w.windowHandle()->position());
}

void toggleFullScreen(TForm1& w, bool on) {
  QTest::keyClick(&w, Qt::Key_Return, Qt::AltModifier);
  ASSERT_EQ(w.gameFullScreen(), on);
  if (on) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.geometry() == w.screen()->geometry(); }));
  }
}

// A game small enough to be enlarged on the test's screen at every scale
// the tests run at.
struct ScaledGame : test::ScriptedGame {
  ScaledGame() : test::ScriptedGame({{cfg::kWidth, "150"}, {cfg::kHeight, "100"}}) {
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
    windowSystemClick(p->window().windowHandle(), QPointF(at) * 2 / halvesPerPixel(), timestamp);
  }

  std::string reg(int n) { return p->rt().state.registers.at(static_cast<size_t>(n)); }
  int timestamp = 0;
};

}  // namespace

TEST_F(ScaledGame, EveryScreenPixelOfAGamePixelReadsAsThatGamePixel) {
  TForm1& w = p->window();
  const int halves = halvesPerPixel();
  const double ratio = halves / 2.0;
  // The scale the test asked for is the one the window is drawn at.
  ASSERT_DOUBLE_EQ(w.windowHandle()->devicePixelRatio(), ratio);
  const QRect windowed = w.geometry();
  const QRect gameWindow = p->rt().stage.window.geometry();

  // In the window, on the whole screen, and in the window again.
  for (const bool fullScreen : {false, true, false}) {
    SCOPED_TRACE(fullScreen ? "full screen" : "window");
    if (fullScreen != w.gameFullScreen()) toggleFullScreen(w, fullScreen);
    if (fullScreen) {
      // The game keeps its window's place and size for scripts to read.
      EXPECT_EQ(p->rt().stage.window.geometry(), gameWindow);
      EXPECT_EQ(w.stageFrame->size(), gameWindow.size());
      // As large as it fits in whole screen pixels per game pixel.
      const double perPixel = ratio * w.fittedScale();
      EXPECT_NEAR(perPixel, std::round(perPixel), 1e-9);
      const QSize screen = w.size() * ratio;
      const int n = static_cast<int>(std::lround(perPixel));
      EXPECT_GT(n, halves / 2);
      EXPECT_LE(gameWindow.width() * n, screen.width());
      EXPECT_LE(gameWindow.height() * n, screen.height());
      EXPECT_TRUE(gameWindow.width() * (n + 1) > screen.width() || gameWindow.height() * (n + 1) > screen.height());
      // In the middle of the screen.
      const QPointF topLeft = drawnAt(w, *w.stageFrame, QPointF(0, 0));
      const QSizeF drawn = QSizeF(gameWindow.size()) * w.fittedScale();
      EXPECT_NEAR(topLeft.x(), w.width() - drawn.width() - topLeft.x(), 2.0);
      EXPECT_NEAR(topLeft.y(), w.height() - drawn.height() - topLeft.y(), 2.0);
    } else {
      EXPECT_EQ(w.fittedScale(), 1.0);
      EXPECT_EQ(w.stageFrame->parentWidget(), &w);
      EXPECT_EQ(w.geometry(), windowed);
      EXPECT_EQ(w.stageFrame->geometry(), w.rect());
    }
    // Screen pixels per game pixel, and where the game screen's top left
    // corner is, in the window's screen pixels.
    const double perPixel = ratio * w.fittedScale();
    const QPointF origin = drawnAt(w, *w.Tela, QPointF(0, 0)) * ratio;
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
      // Every screen pixel the game pixel is drawn on: those whose top left
      // corner lies in it.
      const double fromX = origin.x() + px.x * perPixel, fromY = origin.y() + px.y * perPixel;
      const int firstX = static_cast<int>(std::ceil(fromX - 1e-9)),
                endX = static_cast<int>(std::ceil(fromX + perPixel - 1e-9));
      const int firstY = static_cast<int>(std::ceil(fromY - 1e-9)),
                endY = static_cast<int>(std::ceil(fromY + perPixel - 1e-9));
      for (int sx = firstX; sx < endX; ++sx) {
        for (int sy = firstY; sy < endY; ++sy) {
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
  EXPECT_TRUE(p->host.errors.empty());
}

// On the whole screen every game pixel is drawn as a square of whole screen
// pixels, all of one picture pixel's colour, with black around the game.
TEST_F(ScaledGame, TheWholeScreenDrawsTheGameLargeInWholePixels) {
  TForm1& w = p->window();
  // A colour of its own for every picture pixel.
  QImage picture(200, 100, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x, y * 2, 100 + (x + y) % 2 * 100));
  p->rt().stage.Tela.setPicture(picture);
  toggleFullScreen(w, true);
  const double ratio = w.windowHandle()->devicePixelRatio();
  const int n = static_cast<int>(std::lround(ratio * w.fittedScale()));
  ASSERT_GT(w.fittedScale(), 1.0);
  const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.size(), w.size() * ratio);
  const QPointF corner = drawnAt(w, *w.Tela, QPointF(0, 0)) * ratio;
  ASSERT_NEAR(corner.x(), std::round(corner.x()), 1e-6);
  ASSERT_NEAR(corner.y(), std::round(corner.y()), 1e-6);
  const QPoint origin = corner.toPoint();
  // The part of the picture inside the game's window.
  const QRect shown = QRect(w.Tela->mapTo(w.stageFrame, QPoint(0, 0)), picture.size()) & w.stageFrame->rect();
  ASSERT_FALSE(shown.isEmpty());
  int wrong = 0;
  QString first;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      for (int i = 0; i < n * n; ++i) {
        const QPoint at = origin + QPoint(x * n + i % n, y * n + i / n);
        if ((shot.pixel(at) & 0xFFFFFF) == (picture.pixel(x, y) & 0xFFFFFF)) continue;
        if (!wrong++)
          first = QStringLiteral("picture pixel %1,%2 at screen pixel %3,%4").arg(x).arg(y).arg(at.x()).arg(at.y());
      }
    }
  }
  EXPECT_EQ(wrong, 0) << first.toStdString();
  // Black just outside the game's window, left and right.
  const QPoint frame = (drawnAt(w, *w.stageFrame, QPointF(0, 0)) * ratio).toPoint();
  const int middle = frame.y() + w.stageFrame->height() * n / 2;
  EXPECT_EQ(shot.pixel(frame.x() - 1, middle) & 0xFFFFFF, 0u);
  EXPECT_EQ(shot.pixel(frame.x() + w.stageFrame->width() * n, middle) & 0xFFFFFF, 0u);
}

// Native content cannot be drawn enlarged: while the HTML page or the video
// panel shows, the game is centred at its own scale, as it was before the
// full screen enlarged games; when it goes, the game is enlarged again.
TEST_F(ScaledGame, TheHtmlPageAndTheVideoShowTheGameAtItsOwnScale) {
  TForm1& w = p->window();
  Stage& st = p->rt().stage;
  toggleFullScreen(w, true);
  ASSERT_GT(w.fittedScale(), 1.0);
  const struct {
    const char* what;
    std::function<void(bool)> show;
  } natives[] = {
      {"the HTML page",
       [&](bool on) {
         st.WebB.show();
         st.Abok1.setCurrentIndex(on ? Stage::Page2 : Stage::Page1);
       }},
      {"the video panel", [&](bool on) { on ? st.Palco.show() : st.Palco.hide(); }},
  };
  for (const auto& native : natives) {
    SCOPED_TRACE(native.what);
    native.show(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.fittedScale() == 1.0; }));
    EXPECT_EQ(w.stageFrame->parentWidget(), &w);
    QRect centred(QPoint(0, 0), st.window.geometry().size());
    centred.moveCenter(w.rect().center());
    EXPECT_EQ(w.stageFrame->geometry(), centred);
    native.show(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.fittedScale() > 1.0; }));
    EXPECT_NE(w.stageFrame->window(), &w);
  }
}

// Shows the game's input box in an active window, with the keys.
void focusInputBox(TForm1& w, Stage& st) {
  st.Input.setGeometry(10, 70, 120, 20);
  st.Input.show();
  // Only the active window's widgets have the keys.
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  st.Input.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.Input->hasFocus(); }));
}

// The input box keeps the keys when the game is enlarged and when it comes
// back to its window, and a click on it in between lands in it.
TEST_F(ScaledGame, TheInputBoxTakesTypingOnTheWholeScreen) {
  TForm1& w = p->window();
  Stage& st = p->rt().stage;
  ASSERT_NO_FATAL_FAILURE(focusInputBox(w, st));
  toggleFullScreen(w, true);
  ASSERT_GT(w.fittedScale(), 1.0);
  EXPECT_TRUE(w.Input->hasFocus());
  // The game's input box types capitals.
  QTest::keyClicks(QApplication::focusWidget(), "abre");
  EXPECT_EQ(w.Input->text(), QStringLiteral("ABRE"));
  // The keys go elsewhere, and a click on the box brings them back.
  w.Input->clearFocus();
  QTest::keyClicks(QApplication::focusWidget(), "x");
  EXPECT_EQ(w.Input->text(), QStringLiteral("ABRE"));
  windowSystemClick(w.windowHandle(), drawnAt(w, *w.Input, QPointF(60, 10)), timestamp);
  EXPECT_TRUE(w.Input->hasFocus());
  QTest::keyClicks(QApplication::focusWidget(), " a");
  toggleFullScreen(w, false);
  EXPECT_TRUE(w.Input->hasFocus());
  QTest::keyClicks(QApplication::focusWidget(), " porta");
  EXPECT_EQ(w.Input->text(), QStringLiteral("ABRE A PORTA"));
  EXPECT_EQ(st.Input.text(), QStringLiteral("ABRE A PORTA"));
}

// A window is not active for a moment while it changes to the whole screen
// (on X, without a window manager, it is mapped anew): the box that had the
// keys still has them when the window is active again, both ways.
TEST_F(ScaledGame, TheInputBoxKeepsTheKeysThroughAWindowThatWasNotActive) {
  TForm1& w = p->window();
  Stage& st = p->rt().stage;
  ASSERT_NO_FATAL_FAILURE(focusInputBox(w, st));
  QWidget other;
  other.show();
  const auto elsewhere = [&] {
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
  };
  const auto back = [&] {
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  };
  elsewhere();
  toggleFullScreen(w, true);
  ASSERT_GT(w.fittedScale(), 1.0);
  back();
  EXPECT_TRUE(w.Input->hasFocus());
  QTest::keyClicks(QApplication::focusWidget(), "abre");
  elsewhere();
  toggleFullScreen(w, false);
  back();
  EXPECT_TRUE(w.Input->hasFocus());
  QTest::keyClicks(QApplication::focusWidget(), " a porta");
  EXPECT_EQ(st.Input.text(), QStringLiteral("ABRE A PORTA"));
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
// through it); the cut part is not drawn and still takes no clicks; back in
// its window the window is cut again.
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

  toggleFullScreen(w, true);
  EXPECT_GT(w.fittedScale(), 1.0);
  EXPECT_TRUE(w.mask().isEmpty());
  EXPECT_EQ(w.stageFrame->mask(), shape);
  // The strip is cut away: black where it would be, the game's blue beside.
  const double ratio = w.windowHandle()->devicePixelRatio();
  const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const auto shownAt = [&](int x) {
    return shot.pixel((drawnAt(w, *w.Imp, QPointF(x + 0.5, 10.5)) * ratio).toPoint()) & 0xFFFFFF;
  };
  EXPECT_EQ(shownAt(test::kStripWidth - 1), 0u);
  EXPECT_EQ(shownAt(test::kStripWidth), 0x0000FFu);
  const std::string& reg1 = p.rt().state.registers.at(1);
  int timestamp = 0;
  windowSystemClick(w.windowHandle(), drawnAt(w, *w.Imp, QPointF(test::kStripWidth - 0.5, 10.5)), timestamp);
  EXPECT_EQ(reg1, "");
  windowSystemClick(w.windowHandle(), drawnAt(w, *w.Imp, QPointF(test::kStripWidth + 0.5, 10.5)), timestamp);
  EXPECT_EQ(reg1, "hit");

  QTest::keyClick(&w, Qt::Key_Return, Qt::AltModifier);
  EXPECT_EQ(w.mask(), shape);
  EXPECT_TRUE(w.stageFrame->mask().isEmpty());
}

// The scale of the whole screen: the largest that fits, in whole screen
// pixels per game pixel unless smoothed; never smaller than the game.
TEST(FitScale, TheLargestScaleThatFits) {
  const struct {
    QSize game, area;
    double ratio;
    double whole, smooth;
  } cases[] = {
      {{300, 200}, {800, 800}, 1, 2, 800.0 / 300},
      // The height decides.
      {{640, 480}, {1920, 1080}, 1, 2, 1080.0 / 480},
      // A 1.5 screen: 1920 x 1080 screen pixels, 2 of them per game pixel.
      {{640, 480}, {1280, 720}, 1.5, 2 / 1.5, 1.5},
      // 1.5 times 1920 / 640 is 4.5: 4 screen pixels per game pixel.
      {{640, 360}, {1920, 1080}, 1.5, 4 / 1.5, 3},
      // A 4K screen at 2: 4 screen pixels per game pixel.
      {{640, 480}, {1920, 1080}, 2, 2, 2.25},
      // Exactly the screen's size, or larger: as it is.
      {{800, 600}, {800, 600}, 1, 1, 1},
      {{1024, 768}, {800, 600}, 1, 1, 1},
      // Under two game pixels' worth at a ratio of 1.5: one screen pixel
      // each would make the game smaller.
      {{800, 600}, {1000, 700}, 1.5, 1, 700.0 / 600},
      {{0, 0}, {800, 600}, 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.game.width() << "x" << c.game.height() << " in " << c.area.width() << "x"
                                    << c.area.height() << " at " << c.ratio);
    EXPECT_DOUBLE_EQ(fitScale(c.game, c.area, c.ratio, false), c.whole);
    EXPECT_DOUBLE_EQ(fitScale(c.game, c.area, c.ratio, true), c.smooth);
  }
}
