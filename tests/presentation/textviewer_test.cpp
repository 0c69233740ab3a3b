#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

#include <functional>

#include "presentation/layoutgame.h"
#include "presentation/scroller.h"
#include "presentation/textviewer.h"
#include "windows/mainwindow.h"
#include "windows/monitorwindow.h"

using namespace corvant;

namespace {

constexpr QRgb kBackground = 0xFF102030;

// Model 1 with a 320 x 240 screen; white 12-point Arial on dark blue, links
// green, visited links red.
struct TextViewerGame : corvant::test::ScriptedGame {
  TextViewerGame()
      : ScriptedGame({{18, "102030"}, {19, "FFFFFF"}, {20, "00FF00"}, {21, "FF0000"}, {58, "320"}, {59, "240"}}) {}
  GameState& s() { return p->rt().state; }
  Stage& st() { return p->rt().stage; }
  TextViewerPanel& panel() { return st().memo; }
  const QImage& picture() { return panel().moImg.picture(); }
  const LinkRecord& record(int n) { return s().links.records.at(static_cast<size_t>(n)); }
  // The viewer's font, measured on its picture.
  QFontMetrics metrics() {
    QFont font("Arial");
    font.setPointSize(12);
    return QFontMetrics(font, &picture());
  }
  int advance(const char* text) { return metrics().horizontalAdvance(QString::fromLatin1(text)); }
  void savePicture(const char* name, int w, int h, QColor colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    ASSERT_TRUE(img.save(f.path() + name));
  }
  // A script line cuts its parameters at commas: a text with elements that
  // take parameters reaches the viewer through a register.
  bool show(const std::string& text, const std::string& place = "0,0,300,200,20",
            std::vector<std::string> before = {}) {
    s().registers[200] = text;
    before.push_back("memo= #200," + place);
    return run(before);
  }
  // Active records of the scrolling group, in order.
  std::vector<LinkRecord> viewerLinks() {
    std::vector<LinkRecord> out;
    for (int n = 60; n <= 99; ++n)
      if (record(n).active) out.push_back(record(n));
    return out;
  }
};

bool anyPixel(const QImage& image, const QRect& area, const std::function<bool(QColor)>& wanted) {
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = r.left(); x <= r.right(); ++x)
      if (wanted(QColor::fromRgb(line[x]))) return true;
  }
  return false;
}
bool reddish(QColor c) { return c.red() > 128 && c.green() < 96 && c.blue() < 96; }
bool whitish(QColor c) { return c.red() > 128 && c.green() > 128 && c.blue() > 128; }

bool rowIs(const QImage& image, int x, int y, int width, QRgb colour) {
  for (int i = x; i < x + width; ++i)
    if (image.pixel(i, y) != colour) return false;
  return true;
}

// "a § a § ..." : `lines` lines of one short word each.
std::string lines(int count) {
  std::string t = "a";
  for (int i = 1; i < count; ++i) t += " \xA7 a";
  return t;
}

}  // namespace

TEST(TextViewerNumbers, RegisterValuesAreWrittenWithThousandsAndTwoDecimals) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{1234.5, "1,234.50"}, {0, "0.00"},           {1234567.891, "1,234,567.89"},
               {-5, "-5.00"},        {999.999, "1,000.00"}, {-0.001, "0.00"},
               {100, "100.00"}};
  for (const auto& c : cases) EXPECT_EQ(formatWithThousands(c.value), c.text) << c.value;
}

TEST(TextViewerScrollSizes, TheStepGrowsUntilTheThumbCanBeGrabbed) {
  const struct {
    int panel, picture, step, thumb;
  } cases[] = {
      {100, 100, 5, 100},   // nothing to scroll: the thumb fills the track
      {100, 300, 5, 60},    // three panels tall: 100 - 200 div 5
      {100, 2000, 24, 21},  // first step that gives at least 20 pixels
      {20, 5000, 4981, 20},
      // Lower than 20 pixels: the thumb takes half the panel and the loop
      // still ends.
      {10, 500, 82, 5},
      {1, 100000, 100000, 1},
      {0, 1, 5, 0},
  };
  for (const auto& c : cases) {
    const ScrollSizes sizes = scrollSizes(c.panel, c.picture);
    EXPECT_EQ(sizes.step, c.step) << c.panel << " over " << c.picture;
    EXPECT_EQ(sizes.thumbHeight, c.thumb) << c.panel << " over " << c.picture;
  }
}

