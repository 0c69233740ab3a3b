/*
 * Keeps a group's shared objects in step with this game. Object records form one flat list, eight
 * lines per object, read and written through field(). postObject joins one object's lines and
 * posts them. dropObjects moves a leaving player's objects to the current location and posts each.
 * leaveGroupOnExit tells the server the player leaves, then drops the marked objects.
 */
#include "online/multiplayer.h"

#include "engine/runtime.h"
#include "online/endpoints.h"
#include "online/replies.h"
#include "runtime/scripterror.h"

namespace corvant::online {
namespace {

constexpr size_t kLocationField = 3;
constexpr size_t kDropMarkField = 5;

// Whole objects only: 17 record lines count as 2 objects.
size_t objectCount(const GameState& s) { return s.objectRecords.size() / kFieldsPerObject; }
// Unchecked index: object must be below objectCount and k below kFieldsPerObject.
std::string& field(GameState& s, size_t object, size_t k) { return s.objectRecords[object * kFieldsPerObject + k]; }

}  // namespace

std::string positionLine(const GameState& s, const std::string& player) {
  return player + "|" + s.posic + "|" + s.online.multiplayer.tag;
}

std::string positionLine(const GameState& s) { return positionLine(s, s.online.multiplayer.player); }

HttpClient* withHeaders(HttpClient* http) {
  if (http) http->setRequestHeaders();
  return http;
}

void postObject(Runtime& rt, HttpClient* http, int i) {
  GameState& s = rt.state;
  std::string fields;
  for (size_t k = 0; k < kFieldsPerObject; ++k) {
    if (k) fields += '|';
    fields += field(s, static_cast<size_t>(i), k);
  }
  const std::string url =
      endpointUrl(s.online, "MPputobj.php",
                  {{"Grp", s.online.multiplayer.group}, {"Pfx", s.saveName()}, {"Obj", std::to_string(i)}});
  // The joined lines travel as the form field Txt in the request body, not in the address; a
  // failed request throws ScriptError.
  postOrFail(withHeaders(http), url, "Txt", fields, "MPputobj.php");
}

void dropObjects(Runtime& rt, HttpClient* http, Drop which) {
  GameState& s = rt.state;
  const std::string player = s.online.multiplayer.player;
  // Objects with no location are nowhere in the game; no player carries them.
  if (player.empty()) return;
  for (size_t i = 0; i < objectCount(s); ++i) {
    if (field(s, i, kLocationField) != player) continue;
    if (which == Drop::Marked && field(s, i, kDropMarkField) != "*") continue;
    // The location changes here before posting, so the record the server gets already holds the
    // current location.
    field(s, i, kLocationField) = s.posic;
    postObject(rt, http, static_cast<int>(i));
  }
}

void leaveGroupOnExit(Runtime& rt, HttpClient& http) {
  GameState& s = rt.state;
  MultiplayerState& mp = s.online.multiplayer;
  // Nothing to leave unless multiplayer is on and both a group and a player are set.
  if (!mp.on || mp.group.empty() || mp.player.empty()) return;
  try {
    const std::string url =
        endpointUrl(s.online, "MPentragrp.php",
                    {{"Pfx", s.saveName()}, {"Grp", mp.group}, {"Opc", "out"}, {"Jog", positionLine(s)}});
    const std::string reply = getOrFail(withHeaders(&http), url, "MPentragrp.php");
    // A reply without the leading '*' becomes the error text, and group and player stay set, so
    // nothing is dropped.
    if (!successData(reply)) return void(mp.error = reply);
    dropObjects(rt, &http, Drop::Marked);
    // Cleared only after the drop, because dropObjects finds the carried objects by this player
    // name.
    mp.group.clear();
    mp.player.clear();
  } catch (const ScriptError&) {
    // No script is running to stop; the program ends as it would have.
  }
}

}  // namespace corvant::online
