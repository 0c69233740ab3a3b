// The main screen's canvas and plot words, run as a game runs them.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <functional>
#include <vector>

#include "presentation/layoutgame.h"
#include "windows/mainwindow.h"

using namespace corvant;
using corvant::test::ScriptedGame;

namespace {

QRgb rgb(int r, int g, int b) { return qRgb(r, g, b) & 0xFFFFFF; }
constexpr QRgb kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0;

// The smallest rectangle holding every pixel of the colour, and how many
// there are.
struct Found {
  QRect bounds;
  int count = 0;
};

// A picture screen of 60 x 50 on black, writing in white, and a command
// panel of 20 x 10 in ABCDEF.
struct CanvasGame : ScriptedGame {
  CanvasGame()
      : ScriptedGame({{18, "000000"}, {19, "FFFFFF"}, {58, "60"}, {59, "50"}, {47, "20"}, {48, "10"}, {94, "ABCDEF"}}) {
  }
  Stage& st() { return p->rt().stage; }
  GameState& state() { return p->rt().state; }
  QImage& back() { return st().screenBuffer; }
  static QRgb at(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
  static Found find(const QImage& image, QRgb colour) {
    Found f;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (at(image, x, y) == colour) {
          f.bounds |= QRect(x, y, 1, 1);
          ++f.count;
        }
    return f;
  }
  // Runs the lines on a black screen with a fresh pen.
  bool draw(const std::vector<std::string>& lines) {
    std::vector<std::string> all{"clearbuf 000000", "defpixel 1", "moveto 0,0", "defplot"};
    all.insert(all.end(), lines.begin(), lines.end());
    return run(all);
  }
  std::string& reg(int n) { return state().registers[static_cast<size_t>(n)]; }
  // A picture in the game's graphics folder, its pixels given row by row.
  void writePicture(const std::string& name, const std::vector<std::vector<QRgb>>& rows) {
    QImage picture(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, 0xFF000000u | rows[size_t(y)][size_t(x)]);
    ASSERT_TRUE(picture.save(f.path() + QString::fromStdString(name)));
  }
};

}  // namespace

TEST_F(CanvasGame, ShapesLandOnTheScreenBackBuffer) {
  struct Case {
    std::vector<std::string> lines;
    QRgb colour;
    QRect bounds;  // of the colour
    int count;
  };
  const Case cases[] = {
      {{"pixel 10,20,FF0000"}, kRed, QRect(10, 20, 1, 1), 1},
      {{"defpixel= 3", "pixel= 10,20,FF0000"}, kRed, QRect(10, 20, 3, 3), 9},
      // An empty size is 5; one that is no number is 1.
      {{"defpixel", "pixel 1,2,FF0000"}, kRed, QRect(1, 2, 5, 5), 25},
      {{"defpixel 3", "defpixel x", "pixel 1,2,FF0000"}, kRed, QRect(1, 2, 1, 1), 1},
      // Without a colour: the text colour.
      {{"pixel 4,5"}, kWhite, QRect(4, 5, 1, 1), 1},
      // Filled, no outline; the corners in either order.
      {{"paint 10,10,20,15,00FF00"}, kGreen, QRect(10, 10, 10, 5), 50},
      {{"paint= 20,15,10,10,00FF00"}, kGreen, QRect(10, 10, 10, 5), 50},
      {{"defpixel 4", "paint 10,10,20,15,00FF00"}, kGreen, QRect(10, 10, 10, 5), 50},
      // The far corner defaults to (50, 50).
      {{"paint 40,45,,,0000FF"}, kBlue, QRect(40, 45, 10, 5), 50},
      // Outlines only: the same box's border, one pixel wide.
      {{"rect 10,10,20,15,FF0000"}, kRed, QRect(10, 10, 10, 5), 2 * 10 + 2 * 5 - 4},
      {{"rect= 20,15,10,10,FF0000"}, kRed, QRect(10, 10, 10, 5), 2 * 10 + 2 * 5 - 4},
      {{"elipse 10,10,30,30,FF0000"}, kRed, QRect(10, 10, 20, 20), -1},
      // From the pen to the point, and the pen stays there for the next line.
      {{"moveto 5,5", "lineto 25,5,FF0000"}, kRed, QRect(5, 5, 21, 1), 21},
      {{"moveto= 5,5", "lineto= 25,5,FF0000", "lineto 25,15,FF0000"}, kRed, QRect(5, 5, 21, 11), 31},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(draw(c.lines)) << c.lines.back();
    const Found found = find(back(), c.colour);
    EXPECT_EQ(found.bounds, c.bounds) << c.lines.back();
    if (c.count >= 0) {
      EXPECT_EQ(found.count, c.count) << c.lines.back();
    }
    // Nothing else was drawn.
    EXPECT_EQ(find(back(), kBlack).count, 60 * 50 - found.count) << c.lines.back();
    // The end of the run shows it.
    EXPECT_EQ(st().Tela.picture(), back()) << c.lines.back();
  }
}

TEST_F(CanvasGame, OutlinesAreHollowAndTakeThePixelSizeAsPenWidth) {
  ASSERT_TRUE(draw({"elipse 10,10,30,30,FF0000"}));
  EXPECT_EQ(at(back(), 20, 20), kBlack);
  EXPECT_EQ(at(back(), 20, 10), kRed);
  EXPECT_EQ(at(back(), 10, 20), kRed);

  ASSERT_TRUE(draw({"defpixel 3", "rect 10,10,30,30,FF0000"}));
  EXPECT_EQ(at(back(), 20, 20), kBlack);
  // Three pixels wide, centred on the box's edge.
  EXPECT_EQ(at(back(), 9, 20), kRed);
  EXPECT_EQ(at(back(), 11, 20), kRed);
  EXPECT_EQ(at(back(), 12, 20), kBlack);

  ASSERT_TRUE(draw({"defpixel 3", "moveto 5,10", "lineto 25,10,FF0000"}));
  for (int y : {9, 10, 11}) EXPECT_EQ(at(back(), 15, y), kRed) << y;
  for (int y : {8, 12}) EXPECT_EQ(at(back(), 15, y), kBlack) << y;

  // The screen's own pen, brush and font colours are not the shapes'.
  const CanvasStyle before = st().screenCanvas;
  ASSERT_TRUE(run({"lineto 1,1,00FF00", "paint 1,1,3,3,00FF00", "elipse 1,1,3,3,00FF00"}));
  EXPECT_EQ(st().screenCanvas.pen, before.pen);
  EXPECT_EQ(st().screenCanvas.brush, before.brush);
  EXPECT_EQ(st().screenCanvas.fontColour, before.fontColour);
}

TEST_F(CanvasGame, ThePenAndSizesLastFromRunToRun) {
  ASSERT_TRUE(draw({"defpixel 2", "moveto 7,9", "defplot 3,4"}));
  ASSERT_TRUE(run({"lineto 7,19,FF0000", "plot 1,1,00FF00"}));
  EXPECT_EQ(st().drawing.pen.position, QPoint(7, 19));
  EXPECT_EQ(st().drawing.pen.pixelSize, 2);
  EXPECT_EQ(find(back(), kRed).bounds.top(), 9 - 1);
  EXPECT_EQ(find(back(), kGreen).bounds, QRect(3, 4, 3, 4));
}

TEST_F(CanvasGame, BadColoursEndTheRun) {
  for (const std::string line : {"pixel 1,1,zz", "lineto 1,1,GG0000", "elipse 1,1,5,5,x", "rect 1,1,5,5,x",
                                 "paint 1,1,5,5,nothex", "plot 1,1,zz", "unplot 1,1,zz"}) {
    ASSERT_TRUE(run({"clearbuf 000000"}));
    EXPECT_FALSE(run({line, "reg= 1,after"})) << line;
    EXPECT_NE(reg(1), "after") << line;
    EXPECT_EQ(find(back(), kBlack).count, 60 * 50) << line;
  }
}

TEST_F(CanvasGame, OnTheMonitorPositionsSizesAndPenWidthsAreScaled) {
  ASSERT_TRUE(run({"modo= 4"}));
  state().screen.scale = 2.0;
  QImage& monitor = st().monitor.monitorBuffer;
  struct Case {
    std::vector<std::string> lines;
    QRect bounds;  // red, in monitor pixels
    int count;
  };
  const Case cases[] = {
      // A square of (pixel size x 2) monitor pixels at the scaled point.
      {{"pixel 3,4,FF0000"}, QRect(6, 8, 2, 2), 4},
      {{"defpixel 2", "pixel 3,4,FF0000"}, QRect(6, 8, 4, 4), 16},
      {{"paint 1,1,3,4,FF0000"}, QRect(2, 2, 4, 6), 24},
      // The two-pixel pen is centred on the box's outermost pixels.
      {{"rect 1,1,5,5,FF0000"}, QRect(1, 1, 9, 9), -1},
      {{"plot 1,2,FF0000"}, QRect(10, 20, 10, 10), 100},
      {{"defplot 3,2", "plot 1,2,FF0000"}, QRect(6, 8, 6, 4), 24},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(run({"cls 000000", "defpixel 1", "defplot"}));
    ASSERT_TRUE(run(c.lines)) << c.lines.back();
    const Found found = find(monitor, kRed);
    EXPECT_EQ(found.bounds, c.bounds) << c.lines.back();
    if (c.count >= 0) {
      EXPECT_EQ(found.count, c.count) << c.lines.back();
    }
  }
  // Lines: from the scaled pen to the scaled point, two monitor pixels wide.
  ASSERT_TRUE(run({"cls 000000", "defpixel 1", "moveto 2,2", "lineto 10,2,FF0000"}));
  EXPECT_EQ(st().drawing.pen.position, QPoint(20, 4));
  int column = 0;
  for (int y = 0; y < monitor.height(); ++y) column += at(monitor, 12, y) == kRed;
  EXPECT_EQ(column, 2);
  // The screen back buffer is not the monitor's.
  EXPECT_EQ(find(back(), kRed).count, 0);
}

TEST_F(CanvasGame, ModelsWithoutACanvasDrawNothingButKeepTheParameters) {
  ASSERT_TRUE(run({"clearbuf 000000"}));
  const QImage screen = back().copy();
  const QImage page = st().TelMod3.picture().copy();
  const QImage monitor = st().monitor.monitorBuffer.copy();
  for (const std::string model : {"0", "2"}) {
    ASSERT_TRUE(run({"modo= " + model, "defpixel 4", "pixel 1,1,FF0000", "paint 0,0,9,9,FF0000", "rect 0,0,9,9,FF0000",
                     "elipse 0,0,9,9,FF0000", "lineto 9,9,FF0000", "plot 1,1,FF0000", "unplot 2,2", "defplot 3,4",
                     "moveto 7,8"}))
        << model;
    EXPECT_EQ(back(), screen) << model;
    EXPECT_EQ(st().TelMod3.picture(), page) << model;
    EXPECT_EQ(st().monitor.monitorBuffer, monitor) << model;
    EXPECT_EQ(st().drawing.pen.pixelSize, 4) << model;
    EXPECT_EQ(st().drawing.pen.position, QPoint(7, 8)) << model;
    EXPECT_EQ(st().drawing.cell, QSize(3, 4)) << model;
  }
}

TEST_F(CanvasGame, TheScrollingScreenDrawsOnItsPage) {
  ASSERT_TRUE(run({"modo= 3"}));
  ASSERT_TRUE(run({"clearbuf 000000", "cls 000000", "defplot", "paint 0,0,4,4,FF0000", "plot 2,0,00FF00"}));
  QImage& page = st().TelMod3.picture();
  EXPECT_EQ(find(page, kRed).bounds, QRect(0, 0, 4, 4));
  EXPECT_EQ(find(page, kGreen).bounds, QRect(10, 0, 5, 5));
  EXPECT_EQ(find(back(), kRed).count, 0);
}

TEST_F(CanvasGame, PlotFillsCellsOfTheMainCellSize) {
  struct Case {
    std::vector<std::string> lines;
    QRgb colour;
    QRect bounds;
  };
  const Case cases[] = {
      {{"plot 2,3,FF0000"}, kRed, QRect(10, 15, 5, 5)},
      {{"plot= 2,3"}, kWhite, QRect(10, 15, 5, 5)},
      // Columns and rows that are empty or no number are 5.
      {{"plot x,,FF0000"}, kRed, QRect(25, 25, 5, 5)},
      {{"defplot 4,2", "plot 2,3,FF0000"}, kRed, QRect(8, 6, 4, 2)},
      // No minimum size; an empty or non-numeric size is 5.
      {{"defplot= 1,1", "plot 2,3,FF0000"}, kRed, QRect(2, 3, 1, 1)},
      {{"defplot 1,x", "plot 2,3,FF0000"}, kRed, QRect(2, 15, 1, 5)},
      // Unplot takes the background colour.
      {{"clearbuf 00FF00", "unplot 1,1"}, kBlack, QRect(5, 5, 5, 5)},
      {{"clearbuf 00FF00", "unplot= 1,1,FF0000"}, kRed, QRect(5, 5, 5, 5)},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(draw(c.lines)) << c.lines.back();
    const Found found = find(back(), c.colour);
    EXPECT_EQ(found.bounds, c.bounds) << c.lines.back();
    EXPECT_EQ(found.count, c.bounds.width() * c.bounds.height()) << c.lines.back();
  }
  // A cell of no size fills nothing.
  ASSERT_TRUE(draw({"defplot 0,5", "plot 1,1,FF0000", "defplot -3,5", "plot 1,1,FF0000"}));
  EXPECT_EQ(find(back(), kRed).count, 0);
}

TEST_F(CanvasGame, GetpixelReadsBlueGreenRedFromEachSource) {
  writePicture("dots.png", {{kRed, kGreen}, {kBlue, rgb(0x10, 0x20, 0x30)}});
  // What the screen, the panel and the window background show.
  ASSERT_TRUE(run({"clearbuf 0000FF", "clearpan 102030"}));
  struct Case {
    std::vector<std::string> lines;
    std::string stored;
  };
  const Case cases[] = {
      {{"clearbuf FFFFFF", "getpixel 5,1,1"}, "FFFFFF"},
      {{"clearbuf FF0000", "getpixel= 5,1,1"}, "0000FF"},
      {{"clearbuf 102030", "getpix= 5,1,1"}, "302010"},
      // Outside the picture there is nothing to read.
      {{"clearbuf FFFFFF", "getpixel 5,60,1"}, "-1"},
      {{"clearbuf FFFFFF", "getpixel 5,-1,1"}, "-1"},
      {{"getpixel 5,0,0,dots.png"}, "0000FF"},
      {{"getpixel 5,1,0,dots.png"}, "00FF00"},
      {{"getpixel 5,0,1,dots.png"}, "FF0000"},
      {{"getpixel 5,1,1,dots.png"}, "302010"},
      {{"getpixel 5,2,2,dots.png"}, "-1"},
      {{"getpixel 5,0,0,missing.png"}, "-1"},
      // The screen shows what the previous run composed, not this one's.
      {{"clearbuf FFFFFF", "getpixel 5,1,1,tel"}, "FF0000"},
      {{"getpixel 5,3,3,pan"}, "302010"},
      {{"getpixel 5,3,3,fnc"}, "EFCDAB"},
      {{"getpixel 5,1,1,elsewhere"}, "-1"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(run({"clearbuf 0000FF"}));
    std::vector<std::string> lines{"reg= 5,old"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    ASSERT_TRUE(run(lines)) << c.lines.back();
    EXPECT_EQ(reg(5), c.stored) << c.lines.back();
  }
  // A missing picture leaves the loading buffer's last picture unread.
  ASSERT_TRUE(run({"getpixel 5,0,0,red.bmp", "getpixel 6,0,0,missing.bmp"}));
  EXPECT_EQ(reg(5), "0000FF");
  EXPECT_EQ(reg(6), "-1");
  // The screen back buffer counts in model "1" only.
  ASSERT_TRUE(run({"modo= 4", "reg= 5,old", "getpixel 5,1,1"}));
  EXPECT_EQ(reg(5), "-1");
  // A register outside the list ends the run.
  EXPECT_FALSE(run({"getpixel 100000,1,1", "reg= 5,after"}));
  EXPECT_NE(reg(5), "after");
}

TEST_F(CanvasGame, GetmouseGivesThePointerOverThePictureFrame) {
  struct Case {
    std::optional<QPoint> pointer;
    std::string x, y;
  };
  const Case cases[] = {
      {QPoint(30, 40), "30", "40"}, {QPoint(0, 0), "0", "0"},     {QPoint(759, 419), "759", "419"},
      {QPoint(760, 5), "-1", "-1"}, {QPoint(5, 420), "-1", "-1"}, {QPoint(-1, 5), "-1", "-1"},
      {std::nullopt, "-1", "-1"},
  };
  for (const Case& c : cases) {
    st().pointer = c.pointer;
    ASSERT_TRUE(run({"reg= 7,old", "reg= 8,old", "getmouse 7,8"}));
    EXPECT_EQ(reg(7), c.x);
    EXPECT_EQ(reg(8), c.y);
  }
  // The main window tells the stage where the pointer is.
  TForm1& w = p->window();
  QTest::mouseMove(w.Tela, QPoint(12, 7));
  QTest::mousePress(w.Tela, Qt::LeftButton, {}, QPoint(12, 7));
  QTest::mouseRelease(w.Tela, Qt::LeftButton, {}, QPoint(12, 7));
  ASSERT_TRUE(st().pointer.has_value());
  EXPECT_EQ(*st().pointer, w.Tela->mapTo(w.PanTel, QPoint(12, 7)));
}

TEST_F(CanvasGame, GetbotmouseGivesTheMouseStateCode) {
  state().links.mouseState = 7;
  ASSERT_TRUE(run({"getbotmouse 3", "getbotmouse"}));
  EXPECT_EQ(reg(3), "7");
  EXPECT_EQ(reg(0), "7");
  // A right press with Ctrl on the screen, then its release.
  TForm1& w = p->window();
  QTest::mousePress(w.Tela, Qt::RightButton, Qt::ControlModifier, QPoint(3, 3));
  ASSERT_TRUE(run({"getbotmouse 3"}));
  EXPECT_EQ(reg(3), "8");
  QTest::mouseRelease(w.Tela, Qt::RightButton, Qt::ControlModifier, QPoint(3, 3));
  ASSERT_TRUE(run({"getbotmouse 3"}));
  EXPECT_EQ(reg(3), "0");
}

TEST_F(CanvasGame, ScanplotFillsACellForEachPixel) {
  writePicture("four.bmp", {{kRed, kGreen}, {kBlue, kWhite}});
  struct Case {
    std::vector<std::string> lines;
    QPoint redCell;  // top-left pixel
    QSize cell;
  };
  const Case cases[] = {
      {{"scanplot four.bmp,1,2"}, QPoint(5, 10), QSize(5, 5)},
      {{"defplot 2,3", "scanplot four.bmp,1,2"}, QPoint(2, 6), QSize(2, 3)},
      {{"scanplot four.bmp,x,-1"}, QPoint(0, -5), QSize(5, 5)},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(draw(c.lines)) << c.lines.back();
    const QPoint r = c.redCell;
    const int w = c.cell.width(), h = c.cell.height();
    const int area = w * h;
    const Found red = find(back(), kRed), blue = find(back(), kBlue);
    EXPECT_EQ(red.bounds, QRect(r, c.cell) & back().rect()) << c.lines.back();
    EXPECT_EQ(find(back(), kGreen).bounds, QRect(r + QPoint(w, 0), c.cell) & back().rect()) << c.lines.back();
    EXPECT_EQ(blue.bounds, QRect(r + QPoint(0, h), c.cell)) << c.lines.back();
    EXPECT_EQ(find(back(), kWhite).bounds, QRect(r + QPoint(w, h), c.cell)) << c.lines.back();
    EXPECT_EQ(blue.count, area) << c.lines.back();
  }
  // Nothing happens for a missing picture, and outside the picture screen.
  ASSERT_TRUE(draw({"scanplot nothere.bmp,1,1"}));
  EXPECT_EQ(find(back(), kBlack).count, 60 * 50);
  ASSERT_TRUE(run({"modo= 4", "cls 000000", "scanplot four.bmp,0,0"}));
  EXPECT_EQ(find(st().monitor.monitorBuffer, kRed).count, 0);
}

TEST_F(CanvasGame, ScanplotOnShowsEachPixelOrRowAndWaits) {
  writePicture("four.bmp", {{kRed, kGreen}, {kBlue, kWhite}});
  struct Case {
    std::string mode, delay;
    long slept;
  };
  const Case cases[] = {
      {"on", "", 4 * 5},   {"on", "2", 4 * 2}, {"on", "x", 4 * 5}, {"ON", "", 2 * 50},
      {"ON", "3", 2 * 30}, {"off", "9", 0},    {"", "", 0},        {"on", "0", 0},
  };
  for (const Case& c : cases) {
    const long slept = p->host.sleptMs;
    ASSERT_TRUE(draw({"scanplot four.bmp,0,0," + c.mode + "," + c.delay})) << c.mode << c.delay;
    EXPECT_EQ(p->host.sleptMs - slept, c.slept) << c.mode << c.delay;
    EXPECT_EQ(find(back(), kWhite).bounds, QRect(5, 5, 5, 5)) << c.mode << c.delay;
  }
  // What the screen shows at each pass of events: the first picture with
  // a cell on it holds the first cell only ("on"), or the first row ("ON").
  for (const std::string mode : {"on", "ON"}) {
    std::vector<QImage> frames;
    std::function<void()> look = [&] {
      frames.push_back(st().Tela.picture().copy());
      p->host.onPump = look;
    };
    p->host.onPump = look;
    ASSERT_TRUE(run({"clearbuf 000000", "defplot", "scanplot four.bmp,0,0," + mode}));
    p->host.onPump = nullptr;
    const auto first = std::find_if(frames.begin(), frames.end(), [](const QImage& f) { return at(f, 2, 2) == kRed; });
    ASSERT_NE(first, frames.end()) << mode;
    EXPECT_EQ(at(*first, 7, 2), mode == "on" ? kBlack : kGreen) << mode;
    EXPECT_EQ(at(*first, 2, 7), kBlack) << mode;
  }
  // Stopping the runs ends the scan: once the first cell shows, no more.
  std::function<void()> stopAtFirstCell = [&] {
    if (at(st().Tela.picture(), 2, 2) == kRed) p->host.stopRequested = true;
    else p->host.onPump = stopAtFirstCell;
  };
  ASSERT_TRUE(run({"clearbuf 000000"}));
  p->host.onPump = stopAtFirstCell;
  run({"defplot", "scanplot four.bmp,0,0,on,5"});
  p->host.onPump = nullptr;
  p->host.stopRequested = false;
  EXPECT_EQ(at(back(), 2, 2), kRed);
  EXPECT_EQ(at(back(), 7, 2), kBlack);
  EXPECT_EQ(at(back(), 7, 7), kBlack);
}
