// The endpoints about game files: the date of a file, the start-up list.
#include "fileendpoints.h"

#include "filestore.h"

namespace corvant::server {

Reply fileDate(const Call& call) {
  const auto game = call.query.value("Pfx");
  const auto name = call.query.value("Arq");
  if (!game || game->empty()) return badRequest("Pfx (the save name) is missing");
  if (!name || name->empty()) return badRequest("Arq (the file name) is missing");
  // A file the server does not have answers an empty date, which the
  // runtime reads as "not newer than yours" and downloads nothing.
  const auto folder = call.files.gameFolder(*game);
  if (!folder) return {};
  const auto file = call.files.resolve(std::string(FileStore::kGameFilesPrefix) + *game + '/' + *name);
  if (!file) return {};
  return {200, FileStore::dateText(*file)};
}

Reply fileList(const Call& call) {
  const auto game = call.query.value("Pfx");
  if (!game || game->empty()) return badRequest("Pfx (the save name) is missing");
  std::string body = "Ok!\n";
  if (const auto folder = call.files.gameFolder(*game))
    for (const std::string& name : call.files.listFiles(*folder)) body += name + "\n";
  return {200, body};
}

}  // namespace corvant::server
