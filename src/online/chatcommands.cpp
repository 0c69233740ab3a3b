// mp_chat: the chat panel of window 1.
#include "engine/commandgroups.h"
#include "engine/commandtable.h"

namespace corvant {

void registerChatCommands(CommandTable&) {}

}  // namespace corvant
