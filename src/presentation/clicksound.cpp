/*
 * Plays the named wave file as a click sound, unless the name is empty, click sounds are switched
 * off, or there is no audio.
 */
#include "presentation/clicksound.h"

#include "media/audio.h"
#include "runtime/files.h"
#include "engine/runtime.h"
#include "text/cp1252.h"

namespace corvant {

void playClickSound(Runtime& rt, const std::string& file) {
  if (file.empty() || rt.state.config.isOn(cfg::kClickSoundsOff) || !rt.audio) return;
  rt.audio->playWave(files::resolve(text::toQString(file)));
}

}  // namespace corvant
