#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include "app/program.h"
#include "engine/driver.h"
#include "engine/guard.h"
#include "windows/mainwindow.h"
#include "runtime/startup.h"
#include "support/gamefolder.h"
#include "support/program.h"
#include "text/strings.h"

using namespace corvant;
using corvant::test::GameFolder;
using corvant::test::TestHost;

TEST(StartupLaunch, GameFromTheIniPathOrFromTheExecutable) {
  const QString exe = "/opt/games/aventura/aventura.exe";
  struct Case {
    QStringList args;
    QString folder, name, arg, trace;
    bool chdir;
  } cases[] = {
      {{"x"}, "/opt/games/aventura/", "aventura", "", "", false},
      {{"x", "xz"}, "/opt/games/aventura/", "aventura", "xz", "", false},
      {{"x", "/g/demo/Demo.INI", "xz"}, "/g/demo/", "Demo", "xz", "", true},
      {{"x", "--trace", "/tmp/t.txt", "/g/demo/demo.ini"}, "/g/demo/", "demo", "", "/tmp/t.txt", true},
      {{"x", "--trace=/tmp/u.txt"}, "/opt/games/aventura/", "aventura", "", "/tmp/u.txt", false},
  };
  for (const auto& c : cases) {
    const LaunchOptions o = parseLaunch(c.args, exe);
    EXPECT_EQ(o.gameFolder, c.folder) << c.args.join(' ').toStdString();
    EXPECT_EQ(o.gameName, c.name);
    EXPECT_EQ(o.commandArg, c.arg);
    EXPECT_EQ(o.traceFile, c.trace);
    EXPECT_EQ(o.changeDirectory, c.chdir);
  }
  EXPECT_EQ(parseLaunch({"x"}, "/usr/bin/corvant").gameName, "corvant");
  EXPECT_FALSE(parseLaunch({"x", "--trace"}, exe).error.isEmpty());
}

TEST(StartupLaunch, HeadlessOptionsAndTheirMistakes) {
  const QString exe = "/opt/games/aventura/aventura.exe";
  const QString here = QDir::currentPath() + "/";
  struct Case {
    QStringList args;
    QString input, shots;
    int timeout;
    const char* error;  // part of the usage error; null: none
  } cases[] = {
      {{"x", "--headless", "/g/demo.ini"}, "", "", LaunchOptions::kDefaultHeadlessTimeout, nullptr},
      {{"x", "--headless", "--input", "/p/demo.play", "--shots", "/tmp/s", "--timeout", "30"},
       "/p/demo.play", "/tmp/s", 30, nullptr},
      {{"x", "--input=/p/a.play", "--shots=/tmp/s", "--timeout=0", "--headless"}, "/p/a.play", "/tmp/s", 0, nullptr},
      // Named from where the program starts, before it moves to the game.
      {{"x", "--headless", "--input", "a.play", "--shots", "s"}, here + "a.play", here + "s", 300, nullptr},
      {{"x", "--headless", "--timeout", "604800"}, "", "", 604800, nullptr},
      {{"x", "--input", "a.play"}, "", "", 300, "--input, --shots and --timeout go with --headless"},
      {{"x", "--timeout=5", "g.ini"}, "", "", 300, "go with --headless"},
      {{"x", "--headless", "--input"}, "", "", 300, "--input needs a file name"},
      {{"x", "--headless", "--input="}, "", "", 300, "--input needs a file name"},
      {{"x", "--headless", "--shots"}, "", "", 300, "--shots needs a folder name"},
      {{"x", "--headless", "--timeout"}, "", "", 300, "--timeout needs a number of seconds"},
      {{"x", "--headless", "--timeout", "-1"}, "", "", 300, "not '-1'"},
      {{"x", "--headless", "--timeout", "1.5"}, "", "", 300, "not '1.5'"},
      {{"x", "--headless", "--timeout", "604801"}, "", "", 300, "not '604801'"},
      {{"x", "--headless", "--timeout", "soon"}, "", "", 300, "not 'soon'"},
      {{"x", "--trace", "t.txt", "--trace"}, "", "", 300, "--trace needs a file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const LaunchOptions o = parseLaunch(c.args, exe);
    if (c.error) {
      EXPECT_NE(o.error.toStdString().find(c.error), std::string::npos) << o.error.toStdString();
      continue;
    }
    EXPECT_TRUE(o.error.isEmpty()) << o.error.toStdString();
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.inputFile, c.input);
    EXPECT_EQ(o.shotsDir, c.shots);
    EXPECT_EQ(o.timeoutSeconds, c.timeout);
  }
  EXPECT_FALSE(parseLaunch({"x", "g.ini"}, exe).headless);
  EXPECT_TRUE(parseLaunch({"x", "--help"}, exe).help);
  EXPECT_TRUE(parseLaunch({"x", "g.ini", "-h"}, exe).help);
  EXPECT_FALSE(parseLaunch({"x", "g.ini"}, exe).help);
}

