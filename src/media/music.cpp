#include "media/music.h"

#include <QFileInfo>
#include <QStringList>

#include "media/audio.h"
#include "runtime/config.h"
#include "runtime/files.h"
#include "engine/runtime.h"
#include "text/cp1252.h"
#include "text/numbers.h"

namespace corvant::media {

namespace {

// The opening music's volume when its configuration line is not a number.
constexpr int kOpeningDefaultVolume = 500;

// A game may carry its own sound font, next to its scripts or in the folder
// it was started from.
QStringList fontFolders(const Runtime& rt) {
  QStringList folders;
  for (const QString& folder : {rt.state.paths.adventureFolder, rt.state.paths.gameFolder})
    if (!folder.isEmpty() && !folders.contains(folder)) folders << folder;
  return folders;
}

}  // namespace

bool playMusic(Runtime& rt, const QString& path) {
  if (!rt.audio || !rt.audio->openMusic(path, fontFolders(rt))) return false;
  rt.audio->playMusic();
  return true;
}

void stopMusic(Runtime& rt) {
  if (rt.audio) rt.audio->stopMusic();
}

bool isMusicPlaying(const Runtime& rt) { return rt.audio && rt.audio->isMusicPlaying(); }

void setMusicVolume(Runtime& rt, int volume) {
  if (rt.audio) rt.audio->setMusicVolume(volume);
}

void setMusicLooping(Runtime& rt, bool on) {
  if (rt.audio) rt.audio->setMusicLooping(on);
}

void startOpeningMusic(Runtime& rt) {
  if (!rt.audio) return;
  // The loop flag holds for every later piece too, with or without an
  // opening piece to play now.
  rt.audio->setMusicLooping(rt.state.config.isOn(cfg::kOpeningMusicLoops));
  const std::string& name = rt.state.config.at(cfg::kOpeningMusicFile);
  if (name.empty()) return;
  // No adventure folder is set yet: the name is taken from the working
  // directory.
  const QString path = files::resolve(text::toQString(name));
  if (!QFileInfo(path).isFile() || !rt.audio->openMusic(path, fontFolders(rt))) return;
  rt.audio->setMusicVolume(text::parseIntOr(rt.state.config.at(cfg::kOpeningMusicVolume), kOpeningDefaultVolume));
  rt.audio->playMusic();
}

}  // namespace corvant::media
