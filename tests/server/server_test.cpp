// The built corvant-server, started on a free port with a fresh data folder
// and a small files root, answering as the runtime reads it.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "serverprocess.h"
#include "testfiles.h"

namespace corvant::server::testing {
namespace {

// Builds a complete GET request. Connection: close makes the server end the connection after its
// reply, so readReply also stops at the close when a reply has no Content-Length.
std::string get(const std::string& target) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

// Each test gets a fresh temporary folder and a server started from scratch. The server listens on
// a port the system picks, and ServerProcess learns that port from the server's log.
class ServerTest : public ::testing::Test {
 protected:
  // Declared first, so it is destroyed last: the server member goes before it, and ServerProcess's
  // destructor kills a server that is still running before the folders vanish.
  QTemporaryDir temp;
  QString files;
  std::unique_ptr<ServerProcess> server;

  void SetUp() override {
    // The files root lies inside temp, so secret.txt at temp's top sits one level above the root,
    // where the traversal targets below aim.
    files = temp.filePath("files");
    // A secret beside the files root, which no request may read.
    writeTestFile(temp.filePath("secret.txt"), "top secret");
    writeTestFile(files + "/html/brenthal/Game/intro.scp", "intro script");
    // The name is given as a Qt string. The tests ask for it with the single percent-encoded byte
    // %E9, so the server has to map that byte to this file.
    writeTestFile(files + "/html/brenthal/Game/caf\u00e9.scp", "caf\xE9 script");
    writeTestFile(files + "/html/brenthal/Game/pic.png", QByteArray("\x89PNG\0\1\2", 7));
    writeTestFile(files + "/updates/list.txt", "one.scp\ntwo.scp\n");
    writeTestFile(files + "/updates/one.scp", "one");
    // A symbolic link inside the root whose target is the secret outside it. The listing and every
    // fetch of it must leave it out.
    QFile::link(temp.filePath("secret.txt"), files + "/html/brenthal/Game/link.txt");
    QFile f(files + "/html/brenthal/Game/intro.scp");
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // A fixed modification time in local time, from which the server's date answer is derived: 15
    // March 2021 gives "15/03/2021" below.
    f.setFileTime(QDateTime(QDate(2021, 3, 15), QTime(12, 0)), QFileDevice::FileModificationTime);
    f.close();
    // Port 0 asks the system for any free port. The data folder does not exist beforehand.
    server = std::make_unique<ServerProcess>(std::vector<std::string>{
        "--data", temp.filePath("data").toStdString(), "--listen", "127.0.0.1:0", "--files", files.toStdString()});
    // port() stays -1 when the server exited or printed no "listening on" line within 10 s. The
    // log then shows why.
    ASSERT_GT(server->port(), 0) << server->log();
  }

