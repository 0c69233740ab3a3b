// upRegs and dwRegs: a cloud save against the game server, and download
// replies of shapes the server does not send.
#include <gtest/gtest.h>

#include <algorithm>

#include "onlinegame.h"
#include "runtime/scripterror.h"

namespace corvant {
namespace {

using testing::RawServer;

// Every register is first set to "r" plus its index, so a download that puts a register in the
// wrong slot shows up as a mismatch. Register 1 then holds the identifier, 2 the code and 3 the
// status, and script, return script, position and sixteen object-record strings get distinct
// values that a round trip must restore.
class CloudTest : public test::OnlineGame {
 protected:
  void SetUp() override {
    OnlineGame::SetUp();
    GameState& s = g.rt.state;
    for (size_t i = 0; i < s.registers.size(); ++i) s.registers[i] = "r" + std::to_string(i);
    s.registers[1] = "ana";
    // The code mixes a space, a non-ASCII byte, '&' and '|', which the upload test expects to see
    // percent-encoded in the query and sent raw in the form body.
    s.registers[2] = "segredo \xE9&|";
    s.registers[3] = "";  // the status
    s.registers[9] = "";
    s.registers[10] = "ouro \xE0 vista";
    s.script = "castelo";
    s.retScp = "entrada";
    s.posic = "sala 2";
    // Several records are empty strings, so an upload and download must keep empty lines as
    // records instead of dropping them.
    s.objectRecords = {"chave", "uma chave", "chave.png", "sala 2", "0", "*", "",  "7",
                       "lamp",  "a lamp",    "",          "Ana",    "1", "",  "x", ""};
  }
  // Everything a download may replace, to compare before and after.
  struct Snapshot {
    std::vector<std::string> registers, objects;
    std::string script, retScp, posic;
    // The defaulted comparison checks all five members, so one EXPECT_EQ catches a change anywhere
    // a download may write.
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot snapshot() const {
    const GameState& s = g.rt.state;
    return {s.registers, s.objectRecords, s.script, s.retScp, s.posic};
  }
};

// Uploads with registers 1, 2 and 3 as identifier, code and status, scrambles the state, downloads
// again and expects the uploaded state back, with status "100" for a whole download.
TEST_F(CloudTest, AnUploadComesBackWhole) {
  g.call("upRegs", {"1", "2", "3"});
  ASSERT_EQ(g.reg(3), "Dados salvos!");
  // The download writes its own status into register 3, so the status is cleared both in the saved
  // snapshot and after the download to keep it out of the comparison.
  g.rt.state.registers[3].clear();
  const Snapshot uploaded = snapshot();

  GameState& s = g.rt.state;
  // Registers 0 to 3 are left alone because the download still needs the identifier and code in
  // registers 1 and 2.
  std::fill(s.registers.begin() + 4, s.registers.end(), "changed");
  // Twenty-four records against the sixteen uploaded makes the download resize the record list
  // rather than only overwrite entries.
  s.objectRecords.assign(24, "other");
  s.script = s.retScp = s.posic = "elsewhere";
  g.call("dwRegs", {"1", "2", "3"});
  EXPECT_EQ(g.reg(3), "100");
  s.registers[3].clear();
  EXPECT_EQ(snapshot(), uploaded);

  // The code never reaches the trace.
  for (const std::string& line : g.trace->lines) EXPECT_EQ(line.find("segredo"), std::string::npos) << line;
  EXPECT_EQ(g.rt.interp.trace.find("segredo"), std::string::npos);
}

// With registerCount 3 the body holds registers 0 to 3, each followed by CRLF: "r0", "ana", the
// code, and the empty status, then the CRLF before the boundary.
TEST_F(CloudTest, AnUploadSendsTheStateInTheQueryAndEveryRegisterOnALine) {
  // Without objects there is no second request.
  g.rt.state.objectRecords.clear();
  g.rt.state.registerCount = 3;
  g.rt.state.registers.resize(4);
  RawServer raw(RawServer::Mode::Answer, test::okReply("Dados salvos!"));
  useRaw(raw);
  g.call("upRegs", {"1", "2", "3"});
  EXPECT_EQ(g.reg(3), "Dados salvos!");
  const std::string request = raw.request();
  // Space becomes %20, '&' %26, '|' %7C, and the non-ASCII byte goes as %E9, its single byte
  // value.
  EXPECT_NE(request.find("POST /corvant/xolmu/xolmu/qvUPregs.php?Pfx=game&Idx=ana&Codigo=segredo%20%E9%26%7C"
                         "&Script=castelo&ScpRet=entrada&Posic=sala%202&Cmd=0 "),
            std::string::npos)
      << request;
  EXPECT_NE(request.find("name=\"RegsObj\"\r\n\r\nr0\r\nana\r\nsegredo \xE9&|\r\n\r\n\r\n--"), std::string::npos)
      << request;
}

// After a good upload the code in register 2 is changed and register 20 is edited, so a rejected
// download must leave both as they are and write only the rejection message into register 3.
TEST_F(CloudTest, AWrongCodeChangesOnlyTheStatusRegister) {
  g.call("uploadRegs", {"1", "2", "3"});
  ASSERT_EQ(g.reg(3), "Dados salvos!");
  g.rt.state.registers[2] = "errado";
  g.rt.state.registers[20] = "kept";
  const Snapshot before = snapshot();
  g.call("downRegs", {"1", "2", "3"});
  EXPECT_EQ(g.reg(3), "Senha incorreta!");
  g.rt.state.registers[3] = before.registers[3];
  EXPECT_EQ(snapshot(), before);
}

// Each case must report its status and reach no server. The fourth case has both identifier and
// code empty and expects the identifier message, so the identifier is checked before the code.
TEST_F(CloudTest, MissingInputOrNoNetworkIsReportedAndSendsNothing) {
  const struct {
    const char* word;
    std::string identifier, code;
    bool online;
    std::string status;
  } cases[] = {
      {"upRegs", "ana", "x", false, "Sem internet!"},
      {"upRegs", "", "x", true, "Precisa informar um Idx fixo..."},
      {"upRegs", "ana", "", true, "Precisa informar uma senha v\xE1lida..."},
      {"dwRegs", "", "", true, "Precisa informar um Idx fixo..."},
      {"dwRegs", "ana", "", true, "Precisa informar uma senha v\xE1lida..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " '" + c.identifier + "' '" + c.code + "'");
    RawServer raw(RawServer::Mode::Answer, test::okReply("Dados salvos!"));
    useRaw(raw);
    // A null client is how the runtime stands for being offline.
    g.rt.http = c.online ? &http : nullptr;
    g.rt.state.registers[1] = c.identifier;
    g.rt.state.registers[2] = c.code;
    const Snapshot before = snapshot();
    g.call(c.word, {"1", "2", "3"});
    EXPECT_EQ(g.reg(3), c.status);
    g.rt.state.registers[3] = before.registers[3];
    EXPECT_EQ(snapshot(), before);
    // An empty recorded request shows that these checks run before any connection is made.
    EXPECT_TRUE(raw.request().empty()) << raw.request();
  }
}

// Ends every item with a newline, so lines({"a", "b"}) gives "a\nb\n".
std::string lines(std::initializer_list<std::string> l) {
  std::string out;
  for (const auto& s : l) out += s + "\n";
  return out;
}

// The reply is the status, the saved registers, the "fim-fim" marker, then position, return script
// and script, then the object records. With parameters 0, 1, 2 the register list becomes the three
// saved lines, and "100" then replaces "old status" in register 2.
TEST_F(CloudTest, ADownloadReplacesRegistersStateAndObjectsAsTheReplyHasThem) {
  std::string reply = lines({"100", "ana", "segredo", "old status", "fim-fim", "porto", "ret", "scr"});
  for (int i = 0; i < 16; ++i) reply += "f" + std::to_string(i) + "\n";
  RawServer raw(RawServer::Mode::Answer, test::okReply(reply));
  useRaw(raw);
  g.rt.state.registers[0] = "ana";
  g.rt.state.registers[1] = "segredo";
  g.call("dwRegs", {"0", "1", "2"});

  const GameState& s = g.rt.state;
  EXPECT_EQ(s.registers, (std::vector<std::string>{"ana", "segredo", "100"}));
  EXPECT_EQ(s.posic, "porto");
  EXPECT_EQ(s.retScp, "ret");
  EXPECT_EQ(s.script, "scr");
  ASSERT_EQ(s.objectRecords.size(), 16u);
  EXPECT_EQ(s.objectRecords.front(), "f0");
  EXPECT_EQ(s.objectRecords.back(), "f15");
  EXPECT_NE(raw.request().find("GET /corvant/xolmu/xolmu/qvDWregs.php?Pfx=game&Idx=ana&Codigo=segredo "),
            std::string::npos)
      << raw.request();
}

// A status other than "100" is copied into the status register even when the body is whole (the
// "101" case), an empty reply leaves an empty status, and a reply that is cut short reports the
// incomplete-data message. In every case the rest of the state is unchanged.
TEST_F(CloudTest, ADownloadThatIsNotWholeReplacesNothing) {
  const struct {
    std::string reply, status;
  } cases[] = {
      {lines({"Idx n\xE3o encontrado!"}), "Idx n\xE3o encontrado!"},
      {lines({"101", "a", "fim-fim", "p", "r", "s"}), "101"},
      {"", ""},
      // Cut short: no end marker, or fewer than three state lines after it.
      {lines({"100", "a", "b"}), "Dados incompletos!"},
      {lines({"100", "a", "b", "fim-fim", "p", "r"}), "Dados incompletos!"},
      {lines({"100", "fim-fim"}), "Dados incompletos!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    RawServer raw(RawServer::Mode::Answer, test::okReply(c.reply));
    useRaw(raw);
    const Snapshot before = snapshot();
    g.call("dwRegs", {"1", "2", "3"});
    EXPECT_EQ(g.reg(3), c.status);
    g.rt.state.registers[3] = before.registers[3];
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(CloudTest, FailuresEndTheRunAndReplaceNothing) {
  // The status register is numbered in the new list: a save of two
  // registers has no register 3.
  {
    // The reply saves only registers "a" and "b", so status register 3 does not exist in the new
    // list. The unchanged snapshot shows that this is found before anything is replaced.
    RawServer raw(RawServer::Mode::Answer, test::okReply(lines({"100", "a", "b", "fim-fim", "p", "r", "s"})));
    useRaw(raw);
    const Snapshot before = snapshot();
    EXPECT_THROW(g.call("dwRegs", {"1", "2", "3"}), ScriptError);
    EXPECT_EQ(snapshot(), before);
  }
  for (const char* word : {"upRegs", "dwRegs"}) {
    SCOPED_TRACE(word);
    // A server error reply makes both upload and download throw without touching the state.
    RawServer raw(RawServer::Mode::Answer, test::kServerError);
    useRaw(raw);
    const Snapshot before = snapshot();
    EXPECT_THROW(g.call(word, {"1", "2", "3"}), ScriptError);
    EXPECT_EQ(snapshot(), before);
  }
  // Register numbers 251 and -1 fall outside the register list. Both words throw before any
  // request is sent.
  for (const std::vector<std::string>& params :
       {std::vector<std::string>{"251", "2", "3"}, {"1", "-1", "3"}, {"1", "2", "251"}}) {
    SCOPED_TRACE(params[0] + "," + params[1] + "," + params[2]);
    RawServer raw(RawServer::Mode::Answer, test::okReply("Dados salvos!"));
    useRaw(raw);
    EXPECT_THROW(g.call("upRegs", params), ScriptError);
    EXPECT_THROW(g.call("dwRegs", params), ScriptError);
    EXPECT_TRUE(raw.request().empty()) << raw.request();
  }
}

}  // namespace
}  // namespace corvant
