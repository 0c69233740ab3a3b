#include "windows/pointerprecision.h"

#include "windows/fittedframe.h"

#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QWidget>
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

// A window's event passed on through a graphics view to a widget it draws
// enlarged (the game on the whole screen): the view rounds the position to
// its own pixel before it scales it, so the widget's event is coarser than
// the window's. Its position is taken from the window's report instead,
// for the widget that is about to receive it.
struct ProxiedEvent {
  const QMouseEvent* event = nullptr;
  quint64 timestamp = 0;
  QPointF position;
};
ProxiedEvent lastProxied;

bool drawnThroughView(const QWidget& widget) {
  const QWidget* top = widget.window();
  return top && top->graphicsProxyWidget() != nullptr;
}

class PrecisionRecorder : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!isMouse(event->type())) return false;
    const auto* e = static_cast<const QMouseEvent*>(event);
    if (watched->isWidgetType()) {
      // Seen again for every widget the event goes on to, each time before
      // that widget sees it.
      const auto* widget = static_cast<const QWidget*>(watched);
      if (!lastReport.seen || !drawnThroughView(*widget)) return false;
      // The view passes on the window's events and sends moves of its own
      // (as the pointer enters a widget, after a release), all from the
      // window's last report: each is at most half a window pixel away
      // from it, under half a game pixel once scaled down.
      const QPointF reported = mapFromScreen(*widget, lastReport.global);
      const QPointF apart = reported - e->position();
      if (std::abs(apart.x()) <= 0.5 && std::abs(apart.y()) <= 0.5) lastProxied = {e, e->timestamp(), reported};
      return false;
    }
    if (!watched->isWindowType()) return false;
    lastProxied = {};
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

bool fromLastProxied(const QMouseEvent& e) { return lastProxied.event == &e && lastProxied.timestamp == e.timestamp(); }

}  // namespace

void installPointerPrecision() {
  static PrecisionRecorder* recorder = nullptr;
  if (!QCoreApplication::instance()) return;
  if (!recorder) recorder = new PrecisionRecorder(QCoreApplication::instance());
  // Again each time: the filter installed last sees events first, and the
  // windows' own filters read what this one notes.
  QCoreApplication::instance()->removeEventFilter(recorder);
  QCoreApplication::instance()->installEventFilter(recorder);
}

QPointF precisePosition(const QMouseEvent& e) {
  if (fromLastProxied(e)) return lastProxied.position;
  return fromLastReport(e) ? QPointF(e.position().toPoint()) + lastReport.fraction : e.position();
}

QPointF preciseGlobalPosition(const QMouseEvent& e) {
  if (fromLastProxied(e)) return lastReport.global;
  return fromLastReport(e) ? lastReport.global : e.globalPosition();
}

PointerEvent precisePointerEvent(const QMouseEvent& e, bool doubleClick) {
  PointerEvent p = pointerEvent(e, doubleClick);
  p.pos = gamePixelOf(e);
  return p;
}

}  // namespace corvant
