// The dialect's canvas words: points, lines, ellipses, rectangles and boxes
// on the drawing buffer, through the drawing core both interpreters share.
#include "engine/commandtable.h"
#include "engine/runtime.h"
#include "minigame/dialectgroups.h"
#include "minigame/drawingparams.h"
#include "minigame/interpreter.h"
#include "presentation/layout.h"

namespace corvant {
namespace {

// The box of elipse, rect and paint: P1, P2 one corner, P3, P4 the other
// (50 when empty or no number).
canvas::Box boxParams(const Runtime& rt) {
  return {QPoint(miniNumber(rt, 1, 0), miniNumber(rt, 2, 0)), QPoint(miniNumber(rt, 3, 50), miniNumber(rt, 4, 50))};
}

// defpixel size (1 when empty or no number)
void setPixelSize(Runtime& rt) { rt.stage.minigame.pen.pixelSize = miniNumber(rt, 1, 1); }

// pixel x, y, colour: the pen then stands on the point.
void drawPixel(Runtime& rt) {
  const QColor colour = miniColour(rt, 3, textColour(rt));
  canvas::pixel(miniGameCanvas(rt), miniNumber(rt, 1, 0), miniNumber(rt, 2, 0), colour);
}

// lineto x, y, colour
void drawLineTo(Runtime& rt) {
  const QColor colour = miniColour(rt, 3, textColour(rt));
  canvas::lineTo(miniGameCanvas(rt), miniNumber(rt, 1, 0), miniNumber(rt, 2, 0), colour);
}

// moveto x, y
void movePen(Runtime& rt) { canvas::moveTo(miniGameCanvas(rt), miniNumber(rt, 1, 0), miniNumber(rt, 2, 0)); }

// elipse / rect / paint x1, y1, x2, y2, colour
void drawEllipse(Runtime& rt) {
  const QColor colour = miniColour(rt, 5, textColour(rt));
  canvas::ellipse(miniGameCanvas(rt), boxParams(rt), colour);
}

void drawRectangle(Runtime& rt) {
  const QColor colour = miniColour(rt, 5, textColour(rt));
  canvas::rectangle(miniGameCanvas(rt), boxParams(rt), colour);
}

void paintBox(Runtime& rt) {
  const QColor colour = miniColour(rt, 5, textColour(rt));
  canvas::fillBox(miniGameCanvas(rt), boxParams(rt), colour);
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
};
// clang-format on

}  // namespace

void registerMiniGameCanvasCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
