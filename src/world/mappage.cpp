#include "world/mappage.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QScrollBar>

#include "engine/driver.h"
#include "engine/guard.h"
#include "engine/scripterror.h"
#include "imaging/picture.h"
#include "presentation/layout.h"
#include "presentation/linkinput.h"
#include "presentation/mainwindow.h"
#include "presentation/pictures.h"
#include "runtime/files.h"
#include "runtime/runtime.h"
#include "text/cp1252.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace corvant {

void refreshMapView(Runtime& rt) {
  TForm1* w = rt.form1;
  if (!w) return;
  const MapState& m = rt.state.map;
  w->Abok1->resize(w->Abok1->width(), text::parseIntOr(rt.state.config.at(cfg::kMapBoxHeight), w->Abok1->height()));
  // The scroll bars take the map's current size before they are set.
  fitMapArea(*w);
  QScrollBar* across = w->Sbc1->horizontalScrollBar();
  QScrollBar* down = w->Sbc1->verticalScrollBar();
  across->setValue(m.scrollX);
  down->setValue(m.scrollY);
  // The marker's position counts from the corner of the part of the map in
  // view, wherever the scroll bars could go.
  w->Voce->move(across->value() + m.markerX, down->value() + m.markerY);
  w->Voce->raise();
  rt.pumpEvents();
}

void fitMapArea(TForm1& w) {
  const QSize size = w.MapJog->size().expandedTo(w.Sbc1->viewport()->size());
  if (w.mapArea->size() != size) w.mapArea->resize(size);
}

QImage& mapPicture(Runtime& rt, TForm1& w) {
  QImage& picture = w.MapJog->picture();
  if (picture.isNull()) {
    QSize size = w.MapJog->size();
    if (size.isEmpty()) size = w.Sbc1->size();
    picture = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    picture.fill(backgroundColour(rt));
  } else if (picture.format() != QImage::Format_RGB32) {
    picture = picture.convertToFormat(QImage::Format_RGB32);
  }
  return picture;
}

std::optional<QString> mapFilePath(const Runtime& rt, const std::string& name) {
  const Paths& paths = rt.state.paths;
  return files::writablePath(paths.gameFolder, paths.graphicsFolder, name);
}

void saveMap(Runtime& rt, const std::string& name) {
  TForm1* w = rt.form1;
  if (!w) return;
  if (name.empty()) throw ScriptError("The map cannot be saved: no file name was given.");
  const auto target = mapFilePath(rt, name);
  if (!target) return void(rt.interp.trace += files::kOutsideGameFolder);
  const QString& path = *target;
  const QImage& picture = mapPicture(rt, *w);
  // The loader decides how to read a file by the types its name holds,
  // PNG first, then JPEG, then bitmap; the file is written as the first of
  // them the loader will try, so it reads back.
  QByteArray bytes;
  bool encoded = false;
  if (text::contains(name, ".png")) {
    QBuffer buffer(&bytes);
    encoded = buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG");
  } else if (text::contains(name, ".jpg")) {
    if (auto jpeg = imaging::encodeJpeg(picture)) {
      bytes = *jpeg;
      encoded = true;
    }
  } else if (text::contains(name, ".gif") && !text::contains(name, ".bmp")) {
    throw ScriptError("The map cannot be saved as a GIF picture: " + files::display(path) +
                      "\nName it .bmp, .png or .jpg instead.");
  } else {
    QBuffer buffer(&bytes);
    encoded = buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "BMP");
  }
  if (!encoded) throw ScriptError("The map picture cannot be encoded for " + files::display(path));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    throw ScriptError("Cannot save the map " + files::display(path) + ": " + text::fromQString(file.errorString()));
  }
}

void saveMapFile(Runtime& rt) { saveMap(rt, rt.state.map.fileName); }

namespace {

// Magenta pixels become see-through.
QImage clearMagenta(const QImage& picture) {
  QImage out = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      if ((row[x] & 0xFFFFFF) == 0xFF00FF) row[x] = 0;
    }
  }
  return out;
}

}  // namespace

