// The mini-game's drawing words on its drawing buffer, Tela and spare
// buffer, its texts and their areas, and its colour settings.
#include <gtest/gtest.h>

#include <QFile>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "imaging/picture.h"
#include "minigame/interpreter.h"
#include "minigame/pointer.h"
#include "minigamegame.h"
#include "text/strings.h"

using namespace corvant;
using corvant::test::MiniGameFixture;

namespace {

// Black is the background colour SetUp sets, so the helpers below count any pixel that is not
// black as drawn.
const QColor kBlack(Qt::black);
const QColor kRed(0xFF, 0, 0);
const QColor kGreen(0, 0xFF, 0);
const QColor kBlue(0, 0, 0xFF);

// A window of 100 x 80 on a black background, white text, the script ended:
// each test then runs its lines one by one, as a run would.
struct Drawing : MiniGameFixture {
  // The text settings are set before play so the run starts with them. Font size 10 is what gives
  // the 15-pixel lines the print, link and scroll tests count on.
  void SetUp() override {
    g.rt.state.text.backgroundColour = "000000";
    g.rt.state.text.textColour = "FFFFFF";
    g.rt.state.text.fontSize = 10;
    // A fatal failure here makes gtest skip the test body. The one-line script ends at once and
    // leaves a 100 x 80 window that every test below draws in.
    ASSERT_TRUE(play({{"a", {"fim"}}}, "a", ",0,0,100,80"));
  }
  // Each line goes straight to the interpreter on the same runtime. Pen, scale, areas and pictures
  // therefore carry over from one line to the next and from one call to the next. Unlike play, no
  // script is built and no result is checked.
  void run(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) executeMiniGameLine(g.rt, line);
  }
  // Each reads one pixel of one of the three pictures. Tela's picture is reached through
  // Tela.picture().
  QColor buffer(int x, int y) { return mg().buffer.pixelColor(x, y); }
  QColor tela(int x, int y) { return mg().Tela.picture().pixelColor(x, y); }
  QColor spare(int x, int y) { return mg().spare.pixelColor(x, y); }
  // The rows of the buffer holding anything but black.
  std::pair<int, int> drawnRows(const QRect& within) {
    // Both stay -1 when every pixel in the rectangle is black; tests use first == -1 to mean
    // nothing was drawn. The scan includes bottom() and right(), and QRect sets those to top +
    // height - 1 and left + width - 1.
    int first = -1, last = -1;
    for (int y = within.top(); y <= within.bottom(); ++y)
      for (int x = within.left(); x <= within.right(); ++x)
        if (buffer(x, y) != kBlack) {
          if (first < 0) first = y;
          last = y;
        }
    return {first, last};
  }
  // Unlike drawnRows, endRow is exclusive and every column of the picture is scanned, so it works
  // on any QImage, such as a saved copy of the buffer.
  static bool anyRowDrawn(const QImage& picture, int firstRow, int endRow) {
    for (int y = firstRow; y < endRow; ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (picture.pixelColor(x, y) != kBlack) return true;
    return false;
  }
  // It needs an exact colour match, so anti-aliased text pixels in other shades do not count. It
  // returns on the first hit.
  bool anyPixel(const QRect& within, QColor colour) {
    for (int y = within.top(); y <= within.bottom(); ++y)
      for (int x = within.left(); x <= within.right(); ++x)
        if (buffer(x, y) == colour) return true;
    return false;
  }
};

// A point and the colour a picture is expected to hold there after the lines run.
struct Dot {
  QPoint at;
  QColor colour;
};

// what labels failures; scale is put on the mini-game before the lines run; pen is the pen
// position expected afterwards.
struct CanvasCase {
  const char* what;
  double scale;
  std::vector<std::string> lines;
  std::vector<Dot> dots;
  QPoint pen;
};

struct MiniGameCanvas : Drawing, ::testing::WithParamInterface<CanvasCase> {};

}  // namespace

// The scale is set after SetUp's play, so only this case's lines are drawn at it.
TEST_P(MiniGameCanvas, DrawsOnTheBufferAtTheScale) {
  const CanvasCase& c = GetParam();
  mg().scale = c.scale;
  run(c.lines);
  for (const Dot& d : c.dots)
    EXPECT_EQ(buffer(d.at.x(), d.at.y()), d.colour) << c.what << " at " << d.at.x() << "," << d.at.y();
  EXPECT_EQ(mg().pen.position, c.pen) << c.what;
}

