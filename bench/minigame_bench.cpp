// One frame of an arcade mini-game: the whole tile map (190 x 105 cells)
// drawn through `tilemap`, 50 moving sprites drawn and tested against each
// other, and the buffer presented on the window's picture. Set against
// drawing the same finished picture once with QPainter in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "benchhost.h"
#include "engine/runtime.h"
#include "minigame/interpreter.h"
#include "runtime/files.h"
#include "runtime/scripterror.h"
#include "stage/stage.h"

using namespace corvant;

namespace {

constexpr int kCell = 5;
constexpr int kColumns = MiniGameGrid::kColumns, kRows = MiniGameGrid::kRows;
constexpr int kTiles = 16;
constexpr int kSprites = 50;
constexpr int kSpriteSize = 16, kSpriteFrames = 4;

// Tiles of many colours, each with a magenta hole, so every draw keys.
QImage tileStrip() {
  QImage strip(kTiles * kCell, kCell, QImage::Format_RGB32);
  for (int x = 0; x < strip.width(); ++x)
    for (int y = 0; y < kCell; ++y) strip.setPixel(x, y, qRgb((x * 37) & 255, (y * 51) & 255, (x / kCell) * 16));
  for (int k = 0; k < kTiles; ++k) strip.setPixel(k * kCell + 2, 2, qRgb(255, 0, 255));
  return strip;
}

// Round figures on a magenta ground, four frames.
QImage spriteStrip() {
  QImage strip(kSpriteSize * kSpriteFrames, kSpriteSize, QImage::Format_RGB32);
  strip.fill(qRgb(255, 0, 255));
  QPainter painter(&strip);
  for (int k = 0; k < kSpriteFrames; ++k) {
    painter.setBrush(QColor::fromHsv(k * 80, 200, 230));
    painter.drawEllipse(QRect(k * kSpriteSize + k, 1, kSpriteSize - 2 - k, kSpriteSize - 2));
  }
  return strip;
}

// Every cell holds a tile (1 to 15), so the whole grid is drawn.
std::vector<std::string> tileMap() {
  static const char digits[] = "0123456789ABCDEF";
  std::vector<std::string> lines;
  for (int r = 0; r < kRows; ++r) {
    std::string line;
    for (int c = 0; c < kColumns; ++c) {
      const int tile = 1 + (c * 7 + r * 3) % (kTiles - 1);
      line += '0';
      line += digits[tile];
    }
    lines.push_back(line);
  }
  return lines;
}

struct Scene {
  Scene() : rt(host) {
    const QString d = dir.path() + "/";
    rt.state.paths.adventureFolder = d;
    tileStrip().save(d + "tiles.png");
    spriteStrip().save(d + "hero.png");
    files::writeLines(d + "level.tlm", tileMap());
    MiniGameStage& mg = rt.stage.minigame;
    mg.width = kColumns * kCell;
    mg.height = kRows * kCell;
    mg.buffer = QImage(mg.width, mg.height, QImage::Format_RGB32);
    mg.buffer.fill(Qt::black);
    mg.Tela.setPicture(mg.buffer.copy());
    run("tilemap level.tlm,tiles.png");
    for (int k = 0; k < kSprites; ++k)
      run("loadsprite s" + std::to_string(k) + ",hero.png," + std::to_string(kSpriteFrames) + ",2,2,12,12,2");
  }
  void run(const std::string& line) { executeMiniGameLine(rt, line); }
  // One frame: the map, each sprite one step further along its path and
  // tested against the next one, then the buffer onto the window.
  void frame(int t) {
    MiniGameStage& mg = rt.stage.minigame;
    run("tilemap 0,0,190,105");
    for (int k = 0; k < kSprites; ++k) {
      const int x = (k * 53 + t * (1 + k % 5)) % (mg.width - kSpriteSize);
      const int y = (k * 29 + t * (1 + k % 3)) % (mg.height - kSpriteSize);
      run("sprite s" + std::to_string(k) + "," + std::to_string(x) + "," + std::to_string(y));
    }
    for (int k = 0; k < kSprites; ++k)
      run("collsprite s" + std::to_string(k) + ",s" + std::to_string((k + 1) % kSprites) + ",hit");
    QPainter(&mg.Tela.picture()).drawImage(0, 0, mg.buffer);
    mg.Tela.update();
  }
  BenchHost host;
  QTemporaryDir dir;
  Runtime rt;
};

void BM_MiniGameFrame(benchmark::State& state) {
  Scene scene;
  int t = 0;
  try {
    scene.frame(t);
    for (auto _ : state) {
      scene.frame(++t);
      benchmark::DoNotOptimize(scene.rt.stage.minigame.Tela.picture().constBits());
    }
  } catch (const ScriptError& e) {
    state.SkipWithError(e.what());
  }
  if (scene.rt.stage.minigame.grid.at(kColumns - 1, kRows - 1) == 0) state.SkipWithError("the map was not drawn");
}
BENCHMARK(BM_MiniGameFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The baseline: the finished frame drawn once onto the window's picture.
void BM_MiniGamePresentOnly(benchmark::State& state) {
  Scene scene;
  scene.frame(0);
  const QImage finished = scene.rt.stage.minigame.buffer.copy();
  QImage& tela = scene.rt.stage.minigame.Tela.picture();
  for (auto _ : state) {
    QPainter(&tela).drawImage(0, 0, finished);
    benchmark::DoNotOptimize(tela.constBits());
  }
}
BENCHMARK(BM_MiniGamePresentOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
