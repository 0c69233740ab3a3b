#include "chatendpoints.h"

#include <QSqlDatabase>
#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "database.h"
#include "multiplayer.h"

namespace corvant::server {
namespace {

// Longest message text, in bytes.
constexpr std::size_t kMaxTextBytes = 1000;
// A first poll (NuMsg 0) gets the latest messages only; a later one at most
// kMostMessages after the last it saw (the next poll fetches the rest).
constexpr int kFirstMessages = 50;
constexpr int kMostMessages = 100;
// Messages a group keeps; older ones are removed as new ones arrive.
constexpr int kKeptMessages = 10000;

// Lines as the runtime splits them: no line break after the last, so that
// no empty line is read as one more participant.
std::string lines(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) out += (i == 0 ? "" : "\n") + items[i];
  return out;
}

// The group, location and player a chat request names.
struct Room {
  std::string game, group, location, nick;
};
Room roomOf(const Query& query) {
  Room r{needName(query, "Pfx"), needName(query, "Grupo"), needName(query, "Posic"), needName(query, "Nick")};
  if (r.group.empty()) throw Refusal{refused("not in a group (Grupo is empty)")};
  return r;
}

void touch(const Call& call, const Room& room) {
  if (!room.nick.empty())
    Players(call.database.connection(), call.settings).touch(room.game, room.group, room.nick, room.location);
}

Reply post(const Call& call) {
  const Room room = roomOf(call.query);
  if (room.nick.empty()) return refused("no player name (Nick is empty)");
  if (room.nick.find_first_of("\r\n") != std::string::npos) return refused("a player's name may not hold a line break");
  std::string text = need(call.form, "Texto");
  // The text travels as one line of the reply.
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  if (text.find_first_not_of(' ') == std::string::npos) return refused("the message is empty");
  if (text.size() > kMaxTextBytes)
    return refused("the message is longer than " + std::to_string(kMaxTextBytes) + " bytes");

  QSqlDatabase db = call.database.connection();
  if (!db.transaction()) throw std::runtime_error("cannot start a transaction");
  try {
    // One statement takes the group's next number: the counter row stays
    // locked until the commit, so posts to one group are numbered one after
    // the other.
    QSqlQuery counter = execute(db,
                                QStringLiteral("INSERT INTO mp_chat_counters (game, grp, last_number) VALUES (?, ?, 1) "
                                               "ON CONFLICT (game, grp) DO UPDATE SET last_number = "
                                               "mp_chat_counters.last_number + 1 RETURNING last_number"),
                                {stored(room.game), stored(room.group)});
    if (!counter.next()) throw std::runtime_error("the chat counter is missing");
    const qint64 number = counter.value(0).toLongLong();
    execute(db,
            "INSERT INTO mp_messages (game, grp, number, location, sender, body, posted) VALUES (?, ?, ?, ?, ?, ?, " +
                nowSql(db) + ")",
            {stored(room.game), stored(room.group), number, stored(room.location), stored(room.nick), stored(text)});
    execute(db, QStringLiteral("DELETE FROM mp_messages WHERE game = ? AND grp = ? AND number <= ?"),
            {stored(room.game), stored(room.group), number - kKeptMessages});
  } catch (...) {
    db.rollback();
    throw;
  }
  if (!db.commit()) throw std::runtime_error("cannot commit the message");
  touch(call, room);
  return success();
}

Reply poll(const Call& call) {
  const Room room = roomOf(call.query);
  const long long after = needNumber(call.query, "NuMsg", 0, std::numeric_limits<long long>::max());
  touch(call, room);
  QSqlDatabase db = call.database.connection();
  const QString select = QStringLiteral(
      "SELECT number, sender, body FROM mp_messages WHERE game = ? AND grp = ? AND "
      "location = ? ");
  // Numbers count the whole group, so a player who moves keeps reading on
  // from the last number seen anywhere.
  QSqlQuery q = after == 0
                    ? execute(db, select + "ORDER BY number DESC LIMIT " + QString::number(kFirstMessages),
                              {stored(room.game), stored(room.group), stored(room.location)})
                    : execute(db, select + "AND number > ? ORDER BY number LIMIT " + QString::number(kMostMessages),
                              {stored(room.game), stored(room.group), stored(room.location), after});
  std::vector<std::string> blocks;
  while (q.next()) {
    std::string block = "*|" + std::to_string(q.value(0).toLongLong()) + '\n' + fromStored(q.value(1).toString()) +
                        '\n' + fromStored(q.value(2).toString());
    blocks.push_back(std::move(block));
  }
  if (after == 0) std::reverse(blocks.begin(), blocks.end());
  return {200, lines(blocks)};
}

Reply participants(const Call& call) {
  const Room room = roomOf(call.query);
  touch(call, room);
  std::vector<std::string> out{"*"};
  for (std::string& name :
       Players(call.database.connection(), call.settings).livePlayers(room.game, room.group, room.location))
    out.push_back(std::move(name));
  return {200, lines(out)};
}

}  // namespace

Reply postMessage(const Call& call) { return answer(call, post); }
Reply newMessages(const Call& call) { return answer(call, poll); }
Reply chatParticipants(const Call& call) { return answer(call, participants); }

}  // namespace corvant::server
