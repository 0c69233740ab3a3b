#include "database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <atomic>
#include <map>
#include <memory>
#include <stdexcept>

namespace corvant::server {
namespace {

std::atomic<int> nextDatabaseId{1};
std::atomic<int> nextConnectionId{1};

// The connections this thread opened, one per Database; they are removed
// from Qt's registry when the thread ends.
struct ThreadConnections {
  std::map<int, QString> names;
  ~ThreadConnections() {
    for (const auto& [id, name] : names) {
      {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
      }
      QSqlDatabase::removeDatabase(name);
    }
  }
};
thread_local ThreadConnections threadConnections;

std::runtime_error sqlFailure(const QString& what, const QSqlError& error) {
  return std::runtime_error((what + ": " + error.text()).toStdString());
}

// Migrations are the resources :/migrations/NNNN_name.sql, applied in order
// of their number.
std::map<int, QString> migrationFiles() {
  std::map<int, QString> files;
  for (const QString& name : QDir(QStringLiteral(":/migrations")).entryList(QDir::Files)) {
    bool ok = false;
    const int number = name.section('_', 0, 0).toInt(&ok);
    if (ok && number > 0) files[number] = QStringLiteral(":/migrations/") + name;
  }
  return files;
}

// A migration's statements end with a semicolon at the end of a line.
QStringList statements(const QString& sql) {
  QStringList out;
  QString current;
  for (const QString& line : sql.split('\n')) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QStringLiteral("--"))) continue;
    current += line + '\n';
    if (trimmed.endsWith(';')) {
      current = current.trimmed();
      current.chop(1);
      out << current;
      current.clear();
    }
  }
  if (!current.trimmed().isEmpty()) out << current.trimmed();
  return out;
}

void exec(QSqlQuery& q, const QString& what) {
  if (!q.exec()) throw sqlFailure(what, q.lastError());
}

// Schema statements: fixed text from the program itself, with no values in
// it. They run unprepared because PostgreSQL cannot prepare DDL.
void execSchema(QSqlDatabase& db, const QString& sql, const QString& what) {
  QSqlQuery q(db);
  if (!q.exec(sql)) throw sqlFailure(what, q.lastError());
}

int storedVersion(QSqlDatabase& db) {
  QSqlQuery q(db);
  q.prepare(QStringLiteral("SELECT MAX(version) FROM schema_version"));
  exec(q, QStringLiteral("reading schema_version"));
  return q.next() ? q.value(0).toInt() : 0;
}

}  // namespace

bool isKeyConflict(const QSqlError& error) {
  // PostgreSQL's unique_violation; SQLite's constraint failure, plain or
  // with its extended code for a primary key or a unique index.
  const QString code = error.nativeErrorCode();
  return code == "23505" || code == "19" || code == "1555" || code == "2067";
}

DatabaseSettings databaseSettings(const std::string& dataDir, const std::string& url) {
  DatabaseSettings s;
  if (url.empty()) {
    s.driver = QStringLiteral("QSQLITE");
    s.sqliteFile = QDir(QString::fromStdString(dataDir)).filePath(QStringLiteral("corvant.sqlite"));
    return s;
  }
  const QUrl u(QString::fromStdString(url), QUrl::StrictMode);
  const QString database = u.path().mid(1);
  if (!u.isValid() || (u.scheme() != "postgresql" && u.scheme() != "postgres") || u.host().isEmpty() ||
      database.isEmpty() || database.contains('/'))
    throw std::runtime_error("--database wants postgresql://USER:PASSWORD@HOST:PORT/DATABASE, not '" + url + "'");
  s.driver = QStringLiteral("QPSQL");
  s.host = u.host();
  s.port = u.port(5432);
  s.user = u.userName();
  s.password = u.password();
  s.name = database;
  return s;
}

Database::Database(DatabaseSettings settings) : settings_(std::move(settings)), id_(nextDatabaseId++) {
  if (!QSqlDatabase::isDriverAvailable(settings_.driver))
    throw std::runtime_error("the Qt SQL driver " + settings_.driver.toStdString() +
                             " is not installed (see scripts/install-deps.sh)");
}

Database::~Database() = default;

