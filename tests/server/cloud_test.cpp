// Cloud saves through the built server: the round trip as the runtime reads
// it, the code that protects a save, refusals and exact bytes; and the parts
// behind them (code hashes, the limit on wrong codes).
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "attemptlimit.h"
#include "freshserver.h"
#include "password.h"
#include "percent.h"

namespace corvant::server::testing {
namespace {

const std::string kSaved = "Dados salvos!";
const std::string kWrongCode = "Senha incorreta!";
const std::string kUnknown = "Idx n\xE3o encontrado!";
const std::string kTooLarge = "Dados grandes demais para salvar!";
const std::string kTooManyAttempts = "Muitas tentativas! Aguarde um minuto.";

// What the runtime keeps of a download (when its first line is "100").
struct Download {
  std::string status;
  std::vector<std::string> registers;
  std::string location, returnScript, script;
  std::vector<std::string> objects;
};

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Reads a reply as the runtime does: registers up to "fim-fim", then the
// location, the return script and the script, then the object lines.
Download readDownload(const std::string& body) {
  const std::vector<std::string> lines = splitLines(body);
  Download d;
  if (lines.empty()) return d;
  d.status = lines[0];
  if (d.status != "100") return d;
  std::size_t i = 1;
  for (; i < lines.size() && lines[i] != "fim-fim"; ++i) d.registers.push_back(lines[i]);
  ++i;
  std::string* state[] = {&d.location, &d.returnScript, &d.script};
  for (std::string* value : state)
    if (i < lines.size()) *value = lines[i++];
  for (; i < lines.size(); ++i) d.objects.push_back(lines[i]);
  return d;
}

struct Save {
  std::vector<std::string> registers;
  std::string script, returnScript, location;
  std::vector<std::string> objects;
};

class CloudTest : public FreshServerTest {
 protected:
  static std::string owner(const std::string& ident, const std::string& code) {
    return "Pfx=Game&Idx=" + percentEncode(ident) + "&Codigo=" + percentEncode(code);
  }

  RawReply uploadRegisters(const std::string& ident, const std::string& code, const Save& save) {
    std::string regs;
    for (const std::string& r : save.registers) regs += r + "\r\n";
    return postForm(server->port(),
                    "/corvant/xolmu/xolmu/qvUPregs.php?" + owner(ident, code) +
                        "&Script=" + percentEncode(save.script) + "&ScpRet=" + percentEncode(save.returnScript) +
                        "&Posic=" + percentEncode(save.location) + "&Cmd=0",
                    "RegsObj", regs);
  }
  RawReply uploadObjects(const std::string& ident, const std::string& code, const std::vector<std::string>& lines) {
    std::string objects;
    for (const std::string& line : lines) objects += line + "|";
    return postForm(server->port(), "/corvant/xolmu/xolmu/qvUPregs.php?" + owner(ident, code) + "&Cmd=1", "RegsObj",
                    objects);
  }
  // Both posts of the runtime's upload; the status of the first.
  std::string upload(const std::string& ident, const std::string& code, const Save& save) {
    const RawReply first = uploadRegisters(ident, code, save);
    EXPECT_EQ(first.status, 200) << first.body;
    if (!save.objects.empty()) {
      EXPECT_EQ(uploadObjects(ident, code, save.objects).body, first.body);
    }
    return first.body;
  }
  RawReply download(const std::string& ident, const std::string& code) {
    return getRequest(server->port(), "/corvant/xolmu/xolmu/qvDWregs.php?" + owner(ident, code));
  }

