#pragma once
// What the fuzz targets share: the input as text, a scratch folder for the
// readers that read files, and cutting one input into the several files a
// reader needs.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvant::fuzz {

inline std::string_view asText(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// A folder that lives as long as the process, in memory where the system has
// a RAM disk: a reader of files runs thousands of times a second.
inline QString scratchFolder() {
  static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/corvant-fuzz-XXXXXX")
                                                                     : QDir::tempPath() + "/corvant-fuzz-XXXXXX");
  if (!dir.isValid()) abort();
  return dir.path() + "/";
}

// Writes the bytes as they are; a name the file system refuses writes
// nothing, as a game folder could not hold it either.
inline void writeFile(const QString& folder, const std::string& name, std::string_view bytes) {
  QFile f(folder + QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// One input holding several files: the parts between record separators
// (0x1E), at most `most` of them (the last takes the rest).
constexpr char kPartSeparator = '\x1E';
inline std::vector<std::string_view> parts(std::string_view input, size_t most) {
  std::vector<std::string_view> out;
  while (out.size() + 1 < most) {
    const size_t cut = input.find(kPartSeparator);
    if (cut == std::string_view::npos) break;
    out.push_back(input.substr(0, cut));
    input.remove_prefix(cut + 1);
  }
  out.push_back(input);
  return out;
}

}  // namespace corvant::fuzz
