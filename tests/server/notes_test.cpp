// Online notes through the built server: numbering, the replies the runtime
// reads, exact bytes, refusals and concurrent posts.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>
#include <set>
#include <thread>

#include "database.h"
#include "freshserver.h"
#include "percent.h"

namespace corvant::server::testing {
namespace {

// Fixture whose helpers build the note endpoints' request targets on the fresh server's port.
// Every value is percent-encoded, so any byte reaches the server unchanged.
class NotesTest : public FreshServerTest {
 protected:
  // Posts the note as form field Nota, with game, author and category in the query and a fixed
  // Codx. The tests read a body of "*" as a stored note.
  RawReply save(const std::string& game, const std::string& category, const std::string& note,
                const std::string& author = "Ana_Maria") {
    return postForm(server->port(),
                    "/corvant/xolmu/ONsavenota.php?Pfx=" + percentEncode(game) +
                        "&Codx=ABCD-1234&Autor=" + percentEncode(author) + "&Cat=" + percentEncode(category),
                    "Nota", note);
  }
  // Returns the count as text, e.g. "3". EXPECT_EQ records a non-200 status without stopping the
  // test, so the caller still compares the body.
  std::string count(const std::string& game, const std::string& category) {
    const RawReply r = getRequest(
        server->port(), "/corvant/xolmu/ONqtdnotas.php?Pfx=" + percentEncode(game) + "&Cat=" + percentEncode(category));
    EXPECT_EQ(r.status, 200) << r.body;
    return r.body;
  }
  // Returns the whole reply so callers can check both status and body. The number is sent exactly
  // as given, so values like "abc" or "+1" reach the server.
  RawReply load(const std::string& game, const std::string& category, const std::string& number) {
    return getRequest(server->port(), "/corvant/xolmu/ONloadnota.php?Pfx=" + percentEncode(game) +
                                          "&Cat=" + percentEncode(category) + "&Num=" + percentEncode(number));
  }
};

// A note number that names nothing gives status 200 with an empty body, not an error.
TEST_F(NotesTest, AFreshServerHasNoNotesAndASavedNoteIsAnsweredWithAStar) {
  EXPECT_EQ(count("Game", "dicas"), "0");
  const RawReply none = load("Game", "dicas", "1");
  EXPECT_EQ(none.status, 200);
  EXPECT_EQ(none.body, "");
  const RawReply saved = save("Game", "dicas", "Olhe embaixo do tapete");
  EXPECT_EQ(saved.status, 200);
  EXPECT_EQ(saved.body, "*");
  EXPECT_EQ(count("Game", "dicas"), "1");
  EXPECT_EQ(load("Game", "dicas", "1").body, "Olhe embaixo do tapete");
}

TEST_F(NotesTest, NotesAreNumberedFromOnePerGameAndCategory) {
  // Saves interleave games and categories, so numbering must be kept per pair: Game/a gets 1, 2
  // and 3 for a1, a2 and a3 even though b and Other notes arrive in between. The ASSERT stops at
  // the first save not answered with "*".
  for (const auto& [game, category, text] : std::vector<std::array<std::string, 3>>{{"Game", "a", "a1"},
                                                                                    {"Game", "b", "b1"},
                                                                                    {"Other", "a", "other a1"},
                                                                                    {"Game", "a", "a2"},
                                                                                    {"Game", "b", "b2"},
                                                                                    {"Game", "a", "a3"}})
    ASSERT_EQ(save(game, category, text).body, "*");
  EXPECT_EQ(count("Game", "a"), "3");
  EXPECT_EQ(count("Game", "b"), "2");
  EXPECT_EQ(count("Other", "a"), "1");
  EXPECT_EQ(count("Other", "b"), "0");
  // Categories are matched case-sensitively: "A" finds none of the three notes saved under "a".
  EXPECT_EQ(count("Game", "A"), "0");
  EXPECT_EQ(load("Game", "a", "1").body, "a1");
  EXPECT_EQ(load("Game", "a", "2").body, "a2");
  EXPECT_EQ(load("Game", "a", "3").body, "a3");
  EXPECT_EQ(load("Game", "b", "2").body, "b2");
  EXPECT_EQ(load("Other", "a", "1").body, "other a1");
  // A leading zero still names note 2, while "+1" and "1.0" below name none.
  EXPECT_EQ(load("Game", "a", "02").body, "a2");
  // Numbers that name no note: an empty reply, which the runtime stores as
  // an empty register.
  for (const char* number : {"0", "4", "-1", "abc", "1x", "", "+1", "1.0", "99999999999999999999"}) {
    // Each number, from one past the last note (4) to one beyond 64-bit range, must still give
    // status 200 and no body.
    const RawReply r = load("Game", "a", number);
    EXPECT_EQ(r.status, 200) << number;
    EXPECT_EQ(r.body, "") << number;
  }
}

TEST_F(NotesTest, EveryByteAndSqlMetacharactersComeBackExactly) {
  // Every byte value but zero, including bytes that are not valid UTF-8.
  const std::string everyByte = byteRange(1, 255);
  // Mixes quotes, an SQL comment, the LIKE wildcards % and _ and a backslash. It is used below as
  // game, category, note and author at once.
  const std::string hostile = "x'); DELETE FROM notes; --\"%_\\";
  // The category's last byte is 0xE9 and must be matched as that byte, so "cafe" below counts
  // none.
  ASSERT_EQ(save("Game", "caf\xE9", everyByte).body, "*");
  ASSERT_EQ(save(hostile, hostile, hostile, hostile).body, "*");
  ASSERT_EQ(save("Game", "%", "percent").body, "*");
  EXPECT_EQ(load("Game", "caf\xE9", "1").body, everyByte);
  EXPECT_EQ(count("Game", "caf\xE9"), "1");
  EXPECT_EQ(load(hostile, hostile, "1").body, hostile);
  // Values are compared exactly, not as patterns.
  EXPECT_EQ(count("Game", "%"), "1");
  // Under LIKE, "_" would match the one-character category "%" and count 1; exact matching gives
  // 0.
  EXPECT_EQ(count("Game", "_"), "0");
  EXPECT_EQ(count("Game", "cafe"), "0");
}

TEST_F(NotesTest, IncompleteOrOversizedNotesAreRefusedAndNothingIsStored) {
  const std::string note = "/corvant/xolmu/ONsavenota.php?";
  struct Case {
    std::string target;
    std::string field;
    std::string value;
    int status;
  };
  // In order: Pfx missing, Pfx empty, Codx missing, Autor missing, Cat missing, the note under
  // field Texto instead of Nota, a 201-byte category, and a 4097-byte note. Only the last gets 413
  // rather than 400.
  const Case cases[] = {
      {note + "Codx=c&Autor=a&Cat=k", "Nota", "x", 400},
      {note + "Pfx=&Codx=c&Autor=a&Cat=k", "Nota", "x", 400},
      {note + "Pfx=Game&Autor=a&Cat=k", "Nota", "x", 400},
      {note + "Pfx=Game&Codx=c&Cat=k", "Nota", "x", 400},
      {note + "Pfx=Game&Codx=c&Autor=a", "Nota", "x", 400},
      {note + "Pfx=Game&Codx=c&Autor=a&Cat=k", "Texto", "x", 400},
      {note + "Pfx=Game&Codx=c&Autor=a&Cat=" + std::string(201, 'k'), "Nota", "x", 400},
      {note + "Pfx=Game&Codx=c&Autor=a&Cat=k", "Nota", std::string(4097, 'x'), 413},
  };
  for (const Case& c : cases) {
    const RawReply r = postForm(server->port(), c.target, c.field, c.value);
    EXPECT_EQ(r.status, c.status) << c.target;
    EXPECT_TRUE(r.body.starts_with("Erro: ")) << c.target << ": " << r.body;
  }
  // Every well-formed refused post used Game/k, so a count of 0 shows that none of them stored a
  // note.
  EXPECT_EQ(count("Game", "k"), "0");
  // Count without Cat and load without Num are refused with 400, and a GET to the save endpoint
  // gets 405.
  EXPECT_EQ(getRequest(server->port(), "/corvant/xolmu/ONqtdnotas.php?Pfx=Game").status, 400);
  EXPECT_EQ(getRequest(server->port(), "/corvant/xolmu/ONloadnota.php?Pfx=Game&Cat=k").status, 400);
  EXPECT_EQ(getRequest(server->port(), "/corvant/xolmu/ONsavenota.php?Pfx=Game&Codx=c&Autor=a&Cat=k").status, 405);
  // The largest note allowed is kept whole.
  const std::string largest(4096, 'y');
  // 4096 bytes is stored whole while 4097 was refused above, so the limit includes 4096.
  ASSERT_EQ(save("Game", "k", largest).body, "*");
  EXPECT_EQ(load("Game", "k", "1").body, largest);
}

TEST_F(NotesTest, ConcurrentPostsGetEveryNumberOnce) {
  // Eight threads each post five notes to one game and category at once. The server must hand out
  // 1 to 40 with no gap or repeat.
  constexpr int kThreads = 8, kEach = 5;
  std::vector<std::thread> threads;
  // Incremented from every thread, so it is atomic.
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        if (save("Game", "busy", "note " + std::to_string(t) + "." + std::to_string(i)).body != "*") ++failures;
    });
  for (std::thread& t : threads) t.join();
  // On failure the server log is printed to show why posts were refused.
  EXPECT_EQ(failures, 0) << server->log();
  EXPECT_EQ(count("Game", "busy"), std::to_string(kThreads * kEach));
  // Each text "note t.i" is distinct. Forty different texts from numbers 1 to 40 therefore show
  // that no note was stored twice or overwritten.
  std::set<std::string> texts;
  for (int n = 1; n <= kThreads * kEach; ++n) {
    const std::string text = load("Game", "busy", std::to_string(n)).body;
    EXPECT_FALSE(text.empty()) << "no note " << n;
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), std::size_t(kThreads * kEach));
  // Number 41 names no note, so no number past 40 was handed out.
  EXPECT_EQ(load("Game", "busy", std::to_string(kThreads * kEach + 1)).body, "");
}