// Worked case: at scale 2, "pixel 3,4" with pixel size 2 starts at 6,8 and is 4 wide, so it covers
// 6..9 by 8..11. The dots check 9,11 is red and 10,8 and 6,12 are black. "moveto 1,5" then "lineto
// 20,5" at scale 2 runs from 2,10 to 40,10 and leaves the pen at 40,10. "paint 1,1,5,5" at scale 2
// fills 2..9 but not 10. With the far corner left empty, paint stops at 49. Shapes that do not
// move the pen leave it at 0,0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MiniGameCanvas,
    ::testing::Values(
        CanvasCase{"a point of pixel size 2 moves the pen onto it",
                   1.0,
                   {"defpixel 2", "pixel 3,4,FF0000"},
                   {{{3, 4}, kRed}, {{4, 5}, kRed}, {{5, 4}, kBlack}, {{3, 6}, kBlack}},
                   {3, 4}},
        CanvasCase{"at scale 2 the point and its size double",
                   2.0,
                   {"defpixel 2", "pixel 3,4,FF0000"},
                   {{{6, 8}, kRed}, {{9, 11}, kRed}, {{10, 8}, kBlack}, {{6, 12}, kBlack}, {{5, 8}, kBlack}},
                   {6, 8}},
        CanvasCase{"a point without a colour takes the text colour; defpixel without a number is 1",
                   1.0,
                   {"defpixel x", "pixel 7,7"},
                   {{{7, 7}, QColor(Qt::white)}, {{8, 7}, kBlack}},
                   {7, 7}},
        CanvasCase{"a line from the pen, scaled, as wide as the scaled pixel size",
                   2.0,
                   {"moveto 1,5", "lineto 20,5,00FF00"},
                   {{{2, 10}, kGreen}, {{20, 10}, kGreen}, {{38, 10}, kGreen}, {{20, 14}, kBlack}, {{44, 10}, kBlack}},
                   {40, 10}},
        CanvasCase{"a filled box covers its corners scaled, up to just before the far one",
                   2.0,
                   {"paint 1,1,5,5,0000FF"},
                   {{{2, 2}, kBlue}, {{9, 9}, kBlue}, {{10, 10}, kBlack}, {{1, 1}, kBlack}},
                   {0, 0}},
        CanvasCase{"a rectangle is an outline",
                   1.0,
                   {"rect 10,10,20,20,FF0000"},
                   {{{10, 15}, kRed}, {{19, 15}, kRed}, {{15, 10}, kRed}, {{15, 15}, kBlack}},
                   {0, 0}},
        CanvasCase{"an ellipse is an outline inside its box",
                   1.0,
                   {"elipse 10,10,31,31,FF0000"},
                   {{{20, 10}, kRed}, {{10, 20}, kRed}, {{20, 20}, kBlack}, {{11, 11}, kBlack}},
                   {0, 0}},
        CanvasCase{"the box of elipse, rect and paint defaults to 50",
                   1.0,
                   {"paint 40,40,,,FF0000"},
                   {{{40, 40}, kRed}, {{49, 49}, kRed}, {{50, 50}, kBlack}},
                   {0, 0}}));

// The first run leaves the pen at 30,30. The second run's line still starts at the corner: 5,0
// turns red and the pen ends at 10,0, which a line from 30,30 would not give.
TEST_F(Drawing, EachRunStartsThePenAtTheCorner) {
  ASSERT_TRUE(play({{"a", {"moveto 30,30", "fim"}}, {"b", {"lineto 10,0,FF0000"}}}, "a", ",0,0,100,80"));
  EXPECT_EQ(mg().pen.position, QPoint(30, 30));
  ASSERT_TRUE(play({{"b", {"lineto 10,0,FF0000"}}}, "b", ",()"));
  EXPECT_EQ(mg().buffer.pixelColor(5, 0), kRed);
  EXPECT_EQ(mg().pen.position, QPoint(10, 0));
}

TEST_F(Drawing, AColourThatIsNoColourEndsTheRun) {
  for (const char* line : {"pixel 1,1,xyz", "paint 1,1,5,5,red", "cleartela zz", "corfnd= qq", "fonte= Arial,big"}) {
    g.host.errors.clear();
    g.rt.state.registers[1].clear();
    EXPECT_FALSE(play({{"bad", {line, "reg$ 1,X"}}}, "bad")) << line;
    ASSERT_EQ(g.host.errors.size(), 1u) << line;
    EXPECT_TRUE(text::contains(g.host.errors[0], "bad.scp, line 1")) << g.host.errors[0];
    EXPECT_EQ(g.reg(1), "") << line;
  }
}

// ------------------------------------------------------------------ refresh

TEST_F(Drawing, RefreshShowsTheWholeBufferOrOnlyItsRectangleAndCountsFrames) {
  // The buffer turns fully red while Tela stays black: nothing reaches Tela before a refresh.
  run({"paint 0,0,100,80,FF0000"});
  ASSERT_EQ(tela(50, 50), kBlack);
  // A rectangle refresh copies only x 10..14 and y 20..25, and it still counts as one frame.
  run({"refresh 10,20,5,6"});
  EXPECT_EQ(mg().frames, 1);
  EXPECT_EQ(tela(10, 20), kRed);
  EXPECT_EQ(tela(14, 25), kRed);
  for (QPoint outside : {QPoint(9, 20), QPoint(10, 19), QPoint(15, 25), QPoint(14, 26), QPoint(50, 50)})
    EXPECT_EQ(tela(outside.x(), outside.y()), kBlack) << outside.x() << "," << outside.y();
  // A plain refresh copies the whole buffer and counts a second frame.
  run({"refresh"});
  EXPECT_EQ(mg().frames, 2);
  EXPECT_EQ(tela(0, 0), kRed);
  EXPECT_EQ(tela(99, 79), kRed);
  // A rectangle is scaled like everything else.
  mg().scale = 2.0;
  run({"paint 0,0,50,40,0000FF", "refresh 1,1,2,2"});
  EXPECT_EQ(tela(2, 2), kBlue);
  EXPECT_EQ(tela(5, 5), kBlue);
  EXPECT_EQ(tela(6, 6), kRed);
}

