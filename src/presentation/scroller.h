#pragma once
// The mouse on the text viewer: dragging its picture, dragging the thumb,
// the wheel, and the links laid out in the text (hover, press, release).
// Positions are in the pressed component's own pixels, as the window reports
// them; each window keeps its own drag.
#include <QPoint>

#include "presentation/stageinput.h"
#include "presentation/textviewer.h"

namespace corvant {

struct Runtime;

// The text picture moImg.
void viewerPictureMove(Runtime& rt, ViewerWindow window, QPoint pos);
void viewerPicturePress(Runtime& rt, ViewerWindow window, const PointerEvent& e);
void viewerPictureRelease(Runtime& rt, ViewerWindow window, const PointerEvent& e);

// The thumb moLb1.
void viewerThumbPress(Runtime& rt, ViewerWindow window, QPoint pos);
void viewerThumbMove(Runtime& rt, ViewerWindow window, QPoint pos);
void viewerThumbRelease(Runtime& rt, ViewerWindow window);

// One turn of the wheel anywhere on the window, whatever its size: toward
// the player (negative) scrolls down by one step, away from the player up.
void viewerWheel(Runtime& rt, ViewerWindow window, int delta);

}  // namespace corvant
