// The main interpreter's word for the mini-game window. The first run of the
// mini-game happens inside the command, so the main script goes on only
// when it has ended.
#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/params.h"
#include "engine/runtime.h"
#include "minigame/session.h"

namespace corvant {
namespace {

void openOrCloseMiniGame(Runtime& rt) {
  const std::string script = valueParam(rt, 1);
  if (script == "off") return closeMiniGame(rt);
  openMiniGame(rt, script,
               resolvePlacement(rt, valueParam(rt, 2), valueParam(rt, 3), valueParam(rt, 4), valueParam(rt, 5)));
}

// clang-format off
const CommandEntry kCommands[] = {
    {"pelvaro", openOrCloseMiniGame},
    {"pelvaro=", openOrCloseMiniGame},
};
// clang-format on

}  // namespace

void registerMiniGameWindowCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
