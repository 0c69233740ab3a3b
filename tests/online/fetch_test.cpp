// Game files fetched from the server before they are read, the start-up
// list, and `downlist`, against the real game server.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "engine/driver.h"
#include "presentation/pictures.h"
#include "presentation/stagehooks.h"
#include "rawserver.h"
#include "runtime/files.h"
#include "runtime/savedgame.h"
#include "runtime/startup.h"
#include "webgame.h"
#include "world/objects.h"

namespace corvant {
namespace {

using testing::RawServer;
using testing::RecordingHttp;
using testing::WebGame;

// Arguments are day, month, year, and the time is set to noon.
QDateTime day(int d, int m, int y) { return QDateTime(QDate(y, m, d), QTime(12, 0)); }

// Turns on fetching before reading. local writes a local copy and, when given a date, sets its
// change time so the date check has something to compare.
class Fetch : public WebGame {
 protected:
  void SetUp() override {
    WebGame::SetUp();
    rt().state.online.fetchFiles = true;
  }
  void local(const std::string& name, const std::string& bytes, const QDateTime& changed = {}) {
    game.folder.writeRaw(name, bytes);
    if (changed.isValid()) setChanged(game.folder.path() + QString::fromStdString(name), changed);
  }
  // at() makes a register number outside the list fail the test instead of reading past the
  // vector.
  std::string& reg(int n) { return rt().state.registers.at(static_cast<size_t>(n)); }
};

TEST_F(Fetch, TheDateCheckComparesTheDatesAsTextCharacterByCharacter) {
  rt().state.online.checkDates = true;
  const struct {
    QDateTime server;
    bool fetched;
  } cases[] = {
      {day(14, 3, 2021), false},  // older
      {day(15, 3, 2021), false},  // the same day
      {day(16, 3, 2020), true},   // an older year, but "16" sorts after "15"
      {day(1, 4, 2021), false},   // a newer date, but "01" sorts before "15"
  };
  for (const auto& c : cases) {
    // The local copy is rewritten with the same date in every case, so each case starts from
    // "local".
    local("f.scp", "local", day(15, 3, 2021));
    store("f.scp", "server", c.server);
    EXPECT_EQ(fetchBeforeRead(rt().state, "f.scp"), c.fetched) << c.server.toString().toStdString();
    EXPECT_EQ(game.folder.readRaw("f.scp"), c.fetched ? "server" : "local") << c.server.toString().toStdString();
  }
}

// Without a local copy the file is fetched even with the date check on. With the check off, a
// newer local copy is still replaced. Only with fetching off is the local copy kept and false
// returned.
TEST_F(Fetch, AFileWithoutALocalCopyOrWithoutTheDateCheckIsAlwaysFetched) {
  store("g.scp", "server", day(1, 1, 2000));
  rt().state.online.checkDates = true;
  EXPECT_TRUE(fetchBeforeRead(rt().state, "g.scp"));
  EXPECT_EQ(game.folder.readRaw("g.scp"), "server");

  rt().state.online.checkDates = false;
  local("g.scp", "newer local copy", day(31, 12, 2030));
  EXPECT_TRUE(fetchBeforeRead(rt().state, "g.scp"));
  EXPECT_EQ(game.folder.readRaw("g.scp"), "server");

  // Not fetched at all when the game does not fetch its files.
  rt().state.online.fetchFiles = false;
  local("g.scp", "local");
  EXPECT_FALSE(fetchBeforeRead(rt().state, "g.scp"));
  EXPECT_EQ(game.folder.readRaw("g.scp"), "local");
}

TEST_F(Fetch, PicturesGoToTheGraphicsFolderByACaseSensitiveTest) {
  // Writing a file into gfx/ makes sure the graphics folder exists.
  game.folder.writeRaw("gfx/readme.txt", "");
  rt().state.paths.graphicsFolder = game.folder.path() + "gfx/";
  const struct {
    const char* name;
    bool graphics;
  } cases[] = {{"a.png", true}, {"b.jpg", true}, {"c.bmp.txt", true}, {"D.PNG", false}, {"e.scp", false}};
  // c.bmp.txt counts as a picture though it ends in .txt, while D.PNG does not: the expected
  // folders show the picture extensions matched case-sensitively and not only at the end of the
  // name.
  for (const auto& c : cases) {
    store(c.name, c.name);
    ASSERT_TRUE(fetchBeforeRead(rt().state, c.name)) << c.name;
    EXPECT_EQ(game.folder.exists(std::string("gfx/") + c.name), c.graphics) << c.name;
    EXPECT_EQ(game.folder.exists(c.name), !c.graphics) << c.name;
  }
}

// A file missing on the server, a reply shorter than its Content-Length, an error status and an
// endless reply all return false and leave the good copy byte for byte.
TEST_F(Fetch, AFailedFetchKeepsTheLocalCopyWhole) {
  local("h.scp", "good copy");
  EXPECT_FALSE(fetchBeforeRead(rt().state, "h.scp"));  // not on the server
  EXPECT_EQ(game.folder.readRaw("h.scp"), "good copy");
  const struct {
    RawServer::Mode mode;
    std::string answer;
  } hostile[] = {
      {RawServer::Mode::Answer, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nhalf a file"},
      {RawServer::Mode::Answer, "HTTP/1.1 500 Oops\r\nContent-Length: 4\r\n\r\nfail"},
      {RawServer::Mode::Flood, ""},
  };
  for (const auto& h : hostile) {
    RawServer server(h.mode, h.answer);
    use(server.url());
    EXPECT_FALSE(fetchBeforeRead(rt().state, "h.scp"));
    EXPECT_EQ(game.folder.readRaw("h.scp"), "good copy");
  }
  // No file named h.scp followed by a suffix is left behind, hidden ones included.
  EXPECT_TRUE(QDir(game.folder.path()).entryList({"h.scp.*"}, QDir::Files | QDir::Hidden).isEmpty());
}

// Names that escape the game folder by parent steps, an absolute path, backslashes or a drive must
// cause no request and no write. The last trace line must carry the outside-the-folder message.
TEST_F(Fetch, NamesOutsideTheGameFolderAreNeverFetched) {
  test::GameFolder outer("game");
  rt().state.paths.gameFolder = outer.path();
  rt().state.paths.adventureFolder = outer.path();
  RecordingHttp recording(http);
  rt().http = &recording;
  store("x", "evil");
  for (const std::string name : {"../x", "/tmp/corvant-fetch-x", "..\\x", "C:\\x", "sub/../../x"})
    EXPECT_FALSE(fetchBeforeRead(rt().state, name)) << name;
  // The name holds a zero byte, so code that treats it as a C string would see just "x", which the
  // server does have; it must still be refused.
  EXPECT_FALSE(fetchBeforeRead(rt().state, std::string("x\0.scp", 6)));
  EXPECT_TRUE(recording.urls.empty()) << recording.urls.front();
  // This is where "../x" would land above the game folder.
  EXPECT_FALSE(QFileInfo::exists(outer.outer() + "x"));
  EXPECT_FALSE(QFileInfo::exists("/tmp/corvant-fetch-x"));
  ASSERT_FALSE(game.trace->lines.empty());
  EXPECT_NE(game.trace->lines.back().find(files::kOutsideGameFolder), std::string::npos);
}

TEST_F(Fetch, EachReaderFetchesItsFileFirst) {
  // The saved game: the object records are asked for as ".Obx".
  std::string registers = "from server\r\n";
  // The register file is "from server" followed by 250 empty lines.
  for (int i = 1; i <= 250; ++i) registers += "\r\n";
  store("game.rgs", registers);
  store("game.Obx", "o\r\no\r\no\r\no\r\no\r\no\r\no\r\no\r\n");
  store("game.obz", "lamp\r\n");
  // An empty result from loadGame means the load succeeded.
  ASSERT_EQ(loadGame(rt().state, "game"), "");
  EXPECT_EQ(rt().state.registers.at(0), "from server");
  EXPECT_EQ(rt().state.objectList, std::vector<std::string>{"lamp"});
  EXPECT_EQ(rt().state.objectRecords.size(), 8u);

  // A script only the server has.
  store("remote.scp", "reg= 2,ran\r\n");
  // The script exists only on the server, so running it shows that the run fetched it first.
  ASSERT_TRUE(game.freshRun("remote")) << (game.host.errors.empty() ? "" : game.host.errors.front());
  EXPECT_EQ(reg(2), "ran");

  // An object file.
  store("lamp.obj", "Lamp\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
  rebuildRecords(rt().state, "lamp");
  EXPECT_EQ(rt().state.objectRecords.at(0), "Lamp");

  // A picture.
  QImage red(4, 3, QImage::Format_RGB32);
  red.fill(Qt::red);
  // The picture is written straight into the server's files tree. A 4 by 3 size on the surface
  // shows it was fetched and decoded.
  red.save(serverDir.filePath("files/html/brenthal/game/red.png"));
  loadPicture(rt(), "red.png", Surface::BufShp);
  EXPECT_EQ(rt().stage.BufShp.picture().size(), QSize(4, 3));
}

TEST_F(Fetch, TheStartUpListFetchesEveryListedFile) {
  store("one.scp", "1");
  store("two.png", "2");
  fetcher.fetchListed(rt().state);
  EXPECT_EQ(game.folder.readRaw("one.scp"), "1");
  EXPECT_EQ(game.folder.readRaw("two.png"), "2");
}

TEST_F(Fetch, AStartUpListThatDoesNotBeginWithOkFetchesNothing) {
  RecordingHttp recording(http);
  rt().http = &recording;
  for (const std::string reply : {"No!\r\none.scp\r\n", "Erro: no game\r\none.scp\r\n", ""}) {
    RawServer server(RawServer::Mode::Answer,
                     "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(reply.size()) + "\r\n\r\n" + reply);
    use(server.url());
    recording.urls.clear();
    fetcher.fetchListed(rt().state);
    // Exactly one request, the list itself, is made for each reply.
    ASSERT_EQ(recording.urls.size(), 1u) << recording.urls.back();
    EXPECT_NE(recording.urls[0].find("ONlstarq.php?Pfx=game"), std::string::npos);
  }
  EXPECT_FALSE(game.folder.exists("one.scp"));
}

TEST_F(Fetch, StartUpKeepsTheDownloadSwitchesFindsTheServerAndFetchesTheListedFiles) {
  serve("html/brenthal/demo/listed.scp", "listed");
  test::GameFolder folder;
  // The three download switches are set to "*" in the config, and server.txt names the test
  // server.
  folder.writeConfig("demo", {{cfg::kDownloadMissing, "*"}, {cfg::kDownloadAll, "*"}, {cfg::kDownloadByDate, "*"}});
  folder.write("server.txt", {"server=" + base});
  test::TestHost host;
  Runtime fresh(host);
  fresh.http = &http;
  online::ServerFiles files(fresh);
  // The client and the fetcher are attached before openGame, which reads the switches, finds the
  // server and fetches the listed file in one call.
  fresh.state.online.fetcher = &files;
  LaunchOptions launch;
  launch.gameFolder = folder.path();
  launch.gameName = "demo";
  ASSERT_TRUE(openGame(fresh, launch));
  EXPECT_TRUE(fresh.state.online.fetchFiles);
  EXPECT_TRUE(fresh.state.online.checkDates);
  EXPECT_EQ(fresh.state.online.serverBase, base);
  EXPECT_EQ(folder.readRaw("listed.scp"), "listed");
}

TEST(FileAddress, KeepsTheFoldersAndEncodesTheRest) {
  const struct {
    const char *name, *address;
  } cases[] = {
      {"intro.scp", "http://h/f/intro.scp"},      {"a b&c.scp", "http://h/f/a%20b%26c.scp"},
      {"caf\xE9.png", "http://h/f/caf%E9.png"},   {"sub/pic.png", "http://h/f/sub/pic.png"},
      {"sub\\pic.png", "http://h/f/sub/pic.png"}, {"100%.txt", "http://h/f/100%25.txt"},
  };
  // Slashes are kept, backslashes become slashes, and space, '&', '%' and the non-ASCII byte are
  // percent-encoded.
  for (const auto& c : cases) EXPECT_EQ(online::fileAddress("http://h/f/", c.name), c.address) << c.name;
}

// Serves one.scp and Pic.PNG in updates/ and a list that also names missing.bin, which the server
// does not have.
class Downlist : public Fetch {
 protected:
  void SetUp() override {
    Fetch::SetUp();
    serve("updates/one.scp", "one");
    serve("updates/Pic.PNG", "png");
    serve("updates/list.txt", "one.scp\r\nmissing.bin\r\nPic.PNG\r\n");
  }
};

TEST_F(Downlist, DownloadsEveryListedFileIntoTheAdventureFolderWithTheGaugeShowing) {
  rt().state.paths.graphicsFolder = game.folder.path() + "gfx/";
  std::vector<std::pair<int, int>> progress;  // value, maximum, while files come in
  bool shown = false;
  // watch puts itself back as the pump hook each time it runs, so it keeps recording the gauge on
  // later pumps as well.
  std::function<void()> watch = [&] {
    const Gauge& g = rt().stage.G1;
    shown = shown || !g.isHidden();
    progress.emplace_back(g.value(), g.maximum());
    game.host.onPump = watch;
  };
  game.host.onPump = watch;
  // The parameters are server folder, list name, then gauge left, top and width, all left empty
  // here.
  game.call("downlist", {"updates", "list.txt", "", "", ""});
  game.host.onPump = nullptr;
  EXPECT_EQ(game.folder.readRaw("one.scp"), "one");
  EXPECT_EQ(game.folder.readRaw("Pic.PNG"), "png");
  // A listed file the server lacks is skipped and the rest are still downloaded.
  EXPECT_FALSE(game.folder.exists("missing.bin"));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(rt().stage.G1.isHidden());
  ASSERT_GE(progress.size(), 3u);
  EXPECT_EQ(progress.back(), std::make_pair(3, 2));
}

TEST_F(Downlist, GaugePlacementFallsBackPerParameter) {
  const struct {
    const char *left, *top, *width;
    QRect expected;
  } cases[] = {
      {"", "", "", QRect(0, 0, 20, 8)},
      {"5", "x", "", QRect(5, 20, 20, 8)},
      {"y", "7", "abc", QRect(0, 7, 20, 8)},
      {"1", "2", "300", QRect(1, 2, 300, 8)},
  };
  // The calls run one after another on the same gauge. Height stays 8 in every case, and a numeric
  // width such as "300" is used as given.
  for (const auto& c : cases) {
    game.call("downlist", {"updates", "list.txt", c.left, c.top, c.width});
    EXPECT_EQ(rt().stage.G1.geometry(), c.expected) << c.left << "," << c.top << "," << c.width;
  }
}

// A missing list file, an empty folder and an empty list name each end the command after at most
// one request, with the gauge hidden and nothing written.
TEST_F(Downlist, AFailedListEndsTheCommandWithTheGaugeHidden) {
  RecordingHttp recording(http);
  rt().http = &recording;
  for (const std::vector<std::string>& params :
       std::vector<std::vector<std::string>>{{"updates", "nolist.txt"}, {"", "list.txt"}, {"updates", ""}}) {
    recording.urls.clear();
    game.call("downlist", params);
    EXPECT_LE(recording.urls.size(), 1u);
    EXPECT_TRUE(rt().stage.G1.isHidden());
  }
  EXPECT_FALSE(game.folder.exists("one.scp"));
}

TEST_F(Downlist, AListNamingPlacesOutsideTheGameFolderWritesNothingThere) {
  test::GameFolder outer("game");
  serve("evil/x", "evil");
  serve("evil/ok.scp", "fine");
  serve("evil/list.txt", "../x\r\n/tmp/corvant-x\r\n..\\x\r\nC:\\x\r\nsub/../../x\r\nok.scp\r\n");
  rt().state.paths.gameFolder = outer.path();
  rt().state.paths.adventureFolder = outer.path();
  RecordingHttp recording(http);
  rt().http = &recording;
  // The list mixes escaping names with ok.scp. Only ok.scp is written, inside the game folder.
  const std::string trace = game.call("downlist", {"evil", "list.txt"});
  EXPECT_EQ(outer.readRaw("ok.scp"), "fine");
  EXPECT_FALSE(QFileInfo::exists(outer.outer() + "x"));
  EXPECT_FALSE(QFileInfo::exists("/tmp/corvant-x"));
  // Only the list and the one good file were asked for.
  EXPECT_EQ(recording.urls.size(), 2u);
  // The trace names each refused entry followed by the outside-the-folder message.
  EXPECT_NE(trace.find("../x" + std::string(files::kOutsideGameFolder)), std::string::npos) << trace;
}

TEST_F(Downlist, AHostileListServerChangesNothing) {
  // One-second time-outs keep the stalled case short.
  http.setTimeouts(1000, 1000);
  // Neither a server that never answers nor one that never stops sending may leave the gauge
  // showing or write any file.
  for (const RawServer::Mode mode : {RawServer::Mode::Stall, RawServer::Mode::Flood}) {
    RawServer server(mode);
    use(server.url());
    game.call("downlist", {"updates", "list.txt"});
    EXPECT_TRUE(rt().stage.G1.isHidden());
  }
  EXPECT_FALSE(game.folder.exists("one.scp"));
}

}  // namespace
}  // namespace corvant
