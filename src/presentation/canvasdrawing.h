#pragma once
// The canvas commands both interpreters share: points, lines, ellipses,
// rectangles, filled boxes and plot cells, drawn with QPainter onto a
// picture.
//
// Coordinates come in as the script gives them and are scaled here
// (multiplied by the canvas's scale and truncated); the pen position is kept
// in the picture's own pixels, already scaled. Pen widths are the pixel size
// scaled. A canvas without a picture (a null image) draws nothing but still
// moves its pen, so a screen model that shows no canvas keeps the pen where
// the script put it.
//
// The main screen passes the surface of its screen model, the stage's pen
// (Stage::drawing.pen) and the monitor's scale factor in model "4" (1.0
// otherwise); its `pixel` leaves the pen alone.
//
// The mini-game passes its drawing buffer, the drawing buffer's own pen
// (reset to (0, 0) at each of its runs), its own scale, and sets
// `pixelMovesPen`: its `pixel` moves the pen to the point drawn.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>

#include "stage/drawing.h"

namespace corvant::canvas {

struct Canvas {
  QImage* image = nullptr;  // null: nothing is drawn
  DrawingPen* pen = nullptr;
  double scale = 1.0;
  bool pixelMovesPen = false;
};

// n multiplied by the scale and truncated toward zero.
int scaled(int n, double scale);

// A solid square of (pixel size scaled) pixels a side, its top-left corner
// at (x, y) scaled. With `pixelMovesPen` the pen then stands at (x, y)
// scaled.
void pixel(const Canvas& c, int x, int y, QColor colour);
// A line from the pen to (x, y) scaled, as wide as the pixel size scaled;
// the pen ends at its end.
void lineTo(const Canvas& c, int x, int y, QColor colour);
// The pen to (x, y) scaled.
void moveTo(const Canvas& c, int x, int y);

// The box between two corners given in script coordinates, in either order.
// Its pixels run from the smaller to just before the larger coordinate, so a
// box of 10 by 10 covers 10 x 10 pixels whether outlined or filled.
struct Box {
  QPoint corner1, corner2;
};
// The outline of the ellipse inside the box, not filled.
void ellipse(const Canvas& c, const Box& box, QColor colour);
// The outline of the box, not filled.
void rectangle(const Canvas& c, const Box& box, QColor colour);
// The box filled with the colour, without an outline.
void fillBox(const Canvas& c, const Box& box, QColor colour);

// Fills the plot cell (column, row) of `cell` size: the rectangle (column x
// cell width, row x cell height, cell width, cell height), each multiplied
// by the scale. A cell without width or height fills nothing.
void fillCell(QImage& image, int column, int row, QSize cell, double scale, QColor colour);
// Every pixel (x, y) of `picture`, in the rows from `firstRow` to before
// `endRow`, fills the cell (offset column + x, offset row + y) with its
// colour, unscaled: the picture enlarged to the cell size, in one draw.
void fillCellsFromPicture(QImage& image, const QImage& picture, QPoint offsetCell, QSize cell, int firstRow,
                          int endRow);

}  // namespace corvant::canvas
