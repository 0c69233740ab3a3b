/*
 * Answers the multiplayer endpoints: joining and leaving a group, the lists of groups and live
 * players, a player's position, the server's time, and a group's shared numbered registers and
 * objects. Each exported function passes its private handler to answer(), so a Refusal thrown
 * while reading values becomes that reply. Handlers read Pfx, Grp and the numbers from the query
 * and written values from the form's Txt. They then use Players for presence or run SQL on
 * mp_registers and mp_objects directly. Lists go back through success() with every item ending in
 * '|'.
 */
#include "multiplayerendpoints.h"

#include <QDateTime>
#include <string>
#include <vector>

#include "database.h"
#include "multiplayer.h"

namespace corvant::server {
namespace {

// Shared registers are numbered 0 to kLastRegister; one request moves at
// most kMostRegisters of them.
constexpr long long kLastRegister = 100000;
// Capping Qtd bounds the work of one request: registersGet allocates at most this many slots and
// registersPut runs at most this many upserts in its transaction.
constexpr long long kMostRegisters = 1000;
// Shared objects are numbered 0 to kLastObject.
constexpr long long kLastObject = 100000;
// objectPut accepts Txt only when it splits into exactly this many parts, i.e. exactly seven '|'
// separators, as in "a|b|c|d|e|f|g|h".
constexpr int kObjectFields = 8;

// Items as the runtime reads a list: each one ends with '|'.
std::string items(const std::vector<std::string>& values) {
  // For {"a", "b"} this gives "a|b|"; an empty list gives "", so success() replies just "*".
  std::string out;
  for (const std::string& v : values) out += v + '|';
  return out;
}

std::vector<std::string> split(const std::string& text, char separator) {
  // Empty parts are kept: "a||b" gives {"a", "", "b"}, "a|" gives {"a", ""}, and "" gives {""}, so
  // the result always has at least one element.
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
    parts.push_back(text.substr(start, end - start));
  parts.push_back(text.substr(start));
  return parts;
}

// A group a player joins: it is listed as an item ending in '|'.
std::string groupToJoin(const Query& query) {
  std::string group = needName(query, "Grp");
  // needName has already bounded the length; an empty name or one holding '|' would break the
  // '|'-terminated list that groups() returns.
  if (group.empty()) throw Refusal{refused("Grp (the group) is empty")};
  if (group.find('|') != std::string::npos) throw Refusal{refused("a group's name may not hold '|'")};
  return group;
}

// The player of "Jog": the name is listed as an item ending in '|' and as a
// line of the chat's participants.
PlayerLine playerOf(const Query& query) {
  // parsePlayerLine cuts the name at the first '|', so the name itself can never hold '|'; only
  // its emptiness, line breaks and sizes are checked here.
  PlayerLine player = parsePlayerLine(need(query, "Jog"));
  if (player.name.empty()) throw Refusal{refused("Jog has no player name")};
  if (player.name.find_first_of("\r\n") != std::string::npos)
    throw Refusal{refused("a player's name may not hold a line break")};
  if (player.name.size() > kMaxNameBytes || player.location.size() > kMaxNameBytes)
    throw Refusal{refused("the player's name or location is longer than " + std::to_string(kMaxNameBytes) + " bytes")};
  if (player.tag.size() > kMaxTagBytes)
    throw Refusal{refused("the player's tag is longer than " + std::to_string(kMaxTagBytes) + " bytes")};
  return player;
}

Reply joinOrLeave(const Call& call) {
  const std::string game = needName(call.query, "Pfx");
  const std::string group = groupToJoin(call.query);
  // Opc is read before Jog is parsed, so a missing Opc is reported ahead of any fault in the
  // player line.
  const std::string option = need(call.query, "Opc");
  const PlayerLine player = playerOf(call.query);
  Players players(call.database.connection(), call.settings);
  if (option == "in") {
    // join() returns false only when a live player of the group already holds the name; a silent
    // holder is replaced.
    if (!players.join(game, group, player))
      return refused("the name " + player.name + " is already in use in the group " + group);
    return success();
  }
  if (option == "out") {
    // Leaving succeeds whether or not the name was in the group.
    players.leave(game, group, player.name);
    return success();
  }
  return refused("Opc must be in or out");
}

Reply groups(const Call& call) {
  const std::string game = needName(call.query, "Pfx");
  return success(items(Players(call.database.connection(), call.settings).liveGroups(game)));
}

Reply players(const Call& call) {
  const std::string game = needName(call.query, "Pfx");
  const std::string group = needName(call.query, "Grp");
  // The group's emptiness is refused as a reply rather than a Refusal, since this handler returns
  // directly.
  if (group.empty()) return refused("Grp (the group) is empty");
  return success(items(Players(call.database.connection(), call.settings).livePlayers(game, group)));
}

Reply position(const Call& call) {
  const std::string game = needName(call.query, "Pfx");
  const std::string group = needName(call.query, "Grp");
  const PlayerLine player = playerOf(call.query);
  // update() refreshes the player whether live or silent; it fails only when the group has no row
  // for the name.
  if (!Players(call.database.connection(), call.settings).update(game, group, player))
    return refused(player.name + " is not in the group " + group);
  return success();
}

Reply time(const Call& call) {
  // Called only to require Pfx and check its length; the time itself does not depend on the game.
  needName(call.query, "Pfx");
  const std::string mode = call.query.value("Mdo").value_or("");
  // Local time of the server's machine, so "data" and "hora" follow its time zone while "unix"
  // does not.
  const QDateTime now = QDateTime::currentDateTime();
  if (mode == "data") return success(now.toString(QStringLiteral("dd/MM/yyyy")).toStdString());
  if (mode == "hora") return success(now.toString(QStringLiteral("HH:mm:ss")).toStdString());
  if (mode == "unix") return success(std::to_string(now.toSecsSinceEpoch()));
  // "decdata" and any other mode: the runtime cuts "decdata" at fixed
  // positions, and an unknown mode still gets a readable date.
  return success(now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")).toStdString());
}

// The group and the range of registers a request names.
struct RegisterRange {
  std::string game, group;
  long long first, count;
};
RegisterRange registerRange(const Query& query) {
  RegisterRange r{needName(query, "Pfx"), needName(query, "Grp"), needNumber(query, "Reg", 0, kLastRegister),
                  needNumber(query, "Qtd", 1, kMostRegisters)};
  // For example Reg 99990 with Qtd 20 ends at 100009 and is refused, while Reg 100000 with Qtd 1
  // ends exactly at kLastRegister and passes.
  if (r.first + r.count - 1 > kLastRegister)
    throw Refusal{refused("the registers end at " + std::to_string(kLastRegister))};
  return r;
}

Reply registersGet(const Call& call) {
  const RegisterRange r = registerRange(call.query);
  QSqlQuery q = execute(call.database.connection(),
                        QStringLiteral("SELECT number, value FROM mp_registers "
                                       "WHERE game = ? AND grp = ? AND number >= ? AND number < ?"),
                        {stored(r.game), stored(r.group), r.first, r.first + r.count});
  // Every requested register starts as an empty string, so one without a row is listed empty; a
  // row's slot is number minus first, e.g. first 10 and number 12 go to slot 2, which the query's
  // range keeps inside the vector.
  std::vector<std::string> values(static_cast<std::size_t>(r.count));
  while (q.next())
    values[static_cast<std::size_t>(q.value(0).toLongLong() - r.first)] = fromStored(q.value(1).toString());
  return success(items(values));
}

Reply registersPut(const Call& call) {
  const RegisterRange r = registerRange(call.query);
  // The values come from the POST form, not the query, so they can be longer than a URL allows.
  std::vector<std::string> values = split(need(call.form, "Txt"), '|');
  // A value holding '|' would come back as two; refusing keeps the registers
  // as the runtime will read them.
  if (static_cast<long long>(values.size()) > r.count)
    return refused("Txt holds " + std::to_string(values.size()) + " values for Qtd " + std::to_string(r.count) +
                   " (a value may not hold '|')");
  // Fewer values than Qtd are padded with empty strings: Qtd 3 with Txt "x" writes "x", "" and "",
  // clearing the last two registers.
  values.resize(static_cast<std::size_t>(r.count));
  QSqlDatabase db = call.database.connection();
  // All of a request's registers are written together or not at all; a failed statement rolls back
  // and rethrows, so the exception handler answers 500.
  if (!db.transaction()) throw std::runtime_error("cannot start a transaction");
  try {
    for (std::size_t i = 0; i < values.size(); ++i)
      execute(db,
              QStringLiteral("INSERT INTO mp_registers (game, grp, number, value) VALUES (?, ?, ?, ?) "
                             "ON CONFLICT (game, grp, number) DO UPDATE SET value = excluded.value"),
              {stored(r.game), stored(r.group), r.first + static_cast<long long>(i), stored(values[i])});
  } catch (...) {
    db.rollback();
    throw;
  }
  if (!db.commit()) throw std::runtime_error("cannot commit the registers");
  return success();
}

Reply objectGet(const Call& call) {
  const std::string game = needName(call.query, "Pfx");
  const std::string group = needName(call.query, "Grp");
  const long long number = needNumber(call.query, "Obj", 0, kLastObject);
  QSqlQuery q = execute(call.database.connection(),
                        QStringLiteral("SELECT fields FROM mp_objects WHERE game = ? AND grp = ? AND number = ?"),
                        {stored(game), stored(group), number});
  // The runtime tries its next object of the same name on anything but data.
  if (!q.next()) return refused("no object " + std::to_string(number) + " in the group " + group);
  // The stored text is split and listed again, so "a|b|c|d|e|f|g|h" comes back as
  // "a|b|c|d|e|f|g|h|" with the runtime's trailing separator.
  return success(items(split(fromStored(q.value(0).toString()), '|')));
}

Reply objectPut(const Call& call) {
  const std::string game = needName(call.query, "Pfx");
  const std::string group = needName(call.query, "Grp");
  const long long number = needNumber(call.query, "Obj", 0, kLastObject);
  const std::string fields = need(call.form, "Txt");
  if (split(fields, '|').size() != kObjectFields)
    return refused("Txt must hold the object's eight fields separated by '|' (a field may not hold '|')");
  // The upsert replaces all eight fields at once; there is no per-field write.
  execute(call.database.connection(),
          QStringLiteral("INSERT INTO mp_objects (game, grp, number, fields) VALUES (?, ?, ?, ?) "
                         "ON CONFLICT (game, grp, number) DO UPDATE SET fields = excluded.fields"),
          {stored(game), stored(group), number, stored(fields)});
  return success();
}

}  // namespace

// Each exported endpoint only runs its handler through answer(), so every Refusal thrown by the
// readers reaches the client as its reply.
Reply joinOrLeaveGroup(const Call& call) { return answer(call, joinOrLeave); }
Reply listGroups(const Call& call) { return answer(call, groups); }
Reply listPlayers(const Call& call) { return answer(call, players); }
Reply putPosition(const Call& call) { return answer(call, position); }
Reply serverTime(const Call& call) { return answer(call, time); }
Reply getRegisters(const Call& call) { return answer(call, registersGet); }
Reply putRegisters(const Call& call) { return answer(call, registersPut); }
Reply getObject(const Call& call) { return answer(call, objectGet); }
Reply putObject(const Call& call) { return answer(call, objectPut); }

}  // namespace corvant::server
