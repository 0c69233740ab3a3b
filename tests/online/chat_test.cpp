// The chat panel: mp_chat, the poll and the posting, against the real game
// server, and against a misbehaving one for replies the server never gives.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>

#include "online/chatpoll.h"
#include "online/curlhttp.h"
#include "presentation/layout.h"
#include "rawserver.h"
#include "runtime/scripterror.h"
#include "serverprocess.h"
#include "support/gamefolder.h"
#include "text/cp1252.h"
#include "text/urlencode.h"

namespace corvant {
namespace {

using online::CurlHttpClient;
using server::testing::ServerProcess;
using testing::RawServer;
using Line = RichTextArea::Line;

// CP-1252 bytes of the two refusals the posting reports before any request.
const std::string kNoNick = "N\xE3o definiu um apelido (nick) para jogar.";
const std::string kNoGroup = "N\xE3o est\xE1 em um grupo.";

// Converts CP-1252 bytes into the QString form the panel's widgets hold.
QString q(const std::string& cp1252) { return text::toQString(cp1252); }

// A player in a group, multiplayer on.
MultiplayerState inGroup(const std::string& group, const std::string& player) {
  MultiplayerState mp;
  mp.on = true;
  mp.group = group;
  mp.player = player;
  return mp;
}

// What the conversation shows, one plain line each.
std::vector<std::string> conversation(const Runtime& rt) {
  std::vector<std::string> out;
  // Converts each displayed line back to CP-1252 so it can be compared with the byte-string
  // literals.
  for (const Line& line : rt.stage.chat.Texto.lines()) out.push_back(text::fromQString(line.text));
  return out;
}

std::vector<std::string> participants(const Runtime& rt) {
  std::vector<std::string> out;
  for (const QString& name : rt.stage.chat.Parts.items()) out.push_back(text::fromQString(name));
  return out;
}

// A reply from a misbehaving server, one connection each.
std::string answer(const std::string& body, int status = 200) {
  return "HTTP/1.1 " + std::to_string(status) +
         " X\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A player: a loaded game with its own chat client, in a group at a place.
struct Player {
  Player(const std::string& base, const std::string& name, const std::string& group, const std::string& place) {
    // The runtime keeps the address of this Player's own `http` member, so a Player must stay
    // where it was built.
    game.rt.chatHttp = &http;
    game.rt.state.online.serverBase = base;
    game.rt.state.online.multiplayer = inGroup(group, name);
    game.rt.state.posic = place;
  }
  Runtime& rt() { return game.rt; }
  // Types a line and presses Enter.
  void say(const std::string& line) {
    // Fills the typing line and posts it, as Enter would.
    rt().stage.chat.Frase.setPlainText(q(line));
    online::postChatLine(rt());
  }

  test::LoadedGame game;
  CurlHttpClient http;
};

class ChatServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server listens on port 0 so the system picks a free port, and it keeps its data in the
    // temporary folder. The port is read back afterwards and the server log is shown if it stays
    // 0.
    server = std::make_unique<ServerProcess>(
        std::vector<std::string>{"--data", temp.filePath("data").toStdString(), "--listen", "127.0.0.1:0"});
    ASSERT_GT(server->port(), 0) << server->log();
    base = "http://127.0.0.1:" + std::to_string(server->port()) + "/";
  }
  // Joins through the server's own endpoint, as mp_grupo does.
  void join(const Player& p, const std::string& name, const std::string& group, const std::string& place) {
    CurlHttpClient http;
    // Each query value is percent-encoded. `Jog` carries the name and the place, each followed by
    // a bar.
    const HttpReply r =
        http.get(base + "corvant/xolmu/MPentragrp.php?Pfx=" + text::percentEncode(p.game.rt.state.saveName()) +
                 "&Grp=" + text::percentEncode(group) + "&Opc=in&Jog=" + text::percentEncode(name + "|" + place + "|"));
    ASSERT_TRUE(r.ok) << r.error;
    // A bare "*" is the server's acceptance.
    ASSERT_EQ(r.body, "*");
  }