// ----------------------------------------------------------- buffer copies

namespace {

// The three pictures filled with one colour each before the line runs, and
// what each holds afterwards at some points.
struct CopyCase {
  // The command line under test and the dots each of the three pictures must show afterwards; an
  // empty list means that picture is not checked.
  const char* line;
  std::vector<Dot> buffer, spare, tela;
};

struct MiniGameCopies : Drawing, ::testing::WithParamInterface<CopyCase> {};

}  // namespace

TEST_P(MiniGameCopies, CopiesBetweenThePictures) {
  const CopyCase& c = GetParam();
  // Each picture gets a distinct colour, so every dot's colour tells which picture the pixel came
  // from.
  mg().buffer.fill(kRed);
  mg().spare.fill(kBlue);
  mg().Tela.picture().fill(kGreen);
  run({c.line});
  for (const Dot& d : c.buffer) EXPECT_EQ(buffer(d.at.x(), d.at.y()), d.colour) << c.line << " buffer " << d.at.x();
  for (const Dot& d : c.spare) EXPECT_EQ(spare(d.at.x(), d.at.y()), d.colour) << c.line << " spare " << d.at.x();
  for (const Dot& d : c.tela) EXPECT_EQ(tela(d.at.x(), d.at.y()), d.colour) << c.line << " Tela " << d.at.x();
}

// Worked region: "swapbuf 2,3,4,5" exchanges buffer and spare over x 2..5, y 3..7, so 5,7 swaps
// while 6,7 and 5,8 do not. "copybuffer 10,10,5,5" copies buffer into spare over 10..14. "baktobuf
// 90,70" copies spare from 90,70 to the far corner. "copytel 0,0,1,1" copies a single Tela pixel
// into the buffer. A clearbuf with no colour, or an empty colour after box, fills with the
// background, which is black here. The clearscreen box fills Tela over 1..2 only.
INSTANTIATE_TEST_SUITE_P(
    Cases, MiniGameCopies,
    ::testing::Values(
        CopyCase{
            "swapbuf", {{{0, 0}, kBlue}, {{99, 79}, kBlue}}, {{{0, 0}, kRed}, {{99, 79}, kRed}}, {{{0, 0}, kGreen}}},
        CopyCase{"swapbuf 2,3,4,5",
                 {{{2, 3}, kBlue}, {{5, 7}, kBlue}, {{1, 3}, kRed}, {{6, 7}, kRed}, {{5, 8}, kRed}, {{2, 2}, kRed}},
                 {{{2, 3}, kRed}, {{5, 7}, kRed}, {{1, 3}, kBlue}, {{6, 7}, kBlue}, {{5, 8}, kBlue}, {{2, 2}, kBlue}},
                 {}},
        CopyCase{
            "copybuffer 10,10,5,5", {{{10, 10}, kRed}}, {{{10, 10}, kRed}, {{14, 14}, kRed}, {{15, 15}, kBlue}}, {}},
        CopyCase{"buftobak", {}, {{{0, 0}, kRed}, {{99, 79}, kRed}}, {}},
        CopyCase{"copybakbuf", {{{0, 0}, kBlue}, {{99, 79}, kBlue}}, {{{0, 0}, kBlue}}, {}},
        CopyCase{"baktobuf 90,70", {{{90, 70}, kBlue}, {{99, 79}, kBlue}, {{89, 70}, kRed}}, {}, {}},
        CopyCase{"copytel 0,0,1,1", {{{0, 0}, kGreen}, {{1, 0}, kRed}}, {}, {{{0, 0}, kGreen}}},
        CopyCase{"copyscreen", {{{0, 0}, kGreen}, {{99, 79}, kGreen}}, {}, {}},
        CopyCase{"clearbuf 0000FF", {{{0, 0}, kBlue}, {{99, 79}, kBlue}}, {{{0, 0}, kBlue}}, {{{0, 0}, kGreen}}},
        CopyCase{"clearbuf", {{{0, 0}, kBlack}}, {}, {}},
        CopyCase{"clearbuf box,00FF00,10,10,5,5",
                 {{{10, 10}, kGreen}, {{14, 14}, kGreen}, {{15, 15}, kRed}, {{9, 9}, kRed}},
                 {},
                 {}},
        CopyCase{"clearbuf box,,95,75", {{{95, 75}, kBlack}, {{99, 79}, kBlack}, {{94, 75}, kRed}}, {}, {}},
        CopyCase{"cleartela FF0000", {}, {}, {{{0, 0}, kRed}, {{99, 79}, kRed}}},
        CopyCase{"clearscreen box,0000FF,1,1,2,2", {}, {}, {{{1, 1}, kBlue}, {{2, 2}, kBlue}, {{3, 3}, kGreen}}}));

