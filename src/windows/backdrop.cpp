/*
 * Builds the frameless backdrop that sits behind the main window, and places the two windows
 * together. Imag, stretched to the window's size, shows the backdrop. A press on Image1 swaps
 * between the primary screen and a 1366 x 768 monitor to its right, while other presses and keys
 * only bring the game in front.
 */
#include "windows/backdrop.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "presentation/layout.h"
#include "presentation/backdropcontent.h"
#include "presentation/pictures.h"
#include "engine/runtime.h"
#include "text/strings.h"

namespace corvant {
namespace {

// With no primary screen the size is 1024 x 768.
QSize primaryScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize(1024, 768);
}

// Shown, the backdrop covers the screen it is on; without a window manager
// "maximised" would mean nothing.
class BackdropView : public WindowView {
 public:
  using WindowView::WindowView;
  void present(StageChange change) override {
    QWidget* w = widget_;
    // Resizes only when a hidden widget is about to be shown, before the base view presents it, so
    // it appears at full size.
    if (change == StageChange::Visibility && w && !element_.isHidden() && !w->isVisible())
      w->resize(primaryScreenSize());
    WindowView::present(change);
  }
};

// The second monitor is assumed to be 1366 x 768, to the right of the first.
constexpr int kSecondWidth = 1366, kSecondHeight = 768;

}  // namespace

TForm1F::TForm1F(Runtime& rt) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), rt_(rt) {
  setObjectName(QStringLiteral("TForm1F"));
  views_.add(std::make_unique<BackdropView>(rt.stage.backdrop.window, *this));
  rt.stage.backdrop.Imag.setStretch(true);
  Imag = new PictureWidget(rt.stage.backdrop.Imag, this);
  Imag->installEventFilter(this);
  Image1 = new PictureWidget(rt.stage.backdrop.Image1, this);
  Image1->installEventFilter(this);
  hide();

  const ConfigList& c = rt_.state.config;
  // A non-empty backdrop setting shows the backdrop from the start.
  if (!c.at(cfg::kBackdrop).empty()) {
    setContent(c.at(cfg::kBackdrop));
    showBehindMainWindow();
  }
  if (rt_.state.paths.commandArg == "xz") placeOnSecondMonitor();
}

TForm1F::~TForm1F() {
  views_.clear();
}

void TForm1F::setContent(const std::string& pictureOrColour) { setBackdropContent(rt_, pictureOrColour); }

void TForm1F::showBehindMainWindow() { showBackdropBehindMainWindow(rt_); }

void TForm1F::moveMainWindow(int x, int y) { rt_.stage.window.move(x, y); }

void TForm1F::placeOnSecondMonitor() {
  const QSize screen = primaryScreenSize();
  move(screen.width(), 0);
  // Pending events are handled between moving the backdrop and reading the main window's size.
  rt_.pumpEvents();
  const QSize main = rt_.stage.window.size();
  // A 1920-wide primary screen and an 800 x 600 main window give x = 1920 + 683 - 400 = 2203 and y
  // = 384 - 300 = 84.
  moveMainWindow(screen.width() + kSecondWidth / 2 - main.width() / 2, kSecondHeight / 2 - main.height() / 2);
  rt_.stage.window.raise();
}

void TForm1F::togglePlacement() {
  const QSize screen = primaryScreenSize();
  const QSize main = rt_.stage.window.size();
  // A backdrop away from x 0 is taken to be on the second monitor, so both windows go back to the
  // primary screen, centred there.
  if (x() != 0) {
    move(0, 0);
    moveMainWindow((screen.width() - main.width()) / 2, (screen.height() - main.height()) / 2);
  } else {
    move(screen.width(), 0);
    moveMainWindow(screen.width() + (kSecondWidth - main.width()) / 2, (kSecondHeight - main.height()) / 2);
  }
  showBehindMainWindow();
}

bool TForm1F::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    // Image1 toggles the placement; a press on Imag only brings the game in front. The base filter
    // still lets the picture handle the press.
    if (watched == Image1) togglePlacement();
    else showBehindMainWindow();
  }
  return QWidget::eventFilter(watched, event);
}

// A key or a press on the backdrop brings the game back in front.
void TForm1F::keyPressEvent(QKeyEvent*) { showBehindMainWindow(); }
void TForm1F::mousePressEvent(QMouseEvent*) { showBehindMainWindow(); }

void TForm1F::resizeEvent(QResizeEvent*) { Imag->setGeometry(rect()); }

}  // namespace corvant
