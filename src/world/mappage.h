#pragma once
// The map page: the map picture in its scroll box and the player marker.
#include <QObject>

namespace corvant {

struct Runtime;
class TForm1;

// Puts the scroll box and the marker back where the map state says.
void refreshMapView(Runtime& rt);

// Mouse handling on the map picture and the marker.
class MapInput : public QObject {
  Q_OBJECT
 public:
  MapInput(Runtime& rt, TForm1& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Runtime& rt_;
  TForm1& window_;
};

}  // namespace corvant
