// Runs the built program on small game folders and checks what it saved.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "headlessgame.h"

namespace {

std::string join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

std::vector<std::string> splitCrLf(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0, at;
  while ((at = s.find("\r\n", start)) != std::string::npos) {
    out.push_back(s.substr(start, at - start));
    start = at + 2;
  }
  if (start < s.size()) out.push_back(s.substr(start));
  return out;
}

class Game {
 public:
  explicit Game(const std::string& name = "game") : name_(name) {}
  QString dir() const { return tmp_.path() + "/"; }
  void write(const std::string& file, const std::string& bytes) {
    QFile f(dir() + QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  void writeLines(const std::string& file, const std::vector<std::string>& lines) { write(file, join(lines)); }
  std::string read(const std::string& file) const {
    QFile f(dir() + QString::fromStdString(file));
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    QByteArray b = f.readAll();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
  }
  bool exists(const std::string& file) const { return QFile::exists(dir() + QString::fromStdString(file)); }

  // A configuration written with LF line ends, so a rewrite (CR LF) shows.
  void writeStandardFiles(std::vector<std::pair<int, std::string>> overrides = {}) {
    std::vector<std::string> ini = corvant::e2e::smallGameIni();
    ini[95] = "carried through";
    for (auto& [i, v] : overrides) ini[static_cast<size_t>(i)] = v;
    std::string lf;
    for (auto& l : ini) lf += l + "\n";
    write(name_ + ".ini", lf);
    write(name_ + ".rgs", join(std::vector<std::string>(251)));
    write(name_ + ".obz", join({"lamp"}));
    write(name_ + ".obx", join({"lamp", "Old lamp", "", "", "", "", "", ""}));
  }

  const std::string& name() const { return name_; }

 private:
  QTemporaryDir tmp_;
  std::string name_;
};

struct Result {
  int exitCode;
  std::string stderrText;
};

using Environment = std::vector<std::pair<QString, QString>>;

// Starts the program offscreen, as the tests see it, with `extra` added to
// the environment.
void start(QProcess& p, const QString& program, const QStringList& args, const QString& cwd,
           const Environment& extra = {}) {
  p.setProgram(program);
  p.setArguments(args);
  p.setWorkingDirectory(cwd);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  for (const auto& [name, value] : extra) env.insert(name, value);
  p.setProcessEnvironment(env);
  p.start();
  ASSERT_TRUE(p.waitForStarted());
}

// Waits, up to `ms`, until `done` holds; polls without holding up the
// program under test.
bool waitUntil(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(10);
  }
  return true;
}

// Once `reached` shows that a started game got where the test needs it, ends
// the game with SIGTERM. What the program writes to stderr is collected in
// `err` all along, so a full pipe cannot hold it up and `reached` may look
// at it.
void terminateOnceReached(QProcess& p, QByteArray& err, const std::function<bool()>& reached) {
  bool ended = false;
  const bool got = waitUntil([&] {
    ended = p.waitForFinished(0) || p.state() != QProcess::Running;
    err += p.readAllStandardError();
    return ended || reached();
  }, 30000);
  ASSERT_FALSE(ended) << "the game ended before it was told to: " << err.toStdString();
  ASSERT_TRUE(got) << "the game never got where the test needs it: " << err.toStdString();
  ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(10000)) << "SIGTERM did not end the program";
  err += p.readAllStandardError();
}

Result runProgram(const QString& program, const QStringList& args, const QString& cwd, int timeoutMs = 60000,
                  const Environment& extra = {}) {
  QProcess p;
  start(p, program, args, cwd, extra);
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
    ADD_FAILURE() << "the program did not end";
  }
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError().toStdString()};
}

}  // namespace

