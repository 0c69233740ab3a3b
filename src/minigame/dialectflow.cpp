// The dialect's flow: ending, jumps, one pending gosub, script changes,
// waits, the display mode and the conditions.
#include "engine/commandtable.h"
#include "engine/linesyntax.h"
#include "engine/params.h"
#include "engine/runtime.h"
#include "minigame/dialectgroups.h"
#include "minigame/interpreter.h"
#include "minigame/session.h"
#include "runtime/scripterror.h"
#include "text/numbers.h"

namespace corvant {
namespace {

MiniGameStage& mini(Runtime& rt) { return rt.stage.minigame; }

void endRun(Runtime& rt) { endMiniGameRun(rt); }

void gotoLabel(Runtime& rt) { miniGameJump(rt, miniRaw(rt, 1)); }

// Continues at the first line of the current script.
void fromTheTop(Runtime& rt) { mini(rt).pc = -1; }

void gosub(Runtime& rt) {
  MiniGameStage& mg = mini(rt);
  // Only one gosub can be pending: while a return point is held, another gosub does nothing, and
  // its target is neither jumped to nor loaded.
  if (mg.returnLine >= 0) return;
  const std::string target = miniValue(rt, 1);
  if (!target.empty() && target[0] == ':') {
    // A target starting with ':' is a label in this script, so the return point is stored before
    // the jump moves pc.
    mg.returnScript = mg.script;
    mg.returnLine = mg.pc;
    return miniGameJump(rt, target.substr(1));
  }
  // Caller and line are copied before the load, which may replace the script and pc, and they are
  // stored only when the load succeeds, so a failed load leaves no return pending.
  const std::string caller = mg.script;
  const int line = mg.pc;
  if (!loadMiniGameScript(rt, target)) return;
  mg.returnScript = caller;
  mg.returnLine = line;
  fromTheTop(rt);
}

void returnFromGosub(Runtime& rt) {
  MiniGameStage& mg = mini(rt);
  if (mg.returnLine < 0) return;
  if (mg.returnScript != mg.script) loadMiniGameScript(rt, mg.returnScript);
  mg.pc = mg.returnLine;
  mg.returnLine = -1;
  mg.returnScript.clear();
}

// A name holding '&' is first read as a link address against the current link, and pc goes back to
// the top only when the load succeeds.
void changeScript(Runtime& rt) {
  std::string name = miniValue(rt, 1);
  if (name.find('&') != std::string::npos) name = readLinkAddress(name, rt.state.link);
  if (loadMiniGameScript(rt, name)) fromTheTop(rt);
}

// Lets the window's events in at each step unless told "off".
void wait(Runtime& rt, int stepMs) {
  // An empty count means 1, and so does one that is no number. For pausa 50 that is 50 steps of 10
  // ms, half a second. A count of 0 or less waits not at all, and a quitting host ends the wait
  // early.
  const int count = miniNumber(rt, 1, 1, "1");
  const bool events = miniValue(rt, 2) != "off";
  for (int i = 0; i < count && !rt.host.quitting(); ++i) {
    if (events) rt.pumpEvents();
    rt.host.sleepMs(stepMs);
  }
}
void pauseCentiseconds(Runtime& rt) { wait(rt, 10); }
void pauseMilliseconds(Runtime& rt) { wait(rt, 1); }

// The runner's own step after this command then passes over the following line.
void skipNextLine(Runtime& rt) { ++mini(rt).pc; }

void setMode(Runtime& rt) { setMiniGameMode(rt, miniValue(rt, 1)); }

void ifMode(Runtime& rt) {
  const std::string p1 = miniValue(rt, 1, "1");
  const auto mode = text::parseInt(p1);
  // An empty P1 means mode 1. Anything that is no integer fails the run, even when no jump would
  // follow.
  if (!mode) throw ScriptError("'" + p1 + "' is not a valid integer value");
  if (*mode == mini(rt).mode) miniGameJump(rt, miniValue(rt, 2));
}

// The conditions read their register first: one outside the list does nothing.
enum class Compare { Equal, Different, Greater, Less };

// Only Equal is tested for, so any other Compare means "different". In numberHolds, anything but
// Greater means "less". Both number tests are strict, so equal values never jump or run.
bool textHolds(Compare how, const std::string& a, const std::string& b) {
  return how == Compare::Equal ? a == b : a != b;
}
bool numberHolds(Compare how, int a, int b) { return how == Compare::Greater ? a > b : a < b; }

void jumpOnText(Runtime& rt, Compare how) {
  const auto r = miniRegister(rt, 1);
  if (!r) return;
  if (textHolds(how, miniReg(rt, *r), miniValue(rt, 2))) miniGameJump(rt, miniValue(rt, 3));
}
void jumpOnNumber(Runtime& rt, Compare how) {
  const auto r = miniRegister(rt, 1);
  if (!r) return;
  // A register that holds no number counts as 0, as does a P2 that is no number.
  const int value = text::parseIntOr(miniReg(rt, *r), 0);
  if (numberHolds(how, value, miniNumber(rt, 2, 0))) miniGameJump(rt, miniValue(rt, 3));
}
void ifRegEqual(Runtime& rt) { jumpOnText(rt, Compare::Equal); }
void ifRegDifferent(Runtime& rt) { jumpOnText(rt, Compare::Different); }
void ifRegGreater(Runtime& rt) { jumpOnNumber(rt, Compare::Greater); }
void ifRegLess(Runtime& rt) { jumpOnNumber(rt, Compare::Less); }

// The `if` words run the command they carry in P3 (P4 for `if~`).
void runOnText(Runtime& rt, Compare how) {
  const auto r = miniRegister(rt, 1);
  if (!r) return;
  // The command carried in P3 runs in place of this line's own. It runs only when the text test
  // holds.
  if (textHolds(how, miniReg(rt, *r), miniValue(rt, 2))) continueAsMiniGameCommand(rt, 3);
}
// Both operands must be numbers here: there is no fallback to take.
void runOnNumber(Runtime& rt, Compare how) {
  const auto r = miniRegister(rt, 1);
  if (!r) return;
  // Both operands must be numbers here. A register or P2 that holds no number fails the run.
  const int value = numberOrFail(miniReg(rt, *r));
  if (numberHolds(how, value, miniStrictNumber(rt, 2))) continueAsMiniGameCommand(rt, 3);
}
void ifEqual(Runtime& rt) { runOnText(rt, Compare::Equal); }
void ifDifferent(Runtime& rt) { runOnText(rt, Compare::Different); }
void ifGreater(Runtime& rt) { runOnNumber(rt, Compare::Greater); }
void ifLess(Runtime& rt) { runOnNumber(rt, Compare::Less); }

void ifBetween(Runtime& rt) {
  const auto r = miniRegister(rt, 1);
  if (!r) return;
  const std::string& value = miniReg(rt, *r);
  // The bounds are inclusive and compared as text, not as numbers. So "10" lies between "1" and
  // "2", while "5" does not.
  if (miniValue(rt, 2) <= value && value <= miniValue(rt, 3)) continueAsMiniGameCommand(rt, 4);
}

// clang-format off
const CommandEntry kCommands[] = {
    {"fim", endRun},
    {"end", endRun},
    {"goto", gotoLabel},
    {"gosub", gosub},
    {"return", returnFromGosub},
    {"ret", returnFromGosub},
    {"script", changeScript},
    {"pausa=", pauseCentiseconds},
    {"pause=", pauseCentiseconds},
    {"pausa", pauseCentiseconds},
    {"pause", pauseCentiseconds},
    {"delay", pauseMilliseconds},
    {"break", skipNextLine},
    {"breakpoint", skipNextLine},
    {"modo=", setMode},
    {"setmode=", setMode},
    {"setmode", setMode},
    {"mode=", setMode},
    {"ifmodo=", ifMode},
    {"ifmodelo=", ifMode},
    {"ifreg=", ifRegEqual},
    {"ifreg#", ifRegDifferent},
    {"ifreg>", ifRegGreater},
    {"ifreg<", ifRegLess},
    {"if=", ifEqual},
    {"if#", ifDifferent},
    {"if>", ifGreater},
    {"if<", ifLess},
    {"if~", ifBetween},
};
// clang-format on

}  // namespace

void registerMiniGameFlowCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
