#pragma once
// Game files served from one folder (the web root). Names arrive as
// Windows-1252 bytes from requests; they only ever become look-ups inside the
// root: never a write, never a path that leads out of it.
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace corvant::server {

class FileStore {
 public:
  explicit FileStore(QString root);

  // The file a relative name (Windows-1252 bytes, '/' between folders) points
  // to, when it is a regular file inside the root. Empty for "..", ".",
  // empty parts, absolute names, backslashes, NUL and links that lead out.
  std::optional<QString> resolve(const std::string& name) const;

  // The folder of one game's files (html/brenthal/<save name>), if present.
  std::optional<QString> gameFolder(const std::string& saveName) const;

  // The date the runtime compares with its own copy's: day/month/year of the
  // last change, in local time, "dd/MM/yyyy" (ten characters).
  static std::string dateText(const QString& file);

  // The names (Windows-1252 bytes) of the regular files directly in a folder
  // (one gameFolder() gave), sorted: exactly those resolve() would serve.
  // Names with no Windows-1252 spelling are left out.
  std::vector<std::string> listFiles(const QString& folder) const;

  // The save name of a path in a game's file store (html/brenthal/<save
  // name>/...), or empty for any other path.
  static std::optional<std::string> gameOfPath(const std::string& path);

  static constexpr const char* kGameFilesPrefix = "html/brenthal/";

 private:
  QString root_;  // canonical
};

}  // namespace corvant::server
