// Music commands: the music player, its volume and its loop flag. The same
// words also drive the video panel, which gets the first look at them.
#include <QFileInfo>

#include <string>

#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/params.h"
#include "media/music.h"
#include "media/video.h"
#include "runtime/files.h"
#include "engine/runtime.h"
#include "text/numbers.h"

namespace corvant {
namespace {

void playOrStopMusic(Runtime& rt) {
  const std::string p1 = valueParam(rt, 1);
  rt.interp.trace += p1;
  if (media::videoTakesCommand(rt, p1)) return;
  if (p1 == "off" || p1 == "stop") {
    if (media::isMusicPlaying(rt)) media::stopMusic(rt);
    return;
  }
  // A missing file is not worth a word: games name music they do not ship.
  const QString path = files::resolve(files::join(rt.state.paths.adventureFolder, p1));
  if (!QFileInfo(path).isFile()) return;
  media::playMusic(rt, path);
}

void changeMusicVolume(Runtime& rt) {
  const std::string p1 = valueParam(rt, 1);
  const int v = text::parseIntOr(p1.empty() ? "0" : p1, 0);
  rt.interp.trace += text::intToText(v);
  media::setMusicVolume(rt, v);
}

void changeMusicLooping(Runtime& rt) { media::setMusicLooping(rt, valueParam(rt, 1) == "on"); }

// clang-format off
const CommandEntry kCommands[] = {
    {"playmusic", playOrStopMusic},
    {"play", playOrStopMusic},
    {"playvideo", playOrStopMusic},
    {"volume=", changeMusicVolume},
    {"looping=", changeMusicLooping},
};
// clang-format on

}  // namespace

void registerMusicCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
