// The server in this process: stopping it at any moment around the start of
// serving (what the program does on SIGTERM or SIGINT).
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <future>

#include "database.h"
#include "endpoints.h"
#include "filestore.h"
#include "httpserver.h"

namespace corvant::server {
namespace {

using namespace std::chrono_literals;

class ServingTest : public ::testing::Test {
 protected:
  // Serves on a thread of its own, asked to stop from this one just before
  // (stopFirst) or just after serving is started. True when serving ended
  // and said it had served; a stop that was lost leaves it serving, and it
  // is then stopped once more so that the test can end.
  bool endsWhenStopped(bool stopFirst) {
    HttpServer server(database, files, settings, "/", 2);
    if (server.bind("127.0.0.1", 0) <= 0) return false;
    if (stopFirst) server.stop();
    std::future<bool> serving = std::async(std::launch::async, [&] { return server.run(); });
    if (!stopFirst) server.stop();
    if (serving.wait_for(20s) == std::future_status::ready) return serving.get();
    server.stop();
    serving.wait();
    return false;
  }

  QTemporaryDir temp;
  Database database{databaseSettings(temp.path().toStdString(), "")};
  FileStore files{temp.path()};
  Settings settings;
};

TEST_F(ServingTest, AStopAskedBeforeServingStartsIsNotLost) { EXPECT_TRUE(endsWhenStopped(true)); }

// The stop comes while the serving thread is starting: before, during or
// after the library marks its loop running, as it happens.
TEST_F(ServingTest, AStopAskedAsServingStartsIsNotLost) {
  for (int attempt = 0; attempt < 20; ++attempt) ASSERT_TRUE(endsWhenStopped(false)) << "attempt " << attempt;
}

}  // namespace
}  // namespace corvant::server
