/*
 * Answers whether the server can be reached: it reuses the last answer while that is younger than
 * kOnlineCacheMs, and otherwise tries a connection.
 */
#include "online/onlinecheck.h"

#include <chrono>

#include "engine/runtime.h"
#include "online/curlhttp.h"

namespace corvant::online {

bool isOnline(Runtime& rt) {
  if (!rt.http) return false;
  auto& known = rt.state.online.reachability;
  using Clock = std::chrono::steady_clock;
  if (known.known && Clock::now() - known.at < std::chrono::milliseconds(kOnlineCacheMs)) return known.online;
  // While waiting, the window keeps handling events, and the attempt stops once the host is
  // quitting.
  const bool online = connects(rt.state.online.serverBase, kOnlineCheckMs, [&rt] {
    rt.pumpEvents();
    return !rt.host.quitting();
  });
  known = {true, online, Clock::now()};
  return online;
}

}  // namespace corvant::online
