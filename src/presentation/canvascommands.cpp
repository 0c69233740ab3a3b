// The main screen's canvas: points, lines, ellipses, rectangles and boxes
// with a pen and a pixel size, plot cells, reading a pixel's colour back,
// and where the mouse is. They draw on the surface of the current screen
// model; in the models without one the pen still moves.
#include <algorithm>
#include <cstdio>

#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/linesyntax.h"
#include "engine/params.h"
#include "engine/runtime.h"
#include "presentation/canvasdrawing.h"
#include "presentation/layout.h"
#include "presentation/modelsurface.h"
#include "presentation/pictures.h"
#include "runtime/files.h"
#include "stage/stage.h"
#include "text/numbers.h"

namespace corvant {
namespace {

using text::intToText;

// The current model's surface, the stage's pen and the monitor's scale.
canvas::Canvas screenCanvas(Runtime& rt) {
  const ModelSurface surface = modelSurface(rt);
  return {surface.image, &rt.stage.drawing.pen, surface.scale, false};
}

// A colour parameter: `otherwise` when empty; a colour string that is no
// colour ends the run.
QColor colourParam(const Params& p, int n, QColor otherwise) {
  const std::string text = p.text(n);
  return text.empty() ? otherwise : QColor::fromRgb(colourToRgb(colourValue(text)));
}

// The box of elipse, rect and paint: P1, P2 one corner, P3, P4 the other
// (50 when empty or no number).
canvas::Box boxParams(const Params& p) {
  return {QPoint(p.numberOr(1, 0), p.numberOr(2, 0)), QPoint(p.numberOr(3, 50), p.numberOr(4, 50))};
}

// defpixel size: 5 when empty, 1 when it is no number.
void setPixelSize(Runtime& rt) {
  const Params p(rt);
  rt.stage.drawing.pen.pixelSize = p.text(1).empty() ? 5 : p.numberOr(1, 1);
}

// pixel x, y, colour
void drawPixel(Runtime& rt) {
  const Params p(rt);
  const QColor colour = colourParam(p, 3, textColour(rt));
  canvas::pixel(screenCanvas(rt), p.numberOr(1, 0), p.numberOr(2, 0), colour);
}

// lineto x, y, colour
void drawLineTo(Runtime& rt) {
  const Params p(rt);
  const QColor colour = colourParam(p, 3, textColour(rt));
  canvas::lineTo(screenCanvas(rt), p.numberOr(1, 0), p.numberOr(2, 0), colour);
}

// moveto x, y
void movePen(Runtime& rt) {
  const Params p(rt);
  canvas::moveTo(screenCanvas(rt), p.numberOr(1, 0), p.numberOr(2, 0));
}

// elipse / rect / paint x1, y1, x2, y2, colour
void drawEllipse(Runtime& rt) {
  const Params p(rt);
  const QColor colour = colourParam(p, 5, textColour(rt));
  canvas::ellipse(screenCanvas(rt), boxParams(p), colour);
}

void drawRectangle(Runtime& rt) {
  const Params p(rt);
  const QColor colour = colourParam(p, 5, textColour(rt));
  canvas::rectangle(screenCanvas(rt), boxParams(p), colour);
}

void paintBox(Runtime& rt) {
  const Params p(rt);
  const QColor colour = colourParam(p, 5, textColour(rt));
  canvas::fillBox(screenCanvas(rt), boxParams(p), colour);
}

// ------------------------------------------------------------ reading back

// Blue, green, red: the order scripts compare colours in.
std::string blueGreenRed(QRgb pixel) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%02X%02X%02X", qBlue(pixel), qGreen(pixel), qRed(pixel));
  return digits;
}

// The picture getpixel reads: nothing when the source names none there is.
const QImage* pixelSource(Runtime& rt, const std::string& source) {
  Stage& st = rt.stage;
  if (source.empty()) return rt.state.modelo == ScreenModel::Picture ? &st.screenBuffer : nullptr;
  if (source == "tel") return &st.Tela.picture();
  if (source == "fnc") return &st.TelCmd.picture();
  if (source == "pan") return &st.Imp.picture();
  if (!namesPicture(source) || !files::exists(files::join(rt.state.paths.graphicsFolder, source))) return nullptr;
  // A picture that cannot be read must not answer with the one loaded before.
  st.BufShp.setPicture(QImage());
  loadPicture(rt, source, Surface::BufShp);
  return &st.BufShp.picture();
}

// getpixel register, x, y, source: "-1" unless the pixel is there to read.
void readPixel(Runtime& rt) {
  const int target = registerNumber(numberParam(rt, 1));
  // Loading a picture lets events in, and a run they start has parameters
  // of its own.
  const Params p = Params::copy(rt);
  reg(rt, target) = "-1";
  const QImage* picture = pixelSource(rt, p.text(4));
  const QPoint at(p.numberOr(2, 0), p.numberOr(3, 0));
  if (!picture || !picture->valid(at)) return;
  reg(rt, target) = blueGreenRed(picture->pixel(at));
}

// The screen's picture frame is at most this large: positions outside it
// are not on the picture.
constexpr int kFrameWidth = 760;
constexpr int kFrameHeight = 420;

// getmouse register for x, register for y: the pointer over the picture
// frame, or "-1" in both.
void readPointer(Runtime& rt) {
  const int forX = registerNumber(numberParam(rt, 1));
  const int forY = registerNumber(numberParam(rt, 2));
  reg(rt, forX) = "-1";
  reg(rt, forY) = "-1";
  const std::optional<QPoint> at = rt.stage.pointer;
  if (!at || at->x() < 0 || at->x() >= kFrameWidth || at->y() < 0 || at->y() >= kFrameHeight) return;
  reg(rt, forX) = intToText(at->x());
  reg(rt, forY) = intToText(at->y());
}

// getbotmouse register: the buttons and keys of the press being held, 0
// once released.
void readMouseState(Runtime& rt) { reg(rt, registerNumber(numberParam(rt, 1))) = intToText(rt.state.links.mouseState); }

// -------------------------------------------------------------------- plots

// defplot width, height: 5 when empty or no number; any size is taken.
void setCellSize(Runtime& rt) {
  const Params p(rt);
  rt.stage.drawing.cell = QSize(p.numberOr(1, 5), p.numberOr(2, 5));
}

void fillScreenCell(Runtime& rt, QColor otherwise) {
  const Params p(rt);
  const QColor colour = colourParam(p, 3, otherwise);
  const ModelSurface surface = modelSurface(rt);
  if (!surface.image) return;
  canvas::fillCell(*surface.image, p.numberOr(1, 5), p.numberOr(2, 5), rt.stage.drawing.cell, surface.scale, colour);
}

// plot / unplot column, row, colour (the text colour; unplot's the
// background colour)
void plotCell(Runtime& rt) { fillScreenCell(rt, textColour(rt)); }
void unplotCell(Runtime& rt) { fillScreenCell(rt, backgroundColour(rt)); }

// How scanplot shows its progress: the picture at once, pixel by pixel, or
// row by row.
enum class Scan { AtOnce, ByPixel, ByRow };

struct Scanner {
  Runtime& rt;
  bool stopped() const { return rt.host.quitting() || rt.host.runsStopped(); }
  // The back buffer goes onto the screen and the program waits, painting
  // and answering in short steps.
  void show(int ms) {
    rt.stage.Tela.copyIn(rt.stage.screenBuffer);
    rt.pumpEvents();
    constexpr int kStepMs = 10;
    for (int left = ms; left > 0 && !stopped(); left -= kStepMs) {
      rt.host.sleepMs(std::min(left, kStepMs));
      rt.pumpEvents();
    }
  }
};

// scanplot picture, column offset, row offset, "on"/"ON", delay: each pixel
// of the picture fills a cell of the screen back buffer with its colour.
void scanPicture(Runtime& rt) {
  if (rt.state.modelo != ScreenModel::Picture) return;
  const Params p = Params::copy(rt);
  const std::string file = p.text(1);
  if (file.empty() || !files::exists(files::join(rt.state.paths.graphicsFolder, file))) return;
  rt.stage.BufShp.setPicture(QImage());
  loadPicture(rt, file, Surface::BufShp);
  // Its own copy: a run started while the scan waits may load another.
  const QImage picture = rt.stage.BufShp.picture();
  if (picture.isNull()) return;
  const QPoint offset(p.numberOr(2, 0), p.numberOr(3, 0));
  const std::string mode = p.text(4);
  const Scan scan = mode == "on" ? Scan::ByPixel : mode == "ON" ? Scan::ByRow : Scan::AtOnce;
  const int delay = p.text(5).empty() ? 5 : p.numberOr(5, 5);
  QImage& back = rt.stage.screenBuffer;
  const QSize cell = rt.stage.drawing.cell;
  if (scan == Scan::AtOnce) return canvas::fillCellsFromPicture(back, picture, offset, cell, 0, picture.height());
  Scanner s{rt};
  for (int y = 0; y < picture.height() && !s.stopped(); ++y) {
    if (scan == Scan::ByRow) {
      canvas::fillCellsFromPicture(back, picture, offset, cell, y, y + 1);
      s.show(delay * 10);
      continue;
    }
    for (int x = 0; x < picture.width() && !s.stopped(); ++x) {
      canvas::fillCell(back, offset.x() + x, offset.y() + y, cell, 1.0, QColor::fromRgb(picture.pixel(x, y)));
      s.show(delay);
    }
  }
}

// clang-format off
const CommandEntry kCommands[] = {
    {"defpixel", setPixelSize},
    {"defpixel=", setPixelSize},
    {"pixel", drawPixel},
    {"pixel=", drawPixel},
    {"lineto", drawLineTo},
    {"lineto=", drawLineTo},
    {"moveto", movePen},
    {"moveto=", movePen},
    {"elipse", drawEllipse},
    {"elipse=", drawEllipse},
    {"rect", drawRectangle},
    {"rect=", drawRectangle},
    {"paint", paintBox},
    {"paint=", paintBox},
    {"getpixel", readPixel},
    {"getpixel=", readPixel},
    {"getpix=", readPixel},
    {"getmouse", readPointer},
    {"getbotmouse", readMouseState},
    {"defplot", setCellSize},
    {"defplot=", setCellSize},
    {"plot", plotCell},
    {"plot=", plotCell},
    {"unplot=", unplotCell},
    {"unplot", unplotCell},
    {"scanplot", scanPicture},
};
// clang-format on

}  // namespace

void registerCanvasCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
