#pragma once
// The music player: one music file at a time (MIDI, WAV, MP3, OGG), looping
// on request, with the opening music of the configuration.
#include <QString>

namespace corvant {
struct Runtime;
}

namespace corvant::media {

// Opens `path` (closing what was open) and plays it; false when it cannot be
// played. The game goes on either way.
bool playMusic(Runtime& rt, const QString& path);
void stopMusic(Runtime& rt);
bool isMusicPlaying(const Runtime& rt);
// The opening music of configuration indexes 85 to 87, started when the
// windows have been created.
void startOpeningMusic(Runtime& rt);

}  // namespace corvant::media
