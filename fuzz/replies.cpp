// The game server's replies as the runtime reads them: multiplayer successes
// and their lists, fields and date, a "100" cloud download, the chat's
// participants and message blocks, a note; and the names of the server's
// file list ("Ok!" and a name a line), which become files the runtime
// writes: none may land outside the game folder.
#include <QDir>
#include <QFile>

#include <filesystem>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "online/replies.h"
#include "runtime/files.h"
#include "text/strings.h"

using namespace corvant;
using namespace corvant::online;

namespace {

// A game folder with a picture folder, beside a folder it must not write
// into, and a link inside it that leads there.
struct Folders {
  QString game, pictures, outside;
};
const Folders& folders() {
  static const Folders f = [] {
    const QString scratch = fuzz::scratchFolder();
    Folders made{scratch + "game/", scratch + "game/pics/", scratch + "outside/"};
    QDir().mkpath(made.pictures);
    QDir().mkpath(made.outside);
    QFile::link(made.outside, made.game + "out");
    QFile::link(made.outside + "nothing-yet", made.game + "dangling");
    return made;
  }();
  return f;
}

// Where a write to `path` ends up, following the links of the parts that
// exist, is the game folder or below it.
bool landsInside(const QString& path, const QString& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path root = fs::canonical(folder.toStdString(), error);
  if (error) abort();
  const fs::path lands = fs::weakly_canonical(path.toStdString(), error);
  // A name longer than the file system allows is a file no write creates.
  if (error == std::errc::filename_too_long) return true;
  if (error) return false;
  const auto [end, unused] = std::mismatch(root.begin(), root.end(), lands.begin(), lands.end());
  return end == root.end();
}

void checkListedNames(const std::vector<std::string>& lines) {
  if (lines.empty() || lines.front() != "Ok!") return;
  const Folders& f = folders();
  for (size_t i = 1; i < lines.size(); ++i) {
    for (const QString& folder : {f.game, f.pictures}) {
      const auto path = files::writablePath(f.game, folder, lines[i]);
      if (path && !landsInside(*path, f.game)) abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view reply = fuzz::asText(data, size);

  if (const auto body = successData(reply)) {
    readItemList(*body);
    for (int count : {0, 1, 3, 8, 250})
      if (readFields(*body, count).size() != static_cast<size_t>(count)) abort();
    splitDateTime(*body);
  }
  const CloudDownload cloud = readCloudDownload(reply);
  if (cloud.save && cloud.cutShort) abort();  // a save is only taken whole

  const std::vector<std::string> lines = replyLines(reply);
  for (const std::string& line : lines)
    if (line.find_first_of("\r\n") != std::string::npos) abort();
  readParticipants(lines);
  for (long long last : {0LL, 5LL, -1LL}) {
    long long before = last;
    for (const ChatMessage& m : readChatMessages(lines, last)) {
      // Messages are taken in ascending number from the last one shown.
      if (m.number < before) abort();
      before = m.number;
    }
  }

  checkListedNames(text::splitLines(reply));

  const std::string note = noteText(reply);
  if (!note.empty() && (note.back() == ' ' || note.back() == '\xA7')) abort();
  return 0;
}
