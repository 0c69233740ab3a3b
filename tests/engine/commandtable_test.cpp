#include <gtest/gtest.h>

#include <string>

#include "engine/commandgroups.h"
#include "engine/commandtable.h"

using namespace corvant;

namespace {

using Group = void (*)(CommandTable&);

// Every group commandgroups.h declares.
const Group kGroups[] = {
    registerSystemCommands,
    registerSavedGameCommands,
    registerRegisterCommands,
    registerConditionCommands,
    registerFlowCommands,
    registerLanguageCommands,
    registerLanguageCaptureCommands,
    registerClockCommands,
    registerOsCommands,
    registerPictureCommands,
    registerLayoutCommands,
    registerLinkCommands,
    registerGeometryCommands,
    registerTextBoxCommands,
    registerDecorationCommands,
    registerTextCommands,
    registerSoundCommands,
    registerObjectCommands,
    registerLocationCommands,
    registerMapCommands,
    registerInputCommands,
    registerMusicCommands,
    registerTextViewerCommands,
    registerViewerCommands,
    registerEffectCommands,
    registerMiniGameWindowCommands,
    registerCanvasCommands,
    registerWebCommands,
    registerNoteCommands,
    registerCloudCommands,
    registerMultiplayerCommands,
    registerChatCommands,
    registerFloatingWindowCommands,
};

// The table keeps the first handler of a word registered twice and says so
// on the error output only (and asserts in debug builds), so a clash in a
// release build would otherwise go unnoticed while one of the two words
// silently never runs.
std::string clashesWhile(Group group, CommandTable& table) {
  ::testing::internal::CaptureStderr();
  group(table);
  return ::testing::internal::GetCapturedStderr();
}

TEST(CommandGroups, EveryGroupIsRegisteredAndNoWordTwice) {
  size_t words = 0;
  for (Group group : kGroups) {
    CommandTable own;
    EXPECT_EQ(clashesWhile(group, own), "");
    EXPECT_GT(own.size(), 0u);
    words += own.size();
  }
  // Each group alone is free of clashes: the whole table holds their sum
  // exactly when no word is in two groups and no group is left out.
  CommandTable all;
  EXPECT_EQ(clashesWhile(registerAllCommands, all), "");
  EXPECT_EQ(all.size(), words);
}

}  // namespace
