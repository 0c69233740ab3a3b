#pragma once
// What the main window keeps about the map page besides its widgets: the map
// file's name, where the marker and the scroll box go at each refresh, and
// the thumbnail that works as a map button.
#include <string>

namespace corvant {

struct MapState {
  std::string fileName = "mapa.bmp";
  int markerX = 0, markerY = 0;
  int scrollX = 0, scrollY = 0;
  // Thumbnail: "tel", "fnc" or "pan"; empty until defined.
  std::string thumbTarget;
  int thumbX = 0, thumbY = 0, thumbWidth = 50, thumbHeight = 50;
  int sourceX = 0, sourceY = 0;
};

}  // namespace corvant