// The buffer is swapped for a 10 x 10 ARGB image first, so the test sees clearbuf resize it and
// reformat it to RGB32 besides filling it.
TEST_F(Drawing, ClearbufBringsTheBufferBackToTelasSize) {
  mg().buffer = QImage(10, 10, QImage::Format_ARGB32);
  run({"clearbuf 00FF00"});
  EXPECT_EQ(mg().buffer.size(), QSize(100, 80));
  EXPECT_EQ(mg().buffer.format(), QImage::Format_RGB32);
  EXPECT_EQ(buffer(99, 79), kGreen);
}

// -------------------------------------------------------------- scroll, flip

namespace {

// redBefore is the region painted red before the scroll line runs; after lists the buffer's
// colours once it has run.
struct ScrollCase {
  const char* line;
  QRect redBefore;
  std::vector<Dot> after;
};

struct MiniGameScroll : Drawing, ::testing::WithParamInterface<ScrollCase> {};

}  // namespace

TEST_P(MiniGameScroll, MovesTheRegionAndFillsWhatItLeaves) {
  const ScrollCase& c = GetParam();
  // A blue background tells the strip a scroll fills apart from buffer that was black and is left
  // untouched.
  g.rt.state.text.backgroundColour = "0000FF";
  const QRect& r = c.redBefore;
  // paint's far corner is exclusive and QRect's right() and bottom() are inclusive, hence the + 1.
  // QRect(0, 15, 100, 2) becomes "paint 0,15,100,17", which fills rows 15 and 16.
  run({"paint " + std::to_string(r.left()) + "," + std::to_string(r.top()) + "," + std::to_string(r.right() + 1) + "," +
       std::to_string(r.bottom() + 1) + ",FF0000"});
  run({c.line});
  for (const Dot& d : c.after)
    EXPECT_EQ(buffer(d.at.x(), d.at.y()), d.colour) << c.line << " at " << d.at.x() << "," << d.at.y();
}

// Traced: with amount 0 the scroll is 15, so rows 15..16 move to 0..1 and rows 65..79 are filled
// blue while 64 stays black. "scroll down,0,0,100,40,5" moves row 0 to 5 and fills 0..4. Row 45
// lies outside the 40-high region and is untouched. "scroll left,10,0,20,80,4" moves column 20 to
// 16 and fills 26..29, leaving 30 alone. An unknown direction moves nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MiniGameScroll,
    ::testing::Values(
        // Amount 0: one and a half general font sizes (10 + 5).
        ScrollCase{"scroll up,0,0,100,80,0",
                   QRect(0, 15, 100, 2),
                   {{{0, 0}, kRed},
                    {{50, 1}, kRed},
                    {{50, 2}, kBlack},
                    {{50, 15}, kBlack},
                    {{50, 64}, kBlack},
                    {{50, 65}, kBlue},
                    {{50, 79}, kBlue}}},
        ScrollCase{"scroll", QRect(0, 15, 100, 2), {{{50, 0}, kRed}, {{50, 65}, kBlue}}},
        ScrollCase{"scroll down,0,0,100,40,5",
                   QRect(0, 0, 100, 1),
                   {{{50, 5}, kRed}, {{50, 0}, kBlue}, {{50, 4}, kBlue}, {{50, 6}, kBlack}, {{50, 45}, kBlack}}},
        ScrollCase{"scroll left,10,0,20,80,4",
                   QRect(20, 0, 1, 80),
                   {{{16, 5}, kRed}, {{20, 5}, kBlack}, {{26, 5}, kBlue}, {{29, 5}, kBlue}, {{30, 5}, kBlack}}},
        ScrollCase{"scroll right,0,0,50,80,3", QRect(0, 0, 1, 80), {{{3, 5}, kRed}, {{0, 5}, kBlue}, {{2, 5}, kBlue}}},
        ScrollCase{"scroll sideways,0,0,100,80,3", QRect(0, 0, 1, 80), {{{0, 5}, kRed}, {{3, 5}, kBlack}}}));

// "paint 1,2,3,4" fills x 1..2, y 2..3, and the green pixel at 90,70 makes the picture asymmetric.
// Horizontal maps x to 99 - x, so 1 goes to 98; vertical maps y to 79 - y, so 2 goes to 77. An
// empty word flips horizontally, and "diagonal" leaves the buffer unchanged.
TEST_F(Drawing, FlipMirrorsTheBufferAndTwiceRestoresIt) {
  run({"paint 1,2,3,4,FF0000", "pixel 90,70,00FF00"});
  const QImage before = mg().buffer.copy();
  for (const char* word : {"horizontal", "H", "hrz", ""}) {
    run({std::string("flip ") + word});
    EXPECT_EQ(buffer(98, 2), kRed) << word;
    EXPECT_EQ(buffer(1, 2), kBlack) << word;
    run({std::string("flip ") + word});
    EXPECT_EQ(mg().buffer, before) << word;
  }
  for (const char* word : {"vertical", "V", "vrt"}) {
    run({std::string("flip ") + word});
    EXPECT_EQ(buffer(1, 77), kRed) << word;
    run({std::string("flip ") + word});
    EXPECT_EQ(mg().buffer, before) << word;
  }
  run({"flip diagonal"});
  EXPECT_EQ(mg().buffer, before);
}

