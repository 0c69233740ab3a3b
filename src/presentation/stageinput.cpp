/*
 * Mouse and keyboard events reach the game state here, through one window-free path. A surface's
 * move finds the link under the pointer and stores its index in the link table as `hovered`. Press
 * and release then act on that stored index and do not test again. Each run a press or release
 * starts goes through runGuarded. The monitor of model "4" has its own trio of handlers that test
 * only the Screen link group. Key handlers keep a single held virtual-key code.
 */
#include "presentation/stageinput.h"

#include <cmath>

#include "engine/driver.h"
#include "engine/guard.h"
#include "presentation/clicksound.h"
#include "presentation/layout.h"
#include "presentation/pictures.h"
#include "presentation/viewer.h"
#include "runtime/files.h"
#include "engine/runtime.h"
#include "text/strings.h"
#include "engine/keys.h"
#include "world/mappage.h"

namespace corvant {

// Floor rather than a cast, so a position just left of or above the surface, such as -0.5, gives
// -1 and falls outside every link instead of landing on pixel 0.
QPoint gamePixel(QPointF position) {
  return QPoint(static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y())));
}

PointerEvent pointerEvent(const QMouseEvent& e, bool doubleClick) {
  // Qt leaves the released button out of buttons() on a release, so it is added back; the state
  // code then still sees which button the event was about.
  return {gamePixel(e.position()), e.button(), e.buttons() | e.button(), e.modifiers(), doubleClick};
}

int mouseStateCode(Qt::MouseButtons held, Qt::KeyboardModifiers modifiers, bool doubleClick) {
  const bool left = held & Qt::LeftButton, right = held & Qt::RightButton, middle = held & Qt::MiddleButton;
  const bool ctrl = modifiers & Qt::ControlModifier, alt = modifiers & Qt::AltModifier,
             shift = modifiers & Qt::ShiftModifier;
  // Rules are ordered so that a later, more specific match overwrites an earlier one. For left
  // held with Ctrl on a double click, the matches are 1, 4, 5 and 14, and the result is 14. With
  // nothing held, the code is 0.
  const struct {
    bool applies;
    int code;
  } rules[] = {
      {left, 1},
      {right, 2},
      {middle, 3},
      {doubleClick, 4},
      {left && ctrl, 5},
      {left && alt, 6},
      {left && shift, 7},
      {right && ctrl, 8},
      {right && alt, 9},
      {right && shift, 10},
      {middle && ctrl, 11},
      {middle && alt, 12},
      {middle && shift, 13},
      {doubleClick && ctrl, 14},
      {doubleClick && alt, 15},
      {doubleClick && shift, 16},
  };
  int code = 0;
  for (const auto& r : rules) {
    if (r.applies) code = r.code;
  }
  return code;
}

void recordPress(GameState& s, const PointerEvent& e, bool nameButton) {
  s.links.mouseState = mouseStateCode(e.buttons, e.modifiers, e.doubleClick);
  // Where buttons are not named, the previous name is left as it was rather than cleared.
  if (nameButton) {
    switch (e.button) {
      case Qt::LeftButton: s.screen.pressButton = "btlf"; break;
      case Qt::MiddleButton: s.screen.pressButton = "btmd"; break;
      case Qt::RightButton: s.screen.pressButton = "btrg"; break;
      default: s.screen.pressButton.clear(); break;
    }
  }
  s.screen.lastPressX = e.pos.x();
  s.screen.lastPressY = e.pos.y();
}

Qt::CursorShape linkCursorShape(int type) {
  switch (type) {
    case 1: return Qt::DragMoveCursor;
    case 2: return Qt::PointingHandCursor;
    case 3: return Qt::SplitHCursor;
    case 4: return Qt::DragCopyCursor;
    case 5: return Qt::ForbiddenCursor;
    case 6: return Qt::SplitVCursor;
    case 7: return Qt::BusyCursor;
    case 8: return Qt::BlankCursor;
    case 9: return Qt::ForbiddenCursor;
    case 10: return Qt::WaitCursor;
    case 11: return Qt::CrossCursor;
    default: return Qt::ArrowCursor;
  }
}

