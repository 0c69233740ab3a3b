/*
 * Turns mouse events on the map page into scrolling and marker actions. One event filter is
 * installed on the map picture, the marker and the scroll area's viewport: it sends resizes to
 * fitMapArea and mouse events to mapEvent or markerEvent, depending on the widget. Both handlers
 * share dragging_ and pressPoint_, so a press on either starts the one drag that the next release
 * ends. Positions are game pixels from gamePixelOf. Every event is still passed on, since the
 * filter always returns false.
 */
#include "windows/mapinput.h"

#include <QMouseEvent>
#include <QScrollArea>

#include "engine/driver.h"
#include "engine/guard.h"
#include "presentation/layout.h"
#include "presentation/stageinput.h"
#include "engine/runtime.h"
#include "windows/mainwindow.h"
#include "world/mappage.h"
#include "windows/pointerprecision.h"

namespace corvant {

// Cursors, the marker's picture and its size are set before the filters go in; raise puts the
// marker above its sibling widgets.
MapInput::MapInput(Runtime& rt, TForm1& window) : QObject(&window), rt_(rt), window_(window) {
  Stage& st = rt.stage;
  st.MapJog.setCursor(Qt::DragCopyCursor);
  st.Voce.setCursor(Qt::DragMoveCursor);
  const QImage figure = defaultMarker();
  st.Voce.setPicture(figure);
  st.Voce.resize(figure.size());
  st.Voce.raise();
  window.MapJog->installEventFilter(this);
  window.Voce->installEventFilter(this);
  window.Sbc1->viewport()->installEventFilter(this);
}

bool MapInput::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // A resize of the map or of the viewport refits the map area and still reaches the widget.
  if (type == QEvent::Resize && (watched == window_.MapJog || watched == window_.Sbc1->viewport())) {
    fitMapArea(rt_.stage);
    return false;
  }
  // Wheel, key and all other non-mouse events pass through untouched.
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease) {
    return false;
  }
  auto* e = static_cast<QMouseEvent*>(event);
  // Mouse events on the viewport reach neither handler.
  if (watched == window_.Voce) markerEvent(type, e);
  else if (watched == window_.MapJog) mapEvent(type, e);
  return false;
}

// The map follows the hand: the point grabbed stays under the pointer.
void MapInput::mapEvent(QEvent::Type type, QMouseEvent* e) {
  GameState& s = rt_.state;
  const QPoint pos = gamePixelOf(*e);
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // A press records the pointer in the game state, then anchors the drag at the game pixel
      // pressed.
      recordPress(s, precisePointerEvent(*e, type == QEvent::MouseButtonDblClick));
      pressPoint_ = pos;
      dragging_ = true;
      break;
    case QEvent::MouseMove:
      if (!dragging_) break;
      // Scrolls by press point minus current point. With the press at (10,10) and the pointer now
      // at (4,10), the scroll grows by (6,0), so the map moves left with the hand. pressPoint_
      // stays fixed because the scroll moves the map picture back under the pointer.
      if (pos != pressPoint_) rt_.stage.Sbc1.setScroll(rt_.stage.Sbc1.scroll() + pressPoint_ - pos);
      break;
    // Only a release gets here, since the filter passes no other types: it ends the drag and
    // clears the pressed button and the link mouse state.
    default:
      dragging_ = false;
      s.screen.pressButton.clear();
      s.links.mouseState = 0;
      break;
  }
}

// The marker follows the pointer; a click on it leaves the map and runs the
// return script. Where it was dragged is not kept: the next refresh puts it
// back at the stored position.
void MapInput::markerEvent(QEvent::Type type, QMouseEvent* e) {
  const QPoint pos = gamePixelOf(*e);
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      pressPoint_ = pos;
      dragging_ = true;
      markerPressed_ = true;
      break;
    case QEvent::MouseMove:
      // Unlike the map, the marker moves by current minus press point; pos is in the marker's own
      // pixels, so after the move the pointer sits at pressPoint_ within it again.
      if (dragging_ && pos != pressPoint_) rt_.stage.Voce.move(rt_.stage.Voce.pos() + pos - pressPoint_);
      break;
    default: {
      dragging_ = false;
      // A release is a click only after a press on the marker and only inside its own rect; a drag
      // ends with the pointer still inside, so it counts too.
      const bool click = markerPressed_ && rt_.stage.Voce.rect().contains(pos);
      markerPressed_ = false;
      if (!click) break;
      // The page stack switches to the page viewportPageFor picks for the current model before the
      // return script runs.
      rt_.stage.Abok1.setCurrentIndex(viewportPageFor(rt_.state.modelo.model()));
      runGuarded(rt_, [this] { freshRun(rt_, rt_.state.retScp); });
      break;
    }
  }
}

}  // namespace corvant