// ------------------------------------------------------------------- print

TEST_F(Drawing, PrintWrapsWithinTheBoxAndLeavesOutWhatDoesNotFit) {
  // Lines of 15 pixels: a box 35 high holds two (the third would reach its
  // bottom).
  const std::string text = "print one two three four five six seven eight nine ten";
  // The 80-high box holds every line. The assertion checks that the third line, starting at row
  // 30, exists, or the cut below would prove nothing.
  run({text + ",0,0,60,80"});
  const QImage tall = mg().buffer.copy();
  ASSERT_TRUE(anyRowDrawn(tall, 34, 45)) << "the text must run to three lines or more";
  // The buffer is cleared so the comparison sees only the second print.
  mg().buffer.fill(kBlack);
  // In a 35-high box the third line would run from 30 to 45, past the bottom, so it is dropped.
  // The first 30 rows must match the tall run exactly.
  run({text + ",0,0,60,35"});
  EXPECT_EQ(mg().buffer.copy(0, 0, 100, 30), tall.copy(0, 0, 100, 30)) << "the first two lines are drawn";
  EXPECT_FALSE(anyRowDrawn(mg().buffer, 34, 80)) << "the third is not";
  // Nothing is drawn right of the box either.
  EXPECT_EQ(drawnRows(QRect(60, 0, 40, 80)).first, -1);
}

// drawnText is filled only at refresh and only from the words that fit the box. The action-less
// shape's "Go" comes last, after a line break.
TEST_F(Drawing, TheWordsOnTheBufferBecomeTelasTextAtRefresh) {
  // Only what fits the box is drawn, so only that is Tela's text; a shape's
  // text follows on a line of its own.
  run({"clearbuf", "print one two three four five six seven eight nine ten,0,0,60,35", "shape Go,5,50,,,go"});
  EXPECT_TRUE(mg().Tela.drawnText().isEmpty()) << "not shown before refresh";
  run({"refresh"});
  const QString shown = mg().Tela.drawnText();
  EXPECT_TRUE(shown.startsWith("one two")) << shown.toStdString();
  EXPECT_FALSE(shown.contains("ten")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("\nGo")) << shown.toStdString();
  // Cleared buffer, refreshed: no words any more.
  run({"clearbuf", "refresh"});
  EXPECT_TRUE(mg().Tela.drawnText().isEmpty());
  // A score printed every frame on a buffer never cleared keeps the newest
  // lines only.
  for (int frame = 0; frame < 200; ++frame) run({"print " + std::to_string(frame) + ",0,0", "refresh"});
  const QStringList lines = mg().Tela.drawnText().split('\n');
  EXPECT_LE(lines.size(), 40);
  EXPECT_EQ(lines.last(), "199");
}

// Each section sign adds one 15-pixel empty line before the text, so two give the same picture as
// printing at row 30.
TEST_F(Drawing, PrintStartsWithAnEmptyLineForEachSectionSign) {
  // Two lines of 15 pixels down: as if the word were printed 30 lower.
  run({"print \xA7\xA7word,0,0"});
  const QImage broken = mg().buffer.copy();
  EXPECT_GE(drawnRows(QRect(0, 0, 100, 80)).first, 30);
  mg().buffer.fill(kBlack);
  run({"print word,0,30"});
  EXPECT_EQ(mg().buffer, broken);
}

// "$" prints the text store, Memo3. An empty store draws nothing, and "cleartxt" empties it.
TEST_F(Drawing, PrintOfTheTextStoreAndItsMarkers) {
  run({"print $,0,0"});
  EXPECT_EQ(drawnRows(QRect(0, 0, 100, 80)).first, -1) << "an empty store draws nothing";
  mg().Memo3.setPlainText(QStringLiteral("  stored  "));
  // The store's surrounding blanks are trimmed, so the word starts at the box's left edge and
  // within the first line, rows 10..24.
  run({"print $,10,10"});
  EXPECT_GE(drawnRows(QRect(0, 0, 100, 80)).first, 10);
  EXPECT_LT(drawnRows(QRect(0, 0, 100, 80)).first, 25);
  // The store's own blanks are trimmed: it starts at the box's left edge.
  const QImage stored = mg().buffer.copy();
  mg().buffer.fill(kBlack);
  run({"print stored,10,10"});
  EXPECT_EQ(mg().buffer, stored);
  run({"cleartxt"});
  EXPECT_TRUE(mg().Memo3.toPlainText().isEmpty());
  // "~" is a blank and "^" a comma, as the text is written.
  mg().buffer.fill(kBlack);
  // The 25-wide box makes the blank matter for wrapping, so "~" must behave exactly like a space
  // there.
  run({"print ab cd,0,0,25,80"});
  const QImage blank = mg().buffer.copy();
  mg().buffer.fill(kBlack);
  run({"print ab~cd,0,0,25,80"});
  EXPECT_EQ(mg().buffer, blank);
  mg().Memo3.setPlainText(QStringLiteral("x,y"));
  mg().buffer.fill(kBlack);
  run({"print $,0,0"});
  const QImage comma = mg().buffer.copy();
  mg().buffer.fill(kBlack);
  // "^" must give the same picture as a real comma read from the store, since a comma written in
  // the line would split the arguments.
  run({"print x^y,0,0"});
  EXPECT_EQ(mg().buffer, comma);
}

