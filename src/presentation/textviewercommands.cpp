// The text viewer's commands: memo= shows a text in its panel; margem=,
// scrollbar= and fndmemo= set how it is laid out and framed.
#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/params.h"
#include "engine/runtime.h"
#include "presentation/layout.h"
#include "presentation/textviewer.h"
#include "runtime/scripterror.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace corvant {
namespace {

QColor colourParam(const std::string& value, QColor whenEmpty, const char* what) {
  if (value.empty()) return whenEmpty;
  if (auto c = tryColour(value)) return *c;
  throw ScriptError(std::string("memo=: the ") + what + " colour '" + value + "' is not a colour (RRGGBB)");
}

// The lines of a text store (CR LF between them).
std::vector<std::string> storeLines(const std::string& store) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from <= store.size()) {
    size_t end = store.find('\n', from);
    if (end == std::string::npos) end = store.size();
    std::string line = store.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    from = end + 1;
  }
  if (store.empty()) lines.clear();
  return lines;
}

// "$": model "1" shows the text buffer line for line; model "4" runs the
// memo text's lines together as one paragraph.
std::string storedText(GameState& s) {
  std::string text;
  if (s.modelo == ScreenModel::Picture) {
    for (const std::string& line : storeLines(s.textBuffer)) text += text::trim(line) + " \xA7 ";
    s.memoText = s.textBuffer;
  } else if (s.modelo == ScreenModel::Monitor) {
    for (const std::string& line : storeLines(s.memoText)) {
      const std::string trimmed = text::trim(line);
      if (trimmed.empty()) continue;
      if (!text.empty()) text += " ";
      text += trimmed;
    }
  }
  return text;
}

// memo= text or "$" or "off", x, y, width, height, line height, track
// colour, thumb colour, link style
void showTextViewer(Runtime& rt) {
  GameState& s = rt.state;
  Stage& st = rt.stage;
  const std::string first = rt.interp.P(1);
  if (first == "off") return st.memo.moSbx.hide();
  const Params p = Params::copy(rt);
  const bool monitor = s.modelo == ScreenModel::Monitor;
  TextViewerRequest request;
  request.text = text::trim(first == "$" ? storedText(s) : first);
  request.x = p.numberOr(2, 0);
  request.y = p.numberOr(3, 0);
  const QSize whole = monitor ? QSize(s.screen.logicalWidth, s.screen.logicalHeight) : st.Abok1.size();
  request.width = p.numberOr(4, whole.width());
  request.height = p.numberOr(5, whole.height());
  request.lineHeight = p.numberOr(6, 0);
  request.track = colourParam(p.text(7), textColour(rt), "track");
  request.thumb = colourParam(p.text(8), backgroundColour(rt), "thumb");
  request.linkStyle = p.text(9);
  if (s.modelo == ScreenModel::Picture) renderTextViewer(rt, request, ViewerWindow::Main);
  else if (monitor) renderTextViewer(rt, request, ViewerWindow::Monitor);
  if (s.input.viewerMark) st.InputReg.setFocus();
}

// margem= left, right, top, bottom
void setViewerMargins(Runtime& rt) {
  const Params p(rt);
  TextViewerSettings& v = rt.stage.textViewer.settings;
  v.marginLeft = p.numberOr(1, 0);
  v.marginRight = p.numberOr(2, 0);
  v.marginTop = p.numberOr(3, 0);
  v.marginBottom = p.numberOr(4, 0);
}

// scrollbar= "on", "off" or "auto", bar width
void setViewerScrollBar(Runtime& rt) {
  const Params p(rt);
  TextViewerSettings& v = rt.stage.textViewer.settings;
  const std::string mode = p.text(1);
  if (mode == "on") v.scrollBarMode.clear();
  else if (mode == "off" || mode == "auto") v.scrollBarMode = mode;
  if (!p.text(2).empty()) v.scrollBarWidth = p.numberOr(2, 10);
}

// fndmemo= "on" or "off", transparent colour, background picture
void setViewerBackground(Runtime& rt) {
  const Params p(rt);
  TextViewerSettings& v = rt.stage.textViewer.settings;
  const std::string on = p.text(1);
  if (on == "off") {
    v.backgroundOn = false;
    return;
  }
  if (on != "on") return;
  const std::string key = p.text(2);
  if (!key.empty() && !tryColour(key))
    throw ScriptError("fndmemo=: the transparent colour '" + key + "' is not a colour (RRGGBB)");
  v.backgroundOn = true;
  v.backgroundKey = key.empty() ? QColor(0xFF, 0x00, 0xFF) : *tryColour(key);
  v.backgroundPicture = p.text(3);
}

// clang-format off
const CommandEntry kCommands[] = {
    {"memo=", showTextViewer},
    {"memo", showTextViewer},
    {"margem=", setViewerMargins},
    {"margem", setViewerMargins},
    {"scrollbar=", setViewerScrollBar},
    {"scrollbar", setViewerScrollBar},
    {"fndmemo=", setViewerBackground},
    {"fndmemo", setViewerBackground},
};
// clang-format on

}  // namespace

void registerTextViewerCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
