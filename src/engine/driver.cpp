#include "engine/driver.h"

#include <utility>
#include <vector>

#include "engine/linesyntax.h"
#include "engine/params.h"
#include "runtime/crashreport.h"
#include "runtime/scripterror.h"
#include "engine/scriptfiles.h"
#include "runtime/files.h"
#include "engine/runtime.h"
#include "runtime/savedgame.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace corvant {
namespace {

constexpr int kRedispatchLimit = 64;
constexpr int kNestedRunLimit = 200;

// `first` is the handler of the line's own word, already looked up.
void dispatch(Runtime& rt, Handler first) {
  for (int hops = 0; hops < kRedispatchLimit; ++hops) {
    Handler h = hops == 0 ? first : rt.commands.find(rt.interp.word);
    if (!h) return;
    rt.interp.redispatch = false;
    h(rt);
    if (!rt.interp.redispatch) return;
  }
  throw ScriptError("The command " + rt.interp.word + " keeps continuing as another command");
}

void storePressPosition(Runtime& rt, const std::string& regText, int value) {
  if (regText.empty()) return;
  auto n = text::parseInt(regText);
  if (!n) throw ScriptError("'" + regText + "' is not a register number (link parameter Ptx/Pty)");
  reg(rt, *n) = std::to_string(value);
}

void startFreshRun(Runtime& rt, std::string& name) {
  GameState& s = rt.state;
  rt.hooks->resetInputsForFreshRun();
  s.driver.runInProgress = true;
  s.driver.recallCountdown = 0;
  rt.hooks->resetPresentationForFreshRun();
  s.script = name;
  s.driver.returnScript.clear();
  s.driver.returnLine = -1;
  rt.hooks->reloadTextSettings();
  if (s.modelo != ScreenModel::Monitor && s.autoRelayout) rt.hooks->autoRelayout();

  s.link.clear();
  if (text::contains(name, "&")) name = readLinkAddress(name, s.link);
  name = translateAlias(rt, name);
  s.script = name;

  if (readScript(s, name, ScriptSource::FreshRun, s.driver.lines)) {
    rt.trace->write("Executando script: " + name + ".scp");
    rt.trace->write("Labels neste script...");
    rt.trace->write(listLabels(s.driver.lines));
    rt.trace->write("");
  } else {
    rt.trace->write("N\xE3o encontrei o script: " + name + ".scp");
    rt.trace->write("");
  }
  s.driver.lineIndex = 0;
  storePressPosition(rt, s.link.ptx, s.screen.lastPressX);
  storePressPosition(rt, s.link.pty, s.screen.lastPressY);
}

void lineLoop(Runtime& rt, bool writeTrace) {
  GameState& s = rt.state;
  while (s.driver.lineIndex >= 0 && static_cast<size_t>(s.driver.lineIndex) < s.driver.lines.size() && !rt.host.runsStopped()) {
    if (rt.hooks->watchesLines) {
      rt.hooks->beforeLine();
      // A run held before its line may have been stopped meanwhile.
      if (rt.host.runsStopped()) break;
    }
    interpretLine(rt);
    if (writeTrace) rt.trace->writeTaking(rt.interp.trace);
    ++s.driver.lineIndex;
  }
}

void endOfRun(Runtime& rt) {
  rt.hooks->presentBuffers();
  saveAfterRun(rt.state);
  rt.pumpEvents();
  rt.hooks->refreshAfterRun();
  rt.pumpEvents();
  rt.hooks->redrawAuxiliaryWindows();
}

void recall(Runtime& rt) {
  while (rt.state.driver.recallCountdown > 0 && !rt.host.quitting()) {
    rt.host.sleepMs(500);
    rt.pumpEvents();
    if (rt.state.driver.recallCountdown <= 0) break;  // a nested fresh run cancelled it
    if (--rt.state.driver.recallCountdown == 0) freshRun(rt, rt.state.driver.recallScript);
  }
}

}  // namespace

void freshRun(Runtime& rt, std::string name) { run(rt, std::move(name), -1); }