TEST(StartupLaunch, ScaleAndThePlayersSwitches) {
  const QString exe = "/opt/games/aventura/aventura";
  struct Case {
    QStringList args;
    double scale;
    const char* error;  // part of the usage error; null: none
  } cases[] = {
      {{"x", "g.ini"}, 0, nullptr},
      {{"x", "--scale", "2", "g.ini"}, 2, nullptr},
      {{"x", "--scale=1.5"}, 1.5, nullptr},
      {{"x", "--scale", "0.5"}, 0.5, nullptr},
      {{"x", "--scale", "8"}, 8, nullptr},
      {{"x", "--scale"}, 0, "--scale needs a number"},
      {{"x", "--scale", "0"}, 0, "not '0'"},
      {{"x", "--scale", "0.4"}, 0, "not '0.4'"},
      {{"x", "--scale", "9"}, 0, "not '9'"},
      {{"x", "--scale", "nan"}, 0, "not 'nan'"},
      {{"x", "--scale", "big"}, 0, "not 'big'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const LaunchOptions o = parseLaunch(c.args, exe);
    EXPECT_EQ(o.scale, c.scale);
    if (c.error) EXPECT_NE(o.error.toStdString().find(c.error), std::string::npos) << o.error.toStdString();
    else EXPECT_TRUE(o.error.isEmpty()) << o.error.toStdString();
  }
  const LaunchOptions all =
      parseLaunch({"x", "--debug", "--speak", "--smooth", "--version", "--install-launcher", "/g/demo.ini"}, exe);
  EXPECT_TRUE(all.error.isEmpty());
  EXPECT_TRUE(all.debug && all.speak && all.smooth && all.version && all.installLauncher);
  EXPECT_EQ(all.gameName, "demo");
  const LaunchOptions none = parseLaunch({"x", "/g/demo.ini"}, exe);
  EXPECT_FALSE(none.debug || none.speak || none.smooth || none.version || none.installLauncher);
}

// The help names every option, and the usage line shown with an error
// is the help's first line.
TEST(StartupLaunch, HelpListsEveryOption) {
  const std::string help = launchHelp().toStdString();
  for (const char* option : {"--trace FILE", "--start", "--verbose", "--headless", "--input FILE", "--shots DIR",
                             "--timeout SECONDS", "--help", "--version", "--debug", "--speak", "--scale N",
                             "--smooth", "--install-launcher", "xz", "wait MS", "click SURFACE X Y", "key NAME", "hold NAME MS",
                             "type TEXT"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  EXPECT_EQ(help.rfind(launchUsage().toStdString(), 0), 0u);
}

TEST(StartupConfiguration, ReadsAnyLineEndPadsTo110AndTakesTheStateVariables) {
  GameFolder f;
  f.writeRaw("g.ini", "0\r\n1\n2\r3\r\n\r\n120\r\nintro\r\ncur\nret\robj\r\npos\r\n900\r\n420\r\n");
  GameState s;
  s.paths.gameFolder = f.path();
  s.paths.gameName = "g";
  ASSERT_TRUE(readConfiguration(s).empty());
  EXPECT_EQ(s.config.size(), 110);
  EXPECT_EQ(s.config.at(3), "3");
  EXPECT_EQ(s.config.at(4), "");
  EXPECT_EQ(s.registerCount, 120);
  EXPECT_EQ(s.registers.size(), 121u);
  EXPECT_EQ(s.iniScp, "intro");
  EXPECT_EQ(s.script, "cur");
  EXPECT_EQ(s.retScp, "ret");
  EXPECT_EQ(s.objeto, "obj");
  EXPECT_EQ(s.posic, "pos");
  EXPECT_EQ(s.saveName(), "g");
}

TEST(StartupConfiguration, BadNumbersAreReportedWithFileAndLineAndTakeDefaults) {
  GameFolder f;
  f.writeConfig("g", {{5, "lots"}, {11, "wide"}, {12, "0"}});
  GameState s;
  s.paths.gameFolder = f.path();
  s.paths.gameName = "g";
  auto messages = readConfiguration(s);
  const WindowSize size = configuredWindowSize(s, messages);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_FALSE(messages[0].fatal);
  EXPECT_TRUE(text::contains(messages[0].text, "g.ini, line 6")) << messages[0].text;
  EXPECT_TRUE(text::contains(messages[1].text, "line 12")) << messages[1].text;
  EXPECT_TRUE(text::contains(messages[2].text, "line 13")) << messages[2].text;
  EXPECT_EQ(s.registerCount, 250);
  EXPECT_EQ(size.width, 900);
  EXPECT_EQ(size.height, 420);
}

// Numbers far beyond any game are refused like numbers that do not convert;
// the largest sensible ones are taken.
TEST(StartupConfiguration, AbsurdCountsAndSizesAreRefusedAtTheirBounds) {
  struct Case {
    std::map<int, std::string> config;
    int registers, width, height;
    size_t messages;
  } cases[] = {
      {{{5, "2000000000"}, {11, "1000000"}, {12, "-3"}}, 250, 900, 420, 3},
      {{{5, "100001"}, {11, "8193"}, {12, "8193"}}, 250, 900, 420, 3},
      {{{5, "100000"}, {11, "8192"}, {12, "8192"}}, 100000, 8192, 8192, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config.at(5));
    GameFolder f;
    f.writeConfig("g", c.config);
    GameState s;
    s.paths.gameFolder = f.path();
    s.paths.gameName = "g";
    auto messages = readConfiguration(s);
    const WindowSize size = configuredWindowSize(s, messages);
    EXPECT_EQ(messages.size(), c.messages);
    for (const auto& m : messages) {
      EXPECT_FALSE(m.fatal);
      EXPECT_TRUE(text::contains(m.text, "out of range")) << m.text;
    }
    EXPECT_EQ(s.registerCount, c.registers);
    EXPECT_EQ(s.registers.size(), static_cast<size_t>(c.registers) + 1);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
  }
}

TEST(StartupConfiguration, MissingFileIsFatal) {
  GameFolder f;
  GameState s;
  s.paths.gameFolder = f.path();
  s.paths.gameName = "g";
  auto messages = readConfiguration(s);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].fatal);
  EXPECT_TRUE(text::contains(messages[0].text, "g.ini"));
  EXPECT_FALSE(s.configLoaded);
}

using corvant::test::ProgramOnFolder;

TEST(StartupProgram, ClickingTheOpeningPictureLoadsTheGameAndRunsTheStartScript) {
  GameFolder f;
  f.writeConfig("g", {{6, "intro"}, {11, "300"}, {12, "200"}, {14, "Fundo.png"}});
  f.writeSavedGame("g");
  QImage background(300, 200, QImage::Format_RGB32);
  background.fill(QColor(10, 200, 30));
  ASSERT_TRUE(background.save(f.path() + "fundo.PNG"));  // found without regard to case
  f.write("start.scp", {"/ only has to exist"});
  f.write("intro.scp", {"'hello'", "encerrar 0"});
  ProgramOnFolder p(f);
  ASSERT_TRUE(p.program->startedOk());
  EXPECT_EQ(p.program->mainWindow().Abok0->currentIndex(), TForm1::PageAbertura);

  p.clickOpening(Qt::ControlModifier);  // Ctrl held: no start
  EXPECT_FALSE(p.program->runtime().state.gameLoaded);

  p.clickOpening();
  const GameState& s = p.program->runtime().state;
  EXPECT_TRUE(s.gameLoaded);
  EXPECT_EQ(s.script, "intro");
  EXPECT_EQ(s.textBuffer, "hello");
  EXPECT_TRUE(p.host.quitRequested);
  EXPECT_TRUE(p.host.errors.empty());
  EXPECT_EQ(p.program->mainWindow().Abok0->currentIndex(), TForm1::PageDefault);
  EXPECT_EQ(p.program->mainWindow().size(), QSize(300, 200));
  EXPECT_EQ(p.program->mainWindow().Imp->picture().pixel(150, 100), qRgb(10, 200, 30));
}

TEST(StartupProgram, MissingStartScriptEndsWithoutTouchingTheSavedGame) {
  GameFolder f;
  f.writeConfig("g");
  f.write("g.rgs", {"precious"});
  f.write("g.obz", {});
  f.write("g.obx", {});
  ProgramOnFolder p(f);
  p.clickOpening();
  EXPECT_TRUE(p.host.quitRequested);
  p.program->shutdown();
  EXPECT_EQ(f.read("g.rgs"), std::vector<std::string>{"precious"});
  EXPECT_EQ(f.read("g.ini").size(), 110u);  // the configuration is written back
}

TEST(StartupProgram, UnreadableSavedGameIsReportedAndNothingIsWritten) {
  GameFolder f;
  f.writeConfig("g");
  f.write("start.scp", {"encerrar 0"});
  f.write("g.obz", {});
  f.write("g.obx", {});
  const std::string iniBefore = f.readRaw("g.ini");
  ProgramOnFolder p(f);
  p.clickOpening();
  ASSERT_EQ(p.host.errors.size(), 1u);
  EXPECT_TRUE(text::contains(p.host.errors[0], "g.rgs")) << p.host.errors[0];
  EXPECT_TRUE(p.host.quitRequested);
  EXPECT_EQ(p.host.exitCode, 1);
  p.program->shutdown();
  EXPECT_EQ(f.readRaw("g.ini"), iniBefore);
  EXPECT_FALSE(f.exists("g.rgs"));
}

TEST(StartupProgram, DraggingTheOpeningPictureMovesTheWindow) {
  GameFolder f;
  f.writeConfig("g");
  ProgramOnFolder p(f);
  TForm1& w = p.program->mainWindow();
  w.show();
  const QPoint before = w.pos();
  QTest::mousePress(w.TelAber, Qt::LeftButton, {}, QPoint(10, 10));
  QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), w.TelAber->mapToGlobal(QPointF(40, 30)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.TelAber, &move);
  QTest::mouseRelease(w.TelAber, Qt::LeftButton, Qt::ControlModifier, QPoint(40, 30));
  EXPECT_EQ(w.pos() - before, QPoint(30, 20));
  EXPECT_FALSE(p.program->runtime().state.gameLoaded);
}

