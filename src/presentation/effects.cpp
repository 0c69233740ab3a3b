#include "presentation/effects.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <vector>

namespace corvant::fx {
namespace {

using Lut = std::array<uint8_t, 256>;

bool usable(const QImage& image) { return !image.isNull() && image.format() == QImage::Format_RGB32; }

QRgb* row(QImage& image, int y) { return reinterpret_cast<QRgb*>(image.scanLine(y)); }
const QRgb* row(const QImage& image, int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y)); }

int clampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

QRgb pack(int r, int g, int b) { return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b); }

// Runs `perPixel` on every pixel of the clipped area.
template <typename F>
void forEachPixel(QImage& image, const QRect& area, F perPixel) {
  if (!usable(image)) return;
  const QRect r = area.intersected(image.rect());
  if (r.isEmpty()) return;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    QRgb* line = row(image, y);
    for (int x = r.left(); x <= r.right(); ++x) line[x] = perPixel(line[x]);
  }
}

// The same table for each channel.
void applyLuts(QImage& image, const QRect& area, const Lut& red, const Lut& green, const Lut& blue) {
  forEachPixel(image, area, [&](QRgb p) { return pack(red[qRed(p)], green[qGreen(p)], blue[qBlue(p)]); });
}

Lut capTable(int channel, int offset) {
  Lut t{};
  for (int x = 0; x < 256; ++x) {
    int v = std::min(x, channel);
    if (offset > 0 && v < channel - offset) v = channel - offset;
    t[x] = static_cast<uint8_t>(clampByte(v));
  }
  return t;
}

// round(s / 100), ties to even.
int roundHundredths(int s) {
  const int q = s / 100, r = s % 100;
  return (r > 50 || (r == 50 && (q & 1))) ? q + 1 : q;
}

}  // namespace

void toRgb32(QImage& image) {
  if (!image.isNull() && image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
}

uint32_t hexColourValue(const std::string& digits) {
  uint64_t v = 0;
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, v, 16);
  if (ec != std::errc() || ptr != end) return 0;
  return static_cast<uint32_t>(std::min<uint64_t>(v, 0xFFFFFFFFu));
}

void tone(QImage& image, const QRect& area, uint32_t colourValue, int offset) {
  if (colourValue == 0) {
    // The grey of every weighted sum 30 r + 59 g + 11 b, offset and kept
    // within 0..255, looked up rather than worked out per pixel.
    std::vector<uint8_t> grey(30 * 255 + 59 * 255 + 11 * 255 + 1);
    const int64_t shift = std::clamp<int64_t>(offset, -256, 256);
    for (size_t s = 0; s < grey.size(); ++s)
      grey[s] = static_cast<uint8_t>(clampByte(static_cast<int>(roundHundredths(int(s)) + shift)));
    forEachPixel(image, area, [&grey](QRgb p) {
      const int g = grey[size_t(30 * qRed(p) + 59 * qGreen(p) + 11 * qBlue(p))];
      return pack(g, g, g);
    });
    return;
  }
  // A channel above 255 caps nothing.
  const int r = static_cast<int>(std::min<uint32_t>(colourValue / 65536, 255));
  const int g = static_cast<int>((colourValue % 65536) / 256);
  const int b = static_cast<int>(colourValue % 256);
  applyLuts(image, area, capTable(r, offset), capTable(g, offset), capTable(b, offset));
}

void negative(QImage& image, const QRect& area) {
  Lut t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(c <= 127 ? c + 128 : (256 - c) % 256);
  applyLuts(image, area, t, t, t);
}

