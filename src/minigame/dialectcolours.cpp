// The dialect's colour and font words. They change the game's own text
// settings, which the main window shares, and the drawing styles of Tela
// and the drawing buffer.
#include <array>
#include <cstdio>

#include "engine/commandtable.h"
#include "engine/runtime.h"
#include "minigame/dialectgroups.h"
#include "minigame/drawingparams.h"
#include "minigame/interpreter.h"
#include "presentation/layout.h"
#include "runtime/scripterror.h"
#include "text/cp1252.h"
#include "text/numbers.h"

namespace corvant {
namespace {

// The drawing styles that follow the game's colours and font.
std::array<CanvasStyle*, 2> followingStyles(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  return {&mg.bufferCanvas, &mg.Tela.canvas};
}

// A colour setting from P1 (`whenEmpty` for an empty one); a string that is
// no colour fails the run before anything changes.
std::string colourSetting(const Runtime& rt, const char* whenEmpty) {
  std::string colour = miniValue(rt, 1, whenEmpty);
  colourFromString(colour);
  return colour;
}

// fonte face, size, colour, bold, italic, underline: an empty face, size or
// colour keeps the current one; each style is on when its parameter is
// given. Nothing is redrawn.
void setFont(Runtime& rt) {
  TextSettings& t = rt.state.text;
  const std::string face = miniValue(rt, 1), size = miniValue(rt, 2), colour = miniValue(rt, 3);
  if (!size.empty()) {
    const auto points = text::parseInt(size);
    if (!points) throw ScriptError("'" + size + "' is not a valid integer value");
    t.fontSize = *points;
  }
  if (!colour.empty()) colourFromString(colour);
  if (!face.empty()) t.fontFace = face;
  if (!colour.empty()) t.textColour = colour;
  t.bold = !miniValue(rt, 4).empty();
  t.italic = !miniValue(rt, 5).empty();
  t.underline = !miniValue(rt, 6).empty();
}

// corfnd= colour ("000000")
void setBackgroundColour(Runtime& rt) {
  rt.state.text.backgroundColour = colourSetting(rt, "000000");
  for (CanvasStyle* c : followingStyles(rt)) c->brush = backgroundColour(rt);
}

// cortxt= colour ("FFFFFF")
void setTextColour(Runtime& rt) {
  rt.state.text.textColour = colourSetting(rt, "FFFFFF");
  for (CanvasStyle* c : followingStyles(rt)) c->fontColour = textColour(rt);
}

// corlnk= / corvzk= colour ("FFFFFF")
void setLinkColour(Runtime& rt) { rt.state.text.linkColour = colourSetting(rt, "FFFFFF"); }
void setVisitedColour(Runtime& rt) { rt.state.text.visitedColour = colourSetting(rt, "FFFFFF"); }

// fntsize= points (10)
void setFontSize(Runtime& rt) {
  TextSettings& t = rt.state.text;
  t.fontSize = miniNumber(rt, 1, 10);
  const int size = miniScaled(rt, t.fontSize);
  if (size <= 0) return;
  for (CanvasStyle* c : followingStyles(rt)) c->font.setPointSize(size);
}

// fntface= face ("Courier New")
void setFontFace(Runtime& rt) {
  TextSettings& t = rt.state.text;
  t.fontFace = miniValue(rt, 1, "Courier New");
  for (CanvasStyle* c : followingStyles(rt)) c->font.setFamily(text::toQString(t.fontFace));
}

// fntsty= flags ("biu"): "B", "I", "U" by position.
void setFontStyle(Runtime& rt) {
  TextSettings& t = rt.state.text;
  const std::string flags = miniValue(rt, 1, "biu");
  t.bold = flags.size() > 0 && flags[0] == 'B';
  t.italic = flags.size() > 1 && flags[1] == 'I';
  t.underline = flags.size() > 2 && flags[2] == 'U';
  for (CanvasStyle* c : followingStyles(rt)) applyStyleFlags(c->font, flags);
}

// The colour setting getrgb and putrgb name: "txt"/"ink", "fnd"/"paper",
// "lnk", "vzk"; nothing for any other word.
std::string* namedColour(Runtime& rt, const std::string& word) {
  TextSettings& t = rt.state.text;
  if (word == "txt" || word == "ink") return &t.textColour;
  if (word == "fnd" || word == "paper") return &t.backgroundColour;
  if (word == "lnk") return &t.linkColour;
  if (word == "vzk") return &t.visitedColour;
  return nullptr;
}

// Grey (808080): what getrgb gives without a colour and putrgb takes from a
// register that holds no number.
constexpr int kGrey = 0x808080;

// getrgb register, which: the colour's RRGGBB digits read as one number,
// written in decimal.
void readColourNumber(Runtime& rt) {
  const auto r = miniRegister(rt, 1);
  if (!r) return;
  const std::string* colour = namedColour(rt, miniValue(rt, 2));
  if (!colour) return void(miniReg(rt, *r) = std::to_string(kGrey));
  // The setting as drawn: a string that is no colour fails here as it would there.
  const QRgb rgb = colourFromString(*colour).rgb() & 0xFFFFFFu;
  miniReg(rt, *r) = std::to_string(rgb);
}

// putrgb register, which: the colour := the register's number as RRGGBB.
void writeColourNumber(Runtime& rt) {
  const auto r = miniRegister(rt, 1);
  if (!r) return;
  std::string* colour = namedColour(rt, miniValue(rt, 2));
  if (!colour) return;
  const int value = text::parseIntOr(miniReg(rt, *r), kGrey);
  // Six digits hold every colour; a larger or negative number is none.
  if (value < 0 || value > 0xFFFFFF) throw ScriptError("'" + miniReg(rt, *r) + "' is not a colour number");
  char digits[8];
  std::snprintf(digits, sizeof digits, "%06X", static_cast<unsigned>(value));
  *colour = digits;
}

// clang-format off
const CommandEntry kCommands[] = {
    {"fonte=", setFont},
    {"font=", setFont},
    {"corfnd=", setBackgroundColour},
    {"cortxt=", setTextColour},
    {"corlnk=", setLinkColour},
    {"corvzk=", setVisitedColour},
    {"fntsize=", setFontSize},
    {"fntface=", setFontFace},
    {"fntsty=", setFontStyle},
    {"getrgb=", readColourNumber},
    {"getrgb", readColourNumber},
    {"putrgb=", writeColourNumber},
    {"putrgb", writeColourNumber},
};
// clang-format on

}  // namespace

void registerMiniGameColourCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
