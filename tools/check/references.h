#pragma once
// Which parameter of which command word names something the game folder must
// hold: a label of the same script, another script, a picture, a sound, music,
// a video or a font. One table per dialect, one row per command word.
#include <string_view>
#include <vector>

namespace corvant::check {

enum class Ref {
  Label,           // a label of this script, written without its colon
  LabelLink,       // a label, possibly followed by "&Prm=" parts
  LabelOrScript,   // ":" + label, or a script name whose ".scp" must exist (gosub)
  LabelOrScpFile,  // a label, or a script name written with ".scp" (ifarq)
  Script,          // a script name (or link address) whose ".scp" must exist
  RunScript,       // a script started as a fresh run: ".scp", or ".scx" in a scrambled game
  LinkTarget,      // ":" + label of this script, or a script run when clicked
  MiniScript,      // a script in the mini-game's dialect, opened by the main interpreter
  Picture,         // a picture file, always
  PictureIfNamed,  // a picture file when it carries a picture extension (else text, a keyword, a number)
  Sound,           // a wave file, as written
  SoundStem,       // a wave file without its ".wav"
  Media,           // a music or video file, a web address or a player keyword
  FontFile,        // a font file
  File,            // any file of the game folder
  Command,         // the first of the parameters of an embedded command: its word, then its own parameters
  WindowCommand,   // P2 of the floating-window command chooses what P3.. mean
  ViewerCommand,   // P1 of the picture viewer's command chooses what P2.. mean
  LinkText,        // a text box's text, whose "@label|target|" words are links
};

struct ParamRef {
  int param;  // 1..9
  Ref kind;
};

struct RefRow {
  std::string_view word;
  std::vector<ParamRef> refs;
};

// The rows of the main interpreter's and of the mini-game's dialect.
const std::vector<RefRow>& mainReferences();
const std::vector<RefRow>& miniGameReferences();
// The references of `word`, or nullptr when none of its parameters names anything.
const std::vector<ParamRef>* findReferences(const std::vector<RefRow>& table, std::string_view word);

}  // namespace corvant::check
