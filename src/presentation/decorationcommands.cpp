// Subtitles, the overlay, shapes, scrolling and mirroring of the screen.
#include <QFontMetrics>
#include <QPainter>

#include <array>

#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/linesyntax.h"
#include "engine/params.h"
#include "presentation/effects.h"
#include "presentation/layout.h"
#include "presentation/modelsurface.h"
#include "runtime/linktable.h"
#include "stage/stage.h"
#include "presentation/overlay.h"
#include "presentation/pictures.h"
#include "presentation/viewer.h"
#include "runtime/files.h"
#include "engine/runtime.h"
#include "text/cp1252.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace corvant {
namespace {

using text::intToText;
using text::parseIntOr;

// A name counts only if a file of that name exists in the graphics folder. Loads are skipped
// otherwise, so a missing file never replaces a picture already loaded.
bool inGraphicsFolder(const Runtime& rt, const std::string& name) {
  return files::exists(files::join(rt.state.paths.graphicsFolder, name));
}

// Truncates toward zero. For example, 25 at scale 1.5 gives 37.
int scaled(int n, double scale) { return static_cast<int>(n * scale); }

// While the map page is the current page, scrolling and mirroring also change the map picture.
bool mapPageShows(const Stage& st) { return st.Abok1.currentIndex() == Stage::PageMapa; }

// ---------------------------------------------------------------- subtitle

Qt::Alignment subtitleAlignment(const std::string& word) {
  // Any word other than "center" or "right" gives left alignment. Every alignment keeps the text
  // at the top.
  if (word == "center") return Qt::AlignHCenter | Qt::AlignTop;
  if (word == "right") return Qt::AlignRight | Qt::AlignTop;
  return Qt::AlignLeft | Qt::AlignTop;
}

// A label's text is black until a colour is set.
QColor labelColour(const TextLabel& label) { return label.textColour().value_or(QColor(Qt::black)); }

// An empty string leaves the colour as it is. A string that is no colour keeps the label's current
// text colour.
void setLabelColour(TextLabel& label, const std::string& colourString) {
  if (colourString.empty()) return;
  label.setColours(std::nullopt, colourOr(colourString, labelColour(label)));
}

// Both labels of a subtitle: wrapped plain text over whatever lies beneath.
void showSubtitleLabel(TextLabel& label, const QRect& area, const QFont& font, Qt::Alignment alignment,
                       const QString& shown) {
  // Every property is set before the text, so the text is laid out with the final font, wrapping
  // and alignment.
  label.setPlain(true);
  label.setWordWrap(true);
  label.setFillsBackground(false);
  label.setSeeThrough(true);
  label.setGeometry(area);
  label.setFont(font);
  label.setAlignment(alignment);
  label.setText(shown);
  label.show();
}

// A positive fontSize is in points and a negative one in pixels. Zero keeps the default size. The
// area is in screen pixels until placeSubtitle scales it for the monitor.
struct SubtitleRequest {
  QString shown;
  QRect area;
  std::string fontName;
  int fontSize = 1;
  std::string textColour, shadowColour;
};

// The font family and size come from the request, while bold, italic and underline come from the
// shared text settings. Both colours are set before the offset test, so that test compares the
// colours the labels will really show.
void showSubtitle(Runtime& rt, TextLabel& legend, TextLabel& shadow, const SubtitleRequest& r, bool alwaysOffset) {
  const TextSettings& t = rt.state.text;
  QFont font;
  if (!r.fontName.empty()) font.setFamily(text::toQString(r.fontName));
  if (r.fontSize > 0) font.setPointSize(r.fontSize);
  else if (r.fontSize < 0) font.setPixelSize(-r.fontSize);
  font.setBold(t.bold);
  font.setItalic(t.italic);
  font.setUnderline(t.underline);
  setLabelColour(legend, r.textColour);
  setLabelColour(shadow, r.shadowColour);
  const Qt::Alignment alignment = subtitleAlignment(t.alignment);
  showSubtitleLabel(legend, r.area, font, alignment, r.shown);
  // A shadow in the text's own colour would only thicken the text, so it
  // stays exactly underneath; the monitor always shows it.
  const bool offset = alwaysOffset || labelColour(legend) != labelColour(shadow);
  // The offset moves the shadow 2 pixels left and 2 pixels down.
  showSubtitleLabel(shadow, offset ? r.area.translated(-2, 2) : r.area, font, alignment, r.shown);
  // Raising the shadow first and the legend second leaves the legend on top.
  shadow.raise();
  legend.raise();
}

void placeSubtitle(Runtime& rt) {
  std::string& trace = rt.interp.trace;
  const Params p = Params::copy(rt);
  const std::optional<ScreenModel> model = rt.state.modelo.model();
  std::string shown;
  // "$" alone asks for the memo text. It is read before the register-name
  // substitution, which would otherwise turn it into the content of the
  // first register without a name.
  if (rt.interp.P(1) == "$") {
    shown = rt.state.memoText;
  } else {
    // Empty text shows "Sem texto.". Markers are replaced using the current model, which may be
    // unset.
    shown = substituteAllMarkers(p.text(1).empty() ? "Sem texto." : p.text(1), model);
  }
  // The trace records the text and position even when the model shows no subtitle.
  trace += shown + "," + p.text(2) + "," + p.text(3);
  SubtitleRequest r;
  r.area = QRect(p.numberOr(2, 0), p.numberOr(3, 0), p.numberOr(4, 0), p.numberOr(5, 0));
  // Only the picture and monitor models have subtitle labels. For any other model the command
  // stops after the first trace entry.
  if (model != ScreenModel::Picture && model != ScreenModel::Monitor) return;
  r.fontName = p.text(6);
  // An empty size becomes "1", and that text goes into both the parse and the trace. A size that
  // is no number also parses to 1.
  const std::string sizeText = p.text(7).empty() ? "1" : p.text(7);
  r.fontSize = parseIntOr(sizeText, 1);
  trace += "," + p.text(6) + "," + sizeText + "," + sizeText + "," + p.text(8) + "," + p.text(9);
  r.textColour = p.text(8);
  r.shadowColour = p.text(9);
  // Labels take plain line feeds; "§" arrives as CR LF.
  r.shown = text::toQString(shown).replace(QLatin1String("\r\n"), QLatin1String("\n"));
  // On the picture model the area and font size are used as given, in screen pixels.
  if (model == ScreenModel::Picture) {
    showSubtitle(rt, rt.stage.Legda, rt.stage.Sombra, r, false);
    return;
  }
  MonitorStage& mst = rt.stage.monitor;
  const double scale = rt.state.screen.scale;
  // The monitor is drawn at the screen scale. For example, at scale 0.75 an x of 100 becomes 75
  // and size 12 becomes 9. A negative pixel size scales too, so -12 becomes -9.
  r.area = QRect(scaled(r.area.x(), scale), scaled(r.area.y(), scale), scaled(r.area.width(), scale),
                 scaled(r.area.height(), scale));
  r.fontSize = scaled(r.fontSize, scale);
  showSubtitle(rt, mst.Legda, mst.Sombra, r, true);
}

// ----------------------------------------------------------------- overlay

// hud= fig / lnk: a picture copied into the overlay itself, optionally a link.
void overlayPiece(Runtime& rt, bool link) {
  // Parameter 2 is the file, parameters 3 to 6 the area, 7 the link target and 8 the cursor.
  const std::string file = valueParam(rt, 2);
  if (file.empty() || !inGraphicsFolder(rt, file)) return;
  Stage& st = rt.stage;
  loadPicture(rt, file, Surface::BufShp);
  const QImage& piece = st.BufShp.picture();
  // x and y default to 0. Width and height default to the piece's own size, so a piece with no
  // size is copied unscaled, and a given size stretches it.
  const QRect area(parseIntOr(valueParam(rt, 3), 0), parseIntOr(valueParam(rt, 4), 0),
                   parseIntOr(valueParam(rt, 5), piece.width()), parseIntOr(valueParam(rt, 6), piece.height()));
  QImage& overlay = st.Hud.picture();
  // With no overlay picture loaded nothing is drawn, but for "lnk" the link is still recorded.
  if (!overlay.isNull() && !piece.isNull() && !area.isEmpty()) {
    // A plain copy: magenta in the piece stays transparent when the overlay
    // is stamped.
    QPainter painter(&overlay);
    // Source mode copies the piece's pixels as they are instead of blending them with the overlay.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area, piece);
  }
  if (!link) return;
  LinkRecord rec;
  rec.kind = "lnk";
  rec.x = area.x();
  rec.y = area.y();
  rec.width = area.width();
  rec.height = area.height();
  rec.target = valueParam(rt, 7);
  const std::string cursor = valueParam(rt, 8);
  // An empty cursor parameter means 1. A cursor that is no number gives 0.
  rec.cursor = parseIntOr(cursor.empty() ? "1" : cursor, 0);
  // The viewer hit-tests its own group while it has the screen, so the
  // overlay's links go where the screen's own hit test finds them.
  rt.state.links.add(viewerOn(rt) ? LinkGroup::Screen : LinkGroup::Viewer, std::move(rec));
}

// Handles the first parameter in order. Empty stamps the overlay. "off" only clears the flag, with
// no restamp. "on" sets the flag and stamps. "fig" and "lnk" add a piece. Any other word is taken
// as a file to load as the overlay, followed by its position.
void controlOverlay(Runtime& rt) {
  std::string& trace = rt.interp.trace;
  DecorationState& d = decorationState(rt);
  const std::string p1 = valueParam(rt, 1);
  if (p1.empty()) return stampOverlay(rt);
  if (p1 == "off") return void(d.overlayOn = false);
  if (p1 == "on") {
    trace += "on";
    d.overlayOn = true;
    return stampOverlay(rt);
  }
  if (p1 == "fig" || p1 == "lnk") return overlayPiece(rt, p1 == "lnk");
  // A name that is not in the graphics folder keeps whatever overlay picture was loaded before.
  // The position is still set if such a picture exists.
  if (inGraphicsFolder(rt, p1)) loadPicture(rt, p1, Surface::Hud);
  // The overlay position is kept only on the picture model.
  if (rt.state.modelo != ScreenModel::Picture) return;
  if (rt.stage.Hud.picture().isNull()) return void(trace += " <--- n\xE3o tem arquivo hud instalado");
  d.overlayX = parseIntOr(valueParam(rt, 2), 0);
  d.overlayY = parseIntOr(valueParam(rt, 3), 0);
  trace += intToText(d.overlayX) + "," + intToText(d.overlayY);
}

// ------------------------------------------------------------------- shape

void drawShape(Runtime& rt) {
  std::string& trace = rt.interp.trace;
  const std::string p1 = valueParam(rt, 1);
  trace += p1;
  // Nothing is drawn or linked without a first parameter.
  if (p1.empty()) return void(trace += " <--- informe nome do shape/texto");
  const GameState& s = rt.state;
  const double scale = s.screen.scale;
  const bool onScreen = s.modelo == ScreenModel::Picture || s.modelo == ScreenModel::Monitor;
  // For other models the surface is empty, so nothing is drawn. A link is still added when a
  // target is given.
  ModelSurface surface = onScreen ? modelSurface(rt) : ModelSurface{};
  LinkRecord rec;
  // x and y are scaled by the screen scale whatever the model.
  rec.x = scaled(parseIntOr(valueParam(rt, 2), 0), scale);
  rec.y = scaled(parseIntOr(valueParam(rt, 3), 0), scale);
  // A name that names a picture is drawn as that picture. Any other name is drawn as text in the
  // surface's font.
  if (namesPicture(p1)) {
    if (!inGraphicsFolder(rt, p1)) return void(trace += " <--- arquivo inexistente!");
    loadPicture(rt, p1, Surface::BufShp);
    const QImage picture = rt.stage.BufShp.picture();
    // The size defaults to the picture's own size, then is scaled. For example, 200 pixels wide at
    // scale 0.5 gives 100.
    rec.width = scaled(parseIntOr(valueParam(rt, 4), picture.width()), scale);
    rec.height = scaled(parseIntOr(valueParam(rt, 5), picture.height()), scale);
    if (surface.image) drawTransparent(*surface.image, picture, QRect(rec.x, rec.y, rec.width, rec.height));
  } else {
    const QFont font = surface.canvas ? surface.canvas->font : generalFont(rt);
    const QString shown = text::toQString(p1);
    const QFontMetrics metrics(font);
    // The link box is exactly the text's extent in the font used to draw it.
    rec.width = metrics.horizontalAdvance(shown);
    rec.height = metrics.height();
    if (surface.image && !surface.image->isNull()) {
      QPainter painter(surface.image);
      painter.setFont(font);
      painter.setPen(surface.canvas->fontColour);
      painter.drawText(QRect(rec.x, rec.y, rec.width, rec.height), Qt::AlignLeft | Qt::AlignTop, shown);
      // The text is underlined only when it links somewhere, that is when parameter 6 is given.
      if (!valueParam(rt, 6).empty()) {
        // Flat ends: the line stops where the text does.
        painter.setPen(QPen(surface.canvas->fontColour, scaled(s.text.linkLineSize, scale), Qt::SolidLine, Qt::FlatCap));
        // For example, with y 10, a text height of 20 and an offset of 0, the underline lies at
        // row 24.
        const int underline = rec.y + rec.height - 6 + scaled(s.text.underlineOffset, scale);
        painter.drawLine(rec.x, underline, rec.x + rec.width, underline);
      }
    }
  }
  rec.target = valueParam(rt, 6);
  // Without a target the shape is drawn but not linked.
  if (rec.target.empty()) return;
  rec.picture = p1;
  rec.pressedPicture = valueParam(rt, 7);
  rec.cursor = 1;
  rt.state.links.add(LinkGroup::Screen, std::move(rec));
}

// ---------------------------------------------------------- scroll and flip

void scrollRegion(Runtime& rt, bool rolling) {
  // The rolling flag is stored in the shared decoration state before anything else.
  DecorationState& d = decorationState(rt);
  d.rolling = rolling;
  const Params p(rt);
  const std::string word = p.text(1), xText = p.text(2), yText = p.text(3), widthText = p.text(4),
                    heightText = p.text(5), stepText = p.text(6);
  rt.interp.trace += word + "," + xText + "," + yText + "," + widthText + "," + heightText + "," + stepText;
  // With no direction word the region scrolls up. In fx::shiftRegion only "up" uses rolling, and a
  // word other than up, down, left or right changes nothing.
  const std::string direction = word.empty() ? "up" : word;
  const GameState& s = rt.state;
  const bool monitor = s.modelo == ScreenModel::Monitor;
  // Only the monitor is scaled. The picture model works in screen pixels as given.
  const double scale = monitor ? s.screen.scale : 1.0;
  ModelSurface surface = modelSurface(rt);
  fx::ScrollRegion r{};
  r.x = scaled(parseIntOr(xText, 0), scale);
  r.y = scaled(parseIntOr(yText, 0), scale);
  // A defaulted size is the surface's own, already in its pixels.
  const auto width = text::parseInt(widthText), height = text::parseInt(heightText);
  // A width or height that is absent or no number takes the surface's default size, which is not
  // scaled again.
  r.w = width ? scaled(*width, scale) : surface.defaultSize.width();
  r.h = height ? scaled(*height, scale) : surface.defaultSize.height();
  int step = parseIntOr(stepText, 0);
  // A step of 0 becomes one and a half font sizes, in whole pixels. For example, font size 12
  // gives 18, which is then scaled.
  if (step == 0) step = s.text.fontSize + s.text.fontSize / 2;
  r.step = scaled(step, scale);
  const QColor colour = backgroundColour(rt);
  if (surface.image) fx::shiftRegion(*surface.image, direction, r, d.rolling, colour);
  Stage& st = rt.stage;
  // The map picture is shifted by the same region, direction and colour, then repainted.
  if (mapPageShows(st)) {
    fx::shiftRegion(st.MapJog.picture(), direction, r, d.rolling, colour);
    st.MapJog.update();
  }
}

void scrollScreen(Runtime& rt) { scrollRegion(rt, false); }
void rollScreen(Runtime& rt) { scrollRegion(rt, true); }

void mirrorScreen(Runtime& rt) {
  const std::string p1 = valueParam(rt, 1);
  rt.interp.trace += p1;
  // With no word the image is mirrored horizontally. Any word other than "horizontal" or
  // "vertical" stops after the trace.
  const std::string word = p1.empty() ? "horizontal" : p1;
  const bool horizontal = word == "horizontal";
  if (!horizontal && word != "vertical") return;
  auto mirror = [&](QImage& image) {
    // In QImage::mirrored the first flag flips left to right and the second top to bottom, so
    // exactly one of them is set.
    if (!image.isNull()) image = image.mirrored(horizontal, !horizontal);
  };
  if (QImage* image = modelSurface(rt).image) mirror(*image);
  Stage& st = rt.stage;
  if (mapPageShows(st)) {
    mirror(st.MapJog.picture());
    st.MapJog.update();
  }
}

// clang-format off
const CommandEntry kCommands[] = {
    {"legenda=", placeSubtitle},
    {"subtitle=", placeSubtitle},
    {"hud=", controlOverlay},
    {"shape=", drawShape},
    {"shape", drawShape},
    {"scroll", scrollScreen},
    {"rollon", rollScreen},
    {"flip", mirrorScreen},
};
// clang-format on

}  // namespace

// Registers the eight commands. "legenda=" and "subtitle=" are two names for the same command, and
// "shape" works with or without "=".
void registerDecorationCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