  QTemporaryDir temp;
  std::unique_ptr<ServerProcess> server;
  std::string base;
};

TEST_F(ChatServer, TwoPlayersOfAGroupSeeEachOthersLinesOnceEachInOrder) {
  // The group name holds an accented CP-1252 byte and a space, to exercise the encoding of the
  // query.
  const std::string group = "Sala \xE1 1", place = "porto";
  Player ana(base, "Ana", group, place), bruno(base, "bruno", group, place);
  join(ana, "Ana", group, place);
  join(bruno, "bruno", group, place);

  ana.say("Ol\xE1 a todos & bem-vindos");
  // A posted line empties the typing line but is not echoed locally.
  EXPECT_TRUE(ana.rt().stage.chat.Frase.text().isEmpty());
  EXPECT_TRUE(conversation(ana.rt()).empty()) << "a posted line comes back through the poll only";
  bruno.say("Oi");

  online::pollChat(ana.rt());
  EXPECT_EQ(participants(ana.rt()), (std::vector<std::string>{"Ana", "bruno"}));
  // Each message is shown as three lines: the sender, the text, and an empty separator. After two
  // messages the last-seen number is 2.
  const std::vector<std::string> both{"Ana", "Ol\xE1 a todos & bem-vindos", "", "bruno", "Oi", ""};
  EXPECT_EQ(conversation(ana.rt()), both);
  EXPECT_EQ(ana.rt().state.online.multiplayer.lastMessage, 2);
  // The senders stand out in the link colour; the rest follows the box.
  const auto& lines = ana.rt().stage.chat.Texto.lines();
  EXPECT_EQ(lines[0], (Line{"Ana", true, linkColour(ana.rt())}));
  EXPECT_EQ(lines[1], (Line{q("Ol\xE1 a todos & bem-vindos")}));
  EXPECT_EQ(lines[3], (Line{"bruno", true, linkColour(ana.rt())}));

  // The next poll asks only for what came since.
  bruno.say("Tchau");
  online::pollChat(ana.rt());
  online::pollChat(ana.rt());
  auto all = both;
  all.insert(all.end(), {"bruno", "Tchau", ""});
  EXPECT_EQ(conversation(ana.rt()), all);
  EXPECT_EQ(ana.rt().state.online.multiplayer.lastMessage, 3);
}

TEST_F(ChatServer, ARefusedLineIsShownAsAnErrorAndTheOthersPollsKeepTheirLists) {
  Player ana(base, "Ana", "G", "porto");
  join(ana, "Ana", "G", "porto");
  // Blanks only: the server refuses the line with a text of its own.
  ana.say("   ");
  const auto shown = conversation(ana.rt());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].rfind("ERRO: Erro", 0), 0u) << shown[0];
  EXPECT_EQ(shown[1], "");

  // A poll without a group is sent all the same; its refusals change nothing.
  ana.rt().stage.chat.Parts.setItems({"Zeca"});
  ana.rt().state.online.multiplayer.group.clear();
  online::pollChat(ana.rt());
  EXPECT_EQ(participants(ana.rt()), std::vector<std::string>{"Zeca"});
  EXPECT_EQ(conversation(ana.rt()), shown);
}

TEST(ChatPosting, WithoutANameOrAGroupNothingIsSentAndTheLineStays) {
  struct Case {
    std::string player, group, problem;
  };
  // The group is checked first, so an empty group reports the group error even when the nick is
  // empty too. The nick error appears only with a group set.
  for (const Case& c : {Case{"", "", kNoGroup}, Case{"", "G", kNoNick}, Case{"Ana", "", kNoGroup}}) {
    test::LoadedGame g;
    g.rt.chatHttp = nullptr;  // any request would fail the posting
    g.rt.state.online.multiplayer.player = c.player;
    g.rt.state.online.multiplayer.group = c.group;
    g.rt.stage.chat.Frase.setPlainText("oi");
    EXPECT_NO_THROW(online::postChatLine(g.rt));
    EXPECT_EQ(conversation(g.rt), (std::vector<std::string>{"ERRO: " + c.problem, ""})) << c.player << "/" << c.group;
    EXPECT_EQ(g.rt.stage.chat.Frase.text(), "oi");
  }
}

