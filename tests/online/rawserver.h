#pragma once
// A one-connection web server for the client's tests, doing what a real
// server should not: it records the request and then answers with fixed
// bytes, stalls, or streams without end. Given a list of answers it takes
// one connection for each, in turn (answers should close the connection).
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvant::testing {

// A socket listening on a free port of `address` (in host order); its port
// is written to `port`.
inline int listeningSocket(in_addr_t address, int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(address);
  socklen_t size = sizeof addr;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  listen(fd, 4);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
  port = ntohs(addr.sin_port);
  return fd;
}

class RawServer {
 public:
  enum class Mode { Answer, Stall, Flood };

  explicit RawServer(Mode mode, std::string answer = {})
      : RawServer(mode, std::vector<std::string>{std::move(answer)}) {}
  explicit RawServer(std::vector<std::string> answers) : RawServer(Mode::Answer, std::move(answers)) {}
  RawServer(Mode mode, std::vector<std::string> answers) : mode_(mode), answers_(std::move(answers)) {
    fd_ = listeningSocket(INADDR_LOOPBACK, port_);
    thread_ = std::thread([this] { serve(); });
  }
  ~RawServer() {
    done_ = true;
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }

  std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // The request as it arrived (head and body), once the reply has gone.
  std::string request() const {
    std::lock_guard lock(mutex_);
    return requests_.empty() ? std::string() : requests_.front();
  }
  // Every request so far, in the order they came.
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void serve() {
    for (const std::string& answer : answers_)
      if (!serveOne(answer)) return;
  }

  bool serveOne(const std::string& answer) {
    int c = -1;
    std::string text;
    char buffer[65536];
    // A connection closed before it sends anything is the runtime's online
    // check probing the port: it is not a request.
    while (text.empty()) {
      c = accept(fd_, nullptr, nullptr);
      if (c < 0) return false;
      while (text.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(c, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
      }
      if (text.empty()) close(c);
    }
    if (const auto length = text.find("Content-Length: "); length != std::string::npos) {
      const std::size_t want = text.find("\r\n\r\n") + 4 + std::stoul(text.substr(length + 16));
      while (text.size() < want) {
        const ssize_t n = recv(c, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
      }
    }
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(text);
    }
    if (mode_ == Mode::Answer) {
      send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
    } else if (mode_ == Mode::Flood) {
      const std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
      send(c, head.data(), head.size(), MSG_NOSIGNAL);
      const std::string chunk(65536, 'x');
      while (!done_ && send(c, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0) {
      }
    } else {
      while (!done_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(c);
    return true;
  }

  Mode mode_;
  std::vector<std::string> answers_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> done_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace corvant::testing
