#include "presentation/canvasdrawing.h"

#include <QPainter>
#include <QPen>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace corvant::canvas {
namespace {

// Far beyond any picture, small enough that sums of two stay inside an int:
// a script's huge numbers draw nothing instead of overflowing.
constexpr double kFar = 1 << 28;

int clampedTrunc(double v) {
  if (!(v > -kFar)) return static_cast<int>(-kFar);
  if (v > kFar) return static_cast<int>(kFar);
  return static_cast<int>(std::trunc(v));
}

bool drawable(const Canvas& c) { return c.image && !c.image->isNull(); }

QPoint scaledPoint(const Canvas& c, int x, int y) { return {scaled(x, c.scale), scaled(y, c.scale)}; }

// The pen of lines and outlines: the pixel size scaled. Qt draws a width of
// 0 one pixel wide, as a pen of one; a negative size draws as thin as that.
QPen widePen(const Canvas& c, QColor colour, Qt::PenJoinStyle join) {
  const int width = std::max(0, scaled(c.pen ? c.pen->pixelSize : 1, c.scale));
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, join);
}

// The box in the picture's pixels: from the smaller corner to just before
// the larger one.
QRect pixelBox(const Canvas& c, const Box& box) {
  const QPoint a = scaledPoint(c, box.corner1.x(), box.corner1.y());
  const QPoint b = scaledPoint(c, box.corner2.x(), box.corner2.y());
  const int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
  const int top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
  return QRect(left, top, right - left, bottom - top);
}

// A stroke along the box's outermost pixels: a one-pixel pen on the first
// and the last column and row inside it.
QRectF strokeLine(const QRect& box) { return QRectF(box.x(), box.y(), box.width() - 1, box.height() - 1); }

}  // namespace

int scaled(int n, double scale) { return clampedTrunc(n * scale); }

void pixel(const Canvas& c, int x, int y, QColor colour) {
  const QPoint at = scaledPoint(c, x, y);
  const int side = scaled(c.pen ? c.pen->pixelSize : 1, c.scale);
  if (drawable(c) && side > 0) QPainter(c.image).fillRect(QRect(at, QSize(side, side)), colour);
  if (c.pixelMovesPen && c.pen) c.pen->position = at;
}

void lineTo(const Canvas& c, int x, int y, QColor colour) {
  const QPoint to = scaledPoint(c, x, y);
  const QPoint from = c.pen ? c.pen->position : QPoint();
  if (drawable(c)) {
    QPainter painter(c.image);
    painter.setPen(widePen(c, colour, Qt::RoundJoin));
    painter.drawLine(from, to);
  }
  if (c.pen) c.pen->position = to;
}

void moveTo(const Canvas& c, int x, int y) {
  if (c.pen) c.pen->position = scaledPoint(c, x, y);
}

void ellipse(const Canvas& c, const Box& box, QColor colour) {
  const QRect r = pixelBox(c, box);
  if (!drawable(c) || r.isEmpty()) return;
  QPainter painter(c.image);
  painter.setPen(widePen(c, colour, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(strokeLine(r));
}

void rectangle(const Canvas& c, const Box& box, QColor colour) {
  const QRect r = pixelBox(c, box);
  if (!drawable(c) || r.isEmpty()) return;
  QPainter painter(c.image);
  painter.setPen(widePen(c, colour, Qt::MiterJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(strokeLine(r));
}

void fillBox(const Canvas& c, const Box& box, QColor colour) {
  const QRect r = pixelBox(c, box);
  if (!drawable(c) || r.isEmpty()) return;
  QPainter(c.image).fillRect(r, colour);
}

void fillCell(QImage& image, int column, int row, QSize cell, double scale, QColor colour) {
  if (image.isNull() || cell.width() <= 0 || cell.height() <= 0) return;
  const QRect r(clampedTrunc(double(column) * cell.width() * scale), clampedTrunc(double(row) * cell.height() * scale),
                clampedTrunc(cell.width() * scale), clampedTrunc(cell.height() * scale));
  if (r.isEmpty()) return;
  QPainter(&image).fillRect(r, colour);
}

void fillCellsFromPicture(QImage& image, const QImage& picture, QPoint offsetCell, QSize cell, int firstRow,
                          int endRow) {
  firstRow = std::max(firstRow, 0);
  endRow = std::min(endRow, picture.height());
  if (image.isNull() || picture.isNull() || firstRow >= endRow || cell.width() <= 0 || cell.height() <= 0) return;
  // Every pixel counts as its colour, see-through ones included.
  const QImage rows =
      picture.copy(0, firstRow, picture.width(), endRow - firstRow).convertToFormat(QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  // Enlarged by whole factors with nearest sampling, each picture pixel
  // covers exactly its cell; only the part inside the target is drawn.
  painter.scale(cell.width(), cell.height());
  painter.drawImage(QPointF(offsetCell.x(), double(offsetCell.y()) + firstRow), rows);
}

}  // namespace corvant::canvas
