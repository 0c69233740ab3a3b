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

bool parseNumber(std::string_view text, int& number, int most) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  return ec == std::errc() && end == text.data() + text.size() && number > 0 && number <= most;
}

}  // namespace

std::string helpText() {
  return "Usage: corvant-server --data DIR --listen HOST:PORT [--database URL] [--files DIR]\n"
         "                      [--base PATH] [--games NAME,...] [--player-timeout SECONDS]\n"
         "                      [--threads N]\n"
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
    if (name != "--data" && name != "--listen" && name != "--database" && name != "--files" && name != "--base" &&
        name != "--games" && name != "--player-timeout" && name != "--threads")
      return {std::nullopt, "unknown option '" + std::string(arg) + "' (see --help)"};
    if (!value) {
      if (i + 1 >= argc) return {std::nullopt, "option " + std::string(name) + " needs a value (see --help)"};
      value = argv[++i];
    }
    if (value->empty()) return {std::nullopt, "option " + std::string(name) + " needs a value (see --help)"};
    if (name == "--data") {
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
    } else if (name == "--player-timeout") {
      if (!parseNumber(*value, o.playerTimeoutSeconds, 86400))
        return {std::nullopt, "--player-timeout wants seconds from 1 to 86400, not '" + std::string(*value) + "'"};
    } else if (name == "--threads") {
      if (!parseNumber(*value, o.threads, 1024))
        return {std::nullopt, "--threads wants a number from 1 to 1024, not '" + std::string(*value) + "'"};
    } else {
      o.filesDir = std::string(*value);
    }
  }
  if (o.dataDir.empty()) return {std::nullopt, "--data DIR is required (see --help)"};
  if (!listenSeen) return {std::nullopt, "--listen HOST:PORT is required (see --help)"};
  return {o, {}};
}

}  // namespace corvant::server