TEST(ChatPosting, SendsTheLineWithTheHeaderSetAndKeepsItWhenTheRequestFails) {
  test::LoadedGame g;
  CurlHttpClient http;
  g.rt.chatHttp = &http;
  g.rt.state.online.multiplayer.player = "Ana";
  g.rt.state.online.multiplayer.group = "G 1";
  g.rt.state.posic = "cais";
  g.rt.stage.chat.Frase.setPlainText(q("caf\xE9?"));
  {
    // A 500 reply throws ScriptError and leaves the line in place, so the player can send it
    // again.
    RawServer failing({answer("", 500)});
    g.rt.state.online.serverBase = failing.url();
    EXPECT_THROW(online::postChatLine(g.rt), ScriptError);
    EXPECT_EQ(g.rt.stage.chat.Frase.text(), q("caf\xE9?"));
    EXPECT_TRUE(conversation(g.rt).empty());
    const std::string request = failing.request();
    // The query carries the save name, the percent-encoded group ("G 1" becomes "G%201"), the
    // place and the nick. The text travels as the `Texto` form field in raw CP-1252 bytes.
    EXPECT_EQ(request.rfind("POST /corvant/xolmu/MPputmsg.php?Pfx=" + g.rt.state.saveName() +
                                "&Grupo=G%201&Posic=cais&Nick=Ana HTTP/1.1",
                            0),
              0u)
        << request;
    EXPECT_NE(request.find("User-Agent: Mozilla/5.0"), std::string::npos) << request;
    EXPECT_NE(request.find("name=\"Texto\"\r\n\r\ncaf\xE9?\r\n"), std::string::npos) << request;
  }
  // Posting is free again after a failure; a line the server takes is gone.
  RawServer taking({answer("*")});
  g.rt.state.online.serverBase = taking.url();
  online::postChatLine(g.rt);
  EXPECT_TRUE(g.rt.stage.chat.Frase.text().isEmpty());
  EXPECT_TRUE(conversation(g.rt).empty());
}

// Polls once against fixed replies: participants first, then messages.
struct FixedPoll {
  // The raw server answers the two connections in order, first the participants request and then
  // the messages request. Parts starts as "Zeca" so that a kept list can be told from a replaced
  // one.
  FixedPoll(const std::string& people, const std::string& messages, long long last)
      : server({answer(people), answer(messages)}) {
    g.rt.chatHttp = &http;
    g.rt.state.online.serverBase = server.url();
    g.rt.state.online.multiplayer = inGroup("G", "Ana");
    g.rt.state.online.multiplayer.lastMessage = last;
    g.rt.state.posic = "sala";
    g.rt.stage.chat.Parts.setItems({"Zeca"});
  }
  test::LoadedGame g;
  CurlHttpClient http;
  RawServer server;
};

TEST(ChatPoll, OnlyABareStarFirstReplacesTheParticipantsKeptSorted) {
  struct Case {
    std::string reply;
    std::vector<std::string> rows;
  };
  // Only a first line that is exactly "*" replaces the list: "*Ana", "* " and an empty reply keep
  // "Zeca". A bare "*" empties the list, and CRLF line ends are stripped before sorting.
  const std::vector<Case> cases{
      {"Erro: grupo vazio", {"Zeca"}},
      {"*Ana\nBia", {"Zeca"}},
      {"* \nBia", {"Zeca"}},
      {"", {"Zeca"}},
      {"*", {}},
      {"*\r\nbruno\r\nAna\r\n", {"Ana", "bruno"}},
  };
  for (const Case& c : cases) {
    FixedPoll poll(c.reply, "", 0);
    online::pollChat(poll.g.rt);
    EXPECT_EQ(participants(poll.g.rt), c.rows) << c.reply;
  }
}

