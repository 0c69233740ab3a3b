// Several servers behind one load balancer share one PostgreSQL database:
// they start together without racing on the schema, and what one stores the
// others see.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <set>
#include <thread>

#include "percent.h"
#include "postgrescluster.h"
#include "serverprocess.h"

namespace corvant::server::testing {
namespace {

// The cluster is shared by the whole suite: it is created once in SetUpTestSuite, and when it did
// not start each test skips with its reason.
class PostgresServers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cluster = new PostgresCluster;
    if (!cluster->running()) std::fprintf(stderr, "PostgreSQL tests skipped: %s\n", cluster->problem().c_str());
  }
  static void TearDownTestSuite() {
    // Deleting the cluster runs its destructor, which stops the PostgreSQL server.
    delete cluster;
    cluster = nullptr;
  }
  void SetUp() override {
    // The skip is in SetUp, so no test body runs without a database.
    if (!cluster->running()) GTEST_SKIP() << cluster->problem();
  }

  // A server on the shared database with a data folder of its own.
  std::unique_ptr<ServerProcess> startServer() {
    // Each call makes a data folder named by the next counter value (1, 2, 3 …) under temp. It
    // listens on port 0 and points --database at the shared cluster.
    return std::make_unique<ServerProcess>(
        std::vector<std::string>{"--data", temp.filePath(QString::number(++started)).toStdString(), "--listen",
                                 "127.0.0.1:0", "--database", cluster->url()});
  }

  static PostgresCluster* cluster;
  QTemporaryDir temp;
  // Atomic because the first test calls startServer from three threads at once.
  std::atomic<int> started = 0;
};
PostgresCluster* PostgresServers::cluster = nullptr;

TEST_F(PostgresServers, ServersStartingTogetherMigrateTheSchemaOnce) {
  std::vector<std::unique_ptr<ServerProcess>> servers(3);
  {
    // The jthreads join when this block ends, so all three servers have started before their logs
    // are read.
    std::vector<std::jthread> starts;
    for (auto& server : servers) starts.emplace_back([&] { server = startServer(); });
  }
  std::string version;
  for (auto& server : servers) {
    ASSERT_GT(server->port(), 0) << server->log();
    const std::string log = server->log();
    const auto at = log.find("schema version ");
    ASSERT_NE(at, std::string::npos) << log;
    // Takes the log text from "schema version " up to the next comma. All three servers must
    // report the same text.
    const std::string mine = log.substr(at, log.find(',', at) - at);
    if (version.empty()) version = mine;
    EXPECT_EQ(mine, version);
  }
  // A SIGTERM stop must end each server with exit code 0.
  for (auto& server : servers) EXPECT_EQ(server->stop(SIGTERM), 0);
}

TEST_F(PostgresServers, APlayerJoiningThroughOneServerIsSeenThroughTheOther) {
  const auto one = startServer();
  const auto two = startServer();
  ASSERT_GT(one->port(), 0) << one->log();
  ASSERT_GT(two->port(), 0) << two->log();
  const std::string mp = "/corvant/xolmu/";
  EXPECT_EQ(
      getRequest(one->port(), mp + "MPentragrp.php?Pfx=Game&Grp=Lake&Opc=in&Jog=" + percentEncode("Ana|shore|")).body,
      "*");
  EXPECT_EQ(getRequest(two->port(), mp + "MPgetgrupos.php?Pfx=Game").body, "*Lake|");
  EXPECT_EQ(getRequest(two->port(), mp + "MPgetjogadores.php?Pfx=Game&Grp=Lake").body, "*Ana|");
  // The same name cannot be taken through the other server either.
  EXPECT_TRUE(getRequest(two->port(), mp + "MPentragrp.php?Pfx=Game&Grp=Lake&Opc=in&Jog=" + percentEncode("Ana|hill|"))
                  .body.starts_with("Erro: "));

  // Chat lines posted through both at once are numbered once each.
  {
    std::vector<std::jthread> posters;
    for (int t = 0; t < 6; ++t)
      posters.emplace_back([&, t] {
        // Odd t posts through one and even t through two, each five times, giving 30 lines.
        const int port = (t % 2 ? one : two)->port();
        for (int i = 0; i < 5; ++i)
          postForm(port, mp + "MPputmsg.php?Pfx=Game&Grupo=Lake&Posic=shore&Nick=Ana", "Texto",
                   "line " + std::to_string(t) + "." + std::to_string(i));
      });
  }
  const std::string messages =
      getRequest(one->port(), mp + "MPgetmsg.php?Pfx=Game&Grupo=Lake&Posic=shore&Nick=Ana&NuMsg=0").body;
  std::set<int> numbers;
  // Each "*|" is followed by a message number, which stoi reads from its leading digits. Thirty
  // distinct numbers running from 1 to 30 mean no gap or duplicate.
  for (std::size_t at = 0; (at = messages.find("*|", at)) != std::string::npos; at += 2)
    numbers.insert(std::stoi(messages.substr(at + 2)));
  ASSERT_EQ(numbers.size(), 30u) << messages;
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), 30);
}

}  // namespace
}  // namespace corvant::server::testing
