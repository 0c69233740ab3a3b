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
// Before every run the video stops and its panel hides, and the end script of
// a video stopped this way runs once as its own run: before a fresh run goes
// on (as the end of any video does), or after the run when that run goes on
// in the current script's lines, which the end script would replace.
void stopVideoForRun(Runtime& rt, bool freshRun);
// The script the end of the video runs: set by every video command, even
// one whose file is missing. Empty without a window.
std::string videoEndScript(Runtime& rt);

}  // namespace corvant::media
