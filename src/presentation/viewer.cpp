#include "presentation/viewer.h"


#include <optional>
#include <string>

#include "engine/driver.h"
#include "engine/keys.h"
#include "engine/linesyntax.h"
#include "engine/params.h"
#include "engine/runtime.h"
#include "presentation/clicksound.h"
#include "presentation/stageinput.h"
#include "presentation/viewercompose.h"
#include "runtime/scripterror.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace corvant {
namespace {

// The quickest the keys drive the clock, and the step "360" keys turn by
// when the script gives none.
constexpr int kKeyTickMs = 10;
ViewerState& viewerOf(Runtime& rt) { return rt.stage.viewer; }
const std::string& modeOf(const Runtime& rt) { return rt.state.viewerMode; }

bool isHotSpot(int link) {
  const LinkRange hotSpots = linkRange(LinkGroup::Viewer);
  return link >= hotSpots.first && link <= hotSpots.last;
}

// The exit scripts by the viewer's own numbering of directions: 0 north,
// 1 east, 2 south, 3 west. Any other number names no exit.
std::string exitScript(const Runtime& rt, int d) {
  static constexpr Direction kByNumber[] = {Direction::North, Direction::East, Direction::South, Direction::West};
  if (d < 0 || d > 3) return {};
  return rt.state.exits[static_cast<size_t>(kByNumber[d])];
}

// A register's text, or nothing for a number outside the list: for what
// only shows a hint and must never fail.
const std::string* registerIfAny(const Runtime& rt, int n) {
  const auto& regs = rt.state.registers;
  if (n < 0 || static_cast<size_t>(n) >= regs.size()) return nullptr;
  return &regs[static_cast<size_t>(n)];
}

// Register D as the facing direction: it must hold a whole number.
int facing(Runtime& rt) {
  const std::string& content = reg(rt, viewerOf(rt).directionRegister);
  const auto n = text::parseInt(content);
  if (!n && !content.empty())
    throw ScriptError("The picture viewer's direction register " + std::to_string(viewerOf(rt).directionRegister) +
                      " holds '" + content + "', not a whole number");
  return n.value_or(0);
}

bool isExternal(const Runtime& rt, const std::string& target) {
  const std::string& marker = rt.state.links.externalMarker;
  return !marker.empty() && text::contains(target, marker);
}

// A press's target: an address opens outside, a script runs afresh.
void activate(Runtime& rt, const std::string& target) {
  if (isExternal(rt, target)) return rt.host.openExternal(target);
  if (target.empty()) return;
  rt.pumpEvents();
  freshRun(rt, target);
}

// The clock on at `ms`, left alone when it already runs at that pace (a
// held key repeats, and restarting would put the next tick off each time).
void runClock(ViewerState& v, int ms) {
  v.timerInterval = ms;
  if (!v.DxVisor.isActive() || v.DxVisor.interval() != ms) v.DxVisor.start(ms);
}

// ------------------------------------------------------------------- moves

// Keeps a "180" view inside its panorama. A panorama smaller than the view
// leaves the pan negative, with the view's edges in the background colour.
void holdInside(Runtime& rt) {
  ViewerState& v = viewerOf(rt);
  const QSize pano = rt.stage.VzrBuf.picture().size();
  if (v.panX < 0) v.panX = 0;
  if (v.panY < 0) v.panY = 0;
  if (v.panY > pano.height() - v.view.height()) v.panY = pano.height() - v.view.height();
  if (v.panX > pano.width() - v.view.width()) v.panX = pano.width() - v.view.width();
  v.hotSpotOffset = v.panX;
}

// Once round: the pan position comes back to the panorama's width.
void wrapAround(Runtime& rt) {
  ViewerState& v = viewerOf(rt);
  const int w = rt.stage.VzrBuf.picture().width();
  if (v.panX < 0) v.panX += w;
  else if (v.panX >= w) v.panX -= w;
}

// The cursor hints of "090": turn left or right at the sides, step forward
// or back in the middle where a way leads.
void quarterHints(Runtime& rt, PictureSurface& surface, QPoint pos) {
  const ViewerState& v = rt.stage.viewer;
  const int t = v.view.width() / 3, q = v.view.height() / 4;
  const int x = pos.x(), y = pos.y();
  if (x < t) return surface.setCursor(linkCursorShape(6));
  if (x > 2 * t) return surface.setCursor(linkCursorShape(3));
  if (x == t || x == 2 * t) return;
  const std::string* d = registerIfAny(rt, v.directionRegister);
  const int forward = d ? text::parseIntOr(*d, 0) : 0;
  const auto leads = [&](int direction) {
    const std::string* way = registerIfAny(rt, v.directionRegister + direction + 1);
    return way && *way != "0";
  };
  if (y < 3 * q && leads(forward)) surface.setCursor(linkCursorShape(9));
  else if (y > 3 * q && leads((forward + 2) % 4)) surface.setCursor(linkCursorShape(2));
}

void hitTest(Runtime& rt, PictureSurface& surface, QPoint pos) {
  const ViewerState& v = rt.stage.viewer;
  LinkTable& links = rt.state.links;
  const LinkRange hotSpots = linkRange(LinkGroup::Viewer);
  for (int i = hotSpots.first; i <= hotSpots.last; ++i) {
    const LinkRecord& rec = links.records[static_cast<size_t>(i)];
    if (!rec.active) continue;
    bool hit = false;
    if (rec.kind == "img" || rec.kind == "txt") hit = rec.contains(pos.x(), pos.y());
    else if (rec.kind == "fig" || rec.kind == "lnk") hit = rec.contains(pos.x() + v.hotSpotOffset, pos.y() + v.panY);
    if (!hit) continue;
    links.hovered = i;
    surface.setCursor(linkCursorShape(rec.cursor));
  }
}

void drag(Runtime& rt, PictureSurface& surface, QPoint pos) {
  ViewerState& v = viewerOf(rt);
  const std::string& mode = modeOf(rt);
  if (mode == "180") {
    v.panX += pos.x() - v.last.x();
    v.panY += pos.y() - v.last.y();
    v.last = pos;
    holdInside(rt);
  } else if (mode == "360") {
    v.panX += pos.x() - v.last.x();
    v.last.setX(pos.x());
    wrapAround(rt);
    if (&surface == &rt.stage.Tela) writeDirectionRegisters(rt);
  }
}

// ------------------------------------------------------------------- turns

enum class Step { Forward, Back };

// Forward along the facing direction, or back the opposite way. On the
// game screen the way is the location's exit; on the scrolling screen the
// register after D for that direction.
void step(Runtime& rt, bool onTela, Step which, bool byKey) {
  const int d = facing(rt);
  const int direction = which == Step::Forward ? d : (d + 2) % 4;
  const std::string target =
      onTela ? exitScript(rt, direction) : reg(rt, viewerOf(rt).directionRegister + direction + 1);
  // A key takes the way as a script, whatever it looks like.
  if (byKey) {
    if (!target.empty()) freshRun(rt, target);
    return;
  }
  activate(rt, target);
}

// A quarter turn left (-1) or right (+1) in "090".
void turn(Runtime& rt, PictureSurface& surface, int by) {
  ViewerState& v = viewerOf(rt);
  int d = facing(rt) + by;
  if (d == -1) d = 3;
  if (d == 4) d = 0;
  reg(rt, v.directionRegister) = text::intToText(d);
  v.panX = d * v.view.width();
  v.hotSpotOffset = v.panX;
  showViewer(rt, surface);
  if (&surface == &rt.stage.Tela) quickRun(rt, v.turnScript);
}

// A press in "090": the sides turn, the middle steps; the exact borders of
// the thirds are no zone.
void quarterPress(Runtime& rt, PictureSurface& surface, QPoint pos) {
  const ViewerState& v = rt.stage.viewer;
  const int t = v.view.width() / 3, q = v.view.height() / 4;
  const int x = pos.x(), y = pos.y();
  if (x < t) return turn(rt, surface, -1);
  if (x > 2 * t) return turn(rt, surface, +1);
  if (x == t || x == 2 * t) return;
  step(rt, &surface == &rt.stage.Tela, y < 3 * q ? Step::Forward : Step::Back, false);
}

// ------------------------------------------------------------------- ticks

using Arrows = ViewerState::Arrows;

Arrows arrowsNow(const ViewerState& v) {
  return {v.held.up || v.tapped.up, v.held.down || v.tapped.down, v.held.left || v.tapped.left,
          v.held.right || v.tapped.right};
}

bool* arrowIn(Arrows& arrows, int qtKey) {
  switch (qtKey) {
    case Qt::Key_Up: return &arrows.up;
    case Qt::Key_Down: return &arrows.down;
    case Qt::Key_Left: return &arrows.left;
    case Qt::Key_Right: return &arrows.right;
    default: return nullptr;
  }
}

// A strip of A frames side by side, played one frame a tick.
void animate(Runtime& rt) {
  ViewerState& v = viewerOf(rt);
  if (v.a < 1) {
    switchViewerOff(rt);
    throw ScriptError("The picture viewer was switched off: its animation has " + text::intToText(v.a) +
                      " frames; a strip played on the clock needs at least 1 (visor= 000, P8)");
  }
  const QImage& panorama = rt.stage.VzrBuf.picture();
  const int frameWidth = panorama.width() / v.a;
  v.frameSource = QRect(frameWidth * v.frame, 0, frameWidth, panorama.height());
  const std::optional<ScreenModel> model = rt.state.modelo.model();
  if (model == ScreenModel::Picture) composeViewerAndRemember(rt, rt.stage.Tela, v.frameSource);
  else if (model == ScreenModel::Scrolling) composeViewerAndRemember(rt, rt.stage.Tela3, v.frameSource);
  if (++v.frame >= v.a) v.frame = 0;
  rt.pumpEvents();
}

void panTick(Runtime& rt, const Arrows& keys) {
  ViewerState& v = viewerOf(rt);
  const struct {
    bool held;
    int dx, dy;
  } moves[] = {{keys.down, 0, v.b}, {keys.up, 0, -v.b}, {keys.left, -v.b, 0}, {keys.right, v.b, 0}};
  for (const auto& m : moves) {
    if (!m.held) continue;
    v.panX += m.dx;
    v.panY += m.dy;
    holdInside(rt);
    showViewer(rt, rt.stage.Tela);
  }
}

// The lines after ":" + label in the line list, as a quick run runs them.
void runLabel(Runtime& rt, const std::string& label) {
  DriverState& d = rt.state.driver;
  const std::optional<int> at = d.lines.findLabel(label);
  if (!at) return;
  d.lineIndex = *at + 1;
  while (d.lineIndex >= 0 && static_cast<size_t>(d.lineIndex) < d.lines.size() && !rt.host.runsStopped()) {
    interpretLine(rt);
    ++d.lineIndex;
  }
}

void turnTick(Runtime& rt, const Arrows& keys) {
  ViewerState& v = viewerOf(rt);
  for (const auto& [held, by] : {std::pair{keys.right, v.b}, std::pair{keys.left, -v.b}}) {
    if (!held) continue;
    v.panX += by;
    wrapAround(rt);
    showViewer(rt, rt.stage.Tela);
  }
  writeDirectionRegisters(rt);
  quickRun(rt, reg(rt, v.directionRegister + 1));
  // The script may have switched the viewer off or replaced its label.
  if (modeOf(rt) == "360" && !v.label.empty()) runLabel(rt, v.label);
}

void tick(Runtime& rt) {
  ViewerState& v = viewerOf(rt);
  const std::string mode = modeOf(rt);
  const Arrows keys = arrowsNow(v);
  v.tapped = {};
  if (mode.empty()) return;
  if (mode == "360") return turnTick(rt, keys);
  if (mode == "180") return panTick(rt, keys);
  animate(rt);
}

// ------------------------------------------------------------------- keys

// "000": the arrows take the location's exits.
bool exitKey(Runtime& rt, int qtKey) {
  const std::optional<Direction> dir = arrowDirection(qtKey);
  if (!dir) return false;
  const std::string exit = rt.state.exits[static_cast<size_t>(*dir)];
  if (exit.empty()) return false;
  freshRun(rt, exit);
  return true;
}

// "090": forward, back and quarter turns; "360": forward, back, and the
// clock driving the turn while Left or Right is held.
bool arrowKey(Runtime& rt, int qtKey, bool quarters) {
  switch (qtKey) {
    case Qt::Key_Up: step(rt, true, Step::Forward, true); return true;
    case Qt::Key_Down: step(rt, true, Step::Back, true); return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
      if (quarters) turn(rt, rt.stage.Tela, qtKey == Qt::Key_Left ? -1 : +1);
      else runClock(viewerOf(rt), kKeyTickMs);
      return true;
    default: return false;
  }
}

}  // namespace

