#include "world/mappage.h"

#include "presentation/mainwindow.h"
#include "runtime/runtime.h"

namespace corvant {

void refreshMapView(Runtime& rt) {
  if (rt.form1) rt.form1->MapJog->update();
}

MapInput::MapInput(Runtime& rt, TForm1& window) : QObject(&window), rt_(rt), window_(window) {}

bool MapInput::eventFilter(QObject* watched, QEvent* event) { return QObject::eventFilter(watched, event); }

}  // namespace corvant
