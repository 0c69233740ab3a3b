#include "serverprocess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <regex>

#include <gtest/gtest.h>

namespace corvant::server::testing {
namespace {

// Starts command (a program, looked up in PATH unless it names a file, and its
// arguments) with its standard output and error on a pipe, whose read end is
// returned in readEnd. A plain fork: QProcess starts its children with a
// clone that shares the parent's memory until the exec, and under
// ThreadSanitizer the child's calls then run on the parent thread's
// sanitizer state and leave it corrupt, so that later, properly locked
// accesses of that thread are reported as races.
pid_t spawn(const std::vector<std::string>& command, int& readEnd) {
  int fds[2];
  // Close-on-exec, so a server started at the same moment from another
  // thread does not inherit this pipe and keep it open past this server's end.
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  std::vector<std::string> copy = command;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return -1;
  }
  readEnd = fds[0];
  return pid;
}

std::vector<std::string> serverCommand(const std::vector<std::string>& args) {
  std::vector<std::string> command{CORVANT_SERVER_BINARY};
  command.insert(command.end(), args.begin(), args.end());
  return command;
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

// A sanitizer's report in a server's output: the server was built with one
// and found a fault, and the test that started it fails with the report even
// when the requests it made happened to succeed.
void expectNoSanitizerReport(const std::string& output) {
  static const std::regex report("(ERROR|WARNING): [A-Za-z]+Sanitizer|SUMMARY: [A-Za-z]+Sanitizer|: runtime error: ");
  if (std::regex_search(output, report)) ADD_FAILURE() << "the server reported a fault:\n" << output;
}

}  // namespace

ProcessResult runToEnd(const std::vector<std::string>& command, std::chrono::seconds limit) {
  ProcessResult result;
  int fd = -1;
  const pid_t pid = spawn(command, fd);
  if (pid <= 0) return result;
  // Read until the output ends or the program has ended: a server it started
  // in the background may hold the output open long after.
  const auto until = std::chrono::steady_clock::now() + limit;
  char buffer[4096];
  int status = 0;
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      result.output.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    ended = waitpid(pid, &status, WNOHANG) == pid;
  }
  if (ended) {
    // What it wrote just before it ended.
    pollfd p{fd, POLLIN, 0};
    ssize_t n;
    while (poll(&p, 1, 0) > 0 && (n = read(fd, buffer, sizeof buffer)) > 0)
      result.output.append(buffer, static_cast<std::size_t>(n));
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  } else {
    result.exitCode =
        waitExit(pid, std::chrono::duration_cast<std::chrono::seconds>(std::max(
                          until - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero())));
  }
  close(fd);
  return result;
}

ProcessResult runServerToEnd(const std::vector<std::string>& args) {
  ProcessResult result = runToEnd(serverCommand(args), std::chrono::seconds(10));
  expectNoSanitizerReport(result.output);
  return result;
}

ServerProcess::ServerProcess(const std::vector<std::string>& args) {
  int fd = -1;
  pid_ = spawn(serverCommand(args), fd);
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
  if (!checked_) expectNoSanitizerReport(log_);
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
  checked_ = true;
  expectNoSanitizerReport(log_);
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
