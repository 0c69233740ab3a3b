#pragma once
// The execution driver: every event a game reacts to ends in one of these.
#include <string>

namespace corvant {

struct Runtime;
class Params;

// run(name, -1): the normal way to start a script.
void freshRun(Runtime& rt, std::string name);
// With start >= 0 the current line list goes on from that line, without a
// reset and without reading a script.
void run(Runtime& rt, std::string name, int start);
// Reads and runs a script without reset, trace or end-of-run steps.
void quickRun(Runtime& rt, const std::string& name);
// A clickable area whose target begins with ":".
void runFromLabel(Runtime& rt, const std::string& target);
// One tick of the run timer: runs the timer script and puts the interrupted
// script and line back.
void runTimerTick(Runtime& rt);

// A floating window's script: the lines of name + ".scp" (read afresh, never
// fetched; a missing file does nothing) run from the first in place of the
// current script's lines, on a line list of their own, through the
// interpreter and the trace as any run's lines. No reset and no end-of-run
// steps; the current script's lines, line and name are back as they were
// afterwards, also when the window's script fails. Pending events are let in
// at the end.
void runWindowScript(Runtime& rt, const std::string& name);

// One line an author types into the console (--debug), run in the current
// state as a quick run runs its lines: no reset, no trace, no end-of-run
// steps. The line runs on a line list of its own, so whatever run waits
// meanwhile, its lines, its line and the script's name are back afterwards,
// however the line ends; a line that moved the game to another script
// (`script`, a fresh run it started) leaves that script's lines in place,
// as any run does. Returns what the line traced.
std::string runConsoleLine(Runtime& rt, const std::string& line);

// The command interpreter: interprets the line at the line index and
// whatever it chains to.
void interpretLine(Runtime& rt);
// Continue as another command: the dispatcher looks `word` up next.
void continueAs(Runtime& rt, const std::string& word);
// Continue as `goto` label (the jump of every condition).
void continueAsGoto(Runtime& rt, const std::string& label);
// Continue as the command P(wordParam) of `params` names, with the
// parameters after it as its P1, P2, ...; the trace line starts afresh with
// "Exec: " and the word (the conditions that run a command carried in their
// own parameters).
void continueAsEmbedded(Runtime& rt, const Params& params, int wordParam);
// The end of every jump condition: the trace says whether it jumped, and a
// jump continues as `goto` label.
void jumpWhen(Runtime& rt, bool taken, const std::string& label);
// Appends a script name to the visit log, when one is kept.
void logVisit(Runtime& rt, const std::string& name);

// "@norte".."@descer", "@pos", "@obj", "xvlt"/"@xvlt".
std::string translateAlias(const Runtime& rt, const std::string& name);

}  // namespace corvant
