// savenota, qtdnotas, loadnota: online notes.
#include "engine/commandgroups.h"
#include "engine/commandtable.h"

namespace corvant {

void registerNoteCommands(CommandTable&) {}

}  // namespace corvant
