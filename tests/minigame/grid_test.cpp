/*
 * Tests for the mini-game grid, tile, frame and sprite words, each run as a one-script mini-game
 * named "grid" in a fixture folder that holds pictures and tile maps written by the tests. The
 * Grid fixture adds helpers that read back the recorded grid cells and the drawn buffer pixels,
 * and that report a run's first error. Suites derived from it prepare pictures in SetUp before
 * each test runs its script lines. Parameterised suites list their cases by a label, and PrintTo
 * makes gtest show that label. A last suite checks that a failing word ends the run with a message
 * naming the file, the line and the command.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <ostream>
#include <vector>

#include "minigamegame.h"
#include "presentation/layout.h"
#include "text/strings.h"

using namespace corvant;
using corvant::test::MiniGameFixture;

namespace {

// Plain RGB values with no alpha byte; pictures get 0xFF000000 added when written, and the readers
// mask it off again, so these compare directly.
constexpr QRgb kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kMagenta = 0xFF00FF;

// A strip of solid tiles of `size`, side by side.
QImage strip(const std::vector<QRgb>& colours, QSize size) {
  // Tile k takes columns k*w to k*w+w-1; for example, two 3 x 3 tiles make a 6 x 3 image, the
  // second starting at x = 3.
  QImage image(size.width() * static_cast<int>(colours.size()), size.height(), QImage::Format_RGB32);
  for (size_t k = 0; k < colours.size(); ++k)
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x)
        image.setPixel(static_cast<int>(k) * size.width() + x, y, colours[k] | 0xFF000000u);
  return image;
}

// Helpers shared by every suite below; `at` reads the drawn buffer, while grid().at reads the
// recorded cell values.
struct Grid : MiniGameFixture {
  MiniGameGrid& grid() { return mg().grid; }
  // The alpha byte is masked off so a pixel compares equal to the k colours and to background()
  // and text().
  QRgb at(int x, int y) { return mg().buffer.pixel(x, y) & 0xFFFFFF; }
  QRgb background() { return backgroundColour(g.rt).rgb() & 0xFFFFFF; }
  QRgb text() { return textColour(g.rt).rgb() & 0xFFFFFF; }
  // Saves into the fixture's folder, where the scripts look up pictures by bare file name; a
  // failed save fails the test.
  void picture(const std::string& name, const QImage& image) {
    ASSERT_TRUE(image.save(g.folder.path() + QString::fromStdString(name))) << name;
  }
  // Runs the lines as the mini-game script "grid"; the failure, if any.
  std::string fails(const std::vector<std::string>& lines) {
    // Clearing first makes errors.front() belong to this run and not to an earlier one.
    g.host.errors.clear();
    if (play({{"grid", lines}}, "grid")) return "";
    return g.host.errors.empty() ? "failed without a message" : g.host.errors.front();
  }
  // The ASSERT only ends this helper, so the calling test goes on with its checks after a failed
  // run, and those checks fail too.
  void runs(const std::vector<std::string>& lines) {
    const std::string failure = fails(lines);
    ASSERT_EQ(failure, "");
  }
};

// ------------------------------------------------------------------- cells

struct Cell {
  // One expected grid value; 0 is what an empty or never-set cell reads.
  int column, row, value;
};
struct CellCase {
  const char* what;
  std::vector<std::string> lines;
  std::vector<Cell> cells;
  // Where grid().last must stand after the lines; plotxy, lineplot and the other words move it,
  // and setplot leaves it alone.
  QPoint last;
};
// Lets gtest name each case by its label in the output.
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.what; }
struct GridCells : Grid, ::testing::WithParamInterface<CellCase> {};

TEST_P(GridCells, RecordsWhatTheWordsSet) {
  const CellCase& c = GetParam();
  // Both are reset because a fixture of this suite may share grid state with earlier cases.
  grid().clear();
  grid().last = QPoint(0, 0);
  runs(c.lines);
  for (const Cell& cell : c.cells)
    EXPECT_EQ(grid().at(cell.column, cell.row), cell.value) << cell.column << "," << cell.row;
  EXPECT_EQ(grid().last, c.last);
}

// The grid is 190 by 105 cells, so 189,104 is its last cell and 190 or -1 fall outside; a plot
// outside records nothing but still moves `last`. Traced plotxy case: lineplot puts last at
// (10,5); "1X01" sets 11 and 12 to 255, leaves the 7 at 13 because '0' skips, sets 14 to 255, and
// then last becomes (10,6); "X" then fills (11,6), and last becomes (10,7).
INSTANTIATE_TEST_SUITE_P(
    Cases, GridCells,
    ::testing::Values(
        CellCase{"plot at the last cell of the grid", {"plot 189,104"}, {{189, 104, 255}}, {189, 104}},
        CellCase{"plot past the grid is not recorded", {"plot 190,0", "plot -1,3"}, {{189, 0, 0}, {0, 3, 0}}, {-1, 3}},
        CellCase{"unplot empties the cell", {"plot 4,4", "unplot 4,4"}, {{4, 4, 0}}, {4, 4}},
        CellCase{"plotxy fills the 1s and Xs right of the last cell and moves a row down",
                 {"setplot 13,5,7", "lineplot 10,5", "plotxy 1X01", "plotxy= X"},
                 {{10, 5, 0}, {11, 5, 255}, {12, 5, 255}, {13, 5, 7}, {14, 5, 255}, {11, 6, 255}, {15, 5, 0}},
                 {10, 7}},
        CellCase{"setplot takes 0 to 255 only",
                 {"setplot 2,2,300", "setplot 3,3,-1", "setplot 4,4,200"},
                 {{2, 2, 0}, {3, 3, 0}, {4, 4, 200}},
                 {0, 0}},
        CellCase{"clearplot empties the grid and the last cell", {"plot 7,8", "clearplots"}, {{7, 8, 0}}, {0, 0}},
        CellCase{"defplot clears the grid", {"plot 7,8", "defplot 6,6"}, {{7, 8, 0}}, {7, 8}}));

TEST_F(Grid, GetplotAndIfplotReadOnlyCellsOfTheGrid) {
  g.rt.state.registers[3] = "kept";
  g.rt.state.registers[4].clear();
  runs({"plot 189,104", "getplot 1,189,104", "plot 190,0", "getplot 3,190,0", "setplot 5,6,42", "gettile= 2,5,6",
        "ifplot 189,104,255,hit", "reg$ 4,miss", ":hit", "ifplot= 190,0,255,far", "reg$ 4,no", ":far", "setplot 0,0,0",
        "ifplot 0,0,256,zero", "reg$ 4,kept", ":zero"});
  // Register 4 ends as "nokept": the first ifplot jumps over "miss", the ifplot= outside the grid
  // does not jump, so "no" is appended, and 0 is not 256, so "kept" is appended too.
  EXPECT_EQ(g.reg(1), "255");
  EXPECT_EQ(g.reg(2), "42");
  EXPECT_EQ(g.reg(3), "kept");
  EXPECT_EQ(g.reg(4), "nokept");
  // The last register of the list is not one getplot writes.
  const int last = g.rt.state.registerCount;
  // The index equal to registerCount is written directly, so getplot has to leave it holding
  // "last".
  g.rt.state.registers[static_cast<size_t>(last)] = "last";
  runs({"getplot " + std::to_string(last) + ",189,104"});
  EXPECT_EQ(g.reg(last), "last");
}

// Three separate runs; the value set in the first is still read back after a run that turned the
// window off.
TEST_F(Grid, TheGridOutlivesTheWindow) {
  runs({"setplot 9,9,77"});
  runs({"setpelvaro off"});
  runs({"getplot 1,9,9"});
  EXPECT_EQ(g.reg(1), "77");
}

TEST_F(Grid, PlotPaintsScaledCellsInTheTextOrGivenColour) {
  ASSERT_NE(text(), background());
  runs({"plot 1,1", "plot 3,0,FF0000", "plot 5,5", "unplot 5,5"});
  // Cells are 5 x 5 pixels here, so cell (1,1) covers pixels 5 to 9 on both axes; unplot 5,5
  // clears (25,25) back to background.
  EXPECT_EQ(at(5, 5), text());
  EXPECT_EQ(at(9, 9), text());
  EXPECT_EQ(at(10, 10), background());
  EXPECT_EQ(at(4, 4), background());
  // The given colour FF0000 paints cell (3,0), which is pixels 15 to 19 across and 0 to 4 down.
  EXPECT_EQ(at(15, 0), kRed);
  EXPECT_EQ(at(19, 4), kRed);
  EXPECT_EQ(at(25, 25), background());
  // A colour that is no colour ends the run.
  const std::string failure = fails({"plot 1,0,zz"});
  EXPECT_TRUE(text::contains(failure, "'zz' is not a colour")) << failure;
}

TEST_F(Grid, DefplotTwoByTwoMakesFourPixelCellsThatSpanTheWindow) {
  runs({"defplot 2,2", "plot 189,104", "plot 0,0"});
  EXPECT_EQ(grid().cell, QSize(4, 4));
  // 190 x 105 cells of 4 pixels give 760 x 420 pixels, so cell (189,104) covers pixels 756 to 759
  // by 416 to 419.
  EXPECT_EQ(at(759, 419), text());
  EXPECT_EQ(at(755, 415), background());
  EXPECT_EQ(at(756, 416), text());
  EXPECT_EQ(at(3, 3), text());
  EXPECT_EQ(at(4, 4), background());
  // The tile strip is one blank cell of the new size.
  EXPECT_EQ(mg().TMtls.picture().size(), QSize(4, 4));
  EXPECT_EQ(mg().TMtls.picture().pixel(2, 2) & 0xFFFFFF, background());
  // Defaults 5 by 4; text that is no number gives 4.
  runs({"defplot"});
  // With no arguments both sides take their defaults.
  EXPECT_EQ(grid().cell, QSize(5, 4));
  runs({"defplot x,9"});
  EXPECT_EQ(grid().cell, QSize(4, 9));
  // Puts the 5 x 5 cells back.
  runs({"defplot 5,5"});
}

TEST_F(Grid, ScanplotMakesCellsOfThePicturesPixels) {
  QImage small(2, 2, QImage::Format_RGB32);
  small.setPixel(0, 0, 0xFF000000u | kRed);
  small.setPixel(1, 0, 0xFF000000u | background());
  small.setPixel(0, 1, 0xFF000000u | kBlue);
  small.setPixel(1, 1, 0xFF000000u | kGreen);
  picture("scan.png", small);
  // Each picture pixel becomes one cell at (10 + x, 20 + y), painted in that pixel's colour. A
  // pixel in the background colour records 0 and any other records 255, so cell (10,21) covers
  // pixels 50 to 54 by 105 to 109 and shows blue.
  runs({"scanplot scan.png,10,20"});
  EXPECT_EQ(grid().at(10, 20), 255);
  EXPECT_EQ(grid().at(11, 20), 0);
  EXPECT_EQ(grid().at(11, 21), 255);
  EXPECT_EQ(at(50, 100), kRed);
  EXPECT_EQ(at(59, 109), kGreen);
  EXPECT_EQ(at(54, 109), kBlue);
  // Shown row by row, with the same result.
  grid().clear();
  // Placed at 0,0 this time, so cell (1,1) ends at pixel (9,9) of the Tela picture.
  runs({"scanplot scan.png,0,0,ON,0"});
  EXPECT_EQ(grid().at(1, 1), 255);
  EXPECT_EQ(mg().Tela.picture().pixel(9, 9) & 0xFFFFFF, kGreen);
}

TEST_F(Grid, PutplotDrawsAPictureAtTheCellLeavingMagentaOut) {
  QImage two = strip({kBlue, kMagenta}, QSize(3, 3));
  picture("put.png", two);
  runs({"putplot 2,1,put.png", "putplot 0,0,missing.png", "putplot 0,0"});
  // Cell (2,1) starts at pixel (10,5); the 3 x 3 blue half covers pixels 10 to 12, and the magenta
  // half from 13 on is not drawn. Neither a missing file nor a missing name fails the run, and
  // putplot records no grid value.
  EXPECT_EQ(at(10, 5), kBlue);
  EXPECT_EQ(at(12, 7), kBlue);
  EXPECT_EQ(at(13, 5), background());
  EXPECT_EQ(grid().at(2, 1), 0);
}

TEST_F(Grid, PlotAndPutplotFollowTheScaleOfModeFour) {
  picture("put.png", strip({kBlue, kMagenta}, QSize(3, 3)));
  // The first run sets the window to 200 x 100, and the second run starts from the 500 x 400
  // window.
  ASSERT_TRUE(play({{"grid", {"fim"}}}, "grid", ",0,0,200,100"));
  mg().window.resize(500, 400);
  ASSERT_TRUE(play({{"grid", {"modo= 4", "plot 1,1", "putplot 8,0,put.png"}}}, "grid", ",()"));
  // 500 / 200 = 2.5, and 400 / 100 = 4 would not fit the width.
  ASSERT_DOUBLE_EQ(mg().scale, 2.5);
  // The cell (5, 5, 5, 5) scaled: (12, 12, 12, 12).
  EXPECT_EQ(at(11, 11), background());
  EXPECT_EQ(at(12, 12), text());
  EXPECT_EQ(at(23, 23), text());
  EXPECT_EQ(at(24, 24), background());
  // The picture is enlarged, its place is not: 15 x 7 at (40, 0).
  EXPECT_EQ(at(40, 0), kBlue);
  EXPECT_EQ(at(46, 6), kBlue);
  EXPECT_EQ(at(40, 7), background());
  EXPECT_EQ(at(39, 0), background());
}

// ------------------------------------------------------------------- tiles

struct Tiles : Grid {
  // tiles.png is 15 x 5: blue at x 0 to 4, red at 5 to 9, green at 10 to 14.
  void SetUp() override {
    // Tile 0 blue, 1 red, 2 green with a magenta middle.
    QImage tiles = strip({kBlue, kRed, kGreen}, QSize(5, 5));
    // The green tile's local pixel (2,2).
    tiles.setPixel(12, 2, 0xFF000000u | kMagenta);
    picture("tiles.png", tiles);
    // Each line holds two-digit hexadecimal pairs, one per map column: three rows of two columns.
    g.folder.write("map.tlm", {"0102", "00Ff", "0201"});
  }
};

TEST_F(Tiles, TheMapIsReadAsDecimalTextWithHeadings) {
  runs({"tilemap map.tlm,tiles.png"});
  // One heading row and one heading column are added to the 3 x 2 map; cell() takes the column
  // first.
  EXPECT_EQ(mg().SG2.rowCount(), 4);
  EXPECT_EQ(mg().SG2.columnCount(), 3);
  EXPECT_EQ(mg().SG2.cell(1, 1), "1");
  EXPECT_EQ(mg().SG2.cell(2, 2), "255");
  EXPECT_EQ(mg().SG2.cell(1, 3), "2");
  // The heading of column 2 is 1, so the headings count map columns from 0.
  EXPECT_EQ(mg().SG2.cell(2, 0), "1");
  EXPECT_EQ(mg().TMtls.picture().size(), QSize(15, 5));
}

TEST_F(Tiles, DrawingTheMapSkipsEmptyCellsAndRecordsTheRest) {
  // The arguments are cell column, cell row, columns, rows, map column offset and map row offset.
  // "2,4,2,1" draws map row 0, "0102", from cell (2,4), so tile 1 lands at pixel (10,20) and tile
  // 2 at (15,20).
  runs({"setplot 3,5,9", "tilemap map.tlm,tiles.png", "tilemap 2,4,2,1", "tilemap 3,5,1,9,0,1"});
  // Map row 0 at cells (2,4), (3,4); only one row asked for.
  EXPECT_EQ(at(10, 20), kRed);
  EXPECT_EQ(at(15, 20), kGreen);
  EXPECT_EQ(at(17, 22), background());  // the magenta pixel is left out
  EXPECT_EQ(grid().at(2, 4), 1);
  EXPECT_EQ(grid().at(3, 4), 2);
  EXPECT_EQ(grid().at(2, 5), 0);
  // From map row 1: "00" is skipped and the grid keeps its value, "02" drawn.
  EXPECT_EQ(grid().at(3, 5), 9);
  EXPECT_EQ(at(15, 25), background());
  EXPECT_EQ(grid().at(3, 6), 2);
  // The map has only three rows, so the nine rows asked for stop after map row 2.
  EXPECT_EQ(grid().at(3, 7), 0);
}

TEST_F(Tiles, TheDefaultSizeFillsTheWindowAndOffsetsMoveOverTheMap) {
  // The first line loads without drawing; the second leaves the size empty and starts at map
  // column 1.
  runs({"tilemap map.tlm,tiles.png", "tilemap 0,0,,,1,-4"});
  // Map column 1 from row 0 (a negative row offset is 0).
  EXPECT_EQ(grid().at(0, 0), 2);
  EXPECT_EQ(grid().at(0, 1), 255);
  EXPECT_EQ(grid().at(0, 2), 1);
  EXPECT_EQ(grid().at(1, 0), 0);
  // Cell (0,2) holds tile 1, red, from pixel (0,10).
  EXPECT_EQ(at(2, 12), kRed);
  // A tile number past the strip's end records but draws nothing.
  EXPECT_EQ(at(2, 7), background());
  // A map column offset left of the map draws the map further right.
  grid().clear();
  // With offset -2, map column 0 lands at grid column 2.
  runs({"tilemap 0,0,,,-2"});
  EXPECT_EQ(grid().at(2, 0), 1);
  EXPECT_EQ(grid().at(3, 0), 2);
}

TEST_F(Tiles, AMissingMapEndsTheCommandBeforeTheStrip) {
  runs({"defplot 5,5", "tilemap nothere.tlm,tiles.png"});
  // defplot 5,5 left a blank 5 x 5 tile strip, which the missing map keeps.
  EXPECT_EQ(mg().TMtls.picture().size(), QSize(5, 5));
  runs({"tilemap ,tiles.png"});
  EXPECT_EQ(mg().TMtls.picture().size(), QSize(15, 5));
}

TEST_F(Tiles, TileAndTilesPlaceTilesAroundACell) {
  // tiles takes a cell, the tile for that cell, and a list of column offset, row offset and tile
  // groups. "0|1|1" puts tile 1 at (10,11), and "2|0|0" puts tile 0 at (12,10). An empty list
  // places only the first tile, and tile 300 is drawn nowhere in the grid.
  runs({"tilemap ,tiles.png", "tile 1,1,2", "tiles= 10,10,2,0|1|1|2|0|0", "tiles 20,20,1,", "tile 0,0,300"});
  EXPECT_EQ(at(7, 7), background());  // tile: magenta left out
  EXPECT_EQ(at(5, 5), kGreen);
  EXPECT_EQ(grid().at(1, 1), 2);
  // Local pixel (2,2) of tile 2 at cell (10,10); tiles copies magenta as it is.
  EXPECT_EQ(at(52, 52), kMagenta);  // tiles: copied whole
  EXPECT_EQ(grid().at(10, 10), 2);
  EXPECT_EQ(grid().at(10, 11), 1);
  EXPECT_EQ(at(50, 55), kRed);
  EXPECT_EQ(grid().at(12, 10), 0);
  EXPECT_EQ(at(60, 50), kBlue);
  EXPECT_EQ(grid().at(20, 20), 1);
  // A tile number the grid cannot hold is not recorded.
  EXPECT_EQ(grid().at(0, 0), 0);
}

// ------------------------------------------------------------------ frames

struct Frames : Grid {
  void SetUp() override {
    // Three 4 x 4 frames: red, green with a magenta corner, blue.
    QImage frames = strip({kRed, kGreen, kBlue}, QSize(4, 4));
    // The top-left pixel of frame 1, which spans x 4 to 7.
    frames.setPixel(4, 0, 0xFF000000u | kMagenta);
    picture("frames.png", frames);
    // The same stacked: blue on top, then red, then green.
    QImage stacked(4, 12, QImage::Format_RGB32);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 4; ++x) stacked.setPixel(x, y, 0xFF000000u | (y < 4 ? kBlue : y < 8 ? kRed : kGreen));
    // The top-left pixel of frame 1, which spans y 4 to 7 in the stacked strip.
    stacked.setPixel(0, 4, 0xFF000000u | kMagenta);
    picture("stacked.png", stacked);
  }
};

TEST_F(Frames, FramesDrawStretchedAndOnlyWhenTheStripHasThem) {
  // frame takes the frame number, the place and an optional stretched size: "2,20,20,8,2" draws
  // blue over x 20 to 27 and y 20 to 21. Frames 3 and -1 are outside the three-frame strip and
  // draw nothing.
  runs({"frame frames.png,3", "frame 1,10,10", "frame 2,20,20,8,2", "frame 3,30,30", "frame -1,30,30"});
  EXPECT_EQ(grid().frames.frame, QSize(4, 4));
  EXPECT_EQ(at(10, 10), background());
  EXPECT_EQ(at(11, 10), kGreen);
  EXPECT_EQ(at(13, 13), kGreen);
  EXPECT_EQ(at(27, 21), kBlue);
  EXPECT_EQ(at(27, 22), background());
  EXPECT_EQ(at(30, 30), background());
}

TEST_F(Frames, VerticalStripsStackTheirFrames) {
  // bateu? takes the point, the frame number, the frame's place and a label; the point (50,50) is
  // frame 1's magenta corner and misses, while (51,50) is red and jumps.
  runs({"frame stacked.png,3,vertical", "frame 0,0,0", "frame 1,0,10", "reg= 1,miss", "bateu? 50,50,1,50,50,hit",
        "bateu? 51,50,1,50,50,hit", "fim", ":hit", "reg= 1,hit"});
  EXPECT_TRUE(grid().frames.vertical);
  EXPECT_EQ(grid().frames.frame, QSize(4, 4));
  EXPECT_EQ(at(0, 0), kBlue);
  EXPECT_EQ(at(0, 10), background());  // the magenta corner of frame 1
  EXPECT_EQ(at(1, 10), kRed);
  EXPECT_EQ(g.reg(1), "hit");
  // Loading the same strip again only divides it anew.
  runs({"frame stacked.png,2,h"});
  EXPECT_FALSE(grid().frames.vertical);
  EXPECT_EQ(grid().frames.frame, QSize(2, 12));
}

struct HitCase {
  const char* what;
  std::string line;
  bool hit;
};
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.what; }
struct FrameHits : Frames, ::testing::WithParamInterface<HitCase> {};

TEST_P(FrameHits, HitsOnlyTheFramesOwnPixels) {
  // Register 1 stays "miss" unless the tested line jumps to ":hit"; the lower-case "H" also
  // chooses a horizontal strip.
  runs({"frame frames.png,3,H", "reg= 1,miss", GetParam().line, "fim", ":hit", "reg= 1,hit"});
  EXPECT_EQ(g.reg(1), GetParam().hit ? "hit" : "miss");
}

// Frames are 4 x 4 at (100,50). Point 105 is local x 5, outside the frame although the next frame
// in the strip has a pixel there. The same corner counts in frame 0 because frame 0 is red there.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameHits,
    ::testing::Values(HitCase{"a pixel of frame 1", "bateu? 102,51,1,100,50,hit", true},
                      HitCase{"the magenta corner of frame 1", "bateu? 100,50,1,100,50,hit", false},
                      HitCase{"the same corner of frame 0", "iftransp= 100,50,0,100,50,hit", true},
                      HitCase{"right of the frame, on the next one", "bateu? 105,50,0,100,50,hit", false},
                      HitCase{"left of the frame", "bateu? 99,50,0,100,50,hit", false},
                      HitCase{"a frame past the strip", "bateu? 100,50,3,100,50,hit", false},
                      HitCase{"no label", "bateu? 102,51,1,100,50", false}));

// ----------------------------------------------------------------- sprites

struct Sprites : Grid {
  // An 8 x 4 strip: frame 0 red, frame 1 green.
  void SetUp() override { picture("walk.png", strip({kRed, kGreen}, QSize(4, 4))); }
};

TEST_F(Sprites, ADelayOfThreeShowsEachFrameForThreeDraws) {
  // The eighth argument is the delay; the empty ones between keep their defaults.
  runs({"loadsprite hero,walk.png,2,,,,,3"});
  std::string shown;
  for (int draw = 0; draw < 7; ++draw) {
    runs({"sprite hero,0,0"});
    shown += at(1, 1) == kRed ? "R" : at(1, 1) == kGreen ? "G" : "?";
  }
  // Frames 0, 0, 0, 1, 1, 1, then wrapping back to 0 on the seventh draw.
  EXPECT_EQ(shown, "RRRGGGR");
}

TEST_F(Sprites, ADelayOfNothingAdvancesEveryDrawAndAGivenFrameIsShown) {
  runs({"loadsprite fast,walk.png,2"});
  std::string shown;
  // The draws show frame 0, then 1, then 0 again. The given frame 1 is then shown, and frame 7,
  // past the two-frame strip, leaves pixel (1,1) neither red nor green.
  for (const char* line : {"sprite fast,0,0", "sprite fast", "sprite fast", "sprite fast,,,1", "sprite fast,,,7"}) {
    runs({line});
    shown += at(1, 1) == kRed ? "R" : at(1, 1) == kGreen ? "G" : "-";
  }
  EXPECT_EQ(shown, "RGRG-");
}

TEST_F(Sprites, TheZoomStretchesTheFrameAndTheDefaultsComeFromTheCount) {
  // A loadsprite with no arguments creates one sprite, with no file, that "spt1" reaches.
  runs({"loadsprite", "sprite spt1,5,5"});
  ASSERT_EQ(grid().sprites.size(), 1u);
  EXPECT_EQ(grid().sprites[0].file, "");
  runs({"loadsprite big,walk.png,2", "sprite big,10,10,0,2.5"});
  EXPECT_EQ(at(10, 10), kRed);
  EXPECT_EQ(at(19, 19), kRed);
  EXPECT_EQ(at(20, 20), background());
  const MiniGameSprite* big = grid().sprite("big");
  ASSERT_NE(big, nullptr);
  // The box keeps the unzoomed 4 x 4 frame size even though the 2.5 zoom draws it over 10 x 10
  // pixels, x 10 to 19.
  EXPECT_EQ(big->boxWidth, 4);
  EXPECT_EQ(big->boxHeight, 4);
  EXPECT_EQ(big->x, 10);
}

struct CollisionCase {
  const char* what;
  std::vector<std::string> second;  // loading and placing sprite b
  bool collide;
};
void PrintTo(const CollisionCase& c, std::ostream* os) { *os << c.what; }
struct SpriteCollisions : Sprites, ::testing::WithParamInterface<CollisionCase> {};

TEST_P(SpriteCollisions, BoxesThatTouchCollide) {
  // Sprite a has a 10 x 10 box at offset 0,0, placed at (0,0); arguments four to seven are the box
  // offset and size.
  std::vector<std::string> lines = {"loadsprite a,walk.png,2,0,0,10,10", "sprite a,0,0"};
  lines.insert(lines.end(), GetParam().second.begin(), GetParam().second.end());
  lines.insert(lines.end(), {"reg= 1,apart", "collsprite a,b,hit", "fim", ":hit", "reg= 1,hit"});
  runs(lines);
  EXPECT_EQ(g.reg(1), GetParam().collide ? "hit" : "apart");
}

// Box b is 5 x 5. At x 11 it starts one pixel past a's right edge at 10. Offset 2 moves it to 12.
// A zoom of 0.2 shrinks it to span -5 to -4, and a zoom of 2 stretches it to span -10 to 0, which
// touches a.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteCollisions,
    ::testing::Values(
        CollisionCase{"sharing the right edge", {"loadsprite b,walk.png,2,0,0,5,5", "sprite b,10,0"}, true},
        CollisionCase{"one pixel right of it", {"loadsprite b,walk.png,2,0,0,5,5", "sprite b,11,0"}, false},
        CollisionCase{"sharing the bottom edge", {"loadsprite b,walk.png,2,0,0,5,5", "sprite b,3,10"}, true},
        CollisionCase{"the box's offset moves it away", {"loadsprite b,walk.png,2,2,0,5,5", "sprite b,10,0"}, false},
        CollisionCase{"zoomed down, falls short", {"loadsprite b,walk.png,2,0,0,5,5", "sprite b,-5,0,,0.2"}, false},
        CollisionCase{"zoomed up to reach it", {"loadsprite b,walk.png,2,0,0,5,5", "sprite b,-10,0,,2"}, true},
        CollisionCase{"no such sprite", {}, false}));

// ---------------------------------------------------------------- failures

struct FailureCase {
  const char* what;
  std::vector<std::string> lines;
  std::string message;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }
struct GridFailures : Grid, ::testing::WithParamInterface<FailureCase> {};

TEST_P(GridFailures, EndTheRunNamingTheFileAndLine) {
  // Three 3-pixel frames make a 9-pixel width, which 2 does not divide.
  picture("walk.png", strip({kRed, kGreen, kBlue}, QSize(3, 4)));
  g.folder.write("hex.tlm", {"0102", "01ZZ"});
  g.folder.write("short.tlm", {"010203", "0102"});
  g.folder.write("good.tlm", {"05"});
  const FailureCase& c = GetParam();
  std::vector<std::string> lines = {"reg= 1,before", "tilemap good.tlm"};
  lines.insert(lines.end(), c.lines.begin(), c.lines.end());
  lines.push_back("reg= 1,after");
  const std::string failure = fails(lines);
  EXPECT_TRUE(text::contains(failure, c.message)) << failure;
  EXPECT_TRUE(text::contains(failure, "grid.scp, line 3\n" + c.lines.front())) << failure;
  // The last line never runs, and good.tlm stays the loaded map.
  EXPECT_EQ(g.reg(1), "before");
  EXPECT_FALSE(mg().running);
  // A damaged map leaves the one loaded before.
  EXPECT_EQ(mg().SG2.cell(1, 1), "5");
}

// Column 2 means the second pair of the line, "ZZ".
INSTANTIATE_TEST_SUITE_P(
    Cases, GridFailures,
    ::testing::Values(
        FailureCase{"a map pair that is not hexadecimal",
                    {"tilemap hex.tlm"},
                    "The tile map hex.tlm, line 2, column 2: 'ZZ' is not a hexadecimal number"},
        FailureCase{"a map line shorter than the first",
                    {"tilemap short.tlm"},
                    "The tile map short.tlm, line 2, holds fewer than the 3 columns of its first line"},
        FailureCase{
            "a tiles item that is no number", {"tiles 0,0,1,1|x|2|"}, "'x' in the tiles list is not a whole number"},
        FailureCase{"a tiles item left empty", {"tiles 0,0,1,1||2|"}, "'' in the tiles list is not a whole number"},
        FailureCase{"a tiles list with half a group", {"tiles 0,0,1,1|2|"}, "does not hold whole groups"},
        FailureCase{"a sprite strip its frames do not divide",
                    {"loadsprite s,walk.png,2"},
                    "The sprite strip walk.png is 9 pixels wide and cannot be divided into 2 frames"},
        FailureCase{"a sprite strip of no frames", {"loadsprite s,walk.png,0"}, "cannot be divided into 0 frames"},
        FailureCase{"a frame strip of no frames",
                    {"frame walk.png,-1"},
                    "The frame strip walk.png cannot be divided into -1 frames"}));

}  // namespace
