/*
 * Translates Qt key codes into the virtual-key numbers games use, and names those numbers.
 * virtualKeyCode tries the keypad table first for keypad keys, then letters and digits, whose Qt
 * codes already match, function keys, punctuation by physical key and a switch of control keys,
 * giving 0 for anything else. keyName turns a virtual code back into a name, while isEnterKey and
 * arrowDirection read Qt codes directly.
 */
#include "engine/keys.h"

#include <Qt>

namespace corvant {

namespace {

// The keypad's own codes: digits 96..105, then * + separator - . /.
int keypadCode(int k) {
  // Keypad digits start at 96: Key_5 gives 101. Keys missing here fall back to the general
  // mapping.
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return 96 + (k - Qt::Key_0);
  switch (k) {
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    case Qt::Key_Period:
    // A keypad comma counts as the decimal key, 110, like the period.
    case Qt::Key_Comma: return 110;
    case Qt::Key_Slash: return 111;
    default: return 0;
  }
}

// Punctuation by the key it lies on, as on a US keyboard: shifted or not,
// the same key gives the same code.
int punctuationCode(int k) {
  // Shifted digits give the digit's own code: Key_Exclam gives '1', 49, as Qt::Key_1 does.
  switch (k) {
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 186;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 188;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater: return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 222;
    default: return 0;
  }
}

}  // namespace

int virtualKeyCode(int k, bool keypad) {
  // Only keypad keys keypadCode knows are mapped here; others, such as keypad Enter, take the
  // general path.
  if (keypad)
    if (const int code = keypadCode(k)) return code;
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;  // same codes, 65..90
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return k;  // 48..57
  // F1 gives 112, F12 123, F24 135.
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
  // Asterisk and plus off the keypad are read by key position: Key_Asterisk gives '8', Key_Plus
  // 187.
  if (const int code = punctuationCode(k)) return code;
  switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;  // Shift+Tab is still the Tab key
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    default: return 0;
  }
}

bool isEnterKey(int k) { return k == Qt::Key_Return || k == Qt::Key_Enter; }

// Takes Qt key codes, unlike keyName, which takes virtual codes.
std::optional<Direction> arrowDirection(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Up: return Direction::North;
    case Qt::Key_Down: return Direction::South;
    case Qt::Key_Right: return Direction::East;
    case Qt::Key_Left: return Direction::West;
    default: return std::nullopt;
  }
}

std::string keyName(int vk) {
  switch (vk) {
    case 0: return {};
    case 8: return "Back";
    case 9: return "Tab";
    case 13: return "Enter";
    case 16: return "Shift";
    case 17: return "Ctrl";
    case 18: return "Alt";
    case 20: return "Caps";
    case 27: return "Esc";
    case 32: return "Space";
    case 33: return "PgUp";
    case 34: return "PgDw";
    case 35: return "End";
    case 36: return "Home";
    case 37: return "Left";
    case 38: return "Up";
    case 39: return "Right";
    case 40: return "Down";
    case 45: return "Ins";
    case 46: return "Del";
    default: break;
  }
  // Only F1..F12 (112..123) have names; F13 and above give their low byte as a character.
  if (vk >= 112 && vk <= 123) return "F" + std::to_string(vk - 111);
  // Codes 65 and 49 give "A" and "1"; a code over 255 keeps only its low byte.
  return std::string(1, static_cast<char>(vk & 0xFF));
}

}  // namespace corvant
