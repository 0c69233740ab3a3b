// The dialect's register words. They share the main interpreter's
// conversions but not its checks: a register outside the list does nothing
// and nothing is traced.
#include <algorithm>
#include <cstdint>

#include "engine/commandtable.h"
#include "engine/registerarithmetic.h"
#include "engine/runtime.h"
#include "minigame/dialectgroups.h"
#include "minigame/interpreter.h"
#include "runtime/savedgame.h"
#include "runtime/scripterror.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace corvant {
namespace {

using text::parseIntOr;


std::string blanksAndCommas(std::string s) {
  s = text::replaceAll(s, "~", " ");
  return text::replaceAll(s, "^", ",");
}

void setRegister(Runtime& rt) {
  if (const auto r = miniRegister(rt, 1)) miniReg(rt, *r) = miniValue(rt, 2);
}

// dup and swap: `count` registers one at a time upward, up to the last one.
void copyRange(Runtime& rt, bool exchange) {
  const int last = rt.state.registerCount;
  const int target = miniNumber(rt, 1, 0, "0");
  const int source = miniNumber(rt, 2, 0, "0");
  const std::string countText = exchange ? miniRaw(rt, 3) : miniValue(rt, 3);
  const int count = parseIntOr(countText.empty() ? std::string("1") : countText, 1);
  if (target < 0 || source < 0) return;
  for (int i = 0; i < count && target + i <= last && source + i <= last; ++i) {
    std::string& to = miniReg(rt, target + i);
    std::string& from = miniReg(rt, source + i);
    if (exchange) std::swap(to, from);
    else to = from;
  }
}
void copyRegisters(Runtime& rt) { copyRange(rt, false); }
void swapRegisters(Runtime& rt) { copyRange(rt, true); }

void appendToRegister(Runtime& rt) {
  if (const auto r = miniRegister(rt, 1)) miniReg(rt, *r) += blanksAndCommas(miniValue(rt, 2));
}

void trimRegister(Runtime& rt) {
  if (const auto r = miniRegister(rt, 1)) miniReg(rt, *r) = text::trim(miniReg(rt, *r));
}

// A text over several lines: from the apostrophe in P2 to the next one; the
// lines it takes are not run. "#" + number at the start of a line stands for
// that register's text.
void captureText(Runtime& rt, bool append) {
  const auto r = miniRegister(rt, 1);
  if (!r) return;
  MiniGameStage& mg = rt.stage.minigame;
  std::string piece = miniValue(rt, 2);
  if (!piece.empty() && piece[0] == '\'') piece.erase(0, 1);
  std::string collected = append ? miniReg(rt, *r) : std::string();
  while (piece.find('\'') == std::string::npos) {
    if (!piece.empty() && piece[0] == '#') {
      const auto n = text::parseInt(std::string_view(piece).substr(1));
      piece = n && *n >= 0 && *n <= rt.state.registerCount ? miniReg(rt, *n) : std::string();
    }
    collected += blanksAndCommas(piece) + " ";
    ++mg.pc;
    // Past the last line the text closes by itself.
    piece = mg.pc < static_cast<int>(mg.lines.size()) ? text::trim(mg.lines[static_cast<size_t>(mg.pc)]) : "'";
  }
  collected += piece.substr(0, piece.find('\''));
  miniReg(rt, *r) = collected;
}
void setText(Runtime& rt) { captureText(rt, false); }
void appendText(Runtime& rt) { captureText(rt, true); }

void arithmetic(Runtime& rt, RegisterOp op) {
  const auto r = miniRegister(rt, 1);
  if (!r) return;
  const bool multiplicative = op == RegisterOp::Mul || op == RegisterOp::Div;
  const int32_t b = multiplicative ? miniNumber(rt, 2, 1, "1") : miniNumber(rt, 2, 0, "0");
  applyRegisterOp(miniReg(rt, *r), op, b, rt.random, *r);
}
void addToRegister(Runtime& rt) { arithmetic(rt, RegisterOp::Add); }
void subtractFromRegister(Runtime& rt) { arithmetic(rt, RegisterOp::Sub); }
void multiplyRegister(Runtime& rt) { arithmetic(rt, RegisterOp::Mul); }
void divideRegisterWhole(Runtime& rt) { arithmetic(rt, RegisterOp::Div); }
void addRandomToRegister(Runtime& rt) { arithmetic(rt, RegisterOp::Random); }

void step(Runtime& rt, int delta) {
  if (const auto r = miniRegister(rt, 1)) stepRegister(miniReg(rt, *r), delta);
}
void incrementRegister(Runtime& rt) { step(rt, 1); }
void decrementRegister(Runtime& rt) { step(rt, -1); }

void divideRegisterDecimal(Runtime& rt) {
  const auto r = miniRegister(rt, 1);
  if (!r) return;
  divideRegisterDecimally(miniReg(rt, *r), text::parseDecimal(miniValue(rt, 2, "1")).value_or(1.0), *r);
}

void storeLinkParameter(Runtime& rt) {
  const auto r = miniRegister(rt, 1);
  if (!r) return;
  const std::string which = miniValue(rt, 2);
  const LinkParams& link = rt.state.link;
  if (which == "prm") miniReg(rt, *r) = link.prm;
  else if (which == "prx") miniReg(rt, *r) = link.prx;
  else if (which == "pry") miniReg(rt, *r) = link.pry;
}

// As the main interpreter's: the whole name list is written at once, so the
// name survives a run that fails later.
void nameRegister(Runtime& rt) {
  GameState& s = rt.state;
  const std::string p1 = miniRaw(rt, 1).empty() ? "0" : miniRaw(rt, 1);
  std::string name = miniRaw(rt, 2);
  if (name.empty()) name = "reg" + p1;
  const int n = parseIntOr(p1, 0);
  if (n < 0 || n > s.registerCount || static_cast<size_t>(n) >= s.registerNames.size()) return;
  s.registerNames[static_cast<size_t>(n)] = name;
  writeSaveFile(s, s.saveName() + ".nrg", s.registerNames);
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
    {"regtxt=", setText},
    {"regtxt+", appendText},
    {"reg-", subtractFromRegister},
    {"sub", subtractFromRegister},
    {"reg+", addToRegister},
    {"add", addToRegister},
    {"dec", decrementRegister},
    {"inc", incrementRegister},
    {"reg*", multiplyRegister},
    {"mul", multiplyRegister},
    {"reg:", divideRegisterDecimal},
    {"div", divideRegisterDecimal},
    {"reg/", divideRegisterWhole},
    {"int", divideRegisterWhole},
    {"reg?", addRandomToRegister},
    {"rand", addRandomToRegister},
    {"param=", storeLinkParameter},
    {"defreg", nameRegister},
    {"defreg=", nameRegister},
    {"regnome=", nameRegister},
    {"regname=", nameRegister},
};
// clang-format on

}  // namespace

void registerMiniGameRegisterCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
