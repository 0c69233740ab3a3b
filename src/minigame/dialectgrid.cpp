// The dialect's plot words: cells painted into the drawing buffer and
// recorded in the byte grid, so a script can ask what lies at a cell. Cells
// outside the grid are still painted but never recorded or read.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "engine/commandtable.h"
#include "engine/runtime.h"
#include "minigame/dialectgroups.h"
#include "minigame/interpreter.h"
#include "minigame/pictures.h"
#include "presentation/canvasdrawing.h"
#include "presentation/layout.h"
#include "presentation/pictures.h"
#include "runtime/scripterror.h"
#include "text/numbers.h"

namespace corvant {
namespace {

constexpr uint8_t kFilled = 255;
// Cells further out than this cannot be on any picture, and their pixel
// position would not fit an int.
constexpr int64_t kFarCell = 1 << 20;
// Smaller cells than this are made this size.
constexpr int kSmallestCell = 4;

MiniGameGrid& grid(Runtime& rt) { return rt.stage.minigame.grid; }

QColor colourParam(const Runtime& rt, int n, QColor otherwise) {
  const std::string value = miniValue(rt, n);
  if (value.empty()) return otherwise;
  if (auto c = tryColour(value)) return *c;
  throw ScriptError("'" + value + "' is not a colour (RRGGBB)");
}

// A value a cell can hold, or -1.
int cellValue(const Runtime& rt, int n) {
  const int v = miniNumber(rt, n, 0);
  return v >= 0 && v <= 255 ? v : -1;
}

void fillGridCell(Runtime& rt, int column, int row, QColor colour) {
  MiniGameStage& mg = rt.stage.minigame;
  canvas::fillCell(mg.buffer, column, row, mg.grid.cell, mg.scale, colour);
}

void clearPlots(Runtime& rt) {
  grid(rt).clear();
  grid(rt).last = QPoint(0, 0);
}

// defplot width, height: the new cell size, an empty grid, and a tile strip
// of one blank cell.
void setCellSize(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  const int width = std::max(miniNumber(rt, 1, 4, "5"), kSmallestCell);
  const int height = std::max(miniNumber(rt, 2, 4, "4"), kSmallestCell);
  mg.grid.cell = QSize(width, height);
  mg.grid.clear();
  QImage blank(mg.grid.cell, QImage::Format_RGB32);
  blank.fill(backgroundColour(rt));
  mg.TMtls.setPicture(blank);
}

// plot / unplot column, row, colour: the cell painted and recorded as
// filled (255) or empty (0).
void paintCell(Runtime& rt, QColor otherwise, uint8_t value) {
  const int column = miniNumber(rt, 1, 0), row = miniNumber(rt, 2, 0);
  fillGridCell(rt, column, row, colourParam(rt, 3, otherwise));
  grid(rt).set(column, row, value);
  grid(rt).last = QPoint(column, row);
}
void plotCell(Runtime& rt) { paintCell(rt, textColour(rt), kFilled); }
void unplotCell(Runtime& rt) { paintCell(rt, backgroundColour(rt), 0); }

// ifplot column, row, value, label
void ifPlot(Runtime& rt) {
  const int value = cellValue(rt, 3);
  if (value >= 0 && grid(rt).at(miniNumber(rt, 1, 0), miniNumber(rt, 2, 0)) == value)
    miniGameJump(rt, miniValue(rt, 4));
}

// getplot register, column, row
void getPlot(Runtime& rt) {
  const auto r = miniRegister(rt, 1);
  const int value = grid(rt).at(miniNumber(rt, 2, 0), miniNumber(rt, 3, 0));
  if (!r || *r >= rt.state.registerCount || value < 0) return;
  miniReg(rt, *r) = text::intToText(value);
}

// setplot column, row, value: recorded only, nothing drawn.
void setPlot(Runtime& rt) {
  const int value = cellValue(rt, 3);
  if (value >= 0) grid(rt).set(miniNumber(rt, 1, 0), miniNumber(rt, 2, 0), static_cast<uint8_t>(value));
}

// putplot column, row, picture: the picture at its own size (scaled) at the
// cell's corner; the grid is left alone.
void putPicture(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  const std::string file = miniValue(rt, 3);
  if (file.empty()) return;
  const int64_t column = miniNumber(rt, 1, 0), row = miniNumber(rt, 2, 0);
  if (std::abs(column) > kFarCell || std::abs(row) > kFarCell) return;
  const int x = static_cast<int>(column * mg.grid.cell.width());
  const int y = static_cast<int>(row * mg.grid.cell.height());
  const auto picture = loadMiniGamePicture(rt, file);
  if (!picture) return;
  const QSize size(canvas::scaled(picture->width(), mg.scale), canvas::scaled(picture->height(), mg.scale));
  drawTransparent(mg.buffer, *picture, QRect(QPoint(x, y), size));
}

// plotxy pattern: one row of cells right of the last cell, "1" or "X"
// filled, anything else left alone; the next call draws the row below.
void plotPattern(Runtime& rt) {
  MiniGameGrid& g = grid(rt);
  const std::string pattern = miniValue(rt, 1);
  const QColor colour = textColour(rt);
  for (size_t i = 0; i < pattern.size(); ++i) {
    const int64_t column = int64_t{g.last.x()} + static_cast<int64_t>(i) + 1;
    if ((pattern[i] != '1' && pattern[i] != 'X') || column > kFarCell) continue;
    fillGridCell(rt, static_cast<int>(column), g.last.y(), colour);
    g.set(static_cast<int>(column), g.last.y(), kFilled);
  }
  if (g.last.y() < std::numeric_limits<int>::max()) g.last.ry() += 1;
}

void setLastCell(Runtime& rt) { grid(rt).last = QPoint(miniNumber(rt, 1, 0), miniNumber(rt, 2, 0)); }

// How scanplot shows its progress: the picture at once, pixel by pixel, or
// row by row.
enum class Scan { AtOnce, ByPixel, ByRow };

// The buffer goes onto the window and the program waits, answering events.
void showAndWait(Runtime& rt, int ms) {
  MiniGameStage& mg = rt.stage.minigame;
  mg.Tela.setPicture(mg.buffer.copy());
  rt.pumpEvents();
  constexpr int kStepMs = 10;
  for (int left = ms; left > 0 && !rt.host.quitting() && !rt.host.runsStopped(); left -= kStepMs) {
    rt.host.sleepMs(std::min(left, kStepMs));
    rt.pumpEvents();
  }
}

// The grid records the scanned rows: a pixel of the background colour is an
// empty cell, any other a filled one.
void recordRows(MiniGameGrid& g, const QImage& picture, QPoint offset, int firstRow, int endRow, QRgb background) {
  for (int y = firstRow; y < endRow; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < picture.width(); ++x)
      g.set(offset.x() + x, offset.y() + y, (line[x] & 0xFFFFFF) == (background & 0xFFFFFF) ? 0 : kFilled);
  }
}

// scanplot picture, column offset, row offset, "on"/"ON", delay: each pixel
// of the picture becomes a cell of its colour.
void scanPicture(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  // A copy of what this line asked for: a run started while it waits has
  // parameters of its own.
  const std::string file = miniValue(rt, 1);
  const QPoint offset(canvas::scaled(miniNumber(rt, 2, 0), mg.scale), canvas::scaled(miniNumber(rt, 3, 0), mg.scale));
  const std::string how = miniValue(rt, 4);
  const int delay = miniNumber(rt, 5, 5, "5");
  const auto loaded = loadMiniGamePicture(rt, file);
  if (!loaded) return;
  const QImage& picture = *loaded;
  const QRgb background = backgroundColour(rt).rgb();
  const QSize cell = mg.grid.cell;
  const Scan scan = how == "on" ? Scan::ByPixel : how == "ON" ? Scan::ByRow : Scan::AtOnce;
  if (scan == Scan::AtOnce) {
    canvas::fillCellsFromPicture(mg.buffer, picture, offset, cell, 0, picture.height());
    recordRows(mg.grid, picture, offset, 0, picture.height(), background);
    return;
  }
  for (int y = 0; y < picture.height() && !rt.host.quitting() && !rt.host.runsStopped(); ++y) {
    if (scan == Scan::ByRow) {
      canvas::fillCellsFromPicture(mg.buffer, picture, offset, cell, y, y + 1);
      recordRows(mg.grid, picture, offset, y, y + 1, background);
      showAndWait(rt, delay * 10);
      continue;
    }
    for (int x = 0; x < picture.width() && !rt.host.quitting() && !rt.host.runsStopped(); ++x) {
      const QRgb pixel = picture.pixel(x, y);
      canvas::fillCell(mg.buffer, offset.x() + x, offset.y() + y, cell, 1.0, QColor::fromRgb(pixel));
      mg.grid.set(offset.x() + x, offset.y() + y, (pixel & 0xFFFFFF) == (background & 0xFFFFFF) ? 0 : kFilled);
      showAndWait(rt, delay);
    }
  }
}

// clang-format off
const CommandEntry kCommands[] = {
    {"clearplot", clearPlots},
    {"clearplots", clearPlots},
    {"defplot", setCellSize},
    {"defplot=", setCellSize},
    {"plot", plotCell},
    {"plot=", plotCell},
    {"unplot=", unplotCell},
    {"unplot", unplotCell},
    {"ifplot=", ifPlot},
    {"ifplot", ifPlot},
    {"getplot", getPlot},
    {"getplot=", getPlot},
    {"gettile", getPlot},
    {"gettile=", getPlot},
    {"setplot", setPlot},
    {"setplot=", setPlot},
    {"putplot", putPicture},
    {"putplot=", putPicture},
    {"plotxy", plotPattern},
    {"plotxy=", plotPattern},
    {"lineplot", setLastCell},
    {"plotline", setLastCell},
    {"scanplot", scanPicture},
};
// clang-format on

}  // namespace

void registerMiniGameGridCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
