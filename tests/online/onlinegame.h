#pragma once
// A loaded game whose runtime talks to a real corvant-server started for the
// test, and the small helpers the online command tests share.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "online/curlhttp.h"
#include "rawserver.h"
#include "serverprocess.h"
#include "support/gamefolder.h"

namespace corvant::test {

class OnlineGame : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir().mkpath(temp.filePath("files"));
    server = std::make_unique<server::testing::ServerProcess>(
        std::vector<std::string>{"--data", temp.filePath("data").toStdString(), "--listen", "127.0.0.1:0", "--files",
                                 temp.filePath("files").toStdString()});
    ASSERT_GT(server->port(), 0) << server->log();
    g.rt.http = &http;
    g.rt.state.online.serverBase = "http://127.0.0.1:" + std::to_string(server->port()) + "/";
  }

  // Sends the game's requests to a misbehaving server instead.
  void useRaw(const testing::RawServer& raw) { g.rt.state.online.serverBase = raw.url("/"); }

  // A request of the test's own, beside the runtime: target is the endpoint
  // and its query, below the endpoints' folder.
  std::string serverGet(const std::string& target) {
    return server::testing::getRequest(server->port(), "/corvant/xolmu/" + target).body;
  }

  QTemporaryDir temp;
  std::unique_ptr<server::testing::ServerProcess> server;
  online::CurlHttpClient http;
  LoadedGame g;
};

// A reply of status 200 carrying body.
inline std::string okReply(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}
inline const std::string kServerError =
    "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 11\r\nConnection: close\r\n\r\nErro: boom!";

}  // namespace corvant::test
