/*
 * Connects the mini-game's drawing words to the shared canvas code. The stage's buffer, pen and
 * scale become a canvas, and script parameters become scaled numbers, colours and regions. Every
 * parameter is read through the interpreter's mini helpers, so it comes from the command currently
 * being run. copyPicture then moves pixels between pictures.
 */
#include "minigame/drawingparams.h"

#include <QPainter>

#include "engine/linesyntax.h"
#include "engine/runtime.h"
#include "minigame/interpreter.h"

namespace corvant {

canvas::Canvas miniGameCanvas(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  return {&mg.buffer, &mg.pen, mg.scale, true};
}

int miniScaled(const Runtime& rt, int n) { return canvas::scaled(n, rt.stage.minigame.scale); }

QColor colourFromString(const std::string& colourString) {
  return QColor::fromRgb(colourToRgb(colourValue(colourString)));
}

QColor miniColour(const Runtime& rt, int n, QColor whenEmpty) {
  const std::string colour = miniValue(rt, n);
  return colour.empty() ? whenEmpty : colourFromString(colour);
}

std::optional<QRect> miniRegionParams(const Runtime& rt, int first) {
  // An empty x parameter gives nothing, which copyPicture takes as the whole source.
  if (miniRaw(rt, first).empty()) return std::nullopt;
  const MiniGameStage& mg = rt.stage.minigame;
  // Defaults are unscaled window sizes, scaled afterwards: with scale 2 and a 760-wide window, an
  // empty width gives 1520.
  const int width = miniNumber(rt, first + 2, mg.width, std::to_string(mg.width));
  const int height = miniNumber(rt, first + 3, mg.height, std::to_string(mg.height));
  return QRect(miniScaled(rt, miniNumber(rt, first, 0)), miniScaled(rt, miniNumber(rt, first + 1, 0)),
               miniScaled(rt, width), miniScaled(rt, height));
}

void copyPicture(const QImage& source, QImage& target, const std::optional<QRect>& region) {
  if (source.isNull() || target.isNull()) return;
  // Only what the source has: a region reaching past it leaves the rest of
  // the target as it was.
  const QRect from = region ? region->intersected(source.rect()) : source.rect();
  if (from.isEmpty()) return;
  const QImage part = source.copy(from);
  QPainter painter(&target);
  // Source mode replaces the target's pixels instead of blending over them.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  // Drawn at the region's own top-left, so the part lands where it sat in the source.
  painter.drawImage(from.topLeft(), part);
}

}  // namespace corvant
