// corvant-server: answers the online requests of Corvant games.
#include <QCoreApplication>
#include <QDir>
#include <csignal>
#include <cstdio>
#include <exception>
#include <pthread.h>
#include <thread>

#include "database.h"
#include "endpoints.h"
#include "filestore.h"
#include "corvant_version.h"
#include "httpserver.h"
#include "options.h"

using namespace corvant::server;

namespace {

// Prints the message with the program's prefix on stderr and returns the exit code, so callers can
// write return fail(...).
int fail(const std::string& message, int code) {
  std::fprintf(stderr, "corvant-server: %s\n", message.c_str());
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const OptionsResult parsed = parseOptions(argc, argv);
  // Exit code 2 marks unusable options; every later failure exits with 1.
  if (!parsed.options) return fail(parsed.error, 2);
  const Options& options = *parsed.options;
  if (options.help) {
    std::fputs(helpText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("corvant-server %s\n", CORVANT_VERSION);
    return 0;
  }

  // SIGTERM and SIGINT are taken by one thread with sigwait, so they are
  // blocked before any other thread exists and every thread inherits that.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  QCoreApplication app(argc, argv);
  const QString dataDir = QString::fromLocal8Bit(options.dataDir.c_str());
  if (!QDir().mkpath(dataDir)) return fail("cannot create the data folder " + options.dataDir, 1);
  QString filesDir = QString::fromLocal8Bit(options.filesDir.c_str());
  // With no files folder given, a "files" folder inside the data folder is used and created; a
  // failed mkpath here is caught by the exists check below.
  if (filesDir.isEmpty()) {
    filesDir = QDir(dataDir).filePath(QStringLiteral("files"));
    QDir().mkpath(filesDir);
  }
  if (!QDir(filesDir).exists()) return fail("the files folder " + options.filesDir + " does not exist", 1);

  try {
    // Opening and migrating the database inside the try block turns any exception into exit code 1
    // through the catch at the end; migrate() returns the schema version printed below.
    Database database(databaseSettings(options.dataDir, options.databaseUrl));
    const int version = database.migrate();
    const FileStore files(filesDir);
    const Settings settings{options.games, options.playerTimeoutSeconds};
    const ServerLimits limits{options.rateLimit, options.rateBurst, options.requestTimeoutSeconds,
                              static_cast<std::size_t>(options.maxHeaderBytes), options.maxConnections};
    // The server keeps references to database, files and settings, which are declared before it in
    // this scope and so are destroyed after it.
    HttpServer server(database, files, settings, options.basePath, options.threads, limits);
    const int port = server.bind(options.host, options.port);
    if (port < 0) return fail("cannot listen on " + options.host + ':' + std::to_string(options.port), 1);
    std::fprintf(stderr, "corvant-server: schema version %d, files in %s\n", version, qPrintable(filesDir));
    // The address a game's runtime is given as its server.
    const std::string host = options.host.find(':') == std::string::npos ? options.host : '[' + options.host + ']';
    std::fprintf(stderr, "corvant-server: listening on http://%s:%d%s\n", host.c_str(), port, options.basePath.c_str());

    // sigwait receives the blocked SIGTERM or SIGINT; stop() then makes run() return on the main
    // thread.
    std::thread waiter([&] {
      int signal = 0;
      sigwait(&stopSignals, &signal);
      server.stop();
    });
    const bool served = server.run();
    // run() can also end by itself (the socket failed): wake the waiter.
    if (!served) pthread_kill(waiter.native_handle(), SIGTERM);
    // The waiter's lambda refers to server, so it is joined before server goes out of scope.
    waiter.join();
    std::fprintf(stderr, "corvant-server: stopped\n");
    return served ? 0 : 1;
  } catch (const std::exception& e) {
    return fail(e.what(), 1);
  }
}
