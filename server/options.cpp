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

}  // namespace

std::string helpText() {
  return "Usage: corvant-server --data DIR --listen HOST:PORT [--database URL] [--files DIR]\n"
         "\n"
         "Answers the online requests of Corvant games: file dates and lists, game\n"
         "files and downloads.\n"
         "\n"
         "  --data DIR          the server's own folder, created when missing. Without\n"
         "                      --database, the SQLite database corvant.sqlite is kept\n"
         "                      here (write-ahead log mode).\n"
         "  --listen HOST:PORT  the address and port to listen on, e.g. 127.0.0.1:8080.\n"
         "                      Port 0 picks a free port; the port in use is printed as\n"
         "                      \"listening on HOST:PORT\" on the standard error.\n"
         "  --database URL      use PostgreSQL instead of SQLite:\n"
         "                      postgresql://USER:PASSWORD@HOST:PORT/DATABASE\n"
         "                      (several servers may share one database).\n"
         "  --files DIR         the web root of the game files (default: DIR/files of\n"
         "                      --data). A game's files are in html/brenthal/SAVENAME/;\n"
         "                      any other file below the root is served as is, for\n"
         "                      downloads of whole folders.\n"
         "  --help              show this text and exit.\n"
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
    std::string_view name = arg;
    std::optional<std::string_view> value;
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    if (name != "--data" && name != "--listen" && name != "--database" && name != "--files")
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
    } else {
      o.filesDir = std::string(*value);
    }
  }
  if (o.dataDir.empty()) return {std::nullopt, "--data DIR is required (see --help)"};
  if (!listenSeen) return {std::nullopt, "--listen HOST:PORT is required (see --help)"};
  return {o, {}};
}

}  // namespace corvant::server
