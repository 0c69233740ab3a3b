#pragma once
// The command groups of the mini-game's dialect, one register function per
// commands file, each filling the dialect's own table (miniGameCommands()).
// registerAllMiniGameCommands() calls every one of them: a new group of the
// dialect (the cell grid, tiles and sprites, the drawing words) declares its
// function here and adds the call there. Its handlers read their parameters
// with the helpers of minigame/interpreter.h and draw into the stage's
// minigame.buffer with minigame.bufferCanvas.

namespace corvant {

class CommandTable;

// fim, goto, gosub, return, script, pausa, modo=, ifmodo=, ifreg=, if=, if~, break: which line runs next.
void registerMiniGameFlowCommands(CommandTable&);
// reg=, dup, swap, reg$, trim, regtxt=, reg+, reg:, reg?, param=, defreg: the registers.
void registerMiniGameRegisterCommands(CommandTable&);
// inkey, stop, inptdef=, input, getmouse, framerate, setpelvaro: keys, mouse, input box, clock, window.
void registerMiniGameInputCommands(CommandTable&);
// clearplot, defplot, plot, unplot, ifplot, getplot, setplot, putplot, plotxy, lineplot, scanplot: the cell grid.
void registerMiniGameGridCommands(CommandTable&);
// tilemap, tile, tiles, frame, bateu?: the tile strip, the tile map and the frame strip.
void registerMiniGameTileCommands(CommandTable&);
// loadsprite, sprite, collsprite: the sprites.
void registerMiniGameSpriteCommands(CommandTable&);

void registerAllMiniGameCommands(CommandTable& table);

}  // namespace corvant
