// The server killed with SIGKILL while saves pour in, then started again on
// the same data: every save it acknowledged is there.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "freshserver.h"

namespace corvant::server::testing {
namespace {

using namespace std::chrono_literals;

const std::string kSaved = "Dados salvos!";

std::string owner(const std::string& ident) { return "Pfx=Game&Idx=" + ident + "&Codigo=secret"; }

class DurabilityTest : public FreshServerTest {
 protected:
  void SetUp() override { start({"--rate-limit", "0"}); }
};

TEST_F(DurabilityTest, NoAcknowledgedSaveIsLostWhenTheServerIsKilledUnderLoad) {
  const int port = server->port();
  std::mutex mutex;
  std::vector<std::string> acknowledged;
  std::atomic<bool> stopping{false};
  std::vector<std::thread> players;
  for (int player = 0; player < 4; ++player) {
    players.emplace_back([&, player] {
      for (int n = 0; !stopping; ++n) {
        const std::string ident = "p" + std::to_string(player) + "n" + std::to_string(n);
        const RawReply r = postForm(
            port, "/corvant/xolmu/xolmu/qvUPregs.php?" + owner(ident) + "&Script=s&ScpRet=r&Posic=" + ident + "&Cmd=0",
            "RegsObj", "reg-" + ident + "\r\n");
        if (r.status == 200 && r.body == kSaved) {
          std::lock_guard lock(mutex);
          acknowledged.push_back(ident);
        }
      }
    });
  }
  const auto enough = [&] {
    std::lock_guard lock(mutex);
    return acknowledged.size() >= 60;
  };
  // Patience only: a working server gets there in seconds, but each save
  // hashes its code with a deliberately slow hash, many times slower again
  // under ThreadSanitizer on a busy machine.
  const auto end = std::chrono::steady_clock::now() + 120s;
  while (!enough() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
  // Killed while the players keep saving: some requests are cut off midway.
  server->stop(SIGKILL);
  stopping = true;
  for (std::thread& t : players) t.join();
  // Only now: leaving with the players still running would end the whole
  // test program instead of failing this test.
  ASSERT_TRUE(enough()) << server->log();

  start({"--rate-limit", "0"});
  std::lock_guard lock(mutex);
  for (const std::string& ident : acknowledged) {
    const RawReply r = getRequest(server->port(), "/corvant/xolmu/xolmu/qvDWregs.php?" + owner(ident));
    EXPECT_EQ(r.body, "100\nreg-" + ident + "\nfim-fim\n" + ident + "\nr\ns\n") << ident;
  }
}

}  // namespace
}  // namespace corvant::server::testing
