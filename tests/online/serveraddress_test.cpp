// Where the runtime finds its server: built in, the game folder's file, the
// environment.
#include <gtest/gtest.h>

#include "runtime/serveraddress.h"
#include "support/gamefolder.h"

namespace corvant {
namespace {

// An address is taken only with an http or https scheme in either case, a host, and no blank
// inside; blanks around it are trimmed, a missing final slash is added, and the rest is kept as
// written.
TEST(ServerAddress, OnlyWebAddressesAreTakenAndEndInASlash) {
  const struct {
    const char* text;
    std::optional<std::string> address;
  } cases[] = {
      {"http://games.example", "http://games.example/"},
      {" https://games.example:8443/base/ ", "https://games.example:8443/base/"},
      {"HTTP://A/", "HTTP://A/"},
      {"http://", std::nullopt},
      {"ftp://games.example/", std::nullopt},
      {"file:///etc/", std::nullopt},
      {"games.example", std::nullopt},
      {"http://a b/", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(serverAddress(c.text), c.address) << c.text;
}

class ServerFile : public ::testing::Test {
 protected:
  // Both variables are removed before and after each test, so one test's environment never reaches
  // the next.
  void SetUp() override {
    qunsetenv("CORVANT_SERVER");
    qunsetenv("CORVANT_DOWNLOAD_ROOT");
  }
  void TearDown() override { SetUp(); }
  test::GameFolder folder;
  OnlineState online;
};

// With neither file nor variables set, both addresses fall back to port 8080 on the loopback
// address.
TEST_F(ServerFile, TheBuiltInAddressStandsWithoutFileOrEnvironment) {
  EXPECT_TRUE(configureServer(online, folder.path()).empty());
  EXPECT_EQ(online.serverBase, "http://127.0.0.1:8080/");
  EXPECT_EQ(online.downloadRoot, "http://127.0.0.1:8080/");
}

TEST_F(ServerFile, TheGameFolderFileSetsBothAndTheEnvironmentOverridesIt) {
  // Blanks around "=" are allowed, and "#" lines and unknown keys are ignored; prefix() appends
  // corvant/xolmu/ to the server address.
  folder.write("server.txt", {"# where this game lives", "server = http://games.example/g",
                              "downloads=https://files.example/", "other=ignored"});
  EXPECT_TRUE(configureServer(online, folder.path()).empty());
  EXPECT_EQ(online.serverBase, "http://games.example/g/");
  EXPECT_EQ(online.downloadRoot, "https://files.example/");
  EXPECT_EQ(online.prefix(), "http://games.example/g/corvant/xolmu/");

  // The variable replaces only the server address; the download address still comes from the file.
  qputenv("CORVANT_SERVER", "http://127.0.0.1:9000");
  OnlineState fresh;
  EXPECT_TRUE(configureServer(fresh, folder.path()).empty());
  EXPECT_EQ(fresh.serverBase, "http://127.0.0.1:9000/");
  EXPECT_EQ(fresh.downloadRoot, "https://files.example/");
}

TEST_F(ServerFile, AnAddressThatIsNotWebIsReportedAndTheOneBeforeKept) {
  folder.write("server.txt", {"server=http://games.example/", "downloads=C:\\games"});
  qputenv("CORVANT_SERVER", "file:///etc/");
  // Problems come in order, the file's first; each rejected value leaves the one before it, so the
  // file's server stays and the download root keeps its default.
  const auto problems = configureServer(online, folder.path());
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("C:\\games"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("CORVANT_SERVER"), std::string::npos) << problems[1];
  EXPECT_EQ(online.serverBase, "http://games.example/");
  EXPECT_EQ(online.downloadRoot, "http://127.0.0.1:8080/");
}

}  // namespace
}  // namespace corvant
