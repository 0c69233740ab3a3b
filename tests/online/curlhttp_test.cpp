// The web client against the real game server and against a misbehaving one.
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>

#include "online/curlhttp.h"
#include "rawserver.h"
#include "serverprocess.h"
#include "text/urlencode.h"

namespace corvant {
namespace {

using online::CurlHttpClient;
using server::testing::ServerProcess;
using testing::RawServer;

// Creates a temporary files tree holding one binary picture and starts the game server on a port
// the system picks. base is the root address that every request is built on.
class GameServer : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString store = temp.filePath("files/html/brenthal/Game");
    QDir().mkpath(store);
    QFile f(store + "/pic.bin");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The explicit length of 7 is needed because the literal holds a zero byte, and a plain C
    // string would end there.
    f.write(QByteArray("\x89PNG\0\xE9\xFF", 7));
    f.close();
    server = std::make_unique<ServerProcess>(std::vector<std::string>{"--data", temp.filePath("data").toStdString(),
                                                                      "--listen", "127.0.0.1:0", "--files",
                                                                      temp.filePath("files").toStdString()});
    // A port of zero or less means the server did not come up, and its log is printed to show why.
    ASSERT_GT(server->port(), 0) << server->log();
    base = "http://127.0.0.1:" + std::to_string(server->port()) + "/";
  }
  QTemporaryDir temp;
  std::unique_ptr<ServerProcess> server;
  std::string base;
};

// A file with a zero byte and high bytes must arrive unchanged. A note posted as a form field and
// read back must equal the bytes that were sent.
TEST_F(GameServer, GetsFilesByteForByteAndPostsAFormFieldAsItsBytes) {
  CurlHttpClient http;
  const HttpReply file = http.get(base + "html/brenthal/Game/pic.bin");
  ASSERT_TRUE(file.ok) << file.error;
  EXPECT_EQ(file.body, std::string("\x89PNG\0\xE9\xFF", 7));

  // Windows-1252 bytes in the query and in the form come back unchanged.
  const std::string note = "Ol\xE1, caf\xE9 & \"bar\" | 100%";
  const std::string query =
      "Pfx=Game&Codx=abc&Autor=" + text::percentEncode("Ana_Maria") + "&Cat=" + text::percentEncode("d\xFAvidas");
  const HttpReply posted = http.postForm(base + "corvant/xolmu/ONsavenota.php?" + query, "Nota", note);
  ASSERT_TRUE(posted.ok) << posted.error << posted.body;
  // The data folder is fresh, so the note just saved is read back as number 1 of its category.
  const HttpReply read =
      http.get(base + "corvant/xolmu/ONloadnota.php?Pfx=Game&Cat=" + text::percentEncode("d\xFAvidas") + "&Num=1");
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.body, note);
}

// A 404 is not a transport failure, but it still gives ok false, keeps the status, and names the
// code in the error text.
TEST_F(GameServer, AnErrorStatusIsAFailureThatSaysSo) {
  CurlHttpClient http;
  const HttpReply r = http.get(base + "html/brenthal/Game/missing.bin");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.status, 404);
  EXPECT_NE(r.error.find("404"), std::string::npos) << r.error;
}