  void expectStored(const std::string& ident, const std::string& code, const Save& save) {
    const RawReply r = download(ident, code);
    ASSERT_EQ(r.status, 200);
    const Download d = readDownload(r.body);
    EXPECT_EQ(d.status, "100") << r.body;
    EXPECT_EQ(d.registers, save.registers);
    EXPECT_EQ(d.location, save.location);
    EXPECT_EQ(d.returnScript, save.returnScript);
    EXPECT_EQ(d.script, save.script);
    EXPECT_EQ(d.objects, save.objects);
  }
};

std::vector<std::string> objectLines(const std::string& name, const std::string& location) {
  return {name, "a " + name, "pic.png", location, "0", "*", "", "7"};
}

TEST_F(CloudTest, AFreshServerKnowsNoSave) {
  const RawReply r = download("player1", "secret");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, kUnknown);
  EXPECT_EQ(uploadObjects("player1", "secret", objectLines("key", "hall")).body, kUnknown);
  EXPECT_EQ(download("player1", "secret").body, kUnknown);
}

TEST_F(CloudTest, TheRightCodeGetsBackExactlyWhatWasUploaded) {
  Save save{{"10", "", "ouro e prata", "  blanks around  ", "last"}, "castelo", "entrada", "sala 2", {}};
  for (const std::string& line : objectLines("key", "hall")) save.objects.push_back(line);
  for (const std::string& line : objectLines("lamp", "")) save.objects.push_back(line);
  EXPECT_EQ(upload("player1", "secret", save), kSaved);
  // The whole reply, line by line: the location, the return script and the
  // script come in the order the runtime reads them.
  std::string expected = "100\n10\n\nouro e prata\n  blanks around  \nlast\nfim-fim\nsala 2\nentrada\ncastelo\n";
  for (const std::string& line : save.objects) expected += line + "\n";
  EXPECT_EQ(download("player1", "secret").body, expected);
  expectStored("player1", "secret", save);
  // Another identifier of the same game, and a save without registers.
  const Save empty{{}, "s", "", "", {}};
  EXPECT_EQ(upload("player2", "other", empty), kSaved);
  expectStored("player2", "other", empty);
  expectStored("player1", "secret", save);
}

TEST_F(CloudTest, AWrongCodeGetsOnlyAStatusLineAndChangesNothing) {
  Save save{{"a", "b"}, "s", "r", "p", objectLines("key", "hall")};
  ASSERT_EQ(upload("player1", "secret", save), kSaved);
  for (const auto& [ident, code, status] : std::vector<std::array<std::string, 3>>{
           {"player1", "Secret", kWrongCode}, {"player1", "secret ", kWrongCode}, {"player9", "secret", kUnknown}}) {
    const RawReply r = download(ident, code);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, status) << ident << " " << code;
  }
  EXPECT_EQ(uploadRegisters("player1", "wrong", {{"stolen"}, "x", "x", "x", {}}).body, kWrongCode);
  EXPECT_EQ(uploadObjects("player1", "wrong", objectLines("stolen", "x")).body, kWrongCode);
  expectStored("player1", "secret", save);
}

TEST_F(CloudTest, ANewUploadReplacesTheSaveAndClearsItsObjects) {
  ASSERT_EQ(upload("player1", "secret", {{"1", "2", "3"}, "s", "r", "p", objectLines("key", "hall")}), kSaved);
  const Save second{{"9"}, "s2", "r2", "p2", {}};
  ASSERT_EQ(upload("player1", "secret", second), kSaved);
  expectStored("player1", "secret", second);
  // Objects sent again replace the earlier ones, not add to them.
  Save third = second;
  third.objects = objectLines("lamp", "p2");
  ASSERT_EQ(uploadObjects("player1", "secret", objectLines("key", "p2")).body, kSaved);
  ASSERT_EQ(uploadObjects("player1", "secret", third.objects).body, kSaved);
  expectStored("player1", "secret", third);
}

TEST_F(CloudTest, AnOversizedSaveIsRefusedAndTheOldOneKept) {
  const Save save{{"keep me"}, "s", "r", "p", objectLines("key", "hall")};
  ASSERT_EQ(upload("player1", "secret", save), kSaved);
  const std::string big(512 * 1024 + 1, 'x');
  EXPECT_EQ(
      postForm(server->port(),
               "/corvant/xolmu/xolmu/qvUPregs.php?" + owner("player1", "secret") + "&Script=s&ScpRet=r&Posic=p&Cmd=0",
               "RegsObj", big)
          .body,
      kTooLarge);
  EXPECT_EQ(postForm(server->port(), "/corvant/xolmu/xolmu/qvUPregs.php?" + owner("player1", "secret") + "&Cmd=1",
                     "RegsObj", big)
                .body,
            kTooLarge);
  expectStored("player1", "secret", save);
  // The largest save allowed is kept whole.
  const Save largest{{std::string(512 * 1024 - 2, 'y')}, "s", "r", "p", {}};
  EXPECT_EQ(upload("player1", "secret", largest), kSaved);
  expectStored("player1", "secret", largest);
}

