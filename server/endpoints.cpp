#include "endpoints.h"

#include "chatendpoints.h"
#include "cloudendpoints.h"
#include "fileendpoints.h"
#include "multiplayerendpoints.h"
#include "noteendpoints.h"

namespace corvant::server {
namespace {

// clang-format off
constexpr Endpoint kEndpoints[] = {
    {"corvant/xolmu/ONdatarq.php", Method::Get, fileDate},
    {"corvant/xolmu/ONlstarq.php", Method::Get, fileList},
    {"corvant/xolmu/ONsavenota.php", Method::Post, saveNote},
    {"corvant/xolmu/ONqtdnotas.php", Method::Get, countNotes},
    {"corvant/xolmu/ONloadnota.php", Method::Get, loadNote},
    {"corvant/xolmu/xolmu/qvUPregs.php", Method::Post, uploadSave},
    {"corvant/xolmu/xolmu/qvDWregs.php", Method::Get, downloadSave},
    {"corvant/xolmu/MPentragrp.php", Method::Get, joinOrLeaveGroup},
    {"corvant/xolmu/MPgetgrupos.php", Method::Get, listGroups},
    {"corvant/xolmu/MPgetjogadores.php", Method::Get, listPlayers},
    {"corvant/xolmu/MPputjogpos.php", Method::Get, putPosition},
    {"corvant/xolmu/MPgetdtime.php", Method::Get, serverTime},
    {"corvant/xolmu/MPgetreg.php", Method::Get, getRegisters},
    {"corvant/xolmu/MPputreg.php", Method::Post, putRegisters},
    {"corvant/xolmu/MPgetobj.php", Method::Get, getObject},
    {"corvant/xolmu/MPputobj.php", Method::Post, putObject},
    {"corvant/xolmu/MPputmsg.php", Method::Post, postMessage},
    {"corvant/xolmu/MPgetmsg.php", Method::Get, newMessages},
    {"corvant/xolmu/MPgetjgs.php", Method::Get, chatParticipants},
};
// clang-format on

}  // namespace

const Endpoint* findEndpoint(std::string_view path) {
  for (const Endpoint& e : kEndpoints)
    if (e.path == path) return &e;
  return nullptr;
}

std::span<const Endpoint> allEndpoints() { return kEndpoints; }

bool Settings::servesGame(std::string_view game) const {
  if (games.empty()) return true;
  for (const std::string& g : games)
    if (g == game) return true;
  return false;
}

Reply badRequest(std::string_view why) { return {400, "Erro: " + std::string(why)}; }

}  // namespace corvant::server
