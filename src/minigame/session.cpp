/*
 * Opens, places, rescales and closes the mini-game window. openMiniGame loads the script, applies
 * the drawing style, places the window and its layers, then runs the script at once. Placing sizes
 * the window and makes the Tela picture, the drawing buffer and the spare buffer, each filled with
 * the background brush. setMiniGameMode switches between mode 1, which is unscaled, and mode 4,
 * which fits the game into the window's current size. Both paths recompute the margins from the
 * scale.
 */
#include "minigame/session.h"

#include <algorithm>
#include <cstdlib>

#include "engine/runtime.h"
#include "minigame/interpreter.h"
#include "presentation/layout.h"
#include "text/cp1252.h"
#include "text/numbers.h"

namespace corvant {
namespace {

// A picture the mini-game draws into or shows: 24-bit, of the given size,
// filled with `colour`.
QImage blankPicture(QSize size, QColor colour) {
  // Expanded to at least 1x1, so a zero size still gives a picture.
  QImage picture(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  picture.fill(colour);
  return picture;
}

int edge(const std::string& given, int mainEdge) {
  const int v = text::parseIntOr(given.empty() ? std::string("0") : given, 0);
  // Negative values are absolute positions; others are offsets from the main window's edge.
  // Example: "-30" gives 30, while "30" with the main window at x 200 gives 230; empty or
  // unparsable text gives 200.
  return v < 0 ? std::abs(v) : mainEdge + v;
}

void margins(MiniGameStage& mg) {
  const double s = mg.scale;
  // With scale 2: left 10, top 16, right scaledWidth - 16, bottom scaledHeight - 26.
  mg.margins.left = static_cast<int>(5 * s);
  mg.margins.top = static_cast<int>(8 * s);
  mg.margins.right = static_cast<int>(mg.scaledWidth - 8 * s);
  mg.margins.bottom = static_cast<int>(mg.scaledHeight - mg.margins.top - 5 * s);
}

}  // namespace

MiniGamePlacement resolvePlacement(const Runtime& rt, const std::string& left, const std::string& top,
                                   const std::string& width, const std::string& height) {
  auto numbers = [](QRect r) {
    return MiniGamePlacement{std::to_string(r.x()), std::to_string(r.y()), std::to_string(r.width()),
                             std::to_string(r.height())};
  };
  // "{}" takes the main window's size at 0,0 and "[]" takes Abok1's geometry; the other three
  // arguments are then ignored.
  if (left == "{}") return numbers(QRect(QPoint(0, 0), rt.stage.window.size()));
  if (left == "[]") return numbers(rt.stage.Abok1.geometry());
  return {left, top, width, height};
}

void placeMiniGame(Runtime& rt, const MiniGamePlacement& where) {
  MiniGameStage& mg = rt.stage.minigame;
  const QPoint main = rt.stage.window.pos();
  // Empty width and height mean 760 by 420; text that does not parse falls back to the kDefault
  // constants.
  const int w = text::parseIntOr(where.width.empty() ? std::string("760") : where.width, MiniGameStage::kDefaultWidth);
  const int h = text::parseIntOr(where.height.empty() ? std::string("420") : where.height, MiniGameStage::kDefaultHeight);
  // Sizes below 1 become 1.
  const QSize size(std::max(w, 1), std::max(h, 1));
  mg.width = size.width();
  mg.height = size.height();
  // Placing resets the scaled size to the plain size; setMiniGameMode with "4" works it out again.
  mg.scaledWidth = mg.width;
  mg.scaledHeight = mg.height;
  mg.window.setGeometry(QRect(QPoint(edge(where.left, main.x()), edge(where.top, main.y())), size));
  mg.Abook.setGeometry(QRect(QPoint(0, 0), size));
  mg.Tela.setGeometry(QRect(QPoint(0, 0), size));
  // Tela, buffer and spare get three separate blank pictures of the new size.
  mg.Tela.setPicture(blankPicture(size, mg.bufferCanvas.brush));
  mg.buffer = blankPicture(size, mg.bufferCanvas.brush);
  mg.spare = blankPicture(size, mg.bufferCanvas.brush);
  margins(mg);
}

void applyMiniGameDrawingStyle(Runtime& rt) {
  CanvasStyle& c = rt.stage.minigame.bufferCanvas;
  // The buffer's colours follow the adventure's background and text colours, and the pen draws in
  // the text colour.
  c.brush = backgroundColour(rt);
  c.font.setFamily(text::toQString(rt.state.text.fontFace));
  c.fontColour = textColour(rt);
  c.pen = c.fontColour;
}

void openMiniGame(Runtime& rt, const std::string& script, const MiniGamePlacement& where) {
  MiniGameStage& mg = rt.stage.minigame;
  if (!loadMiniGameScript(rt, script)) {
    mg.window.hide();
    return;
  }
  mg.pc = 0;
  rt.state.link.clear();
  // The style first, so that new buffers start in the game's background.
  applyMiniGameDrawingStyle(rt);
  // "()" as left keeps the current placement.
  if (where.left != "()") placeMiniGame(rt, where);
  // A first open with "()" has no buffer yet, so it is placed at the main window's corner ("()"
  // parses to offset 0) with the current size.
  if (mg.buffer.isNull()) placeMiniGame(rt, {"()", "()", std::to_string(mg.width), std::to_string(mg.height)});
  mg.window.show();
  // The keys the mini-game asks for should reach it without a click first.
  mg.window.setFocus();
  runMiniGame(rt, true);
}

void closeMiniGame(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  mg.FRate.stop();
  // Past the end, so a run under way stops after its current line.
  mg.pc = static_cast<int>(mg.lines.size()) + 100;
  mg.window.hide();
  // The keys go back to the adventure.
  rt.stage.window.setFocus();
  rt.pumpEvents();
}

void setMiniGameMode(Runtime& rt, const std::string& mode) {
  MiniGameStage& mg = rt.stage.minigame;
  // Every mode change clears all click areas and restarts area numbering.
  for (MiniGameArea& a : mg.areas) a.active = false;
  mg.nextArea = 0;
  // Text that does not parse is stored as 1, but only the exact texts "1" and "4" change the
  // layout.
  mg.mode = text::parseIntOr(mode, 1);
  applyMiniGameDrawingStyle(rt);
  if (mode == "1") {
    mg.scale = 1.0;
    mg.scaledWidth = mg.width;
    mg.scaledHeight = mg.height;
    mg.offsetX = mg.offsetY = 0;
    mg.buffer = blankPicture(QSize(mg.width, mg.height), mg.bufferCanvas.brush);
    // A font size of 0 or less leaves the point size as it was.
    if (rt.state.text.fontSize > 0) mg.bufferCanvas.font.setPointSize(rt.state.text.fontSize);
    mg.window.showNormal();
  } else if (mode == "4") {
    const QSize outer = mg.window.size();
    // Example: a window of 800x600 and a game of 400x200 give scale min(2, 3) = 2, a scaled size
    // of 800x400, and offsets 0 and 100.
    mg.scale = std::min(static_cast<double>(outer.width()) / mg.width, static_cast<double>(outer.height()) / mg.height);
    mg.scaledWidth = static_cast<int>(mg.width * mg.scale);
    mg.scaledHeight = static_cast<int>(mg.height * mg.scale);
    mg.offsetX = (outer.width() - mg.scaledWidth) / 2;
    mg.offsetY = (outer.height() - mg.scaledHeight) / 2;
    const QSize scaled(mg.scaledWidth, mg.scaledHeight);
    mg.Abook.setGeometry(QRect(QPoint(0, 0), outer));
    mg.Tela.setGeometry(QRect(QPoint(mg.offsetX, mg.offsetY), scaled));
    mg.Tela.setPicture(blankPicture(scaled, mg.bufferCanvas.brush));
    // In mode 4 the buffer takes the scaled size, and spare keeps its size.
    mg.buffer = blankPicture(scaled, mg.bufferCanvas.brush);
  }
  margins(mg);
  rt.pumpEvents();
}

}  // namespace corvant
