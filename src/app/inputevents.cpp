/*
 * Builds a player's mouse and keyboard out of Qt events sent synchronously with sendEvent, so each
 * call returns only once the receiving handlers have returned. Clicks find the named component and
 * go to the topmost widget at that point, while keys go to the window's focus, which is looked up
 * again for each event.
 */
#include "app/inputevents.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace corvant {
namespace {

void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &e);
}

// The application's focus counts only if it lies in this window; otherwise the window's last
// focused child is used, or the window itself.
QWidget* keyboardTarget(QWidget& window) {
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus->window() == &window) return focus;
  focus = window.focusWidget();
  return focus ? focus : &window;
}

void sendKeyEvent(QWidget& window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent e(type, key, modifiers, text);
  QCoreApplication::sendEvent(keyboardTarget(window), &e);
}

void sendKey(QWidget& window, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  // The target is looked up for each event: a press may move the focus
  // (Enter that closes a box), and the release then goes where a player's
  // would.
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) sendKeyEvent(window, type, key, modifiers, text);
}

}  // namespace

QString clickAt(QWidget& window, const QString& surface, QPoint at) {
  // A surface equal to the window's own name means the window; otherwise findChild searches
  // children at any depth by object name.
  QWidget* named = window.objectName() == surface ? &window : window.findChild<QWidget*>(surface);
  if (!named) return QStringLiteral("the main window has no component named %1").arg(surface);
  if (!named->isVisible()) return QStringLiteral("%1 is not on screen").arg(surface);
  if (!named->rect().contains(at))
    return QStringLiteral("%1,%2 lies outside %3, which is %4 x %5")
        .arg(at.x())
        .arg(at.y())
        .arg(surface)
        .arg(named->width())
        .arg(named->height());
  const QPoint inWindow = named->mapTo(&window, at);
  // childAt gives the topmost visible child at that point, so a widget covering the named one
  // takes the click; when there is none, the window itself takes it.
  QWidget* target = window.childAt(inWindow);
  if (!target) target = &window;
  const QPoint local = target->mapFrom(&window, inWindow);
  // The QPointer becomes null if the handlers of an earlier event destroy the target, and then the
  // later events are skipped.
  const QPointer<QWidget> pressed = target;
  sendMouse(target, QEvent::MouseMove, local, Qt::NoButton, Qt::NoButton);
  if (pressed) sendMouse(target, QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton);
  // The press may have run a script that hid or covered what was pressed;
  // the release still goes where the press went, as the pointer's grab does.
  if (pressed) sendMouse(target, QEvent::MouseButtonRelease, local, Qt::LeftButton, Qt::NoButton);
  return {};
}

void pressKey(QWidget& window, QKeyCombination key) {
  sendKey(window, key.key(), key.keyboardModifiers(), keyText(key));
}

void keyDownAt(QWidget& window, QKeyCombination key) {
  sendKeyEvent(window, QEvent::KeyPress, key.key(), key.keyboardModifiers(), keyText(key));
}

void keyUpAt(QWidget& window, QKeyCombination key) {
  sendKeyEvent(window, QEvent::KeyRelease, key.key(), key.keyboardModifiers(), keyText(key));
}

void typeText(QWidget& window, const QString& text) {
  for (const QChar c : text) {
    // Qt names the keys of Latin-1 characters by their capital's code.
    const char16_t upper = c.toUpper().unicode();
    // For example, 'a' and 'A' both send key 0x41 with their own character as text; a character
    // above Latin-1 sends Key_unknown yet still carries its text.
    sendKey(window, upper <= 0xFF ? int{upper} : int{Qt::Key_unknown}, Qt::NoModifier, QString(c));
  }
}

QString keyText(QKeyCombination key) {
  const Qt::KeyboardModifiers mods = key.keyboardModifiers();
  // With Ctrl, Alt or Meta held, the key is a shortcut and types nothing.
  if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Escape: return QStringLiteral("\x1b");
    default: break;
  }
  const int code = key.key();
  // Only printable Latin-1 codes type: Qt::Key_A (0x41) without Shift gives "a", while F1 or Left,
  // far above 0xFF, give nothing.
  if (code < 0x20 || code > 0xFF || !QChar(code).isPrint()) return {};
  const QChar c(code);
  return QString(mods & Qt::ShiftModifier ? c : c.toLower());
}

}  // namespace corvant
