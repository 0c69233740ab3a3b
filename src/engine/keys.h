#pragma once
// Keys as games know them: the virtual-key codes of the system the kit was
// made for, and their names.
#include <optional>
#include <string>

#include "runtime/gamestate.h"

namespace corvant {

// The virtual-key code of a Qt key (Qt::Key), `keypad` when it came from the
// numeric keypad; 0 for keys games cannot name.
int virtualKeyCode(int qtKey, bool keypad = false);
// Either Enter key: the main one or the keypad's.
bool isEnterKey(int qtKey);
// The way an arrow key walks: Up north, Down south, Right east, Left west.
std::optional<Direction> arrowDirection(int qtKey);
// "Left", "F1", ...; a code without a name gives the character of its low
// byte (letters and digits give themselves); 0 gives "".
std::string keyName(int virtualKey);

}  // namespace corvant
