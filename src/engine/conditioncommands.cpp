// Conditions over registers and the screen model. Jump conditions continue
// as `goto`; execution conditions dispatch the command embedded in their own
// parameters (which may be another condition).
#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/driver.h"
#include "engine/params.h"
#include "runtime/runtime.h"
#include "text/numbers.h"

namespace corvant {
namespace {

using text::parseIntOr;

enum class Test { Equal, Differ, Greater, Less };

bool holds(Test t, const std::string& cell, const std::string& operand) {
  switch (t) {
    case Test::Equal: return cell == operand;
    case Test::Differ: return cell != operand;
    case Test::Greater: return parseIntOr(cell, 0) > parseIntOr(operand, 0);
    case Test::Less: return parseIntOr(cell, 0) < parseIntOr(operand, 0);
  }
  return false;
}

// Texts compared by their byte codes, a prefix being the smaller.
bool between(const std::string& low, const std::string& value, const std::string& high) {
  auto less = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
  };
  return !less(value, low) && !less(high, value);
}

// The embedded command: P(first) is its word, the parameters after it move up.
void execute(Runtime& rt, const std::array<std::string, 9>& params, int first) {
  Interpreter& in = rt.interp;
  const std::string word = params[static_cast<size_t>(first - 1)];
  in.p = {};
  for (int i = first; i < 9; ++i) in.p[static_cast<size_t>(i - first)] = params[static_cast<size_t>(i)];
  in.trace = "Exec: " + word + " ";
  continueAs(rt, word);
}

std::array<std::string, 9> valueParams(const Runtime& rt) {
  std::array<std::string, 9> v;
  for (int i = 1; i <= 9; ++i) v[static_cast<size_t>(i - 1)] = valueParam(rt, i);
  return v;
}

std::string orZero(const std::string& s) { return s.empty() ? "0" : s; }

// Notes of the two range tests: low+high,P4 then the bounds as numbers, then
// the remaining parameters.
void traceRange(Runtime& rt, const std::array<std::string, 9>& v, const std::string& low, const std::string& high) {
  rt.interp.trace += low + "+" + high + "," + v[3] + "," + std::to_string(parseIntOr(low, 0)) + "," +
                     std::to_string(parseIntOr(high, 0)) + ",";
  for (int i = 3; i < 9; ++i) rt.interp.trace += "," + v[static_cast<size_t>(i)];
}

void jumpIfScreenModel(Runtime& rt) {
  std::string model = valueParam(rt, 1);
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
  jumpWhen(rt, holds(T, reg(rt, *r), operand), label);
}

void jumpIfRegisterInRange(Runtime& rt) {
  auto r = checkedRegister(rt, 1);
  if (!r) return;
  const auto v = valueParams(rt);
  const std::string low = orZero(v[1]), high = orZero(v[2]);
  traceRange(rt, v, low, high);
  if (between(low, reg(rt, *r), high)) continueAsGoto(rt, v[3]);
}

template <Test T>
void runIfRegister(Runtime& rt) {
  auto r = checkedRegister(rt, 1);
  if (!r) return;
  const auto v = valueParams(rt);
  rt.interp.trace += "," + v[1] + "+" + v[2];
  for (int i = 3; i < 9; ++i) rt.interp.trace += "," + v[static_cast<size_t>(i)];
  if (holds(T, reg(rt, *r), v[1])) execute(rt, v, 3);
}

void runIfRegisterInRange(Runtime& rt) {
  auto r = checkedRegister(rt, 1);
  if (!r) return;
  const auto v = valueParams(rt);
  const std::string low = orZero(v[1]), high = orZero(v[2]);
  traceRange(rt, v, low, high);
  if (between(low, reg(rt, *r), high)) execute(rt, v, 4);
}

template <ScreenModel Model>
void runIfScreenModel(Runtime& rt) {
  const auto v = valueParams(rt);
  if (rt.state.modelo == Model) execute(rt, v, 1);
}

// Conditions for other editions of the kit; this runtime's edition is "jog",
// so they only trace.
void traceEditionTest(Runtime& rt) {
  const auto v = valueParams(rt);
  for (size_t i = 0; i < v.size(); ++i) rt.interp.trace += (i ? "," : "") + v[i];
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
