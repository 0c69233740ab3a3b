/*
 * Drives the subtitle, overlay, shape, scroll and flip script commands through a running game and
 * checks the pixels, labels and link records they leave. DecorationGame extends LayoutGame with
 * two overlay pictures in the game folder and short access to the main window, the game state and
 * the monitor window. Each test runs script lines with run, then reads the back buffer the
 * commands draw into, or the picture the screen shows after the run ends, and checks the trace
 * with traced. Scroll and flip tests fill buffers with a gradient whose pixels encode their own
 * coordinates.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>

#include <functional>
#include <optional>

#include "presentation/layoutgame.h"
#include "windows/mainwindow.h"
#include "presentation/overlay.h"
#include "windows/monitorwindow.h"

using namespace corvant;
using corvant::test::LayoutGame;

namespace {

// Colours are compared as QImage::pixel returns them from RGB32 images, so the alpha byte 0xFF is
// part of each constant.
constexpr QRgb kBackground = 0xFF102030;  // configuration index 18
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;
// Magenta is the colour left out when an overlay is stamped, as the hud tests show.
constexpr QRgb kMagenta = 0xFFFF00FF;

// Every pixel tells where it came from.
QRgb origin(int x, int y) { return qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256); }

// Each pixel holds origin(x, y): red is x mod 256, green y mod 256, and blue packs the 256-pixel
// blocks, e.g. (300, 5) is (44, 5, 16); below 4096 on each side no two pixels share a colour.
QImage gradient(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, origin(x, y));
  return image;
}

struct DecorationGame : LayoutGame {
  DecorationGame() {
    // A blue overlay of 4 x 4 whose top-left pixel is transparent.
    QImage hud(4, 4, QImage::Format_RGB32);
    hud.fill(Qt::blue);
    hud.setPixel(0, 0, kMagenta);
    hud.save(f.path() + "hud.bmp");
    // An empty overlay to paste pieces into.
    QImage blank(20, 20, QImage::Format_RGB32);
    blank.fill(kMagenta);
    blank.save(f.path() + "blank.bmp");
  }
  TForm1& w() { return p->window(); }
  GameState& state() { return p->rt().state; }
  TForm10& monitor() { return p->program->monitorWindow(); }
  // buffer reads the back buffer the commands draw into; shown reads the picture the screen
  // displays, which the end of a run updates.
  QRgb buffer(int x, int y) { return w().screenBuffer.pixel(x, y); }
  QRgb shown(int x, int y) { return w().Tela->picture().pixel(x, y); }
  QColor colourOf(const QLabel* label) { return label->palette().color(QPalette::WindowText); }
};

}  // namespace

// ------------------------------------------------------------------ subtitle

TEST_F(DecorationGame, SubtitleShadowIsOffsetOnlyWhenItsColourDiffers) {
  // Fields as used here: text, x, y, width, height, an empty field, point size, text colour and
  // shadow colour.
  ASSERT_TRUE(run({"legenda= Hello,10,20,100,30,,12,FF0000,00FF00"}));
  const QLabel* text = w().Legda;
  const QLabel* shadow = w().Sombra;
  EXPECT_EQ(text->text(), QStringLiteral("Hello"));
  EXPECT_EQ(shadow->text(), QStringLiteral("Hello"));
  EXPECT_EQ(text->geometry(), QRect(10, 20, 100, 30));
  // A shadow colour that differs from the text's moves the shadow 2 pixels left and 2 down: (10,
  // 20) becomes (8, 22).
  EXPECT_EQ(shadow->geometry(), QRect(8, 22, 100, 30));  // lower and further left
  EXPECT_EQ(colourOf(text), QColor(255, 0, 0));
  EXPECT_EQ(colourOf(shadow), QColor(0, 255, 0));
  EXPECT_EQ(text->font().pointSize(), 12);
  EXPECT_EQ(shadow->font(), text->font());
  EXPECT_TRUE(text->wordWrap());
  EXPECT_FALSE(text->autoFillBackground());
  EXPECT_TRUE(text->isVisibleTo(w().PanTel));
  // The shadow is drawn behind the text.
  const QObjectList& stack = w().PanTel->children();
  // Among siblings a lower child index is painted first, so the shadow's smaller index puts it
  // behind the text.
  EXPECT_LT(stack.indexOf(const_cast<QLabel*>(shadow)), stack.indexOf(const_cast<QLabel*>(text)));
  EXPECT_TRUE(traced("legenda= Hello,10,20,,12,12,FF0000,00FF00"));

  // The same colour: the shadow sits exactly under the text.
  ASSERT_TRUE(run({"legenda= Hello,10,20,100,30,,12,00FF00"}));
  EXPECT_EQ(shadow->geometry(), text->geometry());

  // No sizes: a zero-size label shows nothing.
  ASSERT_TRUE(run({"legenda= Hello,10,20"}));
  EXPECT_TRUE(text->size().isEmpty());
  EXPECT_TRUE(shadow->size().isEmpty());
}

TEST_F(DecorationGame, SubtitleTextMarkersStyleAndAlignment) {
  state().memoText = "first\r\nsecond";
  struct Case {
    std::string line;
    QString text;
  };
  // Empty text shows Sem texto.; ~ becomes a space and ^ a comma; the 0xA7 byte ends a line; tags
  // appear as typed since the format stays plain; a lone $ shows the memo text with its CRLF as a
  // newline.
  const Case cases[] = {
      {"legenda= ,0,0,50,50", QStringLiteral("Sem texto.")},
      {"legenda= a~b^c,0,0,50,50", QStringLiteral("a b,c")},
      {"legenda= up\xA7" "down,0,0,50,50", QStringLiteral("up\ndown")},
      {"legenda= <b>x</b>,0,0,50,50", QStringLiteral("<b>x</b>")},
      {"legenda= $,0,0,50,50", QStringLiteral("first\nsecond")},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(run({c.line})) << c.line;
    EXPECT_EQ(w().Legda->text(), c.text) << c.line;
    EXPECT_EQ(w().Legda->textFormat(), Qt::PlainText);
  }

  // A size that is no number is 1.
  ASSERT_TRUE(run({"fntsty= B-U", "align= right", "legenda= styled,0,0,50,50,,x"}));
  QFont font = w().Legda->font();
  EXPECT_TRUE(font.bold());
  EXPECT_FALSE(font.italic());
  EXPECT_TRUE(font.underline());
  EXPECT_EQ(font.pointSize(), 1);
  EXPECT_TRUE(w().Legda->alignment() & Qt::AlignRight);
  EXPECT_EQ(w().Sombra->alignment(), w().Legda->alignment());
  ASSERT_TRUE(run({"fntsty= ", "align= center", "legenda= plain,0,0,50,50"}));
  EXPECT_FALSE(w().Legda->font().bold());
  EXPECT_TRUE(w().Legda->alignment() & Qt::AlignHCenter);
}

TEST_F(DecorationGame, AFreshRunEmptiesTheSubtitleAndMovesItOutOfSight) {
  ASSERT_TRUE(run({"legenda= Hello,10,20,100,30,,12,FF0000,00FF00"}));
  // A later run resets both labels: text emptied and y moved to 1000, out of sight, while x stays
  // 10.
  ASSERT_TRUE(run({"/ nothing"}));
  for (const QLabel* label : {w().Legda, w().Sombra}) {
    EXPECT_TRUE(label->text().isEmpty());
    EXPECT_EQ(label->y(), 1000);
  }
  EXPECT_EQ(w().Legda->x(), 10);
}

TEST_F(DecorationGame, Model4SubtitleIsScaledOnTheMonitorWithTheShadowAlwaysOffset) {
  ASSERT_TRUE(run({"modo= 4"}));
  // Model 4 draws the subtitle on the monitor window at the screen scale; with a scale of 1 the
  // scaled checks would prove nothing, hence the assertion.
  const double scale = state().screen.scale;
  ASSERT_NE(scale, 1.0);
  ASSERT_TRUE(run({"legenda= Hello,10,20,100,30,,12,FF0000,FF0000"}));
  const QLabel* text = monitor().Legda;
  const QLabel* shadow = monitor().Sombra;
  auto s = [&](int n) { return static_cast<int>(n * scale); };
  EXPECT_EQ(text->geometry(), QRect(s(10), s(20), s(100), s(30)));
  // Both colours are red here, yet on the monitor the shadow still sits 2 left and 2 down.
  EXPECT_EQ(shadow->geometry(), text->geometry().translated(-2, 2));
  EXPECT_EQ(text->font().pointSize(), s(12));
  EXPECT_TRUE(text->isVisibleTo(monitor().PanMon));
  EXPECT_EQ(text->text(), QStringLiteral("Hello"));
  EXPECT_TRUE(w().Legda->text().isEmpty());  // the main window's pair is not used

  ASSERT_TRUE(run({"/ nothing"}));
  EXPECT_TRUE(text->text().isEmpty());
  EXPECT_EQ(shadow->y(), 1000);
}

TEST_F(DecorationGame, OtherModelsShowNoSubtitle) {
  // Model 3 leaves the main window's subtitle empty; the trace holds only text and position, so
  // the form with a trailing comma is not found.
  ASSERT_TRUE(run({"modo= 3", "legenda= Hello,10,20,100,30,,12,FF0000,00FF00"}));
  EXPECT_TRUE(w().Legda->text().isEmpty());
  EXPECT_TRUE(traced("legenda= Hello,10,20"));
  EXPECT_FALSE(traced("legenda= Hello,10,20,"));
}

// ------------------------------------------------------------------- overlay

TEST_F(DecorationGame, TheOverlayIsStampedAtEveryPresentationUntilSwitchedOff) {
  // The 4 x 4 overlay at (20, 30) covers x 20 to 23 and y 30 to 33; its magenta corner at (20, 30)
  // lets the background through and (24, 30) lies outside.
  ASSERT_TRUE(run({"hud= hud.bmp,20,30", "hud= on"}));
  EXPECT_TRUE(traced("hud= 20,30"));
  EXPECT_EQ(buffer(21, 31), kBlue);
  EXPECT_EQ(shown(23, 33), kBlue);
  EXPECT_EQ(shown(20, 30), kBackground);  // magenta is transparent
  EXPECT_EQ(shown(24, 30), kBackground);

  // A clear of the whole screen: the end of the run stamps the overlay again.
  ASSERT_TRUE(run({"cls"}));
  EXPECT_EQ(shown(21, 31), kBlue);

  // Off stops the stamping but leaves what was drawn until it is drawn over.
  ASSERT_TRUE(run({"hud= off"}));
  EXPECT_EQ(buffer(21, 31), kBlue);
  ASSERT_TRUE(run({"cls"}));
  EXPECT_EQ(shown(21, 31), kBackground);
}

TEST_F(DecorationGame, AnEmptyHudCommandStampsOnceWithoutSwitchingOn) {
  // An empty hud= stamps the loaded overlay once at (5, 6), so (6, 7) is blue, but leaves stamping
  // off: the next cls clears it.
  ASSERT_TRUE(run({"hud= hud.bmp,5,6", "cls", "hud="}));
  EXPECT_EQ(shown(6, 7), kBlue);
  ASSERT_TRUE(run({"cls"}));
  EXPECT_EQ(shown(6, 7), kBackground);
}

TEST_F(DecorationGame, AHudPositionNeedsAnOverlayPicture) {
  ASSERT_TRUE(run({"hud= missing.bmp,5,6"}));
  EXPECT_TRUE(traced("hud=  <--- n\xE3o tem arquivo hud instalado"));
  // The x field is no number and reads as 0, so the overlay lands at (0, 7) and (1, 8), its first
  // blue pixel on that diagonal, is blue.
  ASSERT_TRUE(run({"hud= hud.bmp,x,7", "hud= on"}));
  EXPECT_TRUE(traced("hud= 0,7"));
  EXPECT_EQ(shown(1, 8), kBlue);
}

TEST_F(DecorationGame, OverlayPiecesArePastedIntoTheOverlayAndLnkAddsAViewerLink) {
  // fig pastes red.bmp into the 20 x 20 overlay at (2, 3) sized 4 x 5, covering x 2 to 5 and y 3
  // to 7; the missing file pastes nothing.
  ASSERT_TRUE(run({"hud= blank.bmp", "hud= fig,red.bmp,2,3,4,5", "hud= fig,missing.bmp,0,0"}));
  const QImage& overlay = w().Hud->picture();
  EXPECT_EQ(overlay.pixel(2, 3), kRed);
  EXPECT_EQ(overlay.pixel(5, 7), kRed);
  EXPECT_EQ(overlay.pixel(6, 3), kMagenta);
  EXPECT_EQ(overlay.pixel(2, 8), kMagenta);
  EXPECT_EQ(overlay.pixel(0, 0), kMagenta);
  const LinkRange viewer = linkRange(LinkGroup::Viewer);
  EXPECT_EQ(state().links.nextSlot(LinkGroup::Viewer), viewer.first);  // "fig" adds no link

  // With width and height empty, lnk keeps the picture's 8 x 8 size, covering (10, 11) to (17,
  // 18); a missing cursor field gives cursor 1, and each link takes the next viewer slot.
  ASSERT_TRUE(run({"hud= lnk,red.bmp,10,11,,,porta,3", "hud= lnk,red.bmp,1,1,2,2,sala", "hud= lnk,missing.bmp,0,0,,,x"}));
  EXPECT_EQ(overlay.pixel(17, 18), kRed);  // its own size, 8 x 8
  const LinkRecord& first = state().links.records[static_cast<size_t>(viewer.first)];
  EXPECT_TRUE(first.active);
  EXPECT_EQ(first.kind, "lnk");
  EXPECT_EQ(first.target, "porta");
  EXPECT_EQ(QRect(first.x, first.y, first.width, first.height), QRect(10, 11, 8, 8));
  EXPECT_EQ(first.cursor, 3);
  const LinkRecord& second = state().links.records[static_cast<size_t>(viewer.first + 1)];
  EXPECT_EQ(second.target, "sala");
  EXPECT_EQ(second.cursor, 1);
  EXPECT_EQ(state().links.nextSlot(LinkGroup::Viewer), viewer.first + 2);  // the missing file adds none
  EXPECT_FALSE(state().links.records[0].active);
}

// While the picture viewer has the screen it answers the viewer group
// itself; the overlay's links then join the screen's.
TEST_F(DecorationGame, OverlayLinksJoinTheScreenGroupWhileTheViewerIsOn) {
  // With the viewer on, the lnk link takes the first screen slot and the viewer group stays empty.
  ASSERT_TRUE(run({"hud= blank.bmp", "visor= 000,0,0,,,red.bmp", "hud= lnk,red.bmp,10,11,,,porta"}));
  const LinkRecord& screen = state().links.records[static_cast<size_t>(linkRange(LinkGroup::Screen).first)];
  EXPECT_TRUE(screen.active);
  EXPECT_EQ(screen.target, "porta");
  EXPECT_EQ(state().links.nextSlot(LinkGroup::Viewer), linkRange(LinkGroup::Viewer).first);
}

// --------------------------------------------------------------------- shape

TEST_F(DecorationGame, APictureShapeIsStretchedOntoTheBufferAndMayBeALink) {
  // The 8 x 8 picture is stretched to 16 x 4 at (10, 20), filling x 10 to 25 and y 20 to 23; the
  // probes at x 26 and y 24 are just outside, and with no target no link is made.
  ASSERT_TRUE(run({"shape= red.bmp,10,20,16,4"}));
  EXPECT_EQ(buffer(10, 20), kRed);
  EXPECT_EQ(buffer(25, 23), kRed);
  EXPECT_EQ(buffer(26, 20), kBackground);
  EXPECT_EQ(buffer(10, 24), kBackground);
  EXPECT_FALSE(state().links.records[0].active);

  // Empty width and height keep the picture's 8 x 8; the target makes record 0 a link holding
  // picture, target and pressed picture, with cursor 1 and no sound or kind.
  ASSERT_TRUE(run({"shape= red.bmp,40,50,,,porta,down.bmp"}));
  const LinkRecord& rec = state().links.records[0];
  EXPECT_TRUE(rec.active);
  EXPECT_EQ(rec.picture, "red.bmp");
  EXPECT_EQ(rec.target, "porta");
  EXPECT_EQ(rec.pressedPicture, "down.bmp");
  EXPECT_TRUE(rec.pressSound.empty());
  EXPECT_TRUE(rec.kind.empty());
  EXPECT_EQ(rec.cursor, 1);
  EXPECT_EQ(QRect(rec.x, rec.y, rec.width, rec.height), QRect(40, 50, 8, 8));
  EXPECT_EQ(buffer(47, 57), kRed);
}

TEST_F(DecorationGame, ATextShapeIsWrittenAndUnderlinedWhenItIsALink) {
  ASSERT_TRUE(run({"cls", "shape= Porta,5,5"}));
  const QImage plain = w().screenBuffer;
  QImage blank(plain.size(), plain.format());
  blank.fill(kBackground);
  EXPECT_NE(plain, blank);  // the text is written
  EXPECT_FALSE(state().links.records[0].active);

  ASSERT_TRUE(run({"cls", "shape= Porta,5,5,,,porta"}));
  const QFontMetrics metrics(w().screenCanvas.font);
  const LinkRecord& rec = state().links.records[0];
  EXPECT_TRUE(rec.active);
  EXPECT_EQ(rec.picture, "Porta");
  // The link box is placed at (5, 5) with the text's advance and line height in the canvas font.
  EXPECT_EQ(QRect(rec.x, rec.y, rec.width, rec.height),
            QRect(5, 5, metrics.horizontalAdvance(QStringLiteral("Porta")), metrics.height()));
  // The same text with an underline across its width, in the font colour.
  const int underline = 5 + rec.height - 6;
  const QRgb ink = w().screenCanvas.fontColour.rgb();
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      const bool onLine = y == underline && x >= 5 && x < 5 + rec.width;
      ASSERT_EQ(buffer(x, y), onLine ? ink : plain.pixel(x, y)) << x << "," << y;
    }
  }
}

TEST_F(DecorationGame, ShapeFailuresAreTraced) {
  // An empty shape= and a missing file are both traced, and neither makes a link.
  ASSERT_TRUE(run({"shape=", "shape= missing.png,1,1,,,porta"}));
  EXPECT_TRUE(traced("shape=  <--- informe nome do shape/texto"));
  EXPECT_TRUE(traced("shape= missing.png <--- arquivo inexistente!"));
  EXPECT_FALSE(state().links.records[0].active);
}

TEST_F(DecorationGame, Model4ShapesAreScaledOntoTheMonitorBuffer) {
  ASSERT_TRUE(run({"modo= 4"}));
  const double scale = state().screen.scale;
  ASSERT_NE(scale, 1.0);
  ASSERT_TRUE(run({"shape= red.bmp,10,20,,,porta"}));
  auto s = [&](int n) { return static_cast<int>(n * scale); };
  const LinkRecord& rec = state().links.records[0];
  // In model 4 the position and the picture's own 8 x 8 size are both scaled and truncated; the
  // probes check two corners and the pixel just right of the rectangle.
  EXPECT_EQ(QRect(rec.x, rec.y, rec.width, rec.height), QRect(s(10), s(20), s(8), s(8)));
  const QImage& m = monitor().monitorBuffer;
  EXPECT_EQ(m.pixel(rec.x, rec.y), kRed);
  EXPECT_EQ(m.pixel(rec.x + rec.width - 1, rec.y + rec.height - 1), kRed);
  EXPECT_NE(m.pixel(rec.x + rec.width, rec.y), kRed);
}

// ------------------------------------------------------------------ scroll

namespace {

// Where a pixel of the region came from, or nothing when it was filled.
using Source = std::function<std::optional<QPoint>(int x, int y)>;

}  // namespace

TEST_F(DecorationGame, ScrollShiftsTheRegionAndFillsWithTheBackground) {
  // Region x 2..6, y 1..10, step 3.
  const QRect region(2, 1, 5, 10);
  struct Case {
    std::string line;
    Source from;
  };
  // Each case maps a region pixel to its source: up with step 3 brings rows 4 to 10 to rows 1 to 7
  // and fills 8 to 10; an empty direction acts as up; rollon up wraps rows 1 to 3 into 8 to 10; a
  // step of 10, the region's height, wraps each row onto itself; an unknown direction moves
  // nothing.
  const Case cases[] = {
      {"scroll up,2,1,5,10,3",
       [](int x, int y) { return y <= 7 ? std::optional(QPoint(x, y + 3)) : std::nullopt; }},
      {"scroll ,2,1,5,10,3",
       [](int x, int y) { return y <= 7 ? std::optional(QPoint(x, y + 3)) : std::nullopt; }},
      {"scroll down,2,1,5,10,3",
       [](int x, int y) { return y >= 4 ? std::optional(QPoint(x, y - 3)) : std::nullopt; }},
      {"scroll left,2,1,5,10,3",
       [](int x, int y) { return x <= 3 ? std::optional(QPoint(x + 3, y)) : std::nullopt; }},
      {"scroll right,2,1,5,10,3",
       [](int x, int y) { return x >= 5 ? std::optional(QPoint(x - 3, y)) : std::nullopt; }},
      {"rollon up,2,1,5,10,3",
       [](int x, int y) { return std::optional(y <= 7 ? QPoint(x, y + 3) : QPoint(x, y - 7)); }},
      // Only "up" rolls.
      {"rollon down,2,1,5,10,3",
       [](int x, int y) { return y >= 4 ? std::optional(QPoint(x, y - 3)) : std::nullopt; }},
      {"rollon up,2,1,5,10,10", [](int x, int y) { return std::optional(QPoint(x, y)); }},
      {"scroll sideways,2,1,5,10,3", [](int x, int y) { return std::optional(QPoint(x, y)); }},
  };
  for (const Case& c : cases) {
    w().screenBuffer = gradient(w().screenBuffer.size());
    ASSERT_TRUE(run({c.line})) << c.line;
    // The checked area, x 1 to 7 and y 0 to 11, reaches one pixel past the region on each side,
    // and those pixels must keep their own colour.
    for (int y = 0; y <= 11; ++y) {
      for (int x = 1; x <= 7; ++x) {
        std::optional<QPoint> from = region.contains(x, y) ? c.from(x, y) : std::optional(QPoint(x, y));
        const QRgb expected = from ? origin(from->x(), from->y()) : kBackground;
        ASSERT_EQ(buffer(x, y), expected) << c.line << " at " << x << "," << y;
      }
    }
  }
  EXPECT_TRUE(traced("scroll down,2,1,5,10,3"));
}

TEST_F(DecorationGame, ScrollDefaultsToTheWholeScreenAndAStepOfOneAndAHalfFontSizes) {
  const QSize size = w().Tela->size();
  w().screenBuffer = gradient(w().screenBuffer.size());
  ASSERT_TRUE(run({"scroll down"}));
  const int points = state().text.fontSize;
  // With no rectangle the whole screen scrolls, and with no step it moves by the point size plus
  // half of it, truncated, e.g. 12 points give 18 rows.
  const int step = points + points / 2;
  ASSERT_GT(step, 0);
  EXPECT_EQ(buffer(5, step - 1), kBackground);
  EXPECT_EQ(buffer(size.width() - 1, step - 1), kBackground);
  EXPECT_EQ(buffer(5, step), origin(5, 0));
  EXPECT_EQ(buffer(size.width() - 1, size.height() - 1), origin(size.width() - 1, size.height() - 1 - step));
}

TEST_F(DecorationGame, Model4ScrollScalesWhatIsGivenButNotTheDefaultedSize) {
  ASSERT_TRUE(run({"modo= 4"}));
  const double scale = state().screen.scale;
  ASSERT_NE(scale, 1.0);
  QImage& m = monitor().monitorBuffer;
  m = gradient(m.size());
  // The given y, height 10 and step 2 are scaled, but the empty width becomes the monitor's full
  // width unscaled; e.g. with scale 2 the step is 4 and rows 0 to 19 move.
  ASSERT_TRUE(run({"scroll left,0,0,,10,2"}));
  const int width = monitor().Monitor->width();
  const int step = static_cast<int>(2 * scale), height = static_cast<int>(10 * scale);
  ASSERT_EQ(width, m.width());
  EXPECT_EQ(m.pixel(0, 0), origin(step, 0));
  EXPECT_EQ(m.pixel(width - step - 1, height - 1), origin(width - 1, height - 1));
  EXPECT_EQ(m.pixel(width - step, 0), kBackground);
  EXPECT_EQ(m.pixel(width - 1, height - 1), kBackground);
  EXPECT_EQ(m.pixel(width - 1, height), origin(width - 1, height));  // below the region
}

TEST_F(DecorationGame, ScrollAndFlipAlsoMoveTheMapWhileItShows) {
  const QImage map = gradient(QSize(40, 30));
  w().MapJog->surface().setPicture(map);
  w().Abok1->setCurrentIndex(TForm1::PageMapa);
  // While the map page shows, scroll and flip move the 40 x 30 map too: scrolling right by 4 fills
  // columns 0 to 3 and brings column 0 to 4 and column 35 to 39.
  ASSERT_TRUE(run({"scroll right,0,0,40,30,4"}));
  const QImage& shownMap = w().MapJog->picture();
  EXPECT_EQ(shownMap.pixel(3, 0), kBackground);
  EXPECT_EQ(shownMap.pixel(4, 29), origin(0, 29));
  EXPECT_EQ(shownMap.pixel(39, 0), origin(35, 0));

  w().MapJog->surface().setPicture(map);
  ASSERT_TRUE(run({"flip vertical"}));
  EXPECT_EQ(w().MapJog->picture().pixel(7, 0), origin(7, 29));

  // Hidden, the map is left alone.
  w().MapJog->surface().setPicture(map);
  w().Abok1->setCurrentIndex(TForm1::Page1);
  ASSERT_TRUE(run({"flip", "scroll up,0,0,40,30,4"}));
  EXPECT_EQ(w().MapJog->picture(), map);
}

// --------------------------------------------------------------------- flip

TEST_F(DecorationGame, FlipMirrorsTheScreenBuffer) {
  const QSize size = w().screenBuffer.size();
  const int right = size.width() - 1, bottom = size.height() - 1;
  struct Case {
    std::string line;
    std::function<QPoint(int x, int y)> from;
  };
  const Case cases[] = {
      {"flip", [&](int x, int y) { return QPoint(right - x, y); }},
      {"flip horizontal", [&](int x, int y) { return QPoint(right - x, y); }},
      {"flip vertical", [&](int x, int y) { return QPoint(x, bottom - y); }},
      {"flip diagonal", [](int x, int y) { return QPoint(x, y); }},
  };
  for (const Case& c : cases) {
    w().screenBuffer = gradient(size);
    ASSERT_TRUE(run({c.line})) << c.line;
    // Both corners and two inner pixels are checked in the buffer and on screen, since the end of
    // the run shows the buffer.
    for (QPoint at : {QPoint(0, 0), QPoint(3, 7), QPoint(right, bottom), QPoint(right - 2, 1)}) {
      const QPoint from = c.from(at.x(), at.y());
      EXPECT_EQ(buffer(at.x(), at.y()), origin(from.x(), from.y())) << c.line;
      EXPECT_EQ(shown(at.x(), at.y()), origin(from.x(), from.y())) << c.line;
    }
  }
}

TEST_F(DecorationGame, Model3FlipsThePageNotTheScreen) {
  ASSERT_TRUE(run({"modo= 3"}));
  // Model 3 mirrors its page surface; the screen buffer must stay equal to the gradient set before
  // the run.
  QImage& page = w().TelMod3->surface().picture();
  ASSERT_FALSE(page.isNull());
  page = gradient(page.size());
  const QImage screen = gradient(w().screenBuffer.size());
  w().screenBuffer = screen;
  ASSERT_TRUE(run({"flip vertical"}));
  EXPECT_EQ(page.pixel(2, 0), origin(2, page.height() - 1));
  EXPECT_EQ(w().screenBuffer, screen);
}
