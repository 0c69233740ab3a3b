// savenota, qtdnotas and loadnota against the game server.
#include <gtest/gtest.h>

#include "onlinegame.h"
#include "runtime/scripterror.h"

namespace corvant {
namespace {

using testing::RawServer;
using NotesTest = test::OnlineGame;

// Notes are kept per category: this category contains "&" and a byte above 127 and must still
// match, and the note filed under "outra" is not counted.
TEST_F(NotesTest, NotesArePostedCountedAndReadBackPerCategory) {
  const std::string category = "d\xFAvidas & dicas";
  g.call("savenota", {"Ana Maria", category, "Olhe embaixo do tapete"});
  g.call("savenota=", {"Bruno", category, "Caf\xE9 | 100% \xA7\xA7 "});
  g.call("savenota", {"Bruno", "outra", "n\xE3o conta"});

  g.rt.state.registers[11] = "old";
  // qtdnotas writes two registers, the count in the first and "0" in the next, which is why
  // register 250 is refused further down.
  g.call("qtdnotas", {"10", category});
  EXPECT_EQ(g.reg(10), "2");
  EXPECT_EQ(g.reg(11), "0");
  // An empty register parameter means register 0, and a category without notes counts 0.
  g.call("qtdnotas=", {"", "sem notas"});
  EXPECT_EQ(g.reg(0), "0");

  // Notes are numbered from 1 in the order they were saved.
  g.call("loadnota", {"1", "20", category});
  EXPECT_EQ(g.reg(20), "Olhe embaixo do tapete");
  // Trailing "§" markers and blanks are no part of the text.
  g.call("loadnota=", {"2", "21", category});
  EXPECT_EQ(g.reg(21), "Caf\xE9 | 100%");
  // A number that names no note stores the empty text.
  g.rt.state.registers[22] = "old";
  g.call("loadnota", {"3", "22", category});
  EXPECT_EQ(g.reg(22), "");
}

TEST_F(NotesTest, ANoteCarriesItsAuthorWithUnderscoresAndTheShortenedMachineCode) {
  RawServer raw(RawServer::Mode::Answer, test::okReply("*"));
  useRaw(raw);
  // With this machine code the request carries only 7F3A-19C2; the author's spaces become
  // underscores, and the note text goes as the multipart field Nota.
  g.rt.state.paths.machineId = "7F3A-19C2-571";
  g.call("savenota", {"Ana Maria da Silva", "dicas", "Olhe"});
  const std::string request = raw.request();
  EXPECT_NE(
      request.find("POST /corvant/xolmu/ONsavenota.php?Pfx=game&Codx=7F3A-19C2&Autor=Ana_Maria_da_Silva&Cat=dicas "),
      std::string::npos)
      << request;
  EXPECT_NE(request.find("name=\"Nota\"\r\n\r\nOlhe\r\n"), std::string::npos) << request;
  // The notes go without the standard header set.
  EXPECT_EQ(request.find("User-Agent"), std::string::npos) << request;
}

// Leading blanks and the line end are trimmed too, a § between words stays, and a reply made only
// of markers and blanks stores the empty text.
TEST_F(NotesTest, LoadnotaTrimsMarkersAndBlanksTheServerSends) {
  const struct {
    std::string reply, stored;
  } cases[] = {
      {"  texto \xA7\xA7 \r\n", "texto"},
      {"\xA7 \xA7", ""},
      {"a \xA7 b\xA7", "a \xA7 b"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    RawServer raw(RawServer::Mode::Answer, test::okReply(c.reply));
    useRaw(raw);
    g.rt.state.registers[5] = "old";
    g.call("loadnota", {"1", "5", "dicas"});
    EXPECT_EQ(g.reg(5), c.stored);
  }
}

TEST_F(NotesTest, FailedRequestsAndRegistersOutsideTheListEndTheRun) {
  {
    RawServer raw(RawServer::Mode::Answer, test::kServerError);
    useRaw(raw);
    // The register keeps its value after a 500 reply, even though the request did reach the
    // server.
    g.rt.state.registers[10] = "old";
    EXPECT_THROW(g.call("qtdnotas", {"10", "dicas"}), ScriptError);
    EXPECT_EQ(g.reg(10), "old");
    EXPECT_FALSE(raw.request().empty());
  }
  {
    RawServer raw(RawServer::Mode::Answer, test::kServerError);
    useRaw(raw);
    EXPECT_THROW(g.call("savenota", {"Ana", "dicas", "x"}), ScriptError);
  }
  // Registers are checked before anything is sent: the count's register
  // after 250 does not exist.
  const struct {
    const char* word;
    std::vector<std::string> params;
  } outside[] = {
      {"qtdnotas", {"250", "dicas"}},
      {"qtdnotas", {"-1", "dicas"}},
      {"loadnota", {"1", "251", "dicas"}},
      {"loadnota", {"1", "-2", "dicas"}},
  };
  // Each of these throws before any request goes out, as the empty record shows.
  for (const auto& c : outside) {
    SCOPED_TRACE(c.word + (" " + c.params[0] + "," + c.params[1]));
    RawServer raw(RawServer::Mode::Answer, test::okReply("3"));
    useRaw(raw);
    EXPECT_THROW(g.call(c.word, c.params), ScriptError);
    EXPECT_TRUE(raw.request().empty()) << raw.request();
  }
  // Without a web client the command ends the run with ScriptError.
  g.rt.http = nullptr;
  EXPECT_THROW(g.call("loadnota", {"1", "5", "dicas"}), ScriptError);
}

// The error stops the script at the failing line, so "after" is never stored, and the host
// receives exactly one error.
TEST_F(NotesTest, AFailingNoteCommandStopsTheScript) {
  RawServer raw(RawServer::Mode::Answer, test::kServerError);
  useRaw(raw);
  g.script("t", {"reg= 1,before", "qtdnotas 2,dicas", "reg= 1,after"});
  EXPECT_FALSE(g.freshRun("t"));
  EXPECT_EQ(g.reg(1), "before");
  EXPECT_EQ(g.host.errors.size(), 1u);
}

}  // namespace
}  // namespace corvant
