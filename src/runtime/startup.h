#pragma once
// Start-up and shutdown steps that need no window.
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "runtime/gamestate.h"

namespace corvant {

struct LaunchOptions {
  static constexpr int kDefaultHeadlessTimeout = 300;
  static constexpr int kMaxHeadlessTimeout = 7 * 24 * 3600;
  static constexpr double kMaxScale = 8;

  QString gameFolder;  // ends in "/"
  QString gameName;
  QString commandArg;
  QString traceFile;
  bool changeDirectory = false;  // started as `corvant path/name.ini`
  bool startAtOnce = false;      // --start: as if the opening picture were clicked
  bool verbose = false;          // --verbose: the libraries' own messages on stderr too
  bool help = false;             // --help: the options, then nothing else
  bool version = false;          // --version: the version, then nothing else
  bool debug = false;            // --debug: the authors' console (Ctrl+Shift+D)
  bool speak = false;            // --speak: new texts read aloud
  // --scale N: how many screen pixels a game pixel takes (whole or
  // fractional); 0 follows the screen's own pixel ratio.
  double scale = 0;
  bool smooth = false;           // --smooth: scaled pictures filtered, not whole pixels
  // --install-launcher: write a desktop launcher for the game, then nothing else
  bool installLauncher = false;
  // --headless: no window on screen, no display, no sound; the inputs come
  // from a file instead of a player.
  bool headless = false;
  QString inputFile;  // --input FILE
  QString shotsDir;   // --shots DIR
  int timeoutSeconds = kDefaultHeadlessTimeout;  // --timeout SECONDS; 0: none
  QString error;      // a usage problem, shown instead of starting
};

// `corvant [options] [path/name.ini] [argument]`, the options as launchHelp()
// lists them. Without an ".ini" the game is the executable's own folder and
// name (a trailing ".exe" dropped).
LaunchOptions parseLaunch(const QStringList& args, const QString& executablePath);

// The one-line usage shown with a usage error, and the full help of --help.
QString launchUsage();
QString launchHelp();

// The volume serial stand-in: the file-system id of the game folder, masked,
// followed by "-571".
std::string machineIdentifier(const QString& folder);

struct StartupMessage {
  bool fatal;
  std::string text;
};

// Reads the configuration file (game folder + game name + ".ini") and pads it
// to 110 lines, then takes the register count and state variables from it.
// A missing file is fatal; a value that does not convert is reported and its
// default kept.
std::vector<StartupMessage> readConfiguration(GameState& s);

// Checks the numbers the layout needs (indexes 11 and 12); reports and
// returns the defaults for values that do not convert.
struct WindowSize {
  int width = 900, height = 420;
};
WindowSize configuredWindowSize(const GameState& s, std::vector<StartupMessage>& messages);

// The state written into the configuration list at shutdown, then the
// configuration file and the saved-game files. Returns the errors met.
struct WindowGeometry {
  int left = 0, top = 0, width = 0, height = 0;
};
std::vector<std::string> shutdownSave(GameState& s, const WindowGeometry& g);

}  // namespace corvant
