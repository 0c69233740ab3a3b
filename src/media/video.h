#pragma once
// The video panel `Palco` and its player `Cine` on the picture screen.
#include <string>

namespace corvant {
struct Runtime;
}

namespace corvant::media {

// The video part of `playmusic`: control words while the panel shows, or a
// video file / address to play. False when the command is not the video's,
// so the music player takes it.
bool videoTakesCommand(Runtime& rt, const std::string& p1);
// Before every run the video stops and its panel hides.
void stopVideoForRun(Runtime& rt);

}  // namespace corvant::media