TEST(StartupProgram, ClosingTheWindowEndsTheProgramAndShutdownSavesOnce) {
  GameFolder f;
  f.writeConfig("g");
  f.writeSavedGame("g");
  f.write("start.scp", {"loadregs extra,3,0,0"});
  f.write("extra.rgs", {"kept"});
  ProgramOnFolder p(f);
  p.clickOpening();
  ASSERT_TRUE(p.program->runtime().state.gameLoaded);
  EXPECT_FALSE(p.host.quitRequested);
  p.program->mainWindow().close();
  EXPECT_TRUE(p.host.quitRequested);
  p.program->shutdown();
  EXPECT_EQ(f.read("g.rgs").at(3), "kept");
  EXPECT_TRUE(f.exists("g.nrg"));
  f.write("g.nrg", {"untouched"});
  p.program->shutdown();  // a second call writes nothing
  EXPECT_EQ(f.read("g.nrg"), std::vector<std::string>{"untouched"});
}

// Closing the window while a script loops for ever stops the loop; the run
// ends and saves as runs do.
TEST(StartupProgram, ClosingTheWindowStopsAScriptThatLoopsForEver) {
  GameFolder f;
  f.writeConfig("g");
  f.writeSavedGame("g");
  f.write("start.scp", {"/"});
  f.write("loop.scp", {":again", "inc 3", "pausa 1", "goto again"});
  ProgramOnFolder p(f);
  p.clickOpening();
  int pumps = 0;
  std::function<void()> closeLater = [&] {
    if (++pumps == 3) p.window().close();
    else p.host.onPump = closeLater;
  };
  p.host.onPump = closeLater;
  ASSERT_TRUE(runGuarded(p.rt(), [&] { freshRun(p.rt(), "loop"); }));
  EXPECT_TRUE(p.host.quitRequested);
  const int count = std::stoi(p.rt().state.registers.at(3));
  EXPECT_GT(count, 0);
  EXPECT_LT(count, 10);
  EXPECT_EQ(f.read("g.rgs").at(3), std::to_string(count));
}

// The layout refuses sizes no screen has, so a mistyped configuration gets
// its message instead of pictures too large for memory.
TEST(StartupProgram, AnAbsurdLayoutStartsWithDefaultsAndSaysSo) {
  GameFolder f;
  f.writeConfig("g", {{5, "2000000000"}, {11, "1000000"}, {12, "1000000"}, {24, "999999"}, {58, "-999999"},
                      {96, "5000000"}});
  f.writeSavedGame("g");
  f.write("start.scp", {"/"});
  ProgramOnFolder p(f);
  p.clickOpening();
  TForm1& w = p.window();
  EXPECT_EQ(w.Imp->picture().size(), QSize(900, 420));
  EXPECT_LE(w.Tela->picture().width(), cfg::kMaxWindowSide);
  EXPECT_LE(w.MapJog->width(), cfg::kMaxWindowSide);
  EXPECT_EQ(p.rt().state.registers.size(), 251u);
  std::string all;
  for (const auto& e : p.host.errors) all += e + "\n";
  for (const char* line : {"line 6", "line 12", "line 13", "line 25", "line 59", "line 97"})
    EXPECT_TRUE(text::contains(all, line)) << line << " in:\n" << all;
  EXPECT_TRUE(text::contains(all, "out of range")) << all;
}
