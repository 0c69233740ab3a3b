#pragma once
// The endpoints the runtime calls, by path. A handler reads the decoded query
// and answers with the reply text the runtime reads.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "query.h"

namespace corvant::server {

class Database;
class FileStore;

struct Reply {
  int status = 200;
  std::string body;  // Windows-1252 bytes
};

// What the server was started with that endpoints need.
struct Settings {
  std::vector<std::string> games;  // the games served; empty = any game
  int playerTimeoutSeconds = 120;  // a player silent this long has left
  bool servesGame(std::string_view game) const;
};

struct Call {
  const Query& query;
  const Query& form;  // the fields of a POST body (empty for a GET)
  Database& database;
  const FileStore& files;
  const Settings& settings;
};

using Handler = Reply (*)(const Call&);

enum class Method { Get, Post };

struct Endpoint {
  std::string_view path;
  Method method;
  Handler handler;
};

// The endpoint for a path below the base path (no leading '/'), or nullptr.
const Endpoint* findEndpoint(std::string_view path);
// Every endpoint, in the table's order.
std::span<const Endpoint> allEndpoints();

// The reply to a request the server cannot use: the runtime shows any reply
// that is not a success as an error, and this one says why.
Reply badRequest(std::string_view why);

// Where the endpoints live below the server's base path.
inline constexpr std::string_view kEndpointPrefix = "corvant/xolmu/";

}  // namespace corvant::server
