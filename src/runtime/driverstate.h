#pragma once
// The execution driver's state: the current script's lines, where the run
// is, and what it returns to or runs later. Every run, nested or not,
// shares it.
#include <string>

#include "engine/linelist.h"
#include "runtime/failurereport.h"

namespace corvant {

struct DriverState {
  LineList lines;
  int lineIndex = 0;
  bool runInProgress = false;
  std::string returnScript;
  int returnLine = -1;
  int recallCountdown = 0;  // half-seconds
  std::string recallScript;
  int triggerCountdown = 0;
  std::string triggerScript;
  std::string timerScript;
  std::string visitLogName;

  // A window's timer script is running; the windows' ticks never run
  // inside one another.
  bool windowScriptRunning = false;
  // Where a window script (or a line typed into the authors' console)
  // failed, for the error box: by the time the box shows, the interrupted
  // script's lines and line are back in place.
  ScriptPlace windowFailureAt;
};

}  // namespace corvant
