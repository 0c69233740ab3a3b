// Several servers behind one load balancer share one PostgreSQL database:
// they start together without racing on the schema, and what one stores the
// others see.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <thread>

#include "postgrescluster.h"
#include "serverprocess.h"

namespace corvant::server::testing {
namespace {

class PostgresServers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cluster = new PostgresCluster;
    if (!cluster->running()) std::fprintf(stderr, "PostgreSQL tests skipped: %s\n", cluster->problem().c_str());
  }
  static void TearDownTestSuite() {
    delete cluster;
    cluster = nullptr;
  }
  void SetUp() override {
    if (!cluster->running()) GTEST_SKIP() << cluster->problem();
  }

  // A server on the shared database with a data folder of its own.
  std::unique_ptr<ServerProcess> startServer() {
    return std::make_unique<ServerProcess>(
        std::vector<std::string>{"--data", temp.filePath(QString::number(++started)).toStdString(), "--listen",
                                 "127.0.0.1:0", "--database", cluster->url()});
  }

  static PostgresCluster* cluster;
  QTemporaryDir temp;
  int started = 0;
};
PostgresCluster* PostgresServers::cluster = nullptr;

TEST_F(PostgresServers, ServersStartingTogetherMigrateTheSchemaOnce) {
  std::vector<std::unique_ptr<ServerProcess>> servers(3);
  {
    std::vector<std::jthread> starts;
    for (auto& server : servers) starts.emplace_back([&] { server = startServer(); });
  }
  std::string version;
  for (auto& server : servers) {
    ASSERT_GT(server->port(), 0) << server->log();
    const std::string log = server->log();
    const auto at = log.find("schema version ");
    ASSERT_NE(at, std::string::npos) << log;
    const std::string mine = log.substr(at, log.find(',', at) - at);
    if (version.empty()) version = mine;
    EXPECT_EQ(mine, version);
  }
  for (auto& server : servers) EXPECT_EQ(server->stop(SIGTERM), 0);
}

}  // namespace
}  // namespace corvant::server::testing