TEST_F(TextViewerGame, DollarShowsEachTextBufferLineOnALineOfItsOwn) {
  ASSERT_TRUE(run({"'@um|a|'", "''", "'@dois|b| tres'", "memo= $,0,0,300,200,20"}));
  const auto links = viewerLinks();
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].y, 0);
  EXPECT_EQ(links[1].y, 40);  // the empty buffer line is an empty viewer line
  EXPECT_EQ(links[1].x, 0);
  EXPECT_EQ(s().memoText, s().textBuffer);
  EXPECT_FALSE(panel().moSbx.isHidden());
}

TEST_F(TextViewerGame, DollarOnTheMonitorRunsTheMemoLinesTogether) {
  ASSERT_TRUE(run({"modo= 4", "'@um|a|'", "''", "'@dois|b|'", "memo= $,0,0,300,200,20"}));
  const auto links = viewerLinks();
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].y, links[1].y);
  EXPECT_GT(links[1].x, links[0].x + links[0].width);
  EXPECT_FALSE(st().monitor.memo.moSbx.isHidden());
  // Everything on the monitor is scaled.
  const double scale = s().screen.scale;
  EXPECT_EQ(st().monitor.memo.moSbx.width(), static_cast<int>(300 * scale));
  EXPECT_EQ(st().monitor.memo.moImg.picture().width(), static_cast<int>(300 * scale) - 10);
}

TEST_F(TextViewerGame, ALinkLiesExactlyUnderItsLabelLeftAndCentred) {
  for (const char* align : {"left", "center"}) {
    SCOPED_TRACE(align);
    ASSERT_TRUE(run({std::string("align= ") + align, "memo= Leia o @livro|ler| agora,0,0,300,200"}));
    const auto links = viewerLinks();
    ASSERT_EQ(links.size(), 1u);
    const LinkRecord& rec = links[0];
    EXPECT_EQ(rec.picture, "livro");
    EXPECT_EQ(rec.target, "ler");
    const int lineWidth = advance("Leia o livro agora");
    const int start = std::string(align) == "center" ? (290 - lineWidth) / 2 : 0;
    EXPECT_EQ(rec.x, start + advance("Leia o "));
    EXPECT_EQ(rec.y, 0);
    EXPECT_EQ(rec.width, advance("livro"));
    EXPECT_EQ(rec.height, metrics().height());
    // The label's letters inside the rectangle, the underline on its last
    // row in the text colour, exactly as wide as the label.
    EXPECT_TRUE(anyPixel(picture(), QRect(rec.x, rec.y, rec.width, rec.height - 1), whitish));
    const int u = rec.y + rec.height - 1;
    EXPECT_TRUE(rowIs(picture(), rec.x, u, rec.width, 0xFFFFFFFF));
    EXPECT_EQ(picture().pixel(rec.x - 2, u), kBackground);
    EXPECT_EQ(picture().pixel(rec.x + rec.width + 1, u), kBackground);
  }
}

TEST_F(TextViewerGame, AFloatingPictureKeepsTheNextLinesBesideItForItsHeight) {
  savePicture("mapa.png", 60, 40, Qt::blue);
  ASSERT_TRUE(
      show("#fig,mapa.png,,,,60,40,left @a|1| \xA7 @b|2| \xA7 @c|3| \xA7 @d|4|", "0,0,300,200,20", {"margem= 20"}));
  const auto links = viewerLinks();
  ASSERT_EQ(links.size(), 4u);
  // Lines of 20 pixels: two lines fill the picture's 40, then the margin.
  const int expected[] = {80, 80, 20, 20};
  for (size_t i = 0; i < links.size(); ++i) {
    EXPECT_EQ(links[i].y, static_cast<int>(i) * 20);
    EXPECT_EQ(links[i].x, expected[i]) << "line " << i;
  }
  EXPECT_EQ(picture().pixel(50, 20), qRgb(0, 0, 255));
  EXPECT_EQ(picture().pixel(50, 45), kBackground);
}

TEST_F(TextViewerGame, PosxyPlacesTheNextLineOnlyThenTheMarginReturns) {
  ASSERT_TRUE(show("@a|1| #posxy,50,300 @b|2| \xA7 @c|3|", "0,0,300,200,20", {"margem= 10"}));
  const auto links = viewerLinks();
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(QPoint(links[0].x, links[0].y), QPoint(10, 0));
  EXPECT_EQ(QPoint(links[1].x, links[1].y), QPoint(50, 300));
  EXPECT_EQ(QPoint(links[2].x, links[2].y), QPoint(10, 320));
  EXPECT_GE(picture().height(), 340);
}