void toggleMapPage(Runtime& rt) {
  Stage& st = rt.stage;
  // Before the map opens, the command line's visibility and the viewport height are saved in
  // mapReturn. The branch below restores them, so each opening of the map overwrites what the
  // previous one saved.
  if (st.Abok1.currentIndex() != Stage::PageMapa) {
    // Links are clicked on the game page, where the command line shows
    // whenever its own flag says so.
    st.mapReturn = {!st.Input.isHidden(), st.Abok1.height()};
    st.Input.hide();
    st.Abok1.setCurrentIndex(Stage::PageMapa);
    refreshMapView(rt);
    return;
  }
  st.Abok1.setCurrentIndex(viewportPageFor(rt.state.modelo.model()));
  st.Abok1.resize(st.Abok1.width(), st.mapReturn.viewportHeight);
  st.Input.setVisible(st.mapReturn.inputVisible);
}

void activateLinkTarget(Runtime& rt, const std::string& target, TargetRules rules) {
  // The checks go in order: under Full only, the map toggle first and then a ":" label. Next comes
  // the external marker, under either rule. Only the scrolling rule then drops an empty target.
  // Everything left starts a fresh run of the target as a script.
  const bool full = rules == TargetRules::Full;
  if (full && target == "picFmap") return toggleMapPage(rt);
  if (full && !target.empty() && target[0] == ':') return runFromLabel(rt, target);
  const std::string& marker = rt.state.links.externalMarker;
  if (!marker.empty() && text::contains(target, marker)) return rt.host.openExternal(target);
  if (!full && target.empty()) return;
  rt.pumpEvents();
  freshRun(rt, target);
}

std::optional<LinkGroup> linkGroupOf(const Stage& st, const PictureSurface& surface) {
  // This compares addresses, so only these exact stage members qualify; a copy of a surface gets
  // no group.
  if (&surface == &st.Tela) return LinkGroup::Screen;
  if (&surface == &st.TelCmd) return LinkGroup::Panel;
  if (&surface == &st.Imp) return LinkGroup::Background;
  if (&surface == &st.Tela3) return LinkGroup::Scrolling;
  return std::nullopt;
}

namespace {

// Draws a picture file straight onto the visible surface over a link.
void drawOver(Runtime& rt, PictureSurface& surface, const std::string& name, const LinkRecord& rec) {
  // A text link has no file to draw back; a stale BufShp must not appear.
  if (name.empty() || !files::exists(files::join(rt.state.paths.graphicsFolder, name))) return;
  loadPicture(rt, name, Surface::BufShp);
  const QImage& picture = rt.stage.BufShp.picture();
  if (picture.isNull()) return;
  const QSize size(rec.width > 0 ? rec.width : picture.width(), rec.height > 0 ? rec.height : picture.height());
  drawTransparent(surface.picture(), picture, QRect(QPoint(rec.x, rec.y), size));
  surface.update();
}

}  // namespace

void pointerMove(Runtime& rt, PictureSurface& surface, QPoint pos) {
  Stage& st = rt.stage;
  // The picture viewer takes over Tela and Tela3 while it runs.
  if (viewerTakes(rt, surface)) return void(runGuarded(rt, [&] { viewerMove(rt, surface, pos); }));
  const std::optional<LinkGroup> group = linkGroupOf(st, surface);
  if (!group) return;
  LinkTable& links = rt.state.links;
  links.hovered = links.hitTest(*group, pos.x(), pos.y());
  // The cursor comes from the hovered link's own cursor type. Off any link, the background surface
  // Imp shows the drag-copy cursor and every other surface shows the arrow.
  if (links.hovered >= 0) {
    surface.setCursor(linkCursorShape(links.records[static_cast<size_t>(links.hovered)].cursor));
  } else {
    surface.setCursor(&surface == &st.Imp ? Qt::DragCopyCursor : Qt::ArrowCursor);
  }
}

