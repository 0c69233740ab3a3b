#pragma once
// The pixel work of the mini-game's tiles, frames and sprites. Tiles are
// small and many (a full map is 19,950 of them), so they are copied row by
// row straight between scan lines rather than through a painter call each.
// Frames and sprites are stretched, so they go through QPainter from a copy
// keyed once when their strip is loaded.
#include <QImage>
#include <QPoint>
#include <QRect>

namespace corvant::tiles {

// `picture` with every magenta (FF00FF) pixel made fully transparent, as
// premultiplied ARGB for fast painting.
QImage keyed(const QImage& picture);

// Copies the `source` part of `strip` to `at` on `target`, unscaled. Only the
// part inside both pictures is copied. Unless `opaque`, magenta pixels are
// left out. A target that is not 32-bit is made 24-bit (RGB32) first.
void copyTile(QImage& target, const QImage& strip, QRect source, QPoint at, bool opaque);

// Draws the `source` part of a keyed strip stretched over `area`; an empty
// area or source, or a source not wholly inside the strip, draws nothing.
void drawKeyed(QImage& target, const QImage& keyedStrip, const QRect& source, const QRect& area);

}  // namespace corvant::tiles
