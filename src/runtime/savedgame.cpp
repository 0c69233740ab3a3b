#include "runtime/savedgame.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

#include "runtime/filefetcher.h"
#include "runtime/files.h"
#include "runtime/scripterror.h"
#include "text/cp1252.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace corvant {
namespace {

// The error of a save that cannot be written; empty when it was.
std::string writeSave(const GameState& s, const std::string& name, const std::vector<std::string>& lines) {
  const auto path = saveFilePath(s, name);
  if (!path)
    return "Cannot write " + files::display(files::join(s.paths.adventureFolder, name)) +
           ": it lies outside the game folder.";
  const std::string err = files::writeLines(*path, lines);
  return err.empty() ? err : "Cannot write " + files::display(*path) + ": " + err;
}

}  // namespace

std::optional<QString> saveFilePath(const GameState& s, const std::string& name) {
  return files::writablePath(s.paths.gameFolder, s.paths.adventureFolder, name);
}

void writeSaveFile(const GameState& s, const std::string& name, const std::vector<std::string>& lines) {
  const std::string err = writeSave(s, name, lines);
  if (!err.empty()) throw ScriptError(err);
}

std::string fileBaseFor(const QString& folder) {
  QString abs = QFileInfo(folder.isEmpty() ? QStringLiteral(".") : folder).absoluteFilePath();
  if (!abs.endsWith(QLatin1Char('/'))) abs += QLatin1Char('/');
  std::string base = text::fromQString(abs);
  base = text::replaceAll(base, "\\", "/");
  base = text::replaceAll(base, " ", "%20");
  if (!text::startsWith(base, "/")) base = "/" + base;  // a drive letter path
  return "file://" + base;
}

std::string loadGame(GameState& s, const std::string& saveName) {
  const QString folder = s.paths.gameFolder;
  auto path = [&](const char* ext) { return files::join(folder, saveName + ext); };
  struct Required {
    const char* ext;
    std::vector<std::string> lines;
  };
  Required req[] = {{".ini", {}}, {".rgs", {}}, {".obz", {}}, {".obx", {}}};
  for (auto& r : req) {
    // The server is asked for the object records as ".Obx": the name its
    // games have always been published under. Names match without regard to
    // case, so the copy fetched replaces the ".obx" read here.
    fetchBeforeRead(s, saveName + (std::string_view(r.ext) == ".obx" ? ".Obx" : r.ext));
    auto lines = files::readLines(path(r.ext));
    if (!lines) return "Cannot read the saved-game file " + files::display(path(r.ext)) + ": it is missing or unreadable.";
    r.lines = std::move(*lines);
  }
  std::optional<std::vector<std::string>> names;
  fetchBeforeRead(s, saveName + ".nrg");
  if (files::exists(path(".nrg"))) {
    names = files::readLines(path(".nrg"));
    if (!names) return "Cannot read the saved-game file " + files::display(path(".nrg")) + ".";
  }

  // Everything was read: replace the state wholesale.
  const int oldCount = s.registerCount;
  s.paths.saveName = saveName;
  s.driver.triggerCountdown = 0;
  s.driver.triggerScript.clear();
  s.driver.timerScript.clear();
  s.paths.adventureFolder = folder;
  s.paths.graphicsFolder = folder;
  s.paths.fileBase = fileBaseFor(folder);
  s.config.lines = std::move(req[0].lines);
  s.registers = std::move(req[1].lines);
  s.registerNames = names ? std::move(*names) : std::vector<std::string>();
  if (s.registerNames.size() < static_cast<size_t>(oldCount) + 1)
    s.registerNames.assign(static_cast<size_t>(oldCount) + 1, std::string());
  s.objectList = std::move(req[2].lines);
  s.objectRecords = std::move(req[3].lines);
  // What saves interrupted by a kill left behind, now that the files they
  // were replacing have been read: beside the saved game, beside the
  // register files `saveregs` wrote under other names (any name holding
  // ".rgs"; each is there once it has been written).
  std::vector<std::string> saved = {saveName + ".ini", saveName + ".rgs", saveName + ".nrg", saveName + ".obz",
                                    saveName + ".obx"};
  for (const QString& entry : QDir(folder.isEmpty() ? QStringLiteral(".") : folder).entryList(QDir::Files))
    if (entry.contains(QLatin1String(".rgs"), Qt::CaseInsensitive)) saved.push_back(text::fromQString(entry));
  files::removeLeftoverTemporaries(folder, saved);

  s.registerCount = s.config.registerCount().value_or(s.registerCount);
  s.takeScriptVariables();
  s.gameLoaded = true;
  s.configLoaded = true;
  return {};
}

void writeRegisters(const GameState& s, const std::string& fileName) { writeSaveFile(s, fileName, s.registers); }

void writeObjectRecords(const GameState& s) { writeSaveFile(s, s.saveName() + ".obx", s.objectRecords); }

void saveAfterRun(const GameState& s) {
  if (!s.gameLoaded) return;
  writeRegisters(s, s.saveName() + ".rgs");
  writeObjectRecords(s);
}

std::vector<std::string> saveAtShutdown(const GameState& s) {
  std::vector<std::string> errors;
  if (!s.gameLoaded || s.saveName().empty()) return errors;
  auto save = [&](const std::string& ext, const std::vector<std::string>& lines) {
    const std::string err = writeSave(s, s.saveName() + ext, lines);
    if (!err.empty()) errors.push_back(err);
  };
  if (!s.config.lines.empty()) save(".ini", s.config.lines);
  if (!s.registers.empty()) save(".rgs", s.registers);
  if (!s.objectRecords.empty()) save(".obx", s.objectRecords);
  if (!s.objectList.empty()) save(".obz", s.objectList);
  save(".nrg", s.registerNames);
  return errors;
}

}  // namespace corvant
