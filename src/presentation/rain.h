#pragma once
// The rain over the picture screen, and the effects buffer's size. The rain
// is a layer of drops drawn over a snapshot of the screen, under an optional
// mask, at every tick of `Chuva`; the layer rolls down a few pixels a tick.
#include <string>

namespace corvant {

struct Runtime;

// The effects buffer takes the game screen's size, keeping what it holds
// where the two sizes overlap.
void fitEffectsBuffer(Runtime& rt);

// Loads graphics folder + name as the rain picture, white see-through.
// False (and nothing changes) when the file is missing or unreadable.
bool loadRainPicture(Runtime& rt, const std::string& name);
// The layer becomes magenta (see-through) over the game screen's size.
void clearRain(Runtime& rt);
// Draws drop count + 1 drops on the layer in the drop colour, each at a
// random place of the game screen, one or two pixels long.
void makeRain(Runtime& rt);
// Writes the layer as graphics folder + name (BMP, or PNG for a ".png"
// name) through a temporary file, and makes it the rain picture. False,
// with the trace note, when the game may not write there.
bool saveRainPicture(Runtime& rt, const std::string& name);
// Takes the snapshot of the screen back buffer and the mask and starts the
// clock. False when no rain picture is set.
bool startRain(Runtime& rt);
void stopRain(Runtime& rt);
// One frame: snapshot, the rain, the mask, the overlay, onto `Tela`; then
// the rain falls one step.
void rainTick(Runtime& rt);

}  // namespace corvant
