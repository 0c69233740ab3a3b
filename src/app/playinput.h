#pragma once
// The input file of a headless game: what a player would do, one input a
// line.
//
//   wait MS            let the game run for MS milliseconds
//   click SURFACE X Y  a left click at X,Y on the main window's component
//                      named SURFACE (Tela, TelCmd, Imp, MapJog, Voce...)
//   key NAME           a key press and release (Enter, Escape, Left, F1, A,
//                      Space, Ctrl+S: QKeySequence's names)
//   type TEXT          TEXT typed key by key: everything after "type " as it
//                      stands, blanks included
//   hold NAME MS       a key held down for MS milliseconds, for games that
//                      ask which key is down rather than which was pressed
//
// Blank lines and lines whose first non-blank character is "#" are skipped.
// The file is UTF-8 text with LF or CR LF line ends.
#include <QKeyCombination>
#include <QPoint>
#include <QString>

#include <optional>
#include <vector>

namespace corvant {

struct PlayInput {
  enum class Kind { Wait, Click, Key, Type, Hold };
  Kind kind = Kind::Wait;
  int line = 0;       // in the file, from 1
  int waitMs = 0;     // Wait, Hold
  QString surface;    // Click
  QPoint at;          // Click
  QKeyCombination key;  // Key, Hold
  QString text;       // Type
};

// The longest wait one line may ask for: an hour.
inline constexpr int kMaxWaitMs = 3600 * 1000;

// "wait", "click", "key", "type" or "hold".
const char* inputKindName(PlayInput::Kind kind);

// One line without its line end. No input for a blank line or a comment;
// `error` says what is wrong with a line that is neither and not an input.
struct PlayLine {
  std::optional<PlayInput> input;
  QString error;
};
PlayLine parsePlayLine(const QString& line);

// A whole file. On the first bad line, `error` and `errorLine` say what and
// where, and `inputs` holds the inputs before it.
struct PlayScript {
  std::vector<PlayInput> inputs;
  QString error;
  int errorLine = 0;
};
PlayScript parsePlayScript(const QString& text);

}  // namespace corvant
