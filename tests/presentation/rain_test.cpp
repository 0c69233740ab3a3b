// The rain: its settings, the drops it makes, and the frames its clock
// draws on the screen.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include <random>
#include <set>

#include "presentation/effects.h"
#include "presentation/layoutgame.h"
#include "presentation/rain.h"
#include "windows/mainwindow.h"

using namespace corvant;
using corvant::test::ScriptedGame;

namespace {

constexpr QRgb kMagenta = 0xFF00FF;
constexpr QRgb kDrop = 0xD8D8D8;

QRgb rgb(int r, int g, int b) { return qRgb(r, g, b) & 0xFFFFFF; }

void savePicture(const QString& path, QSize size, QRgb fill, const std::vector<std::pair<QPoint, QRgb>>& dots) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(fill | 0xFF000000u);
  for (const auto& [at, colour] : dots) image.setPixel(at, colour | 0xFF000000u);
  ASSERT_TRUE(image.save(path, "BMP"));
}

// A picture screen of 60 x 50, a rain picture with one drop at (5, 5) and a
// mask that covers only (20, 5).
struct RainGame : ScriptedGame {
  RainGame() : ScriptedGame({{18, "FFFFFF"}, {58, "60"}, {59, "50"}}) {
    savePicture(f.path() + "drop.bmp", QSize(60, 50), kMagenta, {{QPoint(5, 5), kDrop}, {QPoint(20, 5), kDrop}});
    savePicture(f.path() + "mask.bmp", QSize(60, 50), kMagenta, {{QPoint(20, 5), 0x000080}});
  }
  Runtime& rt() { return p->rt(); }
  Stage& st() { return rt().stage; }
  Weather& weather() { return st().weather; }
  QRgb shown(int x, int y) { return st().Tela.picture().pixel(x, y) & 0xFFFFFF; }
  static int count(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == colour;
    return n;
  }
};

}  // namespace

TEST_F(RainGame, MakeWithTheDefaultsDrawsOneHundredAndFiftyOneDrops) {
  struct Case {
    std::vector<std::string> settings;
    int drops, length;
  };
  const Case cases[] = {{{}, 151, 3}, {{"chuva= pingos,9"}, 10, 3}, {{"chuva= pingos,0", "chuva= altura,1"}, 1, 1},
                        {{"chuva= pingos,x", "chuva= altura,2"}, 151, 2}};
  for (const Case& c : cases) {
    rt().random.seed(1234);
    std::vector<std::string> lines = c.settings;
    lines.insert(lines.end(), {"chuva= clear", "chuva= make"});
    ASSERT_TRUE(run(lines));
    // Three draws a drop (x, y, length), no more: the generator is exactly
    // that far along.
    std::mt19937 expected(1234);
    expected.discard(static_cast<unsigned long long>(3 * c.drops));
    EXPECT_TRUE(rt().random == expected) << c.drops;

    // The same draws give these pixels: a drop is (x, y), with (x, y + 1)
    // for length 1 or (x, y + 2) for length 2.
    std::mt19937 replay(1234);
    std::set<std::pair<int, int>> dots;
    for (int i = 0; i < c.drops; ++i) {
      const int x = fx::randomBelow(replay, 60), y = fx::randomBelow(replay, 50), k = fx::randomBelow(replay, c.length);
      dots.insert({x, y});
      if (k == 1 && y + 1 < 50) dots.insert({x, y + 1});
      if (k == 2 && y + 2 < 50) dots.insert({x, y + 2});
    }
    const QImage& layer = weather().rainLayer;
    ASSERT_EQ(layer.size(), QSize(60, 50));
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 60; ++x)
        ASSERT_EQ(layer.pixel(x, y) & 0xFFFFFF, dots.count({x, y}) ? kDrop : kMagenta) << x << "," << y;
  }
}

