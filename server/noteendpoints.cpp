// Online notes: short texts players leave under a category, numbered from 1
// per game and category in the order they arrive.
#include "noteendpoints.h"

#include <QDateTime>
#include <QSqlQuery>
#include <stdexcept>

#include "database.h"
#include "requiredkeys.h"

namespace corvant::server {
namespace {

constexpr std::size_t kMaxNoteBytes = 4096;
// Concurrent posts to one category may pick the same number; the loser
// finds the key taken and tries again with the next one.
constexpr int kNumberingAttempts = 20;

void run(QSqlQuery& q, const char* what) {
  if (!q.exec()) throw std::runtime_error(std::string(what) + ": " + q.lastError().text().toStdString());
}

// A note number as the runtime sends it: decimal digits, at most nine of them.
int noteNumber(const std::string& text) {
  if (text.empty() || text.size() > 9) return 0;
  int n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

Reply saveNote(const Call& call) {
  RequiredKeys query(call.query);
  const std::string game = query.need("Pfx", RequiredKeys::Empty::Refused);
  const std::string ident = query.need("Codx");
  const std::string author = query.need("Autor");
  const std::string category = query.need("Cat");
  if (query.refusal()) return *query.refusal();
  const auto note = call.form.value("Nota");
  if (!note) return badRequest("the form field Nota is missing");
  if (note->size() > kMaxNoteBytes) return {413, "Erro: a note is at most " + std::to_string(kMaxNoteBytes) + " bytes"};

  // One statement picks the number and stores the note: SQLite runs it under
  // its write lock, and on PostgreSQL a race ends in a key conflict.
  const DurableWrites durable(call.database.connection());
  QSqlQuery q(call.database.connection());
  q.prepare(QStringLiteral(
      "INSERT INTO notes (game, category, number, author, ident, body, created) "
      "SELECT ?, ?, COALESCE(MAX(number), 0) + 1, ?, ?, ?, ? FROM notes WHERE game = ? AND category = ?"));
  const QString created = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
  for (int attempt = 1;; ++attempt) {
    int i = 0;
    for (const QString& value : {stored(game), stored(category), stored(author), stored(ident), stored(*note), created,
                                 stored(game), stored(category)})
      q.bindValue(i++, value);
    if (q.exec()) return {200, "*"};
    if (attempt == kNumberingAttempts || !isKeyConflict(q.lastError()))
      throw std::runtime_error("storing a note: " + q.lastError().text().toStdString());
  }
}

Reply countNotes(const Call& call) {
  RequiredKeys query(call.query);
  const std::string game = query.need("Pfx", RequiredKeys::Empty::Refused);
  const std::string category = query.need("Cat");
  if (query.refusal()) return *query.refusal();
  QSqlQuery q(call.database.connection());
  q.prepare(QStringLiteral("SELECT COUNT(*) FROM notes WHERE game = ? AND category = ?"));
  q.addBindValue(stored(game));
  q.addBindValue(stored(category));
  run(q, "counting notes");
  return {200, std::to_string(q.next() ? q.value(0).toLongLong() : 0)};
}

Reply loadNote(const Call& call) {
  RequiredKeys query(call.query);
  const std::string game = query.need("Pfx", RequiredKeys::Empty::Refused);
  const std::string category = query.need("Cat");
  const std::string number = query.need("Num");
  if (query.refusal()) return *query.refusal();
  // Only the text: the runtime puts the reply into a register as it is.
  const int n = noteNumber(number);
  if (n < 1) return {};
  QSqlQuery q(call.database.connection());
  q.prepare(QStringLiteral("SELECT body FROM notes WHERE game = ? AND category = ? AND number = ?"));
  q.addBindValue(stored(game));
  q.addBindValue(stored(category));
  q.addBindValue(n);
  run(q, "reading a note");
  if (!q.next()) return {};
  return {200, fromStored(q.value(0).toString())};
}

}  // namespace corvant::server
