#pragma once
// The auxiliary windows, created hidden at start-up in a fixed order. Each is
// a real window class that its own subsystem fills.
#include <QWidget>

#include "windows/picturewidget.h"
#include "windows/stageviews.h"

class QTimer;

namespace corvant {

struct Runtime;
class FloatingWindowStage;

// Base of the borderless auxiliary windows.
class AuxiliaryWindow : public QWidget {
  Q_OBJECT
 public:
  AuxiliaryWindow(const QString& name, Qt::WindowFlags flags);

  // Whether a drag of the main window moves this window too.
  virtual bool followsMainWindow() const { return false; }
};

// A floating picture window (windows 1, 2 and 3): the panel Pan with the
// picture Imp, and the clock RealTime, presenting the stage's window. The
// mouse on Imp drags the window and presses its links.
class FloatingWindow : public AuxiliaryWindow {
  Q_OBJECT
 public:
  FloatingWindow(Runtime& rt, FloatingWindowStage& stage);
  ~FloatingWindow() override;

  // A docked window travels with the main window while it shows.
  bool followsMainWindow() const override;

  QWidget* Pan = nullptr;
  PictureWidget* Imp = nullptr;
  QTimer* RealTime = nullptr;

 protected:
  void hideEvent(QHideEvent* e) override;

  Runtime& rt_;
  FloatingWindowStage& stage_;
  StageViews views_;

 private:
  void pressed(QMouseEvent* e);
  void released();
  // The drag's cursor, shown everywhere while the button is held.
  void setDragCursor(bool on);
  bool dragCursor_ = false;
};

// Floating picture windows 2 and 3.
class TForm15 : public FloatingWindow {
  Q_OBJECT
 public:
  explicit TForm15(Runtime& rt);
};
class TForm16 : public FloatingWindow {
  Q_OBJECT
 public:
  explicit TForm16(Runtime& rt);
};

// The engine form: created last; its creation fixes the number format and
// starts what the engine needs before the first script runs.
class TForm3 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm3(Runtime& rt);

 private:
  Runtime& rt_;
};

}  // namespace corvant
