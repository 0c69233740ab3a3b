// The authors' console window: there only with --debug, presenting the
// registers (editable), running typed lines, and outlining links over the
// screen without touching the game's pictures.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "app/program.h"
#include "support/gamefolder.h"
#include "support/program.h"
#include "text/strings.h"
#include "windows/debugconsole.h"
#include "windows/mainwindow.h"

using namespace corvant;

namespace {

// Builds a game folder whose start script names register 3 gold and sets it to 12, makes it the
// current directory, and launches a Program with the given options.
struct ConsoleGame {
  explicit ConsoleGame(const QStringList& options) : previous(QDir::currentPath()) {
    f.writeConfig("g");
    f.writeSavedGame("g");
    f.write("start.scp", {"regnome= 3,gold", "reg= 3,12"});
    QDir::setCurrent(f.path());
    // The launch line is corvant, then the options, then the folder's g.ini; the second argument
    // is given to parseLaunch as the executable path.
    program = std::make_unique<Program>(host, parseLaunch(QStringList{"corvant"} + options + QStringList{f.path() + "g.ini"},
                                                          "/usr/bin/corvant"));
  }
  ~ConsoleGame() {
    // The program is torn down first, while the game folder is still the current directory, and
    // only then is the old directory restored.
    program.reset();
    QDir::setCurrent(previous);
  }
  // A cell with no item yet reads as an empty string instead of dereferencing null.
  QString cell(int row, int column) {
    QTableWidgetItem* item = program->debugConsole()->registers->item(row, column);
    return item ? item->text() : QString();
  }
  test::GameFolder f;
  QString previous;
  test::TestHost host;
  std::unique_ptr<Program> program;
};

}  // namespace

TEST(DebugConsoleWindow, IsThereOnlyWithDebug) {
  ConsoleGame plain({});
  EXPECT_EQ(plain.program->debugConsole(), nullptr);
  EXPECT_EQ(plain.program->mainWindow().findChild<QShortcut*>(QStringLiteral("debugConsoleShortcut")), nullptr);
  ConsoleGame headless({"--debug", "--headless"});
  EXPECT_EQ(headless.program->debugConsole(), nullptr);

  ConsoleGame debug({"--debug"});
  ASSERT_NE(debug.program->debugConsole(), nullptr);
  EXPECT_NE(debug.program->mainWindow().findChild<QShortcut*>(QStringLiteral("debugConsoleShortcut")), nullptr);
  debug.program->show();
  DebugConsole* console = debug.program->debugConsole();
  EXPECT_TRUE(console->isVisible());
  // Closed, Ctrl+Shift+D in the game's window brings it back.
  console->close();
  ASSERT_FALSE(console->isVisible());
  TForm1& w = debug.program->mainWindow();
  // The main window must be active for its shortcut to get the key, hence the wait before the
  // click.
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(&w, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(console->isVisible());
}

TEST(DebugConsoleWindow, ShowsTheRegistersTakesEditsAndRunsTypedLines) {
  ConsoleGame g({"--debug"});
  g.program->show();
  DebugConsole& console = *g.program->debugConsole();
  g.program->clickOpeningPicture();
  // The end of the start script's run refreshes the console.
  ASSERT_TRUE(QTest::qWaitFor([&] { return g.cell(3, 2) == QLatin1String("12"); }));
  EXPECT_EQ(g.cell(3, 0), QLatin1String("3"));
  EXPECT_EQ(g.cell(3, 1), QLatin1String("gold"));
  EXPECT_EQ(console.registers->rowCount(), 251);

  // Editing a value or name cell writes straight into the runtime state, with no separate apply
  // step.
  console.registers->item(3, 2)->setText(QStringLiteral("99"));
  EXPECT_EQ(g.program->runtime().state.registers[3], "99");
  console.registers->item(5, 1)->setText(QStringLiteral("silver"));
  EXPECT_EQ(g.program->runtime().state.registerNames[5], "silver");

  // After the edits register 5 is named silver and register 3 holds 99; the expectations show
  // $silver standing for register 5 and #3 for register 3's value, so the line echoes as reg=
  // 5,99.
  QTest::keyClicks(console.command, QStringLiteral("reg= $silver,#3"));
  QTest::keyClick(console.command, Qt::Key_Return);
  EXPECT_EQ(g.program->runtime().state.registers[5], "99");
  EXPECT_TRUE(console.answers->toPlainText().contains(QStringLiteral("reg= 5,99"))) << console.answers->toPlainText().toStdString();
  EXPECT_TRUE(console.command->text().isEmpty());
  EXPECT_EQ(g.cell(5, 2), QLatin1String("99"));
  // Up brings the line back.
  QTest::keyClick(console.command, Qt::Key_Up);
  EXPECT_EQ(console.command->text(), QStringLiteral("reg= $silver,#3"));
}

TEST(DebugConsoleWindow, OutlinesLinksOverTheScreenNotIntoItsPicture) {
  ConsoleGame g({"--debug"});
  g.program->show();
  g.program->clickOpeningPicture();
  Runtime& rt = g.program->runtime();
  // Waits until the game is loaded and no script is running, so nothing repaints the screen during
  // the checks.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rt.state.gameLoaded && rt.interp.runDepth == 0; }));
  PictureSurface& tela = rt.stage.Tela;
  ASSERT_GE(tela.width(), 60);
  ASSERT_GE(tela.height(), 60);
  QImage red(tela.size(), QImage::Format_RGB32);
  red.fill(Qt::red);
  tela.setPicture(red);
  LinkRecord link;
  // The link spans rows 10 to 39, so its outline's bottom edge falls on row 40 at (30, 40), while
  // (30, 25) is inside.
  link.x = 10, link.y = 10, link.width = 40, link.height = 30, link.target = "door";
  rt.state.links.add(LinkGroup::Screen, link);
  const QPoint bottomEdge(30, 40);

  TForm1& w = g.program->mainWindow();
  auto shown = [&] { return w.Tela->grab().toImage().pixelColor(bottomEdge); };
  EXPECT_EQ(shown(), QColor(Qt::red));
  g.program->debugConsole()->outline->setChecked(true);
  const QColor outlined = shown();
  EXPECT_TRUE(outlined == QColor(Qt::black) || outlined == QColor(255, 230, 0)) << outlined.name().toStdString();
  // The outline is painted only on screen; the picture itself keeps its red.
  EXPECT_EQ(tela.picture().pixelColor(bottomEdge), QColor(Qt::red));
  // Inside the link the picture shows through.
  EXPECT_EQ(w.Tela->grab().toImage().pixelColor(30, 25), QColor(Qt::red));
  g.program->debugConsole()->outline->setChecked(false);
  EXPECT_EQ(shown(), QColor(Qt::red));
}