QSqlDatabase Database::connection() {
  auto found = threadConnections.names.find(id_);
  if (found != threadConnections.names.end()) {
    QSqlDatabase db = QSqlDatabase::database(found->second, false);
    if (db.isOpen()) return db;
  }
  const QString name = QStringLiteral("corvant-%1").arg(nextConnectionId++);
  QSqlDatabase db = QSqlDatabase::addDatabase(settings_.driver, name);
  if (settings_.driver == "QSQLITE") {
    db.setDatabaseName(settings_.sqliteFile);
    // Writers from other threads wait for each other instead of failing.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
  } else {
    db.setHostName(settings_.host);
    db.setPort(settings_.port);
    db.setUserName(settings_.user);
    db.setPassword(settings_.password);
    db.setDatabaseName(settings_.name);
  }
  if (!db.open()) {
    const QSqlError error = db.lastError();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    throw sqlFailure(QStringLiteral("cannot open the database"), error);
  }
  if (settings_.driver == "QSQLITE") {
    // Readers do not block the writer, and a commit does not wait for the disk
    // twice.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"}) {
      QSqlQuery q(db);
      if (!q.exec(QString::fromLatin1(pragma))) throw sqlFailure(QString::fromLatin1(pragma), q.lastError());
    }
  }
  threadConnections.names[id_] = name;
  return db;
}

int Database::latestVersion() {
  const auto files = migrationFiles();
  return files.empty() ? 0 : files.rbegin()->first;
}

int Database::migrate() {
  QSqlDatabase db = connection();
  const bool postgres = settings_.driver == "QPSQL";
  // Several servers may start together on one PostgreSQL: one creates and
  // migrates the schema, the others wait for it and find nothing left to do.
  if (postgres) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT pg_advisory_lock(?)"));
    q.addBindValue(qint64(0x436f7276616e74));
    exec(q, QStringLiteral("locking for migrations"));
  }
  struct Unlock {
    QSqlDatabase db;
    bool postgres;
    ~Unlock() {
      if (!postgres) return;
      QSqlQuery q(db);
      q.prepare(QStringLiteral("SELECT pg_advisory_unlock(?)"));
      q.addBindValue(qint64(0x436f7276616e74));
      q.exec();
    }
  } unlock{db, postgres};
  execSchema(db,
             QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version "
                            "(version INTEGER PRIMARY KEY, applied VARCHAR(32) NOT NULL)"),
             QStringLiteral("creating schema_version"));

  int version = storedVersion(db);
  for (const auto& [number, path] : migrationFiles()) {
    if (number <= version) continue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read migration " + path.toStdString());
    const QString sql = QString::fromUtf8(file.readAll());
    // On SQLite the transaction takes the write lock at once, so a second
    // server starting on the same file waits here and then finds the
    // migration done, instead of both reading the old version and the
    // second failing on tables that already exist.
    execSchema(db, postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"),
               QStringLiteral("starting migration %1").arg(number));
    try {
      version = storedVersion(db);
      if (number > version) {
        for (const QString& statement : statements(sql))
          execSchema(db, statement, QStringLiteral("migration %1").arg(number));
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO schema_version (version, applied) VALUES (?, ?)"));
        q.addBindValue(number);
        q.addBindValue(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        exec(q, QStringLiteral("recording migration %1").arg(number));
        version = number;
      }
      execSchema(db, QStringLiteral("COMMIT"), QStringLiteral("committing migration %1").arg(number));
    } catch (...) {
      QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
      throw;
    }
  }
  return version;
}

}  // namespace corvant::server

namespace corvant::server {

DurableWrites::DurableWrites(const QSqlDatabase& db) : db_(db), sqlite_(db.driverName() == QLatin1String("QSQLITE")) {
  if (!sqlite_) return;
  QSqlQuery q(db_);
  if (!q.exec(QStringLiteral("PRAGMA synchronous=FULL")))
    throw sqlFailure(QStringLiteral("PRAGMA synchronous=FULL"), q.lastError());
}

DurableWrites::~DurableWrites() {
  if (!sqlite_) return;
  // Back to the connection's usual setting; a failure here costs only speed.
  QSqlQuery q(db_);
  q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
}

}  // namespace corvant::server
