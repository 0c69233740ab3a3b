/*
 * Keeps each object as eight consecutive text lines in one flat vector, s.objectRecords, ordered
 * as s.objectList, so record i starts at line i * kRecordLines. rebuildRecords refills those lines
 * from each object's own ".obj" file and then writes the whole set out through writeObjectRecords.
 * The other functions read and write single lines by object index through objectField, which
 * indexes with at(). Scans run only over objectCount records, and objectsAt and moveAll match a
 * location line by exact text.
 */
#include "world/objects.h"

#include <algorithm>

#include "runtime/scripterror.h"
#include "runtime/filefetcher.h"
#include "runtime/files.h"
#include "runtime/gamestate.h"
#include "runtime/savedgame.h"

namespace corvant {
namespace {

// Throws ScriptError when the file is unreadable or has fewer than eight lines, and drops any
// lines past the eighth, so each returned record is exactly kRecordLines long; the copies in
// rebuildRecords rely on that length.
std::vector<std::string> objectFile(const GameState& s, const std::string& key) {
  fetchBeforeRead(s, key + ".obj");
  const QString path = files::join(s.paths.adventureFolder, key + ".obj");
  auto lines = files::readLines(path);
  if (!lines) throw ScriptError("Cannot read the object file " + files::display(path));
  if (lines->size() < kRecordLines)
    throw ScriptError("The object file " + files::display(path) + " has " + std::to_string(lines->size()) +
                      " lines; an object needs 8");
  lines->resize(kRecordLines);
  return *lines;
}

}  // namespace

void rebuildRecords(GameState& s, const std::string& key) {
  if (key.empty() || key == "todos") {
    // Built aside: a missing or short object file fails the run with the
    // player's records as they were, not half rebuilt.
    std::vector<std::string> records;
    for (const auto& k : s.objectList) {
      auto rec = objectFile(s, k);
      records.insert(records.end(), rec.begin(), rec.end());
    }
    s.objectRecords = std::move(records);
  } else {
    const auto rec = objectFile(s, key);
    // Every position in objectList that holds key is rewritten, so a key listed twice gets the
    // record twice; a key not in the list still has its file read, but changes no record before
    // the write.
    for (size_t i = 0; i < s.objectList.size(); ++i) {
      if (s.objectList[i] != key) continue;
      const size_t first = i * kRecordLines;
      // A saved list cut short (an older or damaged save) grows to hold it.
      if (s.objectRecords.size() < first + kRecordLines) s.objectRecords.resize(first + kRecordLines);
      std::copy(rec.begin(), rec.end(), s.objectRecords.begin() + static_cast<long>(first));
    }
  }
  // Runs in both branches, even when no record changed.
  writeObjectRecords(s);
}

size_t objectCount(const GameState& s) {
  // Example: 5 listed objects and 30 record lines give min(5, 3) = 3, and the six lines of the
  // partial record are never scanned.
  return std::min(s.objectList.size(), s.objectRecords.size() / kRecordLines);
}

std::string& objectField(GameState& s, size_t object, ObjectField field) {
  // at() throws std::out_of_range for a line past the vector; object is not compared with
  // objectCount here.
  return s.objectRecords.at(object * kRecordLines + static_cast<size_t>(field));
}

const std::string& objectField(const GameState& s, size_t object, ObjectField field) {
  return s.objectRecords.at(object * kRecordLines + static_cast<size_t>(field));
}

std::optional<size_t> findObject(const GameState& s, std::string_view key) {
  const size_t count = objectCount(s);
  for (size_t i = 0; i < count; ++i)
    if (objectField(s, i, ObjectField::Key) == key) return i;
  return std::nullopt;
}

std::optional<ObjectField> fieldByProperty(std::string_view word) {
  // "tag" and "tag1" name the same field; the match is exact, so "TAG" names none.
  static const std::pair<std::string_view, ObjectField> kWords[] = {
      {"nom", ObjectField::Name},  {"dsc", ObjectField::Description}, {"loc", ObjectField::Location},
      {"shp", ObjectField::Shape}, {"tag", ObjectField::Tag1},        {"tag1", ObjectField::Tag1},
      {"tag2", ObjectField::Tag2}, {"tag3", ObjectField::Tag3}};
  for (const auto& [w, field] : kWords)
    if (w == word) return field;
  return std::nullopt;
}

bool namesCurrentLocation(std::string_view place) { return place == "loc" || place == "@loc" || place == "@pos"; }

std::string placeOrCurrent(const GameState& s, const std::string& place) {
  return namesCurrentLocation(place) ? s.posic : place;
}

std::vector<size_t> objectsAt(const GameState& s, std::string_view place) {
  std::vector<size_t> out;
  const size_t count = objectCount(s);
  for (size_t i = 0; i < count; ++i)
    if (objectField(s, i, ObjectField::Location) == place) out.push_back(i);
  return out;
}

std::vector<std::string> moveAll(GameState& s, std::string_view from, const std::string& to) {
  // `from` may be a view of a location line that the move rewrites.
  const std::string origin(from);
  std::vector<std::string> moved;
  for (size_t i : objectsAt(s, origin)) {
    objectField(s, i, ObjectField::Location) = to;
    moved.push_back(objectField(s, i, ObjectField::Key));
  }
  return moved;
}

std::string joinListing(const std::vector<std::string>& items) {
  std::string out;
  // Counts k down from size - 1 to 0 without wrapping below zero. Example for {A, B}: k = 1
  // appends "B e ", then k = 0 appends "A.", giving "B e A.".
  for (size_t k = items.size(); k-- > 0;) {
    out += items[k];
    out += k == 0 ? "." : k == 1 ? " e " : ", ";
  }
  return out;
}

}  // namespace corvant
