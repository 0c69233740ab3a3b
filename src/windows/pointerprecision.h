#pragma once
// Mouse positions to the game pixel, at any scale. The window system reports
// where the mouse is in screen pixels; drawn at a scale above 1, a game pixel
// covers several of them, and Qt passes the position on to the window with
// the fraction but rounds it to a whole pixel before it reaches a widget.
// Rounded, the right and lower half of every game pixel would read as the
// next one: a link would answer a click beside its last column, and `getxy`
// would be off by one. The window's own event still has the fraction; it is
// noted here as it passes, and the widget's event gets it back. A widget
// drawn enlarged through a graphics view (the game on the whole screen) gets
// the window's position mapped through the view, since the view rounds it
// too.
#include <QMouseEvent>
#include <QPoint>
#include <QPointF>

#include "presentation/stageinput.h"

namespace corvant {

// Notes every mouse event of every window of the program, before any event
// filter of the application installed until then looks at it.
void installPointerPrecision();

// The event's position in its widget, with the fraction the window system
// reported; an event that did not come from the window system (sent by the
// program itself) keeps its own position.
QPointF precisePosition(const QMouseEvent& e);
QPointF preciseGlobalPosition(const QMouseEvent& e);

// The game pixel under the event, in its widget's pixels.
inline QPoint gamePixelOf(const QMouseEvent& e) { return gamePixel(precisePosition(e)); }

// pointerEvent with the game pixel under the event.
PointerEvent precisePointerEvent(const QMouseEvent& e, bool doubleClick = false);

}  // namespace corvant