TEST(ChatPoll, ReadsMessageBlocksUntilOneIsOutOfOrderOrMalformed) {
  struct Case {
    std::string reply;
    long long last;
    std::vector<std::string> shown;
    long long lastAfter;
  };
  const std::vector<Case> cases{
      // Numbered below the last shown: reading stops at once.
      {"*|7\nA\nsete\n*|8\nB\noito\n*|9\nC\nnove", 8, {}, 8},
      {"*|9\nC\nnove\n*|7\nA\nsete\n*|10\nD\ndez", 8, {"C", "nove", ""}, 9},
      // Only a number below the last stops; the last itself is read.
      {"*|8\nB\noito", 8, {"B", "oito", ""}, 8},
      // No sender: the text alone, with no empty line after it.
      {"*|3\n\nsozinho\n*|4\nBia\noi", 0, {"sozinho", "Bia", "oi", ""}, 4},
      // A number that does not convert is 0.
      {"*|x1\nA\nzero", 0, {"A", "zero", ""}, 0},
      {"*|x1\nA\nzero", 5, {}, 5},
      // Lines missing at the end are empty.
      {"*|4\nBia", 0, {"Bia", ""}, 4},
      // Anything but "*|" first ends the reading.
      {"Erro: sem grupo\n*|1\nA\nb", 0, {}, 0},
      {"*|2\nA\num\n|*3\nB\ndois", 0, {"A", "um", ""}, 2},
  };
  for (const Case& c : cases) {
    FixedPoll poll("*\nAna", c.reply, c.last);
    online::pollChat(poll.g.rt);
    EXPECT_EQ(conversation(poll.g.rt), c.shown) << c.reply;
    EXPECT_EQ(poll.g.rt.state.online.multiplayer.lastMessage, c.lastAfter) << c.reply;
    // Every case makes exactly two requests: the participants GET, then a messages request whose
    // `NuMsg` is the last-seen number before the poll.
    const auto requests = poll.server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].rfind("GET /corvant/xolmu/MPgetjgs.php?Pfx=", 0), 0u) << requests[0];
    EXPECT_NE(requests[1].find("&Grupo=G&Posic=sala&Nick=Ana&NuMsg=" + std::to_string(c.last) + " HTTP/1.1"),
              std::string::npos)
        << requests[1];
  }
}

TEST(ChatPoll, AFailedRequestEndsTheTickInTheErrorBoxAndTheNextTickPollsAgain) {
  test::LoadedGame g;
  CurlHttpClient http;
  g.rt.chatHttp = &http;
  g.rt.state.online.multiplayer = inGroup("G", "Ana");
  {
    // The 503 reply fails the participants request, so the messages request is never made.
    RawServer failing({answer("", 503)});
    g.rt.state.online.serverBase = failing.url();
    // A tick that arrives while a script runs leaves that run going.
    g.rt.state.driver.runInProgress = true;
    // The failure goes to the host's error list instead of escaping the tick.
    online::chatTick(g.rt);
    ASSERT_EQ(g.host.errors.size(), 1u);
    EXPECT_NE(g.host.errors[0].find("503"), std::string::npos) << g.host.errors[0];
    EXPECT_TRUE(g.rt.state.driver.runInProgress);
    EXPECT_EQ(failing.requests().size(), 1u) << "the messages are not asked for";
  }
  // The next tick polls normally and adds no error.
  RawServer working({answer("*\nAna"), answer("*|1\nAna\nvoltei")});
  g.rt.state.online.serverBase = working.url();
  online::chatTick(g.rt);
  EXPECT_EQ(g.host.errors.size(), 1u);
  EXPECT_EQ(conversation(g.rt), (std::vector<std::string>{"Ana", "voltei", ""}));

  // Without a client the tick fails the same way.
  g.rt.chatHttp = nullptr;
  // With no client at all, the tick reports a second error the same way.
  online::chatTick(g.rt);
  EXPECT_EQ(g.host.errors.size(), 2u);
}

// Forwards to a real client and counts the requests that reach it.
class CountingHttp : public HttpClient {
 public:
  // Forwards every call to `inner_`, counting each GET and form POST. The wrapped client must
  // outlive this object.
  explicit CountingHttp(HttpClient& inner) : inner_(inner) {}
  void setRequestHeaders() override { inner_.setRequestHeaders(); }
  void setTimeouts(int c, int r) override { inner_.setTimeouts(c, r); }
  HttpReply get(const std::string& url, std::size_t max) override {
    ++requests;
    return inner_.get(url, max);
  }
  HttpReply postForm(const std::string& url, const std::string& f, const std::string& v, std::size_t max) override {
    ++requests;
    return inner_.postForm(url, f, v, max);
  }
  int requests = 0;

