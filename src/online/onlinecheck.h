#pragma once
// Whether the game is online: its server can be reached. A connection to the
// server's host and port is opened (and closed at once) within
// kOnlineCheckMs, the window answering meanwhile; the answer is kept for
// kOnlineCacheMs, so a script that asks in a loop does not wait each time.
// Without a web client the game is offline.
namespace corvant {
struct Runtime;
}

namespace corvant::online {

inline constexpr int kOnlineCheckMs = 1500;
inline constexpr int kOnlineCacheMs = 5000;

bool isOnline(Runtime& rt);

}  // namespace corvant::online