TEST_F(CloudTest, EveryByteAndSqlMetacharactersComeBackExactly) {
  // Every byte but the line breaks, which end the lines of the download, and
  // in object lines the "|" that ends them on the way up.
  const std::string bytes = byteRange(1, 9) + byteRange(11, 12) + byteRange(14, 255);
  std::string objectBytes = bytes;
  std::erase(objectBytes, '|');
  const std::string hostile = "x'); DELETE FROM cloud_saves; --\"%_\\";
  Save save{{bytes, hostile, "fim", bytes}, bytes, hostile, bytes, {objectBytes, hostile, "", "", "", "", "", ""}};
  const std::string code =
      "c\xF3"
      "digo " +
      hostile;
  ASSERT_EQ(upload("Jo\xE3o '1'", code, save), kSaved);
  expectStored("Jo\xE3o '1'", code, save);
  EXPECT_EQ(download("Jo\xE3o '1'",
                     "c\xF3"
                     "digo")
                .body,
            kWrongCode);
  EXPECT_EQ(download("Joao '1'", code).body, kUnknown);
  EXPECT_EQ(download("%", code).body, kUnknown);
}

TEST_F(CloudTest, ALineBreakInsideAValueCannotShiftTheLinesAfterIt) {
  // A register holding a line break would come back as two registers and
  // push the state lines out of place; it comes back as one line.
  ASSERT_EQ(postForm(server->port(),
                     "/corvant/xolmu/xolmu/qvUPregs.php?" + owner("player1", "secret") +
                         "&Script=two%0Alines&ScpRet=r&Posic=p&Cmd=0",
                     "RegsObj", "one\ntwo\r\nthree\rfour\r\nlast")
                .body,
            kSaved);
  ASSERT_EQ(uploadObjects("player1", "secret", {"ob\r\nject", "b"}).body, kSaved);
  expectStored("player1", "secret", {{"one two", "three four", "last"}, "two lines", "r", "p", {"ob  ject", "b"}});
}

TEST_F(CloudTest, IncompleteRequestsAreRefusedWithAReason) {
  const std::string up = "/corvant/xolmu/xolmu/qvUPregs.php?";
  const std::string down = "/corvant/xolmu/xolmu/qvDWregs.php?";
  struct Case {
    std::string target;
    std::string field;
  };
  const Case uploads[] = {
      {up + "Idx=i&Codigo=c&Script=s&ScpRet=r&Posic=p&Cmd=0", "RegsObj"},
      {up + "Pfx=Game&Codigo=c&Script=s&ScpRet=r&Posic=p&Cmd=0", "RegsObj"},
      {up + "Pfx=Game&Idx=&Codigo=c&Script=s&ScpRet=r&Posic=p&Cmd=0", "RegsObj"},
      {up + "Pfx=Game&Idx=i&Script=s&ScpRet=r&Posic=p&Cmd=0", "RegsObj"},
      {up + "Pfx=Game&Idx=i&Codigo=&Script=s&ScpRet=r&Posic=p&Cmd=0", "RegsObj"},
      {up + "Pfx=Game&Idx=i&Codigo=c&Script=s&ScpRet=r&Posic=p", "RegsObj"},
      {up + "Pfx=Game&Idx=i&Codigo=c&Script=s&ScpRet=r&Posic=p&Cmd=2", "RegsObj"},
      {up + "Pfx=Game&Idx=i&Codigo=c&ScpRet=r&Posic=p&Cmd=0", "RegsObj"},
      {up + "Pfx=Game&Idx=i&Codigo=c&Script=s&Posic=p&Cmd=0", "RegsObj"},
      {up + "Pfx=Game&Idx=i&Codigo=c&Script=s&ScpRet=r&Cmd=0", "RegsObj"},
      {up + "Pfx=Game&Idx=i&Codigo=c&Script=s&ScpRet=r&Posic=p&Cmd=0", "Nota"},
      {up + "Pfx=Game&Idx=" + std::string(201, 'i') + "&Codigo=c&Script=s&ScpRet=r&Posic=p&Cmd=0", "RegsObj"},
  };
  for (const Case& c : uploads) {
    const RawReply r = postForm(server->port(), c.target, c.field, "a\r\n");
    EXPECT_EQ(r.status, 400) << c.target;
    EXPECT_TRUE(r.body.starts_with("Erro: ")) << c.target << ": " << r.body;
  }
  for (const std::string& target : {down + "Idx=i&Codigo=c", down + "Pfx=Game&Codigo=c", down + "Pfx=Game&Idx=i",
                                    down + "Pfx=Game&Idx=i&Codigo="}) {
    const RawReply r = getRequest(server->port(), target);
    EXPECT_EQ(r.status, 400) << target;
    EXPECT_TRUE(r.body.starts_with("Erro: ")) << target << ": " << r.body;
  }
  // Nothing was created by any of them.
  EXPECT_EQ(download("i", "c").body, kUnknown);
}

