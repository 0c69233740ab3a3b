// Commands that decide which line runs next: jumps, the one-level
// subroutine, switching scripts, ending a run, waits, the recall, the run
// timer, the trigger and the keyword test.
#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/driver.h"
#include "engine/linesyntax.h"
#include "engine/params.h"
#include "runtime/scripterror.h"
#include "engine/scriptfiles.h"
#include "runtime/files.h"
#include "engine/runtime.h"
#include "text/numbers.h"
#include "text/strings.h"
#include "engine/keys.h"

namespace corvant {
namespace {

using text::parseIntOr;

// Separator of 48 dashes: after writing their own trace line, gosub and return leave the pending
// trace text set to this.
const std::string kDashes(48, '-');
// The script name used when a timer or trigger names none.
constexpr const char* kDefaultTimerScript = "ak7mg1t";

// Lists the labels of whatever the current line list holds, so the script's lines must be loaded
// first, as callSubroutine does before calling it.
void traceLabelsOf(Runtime& rt, const std::string& name) {
  rt.trace->write("Executando script: " + name + ".scp");
  rt.trace->write("Labels neste script...");
  rt.trace->write(listLabels(rt.state.driver.lines));
  rt.trace->write("");
}

// The line after the label is interpreted at once, in the same call.
void gotoLabel(Runtime& rt) {
  const std::string label = valueParam(rt, 1);
  rt.interp.trace += label;
  auto line = rt.state.driver.lines.findLabel(label);
  if (!line) return void(rt.interp.trace += " <--- n\xE3o existe este label");
  rt.state.driver.lineIndex = *line + 1;
  rt.interp.chainNext = true;
}

void callSubroutine(Runtime& rt) {
  GameState& s = rt.state;
  std::string& trace = rt.interp.trace;
  // One level only: returnLine is -1 while no gosub is pending, so a second gosub before a return
  // is refused, naming the script still waiting.
  if (s.driver.returnLine != -1) return void(trace += " <--- j\xE1 existe gosub em execu\xE7\xE3o (" + s.driver.returnScript + ")");
  std::string target = valueParam(rt, 1);
  if (target.empty()) return void(trace += " <--- n\xE3o informou o script/label");
  target = translateAlias(rt, target);
  // Indexing is safe because an empty target returned above; a leading ':' marks a label in the
  // current script, which skips the script-exists test.
  const bool label = target[0] == ':';
  if (!label && !plainScriptExists(rt.state, target)) return void(trace += target + " <--- n\xE3o existe este script");
  // The return point is saved before either kind of jump; return restores exactly this index.
  s.driver.returnScript = s.script;
  s.driver.returnLine = s.driver.lineIndex;
  if (label) {
    target.erase(0, 1);
    trace += target + " <- label em subrotina!";
    rt.trace->write(trace);
    trace = kDashes;
    continueAsGoto(rt, target);
    return;
  }
  s.script = target;
  s.driver.lineIndex = -1;
  readScript(s, target, ScriptSource::PlainOnly, s.driver.lines);
  trace += target + " <- script em subrotina";
  rt.trace->write(trace);
  trace = kDashes;
  rt.trace->write(trace);
  traceLabelsOf(rt, target);
}

void returnFromGosub(Runtime& rt) {
  GameState& s = rt.state;
  if (s.driver.returnLine == -1) return void(rt.interp.trace += " <--- n\xE3o h\xE1 gosub em execu\xE7\xE3o!");
  // Lines are read again only when the subroutine moved to another script; after a label gosub the
  // current list is already right.
  if (s.script != s.driver.returnScript) readScript(s, s.driver.returnScript, ScriptSource::PlainOnly, s.driver.lines);
  s.script = s.driver.returnScript;
  s.driver.lineIndex = s.driver.returnLine;
  // Clearing the return line is what lets the next gosub through.
  s.driver.returnLine = -1;
  rt.interp.trace += " <- retorno ao script " + s.script + " na linha: " + std::to_string(s.driver.lineIndex);
  rt.trace->write(rt.interp.trace);
  rt.interp.trace = kDashes;
}

// `script` continues the new script at its line 1 (the driver advances the
// index after this line); `script§` runs it as a fresh run from line 0.
void switchScript(Runtime& rt, bool fresh) {
  GameState& s = rt.state;
  std::string name = valueParam(rt, 1);
  if (name.empty()) return void(rt.interp.trace += " <--- n\xE3o informou o nome do script");
  if (text::contains(name, "&")) name = readLinkAddress(name, s.link);
  rt.interp.trace += name;
  name = translateAlias(rt, name);
  // A missing script changes only the trace: the script, its lines and the index stay as they
  // were.
  if (!plainScriptExists(rt.state, name)) return void(rt.interp.trace += " <- script n\xE3o existe");
  s.script = name;
  readScript(s, name, ScriptSource::PlainOnly, s.driver.lines);
  // Any second parameter other than "on", including none, resets the links.
  if (valueParam(rt, 2) != "on") rt.hooks->resetLinksForScriptSwitch();
  logVisit(rt, name);
  s.driver.lineIndex = 0;
  rt.trace->write(rt.interp.trace);
  // script§ then hands the translated name to freshRun, the normal start of a run, within this
  // same command.
  if (fresh) freshRun(rt, translateAlias(rt, s.script));
}
void continueInScript(Runtime& rt) { switchScript(rt, false); }
void startScriptFresh(Runtime& rt) { switchScript(rt, true); }

void endRun(Runtime& rt) {
  rt.interp.trace += "<-Encerrou a execu\xE7\xE3o";
  rt.trace->write(rt.interp.trace);
  rt.trace->write(std::string(48, '='));
  rt.interp.trace.clear();
  // Ten past the last line, so no line of this list is at the index even after the driver's
  // advance; the trace was cleared so nothing attaches after the closing line.
  rt.state.driver.lineIndex = static_cast<int>(rt.state.driver.lines.size()) + 10;
}

void setReturnScript(Runtime& rt) {
  const std::string name = valueParam(rt, 1);
  rt.interp.trace += name;
  // A missing script is only noted; retScp takes the name regardless.
  if (!plainScriptExists(rt.state, name)) rt.interp.trace += " <- n\xE3o existe este script";
  rt.state.retScp = name;
}

void scheduleRecall(Runtime& rt) {
  // Twice the first parameter, a non-number counting as 0: recall 5 stores 10.
  rt.state.driver.recallCountdown = parseIntOr(valueParam(rt, 1), 0) * 2;
  rt.state.driver.recallScript = valueParam(rt, 2);
}

// Waits n steps, delivering events at each unless told "off"; the window
// stays responsive and clicks or ticks may start nested runs meanwhile.
void wait(Runtime& rt, int stepMs) {
  // A non-number count waits one step. pausa 50 sleeps 50 steps of 10 ms, about half a second plus
  // event time; delay 50 uses 1 ms steps.
  const int n = parseIntOr(valueParam(rt, 1), 1);
  rt.interp.trace += std::to_string(n);
  const bool events = valueParam(rt, 2) != "off";
  for (int i = 0; i < n && !rt.host.quitting(); ++i) {
    if (events) rt.pumpEvents();
    rt.host.sleepMs(stepMs);
  }
}
void pauseCentiseconds(Runtime& rt) { wait(rt, 10); }
void pauseMilliseconds(Runtime& rt) { wait(rt, 1); }

// Waits for a held key or a press on the game screen; a press wins.
void stopForInput(Runtime& rt) {
  GameState& s = rt.state;
  int n = parseIntOr(numberParam(rt, 1), 0);
  // A register number above registerCount, or a non-number, gives register 0.
  if (n > s.registerCount) n = 0;
  // Polls every 5 ms with events let in; quitting ends the wait and leaves the register untouched.
  while (s.screen.heldKey == 0 && s.screen.pressButton.empty() && !rt.host.quitting()) {
    rt.pumpEvents();
    rt.host.sleepMs(5);
  }
  if (s.screen.heldKey != 0) reg(rt, n) = keyName(s.screen.heldKey);
  if (!s.screen.pressButton.empty()) {
    reg(rt, n) = s.screen.pressButton;
    s.screen.pressButton.clear();
  }
  s.screen.heldKey = 0;
}

void startRunTimer(Runtime& rt) {
  std::string p1 = valueParam(rt, 1), p2 = valueParam(rt, 2);
  if (p1.empty()) p1 = "off";
  const int unit = parseIntOr(valueParam(rt, 3), 1000);
  // Empty or "off" stops the timer; otherwise a non-number count is 1 and the unit defaults to
  // 1000, so runtime 5 asks for 5000.
  if (p1 == "off") return rt.hooks->setRunTimer(0);
  const int n = parseIntOr(p1, 1);
  if (p2.empty()) p2 = kDefaultTimerScript;
  // A missing script leaves the timer and its script as they were.
  if (!plainScriptExists(rt.state, p2)) return;
  rt.state.driver.timerScript = p2;
  // 64-bit so the product cannot overflow before clamping: 3000000 by 1000 is 3e9, clamped to
  // INT32_MAX.
  const int64_t interval = int64_t{n} * unit;
  // A timer cannot fire faster than every millisecond nor wait past what the
  // platform timer holds.
  rt.hooks->setRunTimer(static_cast<int>(std::clamp<int64_t>(interval, 1, INT32_MAX)));
}

void setTrigger(Runtime& rt) {
  std::string p1 = valueParam(rt, 1), p2 = valueParam(rt, 2);
  if (p1.empty()) p1 = "off";
  const int n = parseIntOr(p1, 0);
  if (p2.empty()) p2 = kDefaultTimerScript;
  // A missing script turns the trigger off as "off" does; a non-number count sets a countdown of
  // 0.
  if (!plainScriptExists(rt.state, p2)) p1 = "off";
  if (p1 == "off") {
    rt.state.driver.triggerCountdown = 0;
    return;
  }
  rt.state.driver.triggerScript = p2;
  rt.state.driver.triggerCountdown = n;
}

void storeTriggerCountdown(Runtime& rt) {
  reg(rt, parseIntOr(numberParam(rt, 1), 0)) = std::to_string(rt.state.driver.triggerCountdown);
}

void jumpOnKeyword(Runtime& rt) {
  GameState& s = rt.state;
  const std::string keyword = valueParam(rt, 1), label = valueParam(rt, 3);
  std::string phrase = valueParam(rt, 2);
  // Every proc resets the flag, jump or not.
  s.questionFlag = false;
  if (auto q = phrase.find('?'); q != std::string::npos) {
    s.questionFlag = true;
    // Only the first '?' becomes a space: "take key?" turns into "take key ", sets the flag, and
    // with keyword "key" jumps.
    phrase[q] = ' ';
  }
  // A substring test: an empty keyword never jumps, and a keyword inside a longer word matches.
  if (keyword.empty() || !text::contains(phrase, keyword)) return;
  continueAsGoto(rt, text::contains(label, "&") ? readLinkAddress(label, s.link) : label);
}

void jumpIfQuestion(Runtime& rt) {
  GameState& s = rt.state;
  if (!s.questionFlag) return;
  // The flag is consumed, so only the first ifperg after a proc can jump on it.
  s.questionFlag = false;
  const std::string label = valueParam(rt, 1);
  continueAsGoto(rt, text::contains(label, "&") ? readLinkAddress(label, s.link) : label);
}

void jumpIfFileExists(Runtime& rt) {
  const std::string file = valueParam(rt, 1), target = valueParam(rt, 2);
  // The file is looked up inside the adventure folder; a missing file or an empty target does
  // nothing.
  if (file.empty() || !files::exists(files::join(rt.state.paths.adventureFolder, file))) return;
  if (target.empty()) return;
  if (!text::contains(target, ".scp")) return continueAsGoto(rt, target);
  // Parameters are cleared so script§ sees only P1; its empty P2 is not "on", so the links are
  // reset.
  rt.interp.p = {};
  rt.interp.P(1) = target;
  continueAs(rt, "script\xA7");
}

// clang-format off
const CommandEntry kCommands[] = {
    {"goto", gotoLabel},
    {"gosub", callSubroutine},
    {"return", returnFromGosub},
    {"ret", returnFromGosub},
    {"script", continueInScript},
    {"script\xA7", startScriptFresh},
    {"fim", endRun},
    {"end", endRun},
    {"retscp=", setReturnScript},
    {"retscp", setReturnScript},
    {"recall", scheduleRecall},
    {"pausa=", pauseCentiseconds},
    {"pause=", pauseCentiseconds},
    {"pausa", pauseCentiseconds},
    {"pause", pauseCentiseconds},
    {"delay", pauseMilliseconds},
    {"stop", stopForInput},
    {"break", stopForInput},
    {"runtime=", startRunTimer},
    {"runtime", startRunTimer},
    {"trigger", setTrigger},
    {"gatilho", setTrigger},
    {"trigger=", setTrigger},
    {"gatilho=", setTrigger},
    {"gettrig", storeTriggerCountdown},
    {"getrig", storeTriggerCountdown},
    {"proc", jumpOnKeyword},
    {"proc=", jumpOnKeyword},
    {"processa", jumpOnKeyword},
    {"ifperg", jumpIfQuestion},
    {"ifpergunta", jumpIfQuestion},
    {"ifperg?", jumpIfQuestion},
    {"ifperg=", jumpIfQuestion},
    {"ifarq=", jumpIfFileExists},
    {"ifarq", jumpIfFileExists},
};
// clang-format on

}  // namespace

void registerFlowCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
