/*
 * Turns the command line into launch options, reads the game's .ini configuration into the game
 * state at start-up, and writes that state back at shutdown. parseLaunch only fills a
 * LaunchOptions value and touches no state. readConfiguration must run first: configuredWindowSize
 * reads the padded lines it loads, and shutdownSave writes nothing unless it has set configLoaded.
 * Problems in the configuration come back as messages instead of stopping the run. When the
 * state's configHadProblems flag is set, shutdownSave keeps a .bak copy of the file as it was
 * before it overwrites it.
 */
#include "runtime/startup.h"

#include <QDir>
#include <QFileInfo>

#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>

#include "runtime/files.h"
#include "runtime/savedgame.h"
#include "text/cp1252.h"
#include "text/numbers.h"

namespace corvant {
namespace {

// Adds a trailing '/' only when one is missing, so "/games/x" and "/games/x/" both give
// "/games/x/"; LaunchOptions::gameFolder relies on that ending.
QString withSlash(QString folder) {
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

// The configuration is the game name plus ".ini", joined to the game folder: with gameName "Quest"
// it is Quest.ini in that folder.
QString configPath(const GameState& s) { return files::join(s.paths.gameFolder, s.paths.gameName + ".ini"); }

// What is wrong with a number of the configuration, and the value used
// instead.
std::string badNumber(const GameState& s, int index, const char* what, int fallback, int low, int high) {
  const std::string& value = s.config.at(index);
  return files::display(configPath(s)) + ", line " + std::to_string(index + 1) + " (" + what + "): '" + value +
         "' " + numberProblem(value, low, high) + "; using " + std::to_string(fallback) + ".";
}

// Start-up found fault with the configuration, and the rewrite would lose
// what the author wrote (the lines it could not use, its length, its line
// ends). Once per run, the file as it is on disk is copied to name.ini.bak
// first. A copy an earlier run left is kept instead of replaced: that run
// copied the file before rewriting it, so the copy is the older one, the
// nearer to the author's own, while the file now on disk may be nothing but
// an earlier rewrite.
void keepAuthorsConfiguration(GameState& s, const QString& path, std::vector<std::string>& errors) {
  // Cleared before anything else, so the copy is tried at most once per run, even when it fails
  // below or a later save comes through here again.
  s.configHadProblems = false;
  const std::string name = s.paths.gameName + ".ini.bak";
  // An empty result leads to the fixed "outside the game folder" error below; the message then
  // still names the path the copy would have had.
  const auto copy = files::writablePath(s.paths.gameFolder, s.paths.gameFolder, name);
  const QString shown = QDir::toNativeSeparators(copy ? *copy : files::join(s.paths.gameFolder, name));
  const QString ini = QDir::toNativeSeparators(path);
  QString note;
  // An existing backup wins: nothing is read or written, and only the note says that it is kept.
  if (copy && files::exists(*copy)) {
    note = ini + " had problems at start-up and is rewritten; " + shown + ", from an earlier run, is kept.";
  } else {
    const auto original = files::readBytes(path);
    if (!original) return;  // gone since start-up: nothing to keep
    // Without a writable path the error text is fixed; with one, it is whatever writeBytes
    // reports, which is empty on success.
    const std::string err = copy ? files::writeBytes(*copy, *original) : "it lies outside the game folder.";
    if (!err.empty())
      return errors.push_back("Cannot keep a copy of the configuration in " + text::fromQString(shown) + ": " + err);
    note = ini + " had problems at start-up; the file as it was is kept in " + shown + " before it is rewritten.";
  }
  // Reached only on the two successful branches; the note is converted to the local encoding.
  std::fprintf(stderr, "corvant: %s\n", note.toLocal8Bit().constData());
}

}  // namespace

// Scanning stops at the first usage error, which is returned at once with the other fields as far
// as they got. --timeout and --scale are checked only after the scan, so an option given twice
// keeps its last value.
LaunchOptions parseLaunch(const QStringList& args, const QString& executablePath) {
  LaunchOptions o;
  QStringList positional;
  QString timeout;
  QString scale;
  bool headlessOnly = false;  // an option that means nothing without --headless
  // Index 0 is the program itself. The loop also ends as soon as error is set.
  for (int i = 1; i < args.size() && o.error.isEmpty(); ++i) {
    const QString& a = args[i];
    // An option with a value, as "--name VALUE" or "--name=VALUE".
    auto valued = [&](const char* name, const char* what, QString& out) {
      const QString option = QLatin1String(name);
      // In the separate form the next argument is taken as the value even if it begins with "--".
      // A missing final argument leaves the value empty.
      if (a == option) out = i + 1 < args.size() ? args[++i] : QString();
      else if (a.startsWith(option + '=')) out = a.mid(option.size() + 1);
      else return false;
      // An empty value, as in "--scale=" or a last "--trace" with nothing after it, is a usage
      // error, but the option still counts as matched.
      if (out.isEmpty()) o.error = option + " needs " + what;
      return true;
    };
    // --trace and --scale are allowed with or without --headless, so they are handled before the
    // headless-only group.
    if (valued("--trace", "a file name", o.traceFile)) continue;
    if (valued("--scale", "a number", scale)) continue;
    // The || stops at the first match, so one argument sets at most one of these three.
    if (valued("--input", "a file name", o.inputFile) || valued("--shots", "a folder name", o.shotsDir) ||
        valued("--timeout", "a number of seconds", timeout)) {
      headlessOnly = true;
    } else if (a == QLatin1String("--start")) {
      o.startAtOnce = true;
    } else if (a == QLatin1String("--verbose")) {
      o.verbose = true;
    } else if (a == QLatin1String("--headless")) {
      o.headless = true;
    } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      o.help = true;
    } else if (a == QLatin1String("--version")) {
      o.version = true;
    } else if (a == QLatin1String("--debug")) {
      o.debug = true;
    } else if (a == QLatin1String("--speak")) {
      o.speak = true;
    } else if (a == QLatin1String("--smooth")) {
      o.smooth = true;
    } else if (a == QLatin1String("--install-launcher")) {
      o.installLauncher = true;
    } else {
      // Anything not recognised, including unknown options beginning with "--", is kept as a
      // positional argument.
      positional << a;
    }
  }
  if (!o.error.isEmpty()) return o;
  // Checked after the whole scan, so --headless may come before or after --input, --shots or
  // --timeout.
  if (headlessOnly && !o.headless) {
    o.error = QStringLiteral("--input, --shots and --timeout go with --headless");
    return o;
  }
  if (!timeout.isEmpty()) {
    bool ok = false;
    // toInt rejects fractions and text, so "1.5" or "ten" fails. 0 passes and means no limit; the
    // upper bound, kMaxHeadlessTimeout, is a week in seconds (604800).
    o.timeoutSeconds = timeout.toInt(&ok);
    if (!ok || o.timeoutSeconds < 0 || o.timeoutSeconds > LaunchOptions::kMaxHeadlessTimeout) {
      o.error = QStringLiteral("--timeout needs a whole number of seconds from 0 (no limit) to %1, not '%2'")
                    .arg(LaunchOptions::kMaxHeadlessTimeout)
                    .arg(timeout);
      return o;
    }
  }
  if (!scale.isEmpty()) {
    bool ok = false;
    o.scale = scale.toDouble(&ok);
    // The negated range test also rejects NaN, which fails every comparison. "--scale 0.4" fails
    // and "--scale 1.5" passes. On failure scale goes back to 0, its follow-the-screen value.
    if (!ok || !(o.scale >= 0.5 && o.scale <= LaunchOptions::kMaxScale)) {
      o.scale = 0;
      o.error = QStringLiteral("--scale needs a number from 0.5 to %1 (1.5, 2...), not '%2'")
                    .arg(LaunchOptions::kMaxScale)
                    .arg(scale);
      return o;
    }
  }
  // Named from where the program was started: a game given by its .ini
  // makes its own folder the working directory.
  for (QString* path : {&o.inputFile, &o.shotsDir}) {
    if (!path->isEmpty()) *path = QFileInfo(*path).absoluteFilePath();
  }
  // A --trace on the command line wins; the environment variable is read only when none was given.
  if (o.traceFile.isEmpty()) o.traceFile = qEnvironmentVariable("CORVANT_TRACE");

