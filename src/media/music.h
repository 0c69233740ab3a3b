#pragma once
// The music player: one music file at a time (MIDI, WAV, MP3, OGG), looping
// on request, with the opening music of the configuration.
//
// The player's state lives in the program's AudioDevice; without one
// (rt.audio null) every call here does nothing.
#include <QString>

namespace corvant {
struct Runtime;
}

namespace corvant::media {

// Opens `path` (closing what was open) and plays it from its start at full
// volume; false when it cannot be played. The game goes on either way.
bool playMusic(Runtime& rt, const QString& path);
void stopMusic(Runtime& rt);
bool isMusicPlaying(const Runtime& rt);
// 0 .. 1000, for the open music; nothing when none is open.
void setMusicVolume(Runtime& rt, int volume);
// When on, music that reaches its end starts again.
void setMusicLooping(Runtime& rt, bool on);
// The opening music of configuration indexes 85 to 87, started when the
// windows have been created.
void startOpeningMusic(Runtime& rt);

}  // namespace corvant::media