TEST_F(RainGame, SettingsAndTheirTraces) {
  struct Case {
    std::string line, trace;
  };
  const Case cases[] = {
      {"chuva= int,100", "chuva= ,100"},        {"rain= int", "rain= ,40"},
      {"chuva= wgotas,7", "chuva= wgotas,7"},  {"chuva pingos", "chuva pingos,150"},
      {"rain altura,4", "rain altura,4"},      {"chuva= cor,FF0000", "chuva= cor,FF0000"},
      {"chuva= clear", "chuva= clear"},        {"chuva= off", "chuva= off"},
      {"chuva= mask,mask.bmp", "chuva= mask,mask.bmp"},
      {"chuva= mask,gone.bmp", "chuva= mask,gone.bmp <--- arquivo n\xE3o existe"},
      {"chuva= gone.bmp", "chuva= gone.bmp <--- arquivo n\xE3o existe"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(run({c.line}));
    EXPECT_TRUE(traced(c.trace)) << c.trace;
  }
  // What stays set: the last of each.
  const Weather& w = weather();
  EXPECT_EQ(w.interval, 40);
  EXPECT_EQ(w.dropStep, 7);
  EXPECT_EQ(w.dropCount, 150);
  EXPECT_EQ(w.dropLength, 4);
  EXPECT_EQ(w.dropColour, "FF0000");
  EXPECT_EQ(w.maskFile, "mask.bmp");  // a missing file leaves it
  ASSERT_TRUE(run({"chuva= mask,off"}));
  EXPECT_TRUE(weather().maskFile.empty());
  // A missing rain picture changes nothing, and without one there is no rain.
  EXPECT_TRUE(w.rainPicture.empty());
  ASSERT_TRUE(run({"chuva= on"}));
  EXPECT_FALSE(st().Chuva.isActive());
  EXPECT_FALSE(traced("chuva= on"));
}

TEST_F(RainGame, TicksDrawTheRainOverTheSnapshotUnderTheMask) {
  ASSERT_TRUE(run({"clearbuf 008000", "chuva= drop.bmp", "chuva= mask,mask.bmp", "chuva= wgotas,10",
                   "chuva= on", "clearbuf 0000FF"}));
  EXPECT_TRUE(traced("chuva= on"));
  ASSERT_TRUE(st().Chuva.isActive());
  QTimer* clock = p->window().Chuva;
  EXPECT_TRUE(clock->isActive());
  EXPECT_EQ(clock->interval(), 40);

  clock->stop();  // the ticks are taken one by one below
  rainTick(rt());
  // The snapshot taken at "on", not what the back buffer holds since.
  EXPECT_EQ(shown(0, 0), rgb(0, 128, 0));
  EXPECT_EQ(shown(5, 5), kDrop);
  // The mask covers the other drop.
  EXPECT_EQ(shown(20, 5), rgb(0, 0, 128));
  // The rain falls 10 pixels a tick; the mask stays.
  rainTick(rt());
  EXPECT_EQ(shown(5, 5), rgb(0, 128, 0));
  EXPECT_EQ(shown(5, 15), kDrop);
  EXPECT_EQ(shown(20, 15), kDrop);
  EXPECT_EQ(shown(20, 5), rgb(0, 0, 128));
  // And comes back at the top.
  for (int i = 0; i < 4; ++i) rainTick(rt());
  EXPECT_EQ(shown(5, 5), kDrop);
}

TEST_F(RainGame, TheClockDrawsWhileTheProgramWaitsAndAFreshRunStopsIt) {
  ASSERT_TRUE(run({"clearbuf 008000", "chuva= drop.bmp", "chuva= int,10", "chuva= on"}));
  // The end of the run showed the back buffer; the clock brings the rain.
  QTRY_COMPARE_WITH_TIMEOUT(shown(5, 5), kDrop, 5000);
  EXPECT_EQ(p->window().Chuva->interval(), 10);

  ASSERT_TRUE(run({}));
  EXPECT_FALSE(st().Chuva.isActive());
  EXPECT_FALSE(p->window().Chuva->isActive());
  EXPECT_EQ(shown(5, 5), rgb(0, 128, 0));
}

TEST_F(RainGame, SwitchingScriptsKeepsTheRain) {
  f.write("other.scp", {"/ nothing", "chuva= wgotas,5"});
  ASSERT_TRUE(run({"chuva= drop.bmp", "chuva= on", "script other"}));
  EXPECT_TRUE(traced("script other"));
  EXPECT_EQ(weather().dropStep, 5);  // the other script ran
  EXPECT_TRUE(st().Chuva.isActive());
  // A fresh run started from a script stops it.
  ASSERT_TRUE(run({"chuva= drop.bmp", "chuva= on", "script\xA7 other"}));
  EXPECT_FALSE(st().Chuva.isActive());
}

TEST_F(RainGame, OffAndInOtherModels) {
  ASSERT_TRUE(run({"chuva= drop.bmp", "chuva= on", "chuva= off"}));
  EXPECT_FALSE(st().Chuva.isActive());
  // Outside the picture screen the command does nothing at all.
  ASSERT_TRUE(run({"chuva= drop.bmp", "chuva= on", "modo= 0", "chuva= off", "chuva= pingos,3"}));
  EXPECT_TRUE(st().Chuva.isActive());
  EXPECT_EQ(weather().dropCount, 150);
}

TEST_F(RainGame, TheOverlayIsDrawnOverTheRain) {
  QImage hud(4, 4, QImage::Format_RGB32);
  hud.fill(Qt::blue);
  hud.setPixel(0, 0, 0xFFFF00FF);
  hud.save(f.path() + "hud.bmp");
  ASSERT_TRUE(run({"clearbuf 008000", "hud= hud.bmp,4,4", "hud= on", "chuva= drop.bmp", "chuva= on"}));
  p->window().Chuva->stop();
  rainTick(rt());
  EXPECT_EQ(shown(5, 5), rgb(0, 0, 255));  // the drop is under the overlay
  EXPECT_EQ(shown(4, 4), rgb(0, 128, 0));  // its magenta corner lets the screen through
}

TEST_F(RainGame, MakeBmpSavesInsideTheGameFolderOnly) {
  rt().random.seed(5);
  ASSERT_TRUE(run({"chuva= clear", "chuva= pingos,20", "chuva= makebmp,made.bmp"}));
  ASSERT_TRUE(f.exists("made.bmp"));
  EXPECT_EQ(weather().rainPicture, "made.bmp");
  QImage saved(f.path() + "made.bmp");
  ASSERT_FALSE(saved.isNull());
  // 24 bits a pixel, as rain pictures are.
  const std::string header = f.readRaw("made.bmp").substr(0, 30);
  ASSERT_EQ(header.size(), 30u);
  EXPECT_EQ(static_cast<unsigned char>(header[28]), 24);
  const QImage layer = weather().rainLayer;
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), layer);
  EXPECT_GT(count(saved, kDrop), 0);
  EXPECT_EQ(count(saved, kDrop) + count(saved, kMagenta), 60 * 50);

  // The saved picture rains.
  ASSERT_TRUE(run({"chuva= on"}));
  EXPECT_TRUE(st().Chuva.isActive());

  // Outside the game folder: refused, nothing drawn or written.
  const QImage before = weather().rainLayer;
  ASSERT_TRUE(run({"chuva= makebmp,../out.bmp"}));
  EXPECT_TRUE(traced("../out.bmp <--- nome de arquivo fora da pasta do jogo"));
  EXPECT_FALSE(QFile::exists(f.outer() + "out.bmp"));
  EXPECT_EQ(weather().rainLayer, before);
  EXPECT_EQ(weather().rainPicture, "made.bmp");
  // No name at all fails the run.
  weather().rainPicture.clear();
  EXPECT_FALSE(run({"chuva= makebmp"}));
}
