// The main window as the X server sees it. These checks run under Xvfb with
// QT_QPA_PLATFORM=xcb (the test "corvant_tests_on_x11"); on other platforms
// they are skipped, because only a real window system shapes windows and
// gives them native ids.
#include <QApplication>
#include <QKeyEvent>
#include <QStyleHints>
#include <QWindow>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include "engine/driver.h"
#include "engine/guard.h"
#include "presentation/shapedgame.h"
#include "support/program.h"
#include "support/xserver.h"
#include "windows/fittedframe.h"
#include "windows/forms.h"
#include "windows/htmlview.h"

// What a window system's mouse report becomes in Qt (exported by Qt Gui for
// its test library).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

using namespace corvant;

namespace {

constexpr const char* kNeedsX = "needs an X server (QT_QPA_PLATFORM=xcb)";

// Counts the releases of Enter the application receives, so a test knows
// when what it typed has arrived, whatever became of it.
class EnterCounter : public QObject {
 public:
  EnterCounter() { qApp->installEventFilter(this); }
  ~EnterCounter() override { qApp->removeEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A key goes to the control with the keyboard, or to the window when
    // none has it; it may be passed on from there: count it once.
    QWidget* receiver = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    if (event->type() == QEvent::KeyRelease && watched == receiver &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return)
      ++count;
    return false;
  }
};

// Shows the program's window on the server, clicks the opening picture and
// waits until the game's window is on screen.
void startOnScreen(test::ProgramOnFolder& p) {
  TForm1& w = p.window();
  p.program->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  p.clickOpening();
  ASSERT_TRUE(p.rt().state.gameLoaded);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

}  // namespace

TEST(OnX11, TheServerCutsTheBackgroundsMagentaOutOfTheMainWindow) {
  if (!test::xserver::inUse()) GTEST_SKIP() << kNeedsX;
  for (const char* shapingOff : {"", "*"}) {
    SCOPED_TRACE(std::string("index 93 = '") + shapingOff + "'");
    test::GameFolder f;
    test::writeShapedGame(f, {{93, shapingOff}});
    test::ProgramOnFolder p(f);
    TForm1& w = p.window();
    ASSERT_NO_FATAL_FAILURE(startOnScreen(p));

    const std::optional<QRegion> shape = test::xserver::boundingShape(w.winId());
    if (*shapingOff) {
      EXPECT_FALSE(shape.has_value()) << "the window is shaped although index 93 is '*'";
      continue;
    }
    ASSERT_TRUE(shape.has_value()) << "the X server holds no shape for the main window";
    EXPECT_EQ(*shape, QRegion(test::kStripWidth, 0, test::kShapedWidth - test::kStripWidth, test::kShapedHeight));
  }
}

// The browser is made the first time the HTML page shows. Its view draws
// through OpenGL, and a window that was not made for that is destroyed and
// made again: a new native window, which the player sees flicker, and which
// other programs (and the window manager) lose track of.
TEST(OnX11, TheMainWindowKeepsItsNativeWindowWhenTheHtmlPageFirstShows) {
  if (!test::xserver::inUse()) GTEST_SKIP() << kNeedsX;
  test::GameFolder f;
  f.writeConfig("g", {{11, "320"}, {12, "200"}, {22, "10"}, {23, "10"}, {24, "300"}, {25, "180"},
                      {51, "280"}, {52, "176"}});
  f.writeSavedGame("g");
  f.write("start.scp", {"/"});
  f.write("page.scp", {"modo= 2", "msg= A page of text"});
  test::ProgramOnFolder p(f);
  TForm1& w = p.window();
  ASSERT_NO_FATAL_FAILURE(startOnScreen(p));
  const WId before = w.winId();
  const std::optional<QRegion> unshaped = test::xserver::boundingShape(before);

  ASSERT_TRUE(runGuarded(p.rt(), [&] { freshRun(p.rt(), "page"); }));
  QWebEngineView* view = w.html->view();
  if (!view) GTEST_SKIP() << "the HTML browser (Qt WebEngine) is not installed";
  // The view has drawn the page once it holds its drawing widget and the
  // page has finished loading.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !view->findChildren<QWidget*>().isEmpty() && !view->page()->isLoading(); }, 30000))
      << "the page never finished loading";
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.winId(), before) << "the main window was made again";
  EXPECT_EQ(test::xserver::boundingShape(w.winId()), unshaped);
}

