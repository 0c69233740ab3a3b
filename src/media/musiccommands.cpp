#include "engine/commandtable.h"
#include "runtime/runtime.h"

namespace corvant {
namespace {

const CommandEntry kCommands[] = {
    {"__placeholder_music", [](Runtime&) {}},
};

}  // namespace

void registerMusicCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