TEST(EndToEnd, GameStartsRunsItsScriptsAndSavesItsState) {
  // Both ways of starting a game: the .ini path, and the executable copied
  // into the folder under the game's name.
  for (bool copied : {false, true}) {
    Game g("castle");
    g.writeStandardFiles({{6, "intro"}});
    g.writeLines("start.scp", {"/ must exist"});
    g.writeLines("intro.scp", {"'The castle gate is open.'", "loadregs extra,5,0,1", "reset objs,lamp",
                               "saveregs backup", "encerrar 0"});
    g.writeLines("extra.rgs", {"five", "six"});
    g.writeLines("lamp.obj", {"lamp", "Old lamp", "A dusty lamp", "hall", "lamp.png", "", "", ""});

    QString program = CORVANT_EXE;
    QStringList args{"--start"};
    if (copied) {
      program = g.dir() + "castle";
      ASSERT_TRUE(QFile::copy(CORVANT_EXE, program));
    } else {
      args << g.dir() + "castle.ini";
    }
    const Result r = runProgram(program, args, copied ? g.dir() : QDir::tempPath());
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;

    const auto ini = splitCrLf(g.read("castle.ini"));
    ASSERT_GE(ini.size(), 110u) << "copied=" << copied;
    EXPECT_EQ(ini[4], "castle");
    EXPECT_EQ(ini[5], "250");
    EXPECT_EQ(ini[6], "intro");
    EXPECT_EQ(ini[7], "intro");
    EXPECT_EQ(ini[11], "320");
    EXPECT_EQ(ini[12], "200");
    EXPECT_EQ(ini[95], "carried through");
    const auto rgs = splitCrLf(g.read("castle.rgs"));
    ASSERT_EQ(rgs.size(), 251u);
    EXPECT_EQ(rgs[5], "five");
    EXPECT_EQ(rgs[6], "six");
    EXPECT_EQ(splitCrLf(g.read("backup.rgs")), rgs);
    EXPECT_EQ(splitCrLf(g.read("castle.obx")).at(3), "hall");
    EXPECT_EQ(splitCrLf(g.read("castle.obz")), std::vector<std::string>{"lamp"});
    EXPECT_EQ(splitCrLf(g.read("castle.nrg")).size(), 251u);
  }
}

TEST(EndToEnd, TerminationSignalEndsAWaitingGameAndSaves) {
  Game g;
  g.writeStandardFiles();
  g.writeLines("start.scp", {"loadregs extra,0,0,0", "encerrar 200"});  // waits 100 s
  g.writeLines("extra.rgs", {"zero"});
  QProcess p;
  start(p, CORVANT_EXE, {"--trace", g.dir() + "trace.txt", "--start", g.dir() + "game.ini"}, QDir::tempPath());
  // A line is traced once it has run: after loadregs the game is in its wait.
  QByteArray err;
  terminateOnceReached(p, err, [&] { return g.read("trace.txt").find(": loadregs ") != std::string::npos; });
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_TRUE(g.exists("game.nrg"));  // written only by shutdown
  EXPECT_EQ(splitCrLf(g.read("game.rgs")).at(0), "zero");
  EXPECT_EQ(splitCrLf(g.read("game.ini")).size(), 110u);
}

TEST(EndToEnd, MissingConfigurationIsReportedAndNothingIsWritten) {
  Game g;
  const Result r = runProgram(CORVANT_EXE, {"--start", g.dir() + "game.ini"}, QDir::tempPath());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.stderrText.find("game.ini"), std::string::npos) << r.stderrText;
  EXPECT_TRUE(QDir(g.dir()).isEmpty());
}

TEST(EndToEnd, MissingStartScriptEndsAndKeepsTheSavedGame) {
  Game g;
  g.writeStandardFiles();
  g.writeLines("game.rgs", {"precious"});
  const Result r = runProgram(CORVANT_EXE, {"--start", g.dir() + "game.ini"}, QDir::tempPath());
  EXPECT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(g.read("game.rgs"), "precious\r\n");
  EXPECT_FALSE(g.exists("game.nrg"));
}

TEST(EndToEnd, TraceOptionWritesTheLinesThatRan) {
  Game g;
  g.writeStandardFiles();
  g.writeLines("start.scp", {":begin", "encerrar 0"});
  const QString trace = g.dir() + "trace.txt";
  const Result r = runProgram(CORVANT_EXE, {"--trace", trace, "--start", g.dir() + "game.ini"}, QDir::tempPath());
  EXPECT_EQ(r.exitCode, 0) << r.stderrText;
  const std::string t = g.read("trace.txt");
  EXPECT_NE(t.find("Executando script: start.scp"), std::string::npos) << t;
  EXPECT_NE(t.find("   0: :begin <-"), std::string::npos) << t;
  EXPECT_NE(t.find("   1: encerrar "), std::string::npos) << t;
}

