/*
 * Sends a script's text to wherever the current screen model shows it: drawn at once in text mode,
 * converted for HTML, or appended as a line to the text buffer or the memo text.
 */
#include "presentation/textoutput.h"

#include "presentation/htmlpage.h"
#include "presentation/textmode.h"
#include "engine/runtime.h"

namespace corvant {

void appendStoreLine(std::string& store, const std::string& line) {
  // CR LF goes only between lines, so a store gets no leading break; "a" then "b" gives "a\r\nb".
  if (!store.empty()) store += "\r\n";
  store += line;
}

void writeText(Runtime& rt, const std::string& text) {
  GameState& s = rt.state;
  // A model that matches none of these branches drops the text.
  if (s.modelo == ScreenModel::Text) textModeOutput(rt, text);
  else if (s.modelo == ScreenModel::Picture) appendStoreLine(s.textBuffer, text);
  else if (s.modelo == ScreenModel::Html) html::convertMessage(s, text);
  else if (s.modelo == ScreenModel::Scrolling || s.modelo == ScreenModel::Monitor) appendStoreLine(s.memoText, text);
}

}  // namespace corvant