void pointerPress(Runtime& rt, PictureSurface& surface, const PointerEvent& e) {
  Stage& st = rt.stage;
  if (viewerTakes(rt, surface)) return void(runGuarded(rt, [&] { viewerPress(rt, surface, e); }));
  if (!linkGroupOf(st, surface)) return;
  GameState& s = rt.state;
  LinkTable& links = s.links;
  // A press where no move was seen (a touch, a synthetic click) still finds
  // its link.
  pointerMove(rt, surface, e.pos);
  // Only the screen and the scrolling screen name the pressed button; on the panel and on Imp,
  // pressButton keeps its old value.
  const bool gameScreen = &surface == &st.Tela || &surface == &st.Tela3;
  recordPress(s, e, gameScreen);
  runGuarded(rt, [&] {
    // The click script runs first and only on Tela, and it runs whether or not a link lies under
    // the pointer. The link's sound and pressed picture follow it.
    if (&surface == &st.Tela && !s.screen.clickScript.empty()) freshRun(rt, s.screen.clickScript);
    if (links.hovered < 0) return;
    // A copy: the click script may already have reused the record.
    const LinkRecord rec = links.records[static_cast<size_t>(links.hovered)];
    playClickSound(rt, rec.pressSound);
    if (!rec.pressedPicture.empty()) drawOver(rt, surface, rec.pressedPicture, rec);
  });
}

void pointerRelease(Runtime& rt, PictureSurface& surface, const PointerEvent& e) {
  Stage& st = rt.stage;
  if (viewerTakes(rt, surface)) return void(runGuarded(rt, [&] { viewerRelease(rt, surface, e); }));
  if (!linkGroupOf(st, surface)) return;
  GameState& s = rt.state;
  LinkTable& links = s.links;
  links.mouseState = 0;
  const bool scrolling = &surface == &st.Tela3;
  // Release clears the button name that the press set on these two surfaces. The state code is
  // reset everywhere.
  if (&surface == &st.Tela || scrolling) s.screen.pressButton.clear();
  if (links.hovered < 0) return;
  // This uses the link found by the last move or press, with no test at the release position. A
  // drag that ends off the link still activates it.
  const LinkRecord rec = links.records[static_cast<size_t>(links.hovered)];
  runGuarded(rt, [&] {
    // The normal picture is drawn back only when a pressed picture replaced it.
    if (!rec.pressedPicture.empty()) drawOver(rt, surface, rec.picture, rec);
    // The offset inside the link is in surface pixels: a release at x 130 on a link at x 100 gives
    // 30.
    links.insideX = e.pos.x() - rec.x;
    links.insideY = e.pos.y() - rec.y;
    activateLinkTarget(rt, rec.target, scrolling ? TargetRules::ScriptsAndAddresses : TargetRules::Full);
  });
}

void otherPress(Runtime& rt, const PointerEvent& e, bool onSubtitle) {
  rt.state.links.mouseState = mouseStateCode(e.buttons, e.modifiers, e.doubleClick);
  // This is a copy because the fresh run clears the click script.
  const std::string script = rt.state.screen.clickScript;
  if (onSubtitle && !script.empty()) runGuarded(rt, [&] { freshRun(rt, script); });
}

void otherRelease(Runtime& rt) { rt.state.links.mouseState = 0; }

void keyDown(Runtime& rt, int qtKey, bool keypad, bool autoRepeat) {
  // A real press always records its key, even over one still held. A repeat records only when
  // nothing is held, which keeps the first key through auto-repeat.
  if (!autoRepeat || rt.state.screen.heldKey == 0) rt.state.screen.heldKey = virtualKeyCode(qtKey, keypad);
}

