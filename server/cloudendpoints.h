#pragma once
#include "endpoints.h"

namespace corvant::server {

// xolmu/qvUPregs.php?Pfx=save&Idx=id&Codigo=code&Script=..&ScpRet=..&Posic=..&Cmd=0,
// POST field "RegsObj" (every register followed by CR LF): stores a fresh
// save. With Cmd=1 (and no state keys) "RegsObj" is every object-record line
// followed by "|", and replaces the objects of that save. The reply is the
// status text the game shows the player.
Reply uploadSave(const Call& call);
// xolmu/qvDWregs.php?Pfx=save&Idx=id&Codigo=code: "100", the registers,
// "fim-fim", the location, the return script, the script and the object
// lines, one per line; or only a status line.
Reply downloadSave(const Call& call);

}  // namespace corvant::server