void loadMarker(Runtime& rt, const std::string& name, bool magentaClear) {
  TForm1* w = rt.form1;
  if (!w || name.empty()) return;
  // Every picture passes through the loading buffer; emptied first, so a
  // file that does not load cannot bring back the buffer's last picture.
  loadPicture(rt, "", Surface::BufShp);
  loadPicture(rt, name, Surface::BufShp);
  const QImage& loaded = w->BufShp->picture();
  if (loaded.isNull()) return;
  w->Voce->setPicture(magentaClear ? clearMagenta(loaded) : loaded);
  w->Voce->resize(loaded.size());
}

QImage defaultMarker() {
  QImage figure(29, 46, QImage::Format_ARGB32);
  figure.fill(Qt::transparent);
  QPainter p(&figure);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  // A standing figure in a red coat: head, coat, legs.
  p.setBrush(QColor(0xF2, 0xC1, 0x94));
  p.drawEllipse(QRectF(9.5, 1.5, 10, 10));
  p.setBrush(QColor(0xD0, 0x20, 0x20));
  const QPointF coat[] = {{8.5, 13.5}, {20.5, 13.5}, {26.5, 30.5}, {2.5, 30.5}};
  p.drawPolygon(coat, 4);
  p.setBrush(QColor(0x20, 0x30, 0x90));
  p.drawRect(QRectF(9.5, 30.5, 4, 14));
  p.drawRect(QRectF(15.5, 30.5, 4, 14));
  return figure;
}

MapInput::MapInput(Runtime& rt, TForm1& window) : QObject(&window), rt_(rt), window_(window) {
  window.MapJog->setCursor(Qt::DragCopyCursor);
  window.Voce->setCursor(Qt::DragMoveCursor);
  const QImage figure = defaultMarker();
  window.Voce->setPicture(figure);
  window.Voce->resize(figure.size());
  window.Voce->raise();
  window.MapJog->installEventFilter(this);
  window.Voce->installEventFilter(this);
  window.Sbc1->viewport()->installEventFilter(this);
}

bool MapInput::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Resize && (watched == window_.MapJog || watched == window_.Sbc1->viewport())) {
    fitMapArea(window_);
    return false;
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease) {
    return false;
  }
  auto* e = static_cast<QMouseEvent*>(event);
  if (watched == window_.Voce) markerEvent(type, e);
  else if (watched == window_.MapJog) mapEvent(type, e);
  return false;
}

// The map follows the hand: the point grabbed stays under the pointer.
void MapInput::mapEvent(QEvent::Type type, QMouseEvent* e) {
  GameState& s = rt_.state;
  const QPoint pos = e->position().toPoint();
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      recordPress(s, *e, type == QEvent::MouseButtonDblClick);
      pressPoint_ = pos;
      dragging_ = true;
      break;
    case QEvent::MouseMove:
      if (!dragging_) break;
      if (pos.x() != pressPoint_.x()) {
        QScrollBar* bar = window_.Sbc1->horizontalScrollBar();
        bar->setValue(bar->value() + pressPoint_.x() - pos.x());
      }
      if (pos.y() != pressPoint_.y()) {
        QScrollBar* bar = window_.Sbc1->verticalScrollBar();
        bar->setValue(bar->value() + pressPoint_.y() - pos.y());
      }
      break;
    default:
      dragging_ = false;
      s.pressButton.clear();
      s.links.mouseState = 0;
      break;
  }
}

// The marker follows the pointer; a click on it leaves the map and runs the
// return script. Where it was dragged is not kept: the next refresh puts it
// back at the stored position.
void MapInput::markerEvent(QEvent::Type type, QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      pressPoint_ = pos;
      dragging_ = true;
      markerPressed_ = true;
      break;
    case QEvent::MouseMove:
      if (dragging_ && pos != pressPoint_) window_.Voce->move(window_.Voce->pos() + pos - pressPoint_);
      break;
    default: {
      dragging_ = false;
      const bool click = markerPressed_ && window_.Voce->rect().contains(pos);
      markerPressed_ = false;
      if (!click) break;
      window_.Abok1->setCurrentIndex(viewportPageFor(rt_.state.modelo.model()));
      runGuarded(rt_, [this] { freshRun(rt_, rt_.state.retScp); });
      break;
    }
  }
}

}  // namespace corvant
