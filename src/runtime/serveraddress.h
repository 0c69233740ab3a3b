#pragma once
// Where the game's server is. Built in: a corvant-server on this machine
// (port 8080). A game folder may carry "server.txt" with the lines
// "server=ADDRESS" and "downloads=ADDRESS"; the environment variables
// CORVANT_SERVER and CORVANT_DOWNLOAD_ROOT override both, so a player or a
// test can point any game elsewhere without touching its files.
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "runtime/onlinestate.h"

namespace corvant {

inline constexpr const char* kServerFileName = "server.txt";

// An http or https address ending in "/"; nullopt for anything else.
std::optional<std::string> serverAddress(std::string text);

// Sets the server base and the download root for the run. Returns what it
// could not use (a line naming no web address), for the program's messages.
std::vector<std::string> configureServer(OnlineState& online, const QString& gameFolder);

}  // namespace corvant