TEST_F(TextViewerGame, ANewSizeWithoutALineHeightGetsLinesThatFitIt) {
  // 24 points: lines of 24 + 12 pixels, not those of the 12 of the settings.
  ASSERT_TRUE(show("#size,24 @a|1| \xA7 @b|2| #size,,30 @c|3|", "0,0,300,200"));
  const auto links = viewerLinks();
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[1].y - links[0].y, 36);
  EXPECT_EQ(links[2].y - links[1].y, 36);  // the flush of "size" moves on by the line it ends
}

TEST_F(TextViewerGame, ARegisterHoldingMarkupIsLaidOutInPlace) {
  s().registers[12] = "#color,FF0000 Perigo!";
  ASSERT_TRUE(run({"memo= #12,0,0,300,200"}));
  EXPECT_TRUE(anyPixel(picture(), picture().rect(), reddish));
  EXPECT_FALSE(anyPixel(picture(), picture().rect(), whitish));
}

TEST_F(TextViewerGame, ARegisterThatNamesItselfFailsTheRunInsteadOfLooping) {
  s().registers[12] = "#12";
  EXPECT_FALSE(run({"memo= #12,0,0,300,200"}));
}

TEST_F(TextViewerGame, MoneyElementWritesTheRegisterWithThousands) {
  s().registers[7] = "1234.5";
  s().registerNames[7] = "price";
  // The register is named by number or by its name, never by its value.
  for (const char* text : {"#$,7 @x|t|", "#$,$price @x|t|"}) {
    ASSERT_TRUE(show(text));
    const auto links = viewerLinks();
    ASSERT_EQ(links.size(), 1u) << text;
    EXPECT_EQ(links[0].x, advance("1,234.50 ")) << text;
  }
  // Text that is no number prints nothing.
  s().registers[7] = "many";
  ASSERT_TRUE(show("#$,7 @x|t|"));
  EXPECT_EQ(viewerLinks().at(0).x, 0);
}

TEST_F(TextViewerGame, ScrollSizesAndTheBarFollowTheText) {
  // Fourteen lines of 20 pixels make a picture of 300, three panels of 100.
  ASSERT_TRUE(run({"memo= " + lines(14) + ",0,0,200,100,20"}));
  EXPECT_EQ(picture().height(), 300);
  const ScrollState& sc = st().textViewer.scroll;
  EXPECT_EQ(sc.step, 5);
  EXPECT_EQ(panel().moLb1.height(), 60);
  EXPECT_EQ(sc.maximum, 40);
  EXPECT_EQ(panel().moLb0.geometry(), QRect(190, 0, 10, 100));

  const struct {
    const char* mode;
    std::string text;
    bool shown;
  } cases[] = {
      {"auto", "short", false},
      {"auto", lines(14), true},
      {"off", lines(14), false},
      {"on", "short", true},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(run({std::string("scrollbar= ") + c.mode, "memo= " + c.text + ",0,0,200,100,20"}));
    EXPECT_EQ(!panel().moLb0.isHidden(), c.shown) << c.mode << " " << c.text;
    EXPECT_EQ(!panel().moLb1.isHidden(), c.shown) << c.mode << " " << c.text;
  }
}

TEST_F(TextViewerGame, AnObjectsPictureShowsOnlyWhereTheObjectIs) {
  savePicture("lamp.png", 16, 16, Qt::yellow);
  s().objectList = {"lamparina"};
  s().objectRecords = {"lamparina", "Lamp", "A lamp", "jog", "lamp.png", "", "", ""};
  ASSERT_TRUE(show("#objeto,lamparina,jog,,,,,left"));
  auto links = viewerLinks();
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].target, "lamparina");
  EXPECT_EQ(links[0].picture, "lamp.png");
  EXPECT_EQ(QRect(links[0].x, links[0].y, links[0].width, links[0].height), QRect(0, 0, 16, 16));
  EXPECT_EQ(picture().pixel(8, 8), qRgb(255, 255, 0));

  s().objectRecords[3] = "sala";
  ASSERT_TRUE(show("#objeto,lamparina,jog"));
  EXPECT_TRUE(viewerLinks().empty());
  EXPECT_NE(picture().pixel(8, 8), qRgb(255, 255, 0));
}