// The player types on the real keyboard, into a game without a command
// line: once a prompt is confirmed or closed, the keys no longer reach its
// register or its follow-up script.
TEST(OnX11, AClosedPromptTakesNoKeysFromTheKeyboard) {
  if (!test::xserver::inUse()) GTEST_SKIP() << kNeedsX;
  test::GameFolder f;
  f.writeConfig("g", {{92, "direto"}});
  f.writeSavedGame("g");
  f.write("start.scp", {"/"});
  f.write("depois.scp", {"inc 3"});
  test::ProgramOnFolder p(f);
  TForm1& w = p.window();
  ASSERT_NO_FATAL_FAILURE(startOnScreen(p));
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  auto reg = [&](int n) { return p.rt().state.registers.at(static_cast<size_t>(n)); };
  auto run = [&](const std::vector<std::string>& lines) {
    f.write("t.scp", lines);
    return runGuarded(p.rt(), [&] { freshRun(p.rt(), "t"); });
  };

  ASSERT_TRUE(run({"input= 5,10,20,200,30,depois"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.InputReg->hasFocus(); }, 5000));
  ASSERT_TRUE(test::xserver::typeOnKeyboard("abc", true));
  ASSERT_TRUE(QTest::qWaitFor([&] { return reg(3) == "1"; }, 5000)) << "the answer was never confirmed";
  EXPECT_EQ(reg(5), "abc");

  EnterCounter enters;
  ASSERT_TRUE(test::xserver::typeOnKeyboard("zzz", true));
  ASSERT_TRUE(QTest::qWaitFor([&] { return enters.count == 1; }, 5000)) << "the keys never arrived";
  EXPECT_EQ(reg(5), "abc");
  EXPECT_EQ(reg(3), "1");

  ASSERT_TRUE(run({"input= 6,10,20,200,30,depois", "input= off"}));
  ASSERT_TRUE(test::xserver::typeOnKeyboard("qq", true));
  ASSERT_TRUE(QTest::qWaitFor([&] { return enters.count == 2; }, 5000)) << "the keys never arrived";
  EXPECT_EQ(reg(6), "");
  EXPECT_EQ(reg(3), "1");
  EXPECT_TRUE(p.host.errors.empty());
}

TEST(OnX11, TheServerCutsAFloatingWindowToItsPictureAtTheEndOfTheRun) {
  if (!test::xserver::inUse()) GTEST_SKIP() << kNeedsX;
  test::GameFolder f;
  test::writeShapedGame(f, {});
  // A 40 x 20 picture whose left quarter is magenta.
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 10; ++x) picture.setPixel(x, y, 0xFFFF00FF);
  ASSERT_TRUE(picture.save(f.path() + "float.bmp"));
  f.write("float.scp", {"janela= 2,float.bmp,0,0,,,x", "janela= 2,on"});
  test::ProgramOnFolder p(f);
  ASSERT_NO_FATAL_FAILURE(startOnScreen(p));
  ASSERT_TRUE(runGuarded(p.rt(), [&] { freshRun(p.rt(), "float"); }));
  TForm15& w = p.program->window2();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const std::optional<QRegion> shape = test::xserver::boundingShape(w.winId());
  ASSERT_TRUE(shape.has_value()) << "the X server holds no shape for window 2";
  EXPECT_EQ(*shape, QRegion(10, 0, 30, 20));
}

// On the whole screen the game is drawn enlarged through a view; the HTML
// page is not, so a click on the enlarged game that shows the page gives the
// frame back to the window in the middle of that click, and the browser is
// made there. Shown, left and shown again (the browser made by then), the
// page loads each time, the game is enlarged again in between, and the runs
// that follow find the game's components whole.
TEST(OnX11, ThePageShownByAClickOnTheEnlargedGameShowsAtTheGamesOwnScale) {
  if (!test::xserver::inUse()) GTEST_SKIP() << kNeedsX;
  test::GameFolder f;
  f.writeConfig("g", {{11, "320"}, {12, "200"}, {22, "10"}, {23, "10"}, {24, "300"}, {25, "180"},
                      {51, "280"}, {52, "176"}});
  f.writeSavedGame("g");
  f.write("start.scp", {"linkpainel= ,page,0,0,320,200"});
  f.write("page.scp", {"modo= 2", "msg= A page of text"});
  // A run clears the links: going back lays the link again.
  f.write("back.scp", {"modo= 1", "linkpainel= ,page,0,0,320,200"});
  test::ProgramOnFolder p(f);
  TForm1& w = p.window();
  ASSERT_NO_FATAL_FAILURE(startOnScreen(p));
  QTest::keyClick(&w, Qt::Key_Return, Qt::AltModifier);
  ASSERT_TRUE(w.gameFullScreen());
  int timestamp = 0;
  for (int showing = 1; showing <= 2; ++showing) {
    SCOPED_TRACE(testing::Message() << "showing " << showing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.fittedScale() > 1.0; }));
    // A click on the game's window background, beside the viewport.
    QWindow* window = w.windowHandle();
    const QPointF global = mapToScreen(*w.Imp, QPointF(5.5, 5.5));
    // The pointer comes over the game first, as a player's does.
    for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      timestamp += 10 * QGuiApplication::styleHints()->mouseDoubleClickInterval();
      qt_handleMouseEvent(window, global - QPointF(window->position()), global,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, type, Qt::NoModifier, timestamp);
    }
    QWebEngineView* view = w.html->view();
    if (!view) GTEST_SKIP() << "the HTML browser (Qt WebEngine) is not installed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.fittedScale() == 1.0; }));
    EXPECT_EQ(view->window(), &w);
    EXPECT_TRUE(view->isVisible());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !view->findChildren<QWidget*>().isEmpty() && !view->page()->isLoading(); }, 30000))
        << "the page never finished loading";
    // The page goes; the game is enlarged again.
    ASSERT_TRUE(runGuarded(p.rt(), [&] { freshRun(p.rt(), "back"); }));
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.fittedScale() > 1.0; }));
  EXPECT_TRUE(p.host.errors.empty());
}
