#pragma once
// The command line `Input`, the input box `InputReg` and the text-mode page's
// keyboard and mouse.
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>


namespace corvant {

struct Runtime;

// Upper case as the vocabulary is written: "a".."z" and the accented letters
// of Portuguese and Spanish; every other byte (e.g. "\xE8") stays.
std::string normaliseCommand(std::string_view text);

// The text before the first blank, and the text from there to the next blank
// (empty when two blanks follow each other).
struct CommandWords {
  std::string first, second;
};
CommandWords commandWords(const std::string& command);

// Vocabulary words similar to a command missing from it, each followed by
// CR LF: those containing the first word, or both words when there is a
// second one. At most 12; words beginning with "/" are never offered.
std::string commandSuggestions(const std::vector<std::string>& vocabulary, const CommandWords& words);
constexpr int kMaxSuggestions = 12;

// The command vocabulary's lines, read afresh. A missing or unreadable file
// fails the run.
std::vector<std::string> readVocabulary(const Runtime& rt);
// The script the vocabulary names for a normalised command; empty when it
// names none.
std::string lookUpCommand(const Runtime& rt, const std::string& command);

// The typed text, trimmed and normalised, becomes the last command; returns
// it.
std::string rememberCommand(Runtime& rt, const std::string& typed);

// What Enter on the command line does with its text `typed`. An empty text
// repeats the location's description; any other is looked up in the
// vocabulary and runs its script, or answers by screen model when the
// vocabulary lacks it. `emptyLine` is called once the lookup succeeded, before
// anything runs: a vocabulary that cannot be read leaves the typed text where
// it was. Fails the run like any script step; callers from events guard it.
void runTypedCommand(Runtime& rt, const std::string& typed, const std::function<void()>& emptyLine = {});

// Enter released in the monitor's command box while its command mode is on,
// with the box's text `typed`: an empty box repeats the location's
// description; otherwise the command is remembered and looked up, the box
// emptied (`emptyBox`), the input register takes the script's name, and that
// script runs, or the input follow-up script when the vocabulary has none.
void runMonitorCommand(Runtime& rt, const std::string& typed, const std::function<void()>& emptyBox);
// The input box's lines for a register's text: "\xA7" after a character ends a
// line and goes; each line is trimmed.
std::vector<std::string> splitBoxLines(const std::string& text);

// Hides the input boxes of the main and the monitor window and clears the
// mark the text viewer sets when it places the box inside its page. Every
// fresh run and every game load starts this way.
void hideInputBoxes(Runtime& rt);

// Keys on the command line: Enter runs what is typed there; F1, F2 and F4
// type and run the stored commands, F3 brings back the last one; the arrows
// take the location's exits. Released keys act, so a key held down acts
// once.
void enterOnCommandLine(Runtime& rt);
void commandLineKeyReleased(Runtime& rt, int qtKey);
// The open input box answered: its text (one line, or several joined) goes
// to the input register, the box closes and the follow-up script runs.
void confirmInputBox(Runtime& rt, bool multiLine);

}  // namespace corvant
