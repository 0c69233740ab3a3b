#pragma once
// What the game's online side keeps for the whole run: where its server is,
// and the multiplayer state. None of it is saved with the game.
#include <chrono>
#include <string>

namespace corvant {

class FileFetcher;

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

  // Kept from the configuration as start-up read it (indexes 103 and 105):
  // files are fetched from the server before they are read, and a file whose
  // local copy carries the server's date is not fetched again.
  bool fetchFiles = false;
  bool checkDates = false;
  // Does the fetching; installed by the program, null where nothing may
  // reach the network.
  FileFetcher* fetcher = nullptr;

  // The last answer of the online test and when it was found, so a script
  // that asks in a loop does not wait on the network each time.
  struct Reachability {
    bool known = false;
    bool online = false;
    std::chrono::steady_clock::time_point at;
  } reachability;

  MultiplayerState multiplayer;
};

}  // namespace corvant
