#include "engine/guard.h"

#include <exception>
#include <utility>

#include "runtime/scripterror.h"
#include "engine/runtime.h"
#include "text/strings.h"

namespace corvant {
namespace {

std::string where(const Runtime& rt) {
  const GameState& s = rt.state;
  return "Script: " + s.script + ".scp, line " + std::to_string(s.driver.lineIndex) + "\n" + text::trim(rt.interp.sourceLine);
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
  std::string at = std::exchange(rt.state.driver.windowFailureAt, {});
  if (at.empty()) at = where(rt);
  rt.host.runFailed(message + "\n\n" + at);
  return false;
}

}  // namespace corvant
