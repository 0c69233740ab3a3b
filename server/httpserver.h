#pragma once
// The HTTP side: cpp-httplib's server with its worker threads, the endpoint
// table, the game files, the limits on clients and the request log.
#include <memory>
#include <string>

namespace corvant::server {

class Database;
class FileStore;
struct Settings;

// Bodies above this are refused with 413 before they are read.
inline constexpr std::size_t kMaxBodyBytes = 1 << 20;

// What one client may take of the server.
struct ServerLimits {
  int requestsPerSecond = 50;  // per client address; 0 = no limit
  int burst = 200;             // requests at once before the rate applies
  int requestTimeoutSeconds = 30;
  std::size_t maxHeaderBytes = 16384;
  int maxConnections = 512;
};

class HttpServer {
 public:
  // Endpoints and files are answered below basePath, which begins and ends
  // with '/'.
  HttpServer(Database& database, const FileStore& files, const Settings& settings, std::string basePath, int threads,
             const ServerLimits& limits = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds the address; port 0 picks a free one. The port bound, or -1.
  int bind(const std::string& host, int port);
  // Serves until stop(); returns false when serving could not start.
  bool run();
  // Stops accepting, lets the requests in progress finish, and makes run()
  // return. Safe from any thread, before or during run().
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvant::server
