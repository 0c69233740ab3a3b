#include "engine/guard.h"

#include <exception>
#include <utility>

#include "runtime/failurereport.h"
#include "runtime/scripterror.h"
#include "engine/runtime.h"
#include "text/strings.h"

namespace corvant {
namespace {

ScriptPlace where(const Runtime& rt) {
  const GameState& s = rt.state;
  return {s.script, s.driver.lineIndex, text::trim(rt.interp.sourceLine)};
}

}  // namespace

bool runGuarded(Runtime& rt, const std::function<void()>& work) {
  std::string message;
  try {
    work();
    return true;
  } catch (const std::exception& e) {
    message = e.what();
  }
  // A run abandoned by a failure is over: label links must start runs again
  // instead of only moving the line index of a run that no longer exists.
  rt.state.driver.runInProgress = false;
  rt.trace->write(rt.interp.trace + " <--- " + message);
  // A window script that failed has already put the script it interrupted
  // back; it left word of where it failed.
  FailureReport report{message, std::exchange(rt.state.driver.windowFailureAt, {}), rt.trace->recent().lines()};
  if (!report.place.known()) report.place = where(rt);
  writeFailureReport(rt.state.paths.gameFolder, reportText(report));
  rt.host.runFailed(report);
  return false;
}

}  // namespace corvant
