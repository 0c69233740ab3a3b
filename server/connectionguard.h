#pragma once
// cpp-httplib's server with the connection limits it lacks: a whole request
// must arrive within a time-out (its own time-out is per read, so a client
// sending a byte a second would hold a worker for ever), the request line and
// headers together are bounded, and connections accepted but not yet closed
// are bounded, those above the bound answered 503 at once.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string_view>

namespace corvant::server {

struct ConnectionLimits {
  std::chrono::milliseconds requestTimeout{30000};  // from the start of serving to the end of the body
  std::size_t maxHeaderBytes = 16384;               // request line and headers
  int maxConnections = 512;                         // open at once, waiting ones included
};

// Why reading this thread's current request failed, for the error handler:
// the library answers any failed read 400, and a request line that never
// ends with no reply at all.
enum class ReadFault { None, TimedOut, HeadersTooLarge };
ReadFault currentReadFault();

// The status and text that say why, for a fault other than None.
struct FaultReply {
  int status;
  std::string_view reason;  // of the status line
  std::string_view text;
};
FaultReply faultReply(ReadFault fault);

class GuardedServer : public httplib::Server {
 public:
  GuardedServer(const ConnectionLimits& limits, int threads);

  // Ends serving, or has serving end as soon as it starts. The library's
  // own stop() does nothing until its loop has marked itself running, so a
  // stop asked just before (a SIGTERM right after start-up) would be lost
  // and the server would go on serving.
  void stopServing();

 private:
  bool process_and_close_socket(socket_t sock) override;

  const ConnectionLimits limits_;
  std::atomic<int> open_{0};
  std::atomic<bool> stopAsked_{false};
};

}  // namespace corvant::server
