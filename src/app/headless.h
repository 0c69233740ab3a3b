#pragma once
// A game played without a window on screen, a display or sound, its inputs
// read from a file: authors check their games with it, by hand or in CI.
//
// The game starts as the opening click would start it. Each input goes in
// once the game is idle (no script running) and is carried out through the
// same events a player's mouse and keyboard make; a `wait` lets the game's
// timers and clock run. The game is expected to end itself (`encerrar`);
// the exit status says how the run went.
#include "runtime/startup.h"

namespace corvant {

enum HeadlessStatus {
  kHeadlessEnded = 0,          // the game ended itself
  kHeadlessFailed = 1,         // a script failed, or the game could not start
  kHeadlessBadInput = 2,       // the input file is unreadable, or a line is bad
  kHeadlessInputsRanOut = 3,   // no inputs left and the game still running
  kHeadlessTimedOut = 4,       // the time limit ran out
};

// Before the QApplication is made: Qt's offscreen platform unless the user
// chose one, and SDL's silent driver whatever the user chose.
void prepareHeadlessEnvironment();

// Plays the game `launch` names (QApplication made, working directory set)
// and returns the exit status.
int playHeadless(const LaunchOptions& launch);

}  // namespace corvant
