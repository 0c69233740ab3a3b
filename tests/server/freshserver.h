#pragma once
// A test with the built server running on a free port over a fresh data
// folder of its own.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "serverprocess.h"

namespace corvant::server::testing {

class FreshServerTest : public ::testing::Test {
 protected:
  QTemporaryDir temp;
  std::unique_ptr<ServerProcess> server;

  // Starts (or restarts) the server with these options besides its data
  // folder and address.
  void start(const std::vector<std::string>& options = {}) {
    std::vector<std::string> args{"--data", temp.filePath("data").toStdString(), "--listen", "127.0.0.1:0"};
    args.insert(args.end(), options.begin(), options.end());
    server = std::make_unique<ServerProcess>(args);
    ASSERT_GT(server->port(), 0) << server->log();
  }
  void SetUp() override { start(); }
};

}  // namespace corvant::server::testing
