#include "presentation/effects.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <tuple>
#include <vector>

using namespace corvant;

namespace {

QImage filled(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// Every pixel different: red = x, green = y, blue = 7.
QImage numbered(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x, y, 7));
  return image;
}

QRgb px(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
QRgb rgb(int r, int g, int b) { return qRgb(r, g, b) & 0xFFFFFF; }

// The pixel (x, y) of `image` came from (sx, sy) of `numbered`.
void expectFrom(const QImage& image, int x, int y, int sx, int sy) {
  EXPECT_EQ(px(image, x, y), rgb(sx, sy, 7)) << "at " << x << "," << y;
}

}  // namespace

TEST(Effects, HexColourValueReadsRedInTheHighByte) {
  EXPECT_EQ(fx::hexColourValue("800000"), 0x800000u);
  EXPECT_EQ(fx::hexColourValue("0000ff"), 0xFFu);
  for (const char* grey : {"", "0", "xyz", "12 3", "-5"}) EXPECT_EQ(fx::hexColourValue(grey), 0u) << grey;
}

TEST(Effects, ToneOnOnePixel) {
  struct Case {
    QRgb in;
    uint32_t colour;
    int offset;
    QRgb out;
  };
  const Case cases[] = {
      // The colour caps each channel; green and blue of "800000" are 0.
      {qRgb(200, 100, 50), 0x800000, 0, rgb(128, 0, 0)},
      {qRgb(100, 100, 100), 0x800000, 0, rgb(100, 0, 0)},
      // A positive offset raises what lies below channel - offset.
      {qRgb(50, 200, 120), 0x808080, 20, rgb(108, 128, 120)},
      // A negative offset only caps.
      {qRgb(50, 200, 120), 0x808080, -20, rgb(50, 128, 120)},
      // Grey: 0.3 r + 0.59 g + 0.11 b, rounded to the nearest, ties to even.
      {qRgb(10, 20, 30), 0, 0, rgb(18, 18, 18)},
      {qRgb(5, 0, 0), 0, 0, rgb(2, 2, 2)},  // 1.5
      {qRgb(15, 0, 0), 0, 0, rgb(4, 4, 4)},  // 4.5
      {qRgb(255, 255, 255), 0, 0, rgb(255, 255, 255)},
      // The offset, kept within 0..255.
      {qRgb(255, 255, 255), 0, 10, rgb(255, 255, 255)},
      {qRgb(0, 0, 0), 0, 10, rgb(10, 10, 10)},
      {qRgb(0, 0, 0), 0, -10, rgb(0, 0, 0)},
  };
  for (const Case& c : cases) {
    QImage image = filled(1, 1, c.in);
    fx::tone(image, image.rect(), c.colour, c.offset);
    EXPECT_EQ(px(image, 0, 0), c.out) << std::hex << c.in << " " << c.colour << " " << std::dec << c.offset;
  }
}

TEST(Effects, RectanglesAreClippedToThePicture) {
  struct Case {
    QRect area;
    int changed;  // pixels turned grey in a 4 x 3 picture
  };
  const Case cases[] = {
      {QRect(0, 0, 4, 3), 12}, {QRect(2, 1, 100, 100), 4}, {QRect(-5, -5, 6, 6), 1},
      {QRect(4, 0, 5, 5), 0},  {QRect(0, 0, -3, 2), 0},    {QRect(-1000, 0, 1, 3), 0},
  };
  for (const Case& c : cases) {
    for (bool negate : {false, true}) {
      QImage image = filled(4, 3, qRgb(200, 10, 10));
      if (negate) fx::negative(image, c.area);
      else fx::tone(image, c.area, 0, 0);
      int changed = 0;
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) changed += px(image, x, y) != rgb(200, 10, 10);
      EXPECT_EQ(changed, c.changed) << c.area.x() << "," << c.area.y() << " " << c.area.width() << "x"
                                    << c.area.height() << (negate ? " negative" : " tone");
    }
  }
}

