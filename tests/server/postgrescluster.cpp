/*
 * Starts a private PostgreSQL cluster for tests. It finds the newest installed server programs,
 * creates a cluster in a temporary folder with initdb, and starts it with pg_ctl on a loopback
 * port. Each step goes through run, which on failure stores the command's output and the server
 * log in problem_ and returns false. The constructor then stops early, leaving running_ false, and
 * the destructor stops the server only when running_ was set. When running as root, every command
 * goes through runuser as postgres.
 */
#include "postgrescluster.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <pwd.h>
#include <vector>

#include "serverprocess.h"

namespace corvant::server::testing {
namespace {

// Debian keeps the server's programs out of PATH, one folder per version.
QString findBinaries() {
  QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  // Version folders are sorted numerically, newest first, so "16" is tried before "9", where a
  // string sort would put "9" first.
  std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
  for (const QString& v : versions) {
    const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(v);
    if (QFile::exists(bin + "/initdb") && QFile::exists(bin + "/pg_ctl")) return bin;
  }
  return {};
}

// Binds a socket to loopback port 0 so the kernel picks a port, then reads that port back with
// getsockname. It returns 0 if either call fails.
int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof addr;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0)
    port = ntohs(addr.sin_port);
  close(fd);
  return port;
}

}  // namespace

PostgresCluster::PostgresCluster() {
  bin_ = findBinaries();
  if (bin_.isEmpty()) {
    problem_ = "PostgreSQL's server programs are not installed (Debian package postgresql)";
    return;
  }
  if (geteuid() == 0) {
    passwd* user = getpwnam("postgres");
    if (!user) {
      problem_ = "running as root and there is no user postgres to run the server as";
      return;
    }
    runAs_ = QStringLiteral("postgres");
    // The cluster's owner must reach the folder.
    if (chown(QFile::encodeName(temp_.path()).constData(), user->pw_uid, user->pw_gid) != 0) {
      problem_ = "cannot give the temporary folder to the user postgres";
      return;
    }
  }
  data_ = temp_.filePath(QStringLiteral("data"));
  port_ = freePort();
  // Creates superuser corvant, the user url() names. Trust authentication lets it connect without
  // a password.
  if (!run({bin_ + "/initdb", "-D", data_, "-U", "corvant", "--auth=trust", "-E", "UTF8", "--no-sync"}, "initdb"))
    return;
  const QString options =
      QStringLiteral("-h 127.0.0.1 -p %1 -k %2 -F -c max_connections=200").arg(port_).arg(temp_.path());
  // -w waits for the server to accept connections, for up to 60 seconds.
  if (!run({bin_ + "/pg_ctl", "-D", data_, "-o", options, "-l", temp_.filePath("log"), "-w", "-t", "60", "start"},
           "pg_ctl start"))
    return;
  running_ = true;
}

PostgresCluster::~PostgresCluster() {
  // Immediate mode stops the server without waiting for clients to disconnect.
  if (running_) run({bin_ + "/pg_ctl", "-D", data_, "-m", "immediate", "-w", "stop"}, "pg_ctl stop");
}

std::string PostgresCluster::url() const {
  return "postgresql://corvant@127.0.0.1:" + std::to_string(port_) + "/postgres";
}

bool PostgresCluster::run(const QStringList& command, const QString& what) {
  std::vector<std::string> argv;
  if (!runAs_.isEmpty()) argv = {"runuser", "-u", runAs_.toStdString(), "--"};
  for (const QString& part : command) argv.push_back(QFile::encodeName(part).toStdString());
  // Every command gets up to 120 seconds, and only exit code 0 counts as success.
  const ProcessResult result = runToEnd(argv, std::chrono::seconds(120));
  const bool ok = result.exitCode == 0;
  if (!ok) {
    QString log;
    // The server log is appended when it exists; before pg_ctl has written it, only the command
    // output is kept.
    if (QFile f(temp_.filePath("log")); f.open(QIODevice::ReadOnly)) log = QString::fromLocal8Bit(f.readAll());
    problem_ = (what + " failed: " + QString::fromLocal8Bit(result.output) + log).toStdString();
  }
  return ok;
}

}  // namespace corvant::server::testing
