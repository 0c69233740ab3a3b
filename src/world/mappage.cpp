#include "world/mappage.h"

#include <QBuffer>
#include <QPainter>

#include "engine/driver.h"
#include "engine/guard.h"
#include "runtime/scripterror.h"
#include "imaging/picture.h"
#include "presentation/layout.h"
#include "presentation/pictures.h"
#include "runtime/files.h"
#include "engine/runtime.h"
#include "text/cp1252.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace corvant {

void refreshMapView(Runtime& rt) {
  Stage& st = rt.stage;
  const MapState& m = rt.state.map;
  st.Abok1.resize(st.Abok1.width(), text::parseIntOr(rt.state.config.at(cfg::kMapBoxHeight), st.Abok1.height()));
  // The scroll bars take the map's current size before they are set.
  fitMapArea(st);
  st.Sbc1.setScroll(QPoint(m.scrollX, m.scrollY));
  // The marker's position counts from the corner of the part of the map in
  // view, wherever the scroll bars could go.
  const QPoint scrolled = st.Sbc1.scroll();
  st.Voce.move(scrolled.x() + m.markerX, scrolled.y() + m.markerY);
  st.Voce.raise();
  rt.pumpEvents();
}

void fitMapArea(Stage& st) {
  const QSize size = st.MapJog.size().expandedTo(st.Sbc1.viewportSize());
  if (st.mapArea.size() != size) st.mapArea.resize(size);
}

QImage& mapPicture(Runtime& rt) {
  Stage& st = rt.stage;
  QImage& picture = st.MapJog.picture();
  if (picture.isNull()) {
    QSize size = st.MapJog.size();
    if (size.isEmpty()) size = st.Sbc1.size();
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
  if (name.empty()) throw ScriptError("The map cannot be saved: no file name was given.");
  const auto target = mapFilePath(rt, name);
  if (!target) return void(rt.interp.trace += files::kOutsideGameFolder);
  const QString& path = *target;
  const QImage& picture = mapPicture(rt);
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
  const std::string err = files::writeBytes(path, bytes.toStdString());
  if (!err.empty()) throw ScriptError("Cannot save the map " + files::display(path) + ": " + err);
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
  Stage& st = rt.stage;
  if (name.empty()) return;
  // Every picture passes through the loading buffer; emptied first, so a
  // file that does not load cannot bring back the buffer's last picture.
  loadPicture(rt, "", Surface::BufShp);
  loadPicture(rt, name, Surface::BufShp);
  const QImage& loaded = st.BufShp.picture();
  if (loaded.isNull()) return;
  st.Voce.setPicture(magentaClear ? clearMagenta(loaded) : loaded);
  st.Voce.resize(loaded.size());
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

}  // namespace corvant