TEST(Effects, NegativeAppliedTwiceDoesNotRestore) {
  QImage image(5, 1, QImage::Format_RGB32);
  const int in[] = {0, 127, 128, 255, 1};
  for (int x = 0; x < 5; ++x) image.setPixel(x, 0, qRgb(in[x], in[x], in[x]));
  fx::negative(image, image.rect());
  const int once[] = {128, 255, 128, 1, 129};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(qRed(image.pixel(x, 0)), once[x]) << in[x];
  fx::negative(image, image.rect());
  const int twice[] = {128, 1, 128, 129, 127};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(qBlue(image.pixel(x, 0)), twice[x]) << in[x];
}

TEST(Effects, ConvolutionSkipsNeighboursOutsideAndClamps) {
  struct Case {
    const char* what;
    fx::Kernel kernel;
    int value;  // of every pixel of a 3 x 3 picture
    int corner, centre, bottomRight;
  };
  const Case cases[] = {
      // Four of nine neighbours at a corner: 4 x 90 / 9 = 40.
      {"blur", fx::blurKernel(), 90, 40, 90, 40},
      // Truncated: 4 x 7 / 9 = 3.1; 9 x 7 / 9 = 7.
      {"blur small", fx::blurKernel(), 7, 3, 7, 3},
      // 3c - c - c inside; the top-left corner has no top-left neighbour.
      {"sharpen", fx::sharpenKernel(1), 100, 200, 100, 200},
      {"sharpen capped", fx::sharpenKernel(1), 200, 255, 200, 255},
      // Divisor 0 is 1; a negative divisor turns the sum around, below 0 is 0.
      {"sharpen divisor 0", fx::sharpenKernel(0), 100, 200, 100, 200},
      {"sharpen divisor -1", fx::sharpenKernel(-1), 100, 0, 0, 0},
      {"sharpen divisor 3", fx::sharpenKernel(3), 100, 66, 33, 66},
      // Emboss sums to 0 inside; the corners see only one side of it.
      {"emboss", fx::embossKernel(128), 40, 248, 128, 8},
      {"emboss offset 0", fx::embossKernel(0), 40, 120, 0, 0},
  };
  for (const Case& c : cases) {
    QImage image = filled(3, 3, qRgb(c.value, c.value, c.value));
    fx::convolve(image, c.kernel);
    EXPECT_EQ(qGreen(image.pixel(0, 0)), c.corner) << c.what;
    EXPECT_EQ(qGreen(image.pixel(1, 1)), c.centre) << c.what;
    EXPECT_EQ(qGreen(image.pixel(2, 2)), c.bottomRight) << c.what;
  }
}

// Each channel of each pixel worked out on its own, neighbours outside
// skipped, as the definition reads.
QImage convolvedOneByOne(const QImage& in, const fx::Kernel& k) {
  QImage out = in.copy();
  const int divisor = k.divisor == 0 ? 1 : k.divisor;
  for (int y = 0; y < in.height(); ++y)
    for (int x = 0; x < in.width(); ++x) {
      int channel[3];
      for (int c = 0; c < 3; ++c) {
        long sum = 0;
        for (int i = 0; i < 9; ++i) {
          const int nx = x + i % 3 - 1, ny = y + i / 3 - 1;
          if (nx < 0 || ny < 0 || nx >= in.width() || ny >= in.height()) continue;
          const QRgb p = in.pixel(nx, ny);
          sum += k.weights[i] * (c == 0 ? qRed(p) : c == 1 ? qGreen(p) : qBlue(p));
        }
        const double v = double(sum) / divisor + k.offset;
        channel[c] = v < 0 ? 0 : v > 255 ? 255 : int(v);
      }
      out.setPixel(x, y, qRgb(channel[0], channel[1], channel[2]));
    }
  return out;
}

