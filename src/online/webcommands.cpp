// download, downlist, getnet?, temnet?, ifnet=, ifnet#, getdata, gettxt, logon, logoff, baseurl: the web and the
// server's files.
#include "engine/commandgroups.h"
#include "engine/commandtable.h"

namespace corvant {

void registerWebCommands(CommandTable&) {}

}  // namespace corvant
