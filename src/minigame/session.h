#pragma once
// Opening, placing and closing the mini-game window, and its display mode.
#include <string>

namespace corvant {

struct Runtime;

// Where `pelvaro=` and `setpelvaro=` put the window: left and top as
// scripts give them ("{}", "[]", "()" already resolved by the caller into
// numbers, or kept as "()"), width and height.
struct MiniGamePlacement {
  std::string left, top, width, height;
};

// "{}": the main window's whole area; "[]": its viewport; anything else is
// taken as given.
MiniGamePlacement resolvePlacement(const Runtime& rt, const std::string& left, const std::string& top,
                                   const std::string& width, const std::string& height);
// Moves and sizes the window: a negative left or top is a screen position,
// zero or more counts from the main window's corner. The window, Abook, Tela
// and both buffers take the size.
void placeMiniGame(Runtime& rt, const MiniGamePlacement& where);
// The drawing buffer draws with the game's background colour, general font
// and text colour.
void applyMiniGameDrawingStyle(Runtime& rt);
// Opens the window on `script` and runs it to its end. A missing script only
// hides the window.
void openMiniGame(Runtime& rt, const std::string& script, const MiniGamePlacement& where);
// The clock stops, a run under way ends after its line, the window hides.
void closeMiniGame(Runtime& rt);
// `modo=`: "1" plain, "4" scaled to the window's actual size.
void setMiniGameMode(Runtime& rt, const std::string& mode);

}  // namespace corvant
