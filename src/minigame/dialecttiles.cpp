// The dialect's tile and frame words: the tile strip (TMtls) and the tile
// map (SG2) a `.tlm` file fills, tiles placed one by one or in groups, and
// the frame strip (BufFrm) with its pixel-exact hit test. Every placed tile
// records its number in the plot grid.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/commandtable.h"
#include "engine/runtime.h"
#include "minigame/dialectgroups.h"
#include "minigame/interpreter.h"
#include "minigame/pictures.h"
#include "minigame/tilepainting.h"
#include "presentation/pictures.h"
#include "runtime/files.h"
#include "runtime/scripterror.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace corvant {
namespace {

using text::intToText;

// Cells this far out cannot be on any picture; their pixel position would
// not fit an int.
constexpr int64_t kFarCell = 1 << 20;

// The top-left pixel of cell (column, row), or nothing when it is far off.
std::optional<QPoint> cellCorner(int64_t column, int64_t row, QSize cell) {
  if (column < -kFarCell || column > kFarCell || row < -kFarCell || row > kFarCell) return std::nullopt;
  return QPoint(static_cast<int>(column * cell.width()), static_cast<int>(row * cell.height()));
}

// The cell a tile sits in on the strip.
QRect tileSource(int tile, QSize cell) {
  if (tile < 0 || tile > kFarCell) return {};
  return {tile * cell.width(), 0, cell.width(), cell.height()};
}

// Draws tile `tile` at cell (column, row) and records it there.
void placeTile(MiniGameStage& mg, int64_t column, int64_t row, int tile, bool opaque) {
  const auto at = cellCorner(column, row, mg.grid.cell);
  if (at) tiles::copyTile(mg.buffer, mg.TMtls.picture(), tileSource(tile, mg.grid.cell), *at, opaque);
  // The grid holds bytes: a tile number it cannot hold is drawn only.
  if (tile >= 0 && tile <= 255 && std::abs(column) <= kFarCell && std::abs(row) <= kFarCell)
    mg.grid.set(static_cast<int>(column), static_cast<int>(row), static_cast<uint8_t>(tile));
}

// ----------------------------------------------------------------- tile map

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const int lower = std::tolower(static_cast<unsigned char>(c));
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// A `.tlm` file: one line per map row, two hexadecimal digits per column,
// as many columns as the first line holds. The whole file is checked before
// the map changes, so a damaged file leaves the map that was there.
void loadTileMap(MiniGameStage& mg, const QString& path, const std::string& name) {
  const auto lines = files::readLines(path);
  if (!lines) throw ScriptError("The tile map " + name + " cannot be read");
  const int rows = static_cast<int>(lines->size());
  const int columns = rows > 0 ? static_cast<int>(lines->front().size() / 2) : 0;
  std::vector<int> values;
  values.reserve(static_cast<size_t>(rows) * static_cast<size_t>(columns));
  for (int r = 0; r < rows; ++r) {
    const std::string& line = (*lines)[static_cast<size_t>(r)];
    const std::string where = "The tile map " + name + ", line " + intToText(r + 1);
    if (static_cast<int>(line.size()) < 2 * columns)
      throw ScriptError(where + ", holds fewer than the " + intToText(columns) + " columns of its first line");
    for (int c = 0; c < columns; ++c) {
      const int high = hexDigit(line[static_cast<size_t>(2 * c)]);
      const int low = hexDigit(line[static_cast<size_t>(2 * c + 1)]);
      if (high < 0 || low < 0)
        throw ScriptError(where + ", column " + intToText(c + 1) + ": '" + line.substr(static_cast<size_t>(2 * c), 2) +
                          "' is not a hexadecimal number");
      values.push_back(high * 16 + low);
    }
  }
  // Row 0 and column 0 are headings holding the indexes.
  mg.SG2.reset(rows + 1, columns + 1);
  for (int c = 0; c < columns; ++c) mg.SG2.setCell(c + 1, 0, intToText(c));
  for (int r = 0; r < rows; ++r) {
    mg.SG2.setCell(0, r + 1, intToText(r));
    for (int c = 0; c < columns; ++c)
      mg.SG2.setCell(c + 1, r + 1, intToText(values[static_cast<size_t>(r * columns + c)]));
  }
}

// tilemap map file, tile strip: either may be empty. A map that is named
// but not there ends the command.
void loadTileFiles(Runtime& rt, const std::string& map) {
  MiniGameStage& mg = rt.stage.minigame;
  if (!map.empty()) {
    const QString path = files::join(rt.state.paths.adventureFolder, map);
    if (!files::exists(path)) return;
    loadTileMap(mg, path, map);
  }
  if (auto strip = loadMiniGamePicture(rt, miniValue(rt, 2))) mg.TMtls.setPicture(*strip);
}

// tilemap column, row, width, height, map column, map row: the part of the
// map from (map column, map row) drawn with its top-left tile at the cell.
// Width and height default to what fits the window right and below it.
void drawTileMap(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  const QSize cell = mg.grid.cell;
  const int column = miniNumber(rt, 1, 0), row = miniNumber(rt, 2, 0);
  const int64_t width = miniNumber(rt, 3, 0, intToText(mg.width / cell.width() - int64_t{column}));
  const int64_t height = miniNumber(rt, 4, 0, intToText(mg.height / cell.height() - int64_t{row}));
  const int64_t mapColumn = miniNumber(rt, 5, 0);
  const int64_t mapRow = std::max(miniNumber(rt, 6, 0), 0);
  const int64_t mapColumns = mg.SG2.columnCount() - 1, mapRows = mg.SG2.rowCount() - 1;
  // Only the part of the request that lies on the map.
  const int64_t firstI = std::max<int64_t>(0, -mapColumn), endI = std::min(width, mapColumns - mapColumn);
  const int64_t endJ = std::min(height, mapRows - mapRow);
  for (int64_t i = firstI; i < endI; ++i) {
    for (int64_t j = 0; j < endJ; ++j) {
      const std::string& t = mg.SG2.cell(static_cast<int>(mapColumn + i + 1), static_cast<int>(mapRow + j + 1));
      if (t == "0") continue;
      placeTile(mg, column + i, row + j, text::parseIntOr(t, 0), false);
    }
  }
}

bool namesTileMap(const std::string& p1) { return text::lower(p1).find(".tlm") != std::string::npos; }

void tileMap(Runtime& rt) {
  const std::string p1 = miniValue(rt, 1);
  if (p1.empty() || namesTileMap(p1)) return loadTileFiles(rt, p1);
  drawTileMap(rt);
}

// -------------------------------------------------------------------- tiles

// tile column, row, tile: drawn with magenta left out.
void placeOneTile(Runtime& rt) {
  placeTile(rt.stage.minigame, miniNumber(rt, 1, 0), miniNumber(rt, 2, 0), miniNumber(rt, 3, 0), false);
}

// "dx|dy|t|dx|dy|t|": every item a whole number, in threes; the last "|"
// may be left out.
std::vector<int> tileList(const std::string& list) {
  std::vector<std::string> items;
  for (size_t from = 0; from < list.size();) {
    const size_t bar = std::min(list.find('|', from), list.size());
    items.push_back(list.substr(from, bar - from));
    from = bar + 1;
  }
  std::vector<int> numbers;
  for (const std::string& item : items) {
    const auto n = text::parseInt(text::trim(item));
    if (!n) throw ScriptError("'" + item + "' in the tiles list is not a whole number");
    numbers.push_back(*n);
  }
  if (numbers.size() % 3 != 0)
    throw ScriptError("The tiles list '" + list + "' does not hold whole groups of column, row and tile");
  return numbers;
}

// tiles column, row, tile, list: the tile at the cell, then each tile of the
// list at its offset from it, all copied whole (magenta included).
void placeTileGroup(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  const int64_t column = miniNumber(rt, 1, 0), row = miniNumber(rt, 2, 0);
  const std::vector<int> list = tileList(miniValue(rt, 4));
  placeTile(mg, column, row, miniNumber(rt, 3, 0), true);
  for (size_t k = 0; k < list.size(); k += 3) placeTile(mg, column + list[k], row + list[k + 1], list[k + 2], true);
}

// ------------------------------------------------------------- frame strip

// frame picture, count, orientation: the strip and how it divides.
void loadFrameStrip(Runtime& rt, const std::string& file) {
  MiniGameStage& mg = rt.stage.minigame;
  MiniGameFrameStrip& strip = mg.grid.frames;
  if (!miniGamePictureExists(rt, file)) return;
  const int count = miniNumber(rt, 2, 1, "1");
  const std::string orientation = miniValue(rt, 3, "H");
  if (count < 1)
    throw ScriptError("The frame strip " + file + " cannot be divided into " + intToText(count) + " frames");
  if (file != strip.file) {
    const auto picture = loadMiniGamePicture(rt, file);
    if (!picture) return;
    mg.BufFrm.setPicture(*picture);
    strip.keyed = tiles::keyed(*picture);
    strip.file = file;
  }
  const QSize size = mg.BufFrm.picture().size();
  strip.count = count;
  strip.vertical = orientation == "v" || orientation == "V" || orientation == "vertical";
  strip.frame =
      strip.vertical ? QSize(size.width(), size.height() / count) : QSize(size.width() / count, size.height());
}

// Where frame n sits on the strip.
QRect frameRect(const MiniGameFrameStrip& strip, int n) {
  const QSize f = strip.frame;
  return strip.vertical ? QRect(0, n * f.height(), f.width(), f.height())
                        : QRect(n * f.width(), 0, f.width(), f.height());
}

// frame number, x, y, width, height: the frame stretched over the box.
void drawFrame(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  const MiniGameFrameStrip& strip = mg.grid.frames;
  const int n = miniNumber(rt, 1, 0);
  if (n < 0 || n >= strip.count) return;
  const QRect area(miniNumber(rt, 2, 0), miniNumber(rt, 3, 0), miniNumber(rt, 4, 0, intToText(strip.frame.width())),
                   miniNumber(rt, 5, 0, intToText(strip.frame.height())));
  tiles::drawKeyed(mg.buffer, strip.keyed, frameRect(strip, n), area);
}

void frame(Runtime& rt) {
  const std::string p1 = miniValue(rt, 1);
  if (namesPicture(p1)) return loadFrameStrip(rt, p1);
  drawFrame(rt);
}

// bateu? x, y, frame, frame left, frame top, label: jumps when the point
// falls on a pixel of the frame that is not magenta. A point off the frame
// (or a frame the strip does not have) is a miss: there is nothing of the
// frame there to hit.
void hitTest(Runtime& rt) {
  const MiniGameStage& mg = rt.stage.minigame;
  const MiniGameFrameStrip& strip = mg.grid.frames;
  const std::string label = miniValue(rt, 6);
  const int n = miniNumber(rt, 3, 0);
  if (label.empty() || n < 0 || n >= strip.count) return;
  const QPoint inFrame(miniNumber(rt, 1, 0) - miniNumber(rt, 4, 0), miniNumber(rt, 2, 0) - miniNumber(rt, 5, 0));
  const QRect rect = frameRect(strip, n);
  if (!QRect(QPoint(0, 0), rect.size()).contains(inFrame)) return;
  const QImage& picture = mg.BufFrm.picture();
  const QPoint at = rect.topLeft() + inFrame;
  if (!picture.valid(at) || (picture.pixel(at) & 0xFFFFFF) == 0xFF00FF) return;
  miniGameJump(rt, label);
}

// clang-format off
const CommandEntry kCommands[] = {
    {"tilemap", tileMap},
    {"tilemap=", tileMap},
    {"tile", placeOneTile},
    {"tile=", placeOneTile},
    {"tiles", placeTileGroup},
    {"tiles=", placeTileGroup},
    {"frame", frame},
    {"frame=", frame},
    {"bateu?", hitTest},
    {"iftransp=", hitTest},
};
// clang-format on

}  // namespace

void registerMiniGameTileCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
