// Texts written once per language: only the block of the current language is
// captured; the others do nothing, and their continuation lines run as lines
// of their own (normally words no handler knows).
#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/textcapture.h"
#include "engine/runtime.h"

namespace corvant {
namespace {

template <char A, char B, CaptureMode Mode>
void captureIfLanguage(Runtime& rt) {
  const char code[] = {A, B, '\0'};
  if (rt.state.language != code) return;
  captureText(rt, Mode, CaptureStyle::Language);
}

constexpr auto R = CaptureMode::RegisterReplace;
constexpr auto P = CaptureMode::RegisterAppend;

// clang-format off
const CommandEntry kCommands[] = {
    {"ifbr=", captureIfLanguage<'b', 'r', R>},
    {"ifbr+", captureIfLanguage<'b', 'r', P>},
    {"ifpt=", captureIfLanguage<'p', 't', R>},
    {"ifpt+", captureIfLanguage<'p', 't', P>},
    {"ifen=", captureIfLanguage<'e', 'n', R>},
    {"ifen+", captureIfLanguage<'e', 'n', P>},
    {"iffr=", captureIfLanguage<'f', 'r', R>},
    {"iffr+", captureIfLanguage<'f', 'r', P>},
    {"ifes=", captureIfLanguage<'e', 's', R>},
    {"ifes+", captureIfLanguage<'e', 's', P>},
};
// clang-format on

}  // namespace

void registerLanguageCaptureCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
