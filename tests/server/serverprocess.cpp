#include "serverprocess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <regex>

namespace corvant::server::testing {
namespace {

pid_t spawn(const std::vector<std::string>& args, int& readEnd) {
  int fds[2];
  // Close-on-exec, so a server started at the same moment from another
  // thread does not inherit this pipe and keep it open past this server's end.
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    std::string binary = CORVANT_SERVER_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  close(fds[1]);
  readEnd = fds[0];
  return pid;
}

int waitExit(pid_t pid, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

}  // namespace

ProcessResult runServerToEnd(const std::vector<std::string>& args) {
  int fd = -1;
  const pid_t pid = spawn(args, fd);
  ProcessResult result;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  result.exitCode = waitExit(pid, std::chrono::seconds(10));
  return result;
}

ServerProcess::ServerProcess(const std::vector<std::string>& args) {
  int fd = -1;
  pid_ = spawn(args, fd);
  if (pid_ <= 0) return;
  reader_ = std::thread([this, fd] {
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
      std::lock_guard lock(mutex_);
      log_.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
  });
  const std::regex listening("listening on [^\\n]*:([0-9]+)/");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    {
      std::lock_guard lock(mutex_);
      std::smatch m;
      if (std::regex_search(log_, m, listening)) {
        port_ = std::stoi(m[1]);
        return;
      }
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) stop(SIGKILL);
  if (reader_.joinable()) reader_.join();
}

void ServerProcess::signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

int ServerProcess::stop(int signal) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  const int code = waitExit(pid_, std::chrono::seconds(10));
  pid_ = -1;
  if (reader_.joinable()) reader_.join();
  return code;
}

std::string ServerProcess::log() {
  std::lock_guard lock(mutex_);
  return log_;
}

int connectTo(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

RawReply readReply(int fd) {
  RawReply reply;
  std::string text;
  char buffer[4096];
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, 5000) > 0) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    const auto headerEnd = text.find("\r\n\r\n");
    if (headerEnd == std::string::npos) continue;
    std::smatch m;
    const std::string headers = text.substr(0, headerEnd);
    if (std::regex_search(headers, m, std::regex("Content-Length: ([0-9]+)", std::regex::icase)) &&
        text.size() >= headerEnd + 4 + std::stoul(m[1]))
      break;
  }
  close(fd);
  if (text.starts_with("HTTP/1.1 ") && text.size() > 12) reply.status = std::stoi(text.substr(9, 3));
  if (const auto headerEnd = text.find("\r\n\r\n"); headerEnd != std::string::npos) {
    reply.headers = text.substr(0, headerEnd);
    reply.body = text.substr(headerEnd + 4);
  }
  return reply;
}

RawReply rawRequest(int port, const std::string& request) {
  const int fd = connectTo(port);
  if (fd < 0) return {};
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  return readReply(fd);
}

RawReply getRequest(int port, const std::string& target) {
  return rawRequest(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

RawReply postForm(int port, const std::string& target, const std::string& field, const std::string& value) {
  const std::string boundary = "----corvantTestBoundary7d93";
  const std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field + "\"\r\n\r\n" +
                           value + "\r\n--" + boundary + "--\r\n";
  return rawRequest(port, "POST " + target +
                              " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                              "Content-Type: multipart/form-data; boundary=" +
                              boundary + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

}  // namespace corvant::server::testing
