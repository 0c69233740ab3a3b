#include "engine/commandtable.h"
#include "runtime/runtime.h"

namespace corvant {
namespace {

const CommandEntry kCommands[] = {
    {"__placeholder_map", [](Runtime&) {}},
};

}  // namespace

void registerMapCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
