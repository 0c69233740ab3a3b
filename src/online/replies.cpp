/*
 * Parses the server's plain-text replies. Success is marked by a leading '*', list items each end
 * with '|', and replies of several lines are split on CR, LF or CRLF before their parts are read
 * by position. The functions keep no state and read only the text given.
 */
#include "online/replies.h"

#include "text/numbers.h"
#include "text/strings.h"

namespace corvant::online {
namespace {

constexpr std::string_view kSaveFollows = "100";
constexpr std::string_view kEndOfRegisters = "fim-fim";

// Characters from..to (counted from 1) of data, as far as it reaches.
std::string characters(std::string_view data, size_t from, size_t to) {
  // Past the end gives an empty string; substr cuts a range that runs over, so "12/03" with 4..5
  // gives "03", and "5" with 4..5 gives "".
  if (data.size() < from) return {};
  return std::string(data.substr(from - 1, to - from + 1));
}

}  // namespace

std::optional<std::string_view> successData(std::string_view reply) {
  // An empty reply, or one without the leading '*', is a failure; the callers then keep the whole
  // reply as the error text.
  if (reply.empty() || reply.front() != '*') return std::nullopt;
  return reply.substr(1);
}

ItemList readItemList(std::string_view data) {
  ItemList list;
  size_t start = 0;
  // Each item ends at its '|': "a|b|c" gives a and b, and the leftover c marks the list as
  // unterminated.
  for (size_t bar = data.find('|'); bar != std::string_view::npos; bar = data.find('|', start)) {
    list.items.emplace_back(data.substr(start, bar - start));
    start = bar + 1;
  }
  list.unterminated = start < data.size();
  return list;
}

std::vector<std::string> readFields(std::string_view data, int count) {
  // The added '|' lets the last field count without its bar. resize then pads with empty strings
  // or drops extra fields to exactly count, and gives none for a negative count.
  std::vector<std::string> fields = readItemList(std::string(data) + "|").items;
  fields.resize(static_cast<size_t>(std::max(count, 0)));
  return fields;
}

std::array<std::string, 6> splitDateTime(std::string_view data) {
  // Fixed columns 1-2, 4-5, 7-10, 12-13, 15-16 and 18-19, with one separator skipped between each;
  // a shorter reply leaves the later parts empty.
  return {characters(data, 1, 2),   characters(data, 4, 5),   characters(data, 7, 10),
          characters(data, 12, 13), characters(data, 15, 16), characters(data, 18, 19)};
}

CloudDownload readCloudDownload(std::string_view reply) {
  const std::vector<std::string> lines = text::splitLines(reply);
  CloudDownload out;
  if (!lines.empty()) out.status = lines[0];
  // Any other status line, or none, returns with no save.
  if (out.status != kSaveFollows) return out;

  CloudSave save;
  size_t i = 1;
  while (i < lines.size() && lines[i] != kEndOfRegisters) save.registers.push_back(lines[i++]);
  // Without its end marker and the three state lines the save is not whole;
  // taking part of it would leave registers and objects that never belonged
  // together.
  if (i >= lines.size() || lines.size() - i - 1 < 3) {
    out.cutShort = true;
    return out;
  }
  // After the marker come three state lines, then every remaining line is an object record.
  save.posic = lines[i + 1];
  save.retScp = lines[i + 2];
  save.script = lines[i + 3];
  save.objectRecords.assign(lines.begin() + static_cast<long>(i + 4), lines.end());
  out.save = std::move(save);
  return out;
}

std::vector<std::string> replyLines(std::string_view body) {
  std::vector<std::string> lines;
  std::string_view::size_type start = 0;
  while (start < body.size()) {
    const auto end = body.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(body.substr(start));
      break;
    }
    lines.emplace_back(body.substr(start, end - start));
    // A CRLF pair is one break and a lone CR or LF is one each, so "a\r\rb" gives a, an empty line
    // and b. A break at the end adds no empty line.
    start = end + (body.substr(end, 2) == "\r\n" ? 2 : 1);
  }
  return lines;
}

std::optional<std::vector<std::string>> readParticipants(const std::vector<std::string>& lines) {
  // The first line must be exactly "*"; the lines after it are returned as they are, possibly
  // none.
  if (lines.empty() || lines.front() != "*") return std::nullopt;
  return std::vector<std::string>(lines.begin() + 1, lines.end());
}

std::vector<ChatMessage> readChatMessages(const std::vector<std::string>& lines, long long last) {
  std::vector<ChatMessage> messages;
  const auto line = [&lines](std::size_t i) { return i < lines.size() ? lines[i] : std::string(); };
  // Messages come in threes: a header line and two text lines, a missing one read as empty.
  // Reading stops at a header not starting "*|" or numbered below the one before. With last 5,
  // headers 5, 7, 6 keep 5 and 7.
  for (std::size_t i = 0; i < lines.size(); i += 3) {
    const std::string& header = lines[i];
    if (header.size() < 2 || header[0] != '*' || header[1] != '|') break;
    // A number that does not parse counts as 0.
    const long long number = text::parseIntOr(std::string_view(header).substr(2), 0);
    if (number < last) break;
    messages.push_back({number, line(i + 1), line(i + 2)});
    last = number;
  }
  return messages;
}

std::string noteText(std::string_view reply) {
  std::string note = text::trim(reply);
  while (!note.empty() && (note.back() == '\xA7' || note.back() == ' ')) note.pop_back();
  return note;
}

}  // namespace corvant::online
