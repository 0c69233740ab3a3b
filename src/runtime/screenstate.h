#pragma once
// What the game screen remembers besides its widgets: how it is fitted onto
// the monitor, how text is written on it, and the last press and key on it.
#include <string>

namespace corvant {

struct ScreenState {
  // The game screen's click script and the picture `tela=` last showed.
  std::string clickScript;
  std::string picture;
  // How model "0" writes text ("", "scrollup", "direct", "down", "botton",
  // "direto") and the scale of the monitor picture in model "4".
  std::string textEffect;
  double scale = 1.0;
  // The logical screen model "4" fits onto the monitor.
  int logicalWidth = 640, logicalHeight = 420;
  int lastPressX = 0;
  int lastPressY = 0;
  // The key held in the main window (a virtual-key code, 0 for none) and the
  // button word of the last press on the game screen ("btlf", "btmd", "btrg").
  int heldKey = 0;
  std::string pressButton;
};

}  // namespace corvant
