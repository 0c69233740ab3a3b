#include "runtime/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <climits>
#include <cstdlib>

#include <unistd.h>

#include "text/cp1252.h"
#include "text/strings.h"

namespace corvant::files {
namespace {

QString normalise(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

// Finds `name` inside `folder` ignoring case; empty when there is none.
QString matchInFolder(const QString& folder, const QString& name) {
  QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
  const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& e : entries)
    if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
  return {};
}

}  // namespace

QString resolve(const QString& raw) {
  const QString path = normalise(raw);
  if (path.isEmpty() || QFileInfo::exists(path)) return path;

  const bool absolute = path.startsWith(QLatin1Char('/'));
  const QStringList parts = path.split(QLatin1Char('/'));
  QString built = absolute ? QStringLiteral("/") : QString();
  for (int i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
    const bool last = i == parts.size() - 1;
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
      if (!part.isEmpty()) built += part + (last ? QString() : QStringLiteral("/"));
      continue;
    }
    QString candidate = built + part;
    if (!QFileInfo::exists(candidate)) {
      const QString found = matchInFolder(built, part);
      if (found.isEmpty()) {
        // Nothing matches from here on: keep the rest as written.
        QString rest = parts.mid(i).join(QLatin1Char('/'));
        return built + rest;
      }
      candidate = built + found;
    }
    built = candidate + (last ? QString() : QStringLiteral("/"));
  }
  return built;
}

QString join(const QString& folder, std::string_view name) { return folder + text::toQString(name); }

// A folder in place of a file (a folder named like a save, a picture) is no
// file: every reader takes it as missing, as it cannot be read.
bool exists(const QString& path) { return QFileInfo(resolve(path)).isFile(); }

std::optional<std::string> readBytes(const QString& path) {
  QFile f(resolve(path));
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxReadBytes) return std::nullopt;
  // Read straight into the string: through a QByteArray the file would be
  // held twice.
  std::string data(static_cast<size_t>(f.size()), '\0');
  const qint64 got = f.read(data.data(), f.size());
  if (got != f.size() || f.error() != QFileDevice::NoError) return std::nullopt;
  // A file that grew while it was read (or a special file of no size) gives
  // the rest, within the same limit.
  char chunk[65536];
  for (qint64 n; (n = f.read(chunk, sizeof chunk)) > 0;) {
    if (static_cast<qint64>(data.size()) + n > kMaxReadBytes) return std::nullopt;
    data.append(chunk, static_cast<size_t>(n));
  }
  if (f.error() != QFileDevice::NoError) return std::nullopt;
  return data;
}

std::optional<std::vector<std::string>> readLines(const QString& path) {
  auto bytes = readBytes(path);
  if (!bytes) return std::nullopt;
  return text::splitLines(*bytes);
}

namespace {

// A line break inside a value would split it over two lines of the file and
// shift every later value when the file is read back. It is kept as the
// games' own line-break marker instead, which text output turns back into a
// line break.
std::string oneLine(const std::string& value) {
  if (value.find_first_of("\r\n") == std::string::npos) return value;
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c != '\r' && c != '\n') {
      out += c;
      continue;
    }
    out += '\xA7';
    if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
  }
  return out;
}

}  // namespace

std::string writeLines(const QString& path, const std::vector<std::string>& lines) {
  std::string content;
  for (const std::string& line : lines) {
    content += oneLine(line);
    content += "\r\n";
  }
  return writeBytes(path, content);
}

std::string writeBytes(const QString& path, const std::string& content) {
  QSaveFile f(resolve(path));
  // Unbuffered, so a write the system cuts short (a full disk, the file size
  // limit) is seen here: flushed from a buffer at commit, the bytes that did
  // not fit were dropped without an error and a cut file replaced the save.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return f.errorString().toStdString();
  const auto size = static_cast<qint64>(content.size());
  if (f.write(content.data(), size) != size || f.size() != size) {
    std::string err = f.errorString().toStdString();
    f.cancelWriting();
    return err.empty() || f.error() == QFileDevice::NoError ? "the disk is full, or the file is too large" : err;
  }
  if (!f.commit()) return f.errorString().toStdString();
  return {};
}

