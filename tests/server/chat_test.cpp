// The chat through the built server: numbering, the three-line blocks the
// runtime reads, the participants, and what a chat line may hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <thread>

#include "mpserver.h"

namespace corvant::server::testing {
namespace {

using Chat = MultiplayerServer;

struct Message {
  long long number;
  std::string sender, text;
  bool operator==(const Message&) const = default;
};

// Reads a reply as the runtime does: three lines a block, each header "*|n".
std::vector<Message> blocks(const std::string& reply) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = reply.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(reply.substr(start, end - start));
  lines.push_back(reply.substr(start));
  std::vector<Message> out;
  for (std::size_t i = 0; i + 2 < lines.size(); i += 3) {
    if (!lines[i].starts_with("*|")) break;
    out.push_back({std::stoll(lines[i].substr(2)), lines[i + 1], lines[i + 2]});
  }
  return out;
}

std::vector<long long> numbers(const std::vector<Message>& messages) {
  std::vector<long long> out;
  for (const Message& m : messages) out.push_back(m.number);
  return out;
}

TEST_F(Chat, MessagesAreNumberedPerGroupAndReadPerLocation) {
  ASSERT_EQ(chatPost("g", "hall", "Ana", "one").body, "*");
  ASSERT_EQ(chatPost("g", "hall", "Bruno", "two").body, "*");
  ASSERT_EQ(chatPost("g", "cellar", "Carla", "down here").body, "*");
  ASSERT_EQ(chatPost("g", "hall", "Ana", "three").body, "*");
  ASSERT_EQ(chatPost("h", "hall", "Dora", "other group").body, "*");

  // The exact reply: blocks in ascending number, no line break at the end.
  EXPECT_EQ(chatPoll("g", "hall", "Ana", 0).body, "*|1\nAna\none\n*|2\nBruno\ntwo\n*|4\nAna\nthree");
  // Only messages after the number the runtime last showed.
  EXPECT_EQ(blocks(chatPoll("g", "hall", "Ana", 2).body), (std::vector<Message>{{4, "Ana", "three"}}));
  EXPECT_EQ(chatPoll("g", "hall", "Ana", 4).body, "");
  EXPECT_EQ(blocks(chatPoll("g", "cellar", "Carla", 0).body), (std::vector<Message>{{3, "Carla", "down here"}}));
  // Having read up to 4 in the hall, a player who goes down the cellar is not
  // shown numbers below it, and sees the next cellar message.
  ASSERT_EQ(chatPost("g", "cellar", "Carla", "welcome").body, "*");
  EXPECT_EQ(blocks(chatPoll("g", "cellar", "Ana", 4).body), (std::vector<Message>{{5, "Carla", "welcome"}}));
  EXPECT_EQ(blocks(chatPoll("h", "hall", "Dora", 0).body), (std::vector<Message>{{1, "Dora", "other group"}}));
}

TEST_F(Chat, AFirstPollGetsTheLatestAndEveryReplyIsCapped) {
  for (int i = 1; i <= 120; ++i) ASSERT_EQ(chatPost("g", "hall", "Ana", "m" + std::to_string(i)).body, "*");
  const auto first = blocks(chatPoll("g", "hall", "Bruno", 0).body);
  ASSERT_EQ(first.size(), 50u);
  EXPECT_EQ(first.front(), (Message{71, "Ana", "m71"}));
  EXPECT_EQ(first.back(), (Message{120, "Ana", "m120"}));
  const auto later = blocks(chatPoll("g", "hall", "Bruno", 5).body);
  ASSERT_EQ(later.size(), 100u);
  EXPECT_EQ(later.front().number, 6);
  EXPECT_EQ(later.back().number, 105);
}

TEST_F(Chat, ConcurrentPostsAreNumberedWithoutGapsOrRepeats) {
  constexpr int kThreads = 8, kEach = 5;
  std::vector<std::thread> threads;
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        if (chatPost("g", "hall", "P" + std::to_string(t), std::to_string(t) + "." + std::to_string(i)).body != "*")
          ++failures[t];
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));

  const auto all = blocks(chatPoll("g", "hall", "Ana", 0).body);
  std::vector<long long> expected(kThreads * kEach);
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<long long>(i) + 1;
  EXPECT_EQ(numbers(all), expected);
  // Every post is there once, and each sender's in the order sent.
  std::map<std::string, std::vector<std::string>> bySender;
  for (const Message& m : all) bySender[m.sender].push_back(m.text);
  ASSERT_EQ(bySender.size(), static_cast<std::size_t>(kThreads));
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kEach; ++i)
      EXPECT_EQ(bySender["P" + std::to_string(t)][static_cast<std::size_t>(i)],
                std::to_string(t) + "." + std::to_string(i));
}