namespace {

// Counts the runs under way. A run started from within a line of another
// keeps that line's trace aside and gives it back, so the outer line is
// still traced, after the lines of the run it started.
class RunScope {
 public:
  explicit RunScope(Interpreter& in) : in_(in), nested_(in.runDepth > 0) {
    if (nested_) outerTrace_ = std::exchange(in_.trace, {});
    ++in_.runDepth;
  }
  ~RunScope() {
    --in_.runDepth;
    if (nested_) in_.trace = std::move(outerTrace_);
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  Interpreter& in_;
  bool nested_;
  std::string outerTrace_;
};

}  // namespace

void run(Runtime& rt, std::string name, int start) {
  GameState& s = rt.state;
  // Every run started from inside another (`script\xA7`, a click during a
  // wait) sits on the one stack; a script that keeps starting itself would
  // otherwise overflow it and end the program without a save.
  if (rt.interp.runDepth >= kNestedRunLimit)
    throw ScriptError("Scripts started inside one another " + std::to_string(kNestedRunLimit) +
                      " deep without ending; " + name + " was not run. Does a script start itself?");
  const RunScope scope(rt.interp);
  rt.hooks->beforeRun(start == -1);
  if (s.driver.triggerCountdown > 0 && --s.driver.triggerCountdown == 0) {
    name = s.driver.triggerScript;
    start = -1;
  }
  logVisit(rt, name);
  if (start == -1) startFreshRun(rt, name);
  else s.driver.lineIndex = start;

  s.textBuffer.clear();
  rt.hooks->prepareRunSurfaces();
  lineLoop(rt, true);
  s.driver.runInProgress = false;
  endOfRun(rt);
  recall(rt);
}

namespace {

// Puts the interrupted script's lines, line and name back when a window
// script ends, however it ends.
class WindowRunScope {
 public:
  WindowRunScope(GameState& s, LineList& lines) : s_(s), lines_(lines), index_(s.driver.lineIndex), script_(s.script) {
    s_.driver.lines.swap(lines_);
    s_.driver.lineIndex = 0;
  }
  ~WindowRunScope() {
    s_.driver.lines.swap(lines_);
    s_.driver.lineIndex = index_;
    s_.script = script_;
  }
  WindowRunScope(const WindowRunScope&) = delete;
  WindowRunScope& operator=(const WindowRunScope&) = delete;

 private:
  GameState& s_;
  LineList& lines_;
  int index_;
  std::string script_;
};

}  // namespace

void runWindowScript(Runtime& rt, const std::string& name) {
  GameState& s = rt.state;
  auto read = readLocalPlainScript(s, name);
  if (!read) return;
  if (rt.interp.runDepth >= kNestedRunLimit)
    throw ScriptError("Scripts started inside one another " + std::to_string(kNestedRunLimit) +
                      " deep without ending; " + name + " was not run. Does a script start itself?");
  LineList lines(std::move(*read));
  const std::string interrupted = s.script;
  const RunScope scope(rt.interp);
  {
    const WindowRunScope swapped(s, lines);
    try {
      lineLoop(rt, true);
    } catch (...) {
      // The innermost failure names the place; the scope is about to put
      // the interrupted script back. A run the window's script started (or
      // a script it switched to) failed in a script of its own.
      const std::string& failed = s.script != interrupted ? s.script : name;
      if (!s.driver.windowFailureAt.known())
        s.driver.windowFailureAt = {failed, s.driver.lineIndex, text::trim(rt.interp.sourceLine)};
      throw;
    }
  }
  rt.pumpEvents();
}

namespace {

// Runs a typed line in place of the current script's lines. Afterwards the
// interrupted lines, line and name go back, unless the game has moved to
// another script meanwhile.
class ConsoleLineScope {
 public:
  ConsoleLineScope(GameState& s, const std::string& line)
      : s_(s), line_(line), index_(s.driver.lineIndex), script_(s.script) {
    LineList typed{line};
    s_.driver.lines.swap(typed);
    interrupted_.swap(typed);
    s_.driver.lineIndex = 0;
  }
  ~ConsoleLineScope() {
    if (movedOn()) return;
    s_.driver.lines.swap(interrupted_);
    s_.driver.lineIndex = index_;
  }
  // A script switch or a run the line started has replaced the lines.
  bool movedOn() const {
    return s_.script != script_ || s_.driver.lines.size() != 1 || s_.driver.lines[0] != line_;
  }
  ConsoleLineScope(const ConsoleLineScope&) = delete;
  ConsoleLineScope& operator=(const ConsoleLineScope&) = delete;

