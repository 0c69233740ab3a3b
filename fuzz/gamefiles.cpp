// The game's line files as the runtime reads them: the configuration at
// start-up, a saved game (configuration, registers, register names, object
// list, object records) when it is loaded, and the object files the records
// are rebuilt from; then what reads the loaded lists: the register count,
// the window size, the objects and their places.
//
// One input holds the files, separated by 0x1E: game.ini, game.rgs,
// game.nrg (absent when the input has fewer parts), game.obz, game.obx, then
// the object files of the first keys of the object list, in its order.
#include <QDir>

#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "runtime/gamestate.h"
#include "runtime/savedgame.h"
#include "runtime/scripterror.h"
#include "runtime/startup.h"
#include "world/objects.h"

using namespace corvant;

namespace {

// A key the object files are written for: a plain file name.
bool plainName(std::string_view key) {
  if (key.empty() || key.size() > 64) return false;
  for (char c : key)
    if (c == '/' || c == '\\' || c == '\0' || c == '.') return false;
  return true;
}

void readObjects(GameState& s) {
  const size_t count = objectCount(s);
  for (size_t i = 0; i < count; ++i) {
    const std::string& key = objectField(s, i, ObjectField::Key);
    const auto found = findObject(s, key);
    // The first record with that key, at or before this one.
    if (!found || *found > i) abort();
    objectsAt(s, objectField(s, i, ObjectField::Location));
  }
  objectsAt(s, kCarried);
  fieldByProperty(s.posic);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto files = fuzz::parts(fuzz::asText(data, size), 9);
  const QString folder = fuzz::scratchFolder();
  // Nothing from the input before.
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  auto part = [&](size_t i) { return i < files.size() ? files[i] : std::string_view(); };

  fuzz::writeFile(folder, "game.ini", part(0));
  GameState s;
  s.paths.gameFolder = folder;
  s.paths.adventureFolder = folder;
  s.paths.gameName = "game";
  readConfiguration(s);
  if (s.registerCount < 0 || s.registers.size() != static_cast<size_t>(s.registerCount) + 1) abort();
  std::vector<StartupMessage> messages;
  configuredWindowSize(s, messages);

  fuzz::writeFile(folder, "game.rgs", part(1));
  if (files.size() > 2) fuzz::writeFile(folder, "game.nrg", part(2));
  fuzz::writeFile(folder, "game.obz", part(3));
  fuzz::writeFile(folder, "game.obx", part(4));
  if (!loadGame(s, "game").empty()) abort();  // every file is there
  configuredWindowSize(s, messages);
  readObjects(s);

  for (size_t i = 0; i < s.objectList.size() && 5 + i < files.size(); ++i)
    if (plainName(s.objectList[i])) fuzz::writeFile(folder, s.objectList[i] + ".obj", part(5 + i));
  try {
    rebuildRecords(s, "");
    readObjects(s);
  } catch (const ScriptError&) {
    // A missing or short object file fails the run.
  }
  if (!s.objectList.empty()) {
    try {
      rebuildRecords(s, s.objectList.front());
      readObjects(s);
    } catch (const ScriptError&) {
    }
  }
  return 0;
}
