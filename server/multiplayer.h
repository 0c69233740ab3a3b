#pragma once
// What the multiplayer and chat endpoints share: their replies, the reading of
// their values, running a statement, and who is still in a group.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "endpoints.h"

namespace corvant::server {

// Longest game, group, player name and location, in bytes.
inline constexpr std::size_t kMaxNameBytes = 200;
// Longest player tag, in bytes.
inline constexpr std::size_t kMaxTagBytes = 1000;

// A success: the runtime tests for the leading '*'.
Reply success(std::string data = {});

// A refusal the runtime is meant to read: it stores or shows any reply that
// does not start with '*'. It comes with status 200 because the runtime
// treats an HTTP error as a failed request and stops the running script,
// where a text lets the script react (mp_geterro, the label of mp_grupo).
Reply refused(std::string_view why);

// A decimal number with an optional leading '-'; empty for anything else or
// a value beyond the range of long long.
std::optional<long long> decimal(std::string_view text);

// Reading a request's values. The readers throw a Refusal, which answer()
// turns into its reply: a key the runtime always sends but is missing, or a
// number that is not one, is a bad request (400); a value the runtime may
// send but the server does not accept is refused().
struct Refusal {
  Reply reply;
};
Reply answer(const Call& call, Reply (*handler)(const Call&));
// The value of key in values (the query or the form).
std::string need(const Query& values, std::string_view key);
// A game, group, name or location: at most kMaxNameBytes.
std::string needName(const Query& values, std::string_view key);
// A number from low to high.
long long needNumber(const Query& values, std::string_view key, long long low, long long high);

// Prepares sql, binds values in order and runs it. Throws
// std::runtime_error on a database failure (answered 500 and logged).
QSqlQuery execute(const QSqlDatabase& db, const QString& sql, std::initializer_list<QVariant> values);

// The database's clock in seconds since 1970, as an SQL expression to use
// inside a statement.
QString nowSql(const QSqlDatabase& db);

// The "Jog" value: name|location|tag. The name ends at the first '|', the
// location at the second; the tag is the rest (it may hold '|').
struct PlayerLine {
  std::string name, location, tag;
};
PlayerLine parsePlayerLine(std::string_view jog);

// Presence: a player is live while heard from within the time-out.
class Players {
 public:
  Players(const QSqlDatabase& db, const Settings& settings) : db_(db), timeout_(settings.playerTimeoutSeconds) {}

  // Adds the player or refreshes them. False when another live player of the
  // group already has the name (nothing changes then).
  bool join(const std::string& game, const std::string& group, const PlayerLine& player);
  void leave(const std::string& game, const std::string& group, const std::string& name);
  // Refreshes location, tag and last-seen of a player of the group, live or
  // silent. False when the group has no such player.
  bool update(const std::string& game, const std::string& group, const PlayerLine& player);
  // The chat polls' refresh: last-seen (at most every few seconds, to keep
  // the once-a-second polls from writing every time) and location (at once
  // when it changed). A name not in the group changes nothing.
  void touch(const std::string& game, const std::string& group, const std::string& name, const std::string& location);

  // Groups with a live player, sorted.
  std::vector<std::string> liveGroups(const std::string& game);
  // Live players of a group, sorted; only those at location when given.
  std::vector<std::string> livePlayers(const std::string& game, const std::string& group,
                                       const std::optional<std::string>& location = std::nullopt);

 private:
  QString liveSince() const;  // the oldest last-seen still live, in SQL
  QSqlDatabase db_;
  int timeout_;
};

}  // namespace corvant::server
