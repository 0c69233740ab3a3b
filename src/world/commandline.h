#pragma once
// The command line `Input`, the input box `InputReg` and the text-mode page's
// keyboard and mouse.
#include <QObject>

#include <string>

namespace corvant {

struct Runtime;
class TForm1;

class CommandLineInput : public QObject {
  Q_OBJECT
 public:
  CommandLineInput(Runtime& rt, TForm1& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Runtime& rt_;
  TForm1& window_;
};

}  // namespace corvant
