// The canvas drawing both interpreters share, called the way the mini-game
// calls it: its own buffer, scale and pen, with `pixel` moving the pen.
#include <gtest/gtest.h>

#include <climits>

#include "presentation/canvasdrawing.h"

using namespace corvant;

namespace {

QRgb rgb(QColor c) { return c.rgb() & 0xFFFFFF; }

QImage blackPicture(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::black);
  return image;
}

// The smallest rectangle holding every pixel of the colour, and how many
// there are.
struct Found {
  QRect bounds;
  int count = 0;
};
Found find(const QImage& image, QColor colour) {
  Found f;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == rgb(colour)) {
        f.bounds |= QRect(x, y, 1, 1);
        ++f.count;
      }
  return f;
}

}  // namespace

TEST(CanvasDrawing, TheMiniGameDrawsScaledAndItsPixelMovesThePen) {
  QImage buffer = blackPicture(80, 60);
  DrawingPen pen;
  const canvas::Canvas c{&buffer, &pen, 2.0, true};

  canvas::pixel(c, 3, 4, Qt::red);
  Found red = find(buffer, Qt::red);
  EXPECT_EQ(red.bounds, QRect(6, 8, 2, 2));
  EXPECT_EQ(red.count, 4);
  EXPECT_EQ(pen.position, QPoint(6, 8));

  // The line starts where the pixel left the pen, two pixels wide.
  canvas::lineTo(c, 10, 4, Qt::green);
  EXPECT_EQ(pen.position, QPoint(20, 8));
  const Found green = find(buffer, Qt::green);
  EXPECT_GE(green.bounds.left(), 5);
  EXPECT_LE(green.bounds.right(), 21);
  int column = 0;
  for (int y = 0; y < buffer.height(); ++y) column += (buffer.pixel(13, y) & 0xFFFFFF) == rgb(Qt::green);
  EXPECT_EQ(column, 2);

  // A larger pixel size is scaled too: 3 x 1.5 is 4 pixels a side.
  pen.pixelSize = 3;
  const canvas::Canvas small{&buffer, &pen, 1.5, true};
  canvas::pixel(small, 30, 20, Qt::blue);
  const Found blue = find(buffer, Qt::blue);
  EXPECT_EQ(blue.bounds, QRect(45, 30, 4, 4));
  EXPECT_EQ(blue.count, 16);
  EXPECT_EQ(pen.position, QPoint(45, 30));

  // Cells at the mini-game's scale.
  canvas::fillCell(buffer, 1, 2, QSize(5, 4), 2.0, Qt::yellow);
  red = find(buffer, Qt::yellow);
  EXPECT_EQ(red.bounds, QRect(10, 16, 10, 8));
  EXPECT_EQ(red.count, 80);
}

TEST(CanvasDrawing, WithoutAPictureOnlyThePenMoves) {
  DrawingPen pen;
  const canvas::Canvas none{nullptr, &pen, 2.0, true};
  canvas::pixel(none, 1, 2, Qt::red);
  EXPECT_EQ(pen.position, QPoint(2, 4));
  canvas::lineTo(none, 5, 6, Qt::red);
  EXPECT_EQ(pen.position, QPoint(10, 12));
  canvas::moveTo(none, 7, 8);
  EXPECT_EQ(pen.position, QPoint(14, 16));
  canvas::ellipse(none, {QPoint(0, 0), QPoint(9, 9)}, Qt::red);
  canvas::fillBox(none, {QPoint(0, 0), QPoint(9, 9)}, Qt::red);
  EXPECT_EQ(pen.position, QPoint(14, 16));
}

TEST(CanvasDrawing, NumbersFarOutsideThePictureDrawNothing) {
  QImage buffer = blackPicture(20, 20);
  DrawingPen pen;
  pen.pixelSize = INT_MAX;
  const canvas::Canvas c{&buffer, &pen, 3.0, false};
  canvas::pixel(c, INT_MAX, INT_MIN, Qt::red);
  canvas::fillCell(buffer, INT_MAX, INT_MAX, QSize(INT_MAX, 5), 3.0, Qt::red);
  canvas::fillBox(c, {QPoint(INT_MAX, INT_MAX), QPoint(INT_MAX - 1, INT_MAX)}, Qt::red);
  EXPECT_EQ(find(buffer, Qt::red).count, 0);
  // A cell without width or height, as defplot may give, fills nothing.
  canvas::fillCell(buffer, 1, 1, QSize(0, 5), 1.0, Qt::red);
  canvas::fillCell(buffer, 1, 1, QSize(-5, 5), 1.0, Qt::red);
  EXPECT_EQ(find(buffer, Qt::red).count, 0);
}

TEST(CanvasDrawing, EachPicturePixelFillsExactlyItsCell) {
  QImage picture(3, 2, QImage::Format_RGB32);
  const QColor colours[2][3] = {{Qt::red, Qt::green, Qt::blue}, {Qt::yellow, Qt::cyan, Qt::magenta}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) picture.setPixel(x, y, colours[y][x].rgb());
  const QSize cell(3, 2);
  const QPoint offset(1, 2);
  // Whole picture, then only its second row onto a fresh buffer.
  QImage whole = blackPicture(30, 20);
  canvas::fillCellsFromPicture(whole, picture, offset, cell, 0, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const Found f = find(whole, colours[y][x]);
      EXPECT_EQ(f.bounds, QRect((offset.x() + x) * 3, (offset.y() + y) * 2, 3, 2)) << x << "," << y;
      EXPECT_EQ(f.count, 6) << x << "," << y;
    }
  EXPECT_EQ(find(whole, Qt::black).count, 30 * 20 - 36);

  QImage secondRow = blackPicture(30, 20);
  canvas::fillCellsFromPicture(secondRow, picture, offset, cell, 1, 2);
  EXPECT_EQ(find(secondRow, Qt::red).count, 0);
  EXPECT_EQ(find(secondRow, Qt::yellow).bounds, QRect(3, 6, 3, 2));
  EXPECT_EQ(find(secondRow, Qt::black).count, 30 * 20 - 18);
}