// Talks to Database directly rather than through a server. The same row is inserted twice so the
// second insert hits the table's key: isKeyConflict must be true for that error and false for an
// unknown-column error.
TEST(ServerStorage, ATakenKeyIsAConflictToRetryAndOtherFailuresAreNot) {
  QTemporaryDir temp;
  Database db(databaseSettings(temp.path().toStdString(), ""));
  db.migrate();
  // Binds the same seven values in column order each call and returns success with the last error.
  // A second call therefore repeats game, category and number 1.
  const auto insert = [&] {
    QSqlQuery q(db.connection());
    q.prepare("INSERT INTO notes (game, category, number, author, ident, body, created) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const QVariant& v :
         {QVariant("g"), QVariant("c"), QVariant(1), QVariant("a"), QVariant("i"), QVariant("b"), QVariant("t")})
      q.addBindValue(v);
    const bool ok = q.exec();
    return std::pair{ok, q.lastError()};
  };
  ASSERT_TRUE(insert().first);
  const auto [ok, error] = insert();
  ASSERT_FALSE(ok);
  EXPECT_TRUE(isKeyConflict(error)) << error.nativeErrorCode().toStdString();
  QSqlQuery bad(db.connection());
  ASSERT_FALSE(bad.exec("SELECT no_such_column FROM notes"));
  EXPECT_FALSE(isKeyConflict(bad.lastError()));
}

}  // namespace
}  // namespace corvant::server::testing
