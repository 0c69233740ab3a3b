#include "windows/commandlineinput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QValidator>

#include <functional>

#include "engine/guard.h"
#include "engine/keys.h"
#include "presentation/clicksound.h"
#include "presentation/stageinput.h"
#include "engine/runtime.h"
#include "windows/mainwindow.h"
#include "text/cp1252.h"
#include "world/commandline.h"
#include "windows/pointerprecision.h"

namespace corvant {
namespace {

// Per character, so that the length never changes under the cursor ("\xDF"
// has no single capital and stays). A capital the game's code page lacks
// ("\xB5") would come out as "?": such a letter stays as typed.
QString upperCaseEach(QString s) {
  for (QChar& c : s) {
    const QChar upper = c.toUpper();
    if (upper != c && text::fromQString(QString(upper)) != "?") c = upper;
  }
  return s;
}

// Turns every typed letter into a capital, pasted text too: always on the
// command line, on the monitor's command box while the game asks for it.
class UpperCaseValidator : public QValidator {
 public:
  explicit UpperCaseValidator(QObject* parent, std::function<bool()> when = {})
      : QValidator(parent), when_(std::move(when)) {}
  State validate(QString& input, int&) const override {
    if (!when_ || when_()) input = upperCaseEach(input);
    return Acceptable;
  }

 private:
  std::function<bool()> when_;
};

}  // namespace

void watchMonitorCommandBox(Runtime& rt, QLineEdit* box) {
  box->setValidator(new UpperCaseValidator(box, [&rt] { return rt.state.input.upperCase; }));
}

CommandLineInput::CommandLineInput(Runtime& rt, TForm1& window) : QObject(&window), rt_(rt), window_(window) {
  window.Input->setValidator(new UpperCaseValidator(window.Input));
  window.Input->installEventFilter(this);
  window.InputReg->installEventFilter(this);
  // The page's own keys, and the mouse on its text area.
  window.MsgMd0->installEventFilter(this);
  window.MsgMd0->viewport()->installEventFilter(this);
  connect(window.MsgMd0, &QPlainTextEdit::textChanged, this, [this] { focusCommandLine(); });
}

bool CommandLineInput::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
  if (watched == window_.Input && key) return commandLineKey(static_cast<QKeyEvent*>(event));
  if (watched == window_.InputReg) {
    // A closed box takes nothing, even while the focus has nowhere else to
    // go; it gives the keyboard up as it closes.
    if (type == QEvent::Hide) releaseInputBoxFocus();
    if (key && window_.InputReg->isHidden()) return true;
    if (type == QEvent::KeyPress) return inputBoxKey(static_cast<QKeyEvent*>(event));
  }
  if (watched == window_.MsgMd0 || watched == window_.MsgMd0->viewport()) return pageEvent(watched, event);
  if (watched == window_.Input && type == QEvent::FocusIn) pressedOnLine_.clear();
  return QObject::eventFilter(watched, event);
}

bool CommandLineInput::commandLineKey(QKeyEvent* e) {
  const int key = e->key();
  if (e->type() == QEvent::KeyPress) {
    playClickSound(rt_, "clk3.wav");
    pressedOnLine_.insert(key);
    // The line never receives Enter; its release does the work.
    return isEnterKey(key);
  }
  if (e->isAutoRepeat() || !pressedOnLine_.remove(key)) return false;
  commandLineReleased(key);
  return false;
}

void CommandLineInput::commandLineReleased(int key) { commandLineKeyReleased(rt_, key); }

void CommandLineInput::enter() { enterOnCommandLine(rt_); }

bool CommandLineInput::retypeUpperCase(QObject* target, QKeyEvent* e) {
  const QString typed = e->text();
  if (typed.isEmpty() || !typed.at(0).isPrint()) return false;
  const QString upper = upperCaseEach(typed);
  if (upper == typed) return false;
  QKeyEvent copy(e->type(), e->key(), e->modifiers(), upper, e->isAutoRepeat(), static_cast<ushort>(e->count()));
  retyping_ = true;
  QCoreApplication::sendEvent(target, &copy);
  retyping_ = false;
  return true;
}

bool CommandLineInput::inputBoxKey(QKeyEvent* e) {
  if (retyping_) return false;
  InputState& in = rt_.state.input;
  const bool control = e->modifiers() & Qt::ControlModifier;
  // Ctrl+J types a line feed, as Ctrl+Enter does.
  const bool lineFeed = control && e->key() == Qt::Key_J;
  if (!isEnterKey(e->key()) && !lineFeed) return in.upperCase && retypeUpperCase(window_.InputReg, e);
  // Ctrl+Enter ends a multi-line answer, and from then on Enter alone does.
  if (control) in.endMode = "-+";
  if (in.endMode.empty()) {
    confirmInputBox(false);
    return true;
  }
  if (in.endMode == "-+") {
    confirmInputBox(true);
    return true;
  }
  return false;  // a line break inside the answer
}

// The keyboard leaves the box as it closes (see the Hide event above).
void CommandLineInput::confirmInputBox(bool multiLine) { corvant::confirmInputBox(rt_, multiLine); }

// An open input box keeps the keyboard: the answer is typed there.
bool CommandLineInput::lineTakesKeys() const { return !window_.Input->isHidden() && window_.InputReg->isHidden(); }

void CommandLineInput::releaseInputBoxFocus() {
  QPlainTextEdit* box = window_.InputReg;
  focusCommandLine();
  if (box->hasFocus()) box->clearFocus();
}

void CommandLineInput::focusCommandLine() {
  if (lineTakesKeys() && !window_.Input->hasFocus()) window_.Input->setFocus();
}

bool CommandLineInput::pageEvent(QObject* watched, QEvent* event) {
  GameState& s = rt_.state;
  switch (event->type()) {
    case QEvent::KeyPress: {
      // What the player types lands on the command line, never in the page.
      if (watched != window_.MsgMd0 || !lineTakesKeys()) return false;
      focusCommandLine();
      auto* k = static_cast<QKeyEvent*>(event);
      QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(),
                     static_cast<ushort>(k->count()));
      QCoreApplication::sendEvent(window_.Input, &copy);
      return true;
    }
    case QEvent::KeyRelease:
      s.screen.pressButton.clear();
      focusCommandLine();
      return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (watched == window_.MsgMd0->viewport())
        pagePress(static_cast<QMouseEvent*>(event), event->type() == QEvent::MouseButtonDblClick);
      return false;
    case QEvent::MouseButtonRelease:
      if (watched != window_.MsgMd0->viewport()) return false;
      s.screen.pressButton.clear();
      s.links.mouseState = 0;
      focusCommandLine();  // the click
      return false;
    default: return false;
  }
}

void CommandLineInput::pagePress(QMouseEvent* e, bool doubleClick) {
  recordPress(rt_.state, precisePointerEvent(*e, doubleClick));
}

}  // namespace corvant
