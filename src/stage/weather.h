#pragma once
// The second picture of the screen effects, and the rain: its settings and
// the pictures a rain frame is made of. Plain data; the effects and the rain
// commands work on it, the rain's clock (`Chuva`) presents it on `Tela`.
#include <QImage>
#include <QRgb>

#include <string>

namespace corvant {

struct Weather {
  // The picture that transitions bring in and blend with; it takes the game
  // screen's size at every run and keeps its pixels between commands.
  QImage effectsBuffer;

  // The drops, drawn anywhere on a picture that is otherwise transparent.
  // It rolls down at every tick.
  QImage rainLayer;
  // Which colour of the layer is see-through: white for a picture loaded as
  // it is, magenta once the rain is switched on.
  QRgb rainKey = 0xFFFFFFFF;
  // What covers the rain (its magenta pixels let the rain through); shown
  // only when a mask file is set.
  QImage rainMask;
  // The frame being composed at each tick.
  QImage rainFrame;

  std::string rainPicture;
  std::string maskFile;
  int interval = 40;  // ms
  int dropStep = 20;  // pixels the rain falls at each tick
  int dropCount = 150;
  int dropLength = 3;
  std::string dropColour = "D8D8D8";
};

}  // namespace corvant
