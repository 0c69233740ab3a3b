// corvant-scramble: turns plain scripts (.scp) into scrambled ones (.scx), for
// games that ship with configuration index 91 set to "x".
//
//   corvant-scramble script.scp [more.scp ...]   writes script.scx beside each
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

#include "corvant_version.h"
#include "engine/scriptfiles.h"
#include "runtime/files.h"

namespace {

constexpr const char* kUsage = "usage: corvant-scramble script.scp [more.scp ...]\n";

}  // namespace

// Only the first argument is tested for --help and --version; every argument after it, and the
// first one otherwise, is taken as a script path.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
    std::printf("%s\nWrites the scrambled script.scx beside each plain script.scp, for games\n"
                "whose configuration line 92 (index 91) is \"x\".\n\n"
                "  -h, --help  print this help\n  --version   print the version\n\n"
                "Exit status: 0 when every script was written, 1 when one could not be\n"
                "read or written, 2 without a script.\n",
                kUsage);
    return 0;
  }
  if (args.first() == QLatin1String("--version")) {
    std::printf("corvant-scramble %s\n", CORVANT_VERSION);
    return 0;
  }
  // A script that cannot be read or written is counted and skipped, so the remaining scripts are
  // still scrambled.
  int failures = 0;
  for (const QString& in : args) {
    auto lines = corvant::files::readLines(in);
    if (!lines) {
      std::fprintf(stderr, "corvant-scramble: cannot read %s\n", in.toLocal8Bit().constData());
      ++failures;
      continue;
    }
    const QFileInfo info(in);
    // completeBaseName drops only the last suffix, so "dir/intro.v2.scp" becomes
    // "dir/intro.v2.scx", written in the input's own folder.
    const QString out = info.path() + "/" + info.completeBaseName() + ".scx";
    // writeLines reports success with an empty string and failure with a message, which is printed
    // after the path.
    const std::string err = corvant::files::writeLines(out, corvant::scramble(*lines));
    if (!err.empty()) {
      std::fprintf(stderr, "corvant-scramble: cannot write %s: %s\n", out.toLocal8Bit().constData(), err.c_str());
      ++failures;
      continue;
    }
    std::printf("%s -> %s\n", in.toLocal8Bit().constData(), out.toLocal8Bit().constData());
  }
  // Any single failure makes the exit status 1, even when other scripts were written.
  return failures == 0 ? 0 : 1;
}
