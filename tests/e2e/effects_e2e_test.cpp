// The screen effects and the rain in the built program, played headless:
// each scene applies effects to the same picture and the snapshots show
// what the player saw; the last scene applies every other effect once.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "headlessgame.h"

using namespace corvant::e2e;

namespace {

std::string next(const std::string& scene) { return "lnkscr= Next," + scene + ",250,180"; }
const char* const kClick = "click Tela 262 186";
const QRgb kRed = qRgb(200, 0, 0), kBlue = qRgb(0, 0, 200), kGreen = qRgb(0, 200, 0);

int countPixels(const QImage& shot, const std::function<bool(QRgb)>& which) {
  int n = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) n += which(shot.pixel(x, y) | 0xFF000000u);
  return n;
}

int countColour(const QImage& shot, QRgb colour) {
  return countPixels(shot, [colour](QRgb p) { return p == colour; });
}

// The first pixel, reading the rows from the top, that has one of the two
// colours.
QRgb firstOf(const QImage& shot, QRgb a, QRgb b) {
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QRgb p = shot.pixel(x, y) | 0xFF000000u;
      if (p == a || p == b) return p;
    }
  return 0;
}

}  // namespace

TEST(HeadlessEffects, EachSceneShowsItsEffectAndEveryEffectRuns) {
  QTemporaryDir tmp;
  const QString dir = tmp.path() + "/";
  writeSmallGame(dir, {{24, "320"}, {25, "200"}, {58, "320"}, {59, "200"}});  // the screen fills the window
  // The day: red on the left half, blue on the right.
  QImage day(320, 200, QImage::Format_RGB32);
  for (int x = 0; x < day.width(); ++x)
    for (int y = 0; y < day.height(); ++y) day.setPixel(x, y, x < 160 ? kRed : kBlue);
  ASSERT_TRUE(day.save(dir + "day.png"));
  QImage green(320, 200, QImage::Format_RGB32);
  green.fill(kGreen);
  ASSERT_TRUE(green.save(dir + "green.png"));
  QImage seed(320, 200, QImage::Format_RGB32);
  seed.fill(Qt::black);
  ASSERT_TRUE(seed.save(dir + "seed.bmp"));

  // A link at the bottom right walks from each scene to the next.
  writeLines(dir + "start.scp", {"tela= day.png", "fxTela espelho_horz", next("negative")});
  writeLines(dir + "negative.scp", {"tela= day.png", "negativo", next("slide")});
  writeLines(dir + "slide.scp", {"tela= day.png", "fxTela loadfx,green.png", "fxTela scrollup,10,0", next("fade")});
  writeLines(dir + "fade.scp", {"tela= day.png", "fxTela fadeoff,000000,1", next("grey")});
  writeLines(dir + "grey.scp", {"tela= day.png", "fxTela cinza", next("rain")});
  writeLines(dir + "rain.scp", {"tela= day.png", "chuva= seed.bmp", "chuva= clear", "chuva= pingos,400",
                                "chuva= cor,FFFFFF", "chuva= make", next("rest"), "chuva= on"});
  // Each line and the start of what the trace shows of it.
  const std::vector<std::pair<std::string, std::string>> rest = {
      {"fxTela clearfx,336699", "fxTela clearfx"}, {"fxTela loadfx,green.png", "fxTela loadfx"},
      {"fxTela persiana,4,0", "fxTela persiana"},  {"fxTela fadeon,000000,1", "fxTela fadeon"},
      {"fxTela blur", "fxTela blur"},              {"fxTela sharpen,2", "fxTela sharpen"},
      {"fxTela emboss,128", "fxTela emboss"},      {"fxTela scrollup,2,0", "fxTela scrollup"},
      {"fxTela scrolldown,2,0", "fxTela scrolldown"}, {"fxTela scrolldir,2,0", "fxTela scrolldir"},
      {"fxTela scrollesq,2,0", "fxTela scrollesq"}, {"fxTela espelho_vert", "fxTela espelho_vert"},
      {"fxTela duplicar", "fxTela duplicar"},      {"fxTela trocar", "fxTela trocar"},
      {"fxTela scanline,000000,2", "fxTela scanline"}, {"fxTela brilho,20", "fxTela brilho"},
      {"fxTela filtro,102030", "fxTela filtro"},   {"fxTela fundir,128", "fxTela fundir"},
      {"cinza= tel,98A8C0", "cinza= tel,98A8C0"},  {"filtracor 808080", "filtracor"},
      {"negative", "negative"},                    {"encerrar 0", "encerrar"}};
  std::vector<std::string> restLines;
  for (const auto& [line, traced] : rest) restLines.push_back(line);
  writeLines(dir + "rest.scp", restLines);

  const HeadlessRun run =
      playHeadless(dir, {kClick, kClick, kClick, kClick, kClick, "wait 300", kClick, "wait 5000"});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  auto shot = [&](const char* name) {
    QImage image(dir + "shots/" + name);
    EXPECT_FALSE(image.isNull()) << name;
    return image;
  };
  const int half = 160 * 200;
  {
    SCOPED_TRACE("mirrored: blue on the left");
    const QImage s = shot("000-start.png");
    EXPECT_EQ(firstOf(s, kRed, kBlue), kBlue);
    EXPECT_GE(countColour(s, kRed), half * 9 / 10);
    EXPECT_GE(countColour(s, kBlue), half * 9 / 10);
  }
  {
    SCOPED_TRACE("negative: the lower half of each channel moves up by 128, the upper half folds down");
    const QImage s = shot("001-click.png");
    EXPECT_GE(countColour(s, qRgb(56, 128, 128)), half * 9 / 10);
    EXPECT_GE(countColour(s, qRgb(128, 128, 56)), half * 9 / 10);
    EXPECT_EQ(countColour(s, kRed) + countColour(s, kBlue), 0);
  }
  {
    SCOPED_TRACE("the green picture slid up over the screen");
    const QImage s = shot("002-click.png");
    EXPECT_GE(countColour(s, kGreen), 2 * half * 9 / 10);
    EXPECT_EQ(countColour(s, kRed) + countColour(s, kBlue), 0);
  }
  {
    SCOPED_TRACE("faded to black");
    const QImage s = shot("003-click.png");
    EXPECT_EQ(countColour(s, kRed) + countColour(s, kBlue), 0);
    EXPECT_GE(countColour(s, qRgb(0, 0, 0)), 2 * half * 9 / 10);
  }
  {
    SCOPED_TRACE("grey: two shades, one for each half");
    const QImage s = shot("004-click.png");
    EXPECT_EQ(countColour(s, kRed) + countColour(s, kBlue), 0);
    const int greys = countPixels(s, [](QRgb p) { return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) > 0; });
    EXPECT_GE(greys, 2 * half * 9 / 10);
  }
  {
    SCOPED_TRACE("rain falls over the picture");
    const QImage s = shot("006-wait.png");
    EXPECT_GT(countColour(s, qRgb(255, 255, 255)), 100);
    EXPECT_GE(countColour(s, kRed) + countColour(s, kBlue), 2 * half / 2);
  }

  // Every other effect ran once, none of them complained, and the last
  // scene ran to its end.
  std::string all;
  for (const auto& line : readCrLf(dir + "trace.txt")) all += line + "\n";
  size_t at = all.find("rest.scp");
  ASSERT_NE(at, std::string::npos) << all;
  for (const auto& [line, traced] : rest) {
    at = all.find(": " + traced, at);
    ASSERT_NE(at, std::string::npos) << line << " is not in the trace after the lines before it:\n" << all;
  }
  EXPECT_EQ(all.find("<---"), std::string::npos) << all;
}
