#include "postgrescluster.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <pwd.h>

namespace corvant::server::testing {
namespace {

// Debian keeps the server's programs out of PATH, one folder per version.
QString findBinaries() {
  QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
  for (const QString& v : versions) {
    const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(v);
    if (QFile::exists(bin + "/initdb") && QFile::exists(bin + "/pg_ctl")) return bin;
  }
  return {};
}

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
  if (!run({bin_ + "/initdb", "-D", data_, "-U", "corvant", "--auth=trust", "-E", "UTF8", "--no-sync"}, "initdb"))
    return;
  const QString options =
      QStringLiteral("-h 127.0.0.1 -p %1 -k %2 -F -c max_connections=200").arg(port_).arg(temp_.path());
  if (!run({bin_ + "/pg_ctl", "-D", data_, "-o", options, "-l", temp_.filePath("log"), "-w", "-t", "60", "start"},
           "pg_ctl start"))
    return;
  running_ = true;
}

PostgresCluster::~PostgresCluster() {
  if (running_) run({bin_ + "/pg_ctl", "-D", data_, "-m", "immediate", "-w", "stop"}, "pg_ctl stop");
}

std::string PostgresCluster::url() const {
  return "postgresql://corvant@127.0.0.1:" + std::to_string(port_) + "/postgres";
}

bool PostgresCluster::run(const QStringList& command, const QString& what) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  if (runAs_.isEmpty()) p.start(command.first(), command.mid(1));
  else p.start(QStringLiteral("runuser"), QStringList{"-u", runAs_, "--"} + command);
  const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (!ok) {
    QString log;
    if (QFile f(temp_.filePath("log")); f.open(QIODevice::ReadOnly)) log = QString::fromLocal8Bit(f.readAll());
    problem_ = (what + " failed: " + QString::fromLocal8Bit(p.readAll()) + log).toStdString();
  }
  return ok;
}

}  // namespace corvant::server::testing
