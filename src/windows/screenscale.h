#pragma once
// How many screen pixels a game pixel takes. Qt draws every window at the
// screen's pixel ratio and hands the program mouse positions in its own
// (logical) pixels, which are the game's; a chosen scale replaces the
// screen's ratio for the whole program, so every window keeps the same size
// relative to the others.

namespace corvant {

// Before QApplication exists: with `scale` > 0 every window is drawn at
// exactly that many screen pixels per game pixel, whatever the screen's own
// ratio; with 0 Qt follows the screen (and any scaling the user set up for
// Qt programs).
void prepareScaleEnvironment(double scale);

}  // namespace corvant
