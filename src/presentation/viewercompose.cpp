#include "presentation/viewercompose.h"

#include <QFontMetrics>
#include <QPainter>

#include <cstring>
#include <functional>
#include <string>

#include "engine/linesyntax.h"
#include "engine/runtime.h"
#include "imaging/picturecache.h"
#include "presentation/layout.h"
#include "presentation/viewer.h"
#include "runtime/files.h"
#include "text/cp1252.h"

namespace corvant {
namespace {

// How many hot spot pictures keep their see-through version between
// compositions.
constexpr size_t kKeyedPictures = 40;

ViewerState& viewerOf(Runtime& rt) { return rt.stage.viewer; }
const std::string& modeOf(const Runtime& rt) { return rt.state.viewerMode; }

QImage rgb32(const QImage& image) {
  return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

// Magenta and whatever a picture's own alpha leaves out become see-through.
QImage keyedCopy(const QImage& picture) {
  QImage keyed = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < keyed.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x)
      if ((line[x] & 0xFFFFFF) == 0xFF00FF) line[x] = 0;
  }
  return keyed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The see-through version of a decoded picture, kept while the decoded
// picture itself is the same one.
class KeyedPictures {
 public:
  const QImage& of(const QImage& picture) {
    const qint64 key = picture.cacheKey();
    for (auto& [from, keyed] : kept_)
      if (from == key) return keyed;
    if (kept_.size() >= kKeyedPictures) kept_.erase(kept_.begin());
    kept_.emplace_back(key, keyedCopy(picture));
    return kept_.back().second;
  }

