// Groups, players, the server clock and the shared registers and objects,
// through the built server, read as the runtime reads the replies.
#include <gtest/gtest.h>

#include <regex>

#include "mpserver.h"

namespace corvant::server::testing {
namespace {

using Multiplayer = MultiplayerServer;

TEST_F(Multiplayer, JoinListAndLeave) {
  // Names are data: a quote and SQL in a group's name change nothing else.
  const std::string hostile = "x'; DROP TABLE mp_players; --";
  const std::string cafe = "Caf\xE9 & bar";
  EXPECT_EQ(join(cafe, "Bruno").body, "*");
  EXPECT_EQ(join(cafe, "Ana", "porto", "tag|with|bars").body, "*");
  EXPECT_EQ(join(hostile, "Carla").body, "*");
  // Items as the runtime reads them: each ends with '|'.
  EXPECT_EQ(groups(), "*" + cafe + "|" + hostile + "|");
  EXPECT_EQ(players(cafe), "*Ana|Bruno|");
  EXPECT_EQ(players("nobody here"), "*");
  // The same name may play in another group.
  EXPECT_EQ(join(hostile, "Ana").body, "*");
  EXPECT_EQ(players(hostile), "*Ana|Carla|");

  EXPECT_EQ(leave(cafe, "Ana").body, "*");
  EXPECT_EQ(players(cafe), "*Bruno|");
  EXPECT_EQ(leave(cafe, "Bruno").body, "*");
  // An empty group is no longer listed; leaving twice is harmless.
  EXPECT_EQ(groups(), "*" + hostile + "|");
  EXPECT_EQ(leave(cafe, "Bruno").body, "*");
  // Other games do not see this one's groups.
  EXPECT_EQ(get("MPgetgrupos.php", "Pfx=Other").body, "*");
}

TEST_F(Multiplayer, ALiveNameCannotBeTakenTwiceInAGroup) {
  ASSERT_EQ(join("g", "Ana").body, "*");
  const RawReply again = join("g", "Ana", "elsewhere");
  EXPECT_EQ(again.status, 200);  // a text for mp_geterro, not a failed request
  EXPECT_TRUE(again.body.starts_with("Erro: ")) << again.body;
  EXPECT_EQ(players("g"), "*Ana|");
}

TEST_F(Multiplayer, PositionRefreshesAJoinedPlayerOnly) {
  ASSERT_EQ(join("g", "Ana").body, "*");
  EXPECT_EQ(get("MPputjogpos.php", "Pfx=Game&Grp=g&Jog=" + percentEncode("Ana|cais|red")).body, "*");
  const RawReply stranger = get("MPputjogpos.php", "Pfx=Game&Grp=g&Jog=" + percentEncode("Zed|cais|"));
  EXPECT_TRUE(stranger.body.starts_with("Erro: ")) << stranger.body;
  EXPECT_EQ(players("g"), "*Ana|");
  // The new location is where the chat finds her.
  EXPECT_EQ(participants("g", "cais", "").body, "*\nAna");
}

TEST_F(Multiplayer, SilentPlayersAndEmptyGroupsExpire) {
  start({"--player-timeout", "1"});
  ASSERT_EQ(join("g", "Quiet").body, "*");
  ASSERT_EQ(join("g", "Talker").body, "*");
  ASSERT_EQ(join("lonely", "Solo").body, "*");
  ASSERT_EQ(players("g"), "*Quiet|Talker|");
  ASSERT_EQ(groups(), "*g|lonely|");
  // Talker keeps polling the chat; the others say nothing.
  EXPECT_TRUE(eventually([&] {
    chatPoll("g", "sala", "Talker", 0);
    return players("g") == "*Talker|";
  })) << players("g");
  EXPECT_EQ(groups(), "*g|");
  // A silent player's name is free again.
  EXPECT_EQ(join("g", "Quiet").body, "*");
  // A player silent for less than the time-out never disappears.
  for (int i = 0; i < 5; ++i) {
    get("MPputjogpos.php", "Pfx=Game&Grp=g&Jog=Talker|sala|");
    EXPECT_NE(players("g").find("Talker|"), std::string::npos);
  }
}

TEST_F(Multiplayer, ServerTimeModes) {
  const struct {
    const char* mode;
    const char* shape;
  } cases[] = {
      {"decdata", R"(\*\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)"},
      {"data", R"(\*\d\d/\d\d/\d{4})"},
      {"hora", R"(\*\d\d:\d\d:\d\d)"},
      {"unix", R"(\*\d{10,})"},
      {"anything", R"(\*\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)"},
  };
  for (const auto& c : cases) {
    const std::string body = get("MPgetdtime.php", std::string("Pfx=Game&Grp=g&Mdo=") + c.mode).body;
    EXPECT_TRUE(std::regex_match(body, std::regex(c.shape))) << c.mode << ": " << body;
  }
  // The runtime cuts "decdata" at fixed positions: hours 00 to 23.
  const std::string d = get("MPgetdtime.php", "Pfx=Game&Grp=g&Mdo=decdata").body;
  EXPECT_LT(std::stoi(d.substr(12, 2)), 24);
  EXPECT_LE(std::stoi(d.substr(1, 2)), 31);
}

TEST_F(Multiplayer, SharedRegistersRoundTripWithUnsetOnesEmpty) {
  EXPECT_EQ(post("MPputreg.php", "Grp=g&Pfx=Game&Reg=5&Qtd=3", "Txt", "a|b b|").body, "*");
  // Registers 4 and 8 were never set; 7 was set empty.
  EXPECT_EQ(get("MPgetreg.php", "Grp=g&Pfx=Game&Reg=4&Qtd=5").body, "*|a|b b|||");
  EXPECT_EQ(post("MPputreg.php", "Grp=g&Pfx=Game&Reg=6&Qtd=1", "Txt", "B").body, "*");
  EXPECT_EQ(get("MPgetreg.php", "Grp=g&Pfx=Game&Reg=5&Qtd=2").body, "*a|B|");
  // Fewer values than the count: the rest are set empty.
  EXPECT_EQ(post("MPputreg.php", "Grp=g&Pfx=Game&Reg=5&Qtd=2", "Txt", "only").body, "*");
  EXPECT_EQ(get("MPgetreg.php", "Grp=g&Pfx=Game&Reg=5&Qtd=2").body, "*only||");
  // Each group and game has its own; the top register can be used.
  EXPECT_EQ(get("MPgetreg.php", "Grp=h&Pfx=Game&Reg=5&Qtd=1").body, "*|");
  EXPECT_EQ(get("MPgetreg.php", "Grp=g&Pfx=Other&Reg=5&Qtd=1").body, "*|");
  EXPECT_EQ(post("MPputreg.php", "Grp=g&Pfx=Game&Reg=100000&Qtd=1", "Txt", "top").body, "*");
  EXPECT_EQ(get("MPgetreg.php", "Grp=g&Pfx=Game&Reg=99999&Qtd=2").body, "*|top|");
}

TEST_F(Multiplayer, SharedObjectsRoundTrip) {
  const std::string fields = "lamp|a brass lamp|3|Ana|0|*|x|";  // eight fields, the last empty
  EXPECT_EQ(post("MPputobj.php", "Grp=g&Pfx=Game&Obj=2", "Txt", fields).body, "*");
  EXPECT_EQ(get("MPgetobj.php", "Grp=g&Pfx=Game&Obj=2").body, "*" + fields + "|");
  EXPECT_EQ(post("MPputobj.php", "Grp=g&Pfx=Game&Obj=2", "Txt", "lamp|||cais||||").body, "*");
  EXPECT_EQ(get("MPgetobj.php", "Grp=g&Pfx=Game&Obj=2").body, "*lamp|||cais|||||");
  // No data for an object never posted: the runtime tries its next one.
  for (const char* query : {"Grp=g&Pfx=Game&Obj=3", "Grp=h&Pfx=Game&Obj=2"}) {
    const RawReply r = get("MPgetobj.php", query);
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.body.starts_with("Erro: ")) << query << ": " << r.body;
  }
  // Anything but eight fields is refused and the stored object stays.
  for (const char* txt : {"a|b|c|d|e|f|g", "a|b|c|d|e|f|g|h|i", ""}) {
    EXPECT_TRUE(post("MPputobj.php", "Grp=g&Pfx=Game&Obj=2", "Txt", txt).body.starts_with("Erro: ")) << txt;
  }
  EXPECT_EQ(get("MPgetobj.php", "Grp=g&Pfx=Game&Obj=2").body, "*lamp|||cais|||||");
}

TEST_F(Multiplayer, EveryByteButTheSeparatorRoundTripsInARegister) {
  const std::string value = everyByteBut("|");
  const std::string group = everyByteBut("|").substr(0, 150);
  ASSERT_EQ(
      post("MPputreg.php", "Grp=" + percentEncode(group) + "&Pfx=Game&Reg=0&Qtd=2", "Txt", value + "|second").body,
      "*");
  EXPECT_EQ(get("MPgetreg.php", "Grp=" + percentEncode(group) + "&Pfx=Game&Reg=0&Qtd=2").body,
            "*" + value + "|second|");
}

TEST_F(Multiplayer, HostileInputIsRefusedAndHarmsNothing) {
  ASSERT_EQ(post("MPputreg.php", "Grp=g&Pfx=Game&Reg=1&Qtd=1", "Txt", "kept").body, "*");
  ASSERT_EQ(join("g", "Ana").body, "*");
  const std::string longName(201, 'n');
  const struct {
    const char* what;
    std::string endpoint, query;
    int status;
  } cases[] = {
      {"negative register", "MPgetreg.php", "Grp=g&Pfx=Game&Reg=-1&Qtd=1", 200},
      {"huge count", "MPgetreg.php", "Grp=g&Pfx=Game&Reg=0&Qtd=99999999", 200},
      {"zero count", "MPgetreg.php", "Grp=g&Pfx=Game&Reg=0&Qtd=0", 200},
      {"past the last register", "MPgetreg.php", "Grp=g&Pfx=Game&Reg=100000&Qtd=2", 200},
      {"register not a number", "MPgetreg.php", "Grp=g&Pfx=Game&Reg=1%3B%20DELETE&Qtd=1", 400},
      {"count beyond 64 bits", "MPgetreg.php", "Grp=g&Pfx=Game&Reg=1&Qtd=99999999999999999999999", 400},
      {"count with blanks", "MPgetreg.php", "Grp=g&Pfx=Game&Reg=1&Qtd=%201", 400},
      {"missing count", "MPgetreg.php", "Grp=g&Pfx=Game&Reg=1", 400},
      {"negative object", "MPgetobj.php", "Grp=g&Pfx=Game&Obj=-5", 200},
      {"object not a number", "MPgetobj.php", "Grp=g&Pfx=Game&Obj=0x10", 400},
      {"unknown option", "MPentragrp.php", "Pfx=Game&Grp=g&Opc=maybe&Jog=Bea%7Csala%7C", 200},
      {"no player name", "MPentragrp.php", "Pfx=Game&Grp=g&Opc=in&Jog=%7Csala%7C", 200},
      {"name with a line break", "MPentragrp.php", "Pfx=Game&Grp=g&Opc=in&Jog=Be%0Aa%7Csala%7C", 200},
      {"group with a bar", "MPentragrp.php", "Pfx=Game&Grp=a%7Cb&Opc=in&Jog=Bea%7Csala%7C", 200},
      {"empty group", "MPentragrp.php", "Pfx=Game&Grp=&Opc=in&Jog=Bea%7Csala%7C", 200},
      {"long group", "MPentragrp.php", "Pfx=Game&Grp=" + longName + "&Opc=in&Jog=Bea", 200},
      {"long name", "MPentragrp.php", "Pfx=Game&Grp=g&Opc=in&Jog=" + longName, 200},
      {"missing player", "MPentragrp.php", "Pfx=Game&Grp=g&Opc=in", 400},
      {"missing game", "MPgetgrupos.php", "", 400},
  };
  for (const auto& c : cases) {
    const RawReply r = get(c.endpoint, c.query);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_TRUE(r.body.starts_with("Erro: ")) << c.what << ": " << r.body;
  }
  // A value holding the separator would come back as two: refused.
  const RawReply extra = post("MPputreg.php", "Grp=g&Pfx=Game&Reg=1&Qtd=1", "Txt", "a|b");
  EXPECT_TRUE(extra.body.starts_with("Erro: ")) << extra.body;
  EXPECT_EQ(get("MPgetreg.php", "Grp=g&Pfx=Game&Reg=1&Qtd=1").body, "*kept|");
  EXPECT_EQ(players("g"), "*Ana|");
  EXPECT_EQ(groups(), "*g|");
}

}  // namespace
}  // namespace corvant::server::testing