Kernel blurKernel() { return Kernel{{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 0}; }

Kernel sharpenKernel(int divisor) { return Kernel{{-1, 0, 0, 0, 3, 0, 0, 0, -1}, divisor == 0 ? 1 : divisor, 0}; }

Kernel embossKernel(int offset) { return Kernel{{-1, -1, 0, -1, 0, 1, 0, 1, 1}, 1, offset}; }

namespace {

// Loops over whole blocks of this many pixels have a trip count the
// compiler knows, so it turns them into vector instructions even where it
// would not risk that on a loop of unknown length; the rest of a row goes
// one pixel at a time.
constexpr int kBlock = 16;

template <typename F>
void blocked(int count, F perIndex) {
  int x = 0;
  for (; x + kBlock <= count; x += kBlock)
    for (int k = 0; k < kBlock; ++k) perIndex(x + k);
  for (; x < count; ++x) perIndex(x);
}

}  // namespace

void convolve(QImage& image, const Kernel& kernel) {
  if (!usable(image)) return;
  const int w = image.width(), h = image.height();
  int divisor = kernel.divisor == 0 ? 1 : kernel.divisor;
  const int sign = divisor < 0 ? -1 : 1;
  divisor *= sign;
  struct Tap {
    int dy, dx;
    int16_t weight;
  };
  std::vector<Tap> taps;
  int positive = 0, negative = 0;  // the weights' sums, each way
  for (int i = 0; i < 9; ++i) {
    const int weight = kernel.weights[i] * sign;
    if (weight == 0) continue;
    (weight > 0 ? positive : negative) += std::abs(weight);
    taps.push_back({i / 3 - 1, i % 3 - 1, static_cast<int16_t>(weight)});
  }
  // Sums of 16 bits hold every total of the three kernels many times over.
  if (255 * std::max(positive, negative) > 32767) return;

  // total / divisor + offset = (total + offset x divisor) / divisor, with the
  // divisor positive; below 0 gives 0, from 256 x divisor on 255, truncated
  // between. The division is a multiplication by the divisor's reciprocal
  // scaled by 2^16, in 16 bits (one vector instruction), used only when
  // that is exact for every total; otherwise a table answers each total the
  // kernel can give.
  const int lowest = -255 * negative, highest = 255 * positive;
  const int32_t offsetPart =
      static_cast<int32_t>(std::clamp<int64_t>(int64_t(kernel.offset) * divisor, -100000, 100000));
  const int32_t top = divisor < 128 ? 256 * divisor : 0;
  const int32_t reciprocal = divisor > 1 ? (65536 + divisor - 1) / divisor : 0;
  // The fast way works in 16 bits throughout: every total plus the offset
  // part must fit.
  const int32_t largest = 255 * std::max(positive, negative) + std::abs(offsetPart);
  bool exact = largest <= 32767 && (divisor == 1 || (top != 0 && reciprocal <= 32767));
  for (int32_t n = 0; exact && divisor > 1 && n < top; ++n) exact = (n * reciprocal) >> 16 == n / divisor;
  std::vector<uint8_t> table;
  if (!exact) {
    table.resize(size_t(highest - lowest + 1));
    for (int t = lowest; t <= highest; ++t) {
      const int64_t n = int64_t(t) + offsetPart;
      table[size_t(t - lowest)] = static_cast<uint8_t>(n < 0 ? 0 : std::min<int64_t>(n / divisor, 255));
    }
  }

  // The pixels' bytes (blue, green, red, and the unused fourth) as they lie
  // in memory: each byte is convolved with the same byte of its neighbours.
  // Three rows are kept aside, the one being written and the two around it,
  // each with a pixel of zeros on either side (a row of zeros beyond the
  // picture): a neighbour outside the picture then adds nothing, exactly as
  // if it were skipped, and the loops need no bounds checks.
  const int lanes = 4 * w, stride = lanes + 8;
  std::vector<uint8_t> rows(size_t(stride) * 3, 0);
  auto keep = [&](int y) {
    uint8_t* into = rows.data() + size_t((y + 3) % 3) * stride;
    if (y < 0 || y >= h) std::memset(into, 0, size_t(stride));
    else std::memcpy(into + 4, image.constScanLine(y), size_t(lanes));
  };
  keep(-1);
  keep(0);
  std::vector<int16_t> sums(static_cast<size_t>(lanes));
  const int16_t by = static_cast<int16_t>(reciprocal);
  // A kernel of nine equal weights (the blur) is a sum across each row, then
  // down three of those: four additions a byte instead of nine. The sums
  // across are kept for the three rows around the one being written.
  const bool box = taps.size() == 9 && std::all_of(taps.begin(), taps.end(), [&](const Tap& t) {
    return t.weight == taps.front().weight;
  });
  std::vector<int16_t> across(box ? size_t(lanes) * 3 : 0);
  auto sumAcross = [&](int y) {
    int16_t* __restrict into = across.data() + size_t((y + 3) % 3) * lanes;
    const uint8_t* __restrict src = rows.data() + size_t((y + 3) % 3) * stride + 4;
    blocked(lanes, [&](int i) { into[i] = static_cast<int16_t>(src[i - 4] + src[i] + src[i + 4]); });
  };
  if (box) {
    sumAcross(-1);
    sumAcross(0);
  }
  for (int y = 0; y < h; ++y) {
    keep(y + 1);
    int16_t* __restrict acc = sums.data();
    if (box) {
      sumAcross(y + 1);
      const int16_t* __restrict above = across.data() + size_t((y + 2) % 3) * lanes;
      const int16_t* __restrict here = across.data() + size_t(y % 3) * lanes;
      const int16_t* __restrict below = across.data() + size_t((y + 1) % 3) * lanes;
      const int16_t weight = taps.front().weight;
      blocked(lanes, [&](int i) { acc[i] = static_cast<int16_t>(weight * (above[i] + here[i] + below[i])); });
    } else {
      std::fill(acc, acc + lanes, int16_t(0));
      for (const Tap& t : taps) {
        const uint8_t* __restrict src = rows.data() + size_t((y + t.dy + 3) % 3) * stride + 4 + 4 * t.dx;
        const int16_t weight = t.weight;
        blocked(lanes, [&](int i) { acc[i] = static_cast<int16_t>(acc[i] + weight * src[i]); });
      }
    }
    uint8_t* __restrict out = image.scanLine(y);
    if (!exact) {
      const uint8_t* __restrict lookup = table.data();
      for (int i = 0; i < lanes; ++i) out[i] = lookup[acc[i] - lowest];
    } else if (divisor == 1) {
      const int16_t offset = static_cast<int16_t>(offsetPart);
      blocked(lanes, [&](int i) {
        const int16_t n = static_cast<int16_t>(acc[i] + offset);
        out[i] = static_cast<uint8_t>(n < 0 ? 0 : (n > 255 ? 255 : n));
      });
    } else {
      const int16_t offset = static_cast<int16_t>(offsetPart), last = static_cast<int16_t>(top - 1);
      blocked(lanes, [&](int i) {
        int16_t n = static_cast<int16_t>(acc[i] + offset);
        n = n < 0 ? int16_t(0) : (n > last ? last : n);
        out[i] = static_cast<uint8_t>(static_cast<int16_t>((int32_t(n) * int32_t(by)) >> 16));
      });
    }
    QRgb* __restrict line = row(image, y);
    blocked(w, [&](int x) { line[x] |= 0xFF000000u; });
  }
}

void boost(QImage& image, int kRed, int kGreen, int kBlue) {
  auto table = [](int k) {
    Lut t{};
    // c x (1 + k / 255) = c x (255 + k) / 255, computed exactly.
    for (int c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(clampByte(c * (255 + k) / 255));
    return t;
  };
  applyLuts(image, image.rect(), table(kRed), table(kGreen), table(kBlue));
}

void blend(QImage& back, const QImage& over, int weight) {
  if (!usable(back) || !usable(over)) return;
  const int w = std::min(back.width(), over.width()), h = std::min(back.height(), over.height());
  // floor(weight x d / 256) for every difference d, as a table.
  std::array<int, 511> step{};
  for (int d = -255; d <= 255; ++d) {
    const int n = weight * d;
    step[size_t(d + 255)] = n >= 0 ? n / 256 : -((-n + 255) / 256);
  }
  for (int y = 0; y < h; ++y) {
    QRgb* b = row(back, y);
    const QRgb* e = row(over, y);
    for (int x = 0; x < w; ++x) {
      auto mix = [&](int bc, int ec) { return clampByte(bc + step[size_t(ec - bc + 255)]); };
      b[x] = pack(mix(qRed(b[x]), qRed(e[x])), mix(qGreen(b[x]), qGreen(e[x])), mix(qBlue(b[x]), qBlue(e[x])));
    }
  }
}

namespace {
int toward(int c, int target, int amount) {
  const int d = target - c;
  return c + (d > amount ? amount : (d < -amount ? -amount : d));
}
}  // namespace

void fadeStep(QImage& image, QRgb colour, int amount) {
  auto table = [amount](int target) {
    Lut t{};
    for (int c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(toward(c, target, amount));
    return t;
  };
  applyLuts(image, image.rect(), table(qRed(colour)), table(qGreen(colour)), table(qBlue(colour)));
}

void fadeToward(QImage& moving, const QImage& target, int amount) {
  if (!usable(moving) || !usable(target)) return;
  const int w = std::min(moving.width(), target.width()), h = std::min(moving.height(), target.height());
  for (int y = 0; y < h; ++y) {
    QRgb* m = row(moving, y);
    const QRgb* t = row(target, y);
    for (int x = 0; x < w; ++x)
      m[x] = pack(toward(qRed(m[x]), qRed(t[x]), amount), toward(qGreen(m[x]), qGreen(t[x]), amount),
                  toward(qBlue(m[x]), qBlue(t[x]), amount));
  }
}

namespace {

// Moves rows [from, from + count) of the picture to start at row `to`.
void moveRows(QImage& image, int from, int to, int count) {
  if (count <= 0) return;
  const qsizetype bpl = image.bytesPerLine();
  uchar* bits = image.bits();
  std::memmove(bits + to * bpl, bits + from * bpl, size_t(count) * size_t(bpl));
}

// Moves columns [from, from + count) of every row to start at column `to`.
void moveColumns(QImage& image, int from, int to, int count) {
  if (count <= 0) return;
  for (int y = 0; y < image.height(); ++y) {
    QRgb* line = row(image, y);
    std::memmove(line + to, line + from, size_t(count) * sizeof(QRgb));
  }
}

// Copies `rows` rows of `width` pixels from `src` at (sx, sy) to `dst` at
// (dx, dy); the caller has clipped them.
void copyBlock(QImage& dst, int dx, int dy, const QImage& src, int sx, int sy, int width, int rows) {
  if (width <= 0) return;
  for (int i = 0; i < rows; ++i)
    std::memcpy(row(dst, dy + i) + dx, row(src, sy + i) + sx, size_t(width) * sizeof(QRgb));
}

}  // namespace

void slideStep(QImage& back, QImage& incoming, Slide direction, int step) {
  if (!usable(back) || !usable(incoming) || step <= 0) return;
  const int bw = back.width(), bh = back.height(), ew = incoming.width(), eh = incoming.height();
  const int commonW = std::min(bw, ew), commonH = std::min(bh, eh);
  switch (direction) {
    case Slide::Up: {
      const int s = std::min(step, bh), se = std::min(step, eh);
      moveRows(back, s, 0, bh - s);
      // The top strip of the incoming picture fills the bottom of the back.
      const int strip = std::min(s, eh);
      copyBlock(back, 0, bh - s, incoming, 0, 0, commonW, strip);
      moveRows(incoming, se, 0, eh - se);
      break;
    }
    case Slide::Down: {
      const int s = std::min(step, bh), se = std::min(step, eh);
      moveRows(back, 0, s, bh - s);
      const int strip = std::min(s, eh);
      copyBlock(back, 0, s - strip, incoming, 0, eh - strip, commonW, strip);
      moveRows(incoming, 0, se, eh - se);
      break;
    }
    case Slide::Left: {
      const int s = std::min(step, bw), se = std::min(step, ew);
      moveColumns(back, s, 0, bw - s);
      const int strip = std::min(s, ew);
      copyBlock(back, bw - s, 0, incoming, 0, 0, strip, commonH);
      moveColumns(incoming, se, 0, ew - se);
      break;
    }
    case Slide::Right: {
      const int s = std::min(step, bw), se = std::min(step, ew);
      moveColumns(back, 0, s, bw - s);
      const int strip = std::min(s, ew);
      copyBlock(back, s - strip, 0, incoming, ew - strip, 0, strip, commonH);
      moveColumns(incoming, 0, se, ew - se);
      break;
    }
  }
}

void flipRows(QImage& image) {
  if (!usable(image)) return;
  const size_t bytes = size_t(image.width()) * sizeof(QRgb);
  std::vector<uchar> spare(bytes);
  for (int top = 0, bottom = image.height() - 1; top < bottom; ++top, --bottom) {
    uchar* a = image.scanLine(top);
    uchar* b = image.scanLine(bottom);
    std::memcpy(spare.data(), a, bytes);
    std::memcpy(a, b, bytes);
    std::memcpy(b, spare.data(), bytes);
  }
}

void flipColumns(QImage& image) {
  if (!usable(image)) return;
  for (int y = 0; y < image.height(); ++y) {
    QRgb* line = row(image, y);
    std::reverse(line, line + image.width());
  }
}

void luminance(QImage& image) {
  forEachPixel(image, image.rect(), [](QRgb p) {
    // In ten-thousandths, so a grey stays exactly the same grey.
    const int g = (2125 * qRed(p) + 7154 * qGreen(p) + 721 * qBlue(p)) / 10000;
    return pack(g, g, g);
  });
}

void scanlines(QImage& image, QRgb colour, int gap) {
  if (!usable(image)) return;
  const int every = std::max(gap, 0) + 1;
  const QRgb fillWith = colour | 0xFF000000u;
  for (int y = 0; y < image.height(); y += every) {
    QRgb* line = row(image, y);
    std::fill(line, line + image.width(), fillWith);
  }
}

void blindsStep(const QImage& from, QImage& into, int blade, int count) {
  if (!usable(from) || !usable(into) || count <= 0 || blade < 0) return;
  const int w = std::min(from.width(), into.width()), h = std::min(from.height(), into.height());
  for (int y = blade; y < h; y += count) copyBlock(into, 0, y, from, 0, y, w, 1);
}

void copyOnto(QImage& target, const QImage& source) {
  if (!usable(target) || !usable(source)) return;
  copyBlock(target, 0, 0, source, 0, 0, std::min(target.width(), source.width()),
            std::min(target.height(), source.height()));
}

void drawKeyed(QImage& target, const QImage& source, QRgb key) {
  if (!usable(target) || !usable(source)) return;
  const int w = std::min(target.width(), source.width()), h = std::min(target.height(), source.height());
  const QRgb bare = key & 0xFFFFFFu;
  for (int y = 0; y < h; ++y) {
    QRgb* t = row(target, y);
    const QRgb* s = row(source, y);
    for (int x = 0; x < w; ++x)
      if ((s[x] & 0xFFFFFFu) != bare) t[x] = s[x] | 0xFF000000u;
  }
}

void rollDown(QImage& image, int step) {
  if (!usable(image) || image.height() < 2) return;
  const int h = image.height();
  const int s = ((step % h) + h) % h;
  if (s == 0) return;
  const qsizetype bpl = image.bytesPerLine();
  std::vector<uchar> bottom(size_t(s) * size_t(bpl));
  uchar* bits = image.bits();
  std::memcpy(bottom.data(), bits + (h - s) * bpl, bottom.size());
  std::memmove(bits + s * bpl, bits, size_t(h - s) * size_t(bpl));
  std::memcpy(bits, bottom.data(), bottom.size());
}

int randomBelow(std::mt19937& generator, int bound) {
  const uint32_t draw = generator();
  if (bound < 1) return 0;
  return static_cast<int>((uint64_t(draw) * uint32_t(bound)) >> 32);
}

namespace {

// Copies a block of the image to another place in it; the source is read
// whole before anything is written, so overlapping moves come out right.
void moveBlock(QImage& image, const QRect& from, QPoint to) {
  const QRect source = from.intersected(image.rect());
  if (source.isEmpty()) return;
  const QImage block = image.copy(source);
  QPainter painter(&image);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(to + (source.topLeft() - from.topLeft()), block);
}

void fill(QImage& image, const QRect& area, QColor colour) {
  if (area.width() <= 0 || area.height() <= 0) return;
  QPainter painter(&image);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(area, colour);
}

}  // namespace

void shiftRegion(QImage& image, const std::string& direction, const ScrollRegion& r, bool rolling, QColor colour) {
  if (image.isNull()) return;
  const int x = r.x, y = r.y, w = r.w, h = r.h, s = r.step;
  if (direction == "up") {
    // Rolling brings the top strip back at the bottom.
    const QRect top = QRect(x, y, w, s).intersected(image.rect());
    const QImage saved = rolling ? image.copy(top) : QImage();
    moveBlock(image, QRect(x, y + s, w, h - s), QPoint(x, y));
    fill(image, QRect(x, y + h - s, w, s), colour);
    if (!rolling || saved.isNull()) return;
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(top.topLeft() + QPoint(0, h - s), saved);
  } else if (direction == "down") {
    moveBlock(image, QRect(x, y, w, h - s), QPoint(x, y + s));
    fill(image, QRect(x, y, w, s), colour);
  } else if (direction == "left") {
    moveBlock(image, QRect(x + s, y, w - s, h), QPoint(x, y));
    fill(image, QRect(x + w - s, y, s, h), colour);
  } else if (direction == "right") {
    moveBlock(image, QRect(x, y, w - s, h), QPoint(x + s, y));
    fill(image, QRect(x, y, s, h), colour);
  }
}

}  // namespace corvant::fx
