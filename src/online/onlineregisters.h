#pragma once
// Registers as the online commands use them.
#include <string>

namespace corvant {
struct Runtime;
struct GameState;
}  // namespace corvant

namespace corvant::online {

// Register n where a number outside 0 .. register count fails the run (the
// note and cloud commands).
std::string& requiredRegister(Runtime& rt, int n);
// The highest register a list may fill: the register count, or lower while
// the register list is shorter (after a cloud download of fewer registers).
int lastRegister(const GameState& s);

}  // namespace corvant::online
