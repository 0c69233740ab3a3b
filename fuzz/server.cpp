// The game server's requests without the sockets: the target split into path
// and query, both decoded, and the query and the form handed to an endpoint's
// handler as the HTTP layer hands them, over a SQLite database and a file
// store in a scratch folder. Every endpoint is reached with every kind of
// value: the first byte picks the endpoint, so no input has to spell a path.
//
// The input: the endpoint's number, a byte of flags (bit 0: the form comes
// as multipart fields, whose values are raw bytes, not percent-encoded), the
// query, a line break, the form ("name=value" pairs between "&").
#include <QCoreApplication>
#include <QDir>

#include <memory>
#include <string>

#include "database.h"
#include "endpoints.h"
#include "filestore.h"
#include "fuzzsupport.h"
#include "query.h"

using namespace corvant;
using namespace corvant::server;

namespace {

struct World {
  std::unique_ptr<Database> database;
  std::unique_ptr<FileStore> files;
  Settings settings;
};

World& world() {
  static World* w = [] {
    static int argc = 1;
    static char name[] = "fuzz-server";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    const QString folder = fuzz::scratchFolder();
    const QString game = folder + "files/" + FileStore::kGameFilesPrefix + "game/";
    QDir().mkpath(game + "sub");
    fuzz::writeFile(game, "sala.scp", "texto\r\n");
    fuzz::writeFile(game, "sub/mapa.png", "x");
    auto* made = new World;
    made->database = std::make_unique<Database>(databaseSettings(folder.toStdString(), ""));
    made->database->migrate();
    made->files = std::make_unique<FileStore>(folder + "files");
    return made;
  }();
  return *w;
}

// Multipart fields as cpp-httplib gives them: each value exactly as sent.
Query rawFields(std::string_view body) {
  Query form;
  while (!body.empty()) {
    const size_t amp = body.find('&');
    const std::string_view field = body.substr(0, amp);
    const size_t eq = field.find('=');
    form.add(std::string(field.substr(0, eq)),
             eq == std::string_view::npos ? std::string() : std::string(field.substr(eq + 1)));
    if (amp == std::string_view::npos) break;
    body.remove_prefix(amp + 1);
  }
  return form;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  World& w = world();
  const auto endpoints = allEndpoints();
  const Endpoint& endpoint = endpoints[data[0] % endpoints.size()];
  const bool multipart = data[1] & 1;
  std::string_view rest = fuzz::asText(data + 2, size - 2);
  const size_t newline = rest.find('\n');
  const std::string_view target = rest.substr(0, newline);
  const std::string_view body = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);

  // The bytes as a whole request target, as the server decodes any path.
  const auto [anyPath, anyQuery] = splitTarget(target);
  percentDecode(anyPath);
  Query::parse(anyQuery);

  // The target as a request line carries it: the path is the endpoint's.
  const std::string full = std::string(endpoint.path) + "?" + std::string(target);
  const auto [rawPath, rawQuery] = splitTarget(full);
  const auto path = percentDecode(rawPath);
  if (!path || findEndpoint(*path) != &endpoint) abort();

  const auto query = Query::parse(rawQuery);
  if (!query || query->hasNul()) return 0;  // refused before any handler
  std::optional<Query> form = Query();
  if (endpoint.method == Method::Post) form = multipart ? rawFields(body) : Query::parse(body);
  if (!form || form->hasNul()) return 0;

  const Reply reply = endpoint.handler(Call{*query, *form, *w.database, *w.files, w.settings});
  // The runtime reads any reply but a success as an error to show: a
  // refusal must say so, and a server failure is no answer to bad values.
  if (reply.status >= 500) abort();
  return 0;
}
