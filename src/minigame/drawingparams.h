#pragma once
// What the dialect's drawing words share: the drawing buffer as a canvas of
// the one drawing core, colour parameters, and script coordinates scaled by
// the mini-game's scale.
#include <QColor>
#include <QImage>
#include <QRect>

#include <optional>
#include <string>

#include "presentation/canvasdrawing.h"

namespace corvant {

struct Runtime;

// The drawing buffer with its own pen and the mini-game's scale; `pixel`
// moves the pen.
canvas::Canvas miniGameCanvas(Runtime& rt);
// A script coordinate or size times the mini-game's scale, truncated.
int miniScaled(const Runtime& rt, int n);
// A colour string as a colour; a string that is no colour fails the run.
QColor colourFromString(const std::string& colourString);
// Parameter n (value form) as a colour, `whenEmpty` when it is empty.
QColor miniColour(const Runtime& rt, int n, QColor whenEmpty);
// P(first)..P(first + 3) as x, y, width and height, width and height
// defaulting to the window's, all scaled; nothing when P(first) is empty.
std::optional<QRect> miniRegionParams(const Runtime& rt, int first);
// Copies `source` onto `target` (the whole of it at the top-left corner, or
// only `region` to the same place), replacing what was there.
void copyPicture(const QImage& source, QImage& target, const std::optional<QRect>& region);

}  // namespace corvant
