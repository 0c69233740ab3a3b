#pragma once
// The game enlarged to fill the screen. A widget tree is drawn at the scale
// the program started with, and Qt cannot change that scale while it runs;
// so on the whole screen the game's frame is lent to a graphics view, which
// draws it, and passes the mouse and keys to it, through a scaling
// transform. The frame keeps its own size in game pixels meanwhile, so
// scripts, layouts and links see no difference. Native widgets cannot be drawn this way (the HTML page, the video):
// while one shows, the window keeps the frame itself, centred at its own
// size.
#include <QPointF>
#include <QPointer>
#include <QSize>

#include <functional>
#include <vector>

class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsView;
class QWidget;

namespace corvant {

// How many window (logical) pixels a game pixel takes when a game of `game`
// pixels fills an `area` of window pixels, each `ratio` screen pixels wide:
// the largest scale that fits. A game pixel covers a whole number of screen
// pixels, so every one is drawn the same size, unless `smooth` lets them
// differ (then the game fills the screen's width or height). Never below 1:
// a game as large as the screen is shown as it is.
double fitScale(QSize game, QSize area, double ratio, bool smooth);

// A point of `widget` on the screen and back, for a widget of a window and
// for one drawn through a graphics view alike. (Qt's own mapping of a widget
// drawn through a view goes wrong once the view is scaled and not in the
// window's top left corner.)
QPointF mapToScreen(const QWidget& widget, QPointF position);
QPointF mapFromScreen(const QWidget& widget, QPointF global);

class FittedFrame {
 public:
  // `frame` is a child of `window`; the view is made in `window`, hidden.
  FittedFrame(QWidget& window, QWidget& frame);
  ~FittedFrame();
  FittedFrame(const FittedFrame&) = delete;
  FittedFrame& operator=(const FittedFrame&) = delete;

  // Draws the frame, sized `game`, `scale` times larger in the middle of the
  // window, black around it, its pixels blended when `smooth`. The widget
  // that had the keys keeps them.
  void enlarge(double scale, QSize game, bool smooth);
  // Gives the frame back to the window, shown, where it was before it was
  // lent (the caller places it); the widget that had the keys keeps them.
  void release();
  bool enlarged() const { return enlarged_; }
  // Widgets of the frame that draw through a window or a surface of their
  // own (the browser, the video) cannot be lent with it: while the frame is
  // enlarged they wait in the window, hidden whatever the stage says, and
  // come back to their place with what the stage said meanwhile.
  void keepOut(std::function<std::vector<QWidget*>()> which) { keptOut_ = std::move(which); }
  double scale() const { return scale_; }
  QGraphicsView* view() const { return view_; }
  // A point of a widget of the window (outside the frame: the view, the
  // black around it) in the frame's own pixels.
  QPointF toFrame(const QWidget& widget, QPointF position) const;

 private:
  QWidget& window_;
  QPointer<QWidget> frame_;
  QGraphicsView* view_ = nullptr;
  QGraphicsScene* scene_ = nullptr;
  class ShapedProxy;
  ShapedProxy* proxy_ = nullptr;
  bool enlarged_ = false;
  double scale_ = 1;
  std::function<std::vector<QWidget*>()> keptOut_;
  // Where the kept-out widgets wait: a hidden widget of the window.
  QWidget* waiting_ = nullptr;
  struct Away {
    QPointer<QWidget> widget;
    QPointer<QWidget> home;
  };
  std::vector<Away> away_;
};

}  // namespace corvant
