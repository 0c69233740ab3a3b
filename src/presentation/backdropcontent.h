#pragma once
// What the full-screen backdrop behind the main window shows.
#include <string>

namespace corvant {

struct Runtime;

// A picture file (stretched over the screen) or, for anything else, a
// colour string; a colour that does not convert gives black.
void setBackdropContent(Runtime& rt, const std::string& pictureOrColour);
// Shows the backdrop (over the whole screen) and puts the main window in
// front of it.
void showBackdropBehindMainWindow(Runtime& rt);

}  // namespace corvant
