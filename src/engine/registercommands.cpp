// Register commands: setting, copying, arithmetic, names and engine variables.
#include <cstdint>

#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/linesyntax.h"
#include "engine/params.h"
#include "engine/registerarithmetic.h"
#include "runtime/scripterror.h"
#include "engine/textcapture.h"
#include "engine/runtime.h"
#include "runtime/savedgame.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace corvant {
namespace {

using text::parseIntOr;

void setRegister(Runtime& rt) {
  auto r = checkedRegister(rt, 1);
  if (!r) return;
  const std::string v = valueParam(rt, 2);
  reg(rt, *r) = v;
  rt.interp.trace += "," + v;
}

void appendToRegister(Runtime& rt) {
  auto r = checkedRegister(rt, 1);
  if (!r) return;
  const std::string v = substituteAllMarkers(valueParam(rt, 2), rt.state.modelo.model());
  reg(rt, *r) += v;
  rt.interp.trace += "," + v;
}

void trimRegister(Runtime& rt) {
  auto r = checkedRegister(rt, 1);
  if (!r) return;
  std::string& v = reg(rt, *r);
  v = text::trim(v);
}

// The arithmetic family: register P1 op P2 with the operand's fallback.
void arithmetic(Runtime& rt, RegisterOp op) {
  auto r = checkedRegister(rt, 1);
  if (!r) return;
  const bool multiplicative = op == RegisterOp::Mul || op == RegisterOp::Div;
  const int32_t b = parseIntOr(valueParam(rt, 2), multiplicative ? 1 : 0);
  rt.interp.trace += "," + std::to_string(b);
  applyRegisterOp(reg(rt, *r), op, b, rt.random, *r);
}

void addToRegister(Runtime& rt) { arithmetic(rt, RegisterOp::Add); }
void subtractFromRegister(Runtime& rt) { arithmetic(rt, RegisterOp::Sub); }
void multiplyRegister(Runtime& rt) { arithmetic(rt, RegisterOp::Mul); }
void divideRegister(Runtime& rt) { arithmetic(rt, RegisterOp::Div); }
void addRandomToRegister(Runtime& rt) { arithmetic(rt, RegisterOp::Random); }

void step(Runtime& rt, int delta) {
  if (auto r = checkedRegister(rt, 1)) stepRegister(reg(rt, *r), delta);
}
void incrementRegister(Runtime& rt) { step(rt, 1); }
void decrementRegister(Runtime& rt) { step(rt, -1); }

void divideRegisterDecimal(Runtime& rt) {
  auto r = checkedRegister(rt, 1);
  if (!r) return;
  const std::string p2 = valueParam(rt, 2);
  const double divisor = p2.empty() ? 1.0 : text::parseDecimal(p2).value_or(1.0);
  rt.interp.trace += "," + text::formatGeneral(divisor);
  divideRegisterDecimally(reg(rt, *r), divisor, *r);
}

// dup/copy and swap/trocar: k registers from b onto a, one at a time upward.
void copyRange(Runtime& rt, bool exchange) {
  const int a0 = parseIntOr(numberParam(rt, 1), 0);
  const int b0 = parseIntOr(numberParam(rt, 2), 0);
  const std::string p3 = exchange ? rt.interp.P(3) : valueParam(rt, 3);
  const int k = parseIntOr(p3, 1);
  rt.interp.trace += std::to_string(a0) + "," + std::to_string(b0);
  if (a0 > rt.state.registerCount) return void(rt.interp.trace += " <--- registrador 1 fora de faixa");
  if (b0 > rt.state.registerCount) return void(rt.interp.trace += " <--- registrador 2 fora de faixa");
  for (int i = 0; i < k; ++i) {
    std::string& to = reg(rt, a0 + i);
    std::string& from = reg(rt, b0 + i);
    if (exchange) std::swap(to, from);
    else to = from;
  }
}
void copyRegisters(Runtime& rt) { copyRange(rt, false); }
void swapRegisters(Runtime& rt) { copyRange(rt, true); }

void captureTextIntoRegister(Runtime& rt) { captureText(rt, CaptureMode::RegisterReplace); }
void appendTextToRegister(Runtime& rt) { captureText(rt, CaptureMode::RegisterAppend); }

void copyRegisterIndirect(Runtime& rt) {
  const int a = parseIntOr(valueParam(rt, 1), 0), b = parseIntOr(valueParam(rt, 2), 0);
  rt.interp.trace += std::to_string(a) + "," + std::to_string(b);
  const std::string v = reg(rt, b);
  reg(rt, a) = v;
}

void appendRegisterIndirect(Runtime& rt) {
  const int a = parseIntOr(valueParam(rt, 1), 0), b = parseIntOr(valueParam(rt, 2), 0);
  rt.interp.trace += std::to_string(a) + "," + std::to_string(b);
  const std::string v = reg(rt, b);
  reg(rt, a) += v;
}

void clearRegisters(Runtime& rt) {
  for (int i = 0; i < rt.state.registerCount; ++i) reg(rt, i).clear();
}

void formatRegisterAsMoney(Runtime& rt) {
  std::string& cell = reg(rt, parseIntOr(valueParam(rt, 1), 0));
  const std::string money = text::formatMoney(text::parseDecimal(cell).value_or(0.0));
  cell = "R$ " + (money.empty() ? std::string("0") : money);
}

void storeStateVariable(Runtime& rt) {
  auto r = checkedRegister(rt, 1);
  if (!r) return;
  const GameState& s = rt.state;
  const std::string name = valueParam(rt, 2);
  std::string value;
  if (name == "Modelo" || name == "Model") value = s.modelo.text();
  else if (name == "Script") value = s.script;
  else if (name == "IniScp") value = s.iniScp;
  else if (name == "RetScp") value = s.retScp;
  else if (name == "Posic") value = s.posic;
  else if (name == "Objeto") value = s.objeto;
  rt.interp.trace += "," + value;
  if (value.empty()) return void(rt.interp.trace += " <--- vari\xE1vel desconhecida");
  reg(rt, *r) = value;
}

void storeLinkParameter(Runtime& rt) {
  auto r = checkedRegister(rt, 1);
  if (!r) return;
  const std::string which = valueParam(rt, 2);
  rt.interp.trace += "," + which;
  const LinkParams& link = rt.state.link;
  if (which == "prm" || which == "Prm") reg(rt, *r) = link.prm;
  else if (which == "prx" || which == "Prx") reg(rt, *r) = link.prx;
  else if (which == "pry" || which == "Pry") reg(rt, *r) = link.pry;
  else rt.interp.trace += " <--- par\xE2metro desconhecido";
}

// Names a register and writes the whole name list at once, so names survive
// even a run that fails later.
void nameRegister(Runtime& rt) {
  GameState& s = rt.state;
  const std::string p1 = rt.interp.P(1).empty() ? "0" : rt.interp.P(1);
  std::string name = rt.interp.P(2);
  if (name.empty()) name = "reg" + p1;
  const int n = parseIntOr(p1, 0);
  rt.interp.trace += p1 + "," + name;
  if (n < 0 || static_cast<size_t>(n) >= s.registerNames.size())
    throw ScriptError("Register " + std::to_string(n) + " cannot be named: the name list has " +
                      std::to_string(s.registerNames.size()) + " entries");
  s.registerNames[static_cast<size_t>(n)] = name;
  writeSaveFile(s, s.saveName() + ".nrg", s.registerNames);
}

void clearRegisterNames(Runtime& rt) {
  rt.state.registerNames.assign(static_cast<size_t>(std::max(rt.state.registerCount, -1) + 1), std::string());
}

// clang-format off
const CommandEntry kCommands[] = {
    {"reg=", setRegister},
    {"dup", copyRegisters},
    {"copy", copyRegisters},
    {"swap", swapRegisters},
    {"trocar", swapRegisters},
    {"reg$", appendToRegister},
    {"concat", appendToRegister},
    {"trim", trimRegister},
    {"regtxt=", captureTextIntoRegister},
    {"regtxt+", appendTextToRegister},
    {"reg-", subtractFromRegister},
    {"dec", decrementRegister},
    {"reg+", addToRegister},
    {"inc", incrementRegister},
    {"reg*", multiplyRegister},
    {"reg/", divideRegister},
    {"reg:", divideRegisterDecimal},
    {"reg?", addRandomToRegister},
    {"regind=", copyRegisterIndirect},
    {"regind+", appendRegisterIndirect},
    {"clearregs", clearRegisters},
    {"ckearegs", clearRegisters},
    {"convreg$", formatRegisterAsMoney},
    {"getvar=", storeStateVariable},
    {"getvar", storeStateVariable},
    {"param=", storeLinkParameter},
    {"defreg", nameRegister},
    {"defreg=", nameRegister},
    {"regnome=", nameRegister},
    {"regname=", nameRegister},
    {"regnome", nameRegister},
    {"regname", nameRegister},
    {"clearnomeregs", clearRegisterNames},
};
// clang-format on

}  // namespace

void registerRegisterCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
