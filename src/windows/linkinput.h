#pragma once
// The mouse on the picture surfaces of the main window, handed to the stage
// as presses, moves and releases on the named surfaces.
#include <QObject>

namespace corvant {

struct Runtime;
class TForm1;

// Watches Tela, TelCmd, Imp and Tela3 of the main window, the subtitle, the
// viewport and the command line; owned by the window.
class LinkInput : public QObject {
  Q_OBJECT
 public:
  LinkInput(Runtime& rt, TForm1& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Runtime& rt_;
  TForm1& window_;
};

}  // namespace corvant
