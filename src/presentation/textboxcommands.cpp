// Text boxes on pictures: print= and the text cursor and link settings.
#include <QFont>

#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/linesyntax.h"
#include "engine/params.h"
#include "stage/stage.h"
#include "presentation/textbox.h"
#include "engine/runtime.h"
#include "text/numbers.h"

namespace corvant {
namespace {

using text::intToText;
using text::parseInt;
using text::parseIntOr;

// A coordinate of print=: "$" is the page text cursor's, an empty one
// `whenEmpty`, anything else that is not a number 0. "$" is read before the
// register names, which would take it for the register without a name.
int coordinate(const Runtime& rt, int n, int cursor, int whenEmpty) {
  if (rt.interp.P(n) == "$") return cursor;
  const std::string v = valueParam(rt, n);
  return v.empty() ? whenEmpty : parseIntOr(v, 0);
}

// The style print= draws in when the script gives none: the surface's own,
// as long as it is a single one of bold, italic and underline.
std::string styleOfSurface(const QFont& font) {
  std::string flags = "biu";
  const bool b = font.bold(), i = font.italic(), u = font.underline();
  if (b && !i && !u) flags[0] = 'B';
  if (i && !b && !u) flags[1] = 'I';
  if (u && !b && !i) flags[2] = 'U';
  return flags;
}

void printTextBox(Runtime& rt) {
  GameState& s = rt.state;
  const std::optional<ScreenModel> model = s.modelo.model();
  Stage& st = rt.stage;
  std::string& trace = rt.interp.trace;

  std::string text = rt.interp.P(1) == "$" ? "$" : substituteAllMarkers(valueParam(rt, 1), model);
  const bool pictureScreen = model == ScreenModel::Picture;
  int x = coordinate(rt, 2, s.page.writeX, pictureScreen ? 0 : s.page.writeX);
  int y = coordinate(rt, 3, s.page.writeY, pictureScreen ? 0 : s.page.writeY);
  const std::string widthParam = valueParam(rt, 4), heightParam = valueParam(rt, 5);
  const auto givenWidth = parseInt(widthParam), givenHeight = parseInt(heightParam);
  int width = givenWidth.value_or(0), height = givenHeight.value_or(0);
  if (model == ScreenModel::Picture) {
    const QSize screen = st.Tela.size();
    if (!givenWidth) width = screen.width() - x;
    if (!givenHeight) height = screen.height() - y;
  } else if (model == ScreenModel::Scrolling) {
    const QSize page = st.TelMod3.picture().size();
    if (!givenWidth) width = widthParam.empty() ? page.width() - s.page.writeX : page.width();
    if (!givenHeight) height = heightParam.empty() ? page.height() - s.page.writeY : page.height();
  } else if (model == ScreenModel::Monitor) {
    if (!givenWidth) width = s.screen.logicalWidth;
    if (!givenHeight) height = s.screen.logicalHeight;
    // The script places the box on the logical screen; the monitor shows it
    // scaled.
    auto scaled = [&](int v) { return static_cast<int>(v * s.screen.scale); };
    x = scaled(x);
    y = scaled(y);
    width = scaled(width);
    height = scaled(height);
  }
  trace += text.substr(0, 5) + "," + intToText(x) + "," + intToText(y) + "," + intToText(width) + "," +
           intToText(height);

  std::string colour = valueParam(rt, 6), style = valueParam(rt, 7), boxColour = valueParam(rt, 8);
  const int size = parseIntOr(valueParam(rt, 9), s.text.fontSize);
  if (colour.empty()) colour = s.text.textColour;
  if (boxColour.empty()) boxColour = s.text.backgroundColour;
  if (style.empty()) {
    const QFont* current = nullptr;
    if (model == ScreenModel::Picture) current = &st.screenCanvas.font;
    else if (model == ScreenModel::Scrolling) current = &st.TelMod3.canvas.font;
    else if (model == ScreenModel::Monitor) current = &rt.stage.monitor.monitorCanvas.font;
    style = current ? styleOfSurface(*current) : "biu";
  }
  trace += "," + colour + "," + style + "," + boxColour + "," + intToText(size);

  if (model == ScreenModel::Monitor) return drawMonitorTextBox(rt, {text, x, y, width, height, size});
  if (model != ScreenModel::Picture && model != ScreenModel::Scrolling) return;
  // Model "1" collects its text blocks in the text buffer; "$" draws those.
  if (model == ScreenModel::Picture) s.memoText = s.textBuffer;
  const TextBox box{text, colour, style, boxColour.empty() ? "0" : boxColour, x, y, width, height, size};
  drawTextBox(rt, box, model == ScreenModel::Picture ? TextBoxTarget::Tela : TextBoxTarget::TelMod3);
}

// A coordinate of the page text cursor: empty or "$" keeps it.
void moveCursorCoordinate(const Runtime& rt, int n, int& coordinate) {
  const std::string& raw = rt.interp.P(n);
  if (raw.empty() || raw == "$") return;
  coordinate = parseIntOr(valueParam(rt, n), 0);
}

void setTextCursor(Runtime& rt) {
  GameState& s = rt.state;
  if (s.modelo != ScreenModel::Scrolling) return void(rt.interp.trace += " <--- n\xE3o est\xE1 no modo 3");
  moveCursorCoordinate(rt, 1, s.page.writeX);
  moveCursorCoordinate(rt, 2, s.page.writeY);
  rt.interp.trace += intToText(s.page.writeX) + "," + intToText(s.page.writeY);
}

void advanceTextCursor(Runtime& rt) {
  GameState& s = rt.state;
  if (s.modelo != ScreenModel::Scrolling) return;
  const std::string v = valueParam(rt, 1);
  s.page.writeY += v.empty() ? 10 : parseIntOr(v, 0);
  growPagePicture(rt, s.page.writeY);
}

// The link-drawing settings: the parameter goes to the trace as written.
int settingParam(Runtime& rt, int fallback) {
  const std::string v = valueParam(rt, 1);
  rt.interp.trace += v;
  return parseIntOr(v, fallback);
}

void setLineHeight(Runtime& rt) { rt.state.text.lineHeight = settingParam(rt, 0); }
void setUnderlineOffset(Runtime& rt) { rt.state.text.underlineOffset = settingParam(rt, 0); }
void setLinkLineSize(Runtime& rt) { rt.state.text.linkLineSize = settingParam(rt, 1); }

// clang-format off
const CommandEntry kCommands[] = {
    {"print=", printTextBox},
    {"print", printTextBox},
    {"printx", printTextBox},
    {"btxt=", printTextBox},
    {"btxt", printTextBox},
    {"boxtexto=", printTextBox},
    {"boxtexto", printTextBox},
    {"postxt=", setTextCursor},
    {"postxt", setTextCursor},
    {"lnfeed=", advanceTextCursor},
    {"entrelinha=", setLineHeight},
    {"entrelinha", setLineHeight},
    {"poslink=", setUnderlineOffset},
    {"poslink", setUnderlineOffset},
    {"szelink=", setLinkLineSize},
    {"szelink", setLinkLineSize},
    {"sizelink=", setLinkLineSize},
    {"linksize=", setLinkLineSize},
};
// clang-format on

}  // namespace

void registerTextBoxCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
