#include "windows/fittedframe.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace corvant {

double fitScale(QSize game, QSize area, double ratio, bool smooth) {
  if (game.isEmpty() || area.isEmpty() || ratio <= 0) return 1;
  const double across = static_cast<double>(area.width()) / game.width();
  const double down = static_cast<double>(area.height()) / game.height();
  const double fits = std::min(across, down);
  // A hair of tolerance: 1920 * 1.5 / 640 is 4.5 however it is rounded.
  const double scale = smooth ? fits : std::floor(fits * ratio + 1e-9) / ratio;
  return std::max(1.0, scale);
}

// The frame's shape cuts what the view draws of it (a widget drawn through a
// proxy fills its background regardless) and where the view finds it under
// the mouse.
class FittedFrame::ShapedProxy : public QGraphicsProxyWidget {
 public:
  ShapedProxy() {
    setFlag(QGraphicsItem::ItemClipsToShape);
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
  }
  QPainterPath shape() const override {
    const QRegion mask = widget() ? widget()->mask() : QRegion();
    if (mask.isEmpty()) return QGraphicsProxyWidget::shape();
    QPainterPath path;
    path.addRegion(mask);
    return path;
  }
  // The frame is drawn as it is in the window, into a picture, and the
  // picture enlarged: drawn straight through the view's scaling, widgets
  // inside scrolling panels are not cut at their panel's edges.
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override {
    QWidget* frame = widget();
    if (!frame || !frame->isVisible()) return;
    const QRect exposed = option->exposedRect.toAlignedRect() & frame->rect();
    if (exposed.isEmpty()) return;
    const double ratio = pictureRatio(painter->deviceTransform().m11());
    QImage picture(exposed.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    frame->render(&picture, QPoint(), QRegion(exposed));
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter->drawImage(QRectF(exposed), picture);
  }
  bool smooth = false;

 private:
  // Picture pixels per game pixel: as sharp as the screen when smoothed;
  // otherwise a whole number that divides the screen pixels a game pixel
  // takes, so every picture pixel is drawn the same size.
  double pictureRatio(double screenPixels) const {
    const double windowRatio = widget()->devicePixelRatioF();
    if (smooth) return windowRatio;
    const int whole = static_cast<int>(std::lround(screenPixels));
    for (int ratio = static_cast<int>(std::floor(windowRatio + 1e-9)); ratio > 1; --ratio) {
      if (whole % ratio == 0) return ratio;
    }
    return 1;
  }
};

namespace {

// The view that draws `widget`'s window, and the proxy it draws it through;
// none for a widget of a window of its own.
QGraphicsView* viewOf(const QWidget& widget, QGraphicsProxyWidget*& proxy) {
  proxy = widget.window()->graphicsProxyWidget();
  if (!proxy || !proxy->scene() || proxy->scene()->views().isEmpty()) return nullptr;
  return proxy->scene()->views().first();
}

// Where the game starts in its row or column of `free` window pixels (not
// all of them whole): the window pixel nearest the middle that begins on a
// whole screen pixel, so the game's pixels are drawn whole and alike.
int centredOnScreenPixel(double free, double ratio) {
  const int middle = static_cast<int>(std::lround(std::max(0.0, free / 2)));
  for (int apart = 0; apart <= 16; ++apart) {
    for (const int at : {middle - apart, middle + apart}) {
      const double screen = at * ratio;
      if (at >= 0 && std::abs(screen - std::round(screen)) < 1e-6) return at;
    }
  }
  return middle;
}

}  // namespace

QPointF mapToScreen(const QWidget& widget, QPointF position) {
  QGraphicsProxyWidget* proxy = nullptr;
  QGraphicsView* view = viewOf(widget, proxy);
  if (!view) return widget.mapToGlobal(position);
  const QPointF inScene = proxy->mapToScene(widget.mapTo(widget.window(), position));
  return view->viewport()->mapToGlobal(view->viewportTransform().map(inScene));
}

QPointF mapFromScreen(const QWidget& widget, QPointF global) {
  QGraphicsProxyWidget* proxy = nullptr;
  QGraphicsView* view = viewOf(widget, proxy);
  if (!view) return widget.mapFromGlobal(global);
  const QPointF inScene = view->viewportTransform().inverted().map(view->viewport()->mapFromGlobal(global));
  const QPointF position = widget.mapFrom(widget.window(), proxy->mapFromScene(inScene));
  // Scaled down by a fraction, a point on a game pixel's edge can come out a
  // hair before it, in the pixel beside: what lies closer to the edge than
  // any screen pixel can is on it.
  const auto onGrid = [](qreal v) { return std::round(v * 1e6) / 1e6; };
  return {onGrid(position.x()), onGrid(position.y())};
}

FittedFrame::FittedFrame(QWidget& window, QWidget& frame) : window_(window), frame_(&frame) {
  view_ = new QGraphicsView(&window);
  view_->setObjectName(QStringLiteral("fittedView"));
  scene_ = new QGraphicsScene(view_);
  view_->setScene(scene_);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The window paints the black around the game; where the game's shape
  // cuts it, black shows too.
  view_->setBackgroundBrush(Qt::black);
  view_->hide();
  proxy_ = new ShapedProxy;
  scene_->addItem(proxy_);
  waiting_ = new QWidget(&window);
  waiting_->setObjectName(QStringLiteral("keptOutOfView"));
  waiting_->hide();
}

FittedFrame::~FittedFrame() { release(); }

void FittedFrame::enlarge(double scale, QSize game, bool smooth) {
  if (!frame_) return;
  if (!enlarged_) {
    // The window's own record of the widget with the keys: the
    // application's is empty while the window is not active, as it may not
    // be while it changes to the whole screen.
    QWidget* focus = window_.focusWidget();
    const bool keepFocus = focus && (focus == frame_ || frame_->isAncestorOf(focus));
    if (keptOut_) {
      for (QWidget* w : keptOut_()) {
        if (!w || !frame_->isAncestorOf(w)) continue;
        away_.push_back({w, w->parentWidget()});
        const bool hidden = w->isHidden();
        w->setParent(waiting_);
        w->setVisible(!hidden);
      }
    }
    // A proxy takes only a widget without a parent.
    frame_->setParent(nullptr);
    proxy_->setWidget(frame_);
    enlarged_ = true;
    frame_->show();
    view_->show();
    view_->raise();
    // The keys reach the frame's widgets through the view.
    view_->setFocus();
    if (keepFocus) focus->setFocus();
  }
  scale_ = scale;
  proxy_->smooth = smooth;
  proxy_->setPos(0, 0);
  // The shape may have changed.
  proxy_->update();
  proxy_->resize(game);
  scene_->setSceneRect(QRectF(QPointF(0, 0), QSizeF(game)));
  view_->setTransform(QTransform::fromScale(scale, scale));
  const QSize drawn(static_cast<int>(std::ceil(game.width() * scale)),
                    static_cast<int>(std::ceil(game.height() * scale)));
  const double ratio = window_.devicePixelRatioF();
  const QSizeF free = QSizeF(window_.size()) - QSizeF(game) * scale;
  view_->setGeometry(
      QRect(QPoint(centredOnScreenPixel(free.width(), ratio), centredOnScreenPixel(free.height(), ratio)), drawn));
}

void FittedFrame::release() {
  if (!enlarged_) return;
  // The view has the keys for the widget inside that has them.
  QWidget* focus = frame_ && window_.focusWidget() == view_ ? frame_->focusWidget() : nullptr;
  const bool keepFocus = focus && (focus == frame_ || frame_->isAncestorOf(focus));
  // The proxy stays: this may run while it passes on an event (a click
  // that shows the browser), and it goes on using itself after.
  proxy_->setWidget(nullptr);
  enlarged_ = false;
  scale_ = 1;
  view_->hide();
  if (!frame_) return;
  frame_->setParent(&window_, Qt::Widget);
  // The frame was the window's first child, under everything else in it.
  frame_->lower();
  frame_->show();
  for (const Away& away : away_) {
    if (!away.widget || !away.home) continue;
    const bool hidden = away.widget->isHidden();
    away.widget->setParent(away.home);
    // They were made last in their place, above the rest.
    away.widget->raise();
    away.widget->setVisible(!hidden);
  }
  away_.clear();
  if (keepFocus) focus->setFocus();
}

QPointF FittedFrame::toFrame(const QWidget& widget, QPointF position) const {
  const QPointF inWindow = widget.mapTo(&window_, position);
  // The view's own mapping takes whole pixels only.
  return view_->viewportTransform().inverted().map(view_->viewport()->mapFrom(&window_, inWindow));
}

}  // namespace corvant
