#pragma once
// A player's mouse and keyboard, made of the events Qt delivers for them, for
// a game played without one.
#include <QKeyCombination>
#include <QPoint>
#include <QString>

class QWidget;

namespace corvant {

// A left click (the pointer moved there, pressed, released) at `at` on the
// component named `surface` of `window` (or on `window` itself, by its own
// name). The events go to whatever lies on top at that point, as a player's
// would: a subtitle over the picture takes the click. Returns what stood in
// the way: no such component, not on screen, or the point outside it.
QString clickAt(QWidget& window, const QString& surface, QPoint at);

// A key pressed and released where the window's keyboard focus is (the
// window itself when no control of it has the focus).
void pressKey(QWidget& window, QKeyCombination key);

// A key pressed (down) or released (up) where the window's keyboard focus
// is, for a key held between the two.
void keyDownAt(QWidget& window, QKeyCombination key);
void keyUpAt(QWidget& window, QKeyCombination key);

// Each character of `text` pressed and released there.
void typeText(QWidget& window, const QString& text);

// The text a key types: its character (a letter in lower case unless Shift
// is held), the control characters of Enter, Tab, Backspace and Escape, and
// nothing for other keys or with Ctrl, Alt or Meta held.
QString keyText(QKeyCombination key);

}  // namespace corvant