// The run stops at "fim" before ":north", so register 1 stays empty until the link is clicked.
TEST_F(Drawing, APrintLinkIsDrawnInTheLinkColourAndAReleaseOnItGoesToItsLabel) {
  ASSERT_TRUE(
      play({{"a", {"corlnk= FF0000", "corvzk= 00FF00", "print @go north|:north|,10,20", "fim", ":north", "reg$ 1,N"}}},
           "a", ",()"));
  EXPECT_EQ(g.reg(1), "");
  // The link takes area 0 and advances nextArea to 1. Its shown words exclude the "@" and the
  // "|:north|" action part.
  const MiniGameArea& a = mg().areas[0];
  ASSERT_TRUE(a.active);
  EXPECT_EQ(a.action, ":north");
  EXPECT_EQ(a.shown, "go north");
  EXPECT_EQ(a.left, 10);
  EXPECT_EQ(a.top, 20);
  EXPECT_GT(a.width, 20);
  EXPECT_EQ(mg().nextArea, 1);
  // The words themselves are in the link colour, red, with no white text colour among them.
  const QRect words(a.left, a.top, a.width, a.height);
  EXPECT_TRUE(anyPixel(words, kRed));
  EXPECT_FALSE(anyPixel(words, QColor(Qt::white)));
  // Underlined in the visited colour, a line height (15) less two down.
  EXPECT_EQ(buffer(a.left, 20 + 13), kGreen);
  EXPECT_EQ(buffer(a.left + a.width - 1, 20 + 13), kGreen);
  EXPECT_NE(buffer(a.left + a.width, 20 + 13), kGreen);

  // The pointer moves over, presses and releases inside the area. That runs ":north", whose line
  // sets register 1.
  miniGamePointerMove(g.rt, QPoint(a.left + 3, a.top + 3), QPoint());
  miniGamePointerPress(g.rt, QPoint(a.left + 3, a.top + 3), Qt::LeftButton);
  miniGamePointerRelease(g.rt);
  EXPECT_EQ(g.reg(1), "N");
}

// ------------------------------------------------------------------- shape

TEST_F(Drawing, ShapeTextWithAnActionIsUnderlinedAndClickable) {
  // The 999 width and height are ignored: the area takes the text's own extent. The pressed
  // picture and cursor 1 are stored on it.
  run({"shape Hello,10,20,999,999,:go,down.bmp"});
  const MiniGameArea& a = mg().areas[0];
  ASSERT_TRUE(a.active);
  EXPECT_EQ(a.action, ":go");
  EXPECT_EQ(a.pressedPicture, "down.bmp");
  EXPECT_EQ(a.cursor, 1);
  EXPECT_EQ(QPoint(a.left, a.top), QPoint(10, 20));
  // The text's own extent, not the width and height given.
  EXPECT_GT(a.width, 10);
  EXPECT_LT(a.width, 100);
  EXPECT_GT(a.height, 5);
  EXPECT_LT(a.height, 40);
  // The underline row sits six pixels above the area's bottom. whiteAcross counts white pixels
  // along it; a count equal to the width means a solid line.
  const int underline = a.top + a.height - 6;
  auto whiteAcross = [&] {
    int white = 0;
    for (int x = a.left; x < a.left + a.width; ++x) white += buffer(x, underline) == QColor(Qt::white);
    return white;
  };
  EXPECT_EQ(whiteAcross(), a.width);
  EXPECT_NE(buffer(a.left + a.width, underline), QColor(Qt::white));

  // Without an action: drawn, no area, no underline.
  mg().buffer.fill(kBlack);
  // With no action, nextArea stays 1 (area 0 is still the earlier one) and the underline row is no
  // longer solid white.
  run({"shape Hello,10,20"});
  EXPECT_EQ(mg().nextArea, 1);
  EXPECT_TRUE(anyPixel(QRect(10, 20, a.width, a.height), QColor(Qt::white)));
  EXPECT_LT(whiteAcross(), a.width);
}

// Areas hold 20 entries and the index wraps. The 21st shape, ":a20", overwrites area 0 and
// nextArea returns to 1, while areas 1..19 are kept.
TEST_F(Drawing, TheTwentyFirstShapeReusesTheFirstArea) {
  std::vector<std::string> lines;
  for (int i = 0; i < 21; ++i) lines.push_back("shape x" + std::to_string(i) + ",0,0,,,:a" + std::to_string(i));
  run(lines);
  EXPECT_EQ(mg().areas[0].action, ":a20");
  EXPECT_EQ(mg().areas[1].action, ":a1");
  EXPECT_EQ(mg().areas[19].action, ":a19");
  EXPECT_EQ(mg().nextArea, 1);
}

