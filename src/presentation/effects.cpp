#include "presentation/effects.h"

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
    forEachPixel(image, area, [offset](QRgb p) {
      int g = roundHundredths(30 * qRed(p) + 59 * qGreen(p) + 11 * qBlue(p)) + offset;
      g = clampByte(g);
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

void convolve(QImage& image, const Kernel& kernel) {
  if (!usable(image)) return;
  const int w = image.width(), h = image.height();
  int divisor = kernel.divisor == 0 ? 1 : kernel.divisor;
  const int64_t offsetPart = int64_t(kernel.offset) * divisor;
  const int sign = divisor < 0 ? -1 : 1;
  divisor *= sign;
  // Each channel as its own plane with a border of zeros: a neighbour
  // outside the picture then adds nothing, exactly as if it were skipped,
  // and the inner loops need no bounds checks.
  const int pw = w + 2;
  std::vector<uint8_t> planes[3];
  for (auto& p : planes) p.assign(size_t(pw) * size_t(h + 2), 0);
  for (int y = 0; y < h; ++y) {
    const QRgb* line = row(std::as_const(image), y);
    uint8_t* r = planes[0].data() + size_t(y + 1) * pw + 1;
    uint8_t* g = planes[1].data() + size_t(y + 1) * pw + 1;
    uint8_t* b = planes[2].data() + size_t(y + 1) * pw + 1;
    for (int x = 0; x < w; ++x) {
      r[x] = static_cast<uint8_t>(qRed(line[x]));
      g[x] = static_cast<uint8_t>(qGreen(line[x]));
      b[x] = static_cast<uint8_t>(qBlue(line[x]));
    }
  }
  struct Tap {
    int dy, dx, weight;
  };
  std::vector<Tap> taps;
  for (int i = 0; i < 9; ++i)
    if (kernel.weights[i] != 0) taps.push_back({i / 3 - 1, i % 3 - 1, kernel.weights[i] * sign});
  // sum / divisor + offset, with the divisor made positive: (sum + offset x
  // divisor) / divisor, below 0 gives 0, truncated above. A table answers
  // every total that does not already give 255.
  std::vector<uint8_t> quotient;
  const bool tabled = divisor <= 4096;
  if (tabled) {
    quotient.resize(size_t(256) * size_t(divisor));
    for (size_t n = 0; n < quotient.size(); ++n) quotient[n] = static_cast<uint8_t>(n / size_t(divisor));
  }
  auto finish = [&](int64_t total) -> uint8_t {
    const int64_t n = total + offsetPart;
    if (n < 0) return 0;
    if (tabled) return n < int64_t(quotient.size()) ? quotient[size_t(n)] : 255;
    return static_cast<uint8_t>(std::min<int64_t>(n / divisor, 255));
  };
  std::vector<int32_t> sums[3];
  for (auto& s : sums) s.resize(size_t(w));
  for (int y = 0; y < h; ++y) {
    for (int c = 0; c < 3; ++c) {
      int32_t* acc = sums[c].data();
      std::fill(acc, acc + w, 0);
      for (const Tap& t : taps) {
        const uint8_t* src = planes[c].data() + size_t(y + 1 + t.dy) * pw + 1 + t.dx;
        const int weight = t.weight;
        for (int x = 0; x < w; ++x) acc[x] += weight * src[x];
      }
    }
    QRgb* out = row(image, y);
    for (int x = 0; x < w; ++x) out[x] = pack(finish(sums[0][x]), finish(sums[1][x]), finish(sums[2][x]));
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
  if (c < target) return std::min(c + amount, target);
  if (c > target) return std::max(c - amount, target);
  return c;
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

}  // namespace corvant::fx
