// The web commands against the real game server, and against one that
// misbehaves.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "online/onlinecheck.h"
#include "rawserver.h"
#include "runtime/files.h"
#include "webgame.h"

namespace corvant {
namespace {

using testing::RawServer;
using testing::WebGame;

// A port nothing listens on.
std::string closedAddress() {
  // Binds a free loopback port and closes it at once, so a request to the returned address finds
  // nothing listening.
  int port = 0;
  close(testing::listeningSocket(INADDR_LOOPBACK, port));
  return "http://127.0.0.1:" + std::to_string(port) + "/";
}

class Web : public WebGame {
 protected:
  std::string& reg(int n) { return rt().state.registers.at(static_cast<size_t>(n)); }
  // The label the command continues at, or empty when it did not jump.
  std::string jumped(const std::string& word, const std::string& p1) {
    // Cleared first so a jump left over from an earlier call cannot pass for this one; a jump is a
    // redispatch to goto with the label in P(1).
    rt().interp.redispatch = false;
    rt().interp.word.clear();
    game.call(word, {p1});
    return rt().interp.redispatch && rt().interp.word == "goto" ? rt().interp.P(1) : std::string();
  }
};

TEST_F(Web, GetdataStoresTheWholeReplyAndGettxtOneLinePerRegister) {
  // Mixed line ends and a byte above 127: getdata keeps them all, while gettxt splits at CRLF and
  // at LF alike.
  serve("pages/three.txt", "one\r\ntwo\nthree\xE9");
  const std::string page = base + "pages/three.txt";
  game.call("getdata", {"7", page});
  EXPECT_EQ(reg(7), "one\r\ntwo\nthree\xE9");
  // A register parameter: "$name" is the register carrying the name.
  rt().state.registerNames.at(12) = "alvo";
  game.call("gettxt", {"$alvo", page});
  EXPECT_EQ(reg(12), "one");
  EXPECT_EQ(reg(13), "two");
  EXPECT_EQ(reg(14), "three\xE9");
  // The register after the last line is cleared.
  EXPECT_EQ(reg(15), "");
  // An empty or unconvertible register is register 0.
  for (const char* p1 : {"", "abc"}) {
    reg(0) = "old";
    game.call("getdata", {p1, page});
    EXPECT_EQ(reg(0), "one\r\ntwo\nthree\xE9") << p1;
  }
}

TEST_F(Web, GettxtDropsTheLinesPastTheLastRegister) {
  serve("five.txt", "a\nb\nc\nd\ne\n");
  // Registers run from 0 to 250; five lines read from 248 keep a, b and c, and d and e are dropped
  // rather than growing the list.
  ASSERT_EQ(rt().state.registers.size(), 251u);
  game.call("gettxt", {"248", base + "five.txt"});
  EXPECT_EQ(reg(248), "a");
  EXPECT_EQ(reg(249), "b");
  EXPECT_EQ(reg(250), "c");
  EXPECT_EQ(rt().state.registers.size(), 251u);
  // Registers outside the list: nothing is asked and nothing changes.
  const auto before = rt().state.registers;
  for (const char* r : {"-1", "251", "9999"}) {
    game.call("gettxt", {r, base + "five.txt"});
    game.call("getdata", {r, base + "five.txt"});
  }
  EXPECT_EQ(rt().state.registers, before);
}

TEST_F(Web, AFailedRequestEmptiesTheGetdataRegisterAndLeavesGettxtsAlone) {
  // A 404, a refused connection and a missing web client all count as the same failure.
  const struct {
    const char* what;
    std::function<void(Web&)> arrange;
    std::string address;
  } cases[] = {
      {"missing page (404)", [](Web&) {}, "missing.txt"},
      {"no server", [](Web&) {}, ""},
      {"no web client", [](Web& t) { t.rt().http = nullptr; }, "missing.txt"},
  };
  for (const auto& c : cases) {
    c.arrange(*this);
    const std::string address = c.address.empty() ? closedAddress() + "x.txt" : base + c.address;
    reg(3) = "old";
    reg(4) = "kept";
    game.call("getdata", {"3", address});
    game.call("gettxt", {"4", address});
    EXPECT_EQ(reg(3), "") << c.what;
    EXPECT_EQ(reg(4), "kept") << c.what;
    // Restored every round, since the last case removes the client.
    rt().http = &http;
  }
}

TEST_F(Web, HostileRepliesChangeNoRegisterButGetdatasToEmpty) {
  // One-second timeouts let the stall and the endless stream end, well within the ten seconds
  // allowed for each call.
  http.setTimeouts(1000, 1000);
  const struct {
    const char* what;
    RawServer::Mode mode;
    std::string answer;
  } cases[] = {
      {"stall", RawServer::Mode::Stall, ""},
      {"garbage", RawServer::Mode::Answer, "\x01\x02 this is not a web server\r\n\r\n"},
      {"cut short", RawServer::Mode::Answer, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this"},
      {"endless", RawServer::Mode::Flood, ""},
  };
  for (const auto& c : cases) {
    for (const char* word : {"getdata", "gettxt"}) {
      RawServer hostile(c.mode, c.answer);
      reg(9) = "old";
      const auto start = std::chrono::steady_clock::now();
      game.call(word, {"9", hostile.url("/page")});
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.what;
      // Garbage, a body shorter than its stated length, a stall or an endless stream all count as
      // failure: getdata empties its register, and gettxt leaves its register alone.
      EXPECT_EQ(reg(9), std::string(word) == "getdata" ? "" : "old") << c.what << " " << word;
      EXPECT_EQ(rt().state.registers.size(), 251u);
    }
  }
}

// A host whose event pump delivers Qt's events, as the program's does.
class EventHost : public test::TestHost {
 public:
  void pumpEvents() override {
    // Counts each pump and lets Qt deliver pending events, timers among them.
    ++pumps;
    QCoreApplication::processEvents();
  }
};

TEST(WebEvents, TimersGoOnFiringWhileACommandWaitsForAStalledServer) {
  EventHost host;
  Runtime rt(host);
  rt.state.registers.assign(251, "old");
  // The client calls this while it waits, so the host's pump runs during the transfer.
  online::CurlHttpClient http([&host] {
    host.pumpEvents();
    return true;
  });
  http.setTimeouts(1500, 1500);
  rt.http = &http;
  RawServer stalled(RawServer::Mode::Stall);
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  // At 50 ms per tick, ten ticks need half a second of waiting in which events were delivered.
  timer.start(50);
  rt.interp.P(1) = "2";
  rt.interp.P(2) = stalled.url("/slow");
  // The command is run straight from the table, with its parameters set by hand as the interpreter
  // would: P1 the register, P2 the address.
  rt.commands.find("getdata")(rt);
  EXPECT_EQ(rt.state.registers[2], "");
  // Ticks arrived all through the wait, not one at its end.
  EXPECT_GE(ticks, 10);
}

TEST_F(Web, OnlineBranchesFollowWhetherTheServerAnswers) {
  // P1 of ifnet= may be a link address, which sets the link parameters.
  EXPECT_EQ(jumped("getnet?", "on"), "on");
  // getnet? and temnet? jump to their label while online, and an empty label means no jump; ifnet=
  // jumps when online and ifnet# when offline.
  EXPECT_EQ(jumped("temnet?", "on"), "on");
  EXPECT_EQ(jumped("getnet?", ""), "");
  EXPECT_EQ(jumped("ifnet=", "lab&Prm=7&Prx=3"), "lab");
  EXPECT_EQ(rt().state.link.prm, "7");
  EXPECT_EQ(rt().state.link.prx, "3");
  EXPECT_EQ(jumped("ifnet#", "off"), "");
  EXPECT_TRUE(online::isOnline(rt()));

  // The answer is kept a while: a server gone a moment ago still counts.
  rt().state.online.serverBase = closedAddress();
  EXPECT_TRUE(online::isOnline(rt()));

  // After use() the closed port counts as offline: the online jumps are skipped, and ifnet# jumps,
  // taking Pry from its parameter.
  use(closedAddress());
  EXPECT_EQ(jumped("getnet?", "on"), "");
  EXPECT_EQ(jumped("ifnet=", "on"), "");
  EXPECT_EQ(jumped("ifnet#", "off&Pry=5"), "off");
  EXPECT_EQ(rt().state.link.pry, "5");

  // Without a web client the game is offline, even with a server up.
  use(base);
  // Without a client the game is offline, even with the server answering.
  rt().http = nullptr;
  EXPECT_EQ(jumped("ifnet#", "off"), "off");
  EXPECT_EQ(jumped("temnet?", "on"), "");
}

TEST_F(Web, DownloadShowsTheDownloadPageAndBaseurlTakesItsParameterAsWritten) {
  // download shows the download page; baseurl stores its parameter without register substitution.
  game.call("download", {});
  EXPECT_EQ(rt().stage.Abok1.currentIndex(), Stage::PageDown);
  rt().state.registerNames.at(1) = "x";
  game.call("baseurl=", {"$x"});
  EXPECT_EQ(rt().state.links.externalMarker, "$x");
  game.call("baseurl", {"www."});
  EXPECT_EQ(rt().state.links.externalMarker, "www.");
}

TEST_F(Web, LogonNamesTheVisitLogAndClearEmptiesItsFile) {
  // logon clear empties the named file but keeps the name; each script entry then appends its name
  // and CRLF, and after logoff nothing more is written.
  game.call("logon", {"visits"});
  EXPECT_EQ(rt().state.driver.visitLogName, "visits");
  game.folder.writeRaw("visits.txt", "start\r\nroom\r\n");
  game.call("logon", {"clear"});
  EXPECT_EQ(game.folder.readRaw("visits.txt"), "");
  EXPECT_EQ(rt().state.driver.visitLogName, "visits");
  // The log goes on into the emptied file.
  game.script("room", {"ver"});
  game.call("script", {"room"});
  EXPECT_EQ(game.folder.readRaw("visits.txt"), "room\r\n");
  game.call("logoff", {});
  EXPECT_EQ(rt().state.driver.visitLogName, "");
  game.call("script", {"room"});
  EXPECT_EQ(game.folder.readRaw("visits.txt"), "room\r\n");
}

TEST(WebLog, ClearingALogNamedOutsideTheGameFolderTouchesNothing) {
  test::LoadedGame game;
  test::GameFolder outer("game");
  game.rt.state.paths.gameFolder = outer.path();
  game.rt.state.paths.adventureFolder = outer.path();
  // The log name points one folder above the game folder; clearing it is refused with the
  // outside-folder message in the trace, and the file keeps its text.
  outer.writeRaw("../secret.txt", "keep me");
  game.call("logon", {"../secret"});
  const std::string trace = game.call("logon", {"clear"});
  EXPECT_NE(trace.find(files::kOutsideGameFolder), std::string::npos) << trace;
  EXPECT_EQ(outer.readRaw("../secret.txt"), "keep me");
}

}  // namespace
}  // namespace corvant