TEST_F(Chat, EveryByteButLineEndsRoundTripsInALine) {
  const std::string text = everyByteBut("\r\n");
  const std::string nick = "J\xF3" + everyByteBut("\r\n|").substr(130, 60);
  ASSERT_EQ(chatPost("g", "p\xE7o", nick, text).body, "*");
  EXPECT_EQ(blocks(chatPoll("g", "p\xE7o", nick, 0).body), (std::vector<Message>{{1, nick, text}}));
  // Line ends would break the blocks: they arrive as blanks.
  ASSERT_EQ(chatPost("g", "p\xE7o", nick, "one\r\ntwo\nthree").body, "*");
  EXPECT_EQ(blocks(chatPoll("g", "p\xE7o", nick, 1).body), (std::vector<Message>{{2, nick, "one  two three"}}));
}

TEST_F(Chat, PostsThatCannotBeShownAreRefusedWithAText) {
  const struct {
    const char* what;
    std::string group, nick, text;
  } cases[] = {
      {"empty text", "g", "Ana", ""},
      {"blank text", "g", "Ana", "  \r\n "},
      {"no nick", "g", "", "hello"},
      {"no group", "", "Ana", "hello"},
      {"nick with a line break", "g", "A\nna", "hello"},
      {"text too long", "g", "Ana", std::string(1001, 'x')},
  };
  for (const auto& c : cases) {
    const RawReply r = chatPost(c.group, "hall", c.nick, c.text);
    EXPECT_EQ(r.status, 200) << c.what;  // shown by the runtime as "ERRO: " + the text
    EXPECT_TRUE(r.body.starts_with("Erro: ")) << c.what << ": " << r.body;
  }
  EXPECT_EQ(chatPoll("g", "hall", "Ana", 0).body, "");
  ASSERT_EQ(chatPost("g", "hall", "Ana", std::string(1000, 'x')).body, "*");
  EXPECT_EQ(numbers(blocks(chatPoll("g", "hall", "Ana", 0).body)), std::vector<long long>{1});
  // Hostile numbers.
  for (const char* after : {"-1", "abc", "1%27%20OR%201%3D1"}) {
    const RawReply r = get("MPgetmsg.php", std::string("Pfx=Game&Grupo=g&Posic=hall&Nick=Ana&NuMsg=") + after);
    EXPECT_TRUE(r.body.starts_with("Erro: ")) << after << ": " << r.body;
  }
}

TEST_F(Chat, ParticipantsAreTheLivePlayersAtTheSameLocation) {
  ASSERT_EQ(join("g", "Bruno", "hall").body, "*");
  ASSERT_EQ(join("g", "Ana", "hall").body, "*");
  ASSERT_EQ(join("g", "Carla", "cellar").body, "*");
  ASSERT_EQ(join("h", "Dora", "hall").body, "*");
  EXPECT_EQ(participants("g", "hall", "Ana").body, "*\nAna\nBruno");
  // Polling from the cellar moves Bruno there.
  chatPoll("g", "cellar", "Bruno", 0);
  EXPECT_EQ(participants("g", "hall", "Ana").body, "*\nAna");
  EXPECT_EQ(participants("g", "cellar", "Carla").body, "*\nBruno\nCarla");
  // A first line other than "*" leaves the runtime's list as it was.
  const RawReply noGroup = participants("", "hall", "Ana");
  EXPECT_EQ(noGroup.status, 200);
  EXPECT_TRUE(noGroup.body.starts_with("Erro: ")) << noGroup.body;
}

}  // namespace
}  // namespace corvant::server::testing
