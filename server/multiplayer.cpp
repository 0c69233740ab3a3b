#include "multiplayer.h"

#include <QSqlError>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "database.h"

namespace corvant::server {
namespace {

// A player row silent this much longer than the time-out is removed when
// someone joins a group of the game; until then a silent player who speaks
// again is back in the lists.
constexpr int kForgetAfterSeconds = 86400;

// What this server last wrote for each polling player. An UPDATE takes
// SQLite's write lock even when its condition matches no row, so polls that
// have nothing to write must not reach the database at all: with every poll
// writing, a thousand players polling once a second queue up behind the lock.
class RecentTouches {
 public:
  // Whether last-seen or the location is due to be written now; notes the
  // write when it is.
  bool due(const std::string& key, const std::string& location, std::chrono::seconds every) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    const auto found = touches_.find(key);
    if (found != touches_.end() && found->second.location == location && now - found->second.when < every) return false;
    if (touches_.size() >= kMostPlayers) touches_.clear();
    touches_[key] = {now, location};
    return true;
  }
  // A join, leave or position wrote the row itself: the next poll compares
  // with the database again.
  void forget(const std::string& key) {
    std::lock_guard lock(mutex_);
    touches_.erase(key);
  }

 private:
  static constexpr std::size_t kMostPlayers = 100000;
  struct Touch {
    std::chrono::steady_clock::time_point when;
    std::string location;
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Touch> touches_;
};

RecentTouches& recentTouches() {
  static RecentTouches touches;
  return touches;
}

bool forgetDue() {
  static std::mutex mutex;
  static std::chrono::steady_clock::time_point last{};
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex);
  if (last != std::chrono::steady_clock::time_point{} && now - last < std::chrono::minutes(1)) return false;
  last = now;
  return true;
}

std::string playerKey(const std::string& game, const std::string& group, const std::string& name) {
  return game + '\0' + group + '\0' + name;
}

std::vector<std::string> column(QSqlQuery& q) {
  std::vector<std::string> out;
  while (q.next()) out.push_back(fromStored(q.value(0).toString()));
  return out;
}

}  // namespace

Reply success(std::string data) { return {200, "*" + data}; }

Reply refused(std::string_view why) { return {200, "Erro: " + std::string(why)}; }

