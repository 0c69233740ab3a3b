#include "engine/params.h"

#include <charconv>
#include <stdexcept>

#include "engine/linesyntax.h"
#include "runtime/scripterror.h"
#include "engine/runtime.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace corvant {

std::optional<int> registerByName(const GameState& s, const std::string& name) {
  const size_t last = std::min(s.registerNames.size(), static_cast<size_t>(std::max(s.registerCount, -1) + 1));
  for (size_t i = 0; i < last; ++i)
    if (s.registerNames[i] == name) return static_cast<int>(i);
  return std::nullopt;
}

std::string numberForm(const GameState& s, const std::string& param) {
  if (param.empty() || param[0] != '$') return param;
  const std::string name = text::trim(std::string_view(param).substr(1));
  auto n = registerByName(s, name);
  return n ? std::to_string(*n) : name;
}

std::string valueForm(const GameState& s, const std::string& param) {
  if (param.empty() || param[0] != '$') return param;
  const std::string name = text::trim(std::string_view(param).substr(1));
  auto n = registerByName(s, name);
  return n ? registerAt(s.registers, *n) : name;
}

int registerNumber(const std::string& param) { return text::parseIntOr(param, 0); }

int numberOrFail(const std::string& param) {
  if (param.empty()) return 0;
  if (auto v = text::parseInt(param)) return *v;
  throw ScriptError("'" + param + "' is not a valid integer value");
}

std::optional<int> checkedRegister(Runtime& rt, int n) {
  const int r = registerNumber(numberParam(rt, n));
  char digits[16];
  rt.interp.trace.append(digits, std::to_chars(digits, digits + sizeof digits, r).ptr);
  if (r > rt.state.registerCount) {
    rt.interp.trace += " <--- registrador fora de faixa";
    return std::nullopt;
  }
  return r;
}

std::string& reg(Runtime& rt, int n) {
  registerAt(rt.state.registers, n);  // fails the run when there is no such register
  return rt.state.registers[static_cast<size_t>(n)];
}

std::string valueParam(const Runtime& rt, int n) { return valueForm(rt.state, rt.interp.P(n)); }
std::string numberParam(const Runtime& rt, int n) { return numberForm(rt.state, rt.interp.P(n)); }

Params Params::copy(Runtime& rt) {
  Params p(rt);
  for (int n = 1; n <= 9; ++n) p.values_[static_cast<size_t>(n - 1)] = valueParam(rt, n);
  p.copied_ = true;
  return p;
}

std::string Params::text(int n) const {
  return copied_ ? values_.at(static_cast<size_t>(n - 1)) : valueParam(*rt_, n);
}

int Params::number(int n) const { return numberOrFail(text(n)); }
int Params::numberOr(int n, int fallback) const { return text::parseIntOr(text(n), fallback); }
std::optional<int> Params::numberIfAny(int n) const { return text::parseInt(text(n)); }

void Params::set(int n, std::string value) {
  if (!copied_) throw std::logic_error("Params::set changes a copy, never the interpreter's parameters");
  values_.at(static_cast<size_t>(n - 1)) = std::move(value);
}

LinkRecord buttonFromParams(const Params& p) {
  LinkRecord rec;
  rec.picture = p.text(1);
  rec.target = p.text(2);
  rec.pressedPicture = p.text(8);
  rec.pressSound = p.text(9);
  rec.x = p.number(3);
  rec.y = p.number(4);
  rec.width = p.number(5);
  rec.height = p.number(6);
  return rec;
}

}  // namespace corvant