void keyUp(Runtime& rt, bool autoRepeat) {
  // Repeats send releases too, so those are ignored; only a real release clears the key.
  if (!autoRepeat) rt.state.screen.heldKey = 0;
}

void endButtonPressed(Runtime& rt) {
  // The pressed look loads the configured end-button picture with the "D-" prefix, and the release
  // uses "U-".
  runGuarded(rt, [&rt] { loadPicture(rt, "D-" + rt.state.config.at(cfg::kEndButtonPicture), Surface::BtFim); });
  playClickSound(rt, "clk0a.wav");
}

void endButtonReleased(Runtime& rt) {
  runGuarded(rt, [&rt] { loadPicture(rt, "U-" + rt.state.config.at(cfg::kEndButtonPicture), Surface::BtFim); });
  playClickSound(rt, "clk0b.wav");
  // Events are pumped and a short pause follows so the released picture gets drawn before the quit
  // request.
  rt.pumpEvents();
  rt.host.sleepMs(200);
  rt.host.requestQuit(0, QuitBy::Player);
}

void monitorPointerMove(Runtime& rt, QPoint pos) {
  LinkTable& links = rt.state.links;
  // Monitor links are registered in the Screen group, so the same group is tested here.
  links.hovered = links.hitTest(LinkGroup::Screen, pos.x(), pos.y());
  rt.stage.monitor.Monitor.setCursor(
      links.hovered >= 0 ? linkCursorShape(links.records[static_cast<size_t>(links.hovered)].cursor) : Qt::ArrowCursor);
}

void monitorPointerPress(Runtime& rt, QPoint pos) {
  GameState& s = rt.state;
  monitorPointerMove(rt, pos);
  // The index is held locally before the run. Unlike the main screen, the click script here runs
  // only when no link is under the pointer.
  const int hovered = s.links.hovered;
  runGuarded(rt, [&] {
    if (hovered < 0) {
      if (!s.screen.clickScript.empty()) freshRun(rt, s.screen.clickScript);
      return;
    }
    const LinkRecord rec = s.links.records[static_cast<size_t>(hovered)];
    // On the monitor a link without a pressed picture gives no feedback at
    // all, not even its sound.
    if (rec.pressedPicture.empty()) return;
    playClickSound(rt, rec.pressSound);
    drawOver(rt, rt.stage.monitor.Monitor, rec.pressedPicture, rec);
    rt.pumpEvents();
  });
}

void monitorSubtitlePress(Runtime& rt) {
  // A copy: the run clears the click script.
  const std::string script = rt.state.screen.clickScript;
  if (!script.empty()) runGuarded(rt, [&] { freshRun(rt, script); });
}

void monitorPointerRelease(Runtime& rt, QPoint pos) {
  GameState& s = rt.state;
  if (s.links.hovered < 0) return;
  const LinkRecord rec = s.links.records[static_cast<size_t>(s.links.hovered)];
  runGuarded(rt, [&] {
    if (!rec.pressedPicture.empty()) {
      drawOver(rt, rt.stage.monitor.Monitor, rec.picture, rec);
      rt.pumpEvents();
    }
    // Scripts think in logical pixels, whatever the monitor's size.
    const double scale = s.screen.scale > 0 ? s.screen.scale : 1.0;
    s.links.insideX = static_cast<int>((pos.x() - rec.x) / scale);
    s.links.insideY = static_cast<int>((pos.y() - rec.y) / scale);
    // The monitor knows no map toggle and no ":" labels. A target is either an external address or
    // a script name for a fresh run.
    if (rec.target.empty()) return;
    const std::string& marker = s.links.externalMarker;
    if (!marker.empty() && text::contains(rec.target, marker)) return rt.host.openExternal(rec.target);
    rt.pumpEvents();
    freshRun(rt, rec.target);
  });
}

}  // namespace corvant
