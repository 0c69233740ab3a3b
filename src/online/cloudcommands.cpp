// upRegs, dwRegs: the registers, state and objects saved on the server under a code.
#include "engine/commandgroups.h"
#include "engine/commandtable.h"

namespace corvant {

void registerCloudCommands(CommandTable&) {}

}  // namespace corvant
