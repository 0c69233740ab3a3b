// The dialect's keyboard, mouse, input box, frame clock and window words.
#include <cmath>

#include "engine/commandtable.h"
#include "engine/keys.h"
#include "engine/params.h"
#include "engine/runtime.h"
#include "minigame/dialectgroups.h"
#include "minigame/interpreter.h"
#include "minigame/session.h"
#include "presentation/layout.h"
#include "runtime/scripterror.h"
#include "text/cp1252.h"
#include "text/numbers.h"

namespace corvant {
namespace {

// Truncates toward zero after scaling: 7 at scale 1.5 gives 10.5, stored as 10; -7 gives -10.
int scaled(int v, double scale) { return static_cast<int>(std::trunc(v * scale)); }

// An empty parameter keeps the fallback. Any other text must read as a colour, or the command
// stops with a ScriptError.
QColor colourParam(const std::string& value, QColor fallback) {
  if (value.empty()) return fallback;
  if (auto c = tryColour(value)) return *c;
  throw ScriptError("'" + value + "' is not a colour (RRGGBB)");
}

void storeHeldKey(Runtime& rt) {
  // Writes the name of the key held now into the register P1 names, if it names one. Events are
  // pumped only after the read.
  if (const auto r = miniRegister(rt, 1)) miniReg(rt, *r) = keyName(rt.state.screen.heldKey);
  rt.pumpEvents();
}

// Waits for a key held in the main window or a button down on Tela.
void waitForKeyOrButton(Runtime& rt) {
  // An empty P1 reads as register 0. A number above the register count also falls back to 0. A
  // negative one still waits but stores nothing.
  const std::string form = numberForm(rt.state, miniRaw(rt, 1).empty() ? std::string("0") : miniRaw(rt, 1));
  int r = text::parseIntOr(form, 0);
  if (r > rt.state.registerCount) r = 0;
  const MiniGameStage& mg = rt.stage.minigame;
  // Polls every 5 ms. Pumping events is the only thing here that lets heldKey or buttonWord
  // change, and a quitting host ends the wait.
  while (rt.state.screen.heldKey == 0 && mg.buttonWord.empty() && !rt.host.quitting()) {
    rt.pumpEvents();
    rt.host.sleepMs(5);
  }
  if (r < 0) return;
  // A held key wins over a button word when both are set. If quitting ended the wait with neither
  // set, nothing is written.
  if (rt.state.screen.heldKey != 0) miniReg(rt, r) = keyName(rt.state.screen.heldKey);
  else if (!mg.buttonWord.empty()) miniReg(rt, r) = mg.buttonWord;
}

void defineInputBox(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  const TextSettings& t = rt.state.text;
  QFont font(text::toQString(miniValue(rt, 1, "Courier New")));
  // P1 face, P2 background, P3 text colour, P4 size, P5 "1" for a frame, P6 style flags, P7 "up",
  // "on" or "UP" for upper case.
  const int size = miniNumber(rt, 4, t.fontSize, std::to_string(t.fontSize));
  // A size that scales to 0 or less keeps the font's own size: size 10 at scale 0.05 gives 0.
  if (scaled(size, mg.scale) > 0) font.setPointSize(scaled(size, mg.scale));
  applyStyleFlags(font, miniValue(rt, 6, "biu"));
  mg.InputReg.setFont(font);
  mg.InputReg.setColours(colourParam(miniValue(rt, 2), backgroundColour(rt)), colourParam(miniValue(rt, 3), textColour(rt)));
  mg.InputReg.setFramed(miniValue(rt, 5) == "1");
  const std::string upper = miniValue(rt, 7);
  mg.inputUpperCase = upper == "up" || upper == "on" || upper == "UP";
}

void askForInput(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  if (miniRaw(rt, 1) == "off") return mg.InputReg.hide();
  const auto r = miniRegister(rt, 1);
  if (!r) return;
  const double s = mg.scale;
  // Position and size default to 0, 0, 100, 30 before scaling. The box opens holding the
  // register's current text.
  mg.InputReg.setGeometry(scaled(miniNumber(rt, 2, 0), s), scaled(miniNumber(rt, 3, 0), s),
                          scaled(miniNumber(rt, 4, 100), s), scaled(miniNumber(rt, 5, 30), s));
  mg.InputReg.setPlainText(text::toQString(miniReg(rt, *r)));
  mg.inputRegister = *r;
  mg.inputFollowUp = miniValue(rt, 6);
  mg.InputReg.show();
  mg.InputReg.setFocus();
}

// Registers given as numbers that must name a register of the list: a
// script that asks for the pointer in a register that is not there has gone
// wrong, and says so.
void storePointer(Runtime& rt) {
  const MiniGameStage& mg = rt.stage.minigame;
  std::string& x = miniReg(rt, miniStrictNumber(rt, 1));
  std::string& y = miniReg(rt, miniStrictNumber(rt, 2));
  // Both registers start at -1. The -1 stays when the pointer is outside the width by height of
  // the window.
  x = y = "-1";
  // Pointer (300, 200) with the window at (100, 50) gives (200, 150).
  const QPoint p = mg.pointerOnScreen - rt.stage.window.pos();
  if (p.x() < 0 || p.x() >= mg.width || p.y() < 0 || p.y() >= mg.height) return;
  x = std::to_string(p.x());
  y = std::to_string(p.y());
}

void storePressX(Runtime& rt) {
  // Reads pressPoint, not the live pointer that getmouse reads.
  if (const auto r = miniRegister(rt, 1)) miniReg(rt, *r) = std::to_string(rt.stage.minigame.pressPoint.x());
}
void storePressY(Runtime& rt) {
  if (const auto r = miniRegister(rt, 1)) miniReg(rt, *r) = std::to_string(rt.stage.minigame.pressPoint.y());
}

void countFrames(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  const std::string p1 = miniValue(rt, 1);
  const int r = text::parseIntOr(p1, 0);
  // Text that is not a number reads as 0, so it counts into register 0. Only 0 up to registerCount
  // - 1 start counting; "off" and any other value stop the timer.
  if (p1 == "off" || r < 0 || r >= rt.state.registerCount) return mg.FRate.stop();
  mg.frameRateRegister = r;
  mg.frames = 0;
  mg.FRate.start(1000);
}

void placeWindow(Runtime& rt) {
  const std::string p1 = miniValue(rt, 1);
  if (p1 == "off") return closeMiniGame(rt);
  applyMiniGameDrawingStyle(rt);
  // "()" applies the drawing style but keeps the window where it is.
  if (p1 != "()") placeMiniGame(rt, resolvePlacement(rt, p1, miniValue(rt, 2), miniValue(rt, 3), miniValue(rt, 4)));
}

// clang-format off
const CommandEntry kCommands[] = {
    {"inkey", storeHeldKey},
    {"stop", waitForKeyOrButton},
    {"inptdef=", defineInputBox},
    {"inptreg=", askForInput},
    {"input=", askForInput},
    {"input", askForInput},
    {"getmouse", storePointer},
    {"getmouse.x", storePressX},
    {"getmouse.y", storePressY},
    {"framerate", countFrames},
    {"framerate=", countFrames},
    {"setpelvaro", placeWindow},
    {"setpelvaro=", placeWindow},
};
// clang-format on

}  // namespace

void registerMiniGameInputCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
