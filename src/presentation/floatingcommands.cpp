// janela=, window=, jan=, win=: the floating picture windows 1, 2 and 3.
// P1 is the window, P2 what to do; every place and size is in the game's
// own pixels, scaled with the screen.
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/linesyntax.h"
#include "engine/params.h"
#include "engine/runtime.h"
#include "presentation/canvasdrawing.h"
#include "presentation/floating.h"
#include "presentation/layout.h"
#include "presentation/pictures.h"
#include "runtime/config.h"
#include "runtime/files.h"
#include "runtime/scripterror.h"
#include "text/cp1252.h"
#include "text/numbers.h"

namespace corvant {
namespace {

// trunc(value x scale); empty or not a number counts as 0.
int scaled(const Runtime& rt, const std::string& value) {
  return canvas::scaled(text::parseIntOr(value, 0), rt.state.screen.scale);
}

QColor colourParam(const std::string& value, QColor fallback) {
  if (value.empty()) return fallback;
  return QColor::fromRgb(colourToRgb(colourValue(value)));
}

// The names a link's picture may have on these windows: anything else is a
// text.
bool namesWindowPicture(const std::string& name) {
  for (const char* ext : {".png", ".gif", ".jpg"})
    if (name.find(ext) != std::string::npos) return true;
  return false;
}

bool pictureExists(const Runtime& rt, const std::string& name) {
  return files::exists(files::join(rt.state.paths.graphicsFolder, name));
}

QImage rgb(QSize size, QColor fill) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

void show(Runtime&, FloatingWindowStage& w, const Params&) { w.window.show(); }

void hide(Runtime& rt, FloatingWindowStage& w, const Params&) {
  w.window.hide();
  w.RealTime.stop();
  if (w.number() == 1) rt.stage.chat.Chatter.stop();
}

void toFront(Runtime& rt, FloatingWindowStage& w, const Params&) {
  if (w.window.isHidden()) return;
  w.window.raise();
  rt.pumpEvents();
}

void lock(Runtime&, FloatingWindowStage& w, const Params&) { w.docked = true; }
void unlock(Runtime&, FloatingWindowStage& w, const Params&) { w.docked = false; }
void stayOnTop(Runtime&, FloatingWindowStage& w, const Params&) { w.window.setStaysOnTop(true); }

void align(Runtime& rt, FloatingWindowStage& w, const Params& p) {
  w.window.move(floatingScreenPosition(rt, scaled(rt, p.text(3)), scaled(rt, p.text(4))));
}

// P3 font name, P4 size, P5 colour, P6 the box behind text ("*" none),
// P7 the style letters "B", "I", "U" by position (capitals only).
void style(Runtime& rt, FloatingWindowStage& w, const Params& p) {
  FloatingCanvas& c = w.canvas;
  const TextSettings& t = rt.state.text;
  c.font.setFamily(text::toQString(p.text(3).empty() ? t.fontFace : p.text(3)));
  const int size = p.text(4).empty() ? t.fontSize : scaled(rt, p.text(4));
  // A size of 0 or less is no size: the font keeps the one it has.
  if (size > 0) c.font.setPointSize(size);
  c.fontColour = colourParam(p.text(5), textColour(rt));
  const std::string back = p.text(6);
  c.clearBrush = back == "*";
  if (!c.clearBrush) c.brush = colourParam(back, backgroundColour(rt));
  const std::string letters = p.text(7).empty() ? "biu" : p.text(7);
  auto at = [&](size_t i, char wanted) { return letters.size() > i && letters[i] == wanted; };
  c.font.setBold(at(0, 'B'));
  c.font.setItalic(at(1, 'I'));
  c.font.setUnderline(at(2, 'U'));
}

void clearLinks(Runtime& rt, FloatingWindowStage& w, const Params&) { rt.state.links.clearGroup(floatingLinkGroup(w)); }

void refresh(Runtime& rt, FloatingWindowStage& w, const Params&) {
  showDrawingBuffer(w);
  rt.pumpEvents();
}

void timerOn(Runtime& rt, FloatingWindowStage& w, const Params& p) {
  w.timerScript = p.text(3);
  const std::optional<int> interval = p.numberIfAny(4);
  const int ms = interval ? *interval : w.RealTime.interval();
  // An interval of 0 or less is a clock that never ticks, not one that
  // ticks without pause.
  if (ms > 0) w.RealTime.start(ms);
  else {
    w.RealTime.setInterval(ms);
    w.RealTime.stop();
  }
  rt.pumpEvents();
}

void timerOff(Runtime& rt, FloatingWindowStage& w, const Params&) {
  w.RealTime.stop();
  rt.pumpEvents();
}

// P3..P6 the rectangle (a width or height of 0: the buffer's), P7 the
// colour (empty: the background colour), which the brush keeps.
void clear(Runtime& rt, FloatingWindowStage& w, const Params& p) {
  QImage& buffer = w.drawingBuffer;
  const int x = scaled(rt, p.text(3)), y = scaled(rt, p.text(4));
  int width = scaled(rt, p.text(5)), height = scaled(rt, p.text(6));
  if (width == 0) width = buffer.width();
  if (height == 0) height = buffer.height();
  w.canvas.brush = colourParam(p.text(7), backgroundColour(rt));
  w.canvas.clearBrush = false;
  if (buffer.isNull()) return;
  QPainter(&buffer).fillRect(QRect(x, y, width, height), w.canvas.brush);
}

// A text in the drawing font, on the brush unless the brush is see-through.
QSize writeText(FloatingWindowStage& w, const std::string& words, int x, int y) {
  const QString shown = text::toQString(words);
  const QFontMetrics metrics(w.canvas.font);
  const QSize size(metrics.horizontalAdvance(shown), metrics.height());
  if (w.drawingBuffer.isNull()) return size;
  QPainter painter(&w.drawingBuffer);
  if (!w.canvas.clearBrush) painter.fillRect(QRect(QPoint(x, y), size), w.canvas.brush);
  painter.setFont(w.canvas.font);
  painter.setPen(w.canvas.fontColour);
  painter.drawText(QPoint(x, y + metrics.ascent()), shown);
  return size;
}

// P3 a picture file or a text, P4 the target (empty: drawn only), P5..P8
// the place (a size of 0: the picture's, scaled, or the text's), P9 the
// cursor type (empty: 1).
void drawLink(Runtime& rt, FloatingWindowStage& w, const Params& p) {
  const std::string what = p.text(3);
  const int x = scaled(rt, p.text(5)), y = scaled(rt, p.text(6));
  int width = scaled(rt, p.text(7)), height = scaled(rt, p.text(8));
  const int cursor = p.text(9).empty() ? 1 : p.number(9);
  if (namesWindowPicture(what)) {
    if (!pictureExists(rt, what)) return;
    loadPicture(rt, what, Surface::BufShp);
    const QImage& picture = rt.stage.BufShp.picture();
    const double s = rt.state.screen.scale;
    if (width == 0) width = canvas::scaled(picture.width(), s);
    if (height == 0) height = canvas::scaled(picture.height(), s);
    drawTransparent(w.drawingBuffer, picture, QRect(x, y, width, height));
  } else {
    const QSize size = writeText(w, what, x, y);
    if (width == 0) width = size.width();
    if (height == 0) height = size.height();
  }
  const std::string target = p.text(4);
  if (target.empty()) return;
  LinkRecord rec;
  rec.picture = what;
  rec.target = target;
  rec.x = x;
  rec.y = y;
  rec.width = width;
  rec.height = height;
  rec.cursor = cursor;
  rt.state.links.add(floatingLinkGroup(w), std::move(rec));
}

// Any other P2 is a picture the window is set up from: P3, P4 its place,
// P5, P6 its size (empty: the picture's; not a number: the picture's,
// scaled), P7 not empty cuts the window to the picture at the end of the
// run, P8 not empty docks it to the main window. The window is not shown.
void setUp(Runtime& rt, FloatingWindowStage& w, const Params& p) {
  Stage& st = rt.stage;
  const std::string name = p.text(2);
  // Cleared, so a picture that cannot be read leaves nothing behind it.
  st.BufShp.setPicture(QImage());
  QImage picture;
  if (pictureExists(rt, name)) {
    loadPicture(rt, name, Surface::BufShp);
    picture = st.BufShp.picture().copy();
  }
  if (picture.isNull()) picture = rgb(QSize(300, 200), st.GrpTmp.canvas.brush);
  st.GrpTmp.setPicture(picture);

  const double s = rt.state.screen.scale;
  auto extent = [&](const std::string& value, int own) {
    if (value.empty()) return own;
    const std::optional<int> n = text::parseInt(value);
    return canvas::scaled(n ? *n : own, s);
  };
  const QSize size(extent(p.text(5), picture.width()), extent(p.text(6), picture.height()));
  // A window of no pixels could never be seen again, and one of millions
  // would take all the memory there is.
  auto fits = [](int side) { return side >= 1 && side <= cfg::kMaxWindowSide; };
  if (!fits(size.width()) || !fits(size.height()))
    throw ScriptError("Window " + std::to_string(w.number()) + " cannot be " + std::to_string(size.width()) + " x " +
                      std::to_string(size.height()) + " pixels: each side must be 1 to " +
                      std::to_string(cfg::kMaxWindowSide));
  w.window.setGeometry(QRect(floatingScreenPosition(rt, scaled(rt, p.text(3)), scaled(rt, p.text(4))), size));
  w.Pan.setGeometry(QRect(QPoint(0, 0), size));
  w.Imp.setGeometry(QRect(QPoint(0, 0), size));
  rt.pumpEvents();
  // Drawn as it is: magenta stays, for the shaping to cut.
  QImage shown = rgb(size, Qt::black);
  QPainter(&shown).drawImage(shown.rect(), picture);
  w.Imp.setPicture(shown);
  if (!p.text(7).empty()) w.shapePending = true;
  rt.pumpEvents();

  w.canvas.font = QFont(text::toQString(rt.state.text.fontFace));
  if (rt.state.text.fontSize > 0) w.canvas.font.setPointSize(rt.state.text.fontSize);
  w.canvas.fontColour = textColour(rt);
  w.canvas.brush = backgroundColour(rt);
  w.canvas.clearBrush = false;
  w.drawingBuffer = rgb(size, w.canvas.brush);
  rt.pumpEvents();
  QPainter(&w.drawingBuffer).drawImage(w.drawingBuffer.rect(), picture);
  rt.pumpEvents();

  w.window.setStaysOnTop(false);
  rt.pumpEvents();
  if (!p.text(8).empty()) w.docked = true;
  rt.state.links.clearGroup(floatingLinkGroup(w));
}

using SubCommand = void (*)(Runtime&, FloatingWindowStage&, const Params&);

struct SubCommandEntry {
  std::string_view word;
  SubCommand run;
};

// clang-format off
const SubCommandEntry kSubCommands[] = {
    {"on", show},
    {"off", hide},
    {"foco", toFront},
    {"top", toFront},
    {"travar", lock},
    {"lock", lock},
    {"destravar", unlock},
    {"unlock", unlock},
    {"ontop", stayOnTop},
    {"notopo", stayOnTop},
    {"align", align},
    {"sty", style},
    {"style", style},
    {"zrk", clearLinks},
    {"refresh", refresh},
    {"timeon", timerOn},
    {"timeoff", timerOff},
    {"clear", clear},
    {"lnk", drawLink},
    {"link", drawLink},
    {"tic", drawLink},
    {"prt", drawLink},
};
// clang-format on

void windowCommand(Runtime& rt) {
  // Read whole at once: several steps let events in, and a run they start
  // replaces the interpreter's parameters.
  const Params p = Params::copy(rt);
  const std::string number = p.text(1);
  FloatingWindowStage* w = number.size() == 1 ? rt.stage.floating(number[0] - '0') : nullptr;
  rt.interp.trace += number + "," + p.text(2);
  if (!w) return;
  const std::string what = p.text(2);
  for (const SubCommandEntry& e : kSubCommands) {
    if (e.word == what) return e.run(rt, *w, p);
  }
  setUp(rt, *w, p);
}

const CommandEntry kCommands[] = {
    {"janela=", windowCommand},
    {"window=", windowCommand},
    {"jan=", windowCommand},
    {"win=", windowCommand},
};

}  // namespace

void registerFloatingWindowCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
