// saveregs, saveobjs, loadregs, reset.
#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/linesyntax.h"
#include "engine/params.h"
#include "runtime/scripterror.h"
#include "runtime/files.h"
#include "engine/runtime.h"
#include "runtime/savedgame.h"
#include "text/numbers.h"
#include "text/strings.h"
#include "world/objects.h"

namespace corvant {
namespace {

// The suffix is added only when text::contains finds ".rgs" nowhere in the name, so a name holding
// it anywhere, not only at the end, is kept as it is.
std::string withRgs(std::string name) {
  if (!text::contains(name, ".rgs")) name += ".rgs";
  return name;
}

void saveRegisterFile(Runtime& rt) {
  std::string name = valueParam(rt, 1);
  if (name.empty()) name = rt.state.saveName();
  name = withRgs(name);
  // When saveFilePath refuses the name, only the trace records it, as the name followed by
  // files::kOutsideGameFolder, and no file is written.
  if (!saveFilePath(rt.state, name)) return void(rt.interp.trace += name + files::kOutsideGameFolder);
  writeRegisters(rt.state, name);
}

void saveObjectRecords(Runtime& rt) { writeObjectRecords(rt.state); }

// Copies P4 + 1 lines of a register file, from line P3, into the registers
// from P2.
void loadRegisterFile(Runtime& rt) {
  GameState& s = rt.state;
  const std::string p1 = valueParam(rt, 1), p2 = valueParam(rt, 2), p3 = valueParam(rt, 3), p4 = valueParam(rt, 4);
  std::string& trace = rt.interp.trace;
  trace += p1 + "," + p2 + "," + p3 + "," + p4;

  // With no first parameter the save's whole register file replaces the registers, whatever its
  // length; the other three parameters were traced but are not used.
  if (p1.empty()) {
    const QString path = files::join(s.paths.adventureFolder, s.saveName() + ".rgs");
    auto lines = files::readLines(path);
    if (!lines) throw ScriptError("Cannot read the register file " + files::display(path));
    s.registers = std::move(*lines);
    return;
  }
  const QString path = files::join(s.paths.adventureFolder, withRgs(p1));
  // A missing file is only noted in the trace, while an existing file that cannot be read fails
  // the run.
  if (!files::exists(path)) {
    trace += " <--- arquivo n\xE3o existe";
    return;
  }
  auto lines = files::readLines(path);
  if (!lines) throw ScriptError("Cannot read the register file " + files::display(path));
  const int total = static_cast<int>(lines->size());
  // Each of these checks appends a note to the trace and returns before any register changes.
  if (p2.empty()) return void(trace += " <--- n\xE3o definiu registrador inicial");
  auto first = text::parseInt(p2);
  if (!first) return void(trace += " <--- registrador inicial n\xE3o num\xE9rico");
  // first may equal registerCount; the loop below throws if a target passes registers.size().
  if (*first < 0 || *first > s.registerCount) return void(trace += " <--- registrador fora da faixa");
  auto from = text::parseInt(p3);
  if (!from) return void(trace += " <--- \xEDndice inicial n\xE3o num\xE9rico");
  if (*from < 0 || *from >= total) return void(trace += " <--- \xEDndice maior que total de linhas");
  auto count = text::parseInt(p4);
  if (!count) return void(trace += " <--- quantidade n\xE3o num\xE9rica");
  if (*count < 0 || *count > total) return void(trace += " <--- quantidade maior que total de linhas");

  // Line by line: a range that runs past the end of the file, or past the
  // last register, fails the run where it gets there and keeps what it
  // copied before.
  for (int64_t i = 0; i <= *count; ++i) {
    const int64_t line = *from + i, target = *first + i;
    if (line >= total)
      throw ScriptError("loadregs: line " + std::to_string(line) + " is past the end of " + files::display(path) +
                        " (" + std::to_string(total) + " lines)");
    if (target >= static_cast<int64_t>(s.registers.size()))
      throw ScriptError("loadregs: register " + std::to_string(target) + " does not exist");
    s.registers[static_cast<size_t>(target)] = (*lines)[static_cast<size_t>(line)];
  }
}

void clearUpTo(std::vector<std::string>& list, int registerCount) {
  // A negative count leaves the list unchanged.
  if (registerCount < 0) return;
  // Grows the list so that index registerCount exists, then empties entries 0 through
  // registerCount, which is registerCount + 1 entries.
  if (list.size() < static_cast<size_t>(registerCount) + 1) list.resize(static_cast<size_t>(registerCount) + 1);
  for (int i = 0; i <= registerCount; ++i) list[static_cast<size_t>(i)].clear();
}

void resetStore(Runtime& rt) {
  GameState& s = rt.state;
  rt.interp.trace += rt.interp.P(1);
  const std::string what = valueParam(rt, 1), p2 = valueParam(rt, 2);
  // Separate ifs, not a chain: a word matching none of them does nothing, and p2 is used only by
  // "objs"/"obj" and "mapa".
  if (what == "objs" || what == "obj") rebuildRecords(s, p2);
  if (what == "regs" || what == "reg") clearUpTo(s.registers, s.registerCount);
  if (what == "defs" || what == "nomeregs") clearUpTo(s.registerNames, s.registerCount);
  if (what == "mapa" && !p2.empty()) {
    const auto path = files::writablePath(s.paths.gameFolder, s.paths.adventureFolder, p2);
    // A path that writablePath refuses is only traced; a permitted path that does not exist is
    // left alone.
    if (!path) rt.interp.trace += "," + p2 + files::kOutsideGameFolder;
    else if (files::exists(*path)) files::remove(*path);
  }
  if (what == "prms" || what == "param") s.link.clear();
}

// clang-format off
const CommandEntry kCommands[] = {
    {"saveregs", saveRegisterFile},
    {"saveobjs", saveObjectRecords},
    {"loadregs", loadRegisterFile},
    {"reset", resetStore},
};
// clang-format on

}  // namespace

// Adds the four commands of kCommands to the table under their script names.
void registerSavedGameCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
