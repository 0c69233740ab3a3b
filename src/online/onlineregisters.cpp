/*
 * Register access for the online commands: a reference that fails the script when out of range,
 * and the highest register a list may fill.
 */
#include "online/onlineregisters.h"

#include <algorithm>

#include "engine/params.h"
#include "engine/runtime.h"
#include "runtime/scripterror.h"

namespace corvant::online {

std::string& requiredRegister(Runtime& rt, int n) {
  if (n < 0 || n > rt.state.registerCount)
    throw ScriptError("Register " + std::to_string(n) + " is outside 0 to " + std::to_string(rt.state.registerCount));
  return reg(rt, n);  // the list itself may be shorter
}

// With a register count of 10 and six registers in the list, this gives 5.
int lastRegister(const GameState& s) { return std::min(s.registerCount, static_cast<int>(s.registers.size()) - 1); }

}  // namespace corvant::online
