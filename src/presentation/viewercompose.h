#pragma once
// The picture viewer's composition as the viewer's own input and clock use
// it; the rest of the program goes through viewer.h.
#include <QRect>

namespace corvant {

struct Runtime;
class PictureSurface;

// Composes `source` of the panorama onto `target` and remembers what went
// into it, so that a later showViewer can tell the view has not changed.
void composeViewerAndRemember(Runtime& rt, PictureSurface& target, const QRect& source);

}  // namespace corvant
