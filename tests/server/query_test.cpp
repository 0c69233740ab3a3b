/*
 * Checks the server's query-string handling: percentDecode turns %XX escapes into raw bytes and
 * refuses malformed ones, Query::parse splits a query into keys and decoded values, and
 * splitTarget separates path from query.
 */
#include <gtest/gtest.h>

#include "query.h"

namespace corvant::server {
namespace {

TEST(ServerQuery, PercentDecodingGivesTheBytesExactly) {
  struct Case {
    const char* encoded;
    std::string decoded;
  };
  const Case cases[] = {
      {"abc", "abc"},
      {"caf%E9", "caf\xE9"},  // a Windows-1252 byte, not read as UTF-8
      {"caf%e9", "caf\xE9"},
      {"a+b", "a+b"},  // plain text: '+' is a plus
      {"a%20b%7Cc%26d", "a b|c&d"},
      {"%00x", std::string("\0x", 2)},
      {"%80%9F", "\x80\x9F"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const auto decoded = percentDecode(c.encoded);
    ASSERT_TRUE(decoded) << c.encoded;
    EXPECT_EQ(*decoded, c.decoded) << c.encoded;
  }
}

TEST(ServerQuery, MalformedEscapesAreRefused) {
  // Refused: a lone "%", one hex digit, non-hex digits, a trailing "%", and "%%41", whose first
  // escape is "%%4".
  for (const char* bad : {"%", "%4", "a%zz", "%G0", "abc%", "%%41"}) EXPECT_FALSE(percentDecode(bad)) << bad;
}

TEST(ServerQuery, ParsesKeysInOrderAndTakesTheFirstOfARepeatedKey) {
  // The empty pair between "&&" is skipped, the second Pfx is ignored, and Bare without '=' reads
  // as an empty value.
  const auto q = Query::parse("Pfx=My%20Game&Arq=a%26b.scp&&Pfx=other&Empty=&Bare");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->value("Pfx"), "My Game");
  EXPECT_EQ(q->value("Arq"), "a&b.scp");
  EXPECT_EQ(q->value("Empty"), "");
  EXPECT_EQ(q->value("Bare"), "");
  EXPECT_FALSE(q->value("pfx"));  // keys are case-sensitive, as the runtime sends them
  // One bad escape, in a value or in a key, refuses the whole query.
  EXPECT_FALSE(Query::parse("Pfx=ok&Arq=%zz"));
  EXPECT_FALSE(Query::parse("P%x=ok"));
}

TEST(ServerQuery, SplitsATargetAtTheFirstQuestionMark) {
  // Splits at the first '?' only, leaving later ones in the query. A target with no '?' gives an
  // empty query.
  EXPECT_EQ(splitTarget("/a/b.php?x=1?2"), std::make_pair(std::string_view("/a/b.php"), std::string_view("x=1?2")));
  EXPECT_EQ(splitTarget("/a"), std::make_pair(std::string_view("/a"), std::string_view()));
}

}  // namespace
}  // namespace corvant::server