TEST(EndToEnd, ScriptFailureShowsWhereAndTheGameGoesOn) {
  Game g;
  g.writeStandardFiles();
  g.writeLines("start.scp", {"'an unclosed text block"});
  QProcess p;
  start(p, CORVANT_EXE, {"--start", g.dir() + "game.ini"}, QDir::tempPath());
  QByteArray err;
  terminateOnceReached(p, err, [&] { return err.contains("start.scp, line"); });
  // Still alive after the failure: the signal ends it as it ends any game,
  // through shutdown, which saves.
  EXPECT_NE(err.indexOf("start.scp, line"), -1) << err.toStdString();
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_TRUE(g.exists("game.nrg"));  // written only by shutdown
}

TEST(EndToEnd, BundledDemoPlaysWithoutErrors) {
  Game g("demo");
  for (const QString& name : QDir(CORVANT_DEMO_DIR).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(QString(CORVANT_DEMO_DIR) + "/" + name, g.dir() + name));
  QProcess p;
  start(p, CORVANT_EXE, {"--trace", g.dir() + "trace.txt", "--start", g.dir() + "demo.ini"}, QDir::tempPath());
  // The start script goes on into the first place's lines; the end of that
  // run is traced, and the game then waits for the player.
  QByteArray err;
  terminateOnceReached(p, err, [&] { return g.read("trace.txt").find("<-Encerrou a execu") != std::string::npos; });
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_EQ(err.indexOf("corvant:"), -1) << err.toStdString();
  const auto rgs = splitCrLf(g.read("demo.rgs"));
  ASSERT_GE(rgs.size(), 6u);
  EXPECT_EQ(rgs[1], "1");                               // one visit
  EXPECT_EQ(rgs[2], "Welcome back, traveller.");        // the English capture
  EXPECT_EQ(rgs[5], "Bem-vindo de volta, viajante.");   // the Portuguese one
  EXPECT_EQ(rgs[4], "10");                              // worked out by the subroutine
}

// A script that loops for ever, with or without a wait in the loop, still
// ends at once on SIGTERM or SIGINT, and shutdown saves what it did.
TEST(EndToEnd, QuitSignalsEndAScriptThatLoopsForEver) {
  struct Case {
    int signal;
    std::vector<std::string> script;
  } cases[] = {
      {SIGTERM, {":loop", "inc 1", "pausa 1", "goto loop"}},
      {SIGINT, {":loop", "inc 1", "pausa 1", "goto loop"}},
      {SIGTERM, {":loop", "inc 1", "goto loop"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.signal) + " " + std::to_string(c.script.size()) + " lines");
    Game g;
    g.writeStandardFiles();
    g.writeLines("start.scp", c.script);
    const QString trace = g.dir() + "trace.txt";
    QProcess p;
    start(p, CORVANT_EXE, {"--trace", trace, "--start", g.dir() + "game.ini"}, QDir::tempPath());
    ASSERT_TRUE(waitUntil([&] { return g.read("trace.txt").find("goto loop") != std::string::npos; }, 30000))
        << "the loop never started";
    ::kill(static_cast<pid_t>(p.processId()), c.signal);
    ASSERT_TRUE(p.waitForFinished(5000)) << "the signal did not end the program";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(g.exists("game.nrg"));  // written only by shutdown
    const auto rgs = splitCrLf(g.read("game.rgs"));
    ASSERT_EQ(rgs.size(), 251u);
    EXPECT_GT(std::atoi(rgs[1].c_str()), 0) << "the loop's count was not saved";
  }
}