TEST(Effects, ConvolutionOfAWholePictureMatchesPixelByPixel) {
  // Wide enough for the rows to be worked in blocks and in a remainder.
  std::mt19937 random(3);
  QImage picture(37, 6, QImage::Format_RGB32);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 37; ++x) picture.setPixel(x, y, random() | 0xFF000000u);
  const fx::Kernel kernels[] = {fx::blurKernel(),       fx::sharpenKernel(1),   fx::sharpenKernel(2),
                                fx::sharpenKernel(3),   fx::sharpenKernel(-4),  fx::sharpenKernel(1000),
                                fx::embossKernel(128),  fx::embossKernel(-40),  fx::embossKernel(255),
                                fx::Kernel{{2, 2, 2, 2, 2, 2, 2, 2, 2}, 7, 3}};
  for (const fx::Kernel& k : kernels) {
    QImage image = picture.copy();
    fx::convolve(image, k);
    const QImage expected = convolvedOneByOne(picture, k);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 37; ++x)
        ASSERT_EQ(px(image, x, y), px(expected, x, y))
            << "at " << x << "," << y << " divisor " << k.divisor << " offset " << k.offset;
  }
}

TEST(Effects, ConvolutionReadsTheUnchangedPicture) {
  // One bright pixel: a blur that read its own output would smear it
  // further right and down than one pixel.
  QImage image = filled(5, 5, qRgb(0, 0, 0));
  image.setPixel(2, 2, qRgb(90, 180, 9));
  fx::convolve(image, fx::blurKernel());
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      const bool near = std::abs(x - 2) <= 1 && std::abs(y - 2) <= 1;
      EXPECT_EQ(px(image, x, y), near ? rgb(10, 20, 1) : rgb(0, 0, 0)) << x << "," << y;
    }
}

TEST(Effects, BoostPerChannel) {
  struct Case {
    int c, k, out;
  };
  const Case cases[] = {{100, 0, 100}, {100, 255, 200}, {200, 255, 255}, {127, 2, 127},
                        {255, 2, 255}, {200, -255, 0},  {200, -51, 160}};
  for (const Case& c : cases) {
    QImage image = filled(1, 1, qRgb(c.c, c.c, c.c));
    fx::boost(image, c.k, 0, c.k);
    EXPECT_EQ(qRed(image.pixel(0, 0)), c.out) << c.c << " k " << c.k;
    EXPECT_EQ(qGreen(image.pixel(0, 0)), c.c);
  }
}

TEST(Effects, BlendOverTheCommonArea) {
  struct Case {
    int weight, b, e, out;
  };
  const Case cases[] = {{0, 10, 250, 10},     {128, 0, 255, 127}, {128, 255, 0, 127},
                        {255, 0, 255, 254},   {1, 255, 0, 254},   {-10, 0, 255, 0}};
  for (const Case& c : cases) {
    QImage back = filled(3, 2, qRgb(c.b, c.b, c.b));
    const QImage over = filled(2, 5, qRgb(c.e, c.e, c.e));
    fx::blend(back, over, c.weight);
    EXPECT_EQ(qRed(back.pixel(1, 1)), c.out) << c.weight << " " << c.b << "->" << c.e;
    EXPECT_EQ(qRed(back.pixel(2, 1)), c.b) << "outside the effects picture";
  }
}

TEST(Effects, FadesMoveEightAndNeverPast) {
  QImage image(3, 1, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(100, 100, 100));
  image.setPixel(1, 0, qRgb(0, 255, 3));
  image.setPixel(2, 0, qRgb(97, 60, 200));
  fx::fadeStep(image, qRgb(96, 60, 200), 8);
  EXPECT_EQ(px(image, 0, 0), rgb(96, 92, 108));
  EXPECT_EQ(px(image, 1, 0), rgb(8, 247, 11));
  EXPECT_EQ(px(image, 2, 0), rgb(96, 60, 200));

  QImage moving = filled(2, 2, qRgb(0, 0, 0));
  const QImage target = filled(1, 1, qRgb(5, 20, 255));
  fx::fadeToward(moving, target, 8);
  EXPECT_EQ(px(moving, 0, 0), rgb(5, 8, 8));
  EXPECT_EQ(px(moving, 1, 1), rgb(0, 0, 0));
}

