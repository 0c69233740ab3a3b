#pragma once
// The mini-game's interpreter: its run loop, its line execution and the
// helpers its commands read their parameters with. The dialect shares the
// main interpreter's splitter and "$" + name substitutions but has its own
// program counter, its own P1..P9 and its own command table.
#include <optional>
#include <string>
#include <string_view>

#include "stage/minigame.h"

namespace corvant {

struct Runtime;
struct MiniGameStage;
class CommandTable;

// The dialect's command table, filled once by registerAllMiniGameCommands().
const CommandTable& miniGameCommands();

// Whether adventure folder + name + ".scp" exists.
bool miniGameScriptExists(const Runtime& rt, const std::string& name);
// Reads that script as the current one (its name kept without ".scp"); the
// program counter is left to the caller. False, nothing changed, when the
// file does not exist.
bool loadMiniGameScript(Runtime& rt, const std::string& name);

// Runs the current script from the program counter until it passes the last
// line. With reset the pending gosub is forgotten, the input box hides and
// the pen goes home. When the loop ends the clock stops and Tela shows the
// drawing buffer. A failure ends the run and reaches the caller as a
// ScriptError naming the mini-game script, line and command.
void runMiniGame(Runtime& rt, bool reset);
// One script line: comments, labels and empty lines do nothing; a word the
// dialect does not know is ignored.
void executeMiniGameLine(Runtime& rt, const std::string& line);

// How the interpreter splits a script line before running it: trimmed, and
// a command only when it is neither empty, a comment nor a label.
MiniGameSplitLine splitMiniGameLine(const std::string& line);

// Continues at the line after the first line that reads ":" + label; nothing
// when there is none.
void miniGameJump(Runtime& rt, const std::string& label);
// The `if` family: P(wordParam) becomes the command word and the parameters
// after it become P1, P2, ...; the command runs at once.
void continueAsMiniGameCommand(Runtime& rt, int wordParam);
// The run that is under way ends after its current line.
void endMiniGameRun(Runtime& rt);

// Parameters of the command being run, numbered from 1.
// As written (after the splitter's "#" references).
const std::string& miniRaw(const Runtime& rt, int n);
// The value form; an empty parameter gives `fallbackText`.
std::string miniValue(const Runtime& rt, int n, std::string_view fallbackText = {});
// The value form as a whole number, `fallback` when it does not convert
// (an empty parameter takes `fallbackText` first).
int miniNumber(const Runtime& rt, int n, int fallback, std::string_view fallbackText = {});
// The value form as a whole number that must convert (empty counts as 0).
int miniStrictNumber(const Runtime& rt, int n);
// The register form: a register number from 0 to the register count, or
// nothing (the command then does nothing).
std::optional<int> miniRegister(const Runtime& rt, int n, std::string_view fallbackText = "0");
// A register the number of which is within the list.
std::string& miniReg(Runtime& rt, int n);

}  // namespace corvant