// The picture is red with a magenta bottom-right pixel. At scale 2, "shape pic.bmp,5,5,4,4"
// becomes 10,10 sized 8, so each source pixel covers 4 x 4. The magenta quarter, 14..17, is left
// unpainted.
TEST_F(Drawing, ShapePictureIsStretchedWithMagentaLeftOut) {
  QImage picture(2, 2, QImage::Format_RGB32);
  picture.fill(kRed);
  picture.setPixelColor(1, 1, QColor(0xFF, 0x00, 0xFF));
  ASSERT_TRUE(picture.save(g.folder.path() + "pic.bmp"));
  mg().scale = 2.0;
  run({"shape pic.bmp,5,5,4,4,:x", "shape missing.bmp,0,0,4,4,:y"});
  EXPECT_EQ(buffer(10, 10), kRed);
  EXPECT_EQ(buffer(13, 13), kRed);
  EXPECT_EQ(buffer(17, 17), kBlack);  // the magenta quarter
  EXPECT_EQ(buffer(18, 18), kBlack);  // outside
  const MiniGameArea& a = mg().areas[0];
  EXPECT_EQ(QRect(a.left, a.top, a.width, a.height), QRect(10, 10, 8, 8));
  // The missing picture draws nothing and takes no area, so nextArea stays 1.
  EXPECT_EQ(mg().nextArea, 1) << "a missing picture makes no area";
  // Its own size when none is given.
  mg().scale = 1.0;
  // With no size the picture keeps its own 2 x 2: 50,50 is red and 52,50 untouched.
  run({"shape pic.bmp,50,50"});
  EXPECT_EQ(buffer(50, 50), kRed);
  EXPECT_EQ(buffer(52, 50), kBlack);
}

// ---------------------------------------------------------------- pictures

TEST_F(Drawing, BackgroundPicturesAndWholeWindowPictures) {
  // The picture's left half (x 0..9) is red and its right half (x 10..19) blue.
  QImage picture(20, 10, QImage::Format_RGB32);
  picture.fill(kRed);
  for (int y = 0; y < 10; ++y)
    for (int x = 10; x < 20; ++x) picture.setPixelColor(x, y, kBlue);
  ASSERT_TRUE(picture.save(g.folder.path() + "bg.bmp"));
  // The last two numbers pick the source corner: a 5 x 5 piece from 10,0, the blue half, is drawn
  // at 30..34.
  run({"fundo bg.bmp,30,30,5,5,10,0"});
  EXPECT_EQ(buffer(30, 30), kBlue);
  EXPECT_EQ(buffer(34, 34), kBlue);
  EXPECT_EQ(buffer(35, 35), kBlack);
  // From source 0,0 the piece is red. The missing file draws nothing and leaves backgroundPicture
  // at "bg.bmp".
  run({"fundo bg.bmp,40,40,5,5,0,0", "fundo missing.bmp,0,0,5,5"});
  EXPECT_EQ(buffer(40, 40), kRed);
  EXPECT_EQ(buffer(0, 0), kBlack);
  EXPECT_EQ(mg().backgroundPicture, "bg.bmp");

  // "buffer" stretches the picture over the whole buffer and "tela" over Tela, so the left half of
  // the window is red and the right half blue.
  run({"buffer bg.bmp"});
  EXPECT_EQ(buffer(10, 40), kRed);
  EXPECT_EQ(buffer(90, 40), kBlue);
  run({"tela bg.bmp"});
  EXPECT_EQ(tela(10, 70), kRed);
  EXPECT_EQ(tela(60, 70), kBlue);
}

// ----------------------------------------------------------------- colours