// ---------------------------------------------------------------- public

bool viewerOn(const Runtime& rt) { return !modeOf(rt).empty(); }

bool viewerTakes(const Runtime& rt, const PictureSurface& surface) {
  return viewerOn(rt) && (&surface == &rt.stage.Tela || &surface == &rt.stage.Tela3);
}

void writeDirectionRegisters(Runtime& rt) {
  ViewerState& v = viewerOf(rt);
  const int w = rt.stage.VzrBuf.picture().width();
  if (w < 8) {
    switchViewerOff(rt);
    throw ScriptError("The picture viewer was switched off: its \"360\" panorama is " + text::intToText(w) +
                      " pixels wide, and a panorama that turns needs at least 8 (visor= 360)");
  }
  const int quarter = w / 4, eighth = w / 8;
  int facingQuarter = (v.panX + quarter / 2) / quarter;
  if (facingQuarter > 3) facingQuarter = 0;
  int facingEighth = (v.panX + eighth / 2) / eighth;
  if (facingEighth > 7) facingEighth = 0;
  int turnPosition = v.panX + eighth / 2;
  if (turnPosition > w) turnPosition -= w;
  reg(rt, v.directionRegister) = text::intToText(facingQuarter);
  reg(rt, v.directionRegister + 3) = text::intToText(facingEighth);
  reg(rt, v.directionRegister + 2) = text::intToText(turnPosition);
}

