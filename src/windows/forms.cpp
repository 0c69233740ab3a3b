/*
 * Builds the auxiliary windows, which all start hidden. Each floating picture window presents one
 * stage window through its StageViews and turns mouse events on its picture into floating press,
 * move and release calls in game pixels. Its timer ticks the stage's clock only while the
 * application is active. A left press sets an application-wide drag cursor, and release, hiding or
 * destruction takes it off again. The engine form sets the C number locale and resets the
 * interpreter and game clock when it is made.
 */
#include "windows/forms.h"

#include <QGuiApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QTimer>

#include "engine/runtime.h"
#include "presentation/floating.h"
#include "presentation/stageinput.h"
#include "windows/pointerprecision.h"

namespace corvant {

AuxiliaryWindow::AuxiliaryWindow(const QString& name, Qt::WindowFlags flags) : QWidget(nullptr, flags) {
  setObjectName(name);
  hide();
}

FloatingWindow::FloatingWindow(Runtime& rt, FloatingWindowStage& stage)
    : AuxiliaryWindow(QString::fromStdString(stage.window.name()), Qt::Tool | Qt::FramelessWindowHint),
      rt_(rt),
      stage_(stage) {
  views_.add(std::make_unique<FloatingWindowView>(stage.window, *this));
  auto* pan = new QWidget(this);
  pan->setObjectName(QString::fromStdString(stage.Pan.name()));
  Pan = views_.bind<PlainView>(stage.Pan, pan);
  Imp = new PictureWidget(stage.Imp, Pan);
  Imp->setMouseTracking(true);
  connect(Imp, &PictureWidget::pressed, this, &FloatingWindow::pressed);
  // Each move reports whether the left button is held, so the stage can tell a drag from hovering.
  // Mouse tracking on Imp makes moves arrive even with no button down.
  connect(Imp, &PictureWidget::moved, this, [this](QMouseEvent* e) {
    floatingPointerMove(rt_, stage_, gamePixelOf(*e), e->buttons() & Qt::LeftButton);
  });
  connect(Imp, &PictureWidget::released, this, &FloatingWindow::released);

  RealTime = new QTimer(this);
  RealTime->setObjectName(QString::fromStdString(stage.RealTime.name()));
  connect(RealTime, &QTimer::timeout, this, [this] {
    // The window's clock rests while the player is in another program.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) floatingTimerTick(rt_, stage_);
  });
  views_.add(std::make_unique<TimerView>(stage.RealTime, *RealTime));
}

FloatingWindow::~FloatingWindow() {
  // Takes off the drag cursor if a drag was under way when the window goes, so each override is
  // matched by one restore.
  setDragCursor(false);
  views_.clear();
}

bool FloatingWindow::followsMainWindow() const { return isVisible() && stage_.docked; }

void FloatingWindow::pressed(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  setDragCursor(true);
  floatingPointerPress(rt_, stage_, gamePixelOf(*e));
}

void FloatingWindow::released() {
  floatingPointerRelease(rt_, stage_);
  setDragCursor(false);
}

// A press whose run hid the window never sees its release.
void FloatingWindow::hideEvent(QHideEvent* e) {
  if (dragCursor_) released();
  AuxiliaryWindow::hideEvent(e);
}

void FloatingWindow::setDragCursor(bool on) {
  // The guard keeps set and restore paired. Without it, a second press with no release would push
  // a second override cursor, and a single restore would leave one behind.
  if (on == dragCursor_) return;
  dragCursor_ = on;
  if (on) QGuiApplication::setOverrideCursor(Qt::DragCopyCursor);
  else QGuiApplication::restoreOverrideCursor();
}

TForm15::TForm15(Runtime& rt) : FloatingWindow(rt, rt.stage.window2) {}
TForm16::TForm16(Runtime& rt) : FloatingWindow(rt, rt.stage.window3) {}

TForm3::TForm3(Runtime& rt) : QWidget(nullptr), rt_(rt) {
  setObjectName(QStringLiteral("TForm3"));
  // Every number the engine reads or writes uses "." as decimal separator.
  QLocale::setDefault(QLocale::c());
  rt_.interp = Interpreter{};
  resetGameClock(rt_.clock);
  hide();
}

}  // namespace corvant
