#pragma once
// A one-connection web server for the client's tests, doing what a real
// server should not: it records the request and then answers with fixed
// bytes, stalls, or streams without end.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace corvant::testing {

class RawServer {
 public:
  enum class Mode { Answer, Stall, Flood };

  explicit RawServer(Mode mode, std::string answer = {}) : mode_(mode), answer_(std::move(answer)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 4);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &size);
    port_ = ntohs(addr.sin_port);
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
    return request_;
  }

 private:
  void serve() {
    const int c = accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    std::string text;
    char buffer[65536];
    while (text.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = recv(c, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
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
      request_ = text;
    }
    if (mode_ == Mode::Answer) {
      send(c, answer_.data(), answer_.size(), MSG_NOSIGNAL);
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
  }

  Mode mode_;
  std::string answer_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> done_{false};
  mutable std::mutex mutex_;
  std::string request_;
  std::thread thread_;
};

}  // namespace corvant::testing
