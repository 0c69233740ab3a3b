/*
 * Runs mini-game scripts line by line on the stage's own program counter. runMiniGame steps pc
 * through the lines. Each line is split the first time it runs and the split is cached in the line
 * list. execute copies the split into the shared command record, resolves "#" references and
 * dispatches through the dialect's table. Handlers read their parameters back from that record
 * through miniRaw, miniValue and the other helpers, and change the flow by moving pc. A failure
 * ends the run and leaves as a MiniGameError that carries the script, line and command.
 */
#include "minigame/interpreter.h"

#include <exception>
#include <memory>

#include "engine/commandtable.h"
#include "engine/linesyntax.h"
#include "engine/params.h"
#include "engine/runtime.h"
#include "minigame/dialectgroups.h"
#include "runtime/files.h"
#include "runtime/scripterror.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace corvant {
namespace {

// A failure that already says where in the mini-game it happened, so a run
// nested in another is not located twice.
class MiniGameError : public ScriptError {
 public:
  using ScriptError::ScriptError;
};

QString scriptPath(const Runtime& rt, const std::string& name) {
  return files::join(rt.state.paths.adventureFolder, name + ".scp");
}

std::string located(const MiniGameStage& mg, const std::string& message) {
  return message + "\n\nMini-game script: " + mg.script + ".scp, line " + std::to_string(mg.pc + 1) + "\n" +
         mg.command.line + "\nCommand: " + mg.command.word;
}

// What every run does when its loop ends, whether it ended or failed.
void finishRun(MiniGameStage& mg) {
  mg.running = false;
  mg.FRate.stop();
  mg.frames = 0;
  // A copy, so drawing into the buffer after the run does not change what Tela shows.
  mg.Tela.setPicture(mg.buffer.copy());
}

}  // namespace

MiniGameSplitLine splitMiniGameLine(const std::string& line) {
  MiniGameSplitLine out;
  out.text = text::trim(line);
  // A leading '/' marks a comment and ':' a label; these lines stay trimmed but unsplit.
  out.command = !out.text.empty() && out.text[0] != '/' && out.text[0] != ':';
  if (!out.command) return out;
  CommandSplit split = splitRaw(out.text);
  out.word = std::move(split.word);
  out.params = std::move(split.params);
  return out;
}

namespace {

// Line i as split, worked out the first time it runs.
std::shared_ptr<const MiniGameSplitLine> splitLine(const MiniGameScriptLines& lines, size_t i) {
  // The cache grows to match the lines, and each slot stays empty until its line first runs.
  if (lines.split.size() != lines.size()) lines.split.resize(lines.size());
  auto& slot = lines.split[i];
  if (!slot) slot = std::make_shared<const MiniGameSplitLine>(splitMiniGameLine(lines[i]));
  return slot;
}

// Runs a split command line: its "#" register references are read afresh
// each time.
void execute(Runtime& rt, const MiniGameSplitLine& line) {
  MiniGameCommand& c = rt.stage.minigame.command;
  c.line = line.text;
  c.word = line.word;
  // Reloaded from the split on every run, so a "#" reference reads the register's current value
  // rather than the value from an earlier pass.
  for (size_t i = 0; i < c.p.size(); ++i) {
    c.p[i] = line.params[i];
    if (!c.p[i].empty() && c.p[i][0] == '#')
      readRegisterReference(c.p[i], c.word, rt.state.registers, rt.state.registerCount);
  }
  // An `if` whose condition holds hands on to the command it carries.
  do {
    // Cleared before each dispatch, so only a handler that calls continueAsMiniGameCommand causes
    // another round with the shifted word.
    c.redispatch = false;
    const Handler handler = miniGameCommands().find(c.word);
    if (!handler) return;
    handler(rt);
  } while (c.redispatch);
}

}  // namespace

const CommandTable& miniGameCommands() {
  // Built once, on the first call.
  static const CommandTable table = [] {
    CommandTable t;
    registerAllMiniGameCommands(t);
    return t;
  }();
  return table;
}

void registerAllMiniGameCommands(CommandTable& table) {
  registerMiniGameFlowCommands(table);
  registerMiniGameRegisterCommands(table);
  registerMiniGameInputCommands(table);
  registerMiniGameCanvasCommands(table);
  registerMiniGameShapeCommands(table);
  registerMiniGameBufferCommands(table);
  registerMiniGameColourCommands(table);
  registerMiniGameGridCommands(table);
  registerMiniGameTileCommands(table);
  registerMiniGameSpriteCommands(table);
}

bool miniGameScriptExists(const Runtime& rt, const std::string& name) { return files::exists(scriptPath(rt, name)); }

