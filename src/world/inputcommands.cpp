#include "engine/commandtable.h"
#include "runtime/runtime.h"

namespace corvant {
namespace {

const CommandEntry kCommands[] = {
    {"__placeholder_input", [](Runtime&) {}},
};

}  // namespace

void registerInputCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
