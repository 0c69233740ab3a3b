#pragma once
// The picture viewer: a panorama in `VzrBuf` seen through a view rectangle
// on the game screen `Tela` (model "1") or the scrolling screen `Tela3`
// (model "3"), in one of four modes:
//   "000" a still picture, or a strip of frames played on the viewer's clock;
//   "090" four directions the player turns between by quarter views;
//   "180" a picture panned freely by dragging or with the keys;
//   "360" a panorama that wraps around and keeps compass registers.
// Hot spots (link records 100-119) are drawn over the view and answer the
// mouse. While the viewer is on, the end of a run shows its composition in
// place of the screen back buffer or the page picture.
//
// Entry points called from events (pointer, keys, ticks) throw ScriptError
// on failure; their callers go through runGuarded.
#include <QPoint>
#include <QRect>

namespace corvant {

struct Runtime;
struct PointerEvent;
class PictureSurface;

// Whether the viewer has the screen: its mode is set.
bool viewerOn(const Runtime& rt);
// Whether the viewer answers the mouse on `surface` (Tela or Tela3 while on).
bool viewerTakes(const Runtime& rt, const PictureSurface& surface);

// Draws the panorama part `source` into the view rectangle of `target`,
// then the hot spots and the overlay. Pixels of the view the panorama does
// not cover take the background colour.
void composeViewer(Runtime& rt, PictureSurface& target, QRect source);
// The view as it stands (the pan position, or the frame a strip last
// showed), composed onto `target` unless nothing that it shows has changed
// since the last composition there.
void showViewer(Runtime& rt, PictureSurface& target);
// The end of a run: the view composed afresh.
void presentViewer(Runtime& rt, PictureSurface& target);

// "360": the facing quarter, the turn position and the facing eighth, written
// into the direction registers. A panorama narrower than 8 pixels has no
// eighths: the viewer is switched off and the failure reported.
void writeDirectionRegisters(Runtime& rt);

// One tick of the viewer's clock.
void viewerTick(Runtime& rt);

// The pointer over, pressed on and released on Tela or Tela3 while the
// viewer is on.
void viewerMove(Runtime& rt, PictureSurface& surface, QPoint pos);
void viewerPress(Runtime& rt, PictureSurface& surface, const PointerEvent& e);
void viewerRelease(Runtime& rt, PictureSurface& surface, const PointerEvent& e);

// Keys, seen by the main window before the control with the focus. True
// when the viewer consumed the press (the control must not see it; a
// control acts on a release only after seeing its press).
bool viewerKeyDown(Runtime& rt, int qtKey, bool autoRepeat);
void viewerKeyUp(Runtime& rt, int qtKey, bool autoRepeat);

// The viewer off: mode and active flag cleared, clock stopped, a drag under
// way ended. Every fresh run does this.
void switchViewerOff(Runtime& rt);
// Every run starts with no viewer label.
void clearViewerLabel(Runtime& rt);

}  // namespace corvant
