#pragma once
// The player and the clock on the mini-game window: the mouse on Tela, Enter
// in the input box, the ticks of FRate. The window forwards its events here;
// whatever runs mini-game script enters through the guarded entry point.
#include <QPoint>
#include <QString>

#include <string>

namespace corvant {

struct Runtime;

// `pos` in Tela's pixels, `onScreen` the same point on the screen. Moves
// find the area under the pointer and drag the window while a button is
// down; a press starts the drag and shows the area's pressed picture; a
// release runs the area's action.
void miniGamePointerMove(Runtime& rt, QPoint pos, QPoint onScreen);
void miniGamePointerPress(Runtime& rt, QPoint pos, Qt::MouseButton button);
void miniGamePointerRelease(Runtime& rt);

// What a key typed into the input box puts there: capitals while the input
// asks for them.
QString miniGameTypedText(const Runtime& rt, const QString& typed);
// Enter in the input box: the register takes the box's text, the box hides
// and the follow-up action runs.
void miniGameInputEntered(Runtime& rt);

// One tick of FRate: the frames counted since the last one go to the
// frame-rate register.
void miniGameFrameTick(Runtime& rt);

// A ":" label continues there (starting a run when none is under way); any
// other action is a script that starts a run from its first line.
// "&" link parameters are taken off first.
void runMiniGameAction(Runtime& rt, const std::string& action);

}  // namespace corvant
