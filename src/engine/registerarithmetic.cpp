#include "engine/registerarithmetic.h"

#include <algorithm>

#include "runtime/scripterror.h"
#include "text/numbers.h"

namespace corvant {
namespace {

int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

[[noreturn]] void divisionByZero(int n) { throw ScriptError("Division by zero (register " + std::to_string(n) + ")"); }

}  // namespace

void applyRegisterOp(std::string& cell, RegisterOp op, int32_t operand, std::mt19937& random, int n) {
  const int64_t a = text::parseIntOr(cell, 0);
  int64_t result = 0;
  switch (op) {
    case RegisterOp::Add: result = a + operand; break;
    case RegisterOp::Sub: result = a - operand; break;
    case RegisterOp::Mul: result = a * operand; break;
    case RegisterOp::Random: {
      std::uniform_int_distribution<int32_t> draw(std::min(operand, 0), std::max(operand, 0));
      result = a + draw(random);
      break;
    }
    case RegisterOp::Div:
      if (operand == 0) divisionByZero(n);
      result = a / operand;  // INT_MIN / -1 wraps like the rest
      break;
  }
  cell = std::to_string(wrap(result));
}

void stepRegister(std::string& cell, int delta) { cell = std::to_string(wrap(int64_t{text::parseIntOr(cell, 0)} + delta)); }

void divideRegisterDecimally(std::string& cell, double divisor, int n) {
  if (divisor == 0) divisionByZero(n);
  cell = text::formatGeneral(text::parseIntOr(cell, 0) / divisor);
}

}  // namespace corvant
