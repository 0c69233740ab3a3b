#pragma once
// `corvant --install-launcher game.ini`: a desktop launcher for one game, so
// it starts from the applications menu like any installed program.
//
// The launcher is a Desktop Entry file in the user's applications folder
// ($XDG_DATA_HOME/applications, by default ~/.local/share/applications),
// named after the game and the place of its configuration, so installing the
// same game again replaces its launcher and two games of one name in two
// folders keep one each. Its icon is the game's opening picture, made square
// and written as a PNG under $XDG_DATA_HOME/icons. Nothing is written into
// the game folder, and nothing here needs a display.
#include <QString>
#include <QStringList>

namespace corvant::launcher {

// One argument of an Exec line: left as it is when it holds no character the
// Desktop Entry rules reserve, otherwise in double quotes with `"`, `` ` ``,
// `$` and `\` escaped by a backslash.
QString quoteExecArgument(const QString& argument);
// A value of type string or localestring as it is written in the file: `\`,
// newline, tab and carriage return escaped, and a leading space as `\s`.
QString escapeValue(const QString& value);
// The value of an Exec key that runs `arguments` as they stand: each quoted,
// the line escaped as a string, and `%` doubled so no argument is read as a
// field code.
QString execValue(const QStringList& arguments);

// The user's data folder: $XDG_DATA_HOME when it is an absolute path, else
// ~/.local/share.
QString userDataHome();

// The desktop file id of the game's launcher (its file name without
// ".desktop"): the same for every path that leads to the game's
// configuration. The running game names it, so a task bar ties its windows
// to the launcher.
QString launcherId(const QString& gameFolder, const QString& gameName);
// Where the launcher of that id keeps the game's own icon.
QString launcherIconPath(const QString& dataHome, const QString& id);

struct Installed {
  QString desktopFile;  // the launcher written
  QString iconFile;     // the icon written; empty when the launcher uses the program's own
  QString note;         // why the game's own icon could not be made, or empty
  QString error;        // set when nothing was written
};

// Writes the launcher of the game `gameName` (its configuration is
// gameFolder + gameName + ".ini") that starts it with `program`, under
// `dataHome`. Without a readable configuration nothing is written and
// `error` says so.
Installed installLauncher(const QString& gameFolder, const QString& gameName, const QString& program,
                          const QString& dataHome);

}  // namespace corvant::launcher