 private:
  GameState& s_;
  const std::string& line_;
  LineList interrupted_;
  int index_;
  std::string script_;
};

}  // namespace

std::string runConsoleLine(Runtime& rt, const std::string& line) {
  GameState& s = rt.state;
  if (rt.interp.runDepth >= kNestedRunLimit)
    throw ScriptError("Scripts started inside one another " + std::to_string(kNestedRunLimit) +
                      " deep without ending; the typed line was not run.");
  const RunScope scope(rt.interp);
  const std::string interrupted = s.script;
  const ConsoleLineScope swapped(s, line);
  std::string traced;
  try {
    interpretLine(rt);
    traced = rt.interp.trace;
    ++s.driver.lineIndex;
    // Moved to another script, the quick run goes on through its lines.
    if (swapped.movedOn()) lineLoop(rt, false);
  } catch (...) {
    // The innermost failure names the place: the typed line, or the script
    // it switched to or started.
    if (!s.driver.windowFailureAt.known()) {
      if (s.script != interrupted) s.driver.windowFailureAt = {s.script, s.driver.lineIndex, text::trim(rt.interp.sourceLine)};
      else s.driver.windowFailureAt = {kConsolePlace, 0, text::trim(line)};
    }
    throw;
  }
  return traced;
}

void quickRun(Runtime& rt, const std::string& name) {
  GameState& s = rt.state;
  if (!plainScriptExists(s, name)) return;
  const bool scrambled = s.config.at(cfg::kScrambled) == "x";
  if (scrambled && !files::exists(files::join(s.paths.adventureFolder, name + ".scx"))) return;
  auto lines = loadScriptLines(s, name);
  if (!lines) return;
  s.driver.lines = std::move(*lines);
  s.driver.lineIndex = 0;
  lineLoop(rt, false);
}

void runFromLabel(Runtime& rt, const std::string& rawTarget) {
  GameState& s = rt.state;
  s.link.clear();
  std::string target = rawTarget;
  if (text::contains(target, "&")) target = readLinkAddress(target, s.link);
  if (target.empty() || target[0] != ':') return;
  auto label = s.driver.lines.findLabel(std::string_view(target).substr(1));
  if (!label) return;
  const int next = *label + 1;
  s.driver.lineIndex = next;
  // While a run waits, only the index moves: the waiting loop advances it
  // once more when its line finishes.
  if (!s.driver.runInProgress) run(rt, target, next);
}

void runTimerTick(Runtime& rt) {
  GameState& s = rt.state;
  const std::string savedScript = s.script;
  const int savedLine = s.driver.lineIndex;
  s.script = s.driver.timerScript;
  readScript(s, s.driver.timerScript, ScriptSource::PlainOnly, s.driver.lines);
  run(rt, s.driver.timerScript, 0);
  s.script = savedScript;
  s.driver.lineIndex = savedLine;
  readScript(s, savedScript, ScriptSource::PlainOnly, s.driver.lines);
}

void continueAs(Runtime& rt, const std::string& word) {
  rt.interp.word = word;
  rt.interp.redispatch = true;
}

void continueAsGoto(Runtime& rt, const std::string& label) {
  rt.interp.clearParams();
  rt.interp.P(1) = label;
  continueAs(rt, "goto");
}

void continueAsEmbedded(Runtime& rt, const Params& params, int wordParam) {
  const std::string word = params.text(wordParam);
  // Read whole before the interpreter's parameters, which a view reads, change.
  std::vector<std::string> moved;
  for (int n = wordParam + 1; n <= 9; ++n) moved.push_back(params.text(n));
  Interpreter& in = rt.interp;
  in.clearParams();
  for (size_t i = 0; i < moved.size(); ++i) in.P(static_cast<int>(i) + 1) = std::move(moved[i]);
  in.trace = "Exec: " + word + " ";
  continueAs(rt, word);
}

void jumpWhen(Runtime& rt, bool taken, const std::string& label) {
  rt.interp.trace += taken ? " <- saltou" : " <- n\xE3o saltou";
  if (taken) continueAsGoto(rt, label);
}

void logVisit(Runtime& rt, const std::string& name) {
  const Paths& paths = rt.state.paths;
  const std::string& log = rt.state.driver.visitLogName;
  if (log.empty()) return;
  const auto path = files::writablePath(paths.gameFolder, paths.adventureFolder, log + ".txt");
  if (!path) return rt.trace->write("Log de visitas: " + log + ".txt" + files::kOutsideGameFolder);
  const std::string err = files::appendLine(*path, name);
  if (!err.empty()) throw ScriptError("Cannot write the visit log " + files::display(*path) + ": " + err);
}

void interpretLine(Runtime& rt) {
  Interpreter& in = rt.interp;
  GameState& s = rt.state;
  while (true) {
    if (s.driver.lineIndex < 0 || static_cast<size_t>(s.driver.lineIndex) >= s.driver.lines.size())
      throw ScriptError("The script ends where another line was expected (line " + std::to_string(s.driver.lineIndex) + ")");
    const size_t index = static_cast<size_t>(s.driver.lineIndex);
    in.sourceLine = s.driver.lines[index];
    crashreport::noteLine(s.script, s.driver.lineIndex, in.sourceLine);
    in.chainNext = false;
    in.redispatch = false;
    in.word.clear();
    startTraceLine(in.trace, s.driver.lineIndex);
    // Everything a handler needs is copied out of `c` before it runs, because
    // a handler may replace the line list.
    const ParsedLine& c = s.driver.lines.parsed(index);
    switch (c.kind) {
      case LineKind::Empty:
        break;
      case LineKind::Label:
        in.trace += c.text + " <-" + labelReferences(s.driver.lines, c.text);
        break;
      case LineKind::Comment:
        in.trace += c.text;
        break;
      case LineKind::TextBlock:
        if (TextBlockHandler show = rt.commands.textBlockHandler()) show(rt, std::string(c.text));
        break;
      case LineKind::Command:
        in.word = c.word;
        for (size_t i = 0; i < in.p.size(); ++i) {
          in.p[i] = c.params[i];
          if (!in.p[i].empty() && in.p[i][0] == '#') readRegisterReference(in.p[i], in.word, s.registers, s.registerCount);
        }
        in.trace += in.word;
        in.trace += ' ';
        dispatch(rt, rt.commands.cached(c.handler, in.word));
        break;
    }
    if (!in.chainNext) return;
    // A jump to a label on the last line, or a text block closed there, has
    // no line left to run: the script simply ends, as it does at its last
    // line, instead of failing the run.
    if (static_cast<size_t>(s.driver.lineIndex) >= s.driver.lines.size()) {
      s.driver.lineIndex = static_cast<int>(s.driver.lines.size()) - 1;
      return;
    }
    rt.trace->writeTaking(in.trace);
  }
}

std::string translateAlias(const Runtime& rt, const std::string& name) {
  const GameState& s = rt.state;
  static const std::pair<const char*, Direction> kDirections[] = {
      {"@norte", Direction::North}, {"@sul", Direction::South},     {"@leste", Direction::East},
      {"@oeste", Direction::West},  {"@entrar", Direction::In},     {"@sair", Direction::Out},
      {"@subir", Direction::Up},    {"@descer", Direction::Down}};
  for (const auto& [alias, dir] : kDirections) {
    if (name != alias) continue;
    const std::string& exit = s.exits[static_cast<size_t>(dir)];
    return exit.empty() ? name : exit;
  }
  auto orName = [&](const std::string& v) { return v.empty() ? name : v; };
  if (name == "@pos") return orName(s.posic);
  if (name == "@obj") return orName(s.objeto);
  if (name == "xvlt" || name == "@xvlt") return orName(s.retScp);
  return name;
}

}  // namespace corvant
