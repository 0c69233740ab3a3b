/*
 * Paints a picture surface and keeps a private view that repaints the widget when the surface
 * changes. PictureWidget owns its PictureView, made in its constructor. The view presents
 * everything at once on creation; on each content change it schedules a repaint and copies the
 * surface's drawn text into the accessible name.
 */
#include "windows/picturewidget.h"

#include <QPainter>

#include "windows/stageviews.h"

namespace corvant {
namespace {

class PictureView : public WidgetView {
 public:
  PictureView(PictureSurface& surface, QWidget& widget) : WidgetView(surface, widget), surface_(surface) {
    presentAll();
  }

 private:
  void presentContent() override {
    if (!widget_) return;
    widget_->update();
    // Words drawn into a picture are pixels to a screen reader: they are
    // its name instead.
    if (widget_->accessibleName() != surface_.drawnText()) widget_->setAccessibleName(surface_.drawnText());
  }
  PictureSurface& surface_;
};

}  // namespace

PictureWidget::PictureWidget(PictureSurface& surface, QWidget* parent) : QWidget(parent), surface_(surface) {
  setObjectName(QString::fromStdString(surface.name()));
  view_ = std::make_unique<PictureView>(surface, *this);
}

PictureWidget::~PictureWidget() = default;

void PictureWidget::paintEvent(QPaintEvent*) {
  const QImage& picture = surface_.picture();
  // A null picture leaves the widget unpainted.
  if (picture.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform, smoothScaling_);
  // A stretched surface is scaled to fill the widget's rect; otherwise it is drawn at its own size
  // from the top-left corner and clipped by the widget.
  if (surface_.stretch()) p.drawImage(rect(), picture);
  else p.drawImage(0, 0, picture);
}

}  // namespace corvant
