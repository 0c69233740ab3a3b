#include "options.h"

#include <charconv>
#include <string_view>

namespace corvant::server {
namespace {

bool parseListen(std::string_view text, Options& o) {
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string_view host = text.substr(0, colon);
  std::string_view port = text.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  int value = -1;
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value < 0 || value > 65535) return false;
  o.host = std::string(host);
  o.port = value;
  return true;
}

// "/", or a path with '/' at both ends and no empty, "." or ".." part.
bool parseBase(std::string_view text, Options& o) {
  std::string base(text);
  if (!base.starts_with('/')) base.insert(base.begin(), '/');
  if (!base.ends_with('/')) base += '/';
  for (std::size_t start = 1; start < base.size();) {
    const auto slash = base.find('/', start);
    const std::string_view part = std::string_view(base).substr(start, slash - start);
    if (part.empty() || part == "." || part == ".." || part.find_first_of("?#%\\") != std::string_view::npos)
      return false;
    start = slash + 1;
  }
  o.basePath = base;
  return true;
}

bool parseGames(std::string_view text, Options& o) {
  o.games.clear();
  while (!text.empty()) {
    const auto comma = text.find(',');
    const std::string_view game = text.substr(0, comma);
    if (game.empty()) return false;
    o.games.emplace_back(game);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    if (comma != std::string_view::npos && text.empty()) return false;
  }
  return !o.games.empty();
}

bool parseNumber(std::string_view text, int& number, int most, int least = 1) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  return ec == std::errc() && end == text.data() + text.size() && number >= least && number <= most;
}

// The options that take a number: name, field, range, and what the error
// names as the unit.
struct NumberOption {
  std::string_view name;
  int Options::*field;
  int least, most;
  std::string_view unit;
};

constexpr NumberOption kNumberOptions[] = {
    {"--player-timeout", &Options::playerTimeoutSeconds, 1, 86400, "seconds"},
    {"--threads", &Options::threads, 1, 1024, "a number"},
    {"--rate-limit", &Options::rateLimit, 0, 1000000, "requests a second"},
    {"--rate-burst", &Options::rateBurst, 1, 1000000, "requests"},
    {"--request-timeout", &Options::requestTimeoutSeconds, 1, 3600, "seconds"},
    {"--max-header-bytes", &Options::maxHeaderBytes, 1024, 1048576, "bytes"},
    {"--max-connections", &Options::maxConnections, 1, 100000, "connections"},
};

const NumberOption* numberOption(std::string_view name) {
  for (const NumberOption& option : kNumberOptions)
    if (option.name == name) return &option;
  return nullptr;
}

}  // namespace

