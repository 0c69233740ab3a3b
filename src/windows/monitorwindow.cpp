/*
 * Builds the monitor window as views of the stage's monitor components and routes its mouse, wheel
 * and key input to the engine. One event filter watches the picture, the labels and the command
 * box. Subtitle presses, the monitor picture's pointer, the text viewer's picture and thumb, and
 * the command box's keys each go to their own handler. The reference members alias the stage's
 * monitor buffer, canvas, margins and letterbox colour. Key presses on the window and in the
 * command box share windowKeyPress, which keeps the held key that scripts read.
 */
#include "windows/monitorwindow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "engine/driver.h"
#include "engine/guard.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "presentation/scroller.h"
#include "presentation/stageinput.h"
#include "text/cp1252.h"
#include "text/strings.h"
#include "windows/commandlineinput.h"
#include "world/commandline.h"
#include "windows/pointerprecision.h"

namespace corvant {
namespace {

// Makes a child widget with an object name and a filled background, used for the bars and the two
// panels.
QWidget* namedWidget(const char* name, QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setObjectName(QString::fromLatin1(name));
  w->setAutoFillBackground(true);
  return w;
}


}  // namespace

TForm10::TForm10(Runtime& rt)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      monitorBuffer(rt.stage.monitor.monitorBuffer),
      monitorCanvas(rt.stage.monitor.monitorCanvas),
      margins(rt.stage.monitor.margins),
      letterbox(rt.stage.monitor.letterbox),
      rt_(rt) {
  MonitorStage& st = rt.stage.monitor;
  setObjectName(QStringLiteral("TForm10"));
  setWindowTitle(QStringLiteral("Monitor"));
  // Colours and fill flags go on the stage components before their views are bound.
  st.window.setColours(QColor(Qt::lightGray), std::nullopt);
  views_.add(std::make_unique<WindowView>(st.window, *this));
  st.ShpTop.setFillsBackground(true);
  st.ShpBot.setFillsBackground(true);
  ShpTop = views_.bind<PlainView>(st.ShpTop, namedWidget("ShpTop", this));
  ShpBot = views_.bind<PlainView>(st.ShpBot, namedWidget("ShpBot", this));
  st.PanMon.setColours(QColor(Qt::black), std::nullopt);
  PanMon = views_.bind<PlainView>(st.PanMon, namedWidget("PanMon", this));
  Monitor = new PictureWidget(st.Monitor, PanMon);
  Monitor->setMouseTracking(true);
  Monitor->installEventFilter(this);
  Sombra = views_.bind<LabelView>(st.Sombra, new QLabel(PanMon));
  Sombra->setObjectName(QStringLiteral("Sombra"));
  Legda = views_.bind<LabelView>(st.Legda, new QLabel(PanMon));
  Legda->setObjectName(QStringLiteral("Legda"));
  // The subtitle labels are filtered only for presses.
  Sombra->installEventFilter(this);
  Legda->installEventFilter(this);
  Inpt4 = views_.bind<LineInputView>(st.Inpt4, new QLineEdit(this));
  Inpt4->setObjectName(QStringLiteral("Inpt4"));
  Inpt4->installEventFilter(this);
  watchMonitorCommandBox(rt_, Inpt4);
  st.memo.moSbx.setFillsBackground(true);
  moSbx = views_.bind<PlainView>(st.memo.moSbx, namedWidget("moSbx", PanMon));
  moFnd = new PictureWidget(st.memo.moFnd, moSbx);
  moImg = new PictureWidget(st.memo.moImg, moSbx);
  moImg->setMouseTracking(true);
  moLb0 = views_.bind<LabelView>(st.memo.moLb0, new QLabel(moSbx));
  moLb0->setObjectName(QStringLiteral("moLb0"));
  moLb1 = views_.bind<LabelView>(st.memo.moLb1, new QLabel(moSbx));
  moLb1->setObjectName(QStringLiteral("moLb1"));
  moImg->installEventFilter(this);
  moLb1->installEventFilter(this);
  // monitorBuffer is a reference, so this assignment replaces the stage's own image with a 640 by
  // 420 black one.
  monitorBuffer = QImage(640, 420, QImage::Format_RGB32);
  monitorBuffer.fill(Qt::black);
  setCursor(Qt::ArrowCursor);
  hide();
}

TForm10::~TForm10() {
  views_.clear();
}


bool TForm10::eventFilter(QObject* watched, QEvent* event) {
  // Command box keys that the window takes are consumed; the rest reach the box.
  if (watched == Inpt4) return commandBoxKey(event) || QWidget::eventFilter(watched, event);
  // viewerMouse consumes the viewer picture's and thumb's mouse events; other events go to the
  // base filter.
  if (watched == moImg || watched == moLb1) return viewerMouse(watched, event) || QWidget::eventFilter(watched, event);
  // A press on either subtitle label is consumed after monitorSubtitlePress runs.
  if ((watched == Legda || watched == Sombra) && event->type() == QEvent::MouseButtonPress) {
    monitorSubtitlePress(rt_);
    return true;
  }
  if (watched != Monitor) return QWidget::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  // A double click on the monitor reaches none of the monitor pointer functions.
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
    return QWidget::eventFilter(watched, event);
  const QPoint pos = gamePixelOf(*static_cast<QMouseEvent*>(event));
  if (type == QEvent::MouseMove) monitorPointerMove(rt_, pos);
  else if (type == QEvent::MouseButtonPress) monitorPointerPress(rt_, pos);
  else monitorPointerRelease(rt_, pos);
  // Monitor events are passed on after handling, so the picture's pressed, moved and released
  // signals still fire.
  return QWidget::eventFilter(watched, event);
}

// The text viewer's picture and thumb; the monitor drags on its own.
bool TForm10::viewerMouse(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // A double click counts as a press and is flagged in the pointer event.
  const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
  if (!press && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
  auto* e = static_cast<QMouseEvent*>(event);
  const PointerEvent pointer = precisePointerEvent(*e, type == QEvent::MouseButtonDblClick);
  // The picture handlers get the full pointer event on press and release but only its position on
  // move; the thumb gets positions, and nothing on release.
  if (watched == moImg) {
    if (press) viewerPicturePress(rt_, ViewerWindow::Monitor, pointer);
    else if (type == QEvent::MouseMove) viewerPictureMove(rt_, ViewerWindow::Monitor, pointer.pos);
    else viewerPictureRelease(rt_, ViewerWindow::Monitor, pointer);
  } else {
    if (press) viewerThumbPress(rt_, ViewerWindow::Monitor, pointer.pos);
    else if (type == QEvent::MouseMove) viewerThumbMove(rt_, ViewerWindow::Monitor, pointer.pos);
    else viewerThumbRelease(rt_, ViewerWindow::Monitor);
  }
  // Every mouse event that gets this far is consumed, so the viewer widgets' own handlers never
  // see it.
  return true;
}

// Every turn of the wheel that no control takes reaches the window.
void TForm10::wheelEvent(QWheelEvent* e) {
  // angleDelta is used unless it is zero, in which case pixelDelta is used; only the vertical part
  // reaches the viewer.
  const QPoint delta = e->angleDelta().isNull() ? e->pixelDelta() : e->angleDelta();
  viewerWheel(rt_, ViewerWindow::Monitor, delta.y());
  // Accepted, so the wheel event goes no further.
  e->accept();
}

// The window sees keys before its controls: Enter runs the click script, and
// every key is recorded as the held key scripts read. True when the key was
// consumed.
bool TForm10::windowKeyPress(QKeyEvent* e) {
  // An auto-repeat keeps the held key already noted; it writes one only when none is held, for
  // example after another key's release cleared it.
  if (!e->isAutoRepeat() || rt_.state.screen.heldKey == 0)
    rt_.state.screen.heldKey = virtualKeyCode(e->key(), e->modifiers().testFlag(Qt::KeypadModifier));
  // Enter is consumed only when a click script exists; otherwise it falls through like any other
  // key.
  if (!isEnterKey(e->key()) || rt_.state.screen.clickScript.empty()) return false;
  runGuarded(rt_, [&] { freshRun(rt_, rt_.state.screen.clickScript); });
  return true;
}

void TForm10::windowKeyRelease(QKeyEvent* e) {
  // Auto-repeat releases come between repeats while the key is still down, so they leave the held
  // key alone.
  if (!e->isAutoRepeat()) rt_.state.screen.heldKey = 0;
}

void TForm10::keyPressEvent(QKeyEvent* e) {
  if (!windowKeyPress(e)) QWidget::keyPressEvent(e);
}

void TForm10::keyReleaseEvent(QKeyEvent* e) {
  windowKeyRelease(e);
  QWidget::keyReleaseEvent(e);
}

// The command box passes the window's key handling first; releasing Enter in
// command mode then runs the typed command.
bool TForm10::commandBoxKey(QEvent* event) {
  // A key press in the box is handled exactly as on the window, and consumed only when Enter ran
  // the click script.
  if (event->type() == QEvent::KeyPress) return windowKeyPress(static_cast<QKeyEvent*>(event));
  if (event->type() != QEvent::KeyRelease) return false;
  auto* e = static_cast<QKeyEvent*>(event);
  windowKeyRelease(e);
  // The command runs on Enter's release, not its press, and only in command mode; a repeated Enter
  // never runs it.
  if (!isEnterKey(e->key()) || e->isAutoRepeat() || !rt_.state.input.monitorCommandMode) return false;
  const std::string typed = text::trim(text::fromQString(Inpt4->text()));
  // The callback handed to runMonitorCommand clears the stage's Inpt4 component.
  runGuarded(rt_, [&] { runMonitorCommand(rt_, typed, [this] { rt_.stage.monitor.Inpt4.clear(); }); });
  return true;
}

}  // namespace corvant
