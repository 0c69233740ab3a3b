#include "presentation/scroller.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "engine/guard.h"
#include "engine/runtime.h"
#include "presentation/clicksound.h"
#include "presentation/layout.h"
#include "presentation/pictures.h"
#include "runtime/files.h"
#include "text/strings.h"

namespace corvant {
namespace {

ScrollDrag& dragOf(Stage& st, ViewerWindow window) {
  return window == ViewerWindow::Monitor ? st.textViewer.monitorDrag : st.textViewer.mainDrag;
}

double scaleOf(const Runtime& rt, ViewerWindow window) {
  return window == ViewerWindow::Monitor && rt.state.screen.scale > 0 ? rt.state.screen.scale : 1.0;
}

int scaledBy(int v, double scale) { return static_cast<int>(std::trunc(v * scale)); }

bool isTextLink(const LinkRecord& rec) {
  return !text::contains(rec.picture, ".gif") && !text::contains(rec.picture, ".png") &&
         !text::contains(rec.picture, ".jpg");
}

// An input box the viewer placed inside its text keeps to its line.
void inputBoxFollows(Runtime& rt) {
  Stage& st = rt.stage;
  const InputState& in = rt.state.input;
  if (st.InputReg.isHidden() || !in.viewerMark) return;
  st.InputReg.move(st.InputReg.x(), in.viewerTop + st.textViewer.scroll.inputOffset - st.textViewer.scroll.offset);
}

// The thumb at `position` (held within the track) and the picture moved up
// `step` pixels for each of its pixels.
void scrollTo(Runtime& rt, ViewerWindow window, int position) {
  Stage& st = rt.stage;
  ScrollState& sc = st.textViewer.scroll;
  TextViewerPanel& panel = viewerPanel(st, window);
  sc.position = std::clamp(position, 0, std::max(0, sc.maximum));
  sc.offset = sc.position * sc.step;
  panel.moImg.move(panel.moImg.x(), -sc.offset);
  panel.moLb1.move(panel.moLb1.x(), sc.position);
  if (window == ViewerWindow::Main) inputBoxFollows(rt);
}

// The hover underline of link styles "2" and "3", drawn on the picture
// until the viewer draws again.
void hoverLine(Runtime& rt, ViewerWindow window, const LinkRecord& rec) {
  const std::string& style = rt.stage.textViewer.settings.linkStyle;
  if (style != "2" && style != "3") return;
  PictureSurface& picture = viewerPanel(rt.stage, window).moImg;
  const TextSettings& t = rt.state.text;
  const double scale = scaleOf(rt, window);
  const bool monitor = window == ViewerWindow::Monitor;
  const QColor colour = style == "2" ? picture.canvas.fontColour : colourOr(t.visitedColour, Qt::yellow);
  int thickness = t.linkLineSize;
  if (monitor) thickness = style == "2" ? scaledBy(t.linkLineSize, scale) : scaledBy(1, scale);
  thickness = std::max(1, thickness);
  const int y = monitor ? rec.y + rec.height + scaledBy(t.underlineOffset, scale) - 6
                        : rec.y + rec.height + t.underlineOffset - 1;
  if (picture.picture().isNull()) return;
  QPainter(&picture.picture()).fillRect(QRect(rec.x, y - (thickness - 1) / 2, rec.width, thickness), colour);
  picture.update();
}

// The scrolling group under the pointer, in picture pixels; later records
// win.
void hitTest(Runtime& rt, ViewerWindow window, QPoint pos) {
  LinkTable& links = rt.state.links;
  PictureSurface& picture = viewerPanel(rt.stage, window).moImg;
  picture.setCursor(Qt::ArrowCursor);
  links.hovered = links.hitTest(LinkGroup::Scrolling, pos.x(), pos.y());
  if (links.hovered < 0) return;
  const LinkRecord& rec = links.records[static_cast<size_t>(links.hovered)];
  picture.setCursor(linkCursorShape(rec.cursor));
  if (!isTextLink(rec)) return;
  if (rt.stage.textViewer.settings.linkStyle == "0") picture.setCursor(Qt::ArrowCursor);
  hoverLine(rt, window, rec);
}

// A link's picture file stretched over its rectangle on the text picture.
void drawLinkPicture(Runtime& rt, ViewerWindow window, const std::string& name, const LinkRecord& rec) {
  if (name.empty() || !files::exists(files::join(rt.state.paths.graphicsFolder, name))) return;
  loadPicture(rt, name, Surface::BufShp);
  PictureSurface& picture = viewerPanel(rt.stage, window).moImg;
  drawTransparent(picture.picture(), rt.stage.BufShp.picture(), QRect(rec.x, rec.y, rec.width, rec.height));
  picture.update();
}

}  // namespace

void viewerPictureMove(Runtime& rt, ViewerWindow window, QPoint pos) {
  hitTest(rt, window, pos);
  ScrollDrag& drag = dragOf(rt.stage, window);
  if (!drag.dragging) return;
  Stage& st = rt.stage;
  ScrollState& sc = st.textViewer.scroll;
  TextViewerPanel& panel = viewerPanel(st, window);
  panel.moImg.setCursor(Qt::SizeAllCursor);
  // The picture moves under the pointer, so the pointer's place on it stays
  // where the drag began.
  const int top = std::clamp(panel.moImg.y() + pos.y() - drag.last.y(), -(sc.maximum * sc.step), 0);
  panel.moImg.move(panel.moImg.x(), top);
  sc.position = -top / sc.step;
  sc.offset = -top;
  panel.moLb1.move(panel.moLb1.x(), sc.position);
}

void viewerPicturePress(Runtime& rt, ViewerWindow window, const PointerEvent& e) {
  LinkTable& links = rt.state.links;
  if (window == ViewerWindow::Main) links.mouseState = mouseStateCode(e.buttons, e.modifiers, e.doubleClick);
  hitTest(rt, window, e.pos);
  if (links.hovered < 0) {
    ScrollDrag& drag = dragOf(rt.stage, window);
    drag.last = e.pos;
    drag.dragging = true;
    viewerPanel(rt.stage, window).moImg.setCursor(Qt::SizeAllCursor);
    return;
  }
  const LinkRecord rec = links.records[static_cast<size_t>(links.hovered)];
  runGuarded(rt, [&] {
    playClickSound(rt, rec.pressSound);
    if (!rec.pressedPicture.empty()) drawLinkPicture(rt, window, rec.pressedPicture, rec);
    rt.pumpEvents();
  });
}

void viewerPictureRelease(Runtime& rt, ViewerWindow window, const PointerEvent& e) {
  LinkTable& links = rt.state.links;
  if (window == ViewerWindow::Main) links.mouseState = 0;
  ScrollDrag& drag = dragOf(rt.stage, window);
  // A release always ends a drag, and a drag that ends over a link does not
  // follow it.
  if (drag.dragging) {
    drag.dragging = false;
    viewerPanel(rt.stage, window).moImg.setCursor(Qt::ArrowCursor);
    return;
  }
  if (links.hovered < 0) return;
  const LinkRecord rec = links.records[static_cast<size_t>(links.hovered)];
  runGuarded(rt, [&] {
    if (!rec.pressedPicture.empty()) {
      drawLinkPicture(rt, window, rec.picture, rec);
      rt.pumpEvents();
    }
    const double scale = scaleOf(rt, window);
    links.insideX = static_cast<int>((e.pos.x() - rec.x) / scale);
    links.insideY = static_cast<int>((e.pos.y() - rec.y) / scale);
    activateLinkTarget(rt, rec.target, TargetRules::ScriptsAndAddresses);
  });
}

void viewerThumbPress(Runtime& rt, ViewerWindow window, QPoint pos) {
  ScrollDrag& drag = dragOf(rt.stage, window);
  drag.last = pos;
  drag.dragging = true;
}

void viewerThumbMove(Runtime& rt, ViewerWindow window, QPoint pos) {
  ScrollDrag& drag = dragOf(rt.stage, window);
  if (!drag.dragging) return;
  // The thumb moves under the pointer, so the pointer's place on it stays.
  scrollTo(rt, window, viewerPanel(rt.stage, window).moLb1.y() + pos.y() - drag.last.y());
}

void viewerThumbRelease(Runtime& rt, ViewerWindow window) { dragOf(rt.stage, window).dragging = false; }

void viewerWheel(Runtime& rt, ViewerWindow window, int delta) {
  if (delta == 0) return;
  const ScrollState& sc = rt.stage.textViewer.scroll;
  scrollTo(rt, window, sc.position + (delta < 0 ? sc.step : -sc.step));
}

}  // namespace corvant
