#pragma once
// A game may keep its files on its server: a file is then fetched from there
// just before the runtime reads it, and at start-up the server's list of the
// game's files is fetched whole. The readers (saved game, scripts, object
// files, pictures) call fetchBeforeRead(); the online side implements the
// fetching and the program installs it.
#include <string_view>

namespace corvant {

struct GameState;

class FileFetcher {
 public:
  virtual ~FileFetcher() = default;
  // Brings the server's copy of `name` into the game: true when a new copy
  // was written. Any failure leaves the local file as it was.
  virtual bool fetch(const GameState& s, std::string_view name) = 0;
  // Fetches every file the server lists for this game.
  virtual void fetchListed(const GameState& s) = 0;
};

// Fetches `name` when the game fetches its files and a fetcher is installed;
// true when a new copy was written.
bool fetchBeforeRead(const GameState& s, std::string_view name);

}  // namespace corvant
