// Conditions over registers and the screen model. Jump conditions continue
// as `goto`; execution conditions dispatch the command embedded in their own
// parameters (which may be another condition).
#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/driver.h"
#include "engine/params.h"
#include "engine/runtime.h"
#include "text/numbers.h"

namespace corvant {
namespace {

using text::parseIntOr;

enum class Test { Equal, Differ, Greater, Less };

// Equal and Differ compare the texts exactly, so "07" differs from "7". Greater and Less compare
// them as integers, and a text that is not a number counts as 0, so "abc" > "-1" holds.
bool holds(Test t, const std::string& cell, const std::string& operand) {
  switch (t) {
    case Test::Equal: return cell == operand;
    case Test::Differ: return cell != operand;
    case Test::Greater: return parseIntOr(cell, 0) > parseIntOr(operand, 0);
    case Test::Less: return parseIntOr(cell, 0) < parseIntOr(operand, 0);
  }
  // This is reached only by a Test value outside the four listed.
  return false;
}

// Texts compared by their byte codes, a prefix being the smaller.
bool between(const std::string& low, const std::string& value, const std::string& high) {
  // The bytes are compared as unsigned, so accented bytes of 128 and above sort after every ASCII
  // byte. For example, with low "1" and high "2", the value "15" is inside the range and "3" is
  // not, because the comparison is by text and not by number.
  auto less = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
  };
  return !less(value, low) && !less(high, value);
}

// An empty bound becomes "0", so a range whose missing low bound is "0" still takes most digit
// texts.
std::string orZero(const std::string& s) { return s.empty() ? "0" : s; }

// Notes of the two range tests: low+high,P4 then the bounds as numbers, then
// P4 to P9.
void traceRange(Runtime& rt, const Params& p, const std::string& low, const std::string& high) {
  // The two comma runs combine, so the trace shows an empty field between the numbers and P4.
  rt.interp.trace += low + "+" + high + "," + p.text(4) + "," + std::to_string(parseIntOr(low, 0)) + "," +
                     std::to_string(parseIntOr(high, 0)) + ",";
  for (int n = 4; n <= 9; ++n) rt.interp.trace += "," + p.text(n);
}

void jumpIfScreenModel(Runtime& rt) {
  std::string model = valueParam(rt, 1);
  // An empty model parameter means model 1.
  if (model.empty()) model = "1";
  rt.interp.trace += model;
  jumpWhen(rt, rt.state.modelo == ScreenModelSetting::fromText(model), valueParam(rt, 2));
}

template <Test T>
void jumpIfRegister(Runtime& rt) {
  auto r = checkedRegister(rt, 1);
  if (!r) return;
  const std::string operand = valueParam(rt, 2), label = valueParam(rt, 3);
  std::string& trace = rt.interp.trace;
  trace += ',';
  trace += operand;
  trace += ',';
  trace += label;
  // jumpWhen notes in the trace whether the jump was taken, and when taken the line continues as
  // goto to the label.
  jumpWhen(rt, holds(T, reg(rt, *r), operand), label);
}

void jumpIfRegisterInRange(Runtime& rt) {
  auto r = checkedRegister(rt, 1);
  if (!r) return;
  // Params are copied whole here, because continueAsGoto and continueAsEmbedded clear the
  // interpreter's parameters.
  const Params p = Params::copy(rt);
  const std::string low = orZero(p.text(2)), high = orZero(p.text(3));
  traceRange(rt, p, low, high);
  // Out of range, nothing follows and the line ends.
  if (between(low, reg(rt, *r), high)) continueAsGoto(rt, p.text(4));
}

template <Test T>
void runIfRegister(Runtime& rt) {
  auto r = checkedRegister(rt, 1);
  if (!r) return;
  const Params p = Params::copy(rt);
  rt.interp.trace += "," + p.text(2) + "+" + p.text(3);
  for (int n = 4; n <= 9; ++n) rt.interp.trace += "," + p.text(n);
  // P3 names the command to run; P4 to P9 move down to become its P1 to P6 before it is
  // dispatched.
  if (holds(T, reg(rt, *r), p.text(2))) continueAsEmbedded(rt, p, 3);
}

void runIfRegisterInRange(Runtime& rt) {
  auto r = checkedRegister(rt, 1);
  if (!r) return;
  const Params p = Params::copy(rt);
  const std::string low = orZero(p.text(2)), high = orZero(p.text(3));
  traceRange(rt, p, low, high);
  if (between(low, reg(rt, *r), high)) continueAsEmbedded(rt, p, 4);
}

template <ScreenModel Model>
void runIfScreenModel(Runtime& rt) {
  const Params p = Params::copy(rt);
  // P1 names the command; P2 onward shift down to become its parameters.
  if (rt.state.modelo == Model) continueAsEmbedded(rt, p, 1);
}

// Conditions for other editions of the kit; this runtime's edition is "jog",
// so they only trace.
void traceEditionTest(Runtime& rt) {
  const Params p = Params::copy(rt);
  // The nine parameters are joined with commas, with no comma before the first.
  for (int n = 1; n <= 9; ++n) rt.interp.trace += (n > 1 ? "," : "") + p.text(n);
}

// clang-format off
const CommandEntry kCommands[] = {
    {"ifmodo=", jumpIfScreenModel},
    {"ifmodelo=", jumpIfScreenModel},
    {"ifreg=", jumpIfRegister<Test::Equal>},
    {"ifreg#", jumpIfRegister<Test::Differ>},
    {"ifreg>", jumpIfRegister<Test::Greater>},
    {"ifreg<", jumpIfRegister<Test::Less>},
    {"ifreg~", jumpIfRegisterInRange},
    {"ifmod0", runIfScreenModel<ScreenModel::Text>},
    {"ifmod1", runIfScreenModel<ScreenModel::Picture>},
    {"ifmod2", runIfScreenModel<ScreenModel::Html>},
    {"ifmod3", runIfScreenModel<ScreenModel::Scrolling>},
    {"ifmod4", runIfScreenModel<ScreenModel::Monitor>},
    {"if=", runIfRegister<Test::Equal>},
    {"if#", runIfRegister<Test::Differ>},
    {"if>", runIfRegister<Test::Greater>},
    {"if<", runIfRegister<Test::Less>},
    {"if~", runIfRegisterInRange},
    {"ifma=", traceEditionTest},
    {"ifkor=", traceEditionTest},
};
// clang-format on

}  // namespace

void registerConditionCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
