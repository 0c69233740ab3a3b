#include <QApplication>
#include <gtest/gtest.h>

#include "windows/htmlview.h"
#include "windows/screenscale.h"

// Widgets need an application object; tests run on the offscreen platform,
// and sound goes nowhere.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  corvant::prepareBrowserEnvironment();
  // The window tests run again at other scales, started as `--scale` starts
  // the program.
  corvant::prepareScaleEnvironment(qEnvironmentVariable("CORVANT_TEST_SCALE").toDouble());
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
