/*
 * Builds a floating window's stage: a hidden light-grey window named after its number, with its
 * panel, picture and timer.
 */
#include "stage/floating.h"

namespace corvant {
namespace {

// Number 1 gives "TForm14" and number 0 gives "TForm13".
std::string formName(int number) { return "TForm1" + std::to_string(3 + number); }

}  // namespace

FloatingWindowStage::FloatingWindowStage(int number, int timerMs)
    : window(formName(number), QRect(0, 0, 150, 150), true),
      Pan("Pan", QRect(0, 0, 150, 150)),
      Imp("Imp", QRect(0, 0, 100, 100)),
      RealTime("RealTime"),
      number_(number) {
  window.setColours(QColor(Qt::lightGray), std::nullopt);
  RealTime.setInterval(timerMs);
}

}  // namespace corvant