std::string appendLine(const QString& path, std::string_view line) {
  QFile f(resolve(path));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return f.errorString().toStdString();
  std::string data(line);
  data += "\r\n";
  if (f.write(data.data(), static_cast<qint64>(data.size())) != static_cast<qint64>(data.size()))
    return f.errorString().toStdString();
  return {};
}

bool remove(const QString& path) { return QFile::remove(resolve(path)); }

namespace {

// An absolute name, a drive ("C:"), NUL (the system would cut the name
// there) or a ".." step, with either folder separator.
bool nameStaysInside(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return false;
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return false;
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (name.size() >= 2 && letter(name[0]) && name[1] == ':') return false;
  for (size_t start = 0;;) {
    const size_t end = name.find_first_of("/\\", start);
    if (name.substr(start, end == std::string_view::npos ? end : end - start) == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

// Where writing `path` really lands: absolute, with the symbolic links of
// the parts that exist followed, and a link that points nowhere yet followed
// too, since a save creates the file it points at. Empty when that cannot be
// told.
QString landingPath(QString path, int depth = 0) {
  if (depth > 16) return {};
  if (QDir::isRelativePath(path)) path = QDir::currentPath() + QLatin1Char('/') + path;
  // The longest part that exists, as the system resolves it.
  QStringList rest;
  QString head = path;
  for (;;) {
    char resolved[PATH_MAX];
    if (::realpath(QFile::encodeName(head).constData(), resolved)) {
      head = QFile::decodeName(resolved);
      break;
    }
    const qsizetype slash = head.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return {};
    rest.prepend(head.mid(slash + 1));
    head = slash == 0 ? QStringLiteral("/") : head.left(slash);
  }
  rest.removeAll(QString());
  rest.removeAll(QStringLiteral("."));
  if (rest.contains(QStringLiteral(".."))) return {};
  if (rest.isEmpty()) return head;
  if (!head.endsWith(QLatin1Char('/'))) head += QLatin1Char('/');
  const QString next = head + rest.takeFirst();
  char target[PATH_MAX];
  const ssize_t length = ::readlink(QFile::encodeName(next).constData(), target, sizeof target - 1);
  if (length < 0) return rest.isEmpty() ? next : next + QLatin1Char('/') + rest.join(QLatin1Char('/'));
  QString pointed = QFile::decodeName(QByteArray(target, static_cast<qsizetype>(length)));
  if (QDir::isRelativePath(pointed)) pointed = head + pointed;
  if (!rest.isEmpty()) pointed += QLatin1Char('/') + rest.join(QLatin1Char('/'));
  return landingPath(pointed, depth + 1);
}

}  // namespace

std::optional<QString> writablePath(const QString& gameFolder, const QString& folder, std::string_view name) {
  if (!nameStaysInside(name)) return std::nullopt;
  const QString path = resolve(join(folder, name));
  QString root = landingPath(gameFolder.isEmpty() ? QStringLiteral(".") : gameFolder);
  const QString lands = landingPath(path);
  if (root.isEmpty() || lands.isEmpty()) return std::nullopt;
  if (lands == root) return path;
  if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
  if (!lands.startsWith(root)) return std::nullopt;
  return path;
}

void removeLeftoverTemporaries(const QString& folder, const std::vector<std::string>& names) {
  QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
  const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
  const auto randomPart = [](QStringView part) {
    if (part.size() != 6) return false;
    for (QChar c : part)
      if (c.unicode() > 127 || !c.isLetterOrNumber()) return false;
    return true;
  };
  for (const std::string& name : names) {
    const QString prefix = text::toQString(name) + QLatin1Char('.');
    for (const QString& entry : entries) {
      if (entry.startsWith(prefix, Qt::CaseInsensitive) && randomPart(QStringView(entry).mid(prefix.size())))
        dir.remove(entry);
    }
  }
}

std::string display(const QString& path) { return text::fromQString(QDir::toNativeSeparators(path)); }

}  // namespace corvant::files
