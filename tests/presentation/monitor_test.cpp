/*
 * Tests the presentation models and the backdrop through LayoutGame scripts. "modo= 4" moves the
 * game from the main window to TForm10: fitMonitor sizes the logical screen to the available area,
 * and two bars colour what it leaves free. Drawing, link areas and presses are converted between
 * logical and monitor pixels by state.screen.scale. Model 2 writes pictures as HTML page lines.
 * "fundo=" and togglePlacement drive the backdrop window. Each script goes through run(), whose
 * success the tests assert, and results are read from the runtime state and the windows' widgets.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "presentation/layout.h"
#include "presentation/layoutgame.h"
#include "windows/mainwindow.h"
#include "windows/backdrop.h"
#include "windows/monitorwindow.h"

using namespace corvant;
using corvant::test::LayoutGame;

namespace {

struct MonitorGame : LayoutGame {
  TForm10& monitor() { return p->program->monitorWindow(); }
  // availableGeometry leaves out areas the desktop reserves, so the expected fit matches the area
  // the monitor window really gets.
  QSize screenArea() const { return QGuiApplication::primaryScreen()->availableGeometry().size(); }
};

}  // namespace

TEST_F(MonitorGame, Model4FitsTheLogicalScreenBetweenTwoBars) {
  ASSERT_TRUE(run({"modo= 4,320,240,FF0000"}));
  TForm10& m = monitor();
  const QSize W = screenArea();
  // The expected fit is recomputed from the actual screen, so the test holds on any display size.
  const MonitorFit fit = fitMonitor(320, 240, W.width(), W.height());
  EXPECT_TRUE(m.isVisible());
  EXPECT_FALSE(p->window().isVisible());
  EXPECT_DOUBLE_EQ(p->rt().state.screen.scale, fit.scale);
  EXPECT_EQ(m.PanMon->geometry(), QRect(fit.left, fit.top, fit.width, fit.height));
  EXPECT_EQ(m.monitorBuffer.size(), QSize(fit.width, fit.height));
  // The bars cover exactly what the picture leaves free.
  const QRegion covered = QRegion(m.ShpTop->geometry()) + m.ShpBot->geometry() + m.PanMon->geometry();
  // The union of both bars and the picture must equal the whole area: no gap and nothing outside
  // it.
  EXPECT_EQ(covered, QRegion(QRect(QPoint(0, 0), W)));
  EXPECT_EQ(m.ShpTop->palette().color(QPalette::Window), QColor(255, 0, 0));
  // Margins are logical amounts, scaled and truncated: at scale 2.0, left is 10 and right is
  // fit.width - 16.
  EXPECT_EQ(m.margins.left, static_cast<int>(5 * fit.scale));
  EXPECT_EQ(m.margins.right, fit.width - static_cast<int>(8 * fit.scale));

  // "borda4=" recolours the bars after model 4 is already up.
  ASSERT_TRUE(run({"borda4= 00FF00"}));
  EXPECT_EQ(m.ShpBot->palette().color(QPalette::Window), QColor(0, 255, 0));

  // Another model brings the game back to the main window.
  ASSERT_TRUE(run({"modo= 1"}));
  EXPECT_FALSE(m.isVisible());
  EXPECT_TRUE(p->window().isVisible());
  EXPECT_DOUBLE_EQ(p->rt().state.screen.scale, 1.0);
}

TEST_F(MonitorGame, DrawingInModel4LandsOnTheMonitor) {
  QImage wide(40, 10, QImage::Format_RGB32);
  wide.fill(Qt::blue);
  wide.save(f.path() + "wide.bmp");
  ASSERT_TRUE(run({"modo= 4", "tela= wide.bmp", "display= red.bmp,tel,0,0"}));
  TForm10& m = monitor();
  // h keeps wide.bmp's 40:10 ratio stretched to the buffer width: a buffer 800 wide gives h = 800
  // * 10 / 40 = 200.
  const int w = m.monitorBuffer.width(), h = w * 10 / 40;
  // Stretched across the width, text continues under it; display= draws
  // nothing on the monitor, and the end of the run shows the buffer.
  EXPECT_EQ(m.Monitor->picture().pixel(w - 1, h - 1), qRgb(0, 0, 255));
  EXPECT_EQ(m.Monitor->picture().pixel(1, h + 2), 0xFF102030u);
  // The text margin moves down by the picture's height on top of the scaled 8-pixel top margin.
  EXPECT_EQ(m.margins.top, static_cast<int>(8 * p->rt().state.screen.scale) + h);

  ASSERT_TRUE(run({"clearbuf 00FF00,0,0,1,1"}));
  // The 1 by 1 rectangle is ignored in model 4: the corner of the stretched picture, far outside
  // it, turns green too.
  EXPECT_EQ(m.monitorBuffer.pixel(w - 1, h - 1), qRgb(0, 255, 0));  // the whole buffer, not the rectangle
  ASSERT_TRUE(run({"cls FFFFFF"}));
  EXPECT_EQ(m.Monitor->picture().pixel(0, 0), qRgb(255, 255, 255));
}

TEST_F(MonitorGame, AreasAreScaledAndAReleaseReportsLogicalPixels) {
  f.write("hit.scp", {"reg= 1,hit"});
  ASSERT_TRUE(run({"modo= 4", "click red.bmp,hit,100,50,20,10"}));
  GameState& s = p->rt().state;
  const LinkRecord& rec = s.links.records[0];
  const double scale = s.screen.scale;
  // Area coordinates are stored scaled and truncated: at scale 2.0, x 100 becomes 200 and width 20
  // becomes 40.
  EXPECT_EQ(rec.x, static_cast<int>(100 * scale));
  EXPECT_EQ(rec.width, static_cast<int>(20 * scale));
  EXPECT_EQ(monitor().Monitor->picture().pixel(rec.x + 1, rec.y + 1), qRgb(255, 0, 0));

  // Release at (205, 110) on a link at (100, 50) with scale 2.5: (42, 24).
  s.screen.scale = 2.5;
  // The record is rewritten in monitor pixels with a known scale so the conversion can be traced:
  // (205 - 100) / 2.5 = 42 and (110 - 50) / 2.5 = 24.
  LinkRecord& area = s.links.records[0];
  area.x = 100;
  area.y = 50;
  area.width = 200;
  area.height = 100;
  PictureWidget* surface = monitor().Monitor;
  // The surface is made large enough that (205, 110) lies inside it.
  surface->resize(400, 300);
  QTest::mouseMove(surface, QPoint(205, 110));
  QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(205, 110));
  QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(205, 110));
  EXPECT_EQ(s.links.insideX, 42);
  EXPECT_EQ(s.links.insideY, 24);
  // The release inside the area ran hit.scp, which set register 1.
  EXPECT_EQ(s.registers[1], "hit");
}

TEST_F(MonitorGame, AClickScriptRunsOnlyBesideTheAreas) {
  f.write("clicked.scp", {"reg+ 2,1"});
  f.write("area.scp", {"reg+ 3,1"});
  // Every fresh run clears the click script and the areas: set them up
  // again before each press.
  const std::vector<std::string> setUp = {"modo= 4", "tela= red.bmp,clicked", "click red.bmp,area,0,0,10,10"};
  GameState& s = p->rt().state;
  PictureWidget* surface = monitor().Monitor;
  ASSERT_TRUE(run(setUp));
  // "reg+" in clicked.scp and area.scp counts their runs in registers 2 and 3.
  s.registers[2] = s.registers[3] = "0";
  // inside is 2 monitor pixels, within the scaled 10 by 10 area at the origin; beside is 30
  // logical pixels scaled, past that area.
  const int inside = 2, beside = static_cast<int>(30 * s.screen.scale);
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(beside, beside));
  EXPECT_EQ(s.registers[2], "1");
  EXPECT_EQ(s.registers[3], "0");
  ASSERT_TRUE(run(setUp));
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(inside, inside));
  // Register 2 stays at 1: a press inside an area runs only the area's script, not the click
  // script.
  EXPECT_EQ(s.registers[2], "1");
  EXPECT_EQ(s.registers[3], "1");
}

TEST_F(MonitorGame, APressOnTheSubtitleOrItsShadowRunsTheClickScript) {
  f.write("clicked.scp", {"reg+ 2,1"});
  GameState& s = p->rt().state;
  TForm10& m = monitor();
  // The subtitle starts white over a maroon shadow, in 24-pixel Arial.
  EXPECT_EQ(m.Legda->palette().color(QPalette::WindowText), QColor(Qt::white));
  EXPECT_EQ(m.Sombra->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
  EXPECT_EQ(m.Legda->font().pixelSize(), 24);
  // The subtitle's size before any "legenda=" has placed it.
  EXPECT_EQ(m.Legda->size(), QSize(113, 27));
  const std::vector<std::string> setUp = {"modo= 4", "tela= red.bmp,clicked", "legenda= Hello,10,20,100,30"};
  ASSERT_TRUE(run(setUp));
  s.registers[2] = "0";
  QTest::mouseClick(m.Legda, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(s.registers[2], "1");
  ASSERT_TRUE(run(setUp));
  QTest::mouseClick(m.Sombra, Qt::LeftButton, {}, QPoint(3, 3));
  // The shadow counts as part of the subtitle, so the count reaches 2.
  EXPECT_EQ(s.registers[2], "2");
  // Without a click script a press does nothing.
  ASSERT_TRUE(run({"modo= 4", "legenda= Hello,10,20,100,30"}));
  QTest::mouseClick(m.Legda, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(s.registers[2], "2");
  // A press with no click script must not report an error to the host either.
  EXPECT_TRUE(p->host.errors.empty());
}

TEST_F(LayoutGame, Model2ShowsPicturesAsPageLines) {
  // Tela pictures become 300px-wide lines. Display keeps red.bmp's own 8 by 8 size unless a width
  // such as 20 is given, and an alignment either wraps it in a div or becomes an img attribute.
  ASSERT_TRUE(run({"modo= 2", "tela= red.bmp", "display= red.bmp,tel,0,0,,,center", "display= red.bmp,tel,0,0,20,,left"}));
  const auto& page = p->rt().state.page.buffer;
  const std::string base = p->rt().state.paths.fileBase;
  auto has = [&](const std::string& line) { return std::find(page.begin(), page.end(), line) != page.end(); };
  EXPECT_TRUE(has("<img src=" + base + "red.bmp width=300px border=0>"));
  EXPECT_TRUE(has("<div align=center><img src=" + base + "red.bmp width=8 height=8 border=0 ></div>"));
  EXPECT_TRUE(has("<img src=" + base + "red.bmp width=20 height=8 border=0 align=left>"));
  f.write("go.scp", {"/"});
  // A click script turns the tela line into a link whose href names the script as "Scp=go".
  ASSERT_TRUE(run({"tela= red.bmp,go"}));
  EXPECT_TRUE(has("<a href=Scp=go><img src=" + base + "red.bmp width=300px border=0></a>"));
}

TEST_F(LayoutGame, FundoShowsAColourOrAPictureBehindTheGameAndHides) {
  TForm1F& backdrop = p->program->backdropWindow();
  ASSERT_TRUE(run({"fundo= 0000FF"}));
  EXPECT_TRUE(backdrop.isVisible());
  // A colour backdrop keeps the image hidden; only a picture backdrop shows it.
  EXPECT_FALSE(backdrop.Imag->isVisibleTo(&backdrop));
  EXPECT_EQ(backdrop.palette().color(QPalette::Window), QColor(0, 0, 255));
  ASSERT_TRUE(run({"fundo= off"}));
  EXPECT_FALSE(backdrop.isVisible());
  ASSERT_TRUE(run({"fundo= red.bmp"}));
  EXPECT_TRUE(backdrop.isVisible());
  EXPECT_TRUE(backdrop.Imag->isVisibleTo(&backdrop));
  EXPECT_EQ(backdrop.Imag->picture().pixel(1, 1), qRgb(255, 0, 0));
  ASSERT_TRUE(run({"fundo= "}));
  EXPECT_FALSE(backdrop.isVisible());
  // "on" shows only a backdrop the game configured.
  ASSERT_TRUE(run({"fundo= on"}));
  EXPECT_FALSE(backdrop.isVisible());
}

TEST_F(LayoutGame, TheBackdropToggleMovesTheGameToASecondMonitorAndBack) {
  TForm1F& backdrop = p->program->backdropWindow();
  TForm1& w = p->window();
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  backdrop.move(0, 0);
  // The first toggle puts the backdrop just right of the primary screen and centres the game in a
  // 1366 by 768 area there. A 1920-wide screen and an 800 by 600 window give (1920 + 283, 84).
  backdrop.togglePlacement();
  EXPECT_EQ(backdrop.x(), screen.width());
  EXPECT_EQ(w.pos(), QPoint(screen.width() + (1366 - w.width()) / 2, (768 - w.height()) / 2));
  // The second toggle restores the backdrop to (0, 0) and centres the window on the primary
  // screen.
  backdrop.togglePlacement();
  EXPECT_EQ(backdrop.pos(), QPoint(0, 0));
  EXPECT_EQ(w.pos(), QPoint((screen.width() - w.width()) / 2, (screen.height() - w.height()) / 2));
}