TEST(Effects, SlideBringsTheOtherPictureIn) {
  const int w = 4, h = 5;
  struct Case {
    fx::Slide direction;
    // Where back pixel (x, y) comes from after a step of 2: the old back
    // (true) or the incoming picture, at (sx, sy).
    std::function<std::tuple<bool, int, int>(int, int)> from;
  };
  const Case cases[] = {
      {fx::Slide::Up, [&](int x, int y) { return y < h - 2 ? std::tuple{true, x, y + 2} : std::tuple{false, x, y - (h - 2)}; }},
      {fx::Slide::Down, [&](int x, int y) { return y >= 2 ? std::tuple{true, x, y - 2} : std::tuple{false, x, h - 2 + y}; }},
      {fx::Slide::Left, [&](int x, int y) { return x < w - 2 ? std::tuple{true, x + 2, y} : std::tuple{false, x - (w - 2), y}; }},
      {fx::Slide::Right, [&](int x, int y) { return x >= 2 ? std::tuple{true, x - 2, y} : std::tuple{false, w - 2 + x, y}; }},
  };
  for (const Case& c : cases) {
    QImage back = numbered(w, h);
    QImage incoming = numbered(w, h);
    // Tell the two apart by blue.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) incoming.setPixel(x, y, qRgb(x, y, 99));
    fx::slideStep(back, incoming, c.direction, 2);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const auto [old, sx, sy] = c.from(x, y);
        EXPECT_EQ(px(back, x, y), rgb(sx, sy, old ? 7 : 99)) << int(c.direction) << " at " << x << "," << y;
      }
  }
  // The incoming picture moves too: after a second step of 2 upwards its
  // rows 2 and 3 fill the back's bottom.
  QImage back = numbered(w, h), incoming = numbered(w, h);
  fx::slideStep(back, incoming, fx::Slide::Up, 2);
  fx::slideStep(back, incoming, fx::Slide::Up, 2);
  expectFrom(back, 1, h - 2, 1, 2);
  expectFrom(back, 1, h - 1, 1, 3);
}

TEST(Effects, SlidesOfAnySizeStayInside) {
  // Steps past the picture, and an incoming picture smaller or larger than
  // the back: nothing is read or written outside either.
  for (const QSize incomingSize : {QSize(1, 1), QSize(2, 9), QSize(9, 2), QSize(40, 40)}) {
    for (const int step : {1, 3, 5, 200}) {
      for (const fx::Slide d : {fx::Slide::Up, fx::Slide::Down, fx::Slide::Left, fx::Slide::Right}) {
        QImage back = numbered(5, 5);
        QImage incoming = filled(incomingSize.width(), incomingSize.height(), qRgb(1, 2, 3));
        fx::slideStep(back, incoming, d, step);
        EXPECT_EQ(back.size(), QSize(5, 5));
        EXPECT_EQ(incoming.size(), incomingSize);
      }
    }
  }
  // Everything replaced when the step covers the whole back.
  QImage back = numbered(3, 3), incoming = filled(3, 3, qRgb(1, 2, 3));
  fx::slideStep(back, incoming, fx::Slide::Up, 50);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(px(back, 2, y), rgb(1, 2, 3));
}

TEST(Effects, MirrorsAndGrey) {
  QImage image = numbered(3, 4);
  fx::flipRows(image);
  expectFrom(image, 0, 0, 0, 3);
  expectFrom(image, 2, 3, 2, 0);
  expectFrom(image, 1, 1, 1, 2);
  image = numbered(3, 4);
  fx::flipColumns(image);
  expectFrom(image, 0, 0, 2, 0);
  expectFrom(image, 1, 3, 1, 3);

  struct Case {
    QRgb in;
    int grey;
  };
  // White stays white: the weights add up to exactly 1.
  const Case cases[] = {{qRgb(255, 255, 255), 255}, {qRgb(100, 0, 0), 21}, {qRgb(0, 100, 0), 71},
                        {qRgb(0, 0, 100), 7},       {qRgb(77, 77, 77), 77}};
  for (const Case& c : cases) {
    QImage one = filled(1, 1, c.in);
    fx::luminance(one);
    EXPECT_EQ(px(one, 0, 0), rgb(c.grey, c.grey, c.grey)) << std::hex << c.in;
  }
}