  // Only the first positional decides. A name ending in ".ini", in any letter case, names the
  // game, and the next positional becomes the command argument.
  if (!positional.isEmpty() && positional.first().endsWith(QLatin1String(".ini"), Qt::CaseInsensitive)) {
    const QFileInfo ini(positional.takeFirst());
    o.gameFolder = withSlash(ini.absolutePath());
    // completeBaseName keeps inner dots, so "my.game.ini" gives the game name "my.game".
    o.gameName = ini.completeBaseName();
    o.changeDirectory = true;
  } else {
    const QFileInfo exe(executablePath);
    o.gameFolder = withSlash(exe.absolutePath());
    o.gameName = exe.fileName();
    // A trailing ".exe" is removed in any letter case: "Quest.EXE" gives "Quest".
    if (o.gameName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) o.gameName.chop(4);
  }
  // Only the first remaining positional is kept; any after it are ignored.
  if (!positional.isEmpty()) o.commandArg = positional.first();
  return o;
}

QString launchUsage() {
  return QStringLiteral(
      "usage: corvant [--trace FILE] [--start] [--verbose] [--debug] [--speak] [--scale N] [--smooth]\n"
      "               [path/to/game.ini] [argument]\n"
      "       corvant --install-launcher [path/to/game.ini]\n"
      "       corvant --headless [--input FILE] [--shots DIR] [--timeout SECONDS] [--trace FILE] [--verbose]\n"
      "                [path/to/game.ini]\n"
      "       corvant --help | --version");
}

// %1 is filled with kDefaultHeadlessTimeout, so the help shows the same default that LaunchOptions
// starts with.
QString launchHelp() {
  return launchUsage() + QStringLiteral(R"(

Plays the game whose configuration file is path/to/game.ini; without it, the
game named after this program, in the program's own folder.

  --trace FILE       write every script line the game runs, with its notes, to
                     FILE (also CORVANT_TRACE=FILE)
  --start            start the game at once, as if the opening picture had been
                     clicked
  --verbose          let the libraries (ALSA, the HTML browser) print their own
                     messages too
  --debug            add the authors' console (Ctrl+Shift+D shows it again)
  --speak            read each new text of the game aloud (Ctrl+Space repeats
                     the last one, Escape stops)
  --scale N          draw each game pixel as N screen pixels (1, 2, 1.5...);
                     without it the game follows the screen's pixel ratio
  --smooth           smooth the scaled pictures instead of keeping whole pixels
  --install-launcher write a launcher for the game into the applications menu,
                     then end
  --headless         play without showing a window, without a display and
                     without sound: the game starts at once and takes its
                     inputs from --input; errors go to stderr
  --input FILE       the inputs of a headless game, one a line:
                       wait MS            let the game run for MS milliseconds
                       click SURFACE X Y  a left click at X,Y on a component of
                                          the main window (Tela, TelCmd, Imp...)
                       key NAME           a key (Enter, Escape, Left, F1, A,
                                          Ctrl+S...)
                       hold NAME MS       a key held down for MS milliseconds
                       type TEXT          TEXT typed where the keyboard is
                     blank lines and lines starting with # are skipped
  --shots DIR        save a PNG of the main window into DIR at the start and
                     after each input (000-start.png, 001-click.png...)
  --timeout SECONDS  end a headless game that is still running after SECONDS
                     (default %1; 0: no limit)
  -h, --help         print this help
  --version          print the version
  xz                 (after the game) the two-monitor placement of the
                     full-screen backdrop

Exit status of a headless game:
  0  the game ended itself
  1  a script failed (the message names the script and line), or the game
     could not start
  2  a usage error, or a line of the input file that is malformed or cannot
     be carried out (the message names the file and line)
  3  the inputs ran out and the game was still running
  4  the time limit ran out
)")
                             .arg(LaunchOptions::kDefaultHeadlessTimeout);
}

// If statvfs fails, the id stays 0 and the result keeps the same form. The file-system id is
// masked and followed by a fixed suffix.
std::string machineIdentifier(const QString& folder) {
  struct statvfs st {};
  unsigned long id = 0;
  if (statvfs(QFile::encodeName(folder).constData(), &st) == 0) id = static_cast<unsigned long>(st.f_fsid);
  return std::to_string(id & 0xF2FFFDFUL) + "-571";
}

// An unreadable file is the only fatal message, and it returns before the state is changed. Every
// later step assumes the lines were read and padded to kPaddedSize.
std::vector<StartupMessage> readConfiguration(GameState& s) {
  std::vector<StartupMessage> messages;
  const QString path = configPath(s);
  auto lines = files::readLines(path);
  if (!lines) {
    messages.push_back({true, "Cannot read the configuration file " + files::display(path) +
                                  ". Start the program in the game's folder, or give the game's .ini file: "
                                  "corvant path/to/game.ini"});
    return messages;
  }
  s.config.lines = std::move(*lines);
  s.config.padTo(cfg::kPaddedSize);
  s.configLoaded = true;
  // The save name starts out as the game's own name, so until it is changed the save and the
  // configuration share one name.
  s.paths.saveName = s.paths.gameName;

  // A count that is not usable is reported but is not fatal. The state keeps the count it already
  // had, and the message names that count as the fallback.
  if (auto n = s.config.registerCount()) {
    s.registerCount = *n;
  } else {
    messages.push_back(
        {false, badNumber(s, cfg::kRegisterCount, "register count", s.registerCount, 0, cfg::kMaxRegisterCount)});
  }
  s.takeScriptVariables();
  // There is one entry more than the count: a count of 10 gives 11 entries, indexes 0 to 10. Every
  // entry starts empty.
  s.registers.assign(static_cast<size_t>(s.registerCount) + 1, std::string());
  s.registerNames.clear();
  s.carriedValue = s.config.at(cfg::kCarriedValue);
  s.language = s.config.at(cfg::kLanguage);
  return messages;
}

// A value is taken only when it parses and lies in 1..kMaxWindowSide. Otherwise the WindowSize
// default (900 by 420) stays, and the message names it; a width of "0" or "abc" keeps 900.
WindowSize configuredWindowSize(const GameState& s, std::vector<StartupMessage>& messages) {
  WindowSize w;
  auto take = [&](int index, const char* what, int& out) {
    auto n = text::parseInt(s.config.at(index));
    if (n && *n > 0 && *n <= cfg::kMaxWindowSide) out = *n;
    else messages.push_back({false, badNumber(s, index, what, out, 1, cfg::kMaxWindowSide)});
  };
  take(cfg::kWidth, "window width", w.width);
  take(cfg::kHeight, "window height", w.height);
  return w;
}

std::vector<std::string> shutdownSave(GameState& s, const WindowGeometry& g) {
  std::vector<std::string> errors;
  // Nothing is written when the configuration was never read or loading failed, so a run that
  // could not start leaves the game's file as it was.
  if (!s.configLoaded || s.loadFailed) return errors;
  ConfigList& c = s.config;
  // Padded first, so the file written holds at least kMinimumWritten lines.
  c.padTo(cfg::kMinimumWritten);
  c.set(cfg::kWindowLeft, std::to_string(g.left));
  c.set(cfg::kWindowTop, std::to_string(g.top));
  c.set(cfg::kSaveName, s.saveName());
  c.set(cfg::kRegisterCount, std::to_string(s.registerCount));
  c.set(cfg::kIniScp, s.iniScp);
  c.set(cfg::kScript, s.script);
  c.set(cfg::kRetScp, s.retScp);
  c.set(cfg::kObjeto, s.objeto);
  c.set(cfg::kPosic, s.posic);
  // The window's size at shutdown replaces the size that was read at start-up.
  c.set(cfg::kWidth, std::to_string(g.width));
  c.set(cfg::kHeight, std::to_string(g.height));
  c.set(cfg::kCarriedValue, s.carriedValue);
  if (!c.lines.empty()) {
    const std::string name = s.paths.gameName + ".ini";
    const auto path = files::writablePath(s.paths.gameFolder, s.paths.gameFolder, name);
    if (!path) {
      errors.push_back("Cannot write " + files::display(configPath(s)) + ": it lies outside the game folder.");
    } else {
      // The backup is made before the write, because after the write the file as it was is gone.
      if (s.configHadProblems) keepAuthorsConfiguration(s, *path, errors);
      const std::string err = files::writeLines(*path, c.lines);
      if (!err.empty()) errors.push_back("Cannot write " + files::display(*path) + ": " + err);
    }
  }
  // When the save is named after the game, its ".ini" is the configuration
  // just written: a failure there is one file, reported once.
  for (auto& err : saveAtShutdown(s))
    if (std::find(errors.begin(), errors.end(), err) == errors.end()) errors.push_back(std::move(err));
  // The configuration's errors come first, then any new ones from the saved-game files.
  return errors;
}

}  // namespace corvant