std::optional<long long> decimal(std::string_view text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

Reply answer(const Call& call, Reply (*handler)(const Call&)) {
  try {
    return handler(call);
  } catch (const Refusal& r) {
    return r.reply;
  }
}

std::string need(const Query& values, std::string_view key) {
  auto value = values.value(key);
  if (!value) throw Refusal{badRequest(std::string(key) + " is missing")};
  return std::move(*value);
}

std::string needName(const Query& values, std::string_view key) {
  std::string value = need(values, key);
  if (value.size() > kMaxNameBytes)
    throw Refusal{refused(std::string(key) + " is longer than " + std::to_string(kMaxNameBytes) + " bytes")};
  return value;
}

long long needNumber(const Query& values, std::string_view key, long long low, long long high) {
  const std::string text = need(values, key);
  const auto number = decimal(text);
  if (!number) throw Refusal{badRequest(std::string(key) + " is not a number")};
  if (*number < low || *number > high)
    throw Refusal{refused(std::string(key) + " must be from " + std::to_string(low) + " to " + std::to_string(high))};
  return *number;
}

QSqlQuery execute(const QSqlDatabase& db, const QString& sql, std::initializer_list<QVariant> values) {
  QSqlQuery q(db);
  if (!q.prepare(sql)) throw std::runtime_error(("preparing: " + q.lastError().text()).toStdString());
  for (const QVariant& v : values) q.addBindValue(v);
  if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
  return q;
}

QString nowSql(const QSqlDatabase& db) {
  if (db.driverName() == QStringLiteral("QPSQL"))
    return QStringLiteral("CAST(EXTRACT(EPOCH FROM CURRENT_TIMESTAMP) AS BIGINT)");
  return QStringLiteral("CAST(strftime('%s', 'now') AS INTEGER)");
}

PlayerLine parsePlayerLine(std::string_view jog) {
  PlayerLine p;
  const auto first = jog.find('|');
  p.name = jog.substr(0, first);
  if (first == std::string_view::npos) return p;
  const auto rest = jog.substr(first + 1);
  const auto second = rest.find('|');
  p.location = rest.substr(0, second);
  if (second != std::string_view::npos) p.tag = rest.substr(second + 1);
  return p;
}

// The clock counts whole seconds: a player heard from in second s is live
// through second s + time-out, so nobody is dropped before the time-out.
QString Players::liveSince() const { return "(" + nowSql(db_) + " - " + QString::number(timeout_) + ")"; }

bool Players::join(const std::string& game, const std::string& group, const PlayerLine& player) {
  recentTouches().forget(playerKey(game, group, player.name));
  // Forgetting long-silent players is housekeeping: once a minute is plenty,
  // and doing it at every join would make joins wait on each other.
  if (forgetDue())
    execute(db_, "DELETE FROM mp_players WHERE last_seen < " + nowSql(db_) + " - ?",
            {qint64(kForgetAfterSeconds) + timeout_});
  // One statement, so two players joining under one name cannot both win: a
  // silent holder of the name is replaced, a live one keeps it.
  const QSqlQuery q =
      execute(db_,
              "INSERT INTO mp_players (game, grp, name, location, tag, last_seen) "
              "VALUES (?, ?, ?, ?, ?, " +
                  nowSql(db_) +
                  ") ON CONFLICT (game, grp, name) DO UPDATE SET location = excluded.location, "
                  "tag = excluded.tag, last_seen = excluded.last_seen "
                  "WHERE mp_players.last_seen < " +
                  liveSince(),
              {stored(game), stored(group), stored(player.name), stored(player.location), stored(player.tag)});
  return q.numRowsAffected() > 0;
}

void Players::leave(const std::string& game, const std::string& group, const std::string& name) {
  recentTouches().forget(playerKey(game, group, name));
  execute(db_, QStringLiteral("DELETE FROM mp_players WHERE game = ? AND grp = ? AND name = ?"),
          {stored(game), stored(group), stored(name)});
}

bool Players::update(const std::string& game, const std::string& group, const PlayerLine& player) {
  recentTouches().forget(playerKey(game, group, player.name));
  const QSqlQuery q =
      execute(db_,
              "UPDATE mp_players SET location = ?, tag = ?, last_seen = " + nowSql(db_) +
                  " WHERE game = ? AND grp = ? AND name = ?",
              {stored(player.location), stored(player.tag), stored(game), stored(group), stored(player.name)});
  return q.numRowsAffected() > 0;
}

void Players::touch(const std::string& game, const std::string& group, const std::string& name,
                    const std::string& location) {
  // Last-seen only has to stay well inside the time-out.
  const int every = std::min(5, timeout_ / 4);
  if (!recentTouches().due(playerKey(game, group, name), location, std::chrono::seconds(every))) return;
  execute(db_,
          "UPDATE mp_players SET last_seen = " + nowSql(db_) +
              ", location = ? WHERE game = ? AND grp = ? AND name = ? AND (last_seen <= " + nowSql(db_) +
              " - ? OR location <> ?)",
          {stored(location), stored(game), stored(group), stored(name), every, stored(location)});
}

std::vector<std::string> Players::liveGroups(const std::string& game) {
  QSqlQuery q = execute(
      db_, "SELECT DISTINCT grp FROM mp_players WHERE game = ? AND last_seen >= " + liveSince() + " ORDER BY grp",
      {stored(game)});
  return column(q);
}

std::vector<std::string> Players::livePlayers(const std::string& game, const std::string& group,
                                              const std::optional<std::string>& location) {
  QString sql = "SELECT name FROM mp_players WHERE game = ? AND grp = ? AND last_seen >= " + liveSince();
  if (location) sql += QStringLiteral(" AND location = ?");
  sql += QStringLiteral(" ORDER BY name");
  QSqlQuery q = location ? execute(db_, sql, {stored(game), stored(group), stored(*location)})
                         : execute(db_, sql, {stored(game), stored(group)});
  return column(q);
}

}  // namespace corvant::server
