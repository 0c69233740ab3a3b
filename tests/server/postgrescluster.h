#pragma once
// A throw-away PostgreSQL server for one test: a fresh cluster in a temporary
// folder (initdb), started on a free loopback port (pg_ctl), removed at the
// end. Uses Debian's postgresql package; when its programs are missing the
// cluster says why and the test skips.
#include <QString>
#include <QTemporaryDir>
#include <string>

namespace corvant::server::testing {

class PostgresCluster {
 public:
  PostgresCluster();
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  bool running() const { return running_; }
  // Why it is not running: missing programs, or what failed.
  const std::string& problem() const { return problem_; }
  // The --database address of its database "postgres".
  std::string url() const;

 private:
  bool run(const QStringList& command, const QString& what);

  QTemporaryDir temp_;
  QString bin_;
  QString data_;
  QString runAs_;  // initdb and the server refuse to run as root
  int port_ = 0;
  bool running_ = false;
  std::string problem_;
};

}  // namespace corvant::server::testing
