#pragma once
#include "endpoints.h"

namespace corvant::server {

// ONdatarq.php?Pfx=save&Arq=name: the date of the server's copy, "dd/MM/yyyy".
Reply fileDate(const Call& call);
// ONlstarq.php?Pfx=save: "Ok!", then one file name per line.
Reply fileList(const Call& call);

}  // namespace corvant::server
