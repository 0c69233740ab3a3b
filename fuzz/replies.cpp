// The game server's replies as the runtime reads them: multiplayer successes
// and their lists, fields and date, a "100" cloud download, the chat's
// participants and message blocks, a note.
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "online/replies.h"

using namespace corvant;
using namespace corvant::online;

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

  const std::string note = noteText(reply);
  if (!note.empty() && (note.back() == ' ' || note.back() == '\xA7')) abort();
  return 0;
}
