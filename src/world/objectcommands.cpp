#include "engine/commandtable.h"
#include "runtime/runtime.h"

namespace corvant {
namespace {

const CommandEntry kCommands[] = {
    {"__placeholder_object", [](Runtime&) {}},
};

}  // namespace

void registerObjectCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
