#pragma once
// What the game's online side keeps for the whole run: where its server is,
// and the multiplayer state. None of it is saved with the game.
#include <string>

namespace corvant {

struct MultiplayerState {
  bool on = false;            // requests of the multiplayer commands are sent only while on
  std::string group;          // the group this player has joined
  std::string player;         // this player's name (nick) in the group
  std::string tag;            // free text sent with the player's position
  long long lastMessage = 0;  // highest chat message number already shown
  std::string error;          // the last failure reply, for mp_geterro
};

struct OnlineState {
  // The game server's address, ending in "/": the endpoints are below
  // serverBase + "corvant/xolmu/", the game's files below serverBase +
  // "html/brenthal/<save name>/". The download root is where `downlist`
  // finds its folders. Both start at a corvant-server on this machine.
  std::string serverBase = "http://127.0.0.1:8080/";
  std::string downloadRoot = "http://127.0.0.1:8080/";
  std::string prefix() const { return serverBase + "corvant/xolmu/"; }

  MultiplayerState multiplayer;
};

}  // namespace corvant
