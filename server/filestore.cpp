#include "filestore.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <string_view>

#include "text/cp1252.h"

namespace corvant::server {
namespace {

// A name is looked up only when every part of it is an ordinary name.
bool safeRelativeName(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return false;
  std::size_t start = 0;
  while (true) {
    const auto slash = name.find('/', start);
    const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

// Whether path (canonical) is root itself or lies below it.
bool inside(const QString& root, const QString& path) {
  return path == root || path.startsWith(root.endsWith('/') ? root : root + '/');
}

}  // namespace

FileStore::FileStore(QString root) : root_(QFileInfo(root).canonicalFilePath()) {}

std::optional<QString> FileStore::resolve(const std::string& name) const {
  if (root_.isEmpty() || !safeRelativeName(name)) return std::nullopt;
  const QFileInfo info(root_ + '/' + text::toQString(name));
  // The canonical path follows every link: one that leads out of the root is
  // refused like "..".
  const QString real = info.canonicalFilePath();
  if (real.isEmpty() || !inside(root_, real)) return std::nullopt;
  if (!QFileInfo(real).isFile()) return std::nullopt;
  return real;
}

std::optional<QString> FileStore::gameFolder(const std::string& saveName) const {
  if (root_.isEmpty() || saveName.find('/') != std::string::npos || !safeRelativeName(saveName)) return std::nullopt;
  const QString real = QFileInfo(root_ + '/' + kGameFilesPrefix + text::toQString(saveName)).canonicalFilePath();
  if (real.isEmpty() || !inside(root_, real) || !QFileInfo(real).isDir()) return std::nullopt;
  return real;
}

std::string FileStore::dateText(const QString& file) {
  return QFileInfo(file).lastModified().toLocalTime().toString(QStringLiteral("dd/MM/yyyy")).toStdString();
}

std::vector<std::string> FileStore::listFiles(const QString& folder) const {
  std::vector<std::string> names;
  const QDir dir(folder);
  for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
    // A link is listed only when it stays inside the root, as a look-up would.
    if (!inside(root_, entry.canonicalFilePath())) continue;
    const std::string name = text::fromQString(entry.fileName());
    if (text::toQString(name) != entry.fileName()) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> FileStore::gameOfPath(const std::string& path) {
  const std::string_view prefix = kGameFilesPrefix;
  if (!path.starts_with(prefix)) return std::nullopt;
  const auto slash = path.find('/', prefix.size());
  return path.substr(prefix.size(), slash == std::string::npos ? std::string::npos : slash - prefix.size());
}

}  // namespace corvant::server
