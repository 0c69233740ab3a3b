#include "presentation/floating.h"

#include <utility>

#include "engine/driver.h"
#include "engine/guard.h"
#include "engine/runtime.h"
#include "presentation/stageinput.h"
#include "text/strings.h"

namespace corvant {

LinkGroup floatingLinkGroup(const FloatingWindowStage& w) {
  switch (w.number()) {
    case 1: return LinkGroup::Window1;
    case 2: return LinkGroup::Window2;
    default: return LinkGroup::Window3;
  }
}

QPoint floatingScreenPosition(const Runtime& rt, int x, int y) {
  const Stage& st = rt.stage;
  if (rt.state.modelo == ScreenModel::Monitor) {
    // The monitor fills a screen of its own, which need not be the first.
    const QPoint monitor = st.monitor.window.pos();
    const Element& frame = st.monitor.PanMon;
    return {monitor.x() + frame.x() + x, monitor.y() + frame.y() + frame.height() + y};
  }
  const Window& main = st.window;
  return {x + main.x() + st.Abok1.x(), y + main.y() + main.height() - st.Abok1.y()};
}

void showDrawingBuffer(FloatingWindowStage& w) { w.Imp.copyIn(w.drawingBuffer); }

void refreshFloatingWindows(Runtime& rt) {
  for (int n = 1; n <= 3; ++n) {
    FloatingWindowStage& w = *rt.stage.floating(n);
    if (w.window.isHidden()) continue;
    showDrawingBuffer(w);
    if (!w.shapePending) continue;
    // The window takes its picture's size and loses the parts the
    // picture paints magenta.
    w.shapePending = false;
    w.window.resize(w.Imp.size());
    w.window.setShape(w.Imp.picture().copy());
  }
}

namespace {

// Ticks of the three windows never run inside one another: a tick that
// comes while a timer script waits is skipped, as a busy clock's would be.
class TickScope {
 public:
  explicit TickScope(DriverState& d) : d_(d) { d_.windowScriptRunning = true; }
  ~TickScope() { d_.windowScriptRunning = false; }
  TickScope(const TickScope&) = delete;
  TickScope& operator=(const TickScope&) = delete;

 private:
  DriverState& d_;
};

void activate(Runtime& rt, const FloatingWindowStage& w, const std::string& target) {
  const std::string& marker = rt.state.links.externalMarker;
  if (!marker.empty() && text::contains(target, marker)) return rt.host.openExternal(target);
  if (w.number() == 1) {
    // Window 1 runs a script's lines straight away, keeping the current
    // script; a "*" before the name asks for a fresh run instead.
    if (target[0] == '*') return freshRun(rt, target.substr(1));
    return runWindowScript(rt, target);
  }
  rt.pumpEvents();
  freshRun(rt, target);
  rt.pumpEvents();
}

}  // namespace

void floatingTimerTick(Runtime& rt, FloatingWindowStage& w) {
  if (rt.state.driver.windowScriptRunning || w.timerScript.empty()) return;
  const TickScope scope(rt.state.driver);
  // A copy: the script may set another timer script for the next tick.
  const std::string script = w.timerScript;
  runGuarded(rt, [&] { runWindowScript(rt, script); });
}

void floatingPointerPress(Runtime& rt, FloatingWindowStage& w, QPoint pos) {
  w.dragging = true;
  w.dragFrom = pos;
  // A press where no move was seen (a touch, a synthetic click) still finds
  // its link.
  floatingPointerMove(rt, w, pos, false);
  LinkTable& links = rt.state.links;
  if (links.hovered < 0) return;
  // A copy: the run may reuse the record.
  const std::string target = links.records[static_cast<size_t>(links.hovered)].target;
  if (target.empty()) return;
  runGuarded(rt, [&] { activate(rt, w, target); });
}

void floatingPointerMove(Runtime& rt, FloatingWindowStage& w, QPoint pos, bool buttonHeld) {
  if (w.dragging && buttonHeld) {
    // The window follows the pointer: the picture moves under it, so the
    // press point stays where the pointer is.
    w.window.move(w.window.pos() + pos - w.dragFrom);
    pos = w.dragFrom;
  }
  LinkTable& links = rt.state.links;
  links.hovered = links.hitTest(floatingLinkGroup(w), pos.x(), pos.y());
  w.Imp.setCursor(links.hovered >= 0 ? linkCursorShape(links.records[static_cast<size_t>(links.hovered)].cursor)
                                     : Qt::ArrowCursor);
}

void floatingPointerRelease(Runtime&, FloatingWindowStage& w) { w.dragging = false; }

}  // namespace corvant