TEST_F(CloudTest, RepeatedWrongCodesLockTheSaveForAWhile) {
  ASSERT_EQ(upload("player1", "secret", {{"a"}, "s", "r", "p", {}}), kSaved);
  ASSERT_EQ(upload("player2", "other", {{"b"}, "s", "r", "p", {}}), kSaved);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(download("player1", "guess" + std::to_string(i)).body, kWrongCode);
  // Now even the right code is refused on that save, unchecked; others are
  // not affected.
  EXPECT_EQ(download("player1", "secret").body, kTooManyAttempts);
  EXPECT_EQ(uploadRegisters("player1", "secret", {{"x"}, "s", "r", "p", {}}).body, kTooManyAttempts);
  expectStored("player2", "other", {{"b"}, "s", "r", "p", {}});
}

TEST_F(CloudTest, OnlyASaltedHashOfTheCodeIsStored) {
  ASSERT_EQ(upload("player1", "SuperSecret1", {{"a"}, "s", "r", "p", {}}), kSaved);
  ASSERT_EQ(upload("player2", "SuperSecret1", {{"a"}, "s", "r", "p", {}}), kSaved);
  QStringList hashes;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "cloud-test-reader");
    db.setDatabaseName(temp.filePath("data/corvant.sqlite"));
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("SELECT code_hash FROM cloud_saves ORDER BY ident"));
    while (q.next()) hashes << q.value(0).toString();
    db.close();
  }
  QSqlDatabase::removeDatabase("cloud-test-reader");
  ASSERT_EQ(hashes.size(), 2);
  for (const QString& hash : hashes) {
    EXPECT_TRUE(hash.startsWith("$argon2id$")) << hash.toStdString();
    EXPECT_FALSE(hash.contains("SuperSecret1"));
  }
  EXPECT_NE(hashes[0], hashes[1]);  // salted: the same code, two hashes
}

TEST(ServerPassword, AHashMatchesItsCodeOnly) {
  const std::string hash = hashCode(
      "c\xF3"
      "digo");
  EXPECT_TRUE(codeMatches(hash,
                          "c\xF3"
                          "digo"));
  for (const char* other : {"codigo",
                            "c\xF3"
                            "dig",
                            "c\xF3"
                            "digo ",
                            ""})
    EXPECT_FALSE(codeMatches(hash, other));
  for (const std::string& malformed :
       {std::string(), std::string("plain"), hash.substr(0, hash.size() / 2), std::string(300, '$')})
    EXPECT_FALSE(codeMatches(malformed,
                             "c\xF3"
                             "digo"));
}

TEST(ServerAttemptLimiter, RefusesAfterTheLimitUntilTheWindowHasPassed) {
  using namespace std::chrono_literals;
  AttemptLimiter limiter(3, 60s);
  const auto t0 = AttemptLimiter::Clock::time_point{} + 1000s;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(limiter.allowed("a", t0 + 1s * i)) << i;
    limiter.failed("a", t0 + 1s * i);
  }
  EXPECT_FALSE(limiter.allowed("a", t0 + 10s));
  EXPECT_FALSE(limiter.allowed("a", t0 + 59s));
  EXPECT_TRUE(limiter.allowed("b", t0 + 10s));
  // The window runs from the first wrong code; then counting starts over.
  EXPECT_TRUE(limiter.allowed("a", t0 + 60s));
  limiter.failed("a", t0 + 61s);
  EXPECT_TRUE(limiter.allowed("a", t0 + 62s));
  // Failures spread wider than the window never add up.
  for (int i = 0; i < 10; ++i) limiter.failed("c", t0 + 61s * i);
  EXPECT_TRUE(limiter.allowed("c", t0 + 61s * 9 + 1s));
}

}  // namespace
}  // namespace corvant::server::testing
