#pragma once
// Parameter helpers shared by every command: the "$" + name substitutions.
#include <array>
#include <optional>
#include <string>

#include "runtime/linktable.h"

namespace corvant {

struct Runtime;
struct GameState;

// The register carrying `name`, searched from 0 to the register count.
std::optional<int> registerByName(const GameState& s, const std::string& name);
// "$" + name: the number form gives the register's number, the value form
// its content; a name no register carries gives the name itself. Other texts
// are returned unchanged.
std::string numberForm(const GameState& s, const std::string& param);
std::string valueForm(const GameState& s, const std::string& param);

// P(n) after the value / number form.
std::string valueParam(const Runtime& rt, int n);
std::string numberParam(const Runtime& rt, int n);

// A register number from a parameter already substituted: empty counts as
// "0", text that does not convert as 0.
int registerNumber(const std::string& param);
// A number a command cannot do without: empty counts as 0, anything else
// that is not a number ends the run.
int numberOrFail(const std::string& param);
// The range check most register commands use: the number (from the number
// form of P(n)) goes to the trace; above the register count the trace gets
// " <--- registrador fora de faixa" and the result is empty. A negative
// number passes and fails later, when the register is used.
std::optional<int> checkedRegister(Runtime& rt, int n);
// Register n for reading or writing; a number outside the list fails the run.
std::string& reg(Runtime& rt, int n);

// The parameters P1..P9 of the command being run, numbered from 1 as scripts
// number them. A view reads the interpreter's parameters at each call, as
// valueParam does; a copy takes all nine at once, for a handler that lets
// events in while it works (a nested run replaces the interpreter's
// parameters) or hands changed parameters on. The strict conversions end the
// run with a ScriptError, like every conversion without a fallback.
class Params {
 public:
  explicit Params(Runtime& rt) : rt_(&rt) {}
  static Params copy(Runtime& rt);

  // P(n) in its value form.
  std::string text(int n) const;
  // The value form as a whole number: empty counts as 0, anything else that
  // does not convert fails the run.
  int number(int n) const;
  // The value form as a whole number; `fallback` when it does not convert.
  int numberOr(int n, int fallback) const;
  // The value form as a whole number; nothing when it does not convert.
  std::optional<int> numberIfAny(int n) const;
  // Replaces P(n) of a copy, in its value form.
  void set(int n, std::string value);

 private:
  Runtime* rt_;
  bool copied_ = false;
  std::array<std::string, 9> values_;
};

// A button as the link commands give it: picture or text, target, x, y,
// width, height, (cursor), pressed picture, press sound. The numbers must
// convert; the cursor is each command's own rule and is left to it.
LinkRecord buttonFromParams(const Params& p);

}  // namespace corvant