TEST_F(Drawing, ColourAndFontWordsChangeTheSharedSettings) {
  // "BxU" sets bold and underline and leaves italic off. Each value must reach the shared
  // TextSettings and also both canvases' brush, font colour and font.
  run({"corfnd= 112233", "cortxt= 445566", "corlnk= 778899", "corvzk= AABBCC", "fntsize= 20", "fntface= Serif",
       "fntsty= BxU"});
  const TextSettings& t = g.rt.state.text;
  EXPECT_EQ(t.backgroundColour, "112233");
  EXPECT_EQ(t.textColour, "445566");
  EXPECT_EQ(t.linkColour, "778899");
  EXPECT_EQ(t.visitedColour, "AABBCC");
  EXPECT_EQ(t.fontSize, 20);
  EXPECT_EQ(t.fontFace, "Serif");
  EXPECT_TRUE(t.bold);
  EXPECT_FALSE(t.italic);
  EXPECT_TRUE(t.underline);
  for (const CanvasStyle* c : {&mg().bufferCanvas, &mg().Tela.canvas}) {
    EXPECT_EQ(c->brush, QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(c->fontColour, QColor(0x44, 0x55, 0x66));
    EXPECT_EQ(c->font.pointSize(), 20);
    EXPECT_EQ(c->font.family(), QStringLiteral("Serif"));
    EXPECT_TRUE(c->font.bold());
  }
  // Empty or non-numeric values are expected to give back 000000, FFFFFF, size 10, Courier New and
  // no bold.
  run({"corfnd=", "cortxt=", "fntsize= x", "fntface=", "fntsty="});
  EXPECT_EQ(t.backgroundColour, "000000");
  EXPECT_EQ(t.textColour, "FFFFFF");
  EXPECT_EQ(t.fontSize, 10);
  EXPECT_EQ(t.fontFace, "Courier New");
  EXPECT_FALSE(t.bold);

  // fonte's fields are face, size, colour, bold, italic, underline. Empty face and size keep the
  // old ones, but the style flags are all set again. That is why ",,,,i" clears bold and sets
  // italic.
  run({"fonte= Arial,14,00FF00,b,,u"});
  EXPECT_EQ(t.fontFace, "Arial");
  EXPECT_EQ(t.fontSize, 14);
  EXPECT_EQ(t.textColour, "00FF00");
  EXPECT_TRUE(t.bold);
  EXPECT_FALSE(t.italic);
  EXPECT_TRUE(t.underline);
  run({"fonte= ,,,,i"});
  EXPECT_EQ(t.fontFace, "Arial");
  EXPECT_EQ(t.fontSize, 14);
  EXPECT_FALSE(t.bold);
  EXPECT_TRUE(t.italic);
}

TEST_F(Drawing, GetrgbAndPutrgbReadAndWriteColoursAsNumbers) {
  struct Case {
    std::vector<std::string> lines;
    std::string register1;
  };
  // The number packs red high and blue low: FF8000 is 255*65536 + 128*256 = 16744448, 000102 is
  // 258, and 0000FF is 255.
  for (const Case& c :
       {Case{{"cortxt= FF8000", "getrgb 1,txt"}, "16744448"}, Case{{"corfnd= 000102", "getrgb= 1,paper"}, "258"},
        Case{{"corlnk= 0000FF", "getrgb 1,lnk"}, "255"}, Case{{"getrgb 1"}, "8421504"},
        Case{{"reg= 2,16711680", "putrgb 2,vzk", "getrgb 1,vzk"}, "16711680"},
        Case{{"reg= 2,abc", "putrgb= 2,ink", "getrgb 1,ink"}, "8421504"}}) {
    // The register is cleared so each case's result can only come from its own lines.
    g.rt.state.registers[1].clear();
    run(c.lines);
    EXPECT_EQ(g.reg(1), c.register1) << c.lines.back();
  }
  // 255 is written back as the hex text 0000FF.
  run({"reg= 2,255", "putrgb 2,fnd"});
  EXPECT_EQ(g.rt.state.text.backgroundColour, "0000FF");
  // A number no colour has ends the run and changes nothing.
  const std::string before = g.rt.state.text.textColour;
  // 16777216 is 2^24, one past FFFFFF, so the run fails and the text colour is not changed.
  EXPECT_FALSE(play({{"bad", {"reg= 2,16777216", "putrgb 2,txt"}}}, "bad"));
  EXPECT_EQ(g.rt.state.text.textColour, before);
}

// ---------------------------------------------------------------- snapshots

TEST_F(Drawing, GetfotoWritesAJpegInTheGameFolder) {
  struct Case {
    std::string name, line, file;
  };
  // Afterwards Tela is red and the buffer blue, so the centre pixel shows which picture a snapshot
  // took: "buf" means the buffer, anything else Tela.
  run({"paint 0,0,100,80,FF0000", "refresh", "paint 0,0,100,80,0000FF"});
  for (const Case& c : {Case{"shot", "getfoto 1", "shot.jpg"}, Case{"pic.bmp", "tirafoto 1,buf", "pic.bmp.jpg"},
                        Case{"old.jpg.bak", "getfoto 1,tel", "old.jpg.jpg"}, Case{"", "getfoto", "foto.jpg"}}) {
    g.rt.state.registers[1] = c.name;
    run({c.line});
    const std::optional<QImage> written = imaging::decodeJpeg(g.folder.path() + QString::fromStdString(c.file));
    ASSERT_TRUE(written) << c.file;
    EXPECT_EQ(written->size(), QSize(100, 80));
    const QColor pixel = written->pixelColor(50, 40);
    const bool buf = text::contains(c.line, "buf");
    // JPEG is lossy: the colour's main channel is all that is compared.
    EXPECT_GT(buf ? pixel.blue() : pixel.red(), 200) << c.file;
    EXPECT_LT(buf ? pixel.red() : pixel.blue(), 60) << c.file;
  }
}

// Each name that climbs out of the folder, or is a drive path, fails the run with exactly one
// error, and no file appears beside the folder. The following "reg$ 2,X" never runs.
TEST_F(Drawing, GetfotoRefusesANameOutsideTheGameFolder) {
  for (const char* name : {"../escaped", "C:\\escaped", "sub/../../escaped"}) {
    g.host.errors.clear();
    g.rt.state.registers[1] = name;
    EXPECT_FALSE(play({{"bad", {"getfoto 1", "reg$ 2,X"}}}, "bad")) << name;
    ASSERT_EQ(g.host.errors.size(), 1u);
    EXPECT_TRUE(text::contains(g.host.errors[0], "outside the game folder")) << g.host.errors[0];
  }
  EXPECT_FALSE(QFile::exists(g.folder.path() + "../escaped.jpg"));
  EXPECT_TRUE(g.reg(2).empty());
}
