#include "media/music.h"

#include "runtime/runtime.h"

namespace corvant::media {

bool playMusic(Runtime&, const QString&) { return false; }
void stopMusic(Runtime&) {}
bool isMusicPlaying(const Runtime&) { return false; }
void startOpeningMusic(Runtime&) {}

}  // namespace corvant::media
