#pragma once
// TForm10, the monitor of screen model "4": a borderless window filling the
// screen, the game picture scaled in its middle between two letterbox bars.
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "stage/canvas.h"
#include "windows/picturewidget.h"
#include "windows/stageviews.h"
#include "stage/stage.h"

namespace corvant {

struct Runtime;

class TForm10 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm10(Runtime& rt);
  ~TForm10() override;

  QWidget* ShpTop = nullptr;
  QWidget* ShpBot = nullptr;
  QWidget* PanMon = nullptr;
  PictureWidget* Monitor = nullptr;
  QLabel* Sombra = nullptr;
  QLabel* Legda = nullptr;
  QLineEdit* Inpt4 = nullptr;
  // The text viewer: panel, background, text picture, track, thumb.
  QWidget* moSbx = nullptr;
  PictureWidget* moFnd = nullptr;
  PictureWidget* moImg = nullptr;
  QLabel* moLb0 = nullptr;
  QLabel* moLb1 = nullptr;

  // Everything drawn in model "4" lands here first; the end of a run and
  // `refresh` copy it onto Monitor.
  QImage& monitorBuffer;
  CanvasStyle& monitorCanvas;
  MonitorMargins& margins;
  QColor& letterbox;


 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  bool windowKeyPress(QKeyEvent* e);
  void windowKeyRelease(QKeyEvent* e);
  bool commandBoxKey(QEvent* event);
  bool viewerMouse(QObject* watched, QEvent* event);

  Runtime& rt_;
  StageViews views_;
};

}  // namespace corvant