 private:
  HttpClient& inner_;
};

TEST_F(ChatServer, ATickArrivingWhileThePollWaitsAndEnterWhileThePostingWaitsStartNothing) {
  Player ana(base, "Ana", "G", "porto");
  join(ana, "Ana", "G", "porto");
  Runtime& rt = ana.rt();
  // The client's wait delivers window events: here, once, whatever the
  // test puts in `arrives` while the first request is still out.
  std::function<void()> arrives;
  // The wait callback takes `arrives` out with `std::exchange` before calling it, so the queued
  // event runs at most once, and returning true lets the wait go on.
  CurlHttpClient pumping([&] {
    if (auto event = std::exchange(arrives, nullptr)) event();
    return true;
  });
  CountingHttp counting(pumping);
  rt.chatHttp = &counting;

  // A tick during the poll's first request must not start a second poll, so only the participants
  // and messages requests are counted.
  arrives = [&] { online::chatTick(rt); };
  online::pollChat(rt);
  EXPECT_FALSE(arrives) << "the tick was delivered";
  EXPECT_EQ(counting.requests, 2) << "one poll: participants and messages";

  counting.requests = 0;
  // Enter during the posting's request must not post again, so exactly one request is made and no
  // error appears.
  arrives = [&] { online::chatEnter(rt); };
  ana.say("uma vez");
  EXPECT_FALSE(arrives) << "the Enter was delivered";
  EXPECT_EQ(counting.requests, 1);
  EXPECT_TRUE(ana.game.host.errors.empty());
  online::pollChat(rt);
  // The following poll shows the line once.
  EXPECT_EQ(conversation(rt), (std::vector<std::string>{"Ana", "uma vez", ""}));
}

class ChatPanel : public ::testing::Test {
 protected:
  ChatWindowStage& chat() { return g.rt.stage.chat; }
  void mpChat(const std::vector<std::string>& params) { g.call("mp_chat", params); }
  test::LoadedGame g;
};

// With scale 1 and no x or y, the panel is (0, 0), 400 by 300, and Parts is 400 / 4 = 100 wide. At
// scale 1.5, 10 becomes 15, the non-numeric y becomes 0, the width becomes 600 and the missing
// height becomes 150 × 1.5 = 225. The typing line is 30 high, which leaves 195 rows above it, and
// the poll runs every 2 seconds. At scale 2 the non-numeric sizes fall back to 150 by 150 and the
// non-numeric poll to 1 second.
TEST_F(ChatPanel, LayOutSplitsThePanelAtAQuarterAndScalesWithTheScreen) {
  struct Case {
    double scale;
    std::vector<std::string> params;
    QRect chat, parts, texto, frase;
    int pollMs;
  };
  // Window 1 is 150 x 150 until a game changes it.
  const std::vector<Case> cases{
      {1.0, {"", "", "400", "300"}, {0, 0, 400, 300}, {0, 0, 100, 250}, {105, 0, 295, 250}, {0, 250, 400, 50}, 1000},
      {1.5,
       {"10", "x", "400", "", "30", "2"},
       {15, 0, 600, 225},
       {0, 0, 150, 195},
       {155, 0, 445, 195},
       {0, 195, 600, 30},
       2000},
      {2.0,
       {"1", "2", "abc", "y", "z", "w"},
       {2, 4, 150, 150},
       {0, 0, 37, 100},
       {44, 0, 106, 100},
       {0, 100, 150, 50},
       1000},
  };
  for (const Case& c : cases) {
    g.rt.state.screen.scale = c.scale;
    mpChat(c.params);
    EXPECT_EQ(chat().Chat.geometry(), c.chat) << c.scale;
    EXPECT_EQ(chat().Parts.geometry(), c.parts) << c.scale;
    EXPECT_EQ(chat().Texto.geometry(), c.texto) << c.scale;
    EXPECT_EQ(chat().Frase.geometry(), c.frase) << c.scale;
    EXPECT_EQ(chat().pollIntervalMs, c.pollMs) << c.scale;
  }
  // Laying out shows nothing and starts nothing.
  EXPECT_TRUE(chat().window.isHidden());
  EXPECT_TRUE(chat().Chat.isHidden());
  EXPECT_FALSE(chat().Chatter.isActive());
}

