/*
 * Checks the server's command-line parser through a helper that puts a program name first, as argv
 * has it, and calls parseOptions. Each test reads an OptionsResult: options holds the values on
 * success, and error holds the reason when options is empty. The cases cover both "--name value"
 * and "--name=value" spellings, defaults, normalisation of the base path, bracketed IPv6 listen
 * addresses, refusals with their reasons and the help text.
 */
#include <gtest/gtest.h>

#include "options.h"

namespace corvant::server {
namespace {

// args is taken by value, so inserting the program name leaves the caller's vector alone. data()
// stays valid as argv for the whole call.
OptionsResult parse(std::vector<const char*> args) {
  args.insert(args.begin(), "corvant-server");
  return parseOptions(static_cast<int>(args.size()), args.data());
}

TEST(ServerOptions, ReadsEveryOptionInBothSpellings) {
  // Mixes spellings: --data and --files take the next argument, while --listen and --database use
  // '='.
  const auto r =
      parse({"--data", "d", "--listen=127.0.0.1:8080", "--database=postgresql://u:p@h:5/db", "--files", "f"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->dataDir, "d");
  EXPECT_EQ(r.options->host, "127.0.0.1");
  EXPECT_EQ(r.options->port, 8080);
  EXPECT_EQ(r.options->databaseUrl, "postgresql://u:p@h:5/db");
  EXPECT_EQ(r.options->filesDir, "f");
}

TEST(ServerOptions, BaseGamesAndPlayerTimeout) {
  // Only --data and --listen are given; every other field keeps its default.
  const auto defaults = parse({"--data", "d", "--listen", "h:1"});
  ASSERT_TRUE(defaults.options) << defaults.error;
  EXPECT_EQ(defaults.options->basePath, "/");
  EXPECT_TRUE(defaults.options->games.empty());
  EXPECT_EQ(defaults.options->playerTimeoutSeconds, 120);
  struct Case {
    const char* base;
    const char* expected;
  };
  // The base is normalised to start and end with a slash: "games" becomes "/games/" and "/a/b"
  // becomes "/a/b/", while "/" stays as is.
  for (const Case& c : {Case{"/games/", "/games/"}, Case{"games", "/games/"}, Case{"/a/b", "/a/b/"}, Case{"/", "/"}}) {
    const auto r = parse({"--data", "d", "--listen", "h:1", "--base", c.base});
    ASSERT_TRUE(r.options) << c.base << ": " << r.error;
    EXPECT_EQ(r.options->basePath, c.expected);
  }
  const auto r =
      parse({"--data", "d", "--listen", "h:1", "--games=Castle,Lake", "--player-timeout", "5", "--threads", "64"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->games, (std::vector<std::string>{"Castle", "Lake"}));
  EXPECT_EQ(r.options->playerTimeoutSeconds, 5);
  EXPECT_EQ(r.options->threads, 64);
}

TEST(ServerOptions, LimitsOnClientsHaveDefaultsAndTakeValues) {
  const auto defaults = parse({"--data", "d", "--listen", "h:1"});
  ASSERT_TRUE(defaults.options) << defaults.error;
  EXPECT_EQ(defaults.options->rateLimit, 50);
  EXPECT_EQ(defaults.options->rateBurst, 200);
  EXPECT_EQ(defaults.options->requestTimeoutSeconds, 30);
  EXPECT_EQ(defaults.options->maxHeaderBytes, 16384);
  EXPECT_EQ(defaults.options->maxConnections, 512);
  // --rate-limit accepts 0, while --rate-burst 0 is refused in the refusal test.
  const auto r = parse({"--data", "d", "--listen", "h:1", "--rate-limit", "0", "--rate-burst=7", "--request-timeout",
                        "3", "--max-header-bytes", "4096", "--max-connections", "9"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->rateLimit, 0);
  EXPECT_EQ(r.options->rateBurst, 7);
  EXPECT_EQ(r.options->requestTimeoutSeconds, 3);
  EXPECT_EQ(r.options->maxHeaderBytes, 4096);
  EXPECT_EQ(r.options->maxConnections, 9);
}

TEST(ServerOptions, ListenTakesAnIpv6AddressInBrackets) {
  // The brackets are dropped from the host, and port 0 is accepted.
  const auto r = parse({"--data", "d", "--listen", "[::1]:0"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->host, "::1");
  EXPECT_EQ(r.options->port, 0);
}

TEST(ServerOptions, RefusesBadCommandLinesWithAReason) {
  struct Case {
    std::vector<const char*> args;
    const char* mentions;
  };
  // Each case gives text the error must contain. For example, port 70000 names the 65535 limit, a
  // missing port or empty host names HOST:PORT, and both "--data" at the end and "--data=" say it
  // needs a value.
  const Case cases[] = {
      {{"--listen", "127.0.0.1:1"}, "--data"},
      {{"--data", "d"}, "--listen"},
      {{"--data", "d", "--listen", "127.0.0.1"}, "HOST:PORT"},
      {{"--data", "d", "--listen", "127.0.0.1:70000"}, "65535"},
      {{"--data", "d", "--listen", "127.0.0.1:8x"}, "HOST:PORT"},
      {{"--data", "d", "--listen", ":80"}, "HOST:PORT"},
      {{"--data", "d", "--listen", "h:1", "--database", "mysql://x"}, "postgresql://"},
      {{"--data", "d", "--listen", "h:1", "--verbose"}, "unknown option '--verbose'"},
      {{"--data"}, "needs a value"},
      {{"--data=", "--listen", "h:1"}, "needs a value"},
      {{"--data", "d", "--listen", "h:1", "--base", "/a/../b/"}, "--base"},
      {{"--data", "d", "--listen", "h:1", "--base", "/a//b/"}, "--base"},
      {{"--data", "d", "--listen", "h:1", "--base", "/a?b/"}, "--base"},
      {{"--data", "d", "--listen", "h:1", "--games", "A,,B"}, "--games"},
      {{"--data", "d", "--listen", "h:1", "--games", "A,"}, "--games"},
      {{"--data", "d", "--listen", "h:1", "--player-timeout", "0"}, "--player-timeout"},
      {{"--data", "d", "--listen", "h:1", "--player-timeout", "5s"}, "--player-timeout"},
      {{"--data", "d", "--listen", "h:1", "--threads", "0"}, "--threads"},
      {{"--data", "d", "--listen", "h:1", "--rate-limit", "-1"}, "--rate-limit"},
      {{"--data", "d", "--listen", "h:1", "--rate-burst", "0"}, "--rate-burst"},
      {{"--data", "d", "--listen", "h:1", "--request-timeout", "0"}, "--request-timeout"},
      {{"--data", "d", "--listen", "h:1", "--max-header-bytes", "100"}, "from 1024"},
      {{"--data", "d", "--listen", "h:1", "--max-connections", "x"}, "--max-connections"},
  };
  for (const Case& c : cases) {
    const auto r = parse(c.args);
    // On every refusal options is empty, not merely flagged.
    EXPECT_FALSE(r.options) << c.mentions;
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
  }
}

TEST(ServerOptions, HelpNeedsNothingElseAndExplainsEveryOption) {
  // --help alone parses even though --data and --listen are otherwise required.
  const auto r = parse({"--help"});
  ASSERT_TRUE(r.options);
  EXPECT_TRUE(r.options->help);
  // The help text must name every option and also SIGTERM.
  for (const char* option : {"--data", "--listen", "--database", "--files", "--base", "--games", "--player-timeout",
                             "--threads", "--rate-limit", "--rate-burst", "--request-timeout", "--max-header-bytes",
                             "--max-connections", "--help", "SIGTERM"})
    EXPECT_NE(helpText().find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace corvant::server
