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
  qputenv("QT_SCALE_FACTOR", QByteArray::number(scale, 'g', 6));
}

}  // namespace corvant
