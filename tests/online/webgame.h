#pragma once
// A loaded game wired to a real game server started for the test: the
// runtime's web client, its file fetcher and its server address all point
// at it. Files the server hands out are written below its files root.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "online/curlhttp.h"
#include "online/serverfiles.h"
#include "serverprocess.h"
#include "support/gamefolder.h"

namespace corvant::testing {

// Passes every request to the real client and remembers its address.
class RecordingHttp : public HttpClient {
 public:
  explicit RecordingHttp(HttpClient& real) : real_(real) {}
  void setRequestHeaders() override { real_.setRequestHeaders(); }
  void setTimeouts(int connectMs, int readMs) override { real_.setTimeouts(connectMs, readMs); }
  HttpReply get(const std::string& url, std::size_t maxBytes) override {
    urls.push_back(url);
    return real_.get(url, maxBytes);
  }
  HttpReply postForm(const std::string& url, const std::string& field, const std::string& value,
                     std::size_t maxBytes) override {
    urls.push_back(url);
    return real_.postForm(url, field, value, maxBytes);
  }
  std::vector<std::string> urls;

 private:
  HttpClient& real_;
};

class WebGame : public ::testing::Test {
 public:
  Runtime& rt() { return game.rt; }

 protected:
  void SetUp() override {
    QDir().mkpath(serverDir.filePath("files"));
    server = std::make_unique<server::testing::ServerProcess>(
        std::vector<std::string>{"--data", serverDir.filePath("data").toStdString(), "--listen", "127.0.0.1:0",
                                 "--files", serverDir.filePath("files").toStdString()});
    ASSERT_GT(server->port(), 0) << server->log();
    base = "http://127.0.0.1:" + std::to_string(server->port()) + "/";
    use(base);
    rt().http = &http;
    rt().state.online.fetcher = &fetcher;
  }

  // Points the runtime at another server.
  void use(const std::string& address) {
    rt().state.online.serverBase = address;
    rt().state.online.downloadRoot = address;
    rt().state.online.reachability = {};
  }

  // A file below the server's files root, optionally with its date.
  void serve(const std::string& path, const std::string& bytes, const QDateTime& changed = {}) {
    const QString full = serverDir.filePath("files/" + QString::fromStdString(path));
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    f.close();
    if (changed.isValid()) setChanged(full, changed);
  }
  // Sets a file's last change; nothing is written after it.
  static void setChanged(const QString& path, const QDateTime& changed) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(changed, QFileDevice::FileModificationTime));
  }
  // A file of the game's file store.
  void store(const std::string& name, const std::string& bytes, const QDateTime& changed = {}) {
    serve("html/brenthal/game/" + name, bytes, changed);
  }

  test::LoadedGame game;
  QTemporaryDir serverDir;
  std::unique_ptr<server::testing::ServerProcess> server;
  std::string base;
  online::CurlHttpClient http;
  online::ServerFiles fetcher{game.rt};
};

}  // namespace corvant::testing