void viewerTick(Runtime& rt) {
  try {
    tick(rt);
  } catch (...) {
    // A failing tick would fail again at once, every few milliseconds.
    viewerOf(rt).DxVisor.stop();
    throw;
  }
}

void viewerMove(Runtime& rt, PictureSurface& surface, QPoint pos) {
  Stage& st = rt.stage;
  const ViewerState& v = st.viewer;
  const std::string& mode = modeOf(rt);
  rt.state.links.hovered = -1;
  if (&surface == &st.Tela)
    surface.setCursor(rt.state.screen.clickScript.empty() ? Qt::ArrowCursor : linkCursorShape(1));
  if (mode == "000" || mode == "090") surface.setCursor(Qt::ArrowCursor);
  if (mode == "090") quarterHints(rt, surface, pos);
  if (v.dragging) drag(rt, surface, pos);
  else hitTest(rt, surface, pos);
  if (viewerTakes(rt, surface)) showViewer(rt, surface);
}

void viewerPress(Runtime& rt, PictureSurface& surface, const PointerEvent& e) {
  GameState& s = rt.state;
  ViewerState& v = viewerOf(rt);
  const bool onTela = &surface == &rt.stage.Tela;
  // The spot under a press that no move announced.
  viewerMove(rt, surface, e.pos);
  recordPress(s, e, true);
  if (onTela && !s.screen.clickScript.empty()) {
    freshRun(rt, s.screen.clickScript);
    if (!viewerTakes(rt, surface)) return;
  }
  const int hovered = s.links.hovered;
  if (hovered >= 0) playClickSound(rt, s.links.records[static_cast<size_t>(hovered)].pressSound);
  if (isHotSpot(hovered) && !s.links.records[static_cast<size_t>(hovered)].target.empty()) {
    const std::string target = s.links.records[static_cast<size_t>(hovered)].target;
    // The press has done the spot's work: its release finds no link to
    // activate, whatever the target does to the viewer.
    s.links.hovered = -1;
    return activate(rt, target);
  }
  const std::string mode = modeOf(rt);
  v.dragging = true;
  v.last = e.pos;
  v.pressSurface = surface.name();
  v.pressPos = e.pos;
  if (mode == "180" || mode == "360") v.pointer.setHidden(true);
  if (mode == "090") quarterPress(rt, surface, e.pos);
  if (mode == "360" && onTela) v.DxVisor.start(v.timerInterval);
}

