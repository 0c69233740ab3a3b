#include "windows/screenscale.h"

#include <QByteArray>
#include <QtGlobal>

namespace corvant {

void prepareScaleEnvironment(double scale) {
  if (scale <= 0) return;
  // The screen's ratio is left out, or the factor would multiply it: a
  // player who asks for 2 on a screen of ratio 2 means 2, not 4.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  qunsetenv("QT_SCREEN_SCALE_FACTORS");
  // Without the screen's ratio Qt would size texts by the screen's own
  // resolution (192 dots an inch on a screen of ratio 2) and then scale
  // them again: they are sized as on a screen of ratio 1, which is what
  // Qt does by itself when it follows the screen's ratio.
  qputenv("QT_FONT_DPI", "96");
  qputenv("QT_SCALE_FACTOR", QByteArray::number(scale, 'g', 6));
}

}  // namespace corvant
