// The demo's inn, played by two copies of the demo against the built game
// server: the notice board, the back room with its shared bell, and the
// strongbox that carries a journey from one copy to the other.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "headlessgame.h"
#include "serverprocess.h"

namespace {

using corvant::e2e::readCrLf;
using corvant::e2e::writeLines;
using corvant::server::testing::getRequest;
using corvant::server::testing::ServerProcess;

// A copy of the demo in a folder of its own, played headless against the
// server at `server`.
struct DemoCopy {
  QTemporaryDir dir;
  std::string err;
  int exitCode = -1;

  DemoCopy() {
    for (const QString& name : QDir(CORVANT_DEMO_DIR).entryList(QDir::Files))
      EXPECT_TRUE(QFile::copy(QString(CORVANT_DEMO_DIR) + "/" + name, dir.filePath(name)));
  }

  void play(const std::string& server, const std::vector<std::string>& inputs) {
    writeLines(dir.filePath("inn.play"), inputs, "\n");
    QProcess p;
    p.setProgram(CORVANT_EXE);
    p.setArguments({"--headless", "--input", dir.filePath("inn.play"), dir.filePath("demo.ini")});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CORVANT_SERVER", QString::fromStdString(server));
    p.setProcessEnvironment(env);
    p.start();
    if (!p.waitForStarted() || !p.waitForFinished(90000)) {
      p.kill();
      p.waitForFinished();
      ADD_FAILURE() << "the demo did not end";
    }
    exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    err = p.readAllStandardError().toStdString();
  }

  // Register n as the game saved it when it ended.
  std::string reg(size_t n) const {
    const auto lines = readCrLf(dir.filePath("demo.rgs"));
    return n < lines.size() ? lines[n] : "<none>";
  }
};

// The inn's registers (inn.scp) and the traveller's name (start.scp).
constexpr size_t kName = 10, kNotes = 90, kNote = 92, kCloudId = 93, kCloudCode = 94, kCloudStatus = 95,
                 kBellRings = 97, kGuests = 100;

// From the name prompt on the hills south to the inn, then `then`.
std::vector<std::string> toTheInn(const std::string& name, const std::vector<std::string>& then) {
  std::vector<std::string> inputs{"type " + name, "key Enter", "type s", "key Enter"};
  inputs.insert(inputs.end(), then.begin(), then.end());
  return inputs;
}

// The inn's links (inn.scp) and the back room's (room.scp), by their rows.
const std::string kBoard = "click Tela 40 20", kPin = "click Tela 40 44", kSave = "click Tela 40 68",
                  kLoad = "click Tela 40 92", kBackRoom = "click Tela 40 116";
const std::string kRing = "click Tela 40 20", kLeaveRoom = "click Tela 40 68";

// The run ends when the inputs do; anything else the program said on the
// way is a fault.
void expectOnlyTheEndOfInputs(const DemoCopy& copy) {
  EXPECT_EQ(copy.exitCode, 3) << copy.err;
  size_t lines = 0;
  for (size_t at = copy.err.find("corvant:"); at != std::string::npos; at = copy.err.find("corvant:", at + 1)) ++lines;
  EXPECT_EQ(lines, 1u) << copy.err;
  EXPECT_NE(copy.err.find("no inputs left"), std::string::npos) << copy.err;
}

}  // namespace

TEST(DemoInn, TwoTravellersShareTheBoardTheBellAndAJourney) {
  QTemporaryDir data;
  ServerProcess server({"--data", data.filePath("data").toStdString(), "--listen", "127.0.0.1:0"});
  ASSERT_GT(server.port(), 0) << server.log();
  const std::string address = "http://127.0.0.1:" + std::to_string(server.port()) + "/";

  // Ana pins a note, reads the board, rings the bell in the back room, and
  // leaves her journey in the strongbox.
  DemoCopy ana;
  ana.play(address, toTheInn("Ana", {kPin, "type Hello from Ana", "key Enter", kBoard, kBackRoom, kRing, kLeaveRoom,
                                     kSave, "type ana-trip", "key Enter", "type s3cret", "key Enter"}));
  expectOnlyTheEndOfInputs(ana);
  EXPECT_EQ(ana.reg(kNotes), "1");
  EXPECT_EQ(ana.reg(kNote), "Ana: Hello from Ana");
  EXPECT_EQ(ana.reg(kBellRings), "1");
  EXPECT_EQ(ana.reg(kCloudStatus), "Dados salvos!");
  EXPECT_EQ(ana.reg(kCloudCode), "") << "the code is not kept once used";
  // The server holds what she left.
  EXPECT_EQ(getRequest(server.port(), "/corvant/xolmu/ONqtdnotas.php?Pfx=demo&Cat=board").body, "1");
  EXPECT_EQ(getRequest(server.port(), "/corvant/xolmu/ONloadnota.php?Pfx=demo&Cat=board&Num=1").body,
            "Ana: Hello from Ana");

  // Bo, on another copy, reads her note and finds the back room with only
  // himself in it (Ana left); his ring counts on from hers. A wrong code
  // gives nothing from the strongbox; the right one gives him her journey,
  // name and all.
  DemoCopy bo;
  bo.play(address, toTheInn("Bo", {kBoard, kBackRoom, kRing}));
  expectOnlyTheEndOfInputs(bo);
  EXPECT_EQ(bo.reg(kNote), "Ana: Hello from Ana");
  EXPECT_EQ(bo.reg(kGuests), "Bo");
  EXPECT_EQ(bo.reg(kGuests + 1), "");
  EXPECT_EQ(bo.reg(kBellRings), "2");

  // A returning traveller starts on the hills, without the name box.
  bo.play(address, {"type s", "key Enter", kLoad, "type ana-trip", "key Enter", "type wrong", "key Enter"});
  expectOnlyTheEndOfInputs(bo);
  EXPECT_EQ(bo.reg(kName), "Bo");
  EXPECT_NE(bo.reg(kCloudStatus), "100");
  EXPECT_NE(bo.reg(kCloudStatus), "") << "the strongbox says why";

  bo.play(address, {"type s", "key Enter", kLoad, "type ana-trip", "key Enter", "type s3cret", "key Enter"});
  expectOnlyTheEndOfInputs(bo);
  EXPECT_EQ(bo.reg(kName), "Ana");
  EXPECT_EQ(bo.reg(kCloudId), "ana-trip");
  EXPECT_EQ(bo.reg(kCloudCode), "");
  EXPECT_EQ(readCrLf(bo.dir.filePath("demo.ini")).at(10), "inn") << "the walk goes on where it was saved";
}
