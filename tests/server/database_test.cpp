#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>
#include <thread>

#include "database.h"

namespace corvant::server {
namespace {

TEST(ServerDatabase, MigratesAFreshSqliteFolderOnceAndKeepsItsVersion) {
  QTemporaryDir temp;
  ASSERT_GT(Database::latestVersion(), 0);
  {
    Database db(databaseSettings(temp.path().toStdString(), ""));
    EXPECT_EQ(db.migrate(), Database::latestVersion());
    QSqlQuery q(db.connection());
    ASSERT_TRUE(q.exec("PRAGMA journal_mode"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "wal");
  }
  // A second start finds the schema current and applies nothing again (a
  // second CREATE TABLE would fail).
  Database again(databaseSettings(temp.path().toStdString(), ""));
  EXPECT_EQ(again.migrate(), Database::latestVersion());
  QSqlQuery q(again.connection());
  ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM schema_version"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), Database::latestVersion());
}

TEST(ServerDatabase, ServersStartingTogetherOnOneSqliteFileMigrateItOnce) {
  QTemporaryDir temp;
  const std::string folder = temp.path().toStdString();
  std::vector<int> versions(6, -1);
  std::vector<std::string> failures(versions.size());
  {
    std::vector<std::jthread> starts;
    for (std::size_t i = 0; i < versions.size(); ++i)
      starts.emplace_back([&, i] {
        try {
          Database db(databaseSettings(folder, ""));
          versions[i] = db.migrate();
        } catch (const std::exception& e) {
          failures[i] = e.what();
        }
      });
  }
  for (std::size_t i = 0; i < versions.size(); ++i) {
    EXPECT_EQ(failures[i], "") << i;
    EXPECT_EQ(versions[i], Database::latestVersion()) << i;
  }
  Database db(databaseSettings(folder, ""));
  QSqlQuery q(db.connection());
  ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM schema_version"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), Database::latestVersion());
}

TEST(ServerDatabase, EachThreadHasItsOwnConnection) {
  QTemporaryDir temp;
  Database db(databaseSettings(temp.path().toStdString(), ""));
  db.migrate();
  const QString mine = db.connection().connectionName();
  EXPECT_EQ(db.connection().connectionName(), mine);
  QString theirs;
  bool open = false;
  std::thread([&] {
    QSqlDatabase c = db.connection();
    theirs = c.connectionName();
    open = c.isOpen();
  }).join();
  EXPECT_TRUE(open);
  EXPECT_NE(theirs, mine);
  // The thread's connection went with the thread.
  EXPECT_FALSE(QSqlDatabase::contains(theirs));
}

TEST(ServerDatabase, ReadsAPostgresAddressAndRefusesMalformedOnes) {
  const auto s = databaseSettings("d", "postgresql://corvant:p%40ss@db.example:6543/games");
  EXPECT_EQ(s.driver, "QPSQL");
  EXPECT_EQ(s.host, "db.example");
  EXPECT_EQ(s.port, 6543);
  EXPECT_EQ(s.user, "corvant");
  EXPECT_EQ(s.password, "p@ss");
  EXPECT_EQ(s.name, "games");
  EXPECT_EQ(databaseSettings("d", "postgresql://u@h/db").port, 5432);
  for (const char* bad : {"postgresql://h", "postgresql:///db", "postgresql://u@h/db/x"})
    EXPECT_THROW(databaseSettings("d", bad), std::runtime_error) << bad;
}

}  // namespace
}  // namespace corvant::server
