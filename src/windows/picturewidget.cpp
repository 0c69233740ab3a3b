#include "windows/picturewidget.h"

#include <QPainter>

#include "windows/stageviews.h"

namespace corvant {
namespace {

class PictureView : public WidgetView {
 public:
  PictureView(PictureSurface& surface, QWidget& widget) : WidgetView(surface, widget) { presentAll(); }

 private:
  void presentContent() override {
    if (widget_) widget_->update();
  }
};

}  // namespace

PictureWidget::PictureWidget(PictureSurface& surface, QWidget* parent) : QWidget(parent), surface_(surface) {
  setObjectName(QString::fromStdString(surface.name()));
  view_ = std::make_unique<PictureView>(surface, *this);
}

PictureWidget::~PictureWidget() = default;

void PictureWidget::paintEvent(QPaintEvent*) {
  const QImage& picture = surface_.picture();
  if (picture.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform, smoothScaling_);
  if (surface_.stretch()) p.drawImage(rect(), picture);
  else p.drawImage(0, 0, picture);
}

}  // namespace corvant
