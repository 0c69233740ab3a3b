// mp_chat: the chat panel of window 1.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/params.h"
#include "engine/runtime.h"
#include "presentation/layout.h"
#include "text/cp1252.h"
#include "text/numbers.h"

namespace corvant {
namespace {

// An interval of 0 or less is a clock that never ticks (not one that
// ticks without pause).
void startPoll(ChatWindowStage& chat) {
  if (chat.pollIntervalMs > 0) chat.Chatter.start(chat.pollIntervalMs);
  else chat.Chatter.stop();
}

int scaled(int value, double scale) {
  return static_cast<int>(std::clamp(std::trunc(value * scale), double(INT32_MIN), double(INT32_MAX)));
}

// A size in design pixels: empty is the window's own extent, scaled like a
// number; a text that is not a number is the window's extent as it is.
int scaledExtent(const std::string& value, int windowExtent, double scale) {
  if (value.empty()) return scaled(windowExtent, scale);
  const auto n = text::parseInt(value);
  return n ? scaled(*n, scale) : windowExtent;
}

// P1 left, P2 top, P3 width, P4 height (scaled with the screen), P5 the
// typing line's height in window pixels, P6 the poll's interval in seconds.
// Lays the panel out without showing it.
void layOutChat(Runtime& rt, const Params& p) {
  ChatWindowStage& chat = rt.stage.chat;
  const double s = rt.state.screen.scale;
  const int x = scaled(p.numberOr(1, 0), s);
  const int y = scaled(p.numberOr(2, 0), s);
  const int w = scaledExtent(p.text(3), chat.window.width(), s);
  const int h = scaledExtent(p.text(4), chat.window.height(), s);
  const int lineHeight = p.text(5).empty() ? 50 : p.numberOr(5, 50);
  const int seconds = p.text(6).empty() ? 1 : p.numberOr(6, 1);

  chat.pollIntervalMs = static_cast<int>(std::clamp<long long>(seconds * 1000LL, 0, INT32_MAX));
  // A running poll takes the new interval at once.
  if (chat.Chatter.isActive()) startPoll(chat);

  const TextArea& typingModel = rt.stage.InputReg;
  if (typingModel.hasFont()) chat.Frase.setFont(typingModel.font());
  chat.Frase.setColours(typingModel.backgroundColour(), typingModel.textColour());
  chat.Frase.setFrame(typingModel.frame());

  chat.Chat.setGeometry(x, y, w, h);
  chat.Chat.setColours(backgroundColour(rt), std::nullopt);
  chat.Parts.setFramed(false);
  chat.Texto.setFramed(false);

  const int partsWidth = w / 4;
  const int listHeight = h - lineHeight;
  chat.Parts.setGeometry(chat.Parts.x(), chat.Parts.y(), partsWidth, listHeight);
  const int textoWidth = 3 * partsWidth - 5;
  chat.Texto.setGeometry(w - textoWidth, chat.Texto.y(), textoWidth, listHeight);
  chat.Frase.setGeometry(0, h - lineHeight, w, lineHeight);

  // Font name and size only; the style flags stay with the game's text.
  const TextSettings& t = rt.state.text;
  QFont font(text::toQString(t.fontFace));
  if (t.fontSize > 0) font.setPointSize(t.fontSize);
  for (Element* e : {static_cast<Element*>(&chat.Parts), static_cast<Element*>(&chat.Texto)}) {
    e->setFont(font);
    e->setColours(backgroundColour(rt), textColour(rt));
  }
  chat.Parts.setRowHeight(t.fontSize + 8);
}

void showChat(Runtime& rt) {
  ChatWindowStage& chat = rt.stage.chat;
  chat.window.show();
  chat.Chat.show();
  rt.pumpEvents();
  chat.window.raise();
  chat.Parts.setFocus();
  startPoll(chat);
}

void hideChat(Runtime& rt) {
  ChatWindowStage& chat = rt.stage.chat;
  chat.Chatter.stop();
  chat.Chat.hide();
  chat.window.hide();
  chat.Texto.clear();
}

void chatPanel(Runtime& rt) {
  const Params p = Params::copy(rt);
  const std::string what = p.text(1);
  if (what == "on") return showChat(rt);
  if (what == "off") return hideChat(rt);
  layOutChat(rt, p);
}

const CommandEntry kCommands[] = {
    {"mp_chat", chatPanel},
    {"mp_chat=", chatPanel},
};

}  // namespace

void registerChatCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
