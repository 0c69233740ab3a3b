/*
 * Hands mouse events from the main window's picture surfaces and four other controls to the
 * stage's input functions, as an event filter the window owns. The picture surfaces report moves,
 * presses and releases with their surface; the other controls report only presses and releases. No
 * event is ever consumed.
 */
#include "windows/linkinput.h"

#include <QMouseEvent>

#include "windows/mainwindow.h"
#include "presentation/stageinput.h"
#include "engine/runtime.h"
#include "windows/pointerprecision.h"

namespace corvant {

LinkInput::LinkInput(Runtime& rt, TForm1& window) : QObject(&window), rt_(rt), window_(window) {
  for (PictureWidget* s : {window.Tela, window.TelCmd, window.Imp, window.Tela3}) {
    // The cursor follows links even while no button is held.
    s->setMouseTracking(true);
    s->installEventFilter(this);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{window.Legda, window.Sombra, window.Abok1, window.Input})
    w->installEventFilter(this);
}

bool LinkInput::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
  // Any event other than a press, double click, move or release passes on untouched.
  if (!press && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
  auto* e = static_cast<QMouseEvent*>(event);
  const PointerEvent pointer = precisePointerEvent(*e, type == QEvent::MouseButtonDblClick);
  if (watched == window_.Legda || watched == window_.Sombra || watched == window_.Abok1 || watched == window_.Input) {
    // The last argument is true only for the subtitle and its shadow.
    if (press) otherPress(rt_, pointer, watched == window_.Legda || watched == window_.Sombra);
    else if (type == QEvent::MouseButtonRelease) otherRelease(rt_);
    return false;
  }
  // Any other watched object is one of the four picture surfaces filtered in the constructor, so
  // the cast holds.
  PictureSurface& surface = static_cast<PictureWidget*>(watched)->surface();
  if (type == QEvent::MouseMove) pointerMove(rt_, surface, pointer.pos);
  else if (press) pointerPress(rt_, surface, pointer);
  else pointerRelease(rt_, surface, pointer);
  // The surfaces' own handlers (the window drag on Imp) still get the event.
  return false;
}

}  // namespace corvant
