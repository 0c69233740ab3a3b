#include "presentation/pictures.h"

#include <QPainter>

#include "imaging/picture.h"
#include "imaging/picturecache.h"
#include "presentation/textbox.h"
#include "runtime/filefetcher.h"
#include "runtime/files.h"
#include "engine/runtime.h"

namespace corvant {
namespace {

PictureSurface& surfaceFor(Stage& st, Surface s) {
  switch (s) {
    case Surface::Tela: return st.Tela;
    case Surface::TelCmd: return st.TelCmd;
    case Surface::Imp: return st.Imp;
    case Surface::MapJog: return st.MapJog;
    case Surface::TelMod3: return st.TelMod3;
    case Surface::Hud: return st.Hud;
    case Surface::BufShp: return st.BufShp;
    case Surface::TelAber: return st.TelAber;
    case Surface::BtFim: return st.btFim;
    case Surface::VzrBuf: return st.VzrBuf;
  }
  return st.BufShp;
}

// The bitmap a drawing on `s` lands in.
QImage& canvasFor(Runtime& rt, Surface s) {
  Stage& st = rt.stage;
  if (s == Surface::TelCmd) return st.panelBuffer;
  if (s == Surface::Tela && rt.state.modelo == ScreenModel::Picture) return st.screenBuffer;
  return surfaceFor(st, s).picture();
}

void ensureRgb32(QImage& image) {
  if (!image.isNull() && image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

bool namesPicture(const std::string& name) {
  for (const char* ext : {".gif", ".png", ".jpg", ".bmp"})
    if (name.find(ext) != std::string::npos) return true;
  return false;
}

void drawTransparent(QImage& target, const QImage& picture, const QRect& area) {
  if (picture.isNull() || target.isNull() || area.isEmpty() || !area.intersects(target.rect())) return;
  // Magenta is see-through, and so is whatever a picture's own alpha channel
  // leaves out; half-transparent edges blend with what lies below.
  QImage keyed = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < keyed.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x)
      if ((line[x] & 0xFFFFFF) == 0xFF00FF) line[x] = 0;
  }
  ensureRgb32(target);
  // The painter stretches only the part that lands inside the target, so a
  // huge area costs no more than the target itself.
  QPainter painter(&target);
  painter.drawImage(area, keyed);
}

void loadPicture(Runtime& rt, const std::string& name, Surface target) {
  Stage& st = rt.stage;
  const bool redirected = target == Surface::Tela || target == Surface::TelCmd;
  PictureSurface& into = redirected ? st.BufShp : surfaceFor(st, target);
  // Pending events go first: a run they start may load pictures of its own,
  // and the caller must find its own picture in the buffer afterwards.
  rt.pumpEventsNowAndThen();
  if (name.empty()) {
    into.setPicture(QImage());
  } else {
    // Before the first game load there is no graphics folder yet: the opening
    // picture comes from the game folder.
    const Paths& paths = rt.state.paths;
    fetchBeforeRead(rt.state, name);
    const QString path = files::join(paths.graphicsFolder.isEmpty() ? paths.gameFolder : paths.graphicsFolder, name);
    // The loading buffer takes each picture as a new one: the see-through
    // parts of a PNG become the transparent colour, not the picture loaded
    // before, so they stay see-through wherever the buffer is drawn.
    QImage picture = &into == &st.BufShp ? QImage() : into.picture();
    // Decoded pictures are kept by file identity, so a location seen
    // before composes without decoding again.
    if (imaging::loadPictureFileCached(path, files::resolve(path), picture)) into.setPicture(picture);
  }
  QImage& loaded = st.BufShp.picture();
  ensureRgb32(loaded);
  if (!redirected) return;
  QImage& buffer = target == Surface::Tela ? st.screenBuffer : st.panelBuffer;
  drawTransparent(buffer, loaded, QRect(QPoint(0, 0), loaded.size()));
}

QSize drawPictureFile(Runtime& rt, const std::string& name, int x, int y, int width, int height, Surface target) {
  Stage& st = rt.stage;
  loadPicture(rt, name, Surface::BufShp);
  const QImage& picture = st.BufShp.picture();
  if (picture.isNull()) return {};
  const QSize size(width > 0 ? width : picture.width(), height > 0 ? height : picture.height());
  if (target == Surface::TelMod3) {
    // The model 3 page grows downward as pictures are added below its end.
    if (y + size.height() > st.TelMod3.picture().height()) growPagePicture(rt, y + size.height() + 10);
  }
  drawTransparent(canvasFor(rt, target), picture, QRect(QPoint(x, y), size));
  if (target != Surface::Tela || rt.state.modelo != ScreenModel::Picture) surfaceFor(st, target).update();
  return size;
}

void drawLinkLine(Runtime& rt, QImage& surface, QColor colour, int x, int y, int width) {
  const TextSettings& t = rt.state.text;
  if (surface.isNull() || width <= 0 || t.linkLineSize == 0) return;
  const int thickness = std::max(1, t.linkLineSize);
  const int row = y + t.fontSize + t.fontSize / 2 - 1 + t.underlineOffset;
  QPainter(&surface).fillRect(QRect(x, row - (thickness - 1) / 2, width, thickness), colour);
}

void showScrollingPage(Stage& st) {
  st.Tela3.setPicture(st.TelMod3.picture());
  st.Tela3.setDrawnText(st.TelMod3.drawnText());
}

}  // namespace corvant
