#pragma once
// corvant-server run as a child process for a test: started on a free port,
// its standard error collected, stopped with a signal. A sanitizer's report
// in its output fails the test that started it.
#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvant::server::testing {

struct ProcessResult {
  int exitCode = -1;   // -1 when it did not exit normally
  std::string output;  // standard output and error together
};

// Runs command (a program and its arguments) to its end, or kills it after
// limit.
ProcessResult runToEnd(const std::vector<std::string>& command, std::chrono::seconds limit);
// Runs the server binary with args to the end (for --help and bad options).
ProcessResult runServerToEnd(const std::vector<std::string>& args);

class ServerProcess {
 public:
  explicit ServerProcess(const std::vector<std::string>& args);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // The port it listens on, or -1 when it did not start.
  int port() const { return port_; }
  // Sends the signal and waits for the exit; the exit code, or -1.
  int stop(int signal);
  // Sends the signal and returns at once.
  void signal(int signal);
  std::string log();
  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  int port_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::string log_;
  bool checked_ = false;  // for a sanitizer's report, once the server ended
};

// A raw HTTP exchange on a new connection: the whole request as bytes, the
// reply's status line and body.
struct RawReply {
  int status = 0;
  std::string headers;  // the status line and headers, without the blank line
  std::string body;
};
RawReply rawRequest(int port, const std::string& request);

// A connection to the loopback port, or -1 when it is refused.
int connectTo(int port);
// Reads one reply from a connection, then closes it.
RawReply readReply(int fd);

// A GET of target (path and query, already percent-encoded).
RawReply getRequest(int port, const std::string& target);
// A POST of a multipart form with one text field, as the runtime sends it;
// value is the field's bytes as they are.
RawReply postForm(int port, const std::string& target, const std::string& field, const std::string& value);

}  // namespace corvant::server::testing
