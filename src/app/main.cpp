#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIcon>

#include <cstdio>

#include "app/headless.h"
#include "app/program.h"
#include "corvant_version.h"
#include "media/audio.h"
#include "windows/htmlview.h"
#include "windows/screenscale.h"
#include "runtime/crashreport.h"
#include "runtime/desktoplauncher.h"
#include "runtime/host.h"
#include "runtime/startup.h"

namespace {

int usageError(const QString& error) {
  std::fprintf(stderr, "corvant: %s\n%s\n", error.toLocal8Bit().constData(),
               corvant::launchUsage().toLocal8Bit().constData());
  return 2;
}

QStringList argumentsOf(int argc, char** argv) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  return args;
}

// --install-launcher: no window, so it works over SSH or in a script.
int installLauncher(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const corvant::LaunchOptions launch = corvant::parseLaunch(app.arguments(), QCoreApplication::applicationFilePath());
  const corvant::launcher::Installed done = corvant::launcher::installLauncher(
      launch.gameFolder, launch.gameName, QCoreApplication::applicationFilePath(), corvant::launcher::userDataHome());
  if (!done.error.isEmpty()) {
    std::fprintf(stderr, "corvant: %s\n", done.error.toLocal8Bit().constData());
    return 1;
  }
  if (!done.note.isEmpty())
    std::fprintf(stderr, "corvant: %s; the launcher shows Corvant's own icon\n", done.note.toLocal8Bit().constData());
  std::printf("Wrote the launcher %s\n", QDir::toNativeSeparators(done.desktopFile).toLocal8Bit().constData());
  if (!done.iconFile.isEmpty())
    std::printf("Wrote its icon %s\n", QDir::toNativeSeparators(done.iconFile).toLocal8Bit().constData());
  return 0;
}

// The desktop knows the game by its launcher, when one was installed: a task
// bar then shows the launcher's name and icon for the game's windows. The
// windows take the game's own icon, or the program's.
void nameForTheDesktop(const corvant::LaunchOptions& launch) {
  const QString id = corvant::launcher::launcherId(launch.gameFolder, launch.gameName);
  QGuiApplication::setDesktopFileName(id);
  const QString icon = corvant::launcher::launcherIconPath(corvant::launcher::userDataHome(), id);
  if (QFile::exists(icon)) QApplication::setWindowIcon(QIcon(icon));
  else QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("corvant")));
}

}  // namespace

int main(int argc, char** argv) {
  // Looked at before Qt starts: the help, the version, the launcher and a
  // usage error need no display, and a headless game picks its platform
  // before Qt picks one.
  const corvant::LaunchOptions early = corvant::parseLaunch(argumentsOf(argc, argv), QString());
  if (early.help) {
    std::printf("%s", corvant::launchHelp().toLocal8Bit().constData());
    return 0;
  }
  if (!early.error.isEmpty()) return usageError(early.error);
  if (early.version) {
    std::printf("corvant %s\n", CORVANT_VERSION);
    return 0;
  }
  if (early.installLauncher) return installLauncher(argc, argv);
  if (early.headless) corvant::prepareHeadlessEnvironment();

  corvant::prepareBrowserEnvironment();
  corvant::prepareScaleEnvironment(early.scale);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

  // Again without the arguments Qt took for itself (-platform, -style...).
  const corvant::LaunchOptions launch = corvant::parseLaunch(app.arguments(), QApplication::applicationFilePath());
  if (!launch.error.isEmpty()) return usageError(launch.error);
  // A player needs the program's own lines, not the libraries' reports.
  if (!launch.verbose) {
    corvant::quietBrowser();
    corvant::media::quietSoundLibraries();
  }
  // Before anything of the game runs, so a crash anywhere leaves a report in
  // its folder (named absolutely, before the working directory may change).
  corvant::crashreport::install(QDir(launch.gameFolder).absolutePath() + QLatin1Char('/'));
  if (launch.changeDirectory) QDir::setCurrent(launch.gameFolder);
  QApplication::setApplicationName(launch.gameName);
  nameForTheDesktop(launch);
  if (launch.headless) return corvant::playHeadless(launch);

  corvant::QtHost host;
  // A modal box on a screen nobody sees would hang the program.
  host.quietErrors = QGuiApplication::platformName() == QLatin1String("offscreen") ||
                     qEnvironmentVariableIsSet("CORVANT_NO_DIALOGS");

  corvant::Program program(host, launch);
  if (!program.startedOk()) return 1;
  corvant::installQuitSignals(host);
  program.show();
  if (launch.startAtOnce) program.clickOpeningPicture();
  // A signal that came while the game was starting has already asked to end.
  const int code = host.quitting() ? host.exitCode() : app.exec();
  program.shutdown();
  return code;
}
