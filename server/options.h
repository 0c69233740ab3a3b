#pragma once
// The command line of corvant-server.
#include <optional>
#include <string>
#include <vector>

namespace corvant::server {

struct Options {
  std::string dataDir;             // the server's own folder: the SQLite database lives here
  std::string host;                // address to listen on
  int port = 0;                    // 0 = any free port (printed at start)
  std::string databaseUrl;         // empty = SQLite in dataDir
  std::string filesDir;            // web root for game files; empty = dataDir/files
  std::string basePath = "/";      // where the server's addresses begin; '/' at both ends
  std::vector<std::string> games;  // the games served; empty = any
  int playerTimeoutSeconds = 120;  // silence after which a player has left
  int threads = 16;                // worker threads, each with its own database connection
  int rateLimit = 50;              // requests a second per client address; 0 = no limit
  int rateBurst = 200;             // requests an address may send at once before the rate applies
  int requestTimeoutSeconds = 30;  // a whole request must arrive within this
  int maxHeaderBytes = 16384;      // request line and headers together
  int maxConnections = 512;        // connections open at once, waiting ones included
  bool help = false;
  bool version = false;
};

struct OptionsResult {
  std::optional<Options> options;
  std::string error;  // set when options is empty
};

OptionsResult parseOptions(int argc, const char* const* argv);
std::string helpText();

}  // namespace corvant::server
