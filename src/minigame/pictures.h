#pragma once
// The pictures the mini-game reads. Unlike the main screen, which reads from
// the graphics folder, the mini-game reads adventure folder + name. Every
// picture comes back 24-bit (RGB32), magenta standing for transparent.
#include <QImage>

#include <optional>
#include <string>

namespace corvant {

struct Runtime;

// Whether the name is a picture name (".png", ".gif", ".jpg" or ".bmp" in it)
// and adventure folder + name exists.
bool miniGamePictureExists(const Runtime& rt, const std::string& name);
// The picture, or nothing when the name is no picture name, the file does not
// exist or a JPEG, BMP or GIF cannot be decoded. A damaged PNG fails the run
// with its message, as it does on the main screen.
std::optional<QImage> loadMiniGamePicture(const Runtime& rt, const std::string& name);

}  // namespace corvant