TEST_F(ChatPanel, LayOutDressesThePartsInTheGamesTextAndTheTypingLineLikeTheInputBox) {
  g.rt.state.text.fontFace = "Arial";
  g.rt.state.text.fontSize = 14;
  g.rt.state.text.bold = true;
  g.rt.state.text.textColour = "102030";
  g.rt.state.text.backgroundColour = "F0E0D0";
  QFont inputFont("Courier");
  inputFont.setPointSize(9);
  g.rt.stage.InputReg.setFont(inputFont);
  g.rt.stage.InputReg.setColours(QColor(1, 2, 3), QColor(4, 5, 6));
  g.rt.stage.InputReg.setFramed(false);

  mpChat({"0", "0", "400", "300"});
  // The row height is the font size 14 plus 8.
  EXPECT_EQ(chat().Parts.rowHeight(), 22);
  EXPECT_FALSE(chat().Parts.framed());
  EXPECT_FALSE(chat().Texto.framed());
  for (const Element* e : {static_cast<const Element*>(&chat().Parts), static_cast<const Element*>(&chat().Texto)}) {
    EXPECT_EQ(e->font().family(), "Arial") << e->name();
    EXPECT_EQ(e->font().pointSize(), 14) << e->name();
    // The game's bold setting is not applied to these two.
    EXPECT_FALSE(e->font().bold()) << e->name();
    EXPECT_EQ(e->textColour(), textColour(g.rt)) << e->name();
    EXPECT_EQ(e->backgroundColour(), backgroundColour(g.rt)) << e->name();
  }
  EXPECT_EQ(chat().Chat.backgroundColour(), backgroundColour(g.rt));
  // The typing line copies the input box's font, its colours and its lack of a frame.
  EXPECT_EQ(chat().Frase.font(), inputFont);
  EXPECT_EQ(chat().Frase.backgroundColour(), QColor(1, 2, 3));
  EXPECT_EQ(chat().Frase.textColour(), QColor(4, 5, 6));
  EXPECT_EQ(chat().Frase.frame(), TextArea::Frame::None);
}

TEST_F(ChatPanel, OnShowsAndPollsOffHidesAndEmptiesTheConversation) {
  // The sixth parameter is the poll period in seconds, so 3 gives 3000 ms.
  mpChat({"", "", "", "", "", "3"});
  const int pumps = g.host.pumps;
  mpChat({"on"});
  EXPECT_FALSE(chat().window.isHidden());
  EXPECT_FALSE(chat().Chat.isHidden());
  // Switching on pumps host events before returning.
  EXPECT_GT(g.host.pumps, pumps);
  EXPECT_TRUE(chat().Chatter.isActive());
  EXPECT_EQ(chat().Chatter.interval(), 3000);

  // A new interval reaches a running poll; 0 seconds stops it rather than
  // polling without pause.
  mpChat({"", "", "", "", "", "2"});
  EXPECT_EQ(chat().Chatter.interval(), 2000);
  // 0 stops the timer, and a later `on` does not restart it, so the period is set back to 1 second
  // for the rest of the test.
  mpChat({"", "", "", "", "", "0"});
  EXPECT_FALSE(chat().Chatter.isActive());
  mpChat({"on"});
  EXPECT_FALSE(chat().Chatter.isActive());
  mpChat({"", "", "", "", "", "1"});

  mpChat({"on"});
  chat().Texto.appendLine({"Ana", true});
  chat().Parts.setItems({"Ana"});
  // Off empties the conversation but keeps the participants.
  mpChat({"off"});
  EXPECT_TRUE(chat().window.isHidden());
  EXPECT_TRUE(chat().Chat.isHidden());
  EXPECT_FALSE(chat().Chatter.isActive());
  EXPECT_TRUE(chat().Texto.lines().empty());
  EXPECT_EQ(chat().Parts.items(), QStringList{"Ana"}) << "the list stays until the next poll";
}

}  // namespace
}  // namespace corvant
