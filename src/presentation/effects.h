#pragma once
// The pixel work behind the screen effects and the rain, as plain functions
// over pictures. Every function works on 32-bit pictures
// (QImage::Format_RGB32; toRgb32 brings any other in), each channel on
// 0..255. Rectangles are clipped to the picture and two pictures meet only
// where both have pixels, so no call ever reads or writes outside a picture,
// whatever sizes it is given; a null picture is left alone.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QRgb>

#include <cstdint>
#include <random>
#include <string>

namespace corvant::fx {

// Brings a picture to Format_RGB32 (a null one stays null).
void toRgb32(QImage& image);

// A colour written as six hexadecimal digits, red first, read as one
// number: "800000" is 0x800000. Empty, "0" and anything that is not
// hexadecimal give 0, which the tone reads as "grey".
uint32_t hexColourValue(const std::string& digits);

// Tone over `area`. With colour value 0 every pixel becomes grey,
// round(0.3 red + 0.59 green + 0.11 blue) (ties to even) + offset, kept
// within 0..255. Otherwise each channel is first lowered to the colour's
// channel when above it, then, with a positive offset, raised to (channel -
// offset) when below that.
void tone(QImage& image, const QRect& area, uint32_t colourValue, int offset);

// Each channel c of `area` becomes c + 128 below 128 and 256 - c (modulo
// 256) from 128 on: 0 -> 128, 127 -> 255, 128 -> 128, 255 -> 1.
void negative(QImage& image, const QRect& area);

// A 3 x 3 convolution: each channel is the weighted sum of its neighbours in
// the unchanged picture (neighbours outside it count for nothing), divided
// by `divisor`, plus `offset`, then kept within 0..255 (truncated).
struct Kernel {
  int weights[9];  // row by row, top-left first
  int divisor = 1;
  int offset = 0;
};
Kernel blurKernel();
// A divisor of 0 is taken as 1.
Kernel sharpenKernel(int divisor);
Kernel embossKernel(int offset);
void convolve(QImage& image, const Kernel& kernel);

// Each channel c becomes min(255, trunc(c x (1 + k / 255))), with its own k
// per channel (a negative k darkens).
void boost(QImage& image, int kRed, int kGreen, int kBlue);

// Over the area both pictures share: each channel b of `back` becomes
// b + floor(weight x (e - b) / 256), e being the channel of `over`.
void blend(QImage& back, const QImage& over, int weight);

// Every channel moves `amount` toward the colour's channel, never past it.
void fadeStep(QImage& image, QRgb colour, int amount);
// Every channel of `moving` moves `amount` toward the same channel of
// `target`, never past it, where both pictures have pixels.
void fadeToward(QImage& moving, const QImage& target, int amount);

// One step of a slide: the back picture moves `step` pixels one way and the
// edge it leaves behind takes the next strip of `incoming`, which moves the
// same way; so `incoming` slides in from the opposite side.
enum class Slide {
  Up,     // incoming rises from below
  Down,   // incoming drops from above
  Left,   // incoming enters from the right
  Right,  // incoming enters from the left
};
void slideStep(QImage& back, QImage& incoming, Slide direction, int step);

// Rows reversed (upside down), columns reversed (a left-right mirror).
void flipRows(QImage& image);
void flipColumns(QImage& image);

// Each pixel becomes trunc(0.2125 red + 0.7154 green + 0.0721 blue) in all
// three channels.
void luminance(QImage& image);

// Rows 0, gap + 1, 2 (gap + 1), ... filled with the colour (a negative gap
// counts as 0: every row).
void scanlines(QImage& image, QRgb colour, int gap);

// Blade `blade` of `count`: the rows blade, blade + count, blade + 2 count,
// ... of `from` are copied into `into`.
void blindsStep(const QImage& from, QImage& into, int blade, int count);

// Copies `source` onto `target` at (0, 0); the target keeps its size.
void copyOnto(QImage& target, const QImage& source);
// Copies `source` onto `target` at (0, 0), leaving out the pixels of colour
// `key` (the alpha byte is ignored).
void drawKeyed(QImage& target, const QImage& source, QRgb key);
// Rolls the rows down by `step` with wrap-around: the bottom rows come back
// at the top. Any step is taken modulo the height.
void rollDown(QImage& image, int step);

// A whole number in 0 .. bound - 1 (0 when bound < 1), always taking exactly
// one draw from the generator, so a seeded generator replays a rain.
int randomBelow(std::mt19937& generator, int bound);

// A region of a picture scrolled by `step` pixels: its content moves "up",
// "down", "left" or "right" and the strip it leaves is filled with `colour`;
// `rolling` "up" brings the top strip back at the bottom instead. Any other
// direction does nothing.
struct ScrollRegion {
  int x, y, w, h, step;
};
void shiftRegion(QImage& image, const std::string& direction, const ScrollRegion& region, bool rolling, QColor colour);

}  // namespace corvant::fx
