// A crash leaves what can still be said in corvant-error.txt: the signal and
// the script line being run. Each case runs a child that installs the real
// handler and crashes.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

namespace {

TEST(CrashReport, ACrashWritesTheSignalAndTheLineBeingRunThenEndsAsACrash) {
  struct Case {
    int sig;
    const char* name;
  } cases[] = {{SIGSEGV, "SIGSEGV"}, {SIGABRT, "SIGABRT"}, {SIGFPE, "SIGFPE"}, {SIGBUS, "SIGBUS"}, {SIGILL, "SIGILL"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir game;
    QProcess child;
    child.start(QStringLiteral(CORVANT_CRASH_CHILD), {game.path() + "/", QString::number(c.sig)});
    ASSERT_TRUE(child.waitForFinished(60000));
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 3)
      GTEST_SKIP() << "the handler is not installed in this build (address sanitizer)";
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.exitCode();
    QFile report(game.path() + "/corvant-error.txt");
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("The program crashed: ") + c.name)) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("\n\nScript: sala.scp, line 7\nmostra=ma\xC3\xA7\xC3\xA3\n")))
        << text.toStdString();
  }
}

}  // namespace
