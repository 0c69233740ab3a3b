#pragma once
// Every file lookup of a game goes through here. Games are written on systems
// whose file names ignore case and use "\" between folders; a game folder
// copied from such a system must just work.
#include <QString>
#include <QtGlobal>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvant::files {

// "\" becomes "/"; when the exact path does not exist, each component is
// matched without regard to case, folder by folder. A path that matches
// nothing comes back normalised, so it can be created.
QString resolve(const QString& path);
// folder (native, ending in "/" or empty) + a Windows-1252 name from a game.
QString join(const QString& folder, std::string_view name);
// True for a file (or a link to one) that is there; a folder is not a file.
bool exists(const QString& path);

// The largest file readBytes reads. Scripts, saves and configurations are
// small; a larger file is taken as unreadable rather than held in memory
// (the lines of a file take its size again).
inline constexpr qint64 kMaxReadBytes = qint64{128} << 20;

// Reads a whole text file as lines (CR, LF or CR LF); nullopt when it cannot
// be read or is larger than kMaxReadBytes.
std::optional<std::vector<std::string>> readLines(const QString& path);
std::optional<std::string> readBytes(const QString& path);

// Writes lines with CR LF through a temporary file that replaces the old one
// only when everything was written; a line break inside a line is written as
// "\xA7", so the file keeps one value per line. Returns an error text, empty
// on success.
std::string writeLines(const QString& path, const std::vector<std::string>& lines);
// Appends one line (CR LF) to a text file, creating it when missing.
std::string appendLine(const QString& path, std::string_view line);
bool remove(const QString& path);

// A game downloaded from anyone may create, replace or delete files only
// inside its own folder; reading has no such limit. Where it may write
// `name` (a Windows-1252 name from a game, relative to `folder`): the
// resolved path, or nullopt when the name is absolute (also "C:\x" or
// "\\server\x"), holds NUL or a ".." step, or when the path, following its
// symbolic links, lands outside `gameFolder`.
std::optional<QString> writablePath(const QString& gameFolder, const QString& folder, std::string_view name);
// The trace note of a command that refuses such a name and does nothing.
inline constexpr const char* kOutsideGameFolder = " <--- nome de arquivo fora da pasta do jogo";

// Writes bytes as they are, through a temporary file like writeLines.
std::string writeBytes(const QString& path, const std::string& bytes);

// A save writes a temporary file beside its file, named after it + "." + six
// letters or digits, and renames it over the file when everything is
// written; a process killed in between leaves the temporary behind. Removes
// those of the files `names` in `folder` (compared without regard to case),
// and nothing else.
void removeLeftoverTemporaries(const QString& folder, const std::vector<std::string>& names);

// A path for messages shown to people, as Windows-1252 text.
std::string display(const QString& path);

}  // namespace corvant::files
