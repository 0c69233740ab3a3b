#pragma once
// The command line's memory and the input box's settings.
#include <string>

namespace corvant {

struct InputState {
  // The last command typed (normalised) and its first two words.
  std::string lastCommand, firstWord, secondWord;
  // The input box: the register it fills and the script run when confirmed.
  int inputRegister = 0;
  std::string followUpScript;
  bool upperCase = false;
  int lineCount = 0;  // 0: a single text
  std::string endMode;
  // The monitor's command box runs typed commands instead of filling a
  // register.
  bool monitorCommandMode = false;
};

}  // namespace corvant