TEST_F(TextViewerGame, BadValuesFailTheRun) {
  const char* lines[] = {
      "memo= x,0,0,100,100,0,GGGGGG",
      "memo= x,0,0,100,100,0,,GGGGGG",
      "fndmemo= on,GGGGGG",
  };
  for (const char* line : lines) EXPECT_FALSE(run({line})) << line;
  // An input box on a register outside the list would leave a box that can
  // never be confirmed.
  for (const char* text : {"#color,XYZ x", "#size,big x", "#size,12,tall x", "#input,9999 x", "#input,-1 x"}) {
    EXPECT_FALSE(show(text)) << text;
    EXPECT_TRUE(st().InputReg.isHidden()) << text;
  }
}

TEST_F(TextViewerGame, AFreshRunStartsMarginsAndScrollingAgain) {
  ASSERT_TRUE(run({"margem= 20,10,5,1", "memo= " + lines(14) + ",0,0,200,100,20"}));
  TextViewerState& v = st().textViewer;
  EXPECT_EQ(v.settings.marginLeft, 20);
  viewerWheel(p->rt(), ViewerWindow::Main, -120);
  EXPECT_EQ(v.scroll.offset, 25);
  ASSERT_TRUE(run({"/"}));
  EXPECT_EQ(v.settings.marginLeft, 0);
  EXPECT_EQ(v.settings.marginRight, 0);
  EXPECT_EQ(v.settings.marginTop, 0);
  EXPECT_EQ(v.scroll.offset, 0);
  EXPECT_EQ(v.scroll.position, 0);
  EXPECT_EQ(v.scroll.maximum, 0);
  EXPECT_EQ(v.scroll.step, 5);
  // Without the background switch the panel goes with the run; with it on
  // it stays from run to run.
  EXPECT_TRUE(panel().moSbx.isHidden());
  ASSERT_TRUE(run({"memo= x,0,0,200,100", "memo= off"}));
  EXPECT_TRUE(panel().moSbx.isHidden());
  ASSERT_TRUE(run({"fndmemo= on", "memo= x,0,0,200,100"}));
  EXPECT_FALSE(panel().moFnd.isHidden());
  ASSERT_TRUE(run({"/"}));
  EXPECT_FALSE(panel().moSbx.isHidden());
  ASSERT_TRUE(run({"fndmemo= off"}));
  ASSERT_TRUE(run({"/"}));
  EXPECT_TRUE(panel().moSbx.isHidden());
  EXPECT_TRUE(panel().moFnd.isHidden());
}

TEST_F(TextViewerGame, ALongTextGrowsThePictureUpToWhatCanBeScrolled) {
  // 1000 lines of 20 pixels: the picture is exactly as tall as the lines.
  ASSERT_TRUE(run({"memo= " + lines(1000) + ",0,0,200,100,20"}));
  EXPECT_EQ(picture().height(), 20 * 1000 + 20);
  EXPECT_EQ(picture().pixel(5, picture().height() - 1), kBackground);
  // Beyond what a window can scroll to, the run fails and says why.
  EXPECT_FALSE(run({"memo= " + lines(2000) + ",0,0,200,100,20"}));
  const auto& errors = p->host.errors;
  EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                          [](const std::string& e) { return text::contains(e, "at most 32767"); }));
}

TEST_F(TextViewerGame, PlacesAndSizesBeyondAnyPictureAreHeld) {
  savePicture("mapa.png", 60, 40, Qt::blue);
  const std::string huge = "2000000000";
  const struct {
    std::string text;
    bool runs;
  } cases[] = {
      {"#size," + huge + " x", true},
      {"#size,12," + huge + " x", false},
      {"#posxy," + huge + "," + huge + " x", false},
      {"#posxy,-" + huge + ",-" + huge + " x", true},
      {"#fig,mapa.png,," + huge + ",-" + huge + "," + huge + "," + huge + " x", true},
      {"#fig,mapa.png,,,0,0," + huge + "," + huge + " x", false},
      {"#mgleft," + huge + "," + huge + " x \xA7 y", true},
      {"#input,1,,-" + huge + ",-" + huge + ",-5,-5 x", true},
  };
  for (const auto& c : cases) EXPECT_EQ(show(c.text), c.runs) << c.text;
}
