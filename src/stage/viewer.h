#pragma once
// The picture viewer's state: a window onto a panorama larger than the view,
// shown on the game screen (or the scrolling screen) with hot spots over it.
// Plain data; the presentation layer turns it and the player's mouse and
// keys into compositions, and the main window binds its clock and the
// pointer to it.
//
// The viewer's mode ("", "000", "090", "180" or "360") is kept in
// GameState::viewerMode, where the command line also looks for it.
#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <string>

#include "stage/surfaces.h"

namespace corvant {

// The mouse pointer of the whole screen while the player drags the view:
// hidden in the turning modes, and put back where the drag began once it
// ends, so the drag feels like turning one's head rather than moving a
// pointer. A window presents it.
class ScreenPointer : public Element {
 public:
  using Element::Element;
  bool hidden() const { return hidden_; }
  void setHidden(bool on) {
    if (hidden_ == on) return;
    hidden_ = on;
    notify(StageChange::Cursor);
  }
  // Puts the pointer at `pos` of the surface named `surface`.
  void putBack(const std::string& surface, QPoint pos) {
    surface_ = surface;
    move(pos);
  }
  const std::string& surface() const { return surface_; }

 private:
  bool hidden_ = false;
  std::string surface_;
};

struct ViewerState {
  // Set and cleared together with the mode; the end of a run tests it.
  bool active = false;
  // Where the view lies on the target surface.
  QRect view;
  // The panorama pixel shown at the view's top-left corner.
  int panX = 0, panY = 0;
  // Subtracted from the x of hot spots attached to the panorama: pan x, or
  // pan x less the panorama's width while a "360" view wraps across the seam.
  int hotSpotOffset = 0;
  // P8 and P9 of the last mode sub-command; their meaning depends on the mode.
  int a = 0, b = 0;
  // The first of the registers the viewer writes its direction into.
  int directionRegister = 0;
  // Run after a turn in "090".
  std::string turnScript;
  // The next frame of a "000" strip, and the part of the panorama the last
  // frame showed (empty before the first), so the view keeps showing it
  // between frames.
  int frame = 0;
  QRect frameSource;
  // Label run on every "360" tick; emptied whenever a run starts.
  std::string label;
  // Picture stamped over the whole view; empty: none. Survives fresh runs.
  std::string overlayName;

  // The drag: set by a press that starts one, cleared by the release.
  bool dragging = false;
  QPoint last;
  // Where the drag began, to put the pointer back.
  std::string pressSurface;
  QPoint pressPos;

  // The arrow keys held down, for the clock's ticks. A key pressed and
  // released between two ticks still counts once (`tapped`), so a quick tap
  // turns the view.
  struct Arrows {
    bool up = false, down = false, left = false, right = false;
  };
  Arrows held, tapped;

  // The viewer's clock, DxVisor, and the interval it runs at once started.
  Timer DxVisor{"DxVisor"};
  int timerInterval = 100;
  ScreenPointer pointer{"DxPointer"};

  // What was last composed onto each surface, so a composition that would
  // draw the same pixels again is skipped.
  struct Shown {
    std::size_t inputs = 0;
    qint64 picture = 0;
  };
  Shown shownOnTela, shownOnTela3;
  // The composition's own pictures, kept between compositions.
  QImage work;
  QImage keyedOverlay;
  qint64 keyedOverlayFrom = 0;
};

}  // namespace corvant
