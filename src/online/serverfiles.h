#pragma once
// The game's files on its server, fetched through the runtime's web client:
// the file store before a file is read, the start-up list, and the folders
// `downlist` brings in. Whatever the server sends, a file lands only inside
// the game folder, and only whole: it is written beside its place and
// renamed over the old copy once complete.
#include <QString>

#include <string>
#include <string_view>

#include "runtime/filefetcher.h"

namespace corvant {
struct Runtime;
}

namespace corvant::online {

class ServerFiles : public FileFetcher {
 public:
  explicit ServerFiles(Runtime& rt) : rt_(rt) {}
  bool fetch(const GameState& s, std::string_view name) override;
  void fetchListed(const GameState& s) override;

 private:
  Runtime& rt_;
};

// folderAddress (ending in "/") + name as a web address: the name's folders
// stay (either slash becomes "/"), everything else is percent-encoded.
std::string fileAddress(const std::string& folderAddress, std::string_view name);

// The date the runtime compares with the server's: the local last change of
// the file as dd/MM/yyyy.
std::string localDateText(const QString& path);

enum class Download { Saved, Failed, OutsideGameFolder };
// GET address (a file reply, up to kMaxFileReplyBytes) and save the body as
// folder + name. The name is checked before anything is asked of the server.
Download downloadFile(Runtime& rt, const std::string& address, const QString& folder, std::string_view name);

}  // namespace corvant::online
