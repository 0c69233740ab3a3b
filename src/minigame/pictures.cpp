/*
 * Loads the mini-game's pictures from the adventure folder by file name through the shared picture
 * cache and returns them as RGB32.
 */
#include "minigame/pictures.h"

#include "engine/runtime.h"
#include "imaging/picturecache.h"
#include "presentation/pictures.h"
#include "runtime/files.h"
#include "text/cp1252.h"

namespace corvant {
namespace {

QString picturePath(const Runtime& rt, const std::string& name) {
  return files::join(rt.state.paths.adventureFolder, name);
}

}  // namespace

bool miniGamePictureExists(const Runtime& rt, const std::string& name) {
  return namesPicture(name) && files::exists(picturePath(rt, name));
}

std::optional<QImage> loadMiniGamePicture(const Runtime& rt, const std::string& name) {
  // Checks the name and the file before the cache is asked.
  if (!miniGamePictureExists(rt, name)) return std::nullopt;
  QImage picture;
  if (!imaging::loadPictureFileCached(text::toQString(name), files::resolve(picturePath(rt, name)), picture))
    return std::nullopt;
  // Converted so that every picture the mini-game draws with has one pixel format.
  if (picture.format() != QImage::Format_RGB32) picture = picture.convertToFormat(QImage::Format_RGB32);
  return picture;
}

}  // namespace corvant
