#include "windows/pointerprecision.h"

#include <QCoreApplication>
#include <QWindow>

#include <cmath>

namespace corvant {
namespace {

bool isMouse(QEvent::Type type) {
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ||
         type == QEvent::MouseButtonDblClick;
}

// The last mouse event a window received: when, where on the screen, and
// what rounding its position to a whole pixel took away.
struct WindowReport {
  bool seen = false;
  quint64 timestamp = 0;
  QPointF global;
  QPointF fraction;
};
WindowReport lastReport;

class PrecisionRecorder : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!isMouse(event->type()) || !watched->isWindowType()) return false;
    const auto* e = static_cast<const QMouseEvent*>(event);
    lastReport = {true, e->timestamp(), e->globalPosition(), e->position() - QPointF(e->position().toPoint())};
    return false;
  }
};

// The widget's event is the window's, passed on: the same time, and on the
// screen the same place but for the rounding.
bool fromLastReport(const QMouseEvent& e) {
  if (!lastReport.seen || e.timestamp() != lastReport.timestamp) return false;
  const QPointF apart = e.globalPosition() - lastReport.global;
  return std::abs(apart.x()) <= 0.5 && std::abs(apart.y()) <= 0.5;
}

}  // namespace

void installPointerPrecision() {
  static PrecisionRecorder* recorder = nullptr;
  if (recorder || !QCoreApplication::instance()) return;
  recorder = new PrecisionRecorder(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(recorder);
}

QPointF precisePosition(const QMouseEvent& e) {
  return fromLastReport(e) ? QPointF(e.position().toPoint()) + lastReport.fraction : e.position();
}

QPointF preciseGlobalPosition(const QMouseEvent& e) {
  return fromLastReport(e) ? lastReport.global : e.globalPosition();
}

PointerEvent precisePointerEvent(const QMouseEvent& e, bool doubleClick) {
  PointerEvent p = pointerEvent(e, doubleClick);
  p.pos = gamePixelOf(e);
  return p;
}

}  // namespace corvant
