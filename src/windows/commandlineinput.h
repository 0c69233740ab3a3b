#pragma once
// The command line `Input`, the input box `InputReg` and the text-mode page's
// keyboard and mouse, handed to the stage.
#include <QObject>
#include <QSet>

class QKeyEvent;
class QLineEdit;
class QMouseEvent;

namespace corvant {

struct Runtime;
class TForm1;

// The monitor's command box types capitals while the input commands'
// upper-case flag is on.
void watchMonitorCommandBox(Runtime& rt, QLineEdit* box);

// Watches the command line, the input box and the text-mode page of the main
// window; owned by it.
class CommandLineInput : public QObject {
  Q_OBJECT
 public:
  CommandLineInput(Runtime& rt, TForm1& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool commandLineKey(QKeyEvent* e);
  void commandLineReleased(int key);
  void enter();
  bool inputBoxKey(QKeyEvent* e);
  void confirmInputBox(bool joinLines);
  bool pageEvent(QObject* watched, QEvent* event);
  void pagePress(QMouseEvent* e, bool doubleClick);
  bool lineTakesKeys() const;
  void focusCommandLine();
  // The closed input box hands the keyboard to the command line, or to no
  // control at all.
  void releaseInputBoxFocus();
  // Sends a copy of `e` with its text in upper case; true when it did.
  bool retypeUpperCase(QObject* target, QKeyEvent* e);

  Runtime& rt_;
  TForm1& window_;
  // Keys whose press the command line received: a release acts only for
  // these, so the Enter that confirms the input box (and moves the focus
  // here) cannot also act on the command line.
  QSet<int> pressedOnLine_;
  bool retyping_ = false;
};

}  // namespace corvant
