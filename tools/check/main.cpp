// corvant-check: checks a game folder before it ships.
//
//   corvant-check [--game NAME] [--fix-case [--apply]] FOLDER
//
// Prints one "file:line: severity: message" line per finding and exits with
// 1 when any of them is an error. --fix-case lists the references that find
// their file only by ignoring letter case or reading "\" as "/", and how they
// would be written to match the folder; --apply rewrites them in the scripts.
#include <QCoreApplication>

#include <cstdio>
#include <string>

#include "check/checker.h"
#include "corvant_version.h"

namespace {

constexpr const char* kUsage = "usage: corvant-check [--game NAME] [--fix-case [--apply]] FOLDER\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int help() {
  std::printf("%s\n"
              "Checks a game folder as the runtime reads it and prints each finding as\n"
              "FILE:LINE: error|warning: MESSAGE.\n\n"
              "  --game NAME   the game whose NAME.ini to check, when the folder holds\n"
              "                several\n"
              "  --fix-case    list how names that differ from the files on disk only in\n"
              "                letter case or in \\ for / would be written\n"
              "  --apply       with --fix-case: rewrite them in the plain scripts, the\n"
              "                configuration and the object files\n"
              "  -h, --help    print this help\n"
              "  --version     print the version\n\n"
              "Exit status: 0 without errors, 1 when there is an error (or a fix could not\n"
              "be written), 2 for a usage error.\n",
              kUsage);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString folder;
  std::string game;
  bool fixCase = false, apply = false;
  const QStringList args = app.arguments().mid(1);
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      return help();
    } else if (a == QLatin1String("--version")) {
      std::printf("corvant-check %s\n", CORVANT_VERSION);
      return 0;
    } else if (a == QLatin1String("--fix-case")) {
      fixCase = true;
    } else if (a == QLatin1String("--apply")) {
      apply = true;
    } else if (a == QLatin1String("--game") && i + 1 < args.size()) {
      game = args[++i].toStdString();
    } else if (a.startsWith(QLatin1String("--")) || !folder.isEmpty()) {
      return usage();
    } else {
      folder = a;
    }
  }
  if (folder.isEmpty() || (apply && !fixCase)) return usage();

  const corvant::check::Report report = corvant::check::checkGame(folder, game);
  for (const auto& d : report.diagnostics) std::printf("%s\n", corvant::check::format(d).c_str());
  int status = report.hasErrors() ? 1 : 0;
  if (fixCase) {
    for (const auto& f : report.fixes) std::printf("%s\n", corvant::check::format(f).c_str());
    if (!apply) {
      if (!report.fixes.empty()) std::printf("dry run: add --apply to rewrite these references\n");
    } else {
      const auto failed = corvant::check::applyFixes(folder, report.fixes);
      for (const auto& d : failed) std::printf("%s\n", corvant::check::format(d).c_str());
      std::printf("rewrote %zu of %zu references\n", report.fixes.size() - failed.size(), report.fixes.size());
      if (!failed.empty()) status = 1;
    }
  }
  return status;
}
