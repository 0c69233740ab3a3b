#pragma once
// Reading the game server's replies. A reply of the wrong shape is never
// half used: the readers say "no data" and the commands keep what they had.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvant::online {

// The data after the "*" of a multiplayer success; nothing for any other
// reply (a refusal, whose text becomes the multiplayer error).
std::optional<std::string_view> successData(std::string_view reply);

// A list: items, each ended by "|". Text after the last "|" is no item.
struct ItemList {
  std::vector<std::string> items;
  bool unterminated = false;  // something followed the last "|"
};
ItemList readItemList(std::string_view data);

// Exactly `count` fields of data + "|", each up to the next "|"; fields the
// data does not reach are empty.
std::vector<std::string> readFields(std::string_view data, int count);

// "dd/mm/yyyy hh:mm:ss" cut at fixed places: day, month, year, hour,
// minute, second. A shorter text gives shorter (or empty) parts.
std::array<std::string, 6> splitDateTime(std::string_view data);

// A cloud save as a download brings it back.
struct CloudSave {
  std::vector<std::string> registers;
  std::string posic, retScp, script;
  std::vector<std::string> objectRecords;
};
struct CloudDownload {
  std::string status;             // the first line, for the status register
  std::optional<CloudSave> save;  // only for a complete "100" reply
  bool cutShort = false;          // "100", but the end marker or a state line is missing
};
CloudDownload readCloudDownload(std::string_view reply);

// A reply's lines, split at CR LF, CR or LF; a break at the very end opens
// no line.
std::vector<std::string> replyLines(std::string_view body);

// The chat's participants: the lines after a bare "*". Any other first line
// (a refusal, an empty reply) gives nothing, and the list shown stays.
std::optional<std::vector<std::string>> readParticipants(const std::vector<std::string>& lines);

// The chat's new messages, three lines each: "*|" and its number, the
// sender, the text (lines the reply does not reach are empty). They come in
// ascending number from `last`, the last one shown; a header of another
// shape, or one numbered below the message before it, means the reply is not
// what it should be, and reading stops there.
struct ChatMessage {
  long long number = 0;
  std::string sender, said;
};
std::vector<ChatMessage> readChatMessages(const std::vector<std::string>& lines, long long last);

// A note as the server keeps it: older ones end in "\xA7" markers and
// blanks, which are no part of the text.
std::string noteText(std::string_view reply);

}  // namespace corvant::online
