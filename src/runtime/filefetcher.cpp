/*
 * Fetching happens only when the game fetches its files and a fetcher is installed; otherwise it
 * returns false.
 */
#include "runtime/filefetcher.h"

#include "runtime/gamestate.h"

namespace corvant {

bool fetchBeforeRead(const GameState& s, std::string_view name) {
  if (!s.online.fetchFiles || !s.online.fetcher) return false;
  return s.online.fetcher->fetch(s, name);
}

}  // namespace corvant
