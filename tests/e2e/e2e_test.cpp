// Runs the built program on small game folders and checks what it saved.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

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
    std::vector<std::string> ini(110);
    ini[5] = "250";
    ini[6] = ini[7] = ini[8] = "start";
    ini[11] = "320";
    ini[12] = "200";
    ini[26] = "1";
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
