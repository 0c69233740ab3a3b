#pragma once
// The three floating picture windows (TForm14, TForm15, TForm16): each a
// borderless window whose panel Pan holds the picture Imp it shows. Scripts
// draw into the window's drawing buffer first; `janela=1,refresh` or the end
// of a run copies the buffer onto Imp. Each window has a clock, RealTime,
// that runs a timer script, and twenty records of the link table.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>

#include <string>

#include "stage/surfaces.h"

namespace corvant {

// What the window command draws with: the font and its colour, and the
// brush that fills clears and the box behind text. A see-through brush
// leaves the picture showing behind text.
struct FloatingCanvas {
  QFont font;
  QColor fontColour = Qt::black;
  QColor brush = Qt::white;
  bool clearBrush = false;
};

class FloatingWindowStage {
 public:
  // `number` is 1, 2 or 3; `timerMs` the clock's interval until a script
  // sets one.
  FloatingWindowStage(int number, int timerMs);

  int number() const { return number_; }

  // Silver, at its design size, until a picture fills it.
  Window window;
  Element Pan;
  PictureSurface Imp;
  // Everything the window command draws lands here first.
  QImage drawingBuffer;
  FloatingCanvas canvas;
  // Runs the timer script; ticks only while the program is the active
  // application.
  Timer RealTime;
  std::string timerScript;

  // The window travels with the main window when that is dragged.
  bool docked = false;
  // Cut the window to its picture at the next end of a run.
  bool shapePending = false;

  // A drag of the window by its picture, from where the button went down
  // (in Imp's pixels).
  bool dragging = false;
  QPoint dragFrom;

 private:
  int number_;
};

}  // namespace corvant