// A script that starts itself for ever fails with a message instead of
// overflowing the stack; the game lives on and saves everything at the end.
TEST(EndToEnd, AScriptStartingItselfForEverFailsAndTheGameLivesOn) {
  Game g;
  g.writeStandardFiles();
  g.writeLines("start.scp", {"inc 1", "script\xA7 start"});
  QProcess p;
  start(p, CORVANT_EXE, {"--start", g.dir() + "game.ini"}, QDir::tempPath());
  QByteArray err;
  ASSERT_TRUE(waitUntil([&] {
    p.waitForReadyRead(50);
    err += p.readAllStandardError();
    return err.contains("deep without ending") || p.state() != QProcess::Running;
  }, 30000)) << err.toStdString();
  ASSERT_EQ(p.state(), QProcess::Running) << "the program died: " << err.toStdString();
  ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(5000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_EQ(splitCrLf(g.read("game.rgs")).at(1), "200");
}

// A configuration that start-up finds fault with is kept as its author wrote
// it, in name.ini.bak, before shutdown rewrites it; a clean one gets no copy.
// A copy left by an earlier run is older, so closer to the author's file,
// and stays.
TEST(EndToEnd, AFaultyConfigurationIsKeptBesideItsRewrite) {
  std::vector<std::string> lines(110);
  lines[5] = "250";
  lines[11] = "320";
  lines[12] = "200";
  const std::string clean = join(lines);
  lines[11] = "wide";
  const std::string wide = join(lines);
  const struct {
    const char* what;
    std::string ini;
    const char* earlierCopy;  // name.ini.bak before the run; null: none
    bool copied;
  } cases[] = {
      {"empty", "", nullptr, true},
      {"short", "1\r\n2\r\n", nullptr, true},
      {"garbage", std::string("\xFF\x01garbage\n\0zz\rwhat", 18), nullptr, true},
      {"not a number", wide, nullptr, true},
      {"faulty, copy from an earlier run", "", "the author's first file", false},
      {"clean", clean, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    g.writeStandardFiles();
    g.write("game.ini", c.ini);
    if (c.earlierCopy) g.write("game.ini.bak", c.earlierCopy);
    g.writeLines("start.scp", {"encerrar 0"});
    const Result r = runProgram(CORVANT_EXE, {"--start", g.dir() + "game.ini"}, QDir::tempPath());
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_GE(splitCrLf(g.read("game.ini")).size(), 101u);  // rewritten all the same
    if (c.copied) {
      EXPECT_EQ(g.read("game.ini.bak"), c.ini);
      EXPECT_NE(r.stderrText.find("game.ini.bak"), std::string::npos) << r.stderrText;
    } else if (c.earlierCopy) {
      EXPECT_EQ(g.read("game.ini.bak"), c.earlierCopy);
      EXPECT_NE(r.stderrText.find("game.ini.bak"), std::string::npos) << r.stderrText;
    } else {
      EXPECT_FALSE(g.exists("game.ini.bak"));
      EXPECT_EQ(r.stderrText.find(".bak"), std::string::npos) << r.stderrText;
    }
  }
}

// On a machine without a sound card the sound library and the browser have
// much to say on the terminal; a player needs only the line saying sounds
// are off. --verbose lets the libraries speak.
TEST(EndToEnd, LibrariesKeepQuietOnTheTerminalUnlessVerbose) {
  Game g;
  g.writeStandardFiles({{26, "2"}});  // the HTML page from the start: the browser starts up
  ASSERT_TRUE(QFile::copy(QString(CORVANT_DEMO_DIR) + "/click.wav", g.dir() + "click.wav"));
  g.writeLines("start.scp", {"playsnd click.wav", "msg= A page", "encerrar 0"});
  // ALSA is what complains where there is no card; the sandbox is turned
  // off as it is for root, which the browser also reports.
  const Environment env{{"SDL_AUDIODRIVER", "alsa"}, {"QTWEBENGINE_DISABLE_SANDBOX", "1"}};
  auto count = [](const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };

  const Result verbose =
      runProgram(CORVANT_EXE, {"--verbose", "--start", g.dir() + "game.ini"}, QDir::tempPath(), 60000, env);
  EXPECT_EQ(verbose.exitCode, 0) << verbose.stderrText;
  EXPECT_NE(verbose.stderrText.find("qt.webenginecontext"), std::string::npos) << verbose.stderrText;
  const bool noCard = count(verbose.stderrText, "No sound device") == 1;
  if (noCard) {
    EXPECT_NE(verbose.stderrText.find("ALSA lib"), std::string::npos) << verbose.stderrText;
  }

  const Result quiet = runProgram(CORVANT_EXE, {"--start", g.dir() + "game.ini"}, QDir::tempPath(), 60000, env);
  EXPECT_EQ(quiet.exitCode, 0) << quiet.stderrText;
  for (const char* noise : {"ALSA lib", "qt.webenginecontext", "Init Parameters", "Sandboxing disabled"})
    EXPECT_EQ(quiet.stderrText.find(noise), std::string::npos) << noise << " in:\n" << quiet.stderrText;
  if (noCard) {
    EXPECT_EQ(count(quiet.stderrText, "No sound device"), 1u) << quiet.stderrText;
  }
}

namespace {

struct Headless {
  int exitCode;
  std::string out, err;
};

// Runs the program as on a machine without a display: no DISPLAY, no
// WAYLAND_DISPLAY and no QT_QPA_PLATFORM, whatever the tests run under.
Headless runWithoutDisplay(const QStringList& args, const Environment& extra = {}) {
  QProcess p;
  p.setProgram(CORVANT_EXE);
  p.setArguments(args);
  p.setWorkingDirectory(QDir::tempPath());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  for (const auto& [name, value] : extra) env.insert(name, value);
  p.setProcessEnvironment(env);
  p.start();
  if (!p.waitForStarted() || !p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    ADD_FAILURE() << "the program did not end";
  }
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
          p.readAllStandardError().toStdString()};
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A small game whose start script puts two text links on the screen.
void writeLinkGame(Game& g, const std::vector<std::string>& start) {
  g.writeStandardFiles();
  g.writeLines("start.scp", start);
}

}  // namespace

// The bundled demo, played by its input file from the name prompt to the
// ending, where Leave ends the program; with a snapshot after each input.
TEST(Headless, DemoPlaysToItsEndingWithoutADisplay) {
  Game g("demo");
  for (const QString& name : QDir(CORVANT_DEMO_DIR).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(QString(CORVANT_DEMO_DIR) + "/" + name, g.dir() + name));
  const QString play = QString(CORVANT_DEMO_DIR) + "/demo.play";
  const QString shots = g.dir() + "shots/more";  // made, parents and all
  const Headless r = runWithoutDisplay(
      {"--headless", "--input", play, "--shots", shots, "--trace", g.dir() + "trace.txt", g.dir() + "demo.ini"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(contains(r.err, "corvant:")) << r.err;

  // The hilltop's panorama, the letter, the sunset and the rain were seen
  // on the way, in that order; the box opened (the ending's own lines ran),
  // then Leave ended the game.
  const std::string trace = g.read("trace.txt");
  size_t seen = 0;
  for (const char* scene : {"panorama.scp", "letter.scp", "sunset.scp", "rainlake.scp"}) {
    seen = trace.find(std::string("Executando script: ") + scene, seen);
    ASSERT_NE(seen, std::string::npos) << scene << " did not run in its turn:\n" << trace;
  }
  const size_t ending = trace.find("   9: script ending");
  ASSERT_NE(ending, std::string::npos) << trace;
  const size_t leave = trace.find("Executando script: leave.scp", ending);
  ASSERT_NE(leave, std::string::npos) << trace;
  EXPECT_NE(trace.find("encerrar", leave), std::string::npos) << trace;
  EXPECT_EQ(splitCrLf(g.read("demo.ini")).at(10), "lake");  // saved at the end
  const auto objects = splitCrLf(g.read("demo.obx"));
  ASSERT_GE(objects.size(), 20u);
  EXPECT_EQ(objects[16], "key");
  EXPECT_EQ(objects[19], "jog");  // carried

  // One snapshot at the start and one after each input but the last,
  // which ended the game; each shows a screen, not an empty window.
  std::vector<std::string> kinds;
  QFile file(play);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QByteArray word = line.trimmed().split(' ').first();
    if (!word.isEmpty() && !word.startsWith('#')) kinds.push_back(word.toStdString());
  }
  ASSERT_GE(kinds.size(), 5u);
  kinds.pop_back();
  kinds.insert(kinds.begin(), "start");
  QStringList expected;
  for (size_t i = 0; i < kinds.size(); ++i)
    expected << QString::asprintf("%03d-%s.png", static_cast<int>(i), kinds[i].c_str());
  EXPECT_EQ(QDir(shots).entryList(QDir::Files, QDir::Name), expected);
  QImage first, last;
  for (const QString& name : expected) {
    SCOPED_TRACE(name.toStdString());
    const QImage shot(shots + "/" + name);
    ASSERT_EQ(shot.size(), QSize(640, 460));
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 7)
      for (int x = 0; x < shot.width(); x += 7) colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 20) << "a blank snapshot";
    if (first.isNull()) first = shot;
    last = shot;
  }
  EXPECT_NE(first, last);
}

// A script failure ends a headless game at once: the message says what and
// where, no later input goes in, and the game is saved as it stood.
TEST(Headless, ScriptFailureEndsTheGameAndSaysWhere) {
  Game g;
  writeLinkGame(g, {"lnkscr= Fail,boom,10,10", "lnkscr= Later,later,10,60"});
  g.writeLines("boom.scp", {"reg= 1,before", "/ the next line fails", "'an unclosed text block"});
  g.writeLines("later.scp", {"reg= 2,later"});
  g.writeLines("game.play", {"click Tela 14 16", "click Tela 14 66", "wait 10"});
  const Headless r = runWithoutDisplay({"--headless", "--input", g.dir() + "game.play", g.dir() + "game.ini"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_TRUE(contains(r.err, "text block is not closed")) << r.err;
  EXPECT_TRUE(contains(r.err, "boom.scp, line")) << r.err;
  EXPECT_TRUE(contains(r.err, "'an unclosed text block")) << r.err;
  const auto rgs = splitCrLf(g.read("game.rgs"));
  ASSERT_EQ(rgs.size(), 251u);
  EXPECT_EQ(rgs[1], "before");
  EXPECT_EQ(rgs[2], "") << "an input went in after the failure";
}

// A malformed line is found before the game starts: nothing in the game's
// folder changes.
TEST(Headless, MalformedInputFileStopsBeforeTheGameStarts) {
  Game g;
  writeLinkGame(g, {"reg= 1,ran", "encerrar 0"});
  g.writeLines("game.play", {"# fine so far", "wait 10", "wait soon", "key Enter"});
  const std::string ini = g.read("game.ini");
  const Headless r = runWithoutDisplay({"--headless", "--input", g.dir() + "game.play", g.dir() + "game.ini"});
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_TRUE(contains(r.err, "game.play, line 3: expected 'wait MS'")) << r.err;
  EXPECT_EQ(g.read("game.ini"), ini);
  EXPECT_FALSE(g.exists("game.nrg"));
  EXPECT_EQ(splitCrLf(g.read("game.rgs")).at(1), "");
}

// A line that reads well but cannot be carried out in the game as it
// stands stops the game there, naming the line.
TEST(Headless, InputThatCannotBeCarriedOutStopsTheGame) {
  const struct {
    const char* line;
    const char* says;
  } cases[] = {
      {"click Nothing 1 1", "the main window has no component named Nothing"},
      {"click MapJog 1 1", "MapJog is not on screen"},
      {"click Tela 5000 10", "5000,10 lies outside Tela"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Game g;
    writeLinkGame(g, {"reg= 1,ran"});
    g.writeLines("game.play", {"wait 0", c.line, "type NEVER"});
    const Headless r = runWithoutDisplay({"--headless", "--input", g.dir() + "game.play", g.dir() + "game.ini"});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_TRUE(contains(r.err, "game.play, line 2: " + std::string(c.says))) << r.err;
    EXPECT_EQ(splitCrLf(g.read("game.rgs")).at(1), "ran");  // the game had started
  }
}

// Inputs that run out, or a time limit that does, leave a game still
// running: each has its own status, and the game is saved at the end.
TEST(Headless, GameThatDoesNotEndGetsItsOwnStatus) {
  const struct {
    const char* what;
    std::vector<std::string> start;
    std::vector<std::string> inputs;  // empty: no --input
    QStringList options;
    int status;
    const char* says;
  } cases[] = {
      {"inputs run out", {"reg= 1,ran"}, {"wait 10", "key Enter"}, {}, 3,
       "the game did not end: no inputs left after"},
      {"no inputs at all", {"reg= 1,ran"}, {}, {}, 3, "no inputs left after the start"},
      {"a loop that waits", {":loop", "inc 1", "pausa 1", "goto loop"}, {}, {"--timeout", "1"}, 4,
       "time limit of 1 s (--timeout); start.scp was still running"},
      {"a loop that never lets events in", {":loop", "inc 1", "goto loop"}, {}, {"--timeout", "1"}, 4,
       "start.scp was still running"},
      {"a long wait", {"reg= 1,ran"}, {"wait 3600000"}, {"--timeout", "1"}, 4,
       "the last input was"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    writeLinkGame(g, c.start);
    QStringList args{"--headless"};
    args << c.options;
    if (!c.inputs.empty()) {
      g.writeLines("game.play", c.inputs);
      args << "--input" << g.dir() + "game.play";
    }
    args << g.dir() + "game.ini";
    const Headless r = runWithoutDisplay(args);
    EXPECT_EQ(r.exitCode, c.status) << r.err;
    EXPECT_TRUE(contains(r.err, c.says)) << r.err;
    EXPECT_TRUE(g.exists("game.nrg"));  // written only by shutdown
    EXPECT_NE(splitCrLf(g.read("game.rgs")).at(1), "");
  }
}

// `wait` lets the game's own timers run; a game that ends itself during a
// wait ends the run at once with status 0.
TEST(Headless, WaitLetsTheTimersRunAndTheGameEndItself) {
  Game g;
  writeLinkGame(g, {"runtime 1,tick,20", "fim"});
  g.writeLines("tick.scp", {"inc 1", "if> 1,2,encerrar,0"});
  g.writeLines("game.play", {"wait 3600000"});
  const Headless r = runWithoutDisplay({"--headless", "--input", g.dir() + "game.play", g.dir() + "game.ini"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(splitCrLf(g.read("game.rgs")).at(1), "3");
}

// Headless means silent whatever the sound settings say (SDL's disk driver
// would write what plays into a file), and it takes the display platform
// the user names.
TEST(Headless, SilentAndOnThePlatformTheUserNames) {
  Game g;
  writeLinkGame(g, {"playsnd click.wav", "pausa 20", "encerrar 0"});
  ASSERT_TRUE(QFile::copy(QString(CORVANT_DEMO_DIR) + "/click.wav", g.dir() + "click.wav"));
  const QString sound = g.dir() + "sound.raw";
  const Environment disk{{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", sound}};
  const Headless r = runWithoutDisplay({"--headless", g.dir() + "game.ini"}, disk);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(QFile::exists(sound)) << r.err;

  const Headless bogus =
      runWithoutDisplay({"--headless", g.dir() + "game.ini"}, {{"QT_QPA_PLATFORM", "no-such-platform"}});
  EXPECT_NE(bogus.exitCode, 0);
  EXPECT_TRUE(contains(bogus.err, "no-such-platform")) << bogus.err;
}

// --help needs no display and names every option; a usage error shows the
// same usage lines.
TEST(Headless, HelpAndUsage) {
  const Headless help = runWithoutDisplay({"--help"});
  EXPECT_EQ(help.exitCode, 0) << help.err;
  for (const char* option : {"--trace FILE", "--start", "--verbose", "--headless", "--input FILE", "--shots DIR",
                             "--timeout SECONDS", "--help", "xz", "Exit status"})
    EXPECT_TRUE(contains(help.out, option)) << option << " in:\n" << help.out;

  const Headless wrong = runWithoutDisplay({"--shots", "dir", "game.ini"});
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_TRUE(contains(wrong.err, "--input, --shots and --timeout go with --headless")) << wrong.err;
  const std::string usage = help.out.substr(0, help.out.find("\n\n"));
  EXPECT_TRUE(contains(wrong.err, usage)) << wrong.err;
}
