#pragma once
// The floating picture windows' behaviour over the stage: where the window
// command places them, the end-of-run step that shows their drawing
// buffers, their timers, and the mouse on their pictures (drag, hover and
// press). The window command itself is floatingcommands.cpp.
#include <QPoint>

#include <string>

#include "runtime/linktable.h"

namespace corvant {

struct Runtime;
class FloatingWindowStage;

// The link group of window 1, 2 or 3 (records 120-139, 140-159, 160-179).
LinkGroup floatingLinkGroup(const FloatingWindowStage& w);

// Where a window goes for (x, y), already scaled: in model "4" measured from
// the monitor picture's frame, down from its bottom edge; in every other
// model from the main window's corner plus the viewport's left, and from the
// main window's bottom less the viewport's top.
QPoint floatingScreenPosition(const Runtime& rt, int x, int y);

// The end of every run: each window that shows takes its drawing buffer,
// and one waiting to be cut to its picture is cut.
void refreshFloatingWindows(Runtime& rt);
// Copies the drawing buffer onto the window's picture at (0, 0).
void showDrawingBuffer(FloatingWindowStage& w);

// One tick of the window's clock: its timer script runs, unless another
// window's tick is still running. Guarded: a failure shows in the error box.
void floatingTimerTick(Runtime& rt, FloatingWindowStage& w);

// The mouse on the window's picture Imp, in Imp's pixels. A press starts a
// drag of the window and activates the link under the pointer; a move with
// the button held drags the window, and every move finds the link under
// the pointer and sets the picture's cursor; a release ends the drag.
void floatingPointerPress(Runtime& rt, FloatingWindowStage& w, QPoint pos);
void floatingPointerMove(Runtime& rt, FloatingWindowStage& w, QPoint pos, bool buttonHeld);
void floatingPointerRelease(Runtime& rt, FloatingWindowStage& w);

}  // namespace corvant
