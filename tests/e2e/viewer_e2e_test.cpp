// The picture viewer in the built program, played headless: the arrow keys
// turn a "360" panorama and walk on in the direction it faces.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "headlessgame.h"

using namespace corvant::e2e;

// Right turns the panorama by one step (a tap quicker than the viewer's
// clock still counts once): the direction registers say it now faces east
// and the screen shows another part of it. Up then walks east.
TEST(HeadlessViewer, ArrowKeysTurnAPanoramaAndWalkTheWayItFaces) {
  QTemporaryDir tmp;
  const QString dir = tmp.path() + "/";
  writeSmallGame(dir);
  // Four quarters of 80 columns in four colours.
  QImage panorama(320, 100, QImage::Format_RGB32);
  const QRgb quarters[] = {qRgb(200, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 200), qRgb(200, 200, 30)};
  for (int x = 0; x < panorama.width(); ++x)
    for (int y = 0; y < panorama.height(); ++y) panorama.setPixel(x, y, quarters[x / 80]);
  ASSERT_TRUE(panorama.save(dir + "pano.png"));
  writeLines(dir + "start.scp", {"norte= north", "leste= east", "visor= 360,0,0,80,100,pano.png,,50,80"});
  writeLines(dir + "north.scp", {"reg= 60,north", "encerrar 0"});
  writeLines(dir + "east.scp", {"reg= 60,east", "encerrar 0"});
  const HeadlessRun run = playHeadless(dir, {"key Right", "key Up", "wait 5000"});
  const std::string& err = run.err;
  EXPECT_EQ(run.exitCode, 0) << err;

  const auto rgs = readCrLf(dir + "game.rgs");
  ASSERT_GE(rgs.size(), 61u) << err;
  EXPECT_EQ(rgs[50], "1");   // facing quarter: east
  EXPECT_EQ(rgs[52], "100");  // turn position: pan 80 + half an eighth
  EXPECT_EQ(rgs[53], "2");   // facing eighth
  EXPECT_EQ(rgs[60], "east");

  // The view showed the first quarter, then the second.
  const QImage before(dir + "shots/000-start.png"), after(dir + "shots/001-key.png");
  ASSERT_FALSE(before.isNull());
  ASSERT_FALSE(after.isNull());
  int red = 0, green = 0;
  for (int y = 0; y < before.height(); y += 4)
    for (int x = 0; x < before.width(); x += 4) {
      red += before.pixel(x, y) == quarters[0] && after.pixel(x, y) == quarters[1];
      green += before.pixel(x, y) == quarters[1];
    }
  EXPECT_GT(red, 20 * 25 / 2) << "the view did not turn from the first quarter to the second";
  EXPECT_EQ(green, 0);
}
