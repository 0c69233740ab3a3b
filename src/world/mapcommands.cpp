// The map commands: loading the map and the player marker, revealing the
// map piece by piece (every change saved to the map file at once), opening
// and closing the map page, and the thumbnail that works as a map button.
#include <QPainter>

#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/params.h"
#include "presentation/layout.h"
#include "runtime/linktable.h"
#include "stage/stage.h"
#include "presentation/pictures.h"
#include "runtime/files.h"
#include "engine/runtime.h"
#include "text/numbers.h"
#include "text/strings.h"
#include "world/mappage.h"

namespace corvant {
namespace {

using text::intToText;
using text::parseIntOr;

bool fileInGraphics(const Runtime& rt, const std::string& name) {
  return !name.empty() && files::exists(files::join(rt.state.paths.graphicsFolder, name));
}

// P1 is the blank map, P2 the file that holds the map as revealed so far: a
// map saved in an earlier session replaces the blank one. Only a ".bmp"
// name becomes the file later changes are saved to.
void loadMap(Runtime& rt) {
  MapState& m = rt.state.map;
  const std::string blank = valueParam(rt, 1);
  std::string revealed = valueParam(rt, 2);
  if (revealed.empty()) revealed = "mapa.bmp";
  m.fileName = text::contains(revealed, ".bmp") ? revealed : "mapa.bmp";
  Stage& st = rt.stage;
  loadPicture(rt, blank, Surface::MapJog);
  if (fileInGraphics(rt, revealed)) loadPicture(rt, revealed, Surface::MapJog);
  if (!st.MapJog.picture().isNull()) st.MapJog.resize(st.MapJog.picture().size());
}

void loadMarkerPicture(Runtime& rt) {
  const std::string file = valueParam(rt, 1);
  if (fileInGraphics(rt, file)) loadMarker(rt, file, true);
}

void placeMap(Runtime& rt) {
  MapState& m = rt.state.map;
  const Params p(rt);
  m.markerX = p.numberOr(1, 0);
  m.markerY = p.numberOr(2, 0);
  m.scrollX = p.numberOr(3, 0);
  m.scrollY = p.numberOr(4, 0);
  rt.interp.trace += intToText(m.markerX) + "," + intToText(m.markerY) + "," + intToText(m.scrollX) + "," +
                     intToText(m.scrollY);
}

void openMap(Runtime& rt) {
  MapState& m = rt.state.map;
  const std::string marker = valueParam(rt, 2), x = valueParam(rt, 3), y = valueParam(rt, 4);
  if (!marker.empty()) loadMarker(rt, marker, false);
  if (!x.empty()) m.markerX = parseIntOr(x, 0);
  if (!y.empty()) m.markerY = parseIntOr(y, 0);
  Stage& st = rt.stage;
  st.Input.hide();
  st.Abok1.setCurrentIndex(Stage::PageMapa);
  st.Abok1.resize(st.Sbc1.size());
  rt.pumpEvents();
  refreshMapView(rt);
}

// Back to the page of the screen model, with the size and companions it
// has there.
void closeMap(Runtime& rt) {
  Stage& st = rt.stage;
  const ConfigList& c = rt.state.config;
  const std::optional<ScreenModel> model = rt.state.modelo.model();
  Pages* view = &st.Abok1;
  auto number = [&](int index, int fallback) { return parseIntOr(c.at(index), fallback); };
  view->setCurrentIndex(viewportPageFor(model));
  if (model == ScreenModel::Text || model == ScreenModel::Picture) {
    if (model == ScreenModel::Picture) st.Msg.setVisible(c.isOn(cfg::kStripVisible));
    st.Input.setVisible(c.isOn(cfg::kCommandLineVisible));
    view->resize(view->width(), number(cfg::kViewportHeight, view->height()));
  } else if (model == ScreenModel::Html) {
    st.Input.hide();
    // Down to the bottom of the command line.
    view->resize(number(cfg::kViewportWidth, view->width()),
                 number(cfg::kCommandLineTop, 0) + number(cfg::kCommandLineHeight, 0) - view->y());
  } else if (model == ScreenModel::Scrolling) {
    view->resize(number(cfg::kScrollingViewportWidth, view->width()),
                 number(cfg::kScrollingViewportHeight, view->height()));
  }
}

void showMap(Runtime& rt) {
  const std::string what = valueParam(rt, 1);
  if (what == "on") openMap(rt);
  else if (what == "off") closeMap(rt);
}

void addToMap(Runtime& rt) {
  std::string& trace = rt.interp.trace;
  const int x = parseIntOr(valueParam(rt, 1), 0), y = parseIntOr(valueParam(rt, 2), 0);
  const std::string piece = valueParam(rt, 3), saveAs = valueParam(rt, 4);
  trace += intToText(x) + "," + intToText(y) + "," + piece;
  if (!fileInGraphics(rt, piece)) return void(trace += " <--- arquivo n\xE3o encontrado");
  // A name the map may not be saved to leaves the map as it is, so the map
  // shown never differs from the file.
  if (!saveAs.empty() && !mapFilePath(rt, saveAs))
    return void(trace += "," + saveAs + files::kOutsideGameFolder);
  mapPicture(rt);
  drawPictureFile(rt, piece, x, y, 0, 0, Surface::MapJog);
  saveMap(rt, saveAs);
  trace += "," + saveAs;
}

void defineThumbnail(Runtime& rt) {
  MapState& m = rt.state.map;
  std::string& trace = rt.interp.trace;
  const std::string target = valueParam(rt, 1);
  trace += target;
  if (target != "tel" && target != "fnc" && target != "pan") return void(trace += " <--- local inexistente");
  m.thumbTarget = target;
  m.thumbX = parseIntOr(valueParam(rt, 2), 0);
  m.thumbY = parseIntOr(valueParam(rt, 3), 0);
  m.thumbWidth = parseIntOr(valueParam(rt, 4), 50);
  m.thumbHeight = parseIntOr(valueParam(rt, 5), 50);
  trace += "," + intToText(m.thumbX) + "," + intToText(m.thumbY) + "," + intToText(m.thumbWidth) + "," +
           intToText(m.thumbHeight);
}

// A piece of the map copied onto a surface, where a click opens the map.
void drawThumbnail(Runtime& rt) {
  GameState& s = rt.state;
  MapState& m = s.map;
  const std::string sx = valueParam(rt, 1), sy = valueParam(rt, 2);
  if (!sx.empty()) m.sourceX = parseIntOr(sx, 0);
  if (!sy.empty()) m.sourceY = parseIntOr(sy, 0);
  rt.interp.trace += intToText(m.sourceX) + "," + intToText(m.sourceY);
  if (m.thumbTarget.empty()) return;
  const LinkGroup group = *linkGroupByWord(m.thumbTarget);
  {
    Stage& st = rt.stage;
    QImage& surface = m.thumbTarget == "tel" ? st.screenBuffer
                      : m.thumbTarget == "fnc" ? st.panelBuffer
                                                : st.Imp.picture();
    const QImage& map = mapPicture(rt);
    if (!surface.isNull()) {
      QPainter(&surface).drawImage(QPoint(m.thumbX, m.thumbY), map,
                                   QRect(m.sourceX, m.sourceY, m.thumbWidth, m.thumbHeight));
    }
    if (m.thumbTarget == "pan") st.Imp.update();
  }
  // The record's press sound and kind belong to whoever set them.
  LinkRecord rec = s.links.records[static_cast<size_t>(s.links.nextSlot(group))];
  rec.picture.clear();
  rec.pressedPicture.clear();
  rec.target = "picFmap";
  rec.x = m.thumbX;
  rec.y = m.thumbY;
  rec.width = m.thumbWidth;
  rec.height = m.thumbHeight;
  rec.cursor = 1;
  s.links.add(group, std::move(rec));
}

// clang-format off
const CommandEntry kCommands[] = {
    {"loadmap=", loadMap},
    {"loadmap", loadMap},
    {"voce=", loadMarkerPicture},
    {"imgvoce=", loadMarkerPicture},
    {"posmap=", placeMap},
    {"posmap", placeMap},
    {"showmap", showMap},
    {"showmap=", showMap},
    {"addmap=", addToMap},
    {"addmap", addToMap},
    {"defpicmap=", defineThumbnail},
    {"defpicmap", defineThumbnail},
    {"picmap=", drawThumbnail},
    {"picmap", drawThumbnail},
};
// clang-format on

}  // namespace

void registerMapCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
