#pragma once
// The mouse on the map page: the map follows the hand, the marker follows
// the pointer, a click on the marker leaves the map.
#include <QEvent>
#include <QObject>
#include <QPoint>

class QMouseEvent;

namespace corvant {

struct Runtime;
class TForm1;

// Mouse handling on the map picture and the marker.
class MapInput : public QObject {
  Q_OBJECT
 public:
  MapInput(Runtime& rt, TForm1& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void mapEvent(QEvent::Type type, QMouseEvent* e);
  void markerEvent(QEvent::Type type, QMouseEvent* e);

  Runtime& rt_;
  TForm1& window_;
  // One drag at a time, of the map or of the marker, from this point.
  bool dragging_ = false;
  QPoint pressPoint_;
  // A press on the marker that its release turns into a click.
  bool markerPressed_ = false;
};

}  // namespace corvant
