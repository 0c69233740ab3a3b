#pragma once
// The server's storage through Qt SQL: SQLite in the data folder by default,
// PostgreSQL when given a postgresql:// address. Each thread that asks gets a
// connection of its own (Qt's connections may not cross threads), opened on
// first use and closed when the thread ends.
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <string>

namespace corvant::server {

struct DatabaseSettings {
  QString driver;  // "QSQLITE" or "QPSQL"
  QString sqliteFile;
  QString host, user, password, name;
  int port = 5432;
};

// From the options: an empty url means SQLite in dataDir. Throws
// std::runtime_error with a readable message for a malformed url.
DatabaseSettings databaseSettings(const std::string& dataDir, const std::string& url);

// Request values are Windows-1252 bytes and are stored as exactly those
// bytes: each byte becomes the character of the same number (Latin-1), which
// round-trips every byte from 1 to 255 through a TEXT column in both
// databases. Values with a NUL byte never get here (the request is refused).
inline QString stored(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
inline std::string fromStored(const QString& text) { return text.toLatin1().toStdString(); }

// Whether a statement failed because another request had just written the
// same key (a unique or primary key): trying again is then the cure.
bool isKeyConflict(const QSqlError& error);

// For the length of a request whose write the runtime reports as saved (a
// cloud save, a note): each commit on this SQLite connection waits until the
// write-ahead log is on the disk (synchronous=FULL), so not even a power cut
// after the reply loses it. Other writes keep synchronous=NORMAL, which
// survives the server being killed but may lose the last commits to a power
// cut. PostgreSQL commits durably by default and is left as it is.
class DurableWrites {
 public:
  explicit DurableWrites(const QSqlDatabase& db);
  ~DurableWrites();
  DurableWrites(const DurableWrites&) = delete;
  DurableWrites& operator=(const DurableWrites&) = delete;

 private:
  QSqlDatabase db_;
  bool sqlite_;
};

class Database {
 public:
  explicit Database(DatabaseSettings settings);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // This thread's open connection. Throws std::runtime_error when it cannot
  // be opened.
  QSqlDatabase connection();

  // Creates the version table when missing and applies every numbered
  // migration above the stored version, each in a transaction. Returns the
  // version reached. Throws std::runtime_error on failure.
  int migrate();

  static int latestVersion();

 private:
  DatabaseSettings settings_;
  int id_;
};

}  // namespace corvant::server
