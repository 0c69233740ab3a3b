#pragma once
// The chat endpoints: a group's messages, read per location, and who is
// there to read them.
#include "endpoints.h"

namespace corvant::server {

Reply postMessage(const Call& call);       // MPputmsg.php
Reply newMessages(const Call& call);       // MPgetmsg.php
Reply chatParticipants(const Call& call);  // MPgetjgs.php

}  // namespace corvant::server
