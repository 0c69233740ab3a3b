#include "minigame/tilepainting.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace corvant::tiles {
namespace {

constexpr QRgb kMagenta = 0xFF00FF;

bool is32Bit(const QImage& image) {
  const QImage::Format f = image.format();
  return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

QImage keyed(const QImage& picture) {
  QImage out = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < out.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0xFFFFFF) == kMagenta) line[x] = 0;
  }
  return out;
}

void copyTile(QImage& target, const QImage& strip, QRect source, QPoint at, bool opaque) {
  if (target.isNull() || strip.isNull()) return;
  // The strip's pixels are copied as they are, so both sides must be 32-bit
  // with opaque pixels (the loader's strips and the drawing buffer are).
  if (!is32Bit(target)) target = target.convertToFormat(QImage::Format_RGB32);
  QImage converted;
  if (!is32Bit(strip)) converted = strip.convertToFormat(QImage::Format_RGB32);
  const QImage& from = converted.isNull() ? strip : converted;
  // Clip the source to the strip, then the destination to the target,
  // moving the other side along with each cut.
  const QRect inStrip = source.intersected(from.rect());
  QRect dest(at + (inStrip.topLeft() - source.topLeft()), inStrip.size());
  const QRect visible = dest.intersected(target.rect());
  if (visible.isEmpty()) return;
  const QPoint src = inStrip.topLeft() + (visible.topLeft() - dest.topLeft());
  const int width = visible.width();
  for (int row = 0; row < visible.height(); ++row) {
    const QRgb* in = reinterpret_cast<const QRgb*>(from.constScanLine(src.y() + row)) + src.x();
    QRgb* out = reinterpret_cast<QRgb*>(target.scanLine(visible.y() + row)) + visible.x();
    if (opaque) {
      std::memcpy(out, in, static_cast<size_t>(width) * sizeof(QRgb));
      continue;
    }
    for (int x = 0; x < width; ++x)
      if ((in[x] & 0xFFFFFF) != kMagenta) out[x] = in[x] | 0xFF000000u;
  }
}

void drawKeyed(QImage& target, const QImage& keyedStrip, const QRect& source, const QRect& area) {
  if (target.isNull() || keyedStrip.isNull() || source.isEmpty() || area.isEmpty()) return;
  // A frame outside the strip (a frame number past its end) has nothing to show.
  if (!area.intersects(target.rect()) || !keyedStrip.rect().contains(source)) return;
  QPainter painter(&target);
  painter.drawImage(area, keyedStrip, source);
}

}  // namespace corvant::tiles
