#include "engine/commandtable.h"
#include "runtime/runtime.h"

namespace corvant {
namespace {

const CommandEntry kCommands[] = {
    {"__placeholder_location", [](Runtime&) {}},
};

}  // namespace

void registerLocationCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
