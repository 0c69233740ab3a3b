/*
 * Keeps a hash map from each command word to its handler, plus a generation counter that changes
 * on every add so that any HandlerCache stored next to a parsed line goes stale and repeats its
 * lookup. find() gives null for an unknown word. words() lists every word in sorted order.
 * registerAllCommands() fills one table by calling each group's register function in turn.
 */
#include "engine/commandtable.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "engine/commandgroups.h"

namespace corvant {

void CommandTable::add(std::string_view word, Handler handler) {
  // The counter moves before the insert, so even a rejected duplicate makes every cached lookup
  // repeat.
  ++generation_;
  // emplace leaves an existing entry untouched, so the first handler for a word stays. The message
  // goes to stderr in every build, while the assert stops only builds without NDEBUG.
  auto [it, inserted] = map_.emplace(std::string(word), handler);
  if (!inserted) {
    std::fprintf(stderr, "command word registered twice: %.*s\n", static_cast<int>(word.size()), word.data());
    assert(inserted && "command word registered twice");
  }
}

Handler CommandTable::find(const std::string& word) const {
  auto it = map_.find(word);
  return it == map_.end() ? nullptr : it->second;
}

std::vector<std::string> CommandTable::words() const {
  std::vector<std::string> out;
  out.reserve(map_.size());
  for (const auto& entry : map_) out.push_back(entry.first);
  // An unordered_map iterates in no fixed order, so the list is sorted here.
  std::sort(out.begin(), out.end());
  return out;
}

// The first registration of a word wins, so this order decides which group keeps a word that two
// groups both register.
void registerAllCommands(CommandTable& table) {
  registerSystemCommands(table);
  registerSavedGameCommands(table);
  registerRegisterCommands(table);
  registerConditionCommands(table);
  registerFlowCommands(table);
  registerLanguageCommands(table);
  registerLanguageCaptureCommands(table);
  registerClockCommands(table);
  registerOsCommands(table);
  registerPictureCommands(table);
  registerLayoutCommands(table);
  registerLinkCommands(table);
  registerGeometryCommands(table);
  registerTextBoxCommands(table);
  registerDecorationCommands(table);
  registerTextCommands(table);
  registerTextBlock(table);
  registerSoundCommands(table);
  registerObjectCommands(table);
  registerLocationCommands(table);
  registerMapCommands(table);
  registerInputCommands(table);
  registerMusicCommands(table);
  registerTextViewerCommands(table);
  registerViewerCommands(table);
  registerEffectCommands(table);
  registerMiniGameWindowCommands(table);
  registerCanvasCommands(table);
  registerWebCommands(table);
  registerNoteCommands(table);
  registerCloudCommands(table);
  registerMultiplayerCommands(table);
  registerChatCommands(table);
  registerFloatingWindowCommands(table);
}

}  // namespace corvant