bool loadMiniGameScript(Runtime& rt, const std::string& name) {
  // A missing file returns false and leaves the lines and the script name untouched.
  auto lines = files::readLines(scriptPath(rt, name));
  if (!lines) return false;
  MiniGameStage& mg = rt.stage.minigame;
  mg.lines.replace(std::move(*lines));
  mg.script = name;
  return true;
}

void runMiniGame(Runtime& rt, bool reset) {
  MiniGameStage& mg = rt.stage.minigame;
  // pc is not touched here; callers set it before the run.
  if (reset) {
    mg.running = true;
    mg.InputReg.hide();
    mg.returnLine = -1;
    mg.returnScript.clear();
    mg.pen.position = QPoint(0, 0);
  }
  try {
    // The loop ends when pc leaves the line range, which endMiniGameRun and closeMiniGame cause by
    // pushing it past the end, or when the host stops runs.
    while (mg.pc >= 0 && mg.pc < static_cast<int>(mg.lines.size()) && !rt.host.runsStopped()) {
      // Held, not borrowed: a nested run started while this line waits may
      // replace the lines.
      const std::shared_ptr<const MiniGameSplitLine> line = splitLine(mg.lines, static_cast<size_t>(mg.pc));
      if (line->command) execute(rt, *line);
      // A handler that moved pc still gets this step.
      ++mg.pc;
    }
  } catch (const MiniGameError&) {
    finishRun(mg);
    throw;
  } catch (const std::exception& e) {
    // Any other exception gets the script, line and command appended before it leaves as a
    // MiniGameError.
    const std::string message = located(mg, e.what());
    finishRun(mg);
    throw MiniGameError(message);
  }
  finishRun(mg);
}

void executeMiniGameLine(Runtime& rt, const std::string& line) {
  const MiniGameSplitLine split = splitMiniGameLine(line);
  if (split.command) execute(rt, split);
}

void miniGameJump(Runtime& rt, const std::string& label) {
  const MiniGameScriptLines& lines = rt.stage.minigame.lines;
  // The label index is built on the first jump and is kept in the line list.
  if (!lines.labelsIndexed) {
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string t = text::trim(lines[i]);
      if (!t.empty() && t[0] == ':') lines.labels.emplace(t.substr(1), static_cast<int>(i));  // the first one wins
    }
    lines.labelsIndexed = true;
  }
  // The loop's own step then moves on to the line after the label.
  if (const auto it = lines.labels.find(label); it != lines.labels.end()) rt.stage.minigame.pc = it->second;
}

void continueAsMiniGameCommand(Runtime& rt, int wordParam) {
  MiniGameCommand& c = rt.stage.minigame.command;
  std::array<std::string, 9> shifted;
  // Example: with wordParam 3, P3 becomes the word, P4..P9 become P1..P6, and P7..P9 are empty.
  for (int i = wordParam + 1; i <= 9; ++i) shifted[static_cast<size_t>(i - wordParam - 1)] = c.P(i);
  c.word = c.P(wordParam);
  c.p = std::move(shifted);
  c.redispatch = true;
}

void endMiniGameRun(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  // Past the end even after the loop's ++pc, so the loop stops once the current line has finished.
  mg.pc = static_cast<int>(mg.lines.size()) + 10;
}

const std::string& miniRaw(const Runtime& rt, int n) { return rt.stage.minigame.command.P(n); }

std::string miniValue(const Runtime& rt, int n, std::string_view fallbackText) {
  const std::string& raw = miniRaw(rt, n);
  // An empty parameter skips valueForm, and the fallback is returned as written.
  if (raw.empty()) return std::string(fallbackText);
  return valueForm(rt.state, raw);
}

int miniNumber(const Runtime& rt, int n, int fallback, std::string_view fallbackText) {
  return text::parseIntOr(miniValue(rt, n, fallbackText), fallback);
}

int miniStrictNumber(const Runtime& rt, int n) { return numberOrFail(miniValue(rt, n)); }

std::optional<int> miniRegister(const Runtime& rt, int n, std::string_view fallbackText) {
  const std::string& raw = miniRaw(rt, n);
  // Uses numberForm instead of valueForm; text that does not parse selects register 0.
  const std::string form = raw.empty() ? std::string(fallbackText) : numberForm(rt.state, raw);
  const int r = text::parseIntOr(form, 0);
  // 0 up to registerCount, both inclusive.
  if (r < 0 || r > rt.state.registerCount) return std::nullopt;
  return r;
}

std::string& miniReg(Runtime& rt, int n) {
  auto& registers = rt.state.registers;
  // The bound is the register list's size, not registerCount.
  if (n < 0 || static_cast<size_t>(n) >= registers.size())
    throw ScriptError("Register " + std::to_string(n) + " is outside 0 to " + std::to_string(rt.state.registerCount));
  return registers[static_cast<size_t>(n)];
}

}  // namespace corvant