void viewerRelease(Runtime& rt, PictureSurface& surface, const PointerEvent& e) {
  GameState& s = rt.state;
  ViewerState& v = viewerOf(rt);
  s.screen.pressButton.clear();
  s.links.mouseState = 0;
  if (modeOf(rt) == "360" && &surface == &rt.stage.Tela) v.DxVisor.stop();
  if (!v.dragging) return;
  v.dragging = false;
  v.pointer.setHidden(false);
  v.pointer.putBack(v.pressSurface, v.pressPos);
  viewerMove(rt, surface, e.pos);
}

bool viewerKeyDown(Runtime& rt, int qtKey, bool autoRepeat) {
  const std::string mode = modeOf(rt);
  if (mode.empty()) return false;
  ViewerState& v = viewerOf(rt);
  if (bool* held = arrowIn(v.held, qtKey)) {
    *held = true;
    *arrowIn(v.tapped, qtKey) = true;
  }
  bool consumed = false;
  if (mode == "000") {
    consumed = exitKey(rt, qtKey);
  } else if (mode == "090" || mode == "360") {
    consumed = arrowKey(rt, qtKey, mode == "090");
  } else if (mode == "180" && !autoRepeat) {
    if (v.a < 1) v.a = kKeyTickMs;
    runClock(v, v.a);
  }
  return consumed;
}

void viewerKeyUp(Runtime& rt, int qtKey, bool autoRepeat) {
  // A key held down repeats: it is still down.
  if (autoRepeat) return;
  ViewerState& v = viewerOf(rt);
  if (bool* held = arrowIn(v.held, qtKey)) *held = false;
  const std::string mode = modeOf(rt);
  if (mode != "180" && mode != "360") return;
  v.DxVisor.stop();
  // A tap quicker than the clock still moves the view once.
  bool* tapped = arrowIn(v.tapped, qtKey);
  if (tapped && *tapped) viewerTick(rt);
}

void switchViewerOff(Runtime& rt) {
  ViewerState& v = viewerOf(rt);
  rt.state.viewerMode.clear();
  v.active = false;
  v.DxVisor.stop();
  v.dragging = false;
  v.pointer.setHidden(false);
  v.held = v.tapped = {};
}

void clearViewerLabel(Runtime& rt) { viewerOf(rt).label.clear(); }

}  // namespace corvant
