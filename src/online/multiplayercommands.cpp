// multiplayer, mp_grupo, mp_getreg, mp_putobj...: groups of players sharing registers and objects.
#include "engine/commandgroups.h"
#include "engine/commandtable.h"

namespace corvant {

void registerMultiplayerCommands(CommandTable&) {}

}  // namespace corvant