 private:
  std::vector<std::pair<qint64, QImage>> kept_;
};

KeyedPictures& keyedPictures() {
  static KeyedPictures pictures;
  return pictures;
}

// A hot spot's picture, decoded once and then served by the picture cache;
// a picture that has gone from the graphics folder shows nothing.
QImage spotPicture(const Runtime& rt, const std::string& name) {
  if (name.empty()) return {};
  const QString path = files::join(rt.state.paths.graphicsFolder, name);
  if (!files::exists(path)) return {};
  QImage picture;
  if (!imaging::loadPictureFileCached(path, files::resolve(path), picture)) return {};
  return picture;
}

// Copies `source`, a part of `from`, into `area` of `to` (stretched when the
// sizes differ), drawing only inside `clip`. The part of `area` that
// `source` reaches beyond `from` shows `fill`.
void blit(QImage& to, QPainter& painter, const QRect& area, const QImage& from, const QRect& source, QColor fill,
          const QRect& clip) {
  if (area.width() <= 0 || area.height() <= 0) return;
  const QRect inside = source.width() > 0 && source.height() > 0 ? source & from.rect() : QRect();
  if (inside != source) painter.fillRect(area & clip, fill);
  if (inside.isEmpty()) return;
  const double sx = static_cast<double>(area.width()) / source.width();
  const double sy = static_cast<double>(area.height()) / source.height();
  if (area.size() == source.size() && from.format() == QImage::Format_RGB32) {
    // One to one: plain row copies.
    QRect dest = QRect(area.topLeft() + (inside.topLeft() - source.topLeft()), inside.size()) & clip;
    if (dest.isEmpty()) return;
    const QPoint origin = dest.topLeft() - area.topLeft() + source.topLeft();
    const size_t bytes = static_cast<size_t>(dest.width()) * 4;
    for (int row = 0; row < dest.height(); ++row) {
      std::memcpy(to.scanLine(dest.y() + row) + static_cast<size_t>(dest.x()) * 4,
                  from.constScanLine(origin.y() + row) + static_cast<size_t>(origin.x()) * 4, bytes);
    }
    return;
  }
  const QRectF dest(area.x() + (inside.x() - source.x()) * sx, area.y() + (inside.y() - source.y()) * sy,
                    inside.width() * sx, inside.height() * sy);
  painter.drawImage(dest, from, QRectF(inside));
}

QRect panSource(const ViewerState& v) { return QRect(v.panX, v.panY, v.view.width(), v.view.height()); }

// What the view shows when it is drawn again: the frame a "000" strip last
// showed, otherwise the pan position.
QRect currentSource(const Runtime& rt) {
  const ViewerState& v = rt.stage.viewer;
  if (modeOf(rt) == "000" && !v.frameSource.isEmpty()) return v.frameSource;
  return panSource(v);
}

// Draws the panorama part; "360" wraps across the seam. Sets the hot spot x
// offset in "360".
void drawPanorama(Runtime& rt, QImage& work, QPainter& painter, QRect source, const QRect& clip) {
  ViewerState& v = viewerOf(rt);
  const QImage& panorama = rt.stage.VzrBuf.picture();
  const QColor fill = backgroundColour(rt);
  const int w = panorama.width();
  if (modeOf(rt) != "360" || w <= 0) return blit(work, painter, v.view, panorama, source, fill, clip);
  int sx = source.x();
  // A turn position beyond the panorama (from a register a script wrote)
  // is the same place one turn on.
  if (sx < 0 || sx > w) sx = (sx % w + w) % w;
  const int sw = source.width();
  if (sx > w - sw) {
    const int r = w - sx;
    blit(work, painter, QRect(v.view.x(), v.view.y(), r, v.view.height()), panorama,
         QRect(sx, source.y(), r, source.height()), fill, clip);
    blit(work, painter, QRect(v.view.x() + r, v.view.y(), v.view.width() - r, v.view.height()), panorama,
         QRect(0, source.y(), sw - r, source.height()), fill, clip);
    v.hotSpotOffset = sx - w;
  } else {
    blit(work, painter, v.view, panorama, QRect(sx, source.y(), sw, source.height()), fill, clip);
    v.hotSpotOffset = sx;
  }
}

bool styleFlag(const std::string& style, size_t at, char flag) { return style.size() > at && style[at] == flag; }

// "txt" and "lnk": the text in the colour and style of the record's style
// string, measured into the record.
void drawTextSpot(Runtime& rt, QPainter& painter, const QImage& work, const QFont& base, LinkRecord& rec,
                  bool hovered) {
  const ViewerState& v = rt.stage.viewer;
  const std::string& style = rec.pressedPicture;
  const QColor colour = colourOr(style.substr(0, 6), Qt::black);
  QFont font = base;
  font.setBold(styleFlag(style, 6, 'B'));
  font.setItalic(styleFlag(style, 7, 'I'));
  font.setUnderline(styleFlag(style, 8, 'U'));
  font.setStrikeOut(false);
  const std::optional<ScreenModel> model = rt.state.modelo.model();
  const QString shown = text::toQString(
      substituteMarker(kMarkerComma, substituteMarker(kMarkerBlank, rec.picture, model), model));
  const QFontMetrics metrics(font, &work);
  rec.width = metrics.horizontalAdvance(shown);
  rec.height = metrics.height();
  int x = rec.x, y = rec.y;
  if (rec.kind == "lnk") {
    x -= modeOf(rt) == "360" ? v.hotSpotOffset : v.panX;
    y -= v.panY;
  }
  painter.setFont(font);
  painter.setPen(colour);
  painter.setBrush(Qt::NoBrush);
  painter.drawText(QRect(x, y, rec.width, rec.height), Qt::AlignLeft | Qt::AlignTop, shown);
  // The extra line under the text: two rows from the left edge to the
  // right, in the visited-link colour while the pointer is on a spot that
  // leads somewhere.
  const bool leads = hovered && !rec.target.empty();
  if (!leads && !styleFlag(style, 8, 'U')) return;
  const QColor line = leads ? colourOr(rt.state.text.visitedColour, Qt::yellow) : colour;
  painter.fillRect(QRect(x, y + rec.height - 3, rec.width, 2), line);
}

// "img" and "fig": the picture (the pressed one while the pointer is on the
// spot), at its own size, magenta left out.
void drawPictureSpot(Runtime& rt, QPainter& painter, const LinkRecord& rec, bool hovered) {
  const ViewerState& v = rt.stage.viewer;
  const std::string& name = hovered && !rec.pressedPicture.empty() ? rec.pressedPicture : rec.picture;
  const QImage picture = spotPicture(rt, name);
  if (picture.isNull()) return;
  QPoint at(rec.x, rec.y);
  if (rec.kind == "fig") at -= modeOf(rt) == "360" ? QPoint(v.hotSpotOffset, 0) : QPoint(v.panX, v.panY);
  painter.drawImage(at, keyedPictures().of(picture));
}

void drawHotSpots(Runtime& rt, QPainter& painter, const QImage& work, const QFont& font) {
  LinkTable& links = rt.state.links;
  const LinkRange hotSpots = linkRange(LinkGroup::Viewer);
  for (int i = hotSpots.first; i <= hotSpots.last; ++i) {
    LinkRecord& rec = links.records[static_cast<size_t>(i)];
    if (!rec.active) continue;
    const bool hovered = links.hovered == i;
    if (rec.kind == "img" || rec.kind == "fig") drawPictureSpot(rt, painter, rec, hovered);
    else if (rec.kind == "txt" || rec.kind == "lnk") drawTextSpot(rt, painter, work, font, rec, hovered);
  }
}

void drawOverlay(Runtime& rt, QPainter& painter) {
  ViewerState& v = viewerOf(rt);
  if (v.overlayName.empty()) return;
  const QImage& hud = rt.stage.Hud.picture();
  if (hud.isNull()) return;
  if (v.keyedOverlayFrom != hud.cacheKey() || v.keyedOverlay.isNull()) {
    v.keyedOverlay = keyedCopy(rgb32(hud));
    v.keyedOverlayFrom = hud.cacheKey();
  }
  painter.drawImage(QPoint(0, 0), v.keyedOverlay);
}

// The view rectangle of the work picture onto the shown picture.
void copyView(QImage& shown, const QImage& work, const QRect& clip) {
  if (shown.format() == QImage::Format_RGB32) {
    const size_t bytes = static_cast<size_t>(clip.width()) * 4;
    for (int row = clip.top(); row <= clip.bottom(); ++row)
      std::memcpy(shown.scanLine(row) + static_cast<size_t>(clip.x()) * 4,
                  work.constScanLine(row) + static_cast<size_t>(clip.x()) * 4, bytes);
    return;
  }
  QPainter painter(&shown);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(clip, work, clip);
}

// ------------------------------------------------------------ fingerprint

void mix(size_t& seed, size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }
void mixInt(size_t& seed, long long value) { mix(seed, std::hash<long long>{}(value)); }
void mixText(size_t& seed, const std::string& value) { mix(seed, std::hash<std::string>{}(value)); }
void mixRect(size_t& seed, const QRect& r) {
  for (int n : {r.x(), r.y(), r.width(), r.height()}) mixInt(seed, n);
}

// Everything a composition of `source` onto `target` depends on. The hot
// spot x offset is not among them: the composition derives it from the
// source in "360" and draws by the pan position elsewhere.
size_t fingerprint(const Runtime& rt, const PictureSurface& target, const QRect& source) {
  const ViewerState& v = rt.stage.viewer;
  const LinkTable& links = rt.state.links;
  size_t seed = 0;
  mixInt(seed, reinterpret_cast<std::intptr_t>(&target));
  mixRect(seed, source);
  mixRect(seed, v.view);
  mixText(seed, modeOf(rt));
  mixInt(seed, v.panX);
  mixInt(seed, v.panY);
  mixInt(seed, links.hovered);
  mixInt(seed, rt.stage.VzrBuf.picture().cacheKey());
  mixInt(seed, rt.stage.Hud.picture().cacheKey());
  mixText(seed, v.overlayName);
  mixText(seed, rt.state.text.visitedColour);
  mixText(seed, rt.state.text.backgroundColour);
  mixText(seed, text::fromQString(target.canvas.font.key()));
  mixInt(seed, static_cast<int>(rt.state.modelo.model().value_or(ScreenModel::Picture)));
  const LinkRange hotSpots = linkRange(LinkGroup::Viewer);
  for (int i = hotSpots.first; i <= hotSpots.last; ++i) {
    const LinkRecord& rec = links.records[static_cast<size_t>(i)];
    mixInt(seed, rec.active);
    if (!rec.active) continue;
    mixText(seed, rec.kind);
    mixInt(seed, rec.x);
    mixInt(seed, rec.y);
    mixText(seed, rec.picture);
    mixText(seed, rec.pressedPicture);
    mixText(seed, rec.target);
  }
  return seed;
}

ViewerState::Shown& shownOn(Runtime& rt, const PictureSurface& target) {
  ViewerState& v = viewerOf(rt);
  return &target == &rt.stage.Tela3 ? v.shownOnTela3 : v.shownOnTela;
}

}  // namespace

void composeViewerAndRemember(Runtime& rt, PictureSurface& target, const QRect& source) {
  const size_t inputs = fingerprint(rt, target, source);
  composeViewer(rt, target, source);
  shownOn(rt, target) = {inputs, target.picture().cacheKey()};
}

void composeViewer(Runtime& rt, PictureSurface& target, QRect source) {
  ViewerState& v = viewerOf(rt);
  QImage& shown = target.picture();
  if (shown.isNull()) return;
  if (v.work.size() != shown.size()) v.work = QImage(shown.size(), QImage::Format_RGB32);
  // Only the view rectangle reaches the screen, so nothing is drawn outside it.
  const QRect clip = v.view & v.work.rect();
  QPainter painter(&v.work);
  painter.setClipRect(clip);
  QImage& panorama = rt.stage.VzrBuf.picture();
  if (!panorama.isNull() && panorama.format() != QImage::Format_RGB32) panorama = rgb32(panorama);
  drawPanorama(rt, v.work, painter, source, clip);
  if (clip.isEmpty()) return;
  drawHotSpots(rt, painter, v.work, target.canvas.font);
  drawOverlay(rt, painter);
  painter.end();
  copyView(shown, v.work, clip);
  target.update();
}

void showViewer(Runtime& rt, PictureSurface& target) {
  const QRect source = currentSource(rt);
  const ViewerState::Shown& last = shownOn(rt, target);
  if (last.inputs == fingerprint(rt, target, source) && last.picture == target.picture().cacheKey()) return;
  composeViewerAndRemember(rt, target, source);
}

void presentViewer(Runtime& rt, PictureSurface& target) { composeViewerAndRemember(rt, target, currentSource(rt)); }

}  // namespace corvant
