#pragma once
// The multiplayer endpoints: groups and their players, the server's clock,
// and each group's shared registers and objects.
#include "endpoints.h"

namespace corvant::server {

Reply joinOrLeaveGroup(const Call& call);  // MPentragrp.php
Reply listGroups(const Call& call);        // MPgetgrupos.php
Reply listPlayers(const Call& call);       // MPgetjogadores.php
Reply putPosition(const Call& call);       // MPputjogpos.php
Reply serverTime(const Call& call);        // MPgetdtime.php
Reply getRegisters(const Call& call);      // MPgetreg.php
Reply putRegisters(const Call& call);      // MPputreg.php
Reply getObject(const Call& call);         // MPgetobj.php
Reply putObject(const Call& call);         // MPputobj.php

}  // namespace corvant::server
