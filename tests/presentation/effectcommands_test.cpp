// Tones, the negative and the screen effects, run as a game runs them.
#include <gtest/gtest.h>

#include <vector>

#include "presentation/layoutgame.h"
#include "windows/mainwindow.h"

using namespace corvant;
using corvant::test::ScriptedGame;

namespace {

constexpr QRgb kWhite = 0xFFFFFF;

QRgb rgb(int r, int g, int b) { return qRgb(r, g, b) & 0xFFFFFF; }

// A picture screen of 60 x 50 on a white background.
struct EffectsGame : ScriptedGame {
  EffectsGame() : ScriptedGame({{18, "FFFFFF"}, {58, "60"}, {59, "50"}}) {}
  Stage& st() { return p->rt().stage; }
  QImage& back() { return st().screenBuffer; }
  QImage& effects() { return st().weather.effectsBuffer; }
  static QRgb at(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
  // How many pixels of the picture are `colour`.
  static int count(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += at(image, x, y) == colour;
    return n;
  }
  static int area(const QImage& image) { return image.width() * image.height(); }
};

}  // namespace

TEST_F(EffectsGame, ToneOfTheScreenAndItsRectangle) {
  struct Case {
    std::vector<std::string> lines;
    QRect toned;    // where the tone shows
    QRgb colour;    // what it turned (200, 100, 50) into
    std::string trace;
  };
  const Case cases[] = {
      // "0" is grey over the whole screen: round(124.5) is 124.
      {{"cinza= tel,0"}, QRect(0, 0, 60, 50), rgb(124, 124, 124), "cinza= tel,0,0,0,0,0,0"},
      {{"gray tel,800000"}, QRect(0, 0, 60, 50), rgb(128, 0, 0), "gray tel,800000,0,0,0,0,0"},
      // An empty colour is the background's, white: nothing changes.
      {{"cinza= tel"}, QRect(), 0, "cinza= tel,,0,0,0,0,0"},
      {{"cinza tel,0,0,10,5,4,3"}, QRect(10, 5, 4, 3), rgb(124, 124, 124), "cinza tel,0,0,10,5,4,3"},
      // A width that is no number reaches the right edge.
      {{"cinza= tel,0,0,50,0,x,2"}, QRect(50, 0, 10, 2), rgb(124, 124, 124), "cinza= tel,0,0,50,0,10,2"},
      // Rectangles beyond the screen are cut to it.
      {{"cinza= tel,0,0,55,-3,100,5"}, QRect(55, 0, 5, 2), rgb(124, 124, 124), "cinza= tel,0,0,55,-3,100,5"},
      {{"filtracor 800000"}, QRect(0, 0, 60, 50), rgb(128, 0, 0), ""},
      {{"colorfilter= 0,0,1,2,3,4"}, QRect(1, 2, 3, 4), rgb(124, 124, 124), ""},
      {{"cinza= nowhere,0"}, QRect(), 0, "cinza= nowhere <--- n\xE3o definiu local corretamente"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines{"clearbuf C86432"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    ASSERT_TRUE(run(lines)) << c.lines[0];
    const int inside = c.toned.width() * c.toned.height();
    if (inside > 0) {
      EXPECT_EQ(count(back(), c.colour), inside) << c.lines[0];
      EXPECT_EQ(at(back(), c.toned.left(), c.toned.top()), c.colour) << c.lines[0];
      EXPECT_EQ(at(back(), c.toned.right(), c.toned.bottom()), c.colour) << c.lines[0];
    }
    EXPECT_EQ(count(back(), rgb(200, 100, 50)), area(back()) - inside) << c.lines[0];
    // The end of the run shows it.
    EXPECT_EQ(st().Tela.picture(), back()) << c.lines[0];
    if (!c.trace.empty()) {
      EXPECT_TRUE(traced(c.trace)) << c.trace;
    }
  }
}

TEST_F(EffectsGame, ToneOfThePanelTheWindowAndTheHiddenMap) {
  ASSERT_FALSE(st().panelBuffer.isNull());
  ASSERT_TRUE(run({"clearfnc C86432", "cinza= fnc,0"}));
  EXPECT_EQ(count(st().panelBuffer, rgb(124, 124, 124)), area(st().panelBuffer));
  ASSERT_TRUE(run({"clearfnc C86432", "cinza= fnc,800000"}));
  EXPECT_EQ(count(st().panelBuffer, rgb(128, 0, 0)), area(st().panelBuffer));
  ASSERT_FALSE(st().Imp.picture().isNull());
  ASSERT_TRUE(run({"clearpan C86432", "cinza= pan,008000,0,2,2,3,3"}));
  EXPECT_EQ(count(st().Imp.picture(), rgb(0, 100, 0)), 9);
  EXPECT_EQ(at(st().Imp.picture(), 2, 2), rgb(0, 100, 0));
  // The map only while its page shows.
  st().MapJog.setPicture(QImage());
  ASSERT_TRUE(run({"cinza= map,800000"}));
  EXPECT_TRUE(st().MapJog.picture().isNull());
}

TEST_F(EffectsGame, OnTheMonitorTheRectangleIsScaled) {
  ASSERT_TRUE(run({"modo= 4"}));
  p->rt().state.screen.scale = 2.0;
  QImage& monitor = st().monitor.monitorBuffer;
  struct Case {
    std::string line;
    QRect toned;  // in monitor pixels
    QRgb colour;
  };
  const Case cases[] = {
      {"cinza= tel,0,0,2,3,4,5", QRect(4, 6, 8, 10), rgb(124, 124, 124)},
      {"filtracor 800000,0,1,1,2,2", QRect(2, 2, 4, 4), rgb(128, 0, 0)},
      {"negativo 0,0,1,1", QRect(0, 0, 2, 2), rgb(56, 228, 178)},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(run({"cls C86432", c.line})) << c.line;
    EXPECT_EQ(count(monitor, c.colour), c.toned.width() * c.toned.height()) << c.line;
    EXPECT_EQ(at(monitor, c.toned.left(), c.toned.top()), c.colour) << c.line;
    EXPECT_EQ(at(monitor, c.toned.right(), c.toned.bottom()), c.colour) << c.line;
  }
  // The screen back buffer is not the monitor's, and the screen effects
  // are the picture screen's alone.
  back().fill(qRgb(200, 100, 50));
  ASSERT_TRUE(run({"cinza= tel,800000", "fxTela cinza"}));
  EXPECT_EQ(count(back(), rgb(200, 100, 50)), area(back()));
}

TEST_F(EffectsGame, NegativeTwiceDoesNotRestore) {
  ASSERT_TRUE(run({"clearbuf 000000", "negativo 0,0,10,10"}));
  EXPECT_EQ(count(back(), rgb(128, 128, 128)), 100);
  ASSERT_TRUE(run({"clearbuf 000000", "negativo", "negative="}));
  EXPECT_EQ(count(back(), rgb(128, 128, 128)), area(back()));
  ASSERT_TRUE(run({"clearbuf FF7F00", "negative"}));
  EXPECT_EQ(count(back(), rgb(1, 255, 128)), area(back()));
}

TEST_F(EffectsGame, FadeOffWithoutDelayIsOneStepOfEight) {
  struct Case {
    std::string colour;
    QRgb result;  // from (100, 100, 100)
  };
  const Case cases[] = {{"000000", rgb(92, 92, 92)}, {"606060", rgb(96, 96, 96)}, {"FF6400", rgb(108, 100, 92)},
                        // A colour that is no colour is white.
                        {"zz", rgb(108, 108, 108)}};
  for (const Case& c : cases) {
    const long slept = p->host.sleptMs;
    ASSERT_TRUE(run({"clearbuf 646464", "fxTela fadeoff," + c.colour + ",0"}));
    EXPECT_EQ(count(back(), c.result), area(back())) << c.colour;
    EXPECT_EQ(p->host.sleptMs, slept) << c.colour;
  }
  // With a delay: 32 steps of 8 reach any colour, each shown and waited for.
  const long slept = p->host.sleptMs;
  ASSERT_TRUE(run({"clearbuf 646464", "fxtela fadeoff,000000,5"}));
  EXPECT_EQ(count(back(), 0), area(back()));
  EXPECT_EQ(p->host.sleptMs - slept, 32 * 5);
}

TEST_F(EffectsGame, FadeOnShowsTheEffectsBufferMovingTowardTheScreen) {
  // What the screen shows at every pass of events.
  std::vector<QRgb> frames;
  std::function<void()> look = [&] {
    frames.push_back(at(st().Tela.picture(), 0, 0));
    p->host.onPump = look;
  };
  p->host.onPump = look;
  ASSERT_TRUE(run({"clearbuf 505050", "fxTela= fadeon,000000,1"}));
  p->host.onPump = nullptr;
  // 8, 16, ... 80, then it stays.
  std::vector<QRgb> steps;
  for (QRgb f : frames)
    if (steps.empty() ? f == rgb(8, 8, 8) : f != steps.back()) steps.push_back(f);
  ASSERT_GE(steps.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(steps[size_t(i)], rgb(8 * (i + 1), 8 * (i + 1), 8 * (i + 1))) << i;
  EXPECT_EQ(count(effects(), rgb(80, 80, 80)), area(effects()));
  EXPECT_EQ(count(back(), rgb(80, 80, 80)), area(back()));
}

TEST_F(EffectsGame, BlindsCountOutsideThreeToTwentyIsTen) {
  struct Case {
    std::string count;
    int blades;
  };
  const Case cases[] = {{"25", 10}, {"2", 10}, {"x", 10}, {"", 10}, {"3", 3}, {"20", 20}, {"7", 7}};
  for (const Case& c : cases) {
    const long slept = p->host.sleptMs;
    // Delay 3: each blade waits 6 ms.
    ASSERT_TRUE(run({"clearbuf 00FF00", "fxTela clearfx,0000FF", "fxTela persiana," + c.count + ",3"}));
    EXPECT_EQ(p->host.sleptMs - slept, c.blades * 6) << c.count;
    // Every row came over, also those below the last whole set of blades.
    EXPECT_EQ(count(effects(), rgb(0, 255, 0)), area(effects())) << c.count;
  }
  // Delay 0 waits 2 x 2 ms a blade.
  const long slept = p->host.sleptMs;
  ASSERT_TRUE(run({"fxTela persiana,4,0"}));
  EXPECT_EQ(p->host.sleptMs - slept, 4 * 4);
}

TEST_F(EffectsGame, ScrollUpStepIsTakenModulo256) {
  // Row 44 red; the effects buffer blue. Step 300 is 44: row 44 comes to the
  // top, and the bottom 44 rows are the effects buffer's.
  ASSERT_TRUE(run({"clearbuf", "clearbuf FF0000,0,44,60,1", "fxTela clearfx,0000FF", "fxTela scrollup,1,0,300"}));
  EXPECT_EQ(at(back(), 3, 0), rgb(255, 0, 0));
  EXPECT_EQ(at(back(), 3, 5), kWhite);
  EXPECT_EQ(count(back(), rgb(0, 0, 255)), 60 * 44);
  EXPECT_EQ(at(back(), 3, 6), rgb(0, 0, 255));
  // No step: a tenth of the screen's height, 5 rows a repeat.
  ASSERT_TRUE(run({"clearbuf", "fxTela clearfx,0000FF", "fxTela scrollup,3,0"}));
  EXPECT_EQ(count(back(), rgb(0, 0, 255)), 60 * 15);
  ASSERT_TRUE(run({"clearbuf", "fxTela clearfx,0000FF", "fxTela scrolldir,2,0,7"}));
  EXPECT_EQ(count(back(), rgb(0, 0, 255)), 14 * 50);
  EXPECT_EQ(at(back(), 59, 0), rgb(0, 0, 255));
}

TEST_F(EffectsGame, MergeWeightIsTakenModulo256) {
  struct Case {
    std::string weight;
    QRgb result;  // white back buffer, black effects buffer
  };
  const Case cases[] = {{"256", kWhite}, {"", kWhite}, {"0", kWhite}, {"128", rgb(127, 127, 127)},
                        {"x", rgb(254, 254, 254)}, {"384", rgb(127, 127, 127)}};
  for (const Case& c : cases) {
    ASSERT_TRUE(run({"clearbuf", "fxTela clearfx,000000", "fxTela fundir," + c.weight}));
    EXPECT_EQ(count(back(), c.result), area(back())) << c.weight;
  }
}

TEST_F(EffectsGame, TheOtherScreenEffects) {
  struct Case {
    std::vector<std::string> lines;
    QPoint where;
    QRgb colour;
  };
  const Case cases[] = {
      {{"clearbuf FF0000,0,0,1,1", "fxTela espelho_vert"}, {0, 49}, rgb(255, 0, 0)},
      {{"clearbuf FF0000,0,0,1,1", "fxTela espelho_horz"}, {59, 0}, rgb(255, 0, 0)},
      {{"clearbuf 646464", "fxTela cinza"}, {7, 7}, rgb(100, 100, 100)},
      {{"clearbuf 000000", "fxTela scanline,FF0000,2"}, {0, 3}, rgb(255, 0, 0)},
      {{"clearbuf 000000", "fxTela scanline,FF0000,2"}, {0, 4}, 0},
      {{"clearbuf 646464", "fxTela brilho,10"}, {1, 1}, rgb(107, 107, 107)},
      {{"clearbuf 646464", "fxTela filtro,FF0000"}, {1, 1}, rgb(200, 100, 100)},
      {{"clearbuf 646464", "fxTela blur"}, {0, 0}, rgb(44, 44, 44)},
      {{"clearbuf 646464", "fxTela sharpen"}, {5, 5}, rgb(100, 100, 100)},
      {{"clearbuf 646464", "fxTela emboss"}, {5, 5}, rgb(128, 128, 128)},
      {{"clearbuf 0000FF", "fxTela duplicar", "clearbuf", "fxTela trocar"}, {9, 9}, rgb(0, 0, 255)},
      {{"clearbuf 0000FF", "refresh", "fxTela loadfx", "clearbuf", "fxTela trocar"}, {9, 9}, rgb(0, 0, 255)},
      {{"clearbuf", "fxTela loadfx,red.bmp", "fxTela trocar"}, {7, 7}, rgb(255, 0, 0)},
      {{"clearbuf", "fxTela loadfx,red.bmp", "fxTela trocar"}, {8, 8}, kWhite},
      {{"clearbuf", "fxTela nosuch"}, {8, 8}, kWhite},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(run(c.lines)) << c.lines.back();
    EXPECT_EQ(at(back(), c.where.x(), c.where.y()), c.colour) << c.lines.back();
  }
}

TEST_F(EffectsGame, AMissingPictureChangesNothing) {
  ASSERT_TRUE(run({"fxTela clearfx,123456", "fxTela loadfx,missing.bmp"}));
  EXPECT_TRUE(traced("fxTela loadfx <--- arquivo n\xE3o existe"));
  EXPECT_EQ(count(effects(), rgb(0x12, 0x34, 0x56)), area(effects()));
}

TEST_F(EffectsGame, TheEffectsBufferTakesTheScreenSizeAtEveryRun) {
  // red.bmp is 8 x 8; transitions with buffers of two sizes stay inside
  // both.
  ASSERT_TRUE(run({"clearbuf 00FF00", "fxTela loadfx,red.bmp", "fxTela scrollup,2,0,30", "fxTela scrolldown,2,0",
                   "fxTela scrolldir,2,0,70", "fxTela scrollesq,1,0", "fxTela fundir,100", "fxTela persiana,3,0",
                   "fxTela fadeon,000000,0", "fxTela trocar"}));
  EXPECT_EQ(effects().size(), QSize(8, 8));
  EXPECT_EQ(back().size(), QSize(60, 50));
  ASSERT_TRUE(run({"fxTela loadfx,red.bmp"}));
  ASSERT_TRUE(run({}));
  EXPECT_EQ(effects().size(), QSize(60, 50));
  EXPECT_EQ(at(effects(), 7, 7), rgb(255, 0, 0));  // what it held stays
}
