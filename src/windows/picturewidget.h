#pragma once
// The view of a picture surface: paints the surface's picture and reports
// mouse presses, moves and releases. Every picture component of the windows
// is one of these.
#include <QImage>
#include <QWidget>

#include <memory>

#include "stage/surfaces.h"

namespace corvant {

class PictureWidget : public QWidget {
  Q_OBJECT
 public:
  PictureWidget(PictureSurface& surface, QWidget* parent = nullptr);
  ~PictureWidget() override;

  PictureSurface& surface() { return surface_; }
  const QImage& picture() const { return surface_.picture(); }
  bool stretch() const { return surface_.stretch(); }

  // Pictures drawn larger than their pixels (a stretched surface, a screen
  // or chosen scale above 1) keep whole, sharp pixels unless smoothing is
  // asked for (--smooth); the same for every picture of the program.
  static void setSmoothScaling(bool smooth) { smoothScaling_ = smooth; }
  static bool smoothScaling() { return smoothScaling_; }

 signals:
  void pressed(QMouseEvent* event);
  void moved(QMouseEvent* event);
  void released(QMouseEvent* event);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override { emit pressed(e); }
  void mouseMoveEvent(QMouseEvent* e) override { emit moved(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { emit released(e); }

 private:
  static inline bool smoothScaling_ = false;
  PictureSurface& surface_;
  std::unique_ptr<ElementView> view_;
};

}  // namespace corvant
