#include "connectionguard.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace corvant::server {
namespace {

using Clock = std::chrono::steady_clock;

thread_local ReadFault readFault = ReadFault::None;
// Set on the accepting thread while it refuses a connection above the bound.
thread_local bool refusing = false;

std::chrono::milliseconds toMilliseconds(time_t sec, time_t usec) {
  return std::chrono::seconds(sec) +
         std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::microseconds(usec));
}

// True when fd is ready for events within the time; false on time-out or error.
bool waitFor(socket_t fd, short events, std::chrono::milliseconds time) {
  pollfd p{fd, events, 0};
  const int ms = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, time.count()));
  int ready;
  do {
    ready = ::poll(&p, 1, ms);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

void addressOf(socket_t fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage addr{};
  socklen_t length = sizeof addr;
  const int got = peer ? getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &length)
                       : getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  if (got != 0) return;
  std::array<char, NI_MAXHOST> host{};
  std::array<char, NI_MAXSERV> service{};
  if (getnameinfo(reinterpret_cast<sockaddr*>(&addr), length, host.data(), host.size(), service.data(), service.size(),
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return;
  ip = host.data();
  port = std::atoi(service.data());
}

// The library's socket stream, with a deadline on all reading and a count of
// the bytes before the blank line that ends the headers.
class GuardedStream final : public httplib::Stream {
 public:
  GuardedStream(socket_t sock, const ConnectionLimits& limits, std::chrono::milliseconds readTimeout,
                std::chrono::milliseconds writeTimeout)
      : sock_(sock),
        limits_(limits),
        deadline_(Clock::now() + limits.requestTimeout),
        readTimeout_(readTimeout),
        writeTimeout_(writeTimeout) {}

  bool is_readable() const override { return next_ < filled_ || waitFor(sock_, POLLIN, readWait()); }
  bool is_writable() const override { return waitFor(sock_, POLLOUT, writeTimeout_); }

  ssize_t read(char* ptr, size_t size) override {
    if (next_ == filled_ && !fill()) return -1;
    const std::size_t n = std::min(size, filled_ - next_);
    if (!countHeaders(n)) return -1;
    std::memcpy(ptr, buffer_.data() + next_, n);
    next_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    wrote_ = true;
    if (!is_writable()) return -1;
    ssize_t sent;
    do {
      sent = ::send(sock_, ptr, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(sock_, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(sock_, false, ip, port); }
  socket_t socket() const override { return sock_; }

  bool wrote() const { return wrote_; }

 private:
  // Rounded up, so a wait cut short by the deadline ends past it.
  std::chrono::milliseconds untilDeadline() const {
    return std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
  }
  std::chrono::milliseconds readWait() const { return std::min(readTimeout_, untilDeadline()); }

  bool fill() {
    const auto left = untilDeadline();
    if (!waitFor(sock_, POLLIN, std::min(readTimeout_, left))) {
      if (left <= readTimeout_) readFault = ReadFault::TimedOut;
      return false;
    }
    ssize_t n;
    do {
      n = ::recv(sock_, buffer_.data(), buffer_.size(), 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    next_ = 0;
    filled_ = static_cast<std::size_t>(n);
    return true;
  }

  // Counts the headers' bytes among the next n to be handed out; false when
  // they pass the bound before the blank line. The body is not counted.
  bool countHeaders(std::size_t n) {
    static constexpr std::string_view kEnd = "\r\n\r\n";
    for (std::size_t i = 0; i < n && matched_ < kEnd.size(); ++i) {
      const char c = buffer_[next_ + i];
      matched_ = c == kEnd[matched_] ? matched_ + 1 : c == '\r' ? 1 : 0;
      if (++headerBytes_ > limits_.maxHeaderBytes) {
        readFault = ReadFault::HeadersTooLarge;
        return false;
      }
    }
    return true;
  }

  const socket_t sock_;
  const ConnectionLimits& limits_;
  const Clock::time_point deadline_;
  const std::chrono::milliseconds readTimeout_;
  const std::chrono::milliseconds writeTimeout_;
  std::array<char, 4096> buffer_{};
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  std::size_t headerBytes_ = 0;
  std::size_t matched_ = 0;  // of the "\r\n\r\n" that ends the headers
  bool wrote_ = false;
};

void closeSocket(socket_t sock) {
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
}

// Closes a connection cut off while its client was still sending. Closing
// with its bytes unread would reset the connection, and the reset can
// overtake the reply that says why; so the reply is finished first and what
// still comes is read and dropped for a moment.
void closeAfterFault(socket_t sock) {
  ::shutdown(sock, SHUT_WR);
  const auto end = Clock::now() + std::chrono::seconds(1);
  std::array<char, 4096> sink{};
  while (waitFor(sock, POLLIN, std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now())) &&
         ::recv(sock, sink.data(), sink.size(), 0) > 0) {
  }
  ::close(sock);
}

// A short reply written by the guard itself, where the library writes none.
// It fits an empty send buffer, so it does not block.
void sendReply(socket_t sock, std::string_view statusLine, std::string_view extraHeaders, std::string_view body) {
  const std::string reply = "HTTP/1.1 " + std::string(statusLine) + "\r\n" + std::string(extraHeaders) +
                            "Connection: close\r\nContent-Type: text/plain; charset=windows-1252\r\n"
                            "Content-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
  ::send(sock, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Refused without reading the request, on the accepting thread, so a fresh
// socket whose send buffer is empty.
void refuseBusy(socket_t sock) {
  sendReply(sock, "503 Service Unavailable", "Retry-After: 1\r\n", "Erro: the server is busy; try again");
  // What the client sent already is read and dropped: closing with unread
  // bytes would reset the connection and could lose the reply.
  std::array<char, 4096> sink{};
  while (::recv(sock, sink.data(), sink.size(), MSG_DONTWAIT) > 0) {
  }
  ::shutdown(sock, SHUT_WR);
  ::close(sock);
}

// The worker threads, and the count of connections handed to them and not
// yet closed. One above the bound is refused on the accepting thread itself,
// at once, rather than waiting behind the others.
class BoundedQueue final : public httplib::TaskQueue {
 public:
  BoundedQueue(int threads, int most, std::atomic<int>& open)
      : pool_(static_cast<std::size_t>(threads)), most_(most), open_(open) {}

  void enqueue(std::function<void()> fn) override {
    if (open_.fetch_add(1) >= most_) {
      --open_;
      refusing = true;
      fn();
      refusing = false;
      return;
    }
    pool_.enqueue([this, fn = std::move(fn)] {
      fn();
      --open_;
    });
  }
  void shutdown() override { pool_.shutdown(); }
  void on_idle() override { pool_.on_idle(); }

 private:
  httplib::ThreadPool pool_;
  const int most_;
  std::atomic<int>& open_;
};

}  // namespace

ReadFault currentReadFault() { return readFault; }

FaultReply faultReply(ReadFault fault) {
  if (fault == ReadFault::TimedOut) return {408, "Request Timeout", "Erro: the request took too long to arrive"};
  return {431, "Request Header Fields Too Large", "Erro: the request's headers are too large"};
}

GuardedServer::GuardedServer(const ConnectionLimits& limits, int threads) : limits_(limits) {
  // The library makes the queue once its loop has marked itself running:
  // from here on its stop() takes effect, so a stop asked before is carried
  // out now. Either this sees the request, or the request sees the loop
  // running (both flags are sequentially consistent).
  new_task_queue = [this, threads] {
    if (stopAsked_) stop();
    return new BoundedQueue(threads, limits_.maxConnections, open_);
  };
}

void GuardedServer::stopServing() {
  stopAsked_ = true;
  stop();
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  if (refusing) {
    refuseBusy(sock);
    return false;
  }
  readFault = ReadFault::None;
  GuardedStream stream(sock, limits_, toMilliseconds(read_timeout_sec_, read_timeout_usec_),
                       toMilliseconds(write_timeout_sec_, write_timeout_usec_));
  // Each connection carries one request (see HttpServer).
  bool closed = false;
  const bool served = process_request(stream, true, closed, nullptr);
  // A request line cut short is dropped by the library without a word.
  if (readFault != ReadFault::None && !stream.wrote()) {
    const FaultReply reply = faultReply(readFault);
    sendReply(sock, std::to_string(reply.status) + ' ' + std::string(reply.reason), {}, reply.text);
  }
  if (readFault == ReadFault::None) {
    closeSocket(sock);
  } else {
    closeAfterFault(sock);
  }
  return served;
}

}  // namespace corvant::server
