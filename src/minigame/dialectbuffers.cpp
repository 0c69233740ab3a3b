// The dialect's buffer words: clearing, showing the drawing buffer on Tela
// (refresh), copying between Tela, the drawing buffer and the spare buffer,
// background pictures, scrolling, mirroring and snapshots.
#include <QPainter>

#include <utility>

#include "engine/commandtable.h"
#include "engine/runtime.h"
#include "imaging/picture.h"
#include "minigame/dialectgroups.h"
#include "minigame/drawingparams.h"
#include "minigame/interpreter.h"
#include "minigame/pictures.h"
#include "presentation/effects.h"
#include "presentation/layout.h"
#include "presentation/pictures.h"
#include "runtime/files.h"
#include "runtime/scripterror.h"
#include "text/strings.h"

namespace corvant {
namespace {

// ------------------------------------------------------------------ clearing

// The rectangle of a "box" clear: P3, P4, P5 (window width), P6 (window
// height), scaled.
QRect clearBoxParams(const Runtime& rt) {
  const MiniGameStage& mg = rt.stage.minigame;
  const int width = miniNumber(rt, 5, mg.width, std::to_string(mg.width));
  const int height = miniNumber(rt, 6, mg.height, std::to_string(mg.height));
  return QRect(miniScaled(rt, miniNumber(rt, 3, 0)), miniScaled(rt, miniNumber(rt, 4, 0)), miniScaled(rt, width),
               miniScaled(rt, height));
}

void fillBoxOn(QImage& picture, const QRect& box, QColor colour) {
  if (picture.isNull() || box.isEmpty()) return;
  QPainter(&picture).fillRect(box, colour);
}

// A whole clear: the picture writes in the text colour and the general font
// at the mini-game's scale from then on.
void takeGeneralText(Runtime& rt, CanvasStyle& c) {
  c.fontColour = textColour(rt);
  c.font = generalFont(rt);
  const int size = miniScaled(rt, rt.state.text.fontSize);
  if (size > 0) c.font.setPointSize(size);
}

// cleartela colour, or "box", colour, x, y, width, height: Tela takes the
// text colour and the general font, and is filled.
void clearTela(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  if (miniValue(rt, 1) == "box") {
    const QColor colour = miniColour(rt, 2, backgroundColour(rt));
    fillBoxOn(mg.Tela.picture(), clearBoxParams(rt), colour);
    return mg.Tela.update();
  }
  const QColor colour = miniColour(rt, 1, backgroundColour(rt));
  takeGeneralText(rt, mg.Tela.canvas);
  mg.Tela.picture().fill(colour);
  mg.Tela.setDrawnText(QString());
  mg.Tela.update();
}

// clearbuf as cleartela, on the drawing buffer. The whole clear also brings
// the buffer back to Tela's size (24-bit) and empties the cell grid.
void clearBuffer(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  if (miniValue(rt, 1) == "box") {
    const QColor colour = miniColour(rt, 2, backgroundColour(rt));
    return fillBoxOn(mg.buffer, clearBoxParams(rt), colour);
  }
  const QColor colour = miniColour(rt, 1, backgroundColour(rt));
  takeGeneralText(rt, mg.bufferCanvas);
  const QSize size = mg.Tela.picture().isNull() ? mg.buffer.size() : mg.Tela.picture().size();
  mg.buffer = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  mg.buffer.fill(colour);
  mg.bufferText.clear();
  mg.grid.clear();
}

// cleartxt, clear$: the text store that `print $` writes.
void clearTextStore(Runtime& rt) { rt.stage.minigame.Memo3.clear(); }

// ------------------------------------------------------------------- copies

// refresh [x, y, width, height]: one frame more; the drawing buffer, or the
// rectangle of it, onto Tela.
void showBuffer(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  ++mg.frames;
  const std::optional<QRect> region = miniRegionParams(rt, 1);
  if (mg.Tela.picture().isNull()) mg.Tela.setPicture(mg.buffer.copy());
  else copyPicture(mg.buffer, mg.Tela.picture(), region);
  mg.Tela.setDrawnText(mg.bufferText);
  mg.Tela.update();
  if (!region) rt.pumpEvents();
}

// copytel [x, y, width, height]: Tela, or the rectangle of it, back into the
// drawing buffer.
void copyTelaToBuffer(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  copyPicture(mg.Tela.picture(), mg.buffer, miniRegionParams(rt, 1));
}

// copybuffer [x, y, width, height]: the drawing buffer into the spare one.
void copyBufferToSpare(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  copyPicture(mg.buffer, mg.spare, miniRegionParams(rt, 1));
}

// copybakbuf [x, y, width, height]: the spare buffer into the drawing one.
void copySpareToBuffer(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  copyPicture(mg.spare, mg.buffer, miniRegionParams(rt, 1));
}

// swapbuf [x, y, width, height]: the two buffers change places, whole or in
// the rectangle only. Each keeps its own size.
void swapBuffers(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  const std::optional<QRect> region = miniRegionParams(rt, 1);
  if (!region && mg.buffer.size() == mg.spare.size()) return std::swap(mg.buffer, mg.spare);
  const QImage held = mg.buffer.copy();
  copyPicture(mg.spare, mg.buffer, region);
  copyPicture(held, mg.spare, region);
}

// --------------------------------------------------------------- pictures

// fundo picture, x, y, width, height, source x, source y: a part of a
// background picture onto the drawing buffer. BufFnd keeps the picture, so
// the same background is read from its file once.
void drawBackgroundPart(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  const std::string name = miniValue(rt, 1);
  if (!miniGamePictureExists(rt, name)) return;
  if (name != mg.backgroundPicture || mg.BufFnd.picture().isNull()) {
    const std::optional<QImage> picture = loadMiniGamePicture(rt, name);
    if (!picture) return;
    mg.BufFnd.setPicture(*picture);
    mg.backgroundPicture = name;
  }
  const int width = miniNumber(rt, 4, 100), height = miniNumber(rt, 5, 100);
  const QRect from(miniNumber(rt, 6, 0), miniNumber(rt, 7, 0), width, height);
  const QRect to(miniScaled(rt, miniNumber(rt, 2, 1)), miniScaled(rt, miniNumber(rt, 3, 1)), miniScaled(rt, width),
                 miniScaled(rt, height));
  if (mg.buffer.isNull() || from.isEmpty() || to.isEmpty()) return;
  QPainter(&mg.buffer).drawImage(to, mg.BufFnd.picture(), from);
}

// tela / buffer picture: the picture stretched over the whole window.
void stretchPictureOver(Runtime& rt, QImage& target) {
  const std::optional<QImage> picture = loadMiniGamePicture(rt, miniValue(rt, 1));
  if (!picture || target.isNull()) return;
  const MiniGameStage& mg = rt.stage.minigame;
  drawTransparent(target, *picture, QRect(0, 0, miniScaled(rt, mg.width), miniScaled(rt, mg.height)));
}
void pictureOnTela(Runtime& rt) {
  stretchPictureOver(rt, rt.stage.minigame.Tela.picture());
  rt.stage.minigame.Tela.update();
}
void pictureOnBuffer(Runtime& rt) { stretchPictureOver(rt, rt.stage.minigame.buffer); }

// ----------------------------------------------------------- scroll and flip

// scroll direction, x, y, width, height, amount: a region of the drawing
// buffer moves, the strip it leaves takes the background colour. Amount 0
// is one and a half lines of the general font.
void scrollBuffer(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  const std::string direction = miniValue(rt, 1, "up");
  mg.bufferCanvas.brush = backgroundColour(rt);
  const int fontSize = rt.state.text.fontSize;
  int amount = miniNumber(rt, 6, 0);
  if (amount == 0) amount = static_cast<int>((fontSize / 2) * mg.scale + fontSize);
  const fx::ScrollRegion region{miniScaled(rt, miniNumber(rt, 2, 0)), miniScaled(rt, miniNumber(rt, 3, 0)),
                                miniScaled(rt, miniNumber(rt, 4, 0, std::to_string(mg.width))),
                                miniScaled(rt, miniNumber(rt, 5, 0, std::to_string(mg.height))), amount};
  fx::shiftRegion(mg.buffer, direction, region, false, mg.bufferCanvas.brush);
}

// flip "horizontal" / "H" / "hrz" (left to right) or "vertical" / "V" /
// "vrt" (top to bottom): the whole drawing buffer mirrored.
void flipBuffer(Runtime& rt) {
  QImage& buffer = rt.stage.minigame.buffer;
  const std::string how = miniValue(rt, 1, "horizontal");
  const bool horizontal = how == "horizontal" || how == "H" || how == "hrz";
  const bool vertical = how == "vertical" || how == "V" || how == "vrt";
  if ((!horizontal && !vertical) || buffer.isNull()) return;
  buffer = buffer.mirrored(horizontal, vertical);
}

// ---------------------------------------------------------------- snapshot

// The snapshot's file name: the register's text with ".jpg" for its
// extension, "foto.jpg" without a register.
std::string snapshotName(Runtime& rt) {
  if (miniRaw(rt, 1).empty()) return "foto.jpg";
  const auto r = miniRegister(rt, 1);
  if (!r) return {};
  std::string name = miniReg(rt, *r);
  if (!text::contains(name, ".jpg")) name += ".jpg";
  // Whatever followed the last dot (after the last folder) gives way to jpg.
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.erase(dot);
  return name + ".jpg";
}

// getfoto register, "tel" or "buf": Tela's picture or the drawing buffer as
// a JPEG in the game folder. A game may write only inside its own folder,
// and the file is replaced only once the whole picture is written.
void saveSnapshot(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  const std::string name = snapshotName(rt);
  if (name.empty()) return;
  const QString& folder = rt.state.paths.gameFolder;
  const auto path = files::writablePath(folder, folder, name);
  if (!path) throw ScriptError("The snapshot '" + name + "' would be written outside the game folder");
  const QImage& picture = miniValue(rt, 2, "tel") == "buf" ? mg.buffer : mg.Tela.picture();
  if (picture.isNull()) return;
  if (!imaging::saveJpeg(picture, *path)) throw ScriptError("Cannot write the snapshot " + files::display(*path));
}

// clang-format off
const CommandEntry kCommands[] = {
    {"cleartela", clearTela},
    {"clearscreen", clearTela},
    {"clearbuf", clearBuffer},
    {"cleartxt", clearTextStore},
    {"clear$", clearTextStore},
    {"refresh", showBuffer},
    {"copytel", copyTelaToBuffer},
    {"copytela", copyTelaToBuffer},
    {"copyscreen", copyTelaToBuffer},
    {"copybuffer", copyBufferToSpare},
    {"buftobak", copyBufferToSpare},
    {"copybakbuf", copySpareToBuffer},
    {"baktobuf", copySpareToBuffer},
    {"swapbuf", swapBuffers},
    {"fundo", drawBackgroundPart},
    {"fundo=", drawBackgroundPart},
    {"tela", pictureOnTela},
    {"buffer", pictureOnBuffer},
    {"scroll", scrollBuffer},
    {"flip", flipBuffer},
    {"getfoto", saveSnapshot},
    {"tirafoto", saveSnapshot},
};
// clang-format on

}  // namespace

void registerMiniGameBufferCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
