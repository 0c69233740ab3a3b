// The server against clients that take more than their share: too many
// requests, oversized headers, requests that trickle in, too many
// connections.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <thread>

#include "freshserver.h"
#include "ratelimit.h"
#include "serverprocess.h"

namespace corvant::server::testing {
namespace {

using namespace std::chrono_literals;

const std::string kTarget = "/corvant/xolmu/ONlstarq.php?Pfx=Other";

std::string get(const std::string& target, const std::string& headers = {}) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "Connection: close\r\n\r\n";
}

// A connection to the loopback port from another loopback address, which
// the server sees as another client.
int connectFrom(const char* source, int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  inet_pton(AF_INET, source, &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int retryAfter(const RawReply& r) {
  std::smatch m;
  if (!std::regex_search(r.headers, m, std::regex("\r\nRetry-After: ([0-9]+)", std::regex::icase))) return -1;
  return std::stoi(m[1]);
}

// Repeats request until it is answered with status, for up to ten seconds.
bool answeredWithin(int status, const std::function<RawReply()>& request) {
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < end) {
    if (request().status == status) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

TEST(RateLimiter, AnAddressHasItsBurstThenItsRate) {
  RateLimiter limiter(2, 3);
  const auto t0 = RateLimiter::Clock::now();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(limiter.take("10.0.0.1", t0), 0) << i;
  EXPECT_EQ(limiter.take("10.0.0.1", t0), 1);
  // Another address has its own bucket.
  EXPECT_EQ(limiter.take("10.0.0.2", t0), 0);
  // Half a second brings one token back at two a second, and only one.
  EXPECT_EQ(limiter.take("10.0.0.1", t0 + 500ms), 0);
  EXPECT_EQ(limiter.take("10.0.0.1", t0 + 500ms), 1);
  // A long pause fills the bucket to the burst, no further.
  const auto later = t0 + 1h;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(limiter.take("10.0.0.1", later), 0) << i;
  EXPECT_EQ(limiter.take("10.0.0.1", later), 1);
}

TEST(RateLimiter, TheWaitCoversTheTimeToTheNextTokenAndZeroMeansNoLimit) {
  RateLimiter slow(1, 1);
  const auto t0 = RateLimiter::Clock::now();
  EXPECT_EQ(slow.take("a", t0), 0);
  RateLimiter slower(0, 1);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(slower.take("a", t0), 0);
  // Refusals take no token: the wait does not grow with each retry.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(slow.take("a", t0 + 100ms), 1);
  EXPECT_EQ(slow.take("a", t0 + 1s), 0);
}

TEST(RateLimiter, ForgettingManyAddressesKeepsTheOnesStillLimited) {
  RateLimiter limiter(1, 2);
  const auto t0 = RateLimiter::Clock::now();
  EXPECT_EQ(limiter.take("busy", t0), 0);
  EXPECT_EQ(limiter.take("busy", t0), 0);
  // Enough other addresses to make the table drop full buckets, twice.
  for (int i = 0; i < 10000; ++i) limiter.take("10.1." + std::to_string(i), t0 + 500ms);
  EXPECT_EQ(limiter.take("busy", t0 + 500ms), 1);
  // Those others are still half-empty, and limited too.
  EXPECT_EQ(limiter.take("10.1.7", t0 + 500ms), 0);
  EXPECT_EQ(limiter.take("10.1.7", t0 + 500ms), 1);
}

class AbuseTest : public FreshServerTest {
 protected:
  void SetUp() override {}
};

TEST_F(AbuseTest, AnAddressAboveItsRateIsAnswered429WithRetryAfterAndOthersAreNot) {
  start({"--rate-limit", "1", "--rate-burst", "3"});
  RawReply refused;
  int served = 0;
  for (int i = 0; i < 20 && refused.status == 0; ++i) {
    const RawReply r = getRequest(server->port(), kTarget);
    if (r.status == 200) {
      ++served;
    } else {
      refused = r;
    }
  }
  EXPECT_GE(served, 3);
  ASSERT_EQ(refused.status, 429) << refused.headers;
  EXPECT_TRUE(refused.body.starts_with("Erro: ")) << refused.body;
  const int wait = retryAfter(refused);
  EXPECT_GE(wait, 1) << refused.headers;
  // Another client address is served meanwhile.
  const int other = connectFrom("127.0.0.2", server->port());
  ASSERT_GE(other, 0);
  send(other, get(kTarget).data(), get(kTarget).size(), MSG_NOSIGNAL);
  EXPECT_EQ(readReply(other).status, 200);
  // Waiting as told is enough.
  std::this_thread::sleep_for(std::chrono::seconds(wait));
  EXPECT_EQ(getRequest(server->port(), kTarget).status, 200);
  EXPECT_NE(server->log().find("GET /corvant/xolmu/ONlstarq.php 429"), std::string::npos) << server->log();
}

TEST_F(AbuseTest, ARateOfZeroLetsEveryRequestThrough) {
  start({"--rate-limit", "0", "--rate-burst", "1"});
  for (int i = 0; i < 50; ++i) ASSERT_EQ(getRequest(server->port(), kTarget).status, 200) << i;
}

TEST_F(AbuseTest, HeadersAboveTheBoundAreAnswered431) {
  start({"--max-header-bytes", "2048"});
  std::string many;
  for (int i = 0; i < 40; ++i) many += "X-Filler-" + std::to_string(i) + ": " + std::string(60, 'f') + "\r\n";
  struct Case {
    const char* what;
    std::string headers;
    int status;
  };
  const Case cases[] = {
      {"small headers", "X-Small: 1\r\n", 200},
      {"just below the bound", "X-Pad: " + std::string(1900, 'p') + "\r\n", 200},
      {"one long header", "X-Long: " + std::string(3000, 'l') + "\r\n", 431},
      {"many short headers", many, 431},
  };
  for (const Case& c : cases) {
    const RawReply r = rawRequest(server->port(), get(kTarget, c.headers));
    EXPECT_EQ(r.status, c.status) << c.what << '\n' << r.headers;
    EXPECT_EQ(r.body.starts_with("Erro: "), c.status != 200) << c.what << ": " << r.body;
  }
  // A request line alone above the bound, below the library's own bound on
  // the target.
  const RawReply longLine = getRequest(server->port(), kTarget + "&Pad=" + std::string(3000, 'x'));
  EXPECT_EQ(longLine.status, 431) << longLine.headers;
  EXPECT_EQ(getRequest(server->port(), kTarget).body, "Ok!\n");
}

// Sends request a byte at a time, a second apart, until the server answers
// or closes; the bytes sent by then.
std::size_t trickle(int fd, const std::string& request, std::size_t from) {
  pollfd p{fd, POLLIN, 0};
  std::size_t sent = from;
  while (sent < request.size()) {
    if (send(fd, &request[sent], 1, MSG_NOSIGNAL) != 1) break;
    ++sent;
    if (poll(&p, 1, 1000) > 0) break;
  }
  return sent;
}

TEST_F(AbuseTest, AClientSendingAByteASecondIsAnswered408AndDropped) {
  // One worker: the slow client holds it, and only the time-out frees it.
  start({"--request-timeout", "2", "--threads", "1"});
  const std::string body = "Pfx=Other&Padding=" + std::string(40, 'p');
  const std::string post =
      "POST /corvant/xolmu/ONlstarq.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n";
  struct Case {
    const char* what;
    std::string request;
    std::size_t sentAtOnce;  // the bytes sent before the trickle
  };
  const Case cases[] = {
      {"the headers trickle", get(kTarget), 0},
      {"the body trickles", post + body, post.size()},
  };
  for (const Case& c : cases) {
    const int fd = connectTo(server->port());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(send(fd, c.request.data(), c.sentAtOnce, MSG_NOSIGNAL), static_cast<ssize_t>(c.sentAtOnce));
    const std::size_t sent = trickle(fd, c.request, c.sentAtOnce);
    const RawReply r = readReply(fd);
    EXPECT_LT(sent, c.request.size()) << c.what;
    EXPECT_EQ(r.status, 408) << c.what << '\n' << r.headers;
    EXPECT_TRUE(r.body.starts_with("Erro: ")) << c.what << ": " << r.body;
    // The one worker is free again.
    EXPECT_EQ(getRequest(server->port(), kTarget).body, "Ok!\n") << c.what;
  }
}

TEST_F(AbuseTest, ConnectionsAboveTheBoundAreAnswered503AtOnce) {
  start({"--max-connections", "2", "--threads", "1", "--request-timeout", "60"});
  // Two idle connections: one holds the worker, one waits for it.
  const int first = connectTo(server->port());
  const int second = connectTo(server->port());
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  const RawReply busy = getRequest(server->port(), kTarget);
  EXPECT_EQ(busy.status, 503) << busy.headers;
  EXPECT_EQ(retryAfter(busy), 1) << busy.headers;
  EXPECT_TRUE(busy.body.starts_with("Erro: ")) << busy.body;
  // Once they close, the server serves again.
  close(first);
  close(second);
  EXPECT_TRUE(answeredWithin(200, [&] { return getRequest(server->port(), kTarget); })) << server->log();
}

}  // namespace
}  // namespace corvant::server::testing
