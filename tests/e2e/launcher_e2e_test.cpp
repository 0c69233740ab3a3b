// `corvant --install-launcher`, run as a player runs it: with no display at
// all, it writes the launcher into $XDG_DATA_HOME, says where, and starts the
// game with this very program; a folder without the game fails with status 1.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct LauncherRun {
  int exitCode = -1;
  QString out, err;
};

LauncherRun installLauncher(const QString& ini, const QString& dataHome) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // A platform that needs a display, and none: creating the application
  // object would fail here.
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(CORVANT_EXE), {QStringLiteral("--install-launcher"), ini});
  LauncherRun r;
  if (!p.waitForFinished(60000)) return r;
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
  r.err = QString::fromLocal8Bit(p.readAllStandardError());
  return r;
}

TEST(LauncherProgram, WritesTheDemosLauncherWithoutADisplay) {
  QTemporaryDir games, data;
  const QString folder = games.path() + QStringLiteral("/the demo");
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const QString& name : {QStringLiteral("demo.ini"), QStringLiteral("opening.png")})
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANT_DEMO_DIR "/") + name, folder + '/' + name));

  const LauncherRun r = installLauncher(folder + QStringLiteral("/demo.ini"), data.path());
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QStringList written = QDir(data.path() + QStringLiteral("/applications")).entryList({"*.desktop"});
  ASSERT_EQ(written.size(), 1);
  const QString launcher = data.path() + QStringLiteral("/applications/") + written.first();
  EXPECT_TRUE(r.out.contains(launcher)) << r.out.toStdString();

  QFile f(launcher);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString entry = QString::fromUtf8(f.readAll());
  const QString program = QFileInfo(QStringLiteral(CORVANT_EXE)).canonicalFilePath();
  EXPECT_TRUE(entry.contains(QStringLiteral("\nName=demo\n"))) << entry.toStdString();
  EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=%1 \"%2/demo.ini\"\n").arg(program, folder))) << entry.toStdString();
  const qsizetype icon = entry.indexOf(QStringLiteral("\nIcon=")) + 6;
  const QString iconFile = entry.mid(icon, entry.indexOf('\n', icon) - icon);
  EXPECT_TRUE(iconFile.startsWith(data.path())) << iconFile.toStdString();
  EXPECT_TRUE(r.out.contains(iconFile)) << r.out.toStdString();
  EXPECT_TRUE(QFile::exists(iconFile)) << iconFile.toStdString();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"demo.ini", "opening.png"}));
}

TEST(LauncherProgram, AFolderWithoutTheGameFailsWithAMessage) {
  QTemporaryDir games, data;
  const LauncherRun r = installLauncher(games.path() + QStringLiteral("/castle.ini"), data.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("castle.ini"))) << r.err.toStdString();
  EXPECT_TRUE(QDir(data.path()).isEmpty());
}

}  // namespace
