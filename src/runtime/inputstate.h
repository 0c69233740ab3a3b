#pragma once
// The command line's memory and the input box's settings.
#include <string>

namespace corvant {

struct InputState {
  // The last command typed (normalised) and its first two words, which pick
  // the suggestions for a command the vocabulary lacks.
  std::string lastCommand, firstWord, secondWord;
  // The input box: the register it fills and the script run when confirmed.
  int inputRegister = 0;
  std::string followUpScript;
  // Typed characters become capitals.
  bool upperCase = false;
  // 0: the box holds a single text; above 0 it shows the register's text cut
  // into lines at "\xA7".
  int lineCount = 0;
  // "": Enter confirms. "-+": Enter confirms and the lines are joined. Any
  // other text: Enter breaks the line and Ctrl+Enter confirms (and switches
  // the mode to "-+").
  std::string endMode;
  // The monitor's command box runs typed commands instead of filling a
  // register.
  bool monitorCommandMode = false;
  // Set by the text viewer when it places the box inside its page, with the
  // top of the text line it sits on; the box then scrolls with the text.
  bool viewerMark = false;
  int viewerTop = 0;
};

}  // namespace corvant
