#include "world/commandline.h"

#include "presentation/mainwindow.h"
#include "runtime/runtime.h"

namespace corvant {

CommandLineInput::CommandLineInput(Runtime& rt, TForm1& window) : QObject(&window), rt_(rt), window_(window) {}

bool CommandLineInput::eventFilter(QObject* watched, QEvent* event) { return QObject::eventFilter(watched, event); }

}  // namespace corvant
