#pragma once
// The mini-game's playfield as plain data: the byte grid of plot cells, the
// cell size (which is also the tile size), the frame strip and the sprites.
// It lives as long as the program: closing the window or loading another
// mini-game script keeps it. The pictures themselves sit in the window's
// components (TMtls, BufFrm, SG2); what is kept here is what drawing them
// needs besides.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace corvant {

// A named animated picture: a strip of frames side by side.
struct MiniGameSprite {
  std::string name;
  std::string file;
  // The strip with magenta made see-through (premultiplied alpha), keyed
  // once when loaded so each draw is a plain blend.
  QImage picture;
  int x = 0, y = 0;
  int frameHeight = 0;  // the picture's height
  int stripWidth = 0;   // the picture's width
  int frameCount = 1;
  int frame = 0;
  // The collision box, in frame pixels before zooming.
  int boxLeft = 0, boxTop = 0, boxWidth = 0, boxHeight = 0;
  double zoom = 1.0;
  // The frame advances every `delay` draws; `countdown` counts them down.
  int delay = 0, countdown = 0;

  int frameWidth() const { return frameCount > 0 ? stripWidth / frameCount : 0; }
};

// The frame strip: frames side by side ("H") or stacked ("V").
struct MiniGameFrameStrip {
  std::string file;
  int count = 0;  // 0 until a strip is loaded
  bool vertical = false;
  QSize frame;
  // BufFrm's picture with magenta made see-through, keyed once per load.
  QImage keyed;
};

struct MiniGameGrid {
  static constexpr int kColumns = 190;
  static constexpr int kRows = 105;

  // Column-major: cell (c, r) at c x kRows + r.
  std::array<uint8_t, static_cast<size_t>(kColumns) * kRows> cells{};
  QSize cell{5, 5};
  // Where `plot`, `unplot` and `lineplot` were last; `plotxy` works from it.
  QPoint last;

  MiniGameFrameStrip frames;
  // Only grows; found by name, the last of a name wins.
  std::vector<MiniGameSprite> sprites;

  static bool exists(int column, int row) { return column >= 0 && column < kColumns && row >= 0 && row < kRows; }
  // The cell's value; cells outside the grid read as -1.
  int at(int column, int row) const { return exists(column, row) ? cells[index(column, row)] : -1; }
  // Cells outside the grid are not recorded.
  void set(int column, int row, uint8_t value) {
    if (exists(column, row)) cells[index(column, row)] = value;
  }
  // Every cell back to 0. The last cell stays where it is.
  void clear() { cells.fill(0); }

  MiniGameSprite* sprite(const std::string& name) {
    for (auto it = sprites.rbegin(); it != sprites.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }

 private:
  static size_t index(int column, int row) { return static_cast<size_t>(column) * kRows + static_cast<size_t>(row); }
};

}  // namespace corvant
