#include "online/onlinecheck.h"

#include <QUrl>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>

#include "engine/runtime.h"

namespace corvant::online {
namespace {

using Clock = std::chrono::steady_clock;

struct AddrInfoDeleter {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

// Opens a connection to one address; true once it is established before the
// deadline. Waits in short slices, letting window events in between.
bool connects(Runtime& rt, const addrinfo& a, Clock::time_point deadline) {
  const int fd = ::socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a.ai_protocol);
  if (fd < 0) return false;
  bool ok = false;
  if (::connect(fd, a.ai_addr, a.ai_addrlen) == 0) {
    ok = true;
  } else if (errno == EINPROGRESS) {
    while (Clock::now() < deadline && !rt.host.quitting()) {
      pollfd p{fd, POLLOUT, 0};
      const int ready = ::poll(&p, 1, 10);
      if (ready > 0) {
        int error = 0;
        socklen_t size = sizeof error;
        ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        break;
      }
      if (ready < 0 && errno != EINTR) break;
      rt.pumpEvents();
    }
  }
  ::close(fd);
  return ok;
}

bool serverAnswers(Runtime& rt) {
  const QUrl url(QString::fromStdString(rt.state.online.serverBase));
  const std::string host = url.host().toStdString();
  if (!url.isValid() || host.empty()) return false;
  const std::string port = std::to_string(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return false;
  const std::unique_ptr<addrinfo, AddrInfoDeleter> list(found);
  const auto deadline = Clock::now() + std::chrono::milliseconds(kOnlineCheckMs);
  for (const addrinfo* a = list.get(); a; a = a->ai_next)
    if (connects(rt, *a, deadline)) return true;
  return false;
}

}  // namespace

bool isOnline(Runtime& rt) {
  if (!rt.http) return false;
  auto& known = rt.state.online.reachability;
  const auto now = Clock::now();
  if (known.known && now - known.at < std::chrono::milliseconds(kOnlineCacheMs)) return known.online;
  const bool online = serverAnswers(rt);
  known = {true, online, Clock::now()};
  return online;
}

}  // namespace corvant::online