std::string helpText() {
  return "Usage: corvant-server --data DIR --listen HOST:PORT [--database URL] [--files DIR]\n"
         "                      [--base PATH] [--games NAME,...] [--player-timeout SECONDS]\n"
         "                      [--threads N] [--rate-limit N] [--rate-burst N]\n"
         "                      [--request-timeout SECONDS] [--max-header-bytes N]\n"
         "                      [--max-connections N]\n"
         "\n"
         "Answers the online requests of Corvant games: file dates and lists, game\n"
         "files and downloads.\n"
         "\n"
         "  --data DIR          the server's own folder, created when missing. Without\n"
         "                      --database, the SQLite database corvant.sqlite is kept\n"
         "                      here (write-ahead log mode).\n"
         "  --listen HOST:PORT  the address and port to listen on, e.g. 127.0.0.1:8080.\n"
         "                      Port 0 picks a free port; the port in use is printed as\n"
         "                      \"listening on http://HOST:PORT/\" on the standard error.\n"
         "  --database URL      use PostgreSQL instead of SQLite:\n"
         "                      postgresql://USER:PASSWORD@HOST:PORT/DATABASE\n"
         "                      (several servers may share one database).\n"
         "  --files DIR         the web root of the game files (default: DIR/files of\n"
         "                      --data). A game's files are in html/brenthal/SAVENAME/;\n"
         "                      any other file below the root is served as is, for\n"
         "                      downloads of whole folders.\n"
         "  --base PATH         where the server's addresses begin (default /): with\n"
         "                      --base /games/ the runtime's server address is\n"
         "                      http://HOST:PORT/games/ and the endpoints are\n"
         "                      /games/corvant/xolmu/... .\n"
         "  --games NAME,...    serve only these games (their save names); requests\n"
         "                      for any other game are refused. Default: any game.\n"
         "  --player-timeout SECONDS\n"
         "                      a multiplayer player not heard from for this long has\n"
         "                      left the group (default 120).\n"
         "  --threads N         worker threads (default 16); each keeps one database\n"
         "                      connection.\n"
         "  --rate-limit N      requests a second from one client address (default\n"
         "                      50); above it the reply is 429 with Retry-After.\n"
         "                      0 turns the limit off.\n"
         "  --rate-burst N      requests one address may send at once before the rate\n"
         "                      applies (default 200).\n"
         "  --request-timeout SECONDS\n"
         "                      a request (line, headers and body) must arrive within\n"
         "                      this once a worker takes it (default 30); a slower\n"
         "                      client is answered 408 and dropped.\n"
         "  --max-header-bytes N\n"
         "                      the request line and headers together (default 16384,\n"
         "                      at least 1024); more is answered 431.\n"
         "  --max-connections N connections open at once, those waiting for a worker\n"
         "                      included (default 512); one more is answered 503.\n"
         "  --help              show this text and exit.\n"
         "  --version           print the version and exit.\n"
         "\n"
         "One line per request goes to the standard error: method, path, status and\n"
         "milliseconds. SIGTERM or SIGINT finishes the requests in progress and exits 0.\n";
}

OptionsResult parseOptions(int argc, const char* const* argv) {
  Options o;
  bool listenSeen = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      return {o, {}};
    }
    if (arg == "--version") {
      o.version = true;
      return {o, {}};
    }
    std::string_view name = arg;
    std::optional<std::string_view> value;
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    const NumberOption* number = numberOption(name);
    if (name != "--data" && name != "--listen" && name != "--database" && name != "--files" && name != "--base" &&
        name != "--games" && !number)
      return {std::nullopt, "unknown option '" + std::string(arg) + "' (see --help)"};
    if (!value) {
      if (i + 1 >= argc) return {std::nullopt, "option " + std::string(name) + " needs a value (see --help)"};
      value = argv[++i];
    }
    if (value->empty()) return {std::nullopt, "option " + std::string(name) + " needs a value (see --help)"};
    if (number) {
      if (!parseNumber(*value, o.*number->field, number->most, number->least))
        return {std::nullopt, std::string(name) + " wants " + std::string(number->unit) + " from " +
                                  std::to_string(number->least) + " to " + std::to_string(number->most) + ", not '" +
                                  std::string(*value) + "'"};
    } else if (name == "--data") {
      o.dataDir = std::string(*value);
    } else if (name == "--listen") {
      if (!parseListen(*value, o))
        return {std::nullopt,
                "--listen wants HOST:PORT with a port from 0 to 65535, not '" + std::string(*value) + "'"};
      listenSeen = true;
    } else if (name == "--database") {
      if (!value->starts_with("postgresql://") && !value->starts_with("postgres://"))
        return {std::nullopt,
                "--database wants postgresql://USER:PASSWORD@HOST:PORT/DATABASE, not '" + std::string(*value) + "'"};
      o.databaseUrl = std::string(*value);
    } else if (name == "--base") {
      if (!parseBase(*value, o))
        return {std::nullopt, "--base wants a path such as /games/, not '" + std::string(*value) + "'"};
    } else if (name == "--games") {
      if (!parseGames(*value, o))
        return {std::nullopt, "--games wants save names separated by commas, not '" + std::string(*value) + "'"};
    } else {
      o.filesDir = std::string(*value);
    }
  }
  if (o.dataDir.empty()) return {std::nullopt, "--data DIR is required (see --help)"};
  if (!listenSeen) return {std::nullopt, "--listen HOST:PORT is required (see --help)"};
  return {o, {}};
}

}  // namespace corvant::server
