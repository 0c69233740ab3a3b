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
// defpixel, pixel, lineto, moveto, elipse, rect, paint: the canvas on the drawing buffer.
void registerMiniGameCanvasCommands(CommandTable&);
// shape, print (btxt=, boxtexto=, printx): pictures and texts with clickable areas.
void registerMiniGameShapeCommands(CommandTable&);
// cleartela, clearbuf, cleartxt, refresh, copytel, copybuffer, copybakbuf, swapbuf, fundo, tela, buffer, scroll, flip,
// getfoto: clearing, showing and copying the pictures, backgrounds, snapshots.
void registerMiniGameBufferCommands(CommandTable&);
// fonte=, corfnd=, cortxt=, corlnk=, corvzk=, fntsize=, fntface=, fntsty=, getrgb, putrgb: colours and fonts.
void registerMiniGameColourCommands(CommandTable&);
// clearplot, defplot, plot, unplot, ifplot, getplot, setplot, putplot, plotxy, lineplot, scanplot: the cell grid.
void registerMiniGameGridCommands(CommandTable&);
// tilemap, tile, tiles, frame, bateu?: the tile strip, the tile map and the frame strip.
void registerMiniGameTileCommands(CommandTable&);
// loadsprite, sprite, collsprite: the sprites.
void registerMiniGameSpriteCommands(CommandTable&);

void registerAllMiniGameCommands(CommandTable& table);

}  // namespace corvant