TEST(Effects, ScanlinesAndBlinds) {
  struct Case {
    int gap;
    std::vector<int> rows;
  };
  const Case cases[] = {{1, {0, 2, 4, 6}}, {0, {0, 1, 2, 3, 4, 5, 6}}, {-4, {0, 1, 2, 3, 4, 5, 6}}, {2, {0, 3, 6}},
                        {100, {0}}};
  for (const Case& c : cases) {
    QImage image = filled(2, 7, qRgb(0, 0, 0));
    fx::scanlines(image, qRgb(9, 9, 9), c.gap);
    std::vector<int> rows;
    for (int y = 0; y < 7; ++y)
      if (px(image, 1, y) == rgb(9, 9, 9)) rows.push_back(y);
    EXPECT_EQ(rows, c.rows) << "gap " << c.gap;
  }

  // Blade 3 of 10 over 25 rows: rows 3, 13 and 23, every one below the height.
  const QImage from = filled(2, 25, qRgb(50, 50, 50));
  QImage into = filled(3, 30, qRgb(0, 0, 0));
  fx::blindsStep(from, into, 3, 10);
  for (int y = 0; y < 30; ++y) {
    const bool copied = y == 3 || y == 13 || y == 23;
    EXPECT_EQ(px(into, 0, y), copied ? rgb(50, 50, 50) : rgb(0, 0, 0)) << y;
    EXPECT_EQ(px(into, 2, y), rgb(0, 0, 0)) << "beyond the source's width";
  }
}

TEST(Effects, KeyedDrawingAndRollingRain) {
  QImage target = filled(3, 2, qRgb(1, 1, 1));
  QImage layer = filled(4, 1, qRgb(255, 0, 255));
  layer.setPixel(1, 0, qRgb(216, 216, 216));
  layer.setPixel(2, 0, qRgb(255, 255, 255));
  fx::drawKeyed(target, layer, 0xFFFF00FF);
  EXPECT_EQ(px(target, 0, 0), rgb(1, 1, 1));
  EXPECT_EQ(px(target, 1, 0), rgb(216, 216, 216));
  EXPECT_EQ(px(target, 2, 0), rgb(255, 255, 255));
  // White see-through: the white pixel stays out, magenta comes in.
  target = filled(3, 2, qRgb(1, 1, 1));
  fx::drawKeyed(target, layer, 0xFFFFFFFF);
  EXPECT_EQ(px(target, 0, 0), rgb(255, 0, 255));
  EXPECT_EQ(px(target, 2, 0), rgb(1, 1, 1));

  struct Case {
    int step, topRowFrom;
  };
  const Case cases[] = {{1, 4}, {2, 3}, {5, 0}, {7, 3}, {-1, 1}, {0, 0}};
  for (const Case& c : cases) {
    QImage image = numbered(2, 5);
    fx::rollDown(image, c.step);
    expectFrom(image, 1, 0, 1, c.topRowFrom);
    expectFrom(image, 1, 1, 1, (c.topRowFrom + 1) % 5);
  }
}

TEST(Effects, RandomBelowTakesOneDrawWithinBounds) {
  for (const int bound : {-3, 0, 1, 2, 7, 640}) {
    std::mt19937 drawn(42), counted(42);
    for (int i = 0; i < 500; ++i) {
      const int v = fx::randomBelow(drawn, bound);
      EXPECT_GE(v, 0);
      EXPECT_LT(v, std::max(bound, 1));
    }
    counted.discard(500);
    EXPECT_TRUE(drawn == counted) << bound;
  }
}
