#pragma once
// What the multiplayer commands share with each other and with the end of
// the program: the position line, posting objects, dropping a leaving
// player's objects and leaving the group when the program ends.
#include <cstddef>
#include <string>

#include "runtime/http.h"

namespace corvant {
struct Runtime;
struct GameState;
}  // namespace corvant

namespace corvant::online {

// Object records come in eight lines per object: name, ..., location (3),
// ..., the drop mark "*" (5), ...
inline constexpr size_t kFieldsPerObject = 8;

// player name | location | tag, as "Jog" carries it: this player's, or with
// the name a join is asking for.
std::string positionLine(const GameState& s);
std::string positionLine(const GameState& s, const std::string& player);

// Applies the standard header set to the client and returns it (null stays
// null, and the request then fails).
HttpClient* withHeaders(HttpClient* http);

// Sends object i's eight fields, joined by "|", to the group's shared
// objects. The reply carries nothing the game uses.
void postObject(Runtime& rt, HttpClient* http, int i);

enum class Drop { Carried, Marked };
// A leaving player's objects stay where the player is: every object the
// player carries (Carried), or only those marked "*" in field 5 (Marked),
// gets the current location and is posted.
void dropObjects(Runtime& rt, HttpClient* http, Drop which);

// A player still in a group when the program ends tells the server so and
// drops the marked objects. Failures end this step quietly: the program
// ends anyway.
void leaveGroupOnExit(Runtime& rt, HttpClient& http);

}  // namespace corvant::online
