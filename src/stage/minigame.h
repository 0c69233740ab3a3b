#pragma once
// The mini-game window: its components and the state of its own interpreter,
// as plain data. The mini-game's behaviour (src/minigame) changes it; the
// window TForm17 presents it.
#include <QImage>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "stage/canvas.h"
#include "stage/drawing.h"
#include "stage/minigamegrid.h"
#include "stage/surfaces.h"

namespace corvant {

// A grid of texts that is never shown: the tile map.
class TextGrid : public Element {
 public:
  using Element::Element;
  int rowCount() const { return static_cast<int>(cells_.size()); }
  int columnCount() const { return cells_.empty() ? 0 : static_cast<int>(cells_.front().size()); }
  // Every cell empty, `rows` x `columns`.
  void reset(int rows, int columns) {
    cells_.assign(static_cast<size_t>(std::max(rows, 0)),
                  std::vector<std::string>(static_cast<size_t>(std::max(columns, 0))));
  }
  // Cells outside the grid read as empty and are not written.
  const std::string& cell(int column, int row) const {
    static const std::string none;
    return inside(column, row) ? cells_[static_cast<size_t>(row)][static_cast<size_t>(column)] : none;
  }
  void setCell(int column, int row, std::string text) {
    if (inside(column, row)) cells_[static_cast<size_t>(row)][static_cast<size_t>(column)] = std::move(text);
  }

 private:
  bool inside(int column, int row) const {
    return row >= 0 && row < rowCount() && column >= 0 && column < columnCount();
  }
  std::vector<std::vector<std::string>> cells_;
};

// One of the mini-game's own clickable areas, in pixels of its window.
struct MiniGameArea {
  bool active = false;
  int left = 0, top = 0, height = 0, width = 0;
  int cursor = 0;
  std::string shown;           // the text or picture drawn for it
  std::string action;          // ":" label or script name, maybe with "&" link parameters
  std::string pressedPicture;  // drawn over the area while pressed
  // Both edges belong to the area.
  bool contains(QPoint p) const {
    return p.x() >= left && p.x() <= left + width && p.y() >= top && p.y() <= top + height;
  }
};

// Where the mini-game's text may go, in drawing-buffer pixels.
struct MiniGameMargins {
  int left = 5, top = 8, right = 752, bottom = 407;
};

// The command the dialect's interpreter is running: its word and P1..P9 as
// split from the line, before any substitution.
struct MiniGameCommand {
  std::string line;  // the trimmed line, for messages
  std::string word;
  std::array<std::string, 9> p;
  // Set by an `if` that continues as the command it carries.
  bool redispatch = false;
  const std::string& P(int n) const { return p[static_cast<size_t>(n - 1)]; }
  std::string& P(int n) { return p[static_cast<size_t>(n - 1)]; }
};

// A mini-game script line as the interpreter splits it, before any register
// is read.
struct MiniGameSplitLine {
  bool command = false;  // empty lines, comments and labels do nothing
  std::string text;      // the trimmed line, for messages
  std::string word;
  std::array<std::string, 9> params;
};

// The current mini-game script's lines. They only change as a whole, so the
// interpreter can keep what it works out about them (where the labels are,
// how each line splits) until the next replacement.
class MiniGameScriptLines {
 public:
  void replace(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    labels.clear();
    labelsIndexed = false;
    split.clear();
  }
  size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  const std::string& operator[](size_t i) const { return lines_[i]; }

  // Filled by the interpreter as it needs them: label names (the trimmed
  // line after its ":") to their first line, and each line's split. A split
  // is shared so that a run holding one survives a replacement.
  mutable std::unordered_map<std::string, int> labels;
  mutable bool labelsIndexed = false;
  mutable std::vector<std::shared_ptr<const MiniGameSplitLine>> split;

 private:
  std::vector<std::string> lines_;
};

struct MiniGameStage {
  static constexpr int kAreas = 20;
  static constexpr int kDefaultWidth = 760;
  static constexpr int kDefaultHeight = 420;

  // The window and its components. Page "Default" shows; page "Lixo" holds
  // the stores scripts load and draw from.
  enum Page { PageDefault = 0, PageLixo = 1 };
  Window window{"TForm17", QRect(0, 0, kDefaultWidth, kDefaultHeight), true};
  Pages Abook{"Abook", QRect(0, 0, kDefaultWidth, kDefaultHeight)};
  PictureSurface Tela{"Tela", QRect(0, 0, kDefaultWidth, kDefaultHeight)};
  TextArea InputReg{"InputReg", QRect(0, 0, 185, 26), true};
  PictureSurface TMtls{"TMtls"};
  PictureSurface BufFrm{"BufFrm"};
  PictureSurface BufShp{"BufShp"};
  PictureSurface BufFnd{"BufFnd"};
  TextArea Memo3{"Memo3"};
  TextGrid SG2{"SG2"};
  Timer FRate{"FRate"};

  // The size scripts draw for (the size the window was opened with).
  int width = kDefaultWidth, height = kDefaultHeight;
  // Everything the mini-game draws goes to `buffer`; `refresh` shows it on
  // Tela. `spare` is a second page scripts swap and copy with.
  QImage buffer;
  // The words `print` and `shape` have written on `buffer` since it was
  // last cleared, one a line: `refresh` gives them to Tela as its drawn
  // text, for screen readers.
  QString bufferText;
  QImage spare;
  CanvasStyle bufferCanvas;
  CanvasStyle spareCanvas;

  // The canvas words' pen on the drawing buffer: where lines start and the
  // size of points (home at each run).
  DrawingPen pen;
  // The picture `fundo` last loaded into BufFnd, which it does not read again.
  std::string backgroundPicture;

  // The script being run and where.
  MiniGameScriptLines lines;
  int pc = 0;
  std::string script;  // without ".scp"
  // One pending gosub: where `return` goes back to (returnLine -1: none).
  std::string returnScript;
  int returnLine = -1;
  bool running = false;
  MiniGameCommand command;

  // Display mode and the scale of mode "4".
  int mode = 0;
  double scale = 1.0;
  int scaledWidth = kDefaultWidth, scaledHeight = kDefaultHeight;
  int offsetX = 0, offsetY = 0;
  MiniGameMargins margins;

  // The clickable areas, the next one a script defines, the one under the
  // pointer (-1: none).
  std::array<MiniGameArea, kAreas> areas;
  int nextArea = 0;
  int hovered = -1;
  // The last press that fell on an area.
  QPoint pressPoint;
  // Dragging the window by its picture.
  QPoint dragStart;
  bool dragging = false;
  // "btlf", "btrg" or "btmd" while a button is down on Tela.
  std::string buttonWord;
  // Where the pointer was last seen over Tela, in screen pixels.
  QPoint pointerOnScreen;

  // The input box: the register it fills, what runs after Enter, and
  // whether typed letters become capitals.
  int inputRegister = 0;
  std::string inputFollowUp;
  bool inputUpperCase = false;

  // Frames shown since the last tick of FRate, and the register each tick
  // writes them to.
  int frames = 0;
  int frameRateRegister = 0;

  // The plot grid, cell size, frame strip and sprites.
  MiniGameGrid grid;

  MiniGameStage() {
    InputReg.setReadOnly(false);
    // A one-line answer box: bars would only take its room.
    InputReg.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    InputReg.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(19);
    font.setBold(true);
    InputReg.setFont(font);
    Abook.setCurrentIndex(PageDefault);
  }
};

}  // namespace corvant