TEST(HttpClient, TheHeaderSetStaysOnTheClientOnceApplied) {
  CurlHttpClient http;
  {
    RawServer bare(RawServer::Mode::Answer, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    // A fresh client sends its default Accept header and no browser User-Agent.
    EXPECT_EQ(http.get(bare.url()).body, "ok");
    EXPECT_NE(bare.request().find("Accept: text/html, */*\r\n"), std::string::npos) << bare.request();
    EXPECT_EQ(bare.request().find("User-Agent: Mozilla"), std::string::npos) << bare.request();
  }
  // Once applied, the header set must appear on every later request of both kinds, not only on the
  // next one.
  http.setRequestHeaders();
  for (const bool post : {false, true}) {
    RawServer server(RawServer::Mode::Answer, "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n*");
    const HttpReply r = post ? http.postForm(server.url(), "Txt", "a|b") : http.get(server.url());
    EXPECT_TRUE(r.ok) << r.error;
    const std::string request = server.request();
    for (const char* header : {"Accept-Charset: utf-8", "Cache-Control: no-cache", "Connection: keep-alive",
                               "Accept-Language: pt-BR,pt;q=0.8,en-US;q=0.6,en;q=0.4", "User-Agent: Mozilla/5.0"})
      EXPECT_NE(request.find(header), std::string::npos) << header << "\n" << request;
    // A form's own type replaces the set's JSON Content-Type.
    EXPECT_EQ(request.find("application/json") == std::string::npos, post) << request;
    if (post) {
      // A form goes as multipart, and the field value "a|b" appears raw in its part, not
      // percent-encoded.
      EXPECT_NE(request.find("Content-Type: multipart/form-data; boundary="), std::string::npos) << request;
      EXPECT_NE(request.find("name=\"Txt\"\r\n\r\na|b\r\n"), std::string::npos) << request;
    }
  }
}

// The wait step counts its calls and never asks to stop, so only the time-out can end the request
// to a server that never answers.
TEST(HttpClient, AStalledServerEndsAtTheReadTimeOutWhileTheWindowGoesOnAnswering) {
  RawServer stalled(RawServer::Mode::Stall);
  int waits = 0;
  CurlHttpClient http([&] {
    ++waits;
    return true;
  });
  // With both values at 1000, the checks below expect the request to end after about one second
  // and well before ten.
  http.setTimeouts(1000, 1000);
  const auto start = std::chrono::steady_clock::now();
  const HttpReply r = http.get(stalled.url());
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  EXPECT_GE(took, std::chrono::milliseconds(900));
  EXPECT_LT(took, std::chrono::seconds(10));
  // The wait step (window events) ran all along, not once at the end.
  EXPECT_GE(waits, 20);
}

// The wait step returns false on its third call (1<3 and 2<3 are true, 3<3 is false). The request
// must then end with an "abandoned" error without waiting for any time-out.
TEST(HttpClient, AnEndingProgramAbandonsARequestAtOnce) {
  RawServer stalled(RawServer::Mode::Stall);
  int waits = 0;
  CurlHttpClient http([&] { return ++waits < 3; });
  const auto start = std::chrono::steady_clock::now();
  const HttpReply r = http.get(stalled.url());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("abandoned"), std::string::npos) << r.error;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(HttpClient, AnEndlessReplyIsCutOffAndLocalFilesAreNotWebAddresses) {
  CurlHttpClient http;
  for (const std::size_t limit : {kMaxTextReplyBytes, kMaxFileReplyBytes}) {
    RawServer flood(RawServer::Mode::Flood);
    const HttpReply r = http.get(flood.url(), limit);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("larger than"), std::string::npos) << r.error;
    // The kept body is at most the limit and more than half of it, so the cut happens near the
    // limit and not at the first chunk received.
    EXPECT_LE(r.body.size(), limit);
    EXPECT_GT(r.body.size(), limit / 2);
  }

  // A file: address is refused: the reply fails and holds none of the local file's contents.
  const HttpReply file = http.get("file:///etc/passwd");
  EXPECT_FALSE(file.ok);
  EXPECT_EQ(file.body.find("root:"), std::string::npos);
}

// A socket listening on every address of this machine that never accepts:
// the system completes connections to it all the same.
class Listener {
 public:
  Listener() { fd_ = testing::listeningSocket(INADDR_ANY, port_); }
  // Closing the socket frees the port, and the online check relies on this to see that nothing
  // listens there any more.
  ~Listener() { close(fd_); }
  // Copying is deleted so that only one object ever closes the descriptor.
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  std::string url(const std::string& host) const { return "http://" + host + ":" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// The same address connects while the listener exists and fails once it is gone. A file: address
// fails even with an empty wait step.
TEST(OnlineCheck, ConnectsOnlyWhereSomethingListens) {
  std::string url;
  {
    Listener listening;
    url = listening.url("127.0.0.1");
    EXPECT_TRUE(online::connects(url, 5000, [] { return true; }));
  }
  // The same port once nothing listens there any more.
  EXPECT_FALSE(online::connects(url, 5000, [] { return true; }));
  EXPECT_FALSE(online::connects("file:///etc/passwd", 5000, {}));
}

// A host name, not an address: libcurl looks it up on a thread of its own
// while the wait step goes on running on this one.
TEST(OnlineCheck, AHostNameIsLookedUpAndConnectedTo) {
  char name[256] = {};
  // The array starts zeroed and at most size-1 bytes are written, so the name always ends in a
  // zero byte.
  gethostname(name, sizeof name - 1);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // The test needs an IPv4 address for this machine's name and is skipped when there is none.
  if (getaddrinfo(name, nullptr, &hints, &found) != 0)
    GTEST_SKIP() << "this machine's name " << name << " has no address";
  freeaddrinfo(found);
  Listener listening;
  int waits = 0;
  EXPECT_TRUE(online::connects(listening.url(name), 5000, [&] {
    ++waits;
    return true;
  }));
  // The window went on answering while the name was looked up.
  EXPECT_GE(waits, 1);
  // A name that cannot exist is no connection.
  EXPECT_FALSE(online::connects("http://no-such-host.invalid:1/", 5000, [] { return true; }));
}

}  // namespace
}  // namespace corvant
