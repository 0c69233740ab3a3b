// Geometry and appearance of the main window's parts: deftel, defvis,
// defcmd, deffnc, the message strip's bars, the panel and screen canvases,
// focus, the monitor's letterbox and the model 3 page length.
#include <QPainter>

#include <array>
#include <optional>

#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/linesyntax.h"
#include "engine/params.h"
#include "runtime/scripterror.h"
#include "presentation/layout.h"
#include "stage/stage.h"
#include "engine/runtime.h"
#include "text/cp1252.h"
#include "text/numbers.h"

namespace corvant {
namespace {

// A colour parameter that must be well formed: a bad one fails the run.
QColor colourParam(const std::string& s) { return QColor::fromRgb(colourToRgb(colourValue(s))); }


// A colour of the geometry commands: skipped when empty or malformed.
std::optional<QColor> colourIfAny(const Params& g, int n) {
  const std::string v = g.text(n);
  if (v.empty()) return std::nullopt;
  return tryColour(v);
}

// "off" and "on" only hide or show the target. True when that was all.
bool visibilityOnly(const Params& g, Element& target) {
  if (g.text(1) == "off") return target.hide(), true;
  if (g.text(1) == "on") return target.show(), true;
  return false;
}

// Left, top, width and height, each skipped when empty or not a number.
void applyRect(const Params& g, Element& target) {
  if (auto v = g.numberIfAny(1)) target.move(*v, target.y());
  if (auto v = g.numberIfAny(2)) target.move(target.x(), *v);
  if (auto v = g.numberIfAny(3)) target.resize(*v, target.height());
  if (auto v = g.numberIfAny(4)) target.resize(target.width(), *v);
}

// A bitmap that takes a new size keeps what it held in the top-left corner.
void resizeBitmap(QImage& image, QSize size, QColor fill) {
  size = size.expandedTo(QSize(1, 1));
  if (image.size() == size) return;
  QImage grown(size, QImage::Format_RGB32);
  grown.fill(fill);
  if (!image.isNull()) QPainter(&grown).drawImage(0, 0, image);
  image = grown;
}

// Font name, colours and style shared by a surface and its back buffer.
void applyCanvas(const Params& g, std::initializer_list<CanvasStyle*> canvases) {
  for (CanvasStyle* c : canvases) {
    if (!g.text(5).empty()) c->font.setFamily(text::toQString(g.text(5)));
    if (auto colour = colourIfAny(g, 6)) c->fontColour = c->pen = *colour;
    if (auto colour = colourIfAny(g, 7)) c->brush = *colour;
    if (!g.text(8).empty()) applyStyleFlags(c->font, g.text(8));
  }
}

void applyFontSize(const Params& g, std::initializer_list<CanvasStyle*> canvases) {
  const auto size = g.numberIfAny(9);
  if (!size || *size <= 0) return;
  for (CanvasStyle* c : canvases) c->font.setPointSize(*size);
}

// Font and colours of an ordinary component.
void applyWidgetLook(const Params& g, Element& target, bool clearTextFirst) {
  QFont font = target.font();
  if (!g.text(5).empty()) font.setFamily(text::toQString(g.text(5)));
  if (!g.text(8).empty()) applyStyleFlags(font, g.text(8));
  target.setColours(colourIfAny(g, 7), colourIfAny(g, 6));
  if (clearTextFirst) {
    if (auto* line = dynamic_cast<LineInput*>(&target)) line->clear();
  }
  if (auto size = g.numberIfAny(9); size && *size > 0) font.setPointSize(*size);
  target.setFont(font);
}

void setScreenGeometry(Runtime& rt) {
  Stage& st = rt.stage;
  const Params g = Params::copy(rt);
  if (visibilityOnly(g, st.Tela)) return;
  applyRect(g, st.Tela);
  if (g.numberIfAny(3) || g.numberIfAny(4)) {
    resizeBitmap(st.screenBuffer, st.Tela.size(), st.screenCanvas.brush);
    resizeBitmap(st.Tela.picture(), st.Tela.size(), st.Tela.canvas.brush);
  }
  applyCanvas(g, {&st.Tela.canvas, &st.screenCanvas});
  st.screenBuffer.fill(st.screenCanvas.brush);
  st.Tela.picture().fill(st.Tela.canvas.brush);
  // Without a font size the screen is hidden: a game sets the size when it
  // wants the screen to stay.
  st.Tela.setVisible(!g.text(9).empty());
  applyFontSize(g, {&st.Tela.canvas, &st.screenCanvas});
  st.Tela.update();
}

void setViewportGeometry(Runtime& rt) {
  Stage& st = rt.stage;
  const Params g = Params::copy(rt);
  if (visibilityOnly(g, st.Abok1)) return;
  applyRect(g, st.Abok1);
  applyWidgetLook(g, st.Abok1, false);
}

void setCommandLineGeometry(Runtime& rt) {
  Stage& st = rt.stage;
  const Params g = Params::copy(rt);
  if (visibilityOnly(g, st.Input)) return;
  applyRect(g, st.Input);
  applyWidgetLook(g, st.Input, true);
}

void setPanelGeometry(Runtime& rt) {
  Stage& st = rt.stage;
  const Params g = Params::copy(rt);
  if (visibilityOnly(g, st.Abok2)) return;
  applyRect(g, st.Abok2);
  if (g.numberIfAny(3) || g.numberIfAny(4)) {
    st.TelCmd.resize(st.Abok2.size());
    resizeBitmap(st.TelCmd.picture(), st.Abok2.size(), st.TelCmd.canvas.brush);
    resizeBitmap(st.panelBuffer, st.Abok2.size(), st.panelCanvas.brush);
  }
  applyWidgetLook(g, st.Abok2, false);
  applyCanvas(g, {&st.TelCmd.canvas, &st.panelCanvas});
  st.TelCmd.picture().fill(st.TelCmd.canvas.brush);
  st.panelBuffer.fill(st.panelCanvas.brush);
  applyFontSize(g, {&st.TelCmd.canvas, &st.panelCanvas});
  st.TelCmd.update();
}

// The bar above the model 0 memo. Each "on" takes another 20 pixels from
// the memo, so two in a row shrink it twice.
void toggleMemoTopBar(Runtime& rt) {
  Stage& st = rt.stage;
  const std::string p1 = valueParam(rt, 1);
  rt.interp.trace += p1;
  TextArea* memo = &st.MsgMd0;
  if (p1 == "off") {
    memo->setGeometry(memo->x(), 5, memo->width(), memo->height() + 20);
    return;
  }
  memo->setGeometry(memo->x(), 20, memo->width(), memo->height() - 20);
  st.BarraTop.setGeometry(st.BarraTop.x(), st.BarraTop.y(), memo->width(), st.BarraTop.height());
  st.BarraTop.setColours(st.Input.background(), std::nullopt);
}

void setMessageScrollBars(Runtime& rt) {
  Stage& st = rt.stage;
  const std::string p1 = valueParam(rt, 1);
  const bool horizontal = p1 == "hrz" || p1 == "both", vertical = p1 == "vrt" || p1 == "both";
  st.Msg.setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  st.Msg.setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void setMonitorLetterbox(Runtime& rt) {
  const std::string p1 = valueParam(rt, 1);
  const QColor colour = p1.empty() ? backgroundColour(rt) : colourParam(p1);
  rt.stage.monitor.letterbox = colour;
  rt.stage.monitor.paintBars();
}

void setPanelBackground(Runtime& rt) {
  const std::string p1 = valueParam(rt, 1);
  const QColor colour =
      p1.empty() ? colourOr(rt.state.config.at(cfg::kPanelColour), backgroundColour(rt)) : colourParam(p1);
  rt.stage.Abok2.setColours(colour, std::nullopt);
}

void setPanelTextColour(Runtime& rt) {
  const std::string p1 = valueParam(rt, 1);
  const QColor colour = p1.empty() ? colourOr(rt.state.config.at(cfg::kTextColour), Qt::white) : colourParam(p1);
  rt.stage.Abok2.setColours(std::nullopt, colour);
}

// The screen back buffer's canvas alone: the next drawing and text use it.
void setScreenBrush(Runtime& rt) {
  const QColor colour = colourParam(valueParam(rt, 1));
  rt.stage.screenCanvas.brush = colour;
}
void setScreenTextColour(Runtime& rt) {
  const QColor colour = colourParam(valueParam(rt, 1));
  rt.stage.screenCanvas.fontColour = colour;
}
void setScreenFontName(Runtime& rt) {
  rt.stage.screenCanvas.font.setFamily(text::toQString(valueParam(rt, 1)));
}
void setScreenFontSize(Runtime& rt) {
  const std::string p1 = valueParam(rt, 1);
  const auto size = text::parseInt(p1);
  if (!size) throw ScriptError("'" + p1 + "' is not a valid integer value");
  if (*size > 0) rt.stage.screenCanvas.font.setPointSize(*size);
}

void moveFocus(Runtime& rt) {
  const std::string p1 = valueParam(rt, 1);
  rt.interp.trace += p1;
  Stage& st = rt.stage;
  st.window.setFocus();
  st.window.raise();
  if (p1 == "web") {
    st.WebB.focusWhenLoaded();
  } else if (p1 == "inp") {
    st.Input.setFocus();
  } else if (p1 == "fnc") {
    st.Abok2.raise();
  } else if (p1 == "vsr") {
    st.Abok1.raise();
  } else if (p1 == "msg" && rt.state.modelo == ScreenModel::Text) {
    st.MsgMd0.setFocus();
  }
}

// The length of the model 3 page.
void setPageHeight(Runtime& rt) {
  Stage& st = rt.stage;
  const int fallback = st.Sbox2.height() - 10;
  const int height = std::max(1, text::parseIntOr(valueParam(rt, 1), fallback));
  rt.interp.trace += std::to_string(height);
  st.TelMod3.resize(st.TelMod3.width(), height);
  QImage& page = st.TelMod3.picture();
  QImage resized(std::max(1, page.isNull() ? st.TelMod3.width() : page.width()), height, QImage::Format_RGB32);
  resized.fill(st.TelMod3.canvas.brush);
  if (!page.isNull()) QPainter(&resized).drawImage(0, 0, page);
  st.TelMod3.setPicture(resized);
}

// clang-format off
const CommandEntry kCommands[] = {
    {"deftel=", setScreenGeometry},
    {"deftel", setScreenGeometry},
    {"deftela=", setScreenGeometry},
    {"deftela", setScreenGeometry},
    {"defvis=", setViewportGeometry},
    {"defvis", setViewportGeometry},
    {"defcmd=", setCommandLineGeometry},
    {"defcmd", setCommandLineGeometry},
    {"deffnc=", setPanelGeometry},
    {"deffnc", setPanelGeometry},
    {"barratop", toggleMemoTopBar},
    {"msgbar=", setMessageScrollBars},
    {"borda4=", setMonitorLetterbox},
    {"border4=", setMonitorLetterbox},
    {"fncfnd=", setPanelBackground},
    {"fnctxt=", setPanelTextColour},
    {"telacorfnd=", setScreenBrush},
    {"telacortxt=", setScreenTextColour},
    {"telafntnome=", setScreenFontName},
    {"telafntalt=", setScreenFontSize},
    {"setfoco=", moveFocus},
    {"altura=", setPageHeight},
};
// clang-format on

}  // namespace

void registerGeometryCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
