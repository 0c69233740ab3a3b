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

namespace {

int usage() {
  std::fprintf(stderr, "usage: corvant-check [--game NAME] [--fix-case [--apply]] FOLDER\n");
  return 2;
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
    if (a == QLatin1String("--fix-case")) {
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
