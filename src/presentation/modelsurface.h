#pragma once
// The picture the current screen model draws on: model "1" the screen back
// buffer, "3" the scrolling page TelMod3, "4" the monitor back buffer, where
// every position and size a script gives is multiplied by the monitor's
// scale factor. The other models have none.
#include <QImage>
#include <QSize>

namespace corvant {

struct Runtime;
struct CanvasStyle;

struct ModelSurface {
  QImage* image = nullptr;
  CanvasStyle* canvas = nullptr;
  // What script coordinates are multiplied by: 1.0 but in model "4".
  double scale = 1.0;
  // The size of the screen that shows the picture.
  QSize defaultSize;
};

ModelSurface modelSurface(Runtime& rt);

}  // namespace corvant
