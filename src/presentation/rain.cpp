#include "presentation/rain.h"

#include <QBuffer>

#include <algorithm>

#include "engine/runtime.h"
#include "imaging/picturecache.h"
#include "presentation/effects.h"
#include "presentation/layout.h"
#include "presentation/overlay.h"
#include "presentation/pictures.h"
#include "runtime/files.h"
#include "runtime/scripterror.h"
#include "stage/stage.h"
#include "text/cp1252.h"
#include "text/strings.h"

namespace corvant {
namespace {

constexpr QRgb kMagenta = 0xFFFF00FF;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kDefaultDrop = 0xFFD8D8D8;
// More drops than this would hold the program for seconds and show nothing
// more: the screen is long covered.
constexpr int kMostDrops = 1'000'000;

QImage blank(QSize size, QRgb colour) {
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// A picture of the graphics folder as 32-bit pixels; null when it cannot be
// read.
QImage readPicture(const Runtime& rt, const std::string& name) {
  const QString path = files::join(rt.state.paths.graphicsFolder, name);
  if (name.empty() || !files::exists(path)) return {};
  QImage picture;
  if (!imaging::loadPictureFileCached(path, files::resolve(path), picture)) return {};
  fx::toRgb32(picture);
  return picture;
}

}  // namespace

void fitEffectsBuffer(Runtime& rt) {
  QImage& buffer = rt.stage.weather.effectsBuffer;
  const QSize size = rt.stage.Tela.size().expandedTo(QSize(1, 1));
  if (buffer.size() == size && buffer.format() == QImage::Format_RGB32) return;
  QImage fitted = blank(size, 0xFF000000);
  fx::toRgb32(buffer);
  fx::copyOnto(fitted, buffer);
  buffer = fitted;
}

bool loadRainPicture(Runtime& rt, const std::string& name) {
  QImage picture = readPicture(rt, name);
  if (picture.isNull()) return false;
  Weather& w = rt.stage.weather;
  w.rainLayer = picture;
  w.rainKey = kWhite;
  w.rainPicture = name;
  return true;
}

void clearRain(Runtime& rt) {
  Weather& w = rt.stage.weather;
  w.rainLayer = blank(rt.stage.Tela.size(), kMagenta);
}

void makeRain(Runtime& rt) {
  Weather& w = rt.stage.weather;
  const std::optional<QColor> colour = w.dropColour.empty() ? QColor(kDefaultDrop) : tryColour(w.dropColour);
  if (!colour) throw ScriptError("The rain's drop colour " + w.dropColour + " is not a colour (six hexadecimal digits)");
  // Drops need somewhere to land: a layer not yet made starts clear.
  if (w.rainLayer.isNull()) clearRain(rt);
  fx::toRgb32(w.rainLayer);
  QImage& layer = w.rainLayer;
  const QRgb drop = colour->rgb() | 0xFF000000u;
  const int width = rt.stage.Tela.width(), height = rt.stage.Tela.height();
  const int drops = std::min(w.dropCount, kMostDrops) + 1;
  auto set = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < layer.width() && y < layer.height())
      reinterpret_cast<QRgb*>(layer.scanLine(y))[x] = drop;
  };
  for (int i = 0; i < drops; ++i) {
    const int x = fx::randomBelow(rt.random, width);
    const int y = fx::randomBelow(rt.random, height);
    const int k = fx::randomBelow(rt.random, w.dropLength);
    set(x, y);
    if (k == 1) set(x, y + 1);
    if (k == 2) set(x, y + 2);
  }
}

bool saveRainPicture(Runtime& rt, const std::string& name) {
  if (name.empty()) throw ScriptError("The rain picture cannot be saved: no file name was given.");
  const Paths& paths = rt.state.paths;
  const auto target = files::writablePath(paths.gameFolder, paths.graphicsFolder, name);
  if (!target) {
    rt.interp.trace += name + files::kOutsideGameFolder;
    return false;
  }
  makeRain(rt);
  Weather& w = rt.stage.weather;
  // 24 bits per pixel, as the loader reads a rain picture.
  const QImage pixels = w.rainLayer.convertToFormat(QImage::Format_RGB888);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  const char* format = text::contains(name, ".png") ? "PNG" : "BMP";
  if (!buffer.open(QIODevice::WriteOnly) || !pixels.save(&buffer, format))
    throw ScriptError("The rain picture cannot be encoded for " + files::display(*target));
  const std::string err = files::writeBytes(*target, bytes.toStdString());
  if (!err.empty()) throw ScriptError("Cannot save the rain picture " + files::display(*target) + ": " + err);
  w.rainPicture = name;
  return true;
}

bool startRain(Runtime& rt) {
  Stage& st = rt.stage;
  Weather& w = st.weather;
  if (w.rainPicture.empty() || w.rainLayer.isNull()) return false;
  const QSize size = st.Tela.size().expandedTo(QSize(1, 1));
  QImage snapshot = blank(size, 0xFF000000);
  QImage screen = st.screenBuffer;
  fx::toRgb32(screen);
  fx::copyOnto(snapshot, screen);
  st.BkTel.resize(size);
  st.BkTel.setPicture(snapshot);
  w.rainFrame = snapshot.copy();
  // A mask that cannot be read covers nothing, rather than the whole rain.
  w.rainMask = w.maskFile.empty() ? QImage() : readPicture(rt, w.maskFile);
  fx::toRgb32(w.rainLayer);
  w.rainKey = kMagenta;
  st.Chuva.start(w.interval);
  return true;
}

void stopRain(Runtime& rt) {
  if (rt.stage.Chuva.isActive()) rt.stage.Chuva.stop();
}

void rainTick(Runtime& rt) {
  Stage& st = rt.stage;
  Weather& w = st.weather;
  const QImage& snapshot = st.BkTel.picture();
  if (snapshot.isNull()) return;
  QImage& frame = w.rainFrame;
  if (frame.size() != snapshot.size() || frame.format() != QImage::Format_RGB32) {
    frame = snapshot.convertToFormat(QImage::Format_RGB32);
  } else {
    fx::copyOnto(frame, snapshot.format() == QImage::Format_RGB32 ? snapshot
                                                                   : snapshot.convertToFormat(QImage::Format_RGB32));
  }
  fx::drawKeyed(frame, w.rainLayer, w.rainKey);
  if (!w.maskFile.empty()) fx::drawKeyed(frame, w.rainMask, kMagenta);
  fx::rollDown(w.rainLayer, w.dropStep);
  const DecorationState& d = decorationState(rt);
  if (d.overlayOn) {
    const QImage& overlay = st.Hud.picture();
    drawTransparent(frame, overlay, QRect(QPoint(d.overlayX, d.overlayY), overlay.size()));
  }
  QImage& shown = st.Tela.picture();
  if (shown.size() == frame.size() && shown.format() == QImage::Format_RGB32) {
    fx::copyOnto(shown, frame);
    st.Tela.update();
  } else {
    st.Tela.copyIn(frame);
  }
}

}  // namespace corvant
