#include "online/serverfiles.h"

#include <QDateTime>
#include <QFileInfo>

#include "engine/runtime.h"
#include "runtime/files.h"
#include "text/strings.h"
#include "text/urlencode.h"

namespace corvant::online {
namespace {

constexpr int kFileTimeoutMs = 5000;

// The picture test is on the name as the game wrote it, case and all: a
// ".PNG" goes to the adventure folder.
bool namesPicture(std::string_view name) {
  for (std::string_view ext : {".bmp", ".gif", ".jpg", ".png"})
    if (name.find(ext) != std::string_view::npos) return true;
  return false;
}

QString orGameFolder(const Paths& paths, const QString& folder) { return folder.isEmpty() ? paths.gameFolder : folder; }

std::string fileStore(const GameState& s) {
  return s.online.serverBase + "html/brenthal/" + text::percentEncode(s.saveName()) + "/";
}

}  // namespace

std::string fileAddress(const std::string& folderAddress, std::string_view name) {
  std::string address = folderAddress;
  for (size_t start = 0;;) {
    // Games written on Windows separate folders with either slash.
    const size_t slash = name.find_first_of("/\\", start);
    address += text::percentEncode(name.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) return address;
    address += '/';
    start = slash + 1;
  }
}

std::string localDateText(const QString& path) {
  const QDateTime changed = QFileInfo(files::resolve(path)).lastModified().toLocalTime();
  return changed.toString(QStringLiteral("dd/MM/yyyy")).left(10).toStdString();
}

Download downloadFile(Runtime& rt, const std::string& address, const QString& folder, std::string_view name) {
  if (!rt.http || name.empty()) return Download::Failed;
  const auto path = files::writablePath(rt.state.paths.gameFolder, folder, name);
  if (!path) return Download::OutsideGameFolder;
  const HttpReply reply = rt.http->get(address, kMaxFileReplyBytes);
  if (!reply.ok) return Download::Failed;
  return files::writeBytes(*path, reply.body).empty() ? Download::Saved : Download::Failed;
}

bool ServerFiles::fetch(const GameState& s, std::string_view name) {
  if (!rt_.http || name.empty()) return false;
  HttpClient& http = *rt_.http;
  const Paths& paths = s.paths;
  const QString folder = orGameFolder(paths, namesPicture(name) ? paths.graphicsFolder : paths.adventureFolder);
  if (!files::writablePath(paths.gameFolder, folder, name)) {
    rt_.trace->write("Download: " + std::string(name) + files::kOutsideGameFolder);
    return false;
  }
  // The game folder, where the files of a game's first start are, decides
  // whether there is a local copy to compare.
  const QString local = files::join(paths.gameFolder, name);
  if (s.online.checkDates && files::exists(local)) {
    const HttpReply date = http.get(s.online.prefix() + "ONdatarq.php?Pfx=" + text::percentEncode(s.saveName()) +
                                    "&Arq=" + text::percentEncode(name));
    // Compared as text, as the games' servers have always been answered:
    // "16/03/2020" is newer than "15/03/2021". No answer is never newer.
    if ((date.ok ? date.body : std::string()) <= localDateText(local)) return false;
  }
  http.setRequestHeaders();
  http.setTimeouts(kFileTimeoutMs, kFileTimeoutMs);
  rt_.pumpEvents();
  return downloadFile(rt_, fileAddress(fileStore(s), name), folder, name) == Download::Saved;
}

void ServerFiles::fetchListed(const GameState& s) {
  if (!rt_.http) return;
  rt_.http->setRequestHeaders();
  rt_.pumpEvents();
  const HttpReply list = rt_.http->get(s.online.prefix() + "ONlstarq.php?Pfx=" + text::percentEncode(s.saveName()));
  const std::vector<std::string> lines = text::splitLines(list.ok ? list.body : std::string());
  if (lines.empty() || lines.front() != "Ok!") return;
  for (size_t i = 1; i < lines.size(); ++i) fetch(s, lines[i]);
}

}  // namespace corvant::online
