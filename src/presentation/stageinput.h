#pragma once
// The player's mouse on the stage: a window turns each mouse event on one of
// its picture surfaces into a press, move or release here, and the stage's
// own hit testing decides which link answers. Nothing here needs a window,
// so a game can be played, and tested, without one.
#include <QMouseEvent>
#include <QPoint>

#include <optional>
#include <string>

#include "runtime/linktable.h"

namespace corvant {

struct Runtime;
struct GameState;
struct Stage;
class PictureSurface;

struct PointerEvent {
  QPoint pos;
  Qt::MouseButton button = Qt::LeftButton;
  // Held at the time of the event, the event's own button included.
  Qt::MouseButtons buttons = Qt::LeftButton;
  Qt::KeyboardModifiers modifiers;
  bool doubleClick = false;
};

// The game pixel under a position in a surface's own pixels. Scaled up, a
// game pixel covers several screen pixels and the window system reports
// positions between whole game pixels: every one of them belongs to the
// pixel it lies in (rounding would hand the right half of a pixel to its
// neighbour, and the last column of a link to what lies beyond it).
QPoint gamePixel(QPointF position);

// A mouse event as the stage takes it.
PointerEvent pointerEvent(const QMouseEvent& e, bool doubleClick = false);

// The code scripts read for the held buttons and keys. The combinations are
// tested from the simplest up, each match replacing the earlier one.
int mouseStateCode(Qt::MouseButtons held, Qt::KeyboardModifiers modifiers, bool doubleClick);

// What a press on a game surface records: the mouse state code, the press
// position and, on surfaces that name buttons, "btlf", "btmd" or "btrg".
void recordPress(GameState& s, const PointerEvent& e, bool nameButton = true);

// The cursor of a link's cursor type; unknown types show the arrow.
Qt::CursorShape linkCursorShape(int type);

// What a released link does with its target. The scrolling screen knows
// only addresses and scripts: there a ":" target is a script name too.
enum class TargetRules { Full, ScriptsAndAddresses };
void activateLinkTarget(Runtime& rt, const std::string& target, TargetRules rules = TargetRules::Full);

// Shows the map page in the viewport, or returns from it to the page of the
// current screen model with the height and command line it had.
void toggleMapPage(Runtime& rt);

// The surfaces of the main window whose links answer the mouse (Tela,
// TelCmd, Imp, Tela3) and their link groups; nothing for other surfaces.
std::optional<LinkGroup> linkGroupOf(const Stage& st, const PictureSurface& surface);

// The pointer over, pressed on and released on a surface of the main window.
// Moves update the link under the pointer and the surface's cursor; a press
// runs the screen's click script, sounds and shows the link pressed; a
// release activates the link's target.
void pointerMove(Runtime& rt, PictureSurface& surface, QPoint pos);
void pointerPress(Runtime& rt, PictureSurface& surface, const PointerEvent& e);
void pointerRelease(Runtime& rt, PictureSurface& surface, const PointerEvent& e);

// The subtitle answers a press like the screen's background (its click
// script runs); the viewport and the command line only record the buttons.
void otherPress(Runtime& rt, const PointerEvent& e, bool onSubtitle);
void otherRelease(Runtime& rt);

// The same on the monitor of model "4", where links count in monitor pixels.
void monitorPointerMove(Runtime& rt, QPoint pos);
void monitorPointerPress(Runtime& rt, QPoint pos);
void monitorPointerRelease(Runtime& rt, QPoint pos);

// A press on the monitor's subtitle or its shadow: the click script runs,
// when there is one, as beside every area of the picture.
void monitorSubtitlePress(Runtime& rt);

// A key pressed and released anywhere in the game's windows: the held key
// `stop` and `inkey` read (a virtual-key code, 0 for none). A key held down
// repeats without changing what was first recorded.
void keyDown(Runtime& rt, int qtKey, bool keypad, bool autoRepeat);
void keyUp(Runtime& rt, bool autoRepeat);

// The end button: shown pressed, then released, which ends the program.
void endButtonPressed(Runtime& rt);
void endButtonReleased(Runtime& rt);

}  // namespace corvant
