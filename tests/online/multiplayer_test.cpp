// The multiplayer commands against the game server, replies it never sends
// from a misbehaving one, and leaving the group when the program ends.
#include <gtest/gtest.h>

#include "online/multiplayer.h"
#include "onlinegame.h"
#include "runtime/scripterror.h"
#include "text/urlencode.h"

namespace corvant {
namespace {

using testing::RawServer;

// Each object record is eight strings in a row; the tests rely on field 0 as the name, 1 the
// description, 2 the image, 3 who carries it or where it lies, 5 the drop mark and 7 the number.
class MultiplayerTest : public test::OnlineGame {
 protected:
  void SetUp() override {
    OnlineGame::SetUp();
    // The player's position, sent in join and leave requests as the middle part of Jog, as in
    // Ana|porto|red.
    g.rt.state.posic = "porto";
    // lamp and key are carried by Ana (lamp marked to drop), coin lies in
    // the harbour, and a second lamp is carried too.
    g.rt.state.objectRecords = {
        "lamp", "a brass lamp", "lamp.png", "Ana",  "0", "*", "", "1",  //
        "key",  "a key",        "key.png",  "Ana",  "0", "",  "", "2",  //
        "coin", "a coin",       "",         "cais", "0", "*", "", "3",  //
        "lamp", "a tin lamp",   "",         "Ana",  "0", "",  "", "4",  //
    };
    // Register 40 is what mp_puttag reads in later tests, so "old" becomes the tag they check.
    g.rt.state.registers.at(40) = "old";
  }
  MultiplayerState& mp() { return g.rt.state.online.multiplayer; }
  // Records are flat, eight strings per object: field(3, 3) is index 27, the holder of the tin
  // lamp.
  std::string& field(size_t object, size_t k) { return g.rt.state.objectRecords.at(object * 8 + k); }
  // The label "falhou" is where a refused join would continue; ASSERT_EQ here ends only this
  // helper, not the test that calls it.
  void join(const std::string& group, const std::string& player) {
    g.call("mp_grupo", {group, "entrar", player, "falhou"});
    ASSERT_EQ(mp().error, "");
  }
  // The group's copy of object i, as the server gives it.
  std::string sharedObject(const std::string& group, int i) {
    // The server answers "*" and then the eight fields, each followed by "|", or a text starting
    // with "Erro" when the group holds no object i.
    return serverGet("MPgetobj.php?Grp=" + text::percentEncode(group) + "&Pfx=game&Obj=" + std::to_string(i));
  }
};

// Groups and players land in consecutive registers from the one given, and the register just after
// the last name is cleared; Caio joined Sala 2, so he stays off Sala 1's list.
TEST_F(MultiplayerTest, JoiningListsGroupsAndPlayers) {
  g.call("multiplayer", {"on"});
  join("Sala 1", "Ana");
  EXPECT_EQ(mp().group, "Sala 1");
  EXPECT_EQ(mp().player, "Ana");
  join("Sala 1", "Bruno");
  join("Sala 2", "Caio");

  // Preset so that clearing the register after the last group can be seen.
  g.rt.state.registers[22] = "old";
  g.call("mp_getgrupos", {"20"});
  EXPECT_EQ(g.reg(20), "Sala 1");
  EXPECT_EQ(g.reg(21), "Sala 2");
  EXPECT_EQ(g.reg(22), "");

  g.rt.state.registers[32] = "old";
  g.call("mp_getjogadores", {"Sala 1", "30"});
  EXPECT_EQ(g.reg(30), "Ana");
  EXPECT_EQ(g.reg(31), "Bruno");
  EXPECT_EQ(g.reg(32), "");

  // Without a group the list is only emptied; with the flag off as well.
  g.call("mp_getjogadores", {"", "30"});
  EXPECT_EQ(g.reg(30), "");
  // Only the first register is emptied: register 31 still holds Bruno from the earlier list.
  EXPECT_EQ(g.reg(31), "Bruno");
  // Switching off with the "=" form also forgets the group and the player, and the lookup below
  // then only empties register 31.
  g.call("multiplayer=", {"off"});
  g.call("mp_getgrupos", {"31"});
  EXPECT_EQ(g.reg(31), "");
  EXPECT_EQ(mp().group, "");
  EXPECT_EQ(mp().player, "");
}

TEST_F(MultiplayerTest, ARefusedJoinKeepsTheErrorAndContinuesAtTheLabel) {
  // Ana is put into Sala at cais beforehand through the server itself, so the script's own join as
  // Ana finds her already there and is refused.
  ASSERT_EQ(serverGet("MPentragrp.php?Pfx=game&Grp=Sala&Opc=in&Jog=Ana%7Ccais%7C"), "*");
  // On refusal mp_grupo continues at its fourth parameter, the label falhou, so register 5 gets
  // "refused", and mp_geterro copies the kept error text into register 6.
  g.script("t", {"multiplayer on", "mp_grupo Sala,in,Ana,falhou", "reg= 5,joined", "fim", ":falhou", "mp_geterro 6",
                 "reg= 5,refused"});
  ASSERT_TRUE(g.freshRun("t"));
  EXPECT_EQ(g.reg(5), "refused");
  EXPECT_EQ(g.reg(6).rfind("Erro: ", 0), 0u) << g.reg(6);
  EXPECT_EQ(mp().group, "");
  EXPECT_EQ(mp().player, "");
}

TEST_F(MultiplayerTest, AJoinReplyNamingAScriptContinuesAtItsLineOne) {
  // A join reply of "*" followed by a script name switches to that script, and whatever follows
  // "&" sets link parameters, here Prm to 7.
  RawServer raw(RawServer::Mode::Answer, test::okReply("*sala2&Prm=7"));
  useRaw(raw);
  g.script("sala2", {"reg= 1,line0", "reg= 2,line1"});
  g.script("t", {"multiplayer on", "mp_grupo Sala,in,Ana,x", "reg= 1,not switched"});
  ASSERT_TRUE(g.freshRun("t"));
  EXPECT_EQ(g.reg(1), "");
  EXPECT_EQ(g.reg(2), "line1");
  EXPECT_EQ(g.rt.state.script, "sala2");
  EXPECT_EQ(g.rt.state.link.prm, "7");
  EXPECT_EQ(mp().group, "Sala");
}

// Only the lowercase words sair, out, entrar and in send a request, sair as Opc=out and entrar as
// Opc=in; Jog is player|position|tag percent-encoded, and the trailing space marks the end of the
// request target.
TEST_F(MultiplayerTest, WhichJoinOrLeaveRequestIsSent) {
  const struct {
    std::vector<std::string> params;
    bool on;
    std::string sent;  // empty: nothing may be sent
  } cases[] = {
      {{"Sala 1", "sair", "Ana", "x"}, true, "Grp=Sala%201&Opc=out&Jog=Ana%7Cporto%7Cred "},
      {{"Sala 1", "entrar", "Ana", "x"}, true, "Grp=Sala%201&Opc=in&Jog=Ana%7Cporto%7Cred "},
      {{"Sala 1", "out", "Ana", "x"}, true, "Opc=out&"},
      {{"Sala 1", "leave", "Ana", "x"}, true, ""},
      {{"Sala 1", "IN", "Ana", "x"}, true, ""},
      {{"", "in", "Ana", "x"}, true, ""},
      {{"Sala 1", "in", "", "x"}, true, ""},
      {{"Sala 1", "in", "Ana", "x"}, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params[1] + (c.on ? " on" : " off"));
    RawServer raw(RawServer::Mode::Answer, test::okReply("*"));
    useRaw(raw);
    // Each case starts from an empty state, so a group joined in an earlier case cannot satisfy
    // the check below.
    mp() = {};
    mp().on = c.on;
    mp().tag = "red";
    g.call("mp_grupo", c.params);
    if (c.sent.empty()) {
      EXPECT_TRUE(raw.request().empty()) << raw.request();
      EXPECT_EQ(mp().group, "");
    } else {
      EXPECT_NE(raw.request().find("GET /corvant/xolmu/MPentragrp.php?Pfx=game&"), std::string::npos) << raw.request();
      EXPECT_NE(raw.request().find(c.sent), std::string::npos) << raw.request();
      // Multiplayer requests carry the standard header set, unlike the notes requests.
      EXPECT_NE(raw.request().find("User-Agent: Mozilla"), std::string::npos) << raw.request();
    }
  }
}

// The tag is set to "old" from register 40 before leaving. Leaving drops only carried objects that
// have the mark in field 5, placing them at the current position and posting each one to the group
// under its index: the brass lamp becomes object 0, while the unmarked key and tin lamp stay with
// Ana and are not posted.
TEST_F(MultiplayerTest, LeavingDropsMarkedObjectsAndSwitchingOffDropsAllCarried) {
  g.call("multiplayer", {"on"});
  join("Sala", "Ana");
  g.call("mp_puttag", {"40"});
  g.call("mp_grupo", {"Sala", "sair", "Ana", "x"});
  EXPECT_EQ(mp().error, "");
  EXPECT_EQ(field(0, 3), "porto");  // marked
  EXPECT_EQ(field(1, 3), "Ana");
  EXPECT_EQ(field(3, 3), "Ana");
  EXPECT_EQ(sharedObject("Sala", 0), "*lamp|a brass lamp|lamp.png|porto|0|*||1|");
  EXPECT_EQ(sharedObject("Sala", 1).rfind("Erro", 0), 0u);
  EXPECT_EQ(mp().group, "");
  EXPECT_EQ(mp().player, "");
  // Leaving keeps the tag; switching off below clears it.
  EXPECT_EQ(mp().tag, "old");

  join("Sala", "Ana");
  // Switching off drops every object Ana still carries at ponte and posts them as objects 1 and 3;
  // the coin lying at cais is neither moved nor posted.
  g.rt.state.posic = "ponte";
  g.call("multiplayer", {"off"});
  EXPECT_FALSE(mp().on);
  EXPECT_EQ(field(1, 3), "ponte");
  EXPECT_EQ(field(2, 3), "cais");
  EXPECT_EQ(field(3, 3), "ponte");
  EXPECT_EQ(sharedObject("Sala", 1), "*key|a key|key.png|ponte|0|||2|");
  EXPECT_EQ(sharedObject("Sala", 3), "*lamp|a tin lamp||ponte|0|||4|");
  EXPECT_EQ(sharedObject("Sala", 2).rfind("Erro", 0), 0u);
  EXPECT_EQ(mp().group, "");
  EXPECT_EQ(mp().player, "");
  EXPECT_EQ(mp().tag, "");
}

// Registers 5 to 7 go to the group, including an empty one and a byte above 127, and come back
// unchanged through the "=" form of mp_getreg.
TEST_F(MultiplayerTest, SharedRegistersGoBothWays) {
  g.call("multiplayer", {"on"});
  join("Sala", "Ana");
  auto& r = g.rt.state.registers;
  r[5] = "gold";
  r[6] = "";
  r[7] = "12 \xE9";
  g.call("mp_putreg", {"5", "3"});
  EXPECT_EQ(mp().error, "");
  r[5] = r[6] = r[7] = "x";
  g.call("mp_getreg=", {"5", "3"});
  EXPECT_EQ(r[5], "gold");
  EXPECT_EQ(r[6], "");
  EXPECT_EQ(r[7], "12 \xE9");
  // The count defaults to 1.
  r[5] = "silver";
  g.call("mp_putreg=", {"5", ""});
  r[5] = "x";
  r[6] = "y";
  // An unconvertible count also reads a single register, so register 6 keeps "y".
  g.call("mp_getreg", {"5", "abc"});
  EXPECT_EQ(r[5], "silver");
  EXPECT_EQ(r[6], "y");
  // A refusal becomes the error: the server takes 1 to 1000 registers at once.
  r[5] = "kept";
  // A count of 0 still reaches the server; its refusal becomes the error, and register 5 is left
  // as it was.
  g.call("mp_getreg", {"5", "0"});
  EXPECT_EQ(mp().error.rfind("Erro: ", 0), 0u) << mp().error;
  EXPECT_EQ(r[5], "kept");
}

TEST_F(MultiplayerTest, SharedRegisterRangesAndShortReplies) {
  // The state is set directly, without joining, so that a raw server can answer.
  mp().on = true;
  mp().group = "Sala";
  auto& r = g.rt.state.registers;
  {
    // Three registers are asked for but only two values come back, so the missing third is
    // cleared; unlike mp_getgrupos, the last value is taken without a trailing "|".
    RawServer raw(RawServer::Mode::Answer, test::okReply("*a|b"));
    useRaw(raw);
    r[7] = "old";
    g.call("mp_getreg", {"5", "3"});
    EXPECT_EQ(r[5], "a");
    EXPECT_EQ(r[6], "b");
    EXPECT_EQ(r[7], "");
    EXPECT_NE(raw.request().find("GET /corvant/xolmu/MPgetreg.php?Grp=Sala&Pfx=game&Reg=5&Qtd=3 "), std::string::npos);
  }
  {
    RawServer raw(RawServer::Mode::Answer, test::okReply("Erro: no"));
    useRaw(raw);
    r[5] = "kept";
    g.call("mp_getreg", {"5", "3"});
    EXPECT_EQ(r[5], "kept");
    EXPECT_EQ(mp().error, "Erro: no");
  }
  // Ranges past the last register (250) send nothing.
  for (const std::vector<std::string>& params : {std::vector<std::string>{"248", "3"}, {"251", "1"}, {"250", "1"}}) {
    // Register 250 is excluded as well: 248,3 and 250,1 both end on it and send nothing, for reads
    // and writes alike.
    SCOPED_TRACE(params[0] + "," + params[1]);
    for (const char* word : {"mp_getreg", "mp_putreg"}) {
      RawServer raw(RawServer::Mode::Answer, test::okReply("*"));
      useRaw(raw);
      g.call(word, params);
      EXPECT_TRUE(raw.request().empty()) << raw.request();
    }
  }
  mp().on = false;
  // With the flag off, even a valid range sends nothing.
  RawServer raw(RawServer::Mode::Answer, test::okReply("*"));
  useRaw(raw);
  g.call("mp_putreg", {"5", "1"});
  EXPECT_TRUE(raw.request().empty());
}

TEST_F(MultiplayerTest, SharedObjectsByNameAsWritten) {
  g.call("multiplayer", {"on"});
  join("Sala", "Ana");
  // The second lamp is the one the group holds; the first was never posted.
  const auto post = server::testing::postForm(server->port(), "/corvant/xolmu/MPputobj.php?Grp=Sala&Pfx=game&Obj=3",
                                              "Txt", "other|a shared lamp|s.png|ponte|9|*|y|5");
  ASSERT_EQ(post.body, "*");
  // mp_getobj copies the group's record into the tin lamp, object 3, but keeps the lamp's own
  // name; the brass lamp's index has nothing posted, so its description is left alone.
  g.call("mp_getobj", {"lamp"});
  EXPECT_EQ(field(0, 1), "a brass lamp");
  EXPECT_EQ(field(3, 0), "lamp");  // the name stays
  EXPECT_EQ(field(3, 2), "s.png");
  EXPECT_EQ(field(3, 3), "ponte");
  EXPECT_EQ(field(3, 7), "5");

  // mp_putobj posts the first of the name only; "$"-names are not substituted.
  g.call("mp_putobj=", {"lamp"});
  // Posted with Ana as holder and with the mark, exactly as the record stands.
  EXPECT_EQ(sharedObject("Sala", 0), "*lamp|a brass lamp|lamp.png|Ana|0|*||1|");
  g.rt.state.registerNames.at(9) = "key";
  // No object is named "$key" itself, so the key, object 1, never reaches the group.
  g.call("mp_putobj", {"$key"});
  EXPECT_EQ(sharedObject("Sala", 1).rfind("Erro", 0), 0u);
}

// An item of the reply is stored only if it ends in "|"; after a reply that ends in "|", only the
// one following register is cleared, as register 23 keeping "old" shows.
TEST_F(MultiplayerTest, ListRepliesOfEveryShape) {
  mp().on = true;
  auto& r = g.rt.state.registers;
  const struct {
    std::string reply;
    int first;
    std::vector<std::pair<int, std::string>> expect;
    std::string error;
  } cases[] = {
      {"*Sala 1|Sala 2|", 20, {{20, "Sala 1"}, {21, "Sala 2"}, {22, ""}, {23, "old"}}, ""},
      {"*", 20, {{20, ""}, {21, "old"}}, ""},
      // The last item without its "|" is not taken; the rest is cleared.
      {"*a|b|c", 244, {{243, "old"}, {244, "a"}, {245, "b"}, {246, ""}, {250, ""}}, ""},
      // Reading stops at the last register.
      {"*a|b|c|d|", 248, {{248, "a"}, {249, "b"}, {250, ""}}, ""},
      {"Erro: nope", 20, {{20, ""}, {21, "old"}}, "Erro: nope"},
      {"", 20, {{20, ""}, {21, "old"}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    RawServer raw(RawServer::Mode::Answer, test::okReply(c.reply));
    useRaw(raw);
    // Every register starts as "old" and the error as "stale", so each write and each reset of the
    // error shows; a reply starting "*", or an empty one, clears the error.
    std::fill(r.begin(), r.end(), "old");
    mp().error = "stale";
    g.call("mp_getgrupos", {std::to_string(c.first)});
    for (const auto& [n, v] : c.expect) EXPECT_EQ(g.reg(n), v) << n;
    EXPECT_EQ(mp().error, c.error);
  }
  // A register past the last or not a number: nothing is sent.
  for (const char* first : {"251", "abc"}) {
    RawServer raw(RawServer::Mode::Answer, test::okReply("*a|"));
    useRaw(raw);
    // Unlike mp_getreg's count, a first register that is not a number gets no default.
    g.call("mp_getgrupos", {first});
    EXPECT_TRUE(raw.request().empty()) << first;
  }
}

TEST_F(MultiplayerTest, ServerDateAndTime) {
  g.call("multiplayer", {"on"});
  join("Sala", "Ana");
  // The "hora" form stores the server's time as HH:MM:SS, eight characters, in one register.
  g.call("mp_getdtime", {"40", "hora"});
  EXPECT_EQ(g.reg(40).size(), 8u) << g.reg(40);
  EXPECT_EQ(g.reg(40)[2], ':');
  // decdata spreads date and time over six registers: day, month, the four-digit year at 52, then
  // hour, minute and second, with two digits at 55.
  g.call("mp_getdatetime", {"50", "decdata"});
  EXPECT_EQ(g.reg(52).size(), 4u) << g.reg(52);
  EXPECT_EQ(g.reg(55).size(), 2u) << g.reg(55);

  // A short date fills what it has and clears the rest of the six; starting from 248, only day,
  // month and year fit, ending on register 250.
  const struct {
    std::string reply;
    int first;
    std::vector<std::pair<int, std::string>> expect;
  } cases[] = {
      {"*25/12/2021 18:30:05", 10, {{10, "25"}, {11, "12"}, {12, "2021"}, {13, "18"}, {14, "30"}, {15, "05"}}},
      // Registers past the last one are not written.
      {"*25/12/2021 18:30:05", 248, {{247, "old"}, {248, "25"}, {249, "12"}, {250, "2021"}}},
      {"*25/12", 10, {{10, "25"}, {11, "12"}, {12, ""}, {15, ""}}},
      {"Erro: x", 10, {{10, "old"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    RawServer raw(RawServer::Mode::Answer, test::okReply(c.reply));
    useRaw(raw);
    std::fill(g.rt.state.registers.begin(), g.rt.state.registers.end(), "old");
    g.call("mp_getdtime", {std::to_string(c.first), "decdata"});
    for (const auto& [n, v] : c.expect) EXPECT_EQ(g.reg(n), v) << n;
    // A reply starting "*" clears the error; any other reply is kept whole as the error.
    EXPECT_EQ(mp().error, c.reply[0] == '*' ? "" : c.reply);
  }
}

TEST_F(MultiplayerTest, TagPositionAndError) {
  RawServer raw(RawServer::Mode::Answer, test::okReply("*"));
  useRaw(raw);
  mp().on = true;
  mp().group = "Sala 1";
  mp().player = "Ana";
  mp().error = "Erro: earlier";
  // A tag may itself contain "|"; it is sent inside Jog as it is, encoded as %7C like the
  // separators.
  g.rt.state.registers[40] = "red|blue";
  g.call("mp_puttag=", {"40"});
  g.call("mp_gettag", {"41"});
  EXPECT_EQ(g.reg(41), "red|blue");
  g.call("mp_geterro=", {"42"});
  EXPECT_EQ(g.reg(42), "Erro: earlier");
  // Register 251 does not exist, so the tag stays as it was.
  g.call("mp_puttag", {"251"});
  EXPECT_EQ(mp().tag, "red|blue");
  g.call("mp_putjogpos", {});
  EXPECT_NE(
      raw.request().find("GET /corvant/xolmu/MPputjogpos.php?Pfx=game&Grp=Sala%201&Jog=Ana%7Cporto%7Cred%7Cblue "),
      std::string::npos)
      << raw.request();
}

// Every command that talks to the server raises ScriptError on a 500 reply, even one whose body
// starts with "Erro:", and also when no web client is set.
TEST_F(MultiplayerTest, FailedRequestsEndTheRun) {
  mp().on = true;
  mp().group = "Sala";
  mp().player = "Ana";
  const std::vector<std::pair<const char*, std::vector<std::string>>> calls = {
      {"mp_putjogpos", {}},
      {"mp_getgrupos", {"20"}},
      {"mp_getjogadores", {"Sala", "20"}},
      {"mp_getdtime", {"20", "x"}},
      {"mp_grupo", {"S", "in", "A", "x"}},
      {"mp_getreg", {"5", "2"}},
      {"mp_putreg", {"5", "2"}},
      {"mp_getobj", {"lamp"}},
      {"mp_putobj", {"lamp"}},
  };
  for (const auto& [word, params] : calls) {
    SCOPED_TRACE(word);
    RawServer raw(RawServer::Mode::Answer, test::kServerError);
    useRaw(raw);
    EXPECT_THROW(g.call(word, params), ScriptError);
    g.rt.http = nullptr;
    EXPECT_THROW(g.call(word, params), ScriptError);
    // Restored for the next command, which needs the fixture's client again.
    g.rt.http = &http;
  }
}

TEST_F(MultiplayerTest, LeavingWhenTheProgramEnds) {
  g.call("multiplayer", {"on"});
  // Bruno joins directly through the server, so one member remains after Ana leaves.
  ASSERT_EQ(serverGet("MPentragrp.php?Pfx=game&Grp=Sala&Opc=in&Jog=Bruno%7Ccais%7C"), "*");
  join("Sala", "Ana");
  // Leaving on exit acts like mp_grupo sair: Ana leaves, the marked brass lamp is posted at porto
  // as object 0, and the unmarked key is not posted.
  online::leaveGroupOnExit(g.rt, http);
  EXPECT_EQ(serverGet("MPgetjogadores.php?Pfx=game&Grp=Sala"), "*Bruno|");
  EXPECT_EQ(sharedObject("Sala", 0), "*lamp|a brass lamp|lamp.png|porto|0|*||1|");
  EXPECT_EQ(sharedObject("Sala", 1).rfind("Erro", 0), 0u);

  // Nothing to leave: nothing is sent.
  {
    RawServer raw(RawServer::Mode::Answer, test::okReply("*"));
    useRaw(raw);
    online::leaveGroupOnExit(g.rt, http);
    // Group and player are set again but with the flag off, and still no request goes out.
    mp().group = "Sala";
    mp().player = "Ana";
    mp().on = false;
    online::leaveGroupOnExit(g.rt, http);
    EXPECT_TRUE(raw.request().empty()) << raw.request();
  }
  // A refusal is kept as the error; a failed request ends only this step.
  mp().on = true;
  {
    RawServer raw(RawServer::Mode::Answer, test::okReply("Erro: gone"));
    useRaw(raw);
    online::leaveGroupOnExit(g.rt, http);
    EXPECT_EQ(mp().error, "Erro: gone");
    // No tag was set in this test, so Jog ends with an empty part after the position.
    EXPECT_NE(raw.request().find("MPentragrp.php?Pfx=game&Grp=Sala&Opc=out&Jog=Ana%7Cporto%7C "), std::string::npos)
        << raw.request();
  }
  RawServer raw(RawServer::Mode::Answer, test::kServerError);
  useRaw(raw);
  // A 500 reply makes the commands throw, but on exit it must not escape.
  EXPECT_NO_THROW(online::leaveGroupOnExit(g.rt, http));
}

}  // namespace
}  // namespace corvant