  // Every fetch opens a new connection and reads exactly one reply.
  RawReply fetch(const std::string& target) { return rawRequest(server->port(), get(target)); }
};

TEST_F(ServerTest, FileDateIsTheDayMonthYearTheRuntimeCompares) {
  // Pfx names a game folder under html/brenthal and Arq a file in it.
  const RawReply r = fetch("/corvant/xolmu/ONdatarq.php?Pfx=Game&Arq=intro.scp");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "15/03/2021");
  // A Windows-1252 name, percent-encoded byte by byte.
  const RawReply cafe = fetch("/corvant/xolmu/ONdatarq.php?Pfx=Game&Arq=caf%E9.scp");
  EXPECT_EQ(cafe.status, 200);
  // Only the length is checked: any dd/mm/yyyy answer has 10 characters.
  EXPECT_EQ(cafe.body.size(), 10u);
}

TEST_F(ServerTest, AFileTheServerLacksHasAnEmptyDate) {
  // Neither a missing file nor a missing game is an error. Both get status 200 with an empty body,
  // which reads as no date.
  for (const char* target : {"/corvant/xolmu/ONdatarq.php?Pfx=Game&Arq=missing.scp",
                             "/corvant/xolmu/ONdatarq.php?Pfx=NoSuchGame&Arq=intro.scp"}) {
    const RawReply r = fetch(target);
    EXPECT_EQ(r.status, 200) << target;
    EXPECT_EQ(r.body, "") << target;
  }
}

TEST_F(ServerTest, FileListStartsWithOkAndNamesEveryFileOfTheGame) {
  const RawReply r = fetch("/corvant/xolmu/ONlstarq.php?Pfx=Game");
  EXPECT_EQ(r.status, 200);
  // The link that leads out of the root is not listed.
  EXPECT_EQ(r.body, "Ok!\ncaf\xE9.scp\nintro.scp\npic.png\n");
  // A game with no folder at all still answers "Ok!" with no names.
  EXPECT_EQ(fetch("/corvant/xolmu/ONlstarq.php?Pfx=Other").body, "Ok!\n");
}

TEST_F(ServerTest, ServesTheFileStoreAndTheDownloadFoldersByteForByte) {
  const RawReply pic = fetch("/html/brenthal/Game/pic.png");
  EXPECT_EQ(pic.status, 200);
  // Built with an explicit length so the zero bytes inside take part in the comparison.
  EXPECT_EQ(pic.body, std::string("\x89PNG\0\1\2", 7));
  EXPECT_EQ(fetch("/html/brenthal/Game/caf%E9.scp").body, "caf\xE9 script");
  EXPECT_EQ(fetch("/updates/list.txt").body, "one.scp\ntwo.scp\n");
  EXPECT_EQ(fetch("/updates/one.scp").body, "one");
  // two.scp is named in list.txt but was never written, so the listing file alone does not make it
  // servable.
  EXPECT_EQ(fetch("/updates/two.scp").status, 404);
}

TEST_F(ServerTest, MissingKeysAndUnknownEndpointsAreErrorsTheRuntimeShows) {
  struct Case {
    const char* target;
    int status;
  };
  // A missing key or a key holding a percent-encoded zero byte gives 400; an unknown script gives
  // 404.
  const Case cases[] = {
      {"/corvant/xolmu/ONdatarq.php?Pfx=Game", 400},
      {"/corvant/xolmu/ONdatarq.php?Arq=intro.scp", 400},
      {"/corvant/xolmu/ONlstarq.php", 400},
      {"/corvant/xolmu/NoSuch.php?Pfx=Game", 404},
      {"/corvant/xolmu/ONlstarq.php?Pfx=Ga%00me", 400},
  };
  for (const Case& c : cases) {
    const RawReply r = fetch(c.target);
    EXPECT_EQ(r.status, c.status) << c.target;
    // Neither "*" (success) nor "Ok!" (a file list).
    EXPECT_TRUE(r.body.starts_with("Erro: ")) << c.target << ": " << r.body;
  }
}

TEST_F(ServerTest, HostileNamesAndEncodingsAreAnsweredWithoutHarm) {
  // Each target tries to leave the root, follow the link, cut a name with a zero byte, send broken
  // percent-encoding or put SQL text in a key. Any refusal passes, as long as the server answers
  // and reveals nothing.
  const char* targets[] = {
      "/html/brenthal/Game/../../../secret.txt",
      "/html/brenthal/Game/%2e%2e/%2e%2e/%2e%2e/secret.txt",
      "/html/brenthal/Game/%2E%2E%2F%2E%2E%2F%2E%2E%2Fsecret.txt",
      "/%2Fetc%2Fpasswd",
      "/html/brenthal/Game/link.txt",
      "/html/brenthal/Game/intro.scp%00.png",
      "/corvant/xolmu/ONdatarq.php?Pfx=Game&Arq=..%2F..%2F..%2F..%2Fsecret.txt",
      "/corvant/xolmu/ONdatarq.php?Pfx=..&Arq=..%2F..%2Fsecret.txt",
      "/corvant/xolmu/ONdatarq.php?Pfx=Game&Arq=%2Fetc%2Fpasswd",
      "/corvant/xolmu/ONdatarq.php?Pfx=Game&Arq=link.txt",
      "/corvant/xolmu/ONdatarq.php?Pfx=Game&Arq=intro.scp%00",
      "/corvant/xolmu/ONlstarq.php?Pfx=..%2F..%2F..",
      "/corvant/xolmu/ONdatarq.php?Pfx=Game&Arq=%zz",
      "/corvant/xolmu/ONdatarq.php?Pfx=Game&Arq=intro%2",
      "/corvant/xolmu/ONlstarq.php?Pfx=%",
      "/html/brenthal/Game/%zzintro.scp",
      "/corvant/xolmu/ONlstarq.php?Pfx=Game'%3B%20DROP%20TABLE%20schema_version%3B--",
  };
  for (const char* target : targets) {
    const RawReply r = fetch(target);
    // Status 0 means no status line came back: the connection was refused, or closed before a
    // reply.
    EXPECT_NE(r.status, 0) << target << ": no reply";
    EXPECT_EQ(r.body.find("secret"), std::string::npos) << target;
    EXPECT_EQ(r.body.find("root:"), std::string::npos) << target;
    // The intro date would mean a disguised name reached intro.scp.
    EXPECT_NE(r.body, "15/03/2021") << target;
  }
  // Invalid percent-encoding is a readable error, not a crash.
  const RawReply bad = fetch("/corvant/xolmu/ONdatarq.php?Pfx=Game&Arq=%zz");
  EXPECT_EQ(bad.status, 400);
  EXPECT_TRUE(bad.body.starts_with("Erro: ")) << bad.body;
  // And the server is still there, answering.
  EXPECT_EQ(fetch("/corvant/xolmu/ONdatarq.php?Pfx=Game&Arq=intro.scp").body, "15/03/2021");
}

TEST_F(ServerTest, AnOversizedBodyIsRefusedWith413) {
  // Two mebibytes, large enough that the expected answer is 413.
  const std::size_t size = 2 * 1024 * 1024;
  const std::string request =
      "POST /corvant/xolmu/ONlstarq.php?Pfx=Game HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
      "Content-Type: text/plain\r\nContent-Length: " +
      std::to_string(size) + "\r\n\r\n";
  // The whole request goes in one send. MSG_NOSIGNAL inside rawRequest keeps an early close by the
  // server from raising SIGPIPE in the test.
  const RawReply r = rawRequest(server->port(), request + std::string(size, 'x'));
  EXPECT_EQ(r.status, 413);
  // The refused upload leaves the server able to answer.
  EXPECT_EQ(fetch("/corvant/xolmu/ONlstarq.php?Pfx=Other").body, "Ok!\n");
}

TEST_F(ServerTest, LogsOneLinePerRequestWithoutTheQueryAndExitsZeroOnSigterm) {
  // The query carries a marker that must never appear in the log.
  fetch("/corvant/xolmu/ONlstarq.php?Pfx=SecretCode123");
  fetch("/updates/missing.scp");
  // stop waits for the exit and joins the reader thread, so log() afterwards holds everything the
  // server wrote.
  EXPECT_EQ(server->stop(SIGTERM), 0);
  const std::string log = server->log();
  // The method and path without the query, then the status, then a space.
  EXPECT_NE(log.find("GET /corvant/xolmu/ONlstarq.php 200 "), std::string::npos) << log;
  EXPECT_NE(log.find("GET /updates/missing.scp 404 "), std::string::npos) << log;
  EXPECT_EQ(log.find("SecretCode123"), std::string::npos) << log;
}

TEST_F(ServerTest, ARequestInProgressAtSigtermIsStillAnswered) {
  // The server has read the request's head (it says "100 Continue") and waits
  // for its body when the stop signal comes.
  const int fd = connectTo(server->port());
  ASSERT_GE(fd, 0);
  const std::string body = "Nota=ok";
  const std::string head =
      "POST /corvant/xolmu/ONlstarq.php?Pfx=Game HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\nExpect: 100-continue\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n";
  // Expect: 100-continue makes the server send the interim 100 reply before it reads the body.
  ASSERT_EQ(send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
  char buffer[64] = {};
  pollfd p{fd, POLLIN, 0};
  ASSERT_GT(poll(&p, 1, 5000), 0);
  // At most 63 bytes into a zeroed buffer, so the text always ends in a zero.
  ASSERT_GT(recv(fd, buffer, sizeof buffer - 1, 0), 0);
  ASSERT_TRUE(std::string(buffer).starts_with("HTTP/1.1 100")) << buffer;

  // Unlike stop, this returns at once and leaves the process running.
  server->signal(SIGTERM);
  // Once the server has stopped accepting, it is draining.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int probe = 0;
  // Connects again every 5 ms for up to 10 s, closing each probe at once; a refused connection
  // ends the loop with probe below zero.
  while ((probe = connectTo(server->port())) >= 0 && std::chrono::steady_clock::now() < until) {
    close(probe);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_LT(probe, 0) << "still accepting connections after SIGTERM";
  // The body goes out only after new connections are refused, so this reply proves a request
  // already under way is finished while the server drains.
  ASSERT_EQ(send(fd, body.data(), body.size(), MSG_NOSIGNAL), static_cast<ssize_t>(body.size()));
  // Answered in full: this endpoint only takes GET.
  const RawReply reply = readReply(fd);
  EXPECT_EQ(reply.status, 405);
  EXPECT_TRUE(reply.body.starts_with("Erro: ")) << reply.body;
  // Signal 0 delivers nothing; stop only waits for the exit that SIGTERM started and expects code
  // 0.
  EXPECT_EQ(server->stop(0), 0);
}

TEST_F(ServerTest, SigintAlsoStopsItCleanly) { EXPECT_EQ(server->stop(SIGINT), 0); }

// This test has no fixture, because it needs its own options.
TEST(ServerProgram, ABasePathAndAListOfGamesConfineWhatIsAnswered) {
  QTemporaryDir temp;
  const QString files = temp.filePath("files");
  writeTestFile(files + "/html/brenthal/Game/intro.scp", "intro");
  writeTestFile(files + "/html/brenthal/Other/intro.scp", "other");
  // --base prefixes every served path, and --games limits which game folders are answered.
  ServerProcess server({"--data", temp.filePath("d").toStdString(), "--listen", "127.0.0.1:0", "--files",
                        files.toStdString(), "--base", "/games/", "--games", "Game"});
  ASSERT_GT(server.port(), 0) << server.log();
  // The startup line shows the port followed by the base path, the same ":PORT/" shape that
  // ServerProcess's regex searches for.
  EXPECT_NE(server.log().find(":" + std::to_string(server.port()) + "/games/"), std::string::npos) << server.log();
  const auto fetch = [&](const std::string& target) { return rawRequest(server.port(), get(target)); };
  // The Other folder exists on disk, but only Game is listed.
  EXPECT_EQ(fetch("/games/corvant/xolmu/ONlstarq.php?Pfx=Game").body, "Ok!\nintro.scp\n");
  EXPECT_EQ(fetch("/games/html/brenthal/Game/intro.scp").body, "intro");
  struct Case {
    const char* target;
    int status;
  };
  const Case refused[] = {
      {"/corvant/xolmu/ONlstarq.php?Pfx=Game", 404},         // outside the base
      {"/html/brenthal/Game/intro.scp", 404},                // outside the base
      {"/games/corvant/xolmu/ONlstarq.php?Pfx=Other", 404},  // a game not served
      {"/games/html/brenthal/Other/intro.scp", 404},         // a game not served
      {"/games/corvant/xolmu/ONdatarq.php?Pfx=Other&Arq=intro.scp", 404},
  };
  for (const Case& c : refused) {
    const RawReply r = fetch(c.target);
    EXPECT_EQ(r.status, c.status) << c.target;
    EXPECT_TRUE(r.body.starts_with("Erro: ")) << c.target << ": " << r.body;
    // No refusal may carry the contents of Other's file.
    EXPECT_EQ(r.body.find("other"), std::string::npos) << c.target;
  }
}

TEST(ServerProgram, HelpExplainsTheOptionsAndBadOptionsFailWithAMessage) {
  const ProcessResult help = runServerToEnd({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--data", "--listen", "--database", "--files"})
    EXPECT_NE(help.output.find(option), std::string::npos) << option;
  // "nowhere" has no port. Bad options exit with 2, while the start failures below exit with 1.
  const ProcessResult bad = runServerToEnd({"--data", "x", "--listen", "nowhere"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.output.find("HOST:PORT"), std::string::npos) << bad.output;
}

TEST(ServerProgram, AMissingFilesFolderOrAnUnusablePortIsAClearFailure) {
  QTemporaryDir temp;
  // The data folder is fine, and only the files folder is missing.
  const ProcessResult noFiles = runServerToEnd({"--data", temp.filePath("d").toStdString(), "--listen", "127.0.0.1:0",
                                                "--files", temp.filePath("no").toStdString()});
  EXPECT_EQ(noFiles.exitCode, 1);
  EXPECT_NE(noFiles.output.find("does not exist"), std::string::npos) << noFiles.output;

  ServerProcess first({"--data", temp.filePath("d").toStdString(), "--listen", "127.0.0.1:0"});
  ASSERT_GT(first.port(), 0);
  const ProcessResult taken = runServerToEnd(
      {"--data", temp.filePath("d2").toStdString(), "--listen", "127.0.0.1:" + std::to_string(first.port())});
  EXPECT_EQ(taken.exitCode, 1);
  EXPECT_NE(taken.output.find("cannot listen"), std::string::npos) << taken.output;
}

}  // namespace
}  // namespace corvant::server::testing
