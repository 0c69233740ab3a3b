#pragma once
// What the canvas commands draw with. Each interpreter keeps its own: the
// main screen's lives on the stage, the mini-game's with its drawing buffer.
#include <QPoint>
#include <QSize>

namespace corvant {

// The dot size of a point (also the pen width of lines and outlines) and
// the pen position, in the target picture's own pixels (already scaled).
struct DrawingPen {
  int pixelSize = 1;
  QPoint position;
};

// The main screen's drawing state: its pen, and the cell size of the plot
// words (the main screen keeps no grid, only the size).
struct ScreenDrawing {
  DrawingPen pen;
  QSize cell{5, 5};
};

}  // namespace corvant
