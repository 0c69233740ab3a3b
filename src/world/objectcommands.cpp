// The object commands: moving objects, reading and writing their fields,
// conditions on where they lie and what their tags say, listings, and
// showing objects by name, description or picture.
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/driver.h"
#include "engine/linesyntax.h"
#include "engine/params.h"
#include "runtime/scripterror.h"
#include "imaging/picturecache.h"
#include "presentation/layout.h"
#include "runtime/linktable.h"
#include "stage/stage.h"
#include "presentation/pictures.h"
#include "presentation/textmode.h"
#include "runtime/files.h"
#include "engine/runtime.h"
#include "text/numbers.h"
#include "world/objects.h"

namespace corvant {
namespace {

using text::intToText;
using text::parseInt;
using text::parseIntOr;

const char* const kNoObject = " <--- objeto n\xE3o existe";

// The object `key` names; without one the trace says so.
std::optional<size_t> objectOrNote(Runtime& rt, const std::string& key) {
  auto i = findObject(rt.state, key);
  if (!i) rt.interp.trace += kNoObject;
  return i;
}

std::string& location(Runtime& rt, size_t object) { return objectField(rt.state, object, ObjectField::Location); }

// --- Properties -----------------------------------------------------------

// reg, key: register reg receives the field; a property word that names no
// field leaves the register as it was.
void getProperty(Runtime& rt, std::optional<ObjectField> field) {
  auto r = checkedRegister(rt, 1);
  if (!r) return;
  const std::string key = valueParam(rt, 2);
  rt.interp.trace += key;
  auto i = objectOrNote(rt, key);
  if (!i) return;
  std::string& cell = reg(rt, *r);
  if (field) cell = objectField(rt.state, *i, *field);
  rt.interp.trace += "," + cell;
}

void setProperty(Runtime& rt, const std::string& key, bool propertyGiven, std::optional<ObjectField> field,
                 const std::string& value) {
  if (!propertyGiven) return void(rt.interp.trace += key + " <--- n\xE3o informou a propriedade");
  auto i = findObject(rt.state, key);
  if (!i) return void(rt.interp.trace += key + " <--- este objeto n\xE3o existe!");
  if (field) objectField(rt.state, *i, *field) = placeOrCurrent(rt.state, value);
}

// getobj= reg, key, property / setobj= key, property, value.
void storeObjectProperty(Runtime& rt) { getProperty(rt, fieldByProperty(valueParam(rt, 3))); }
void setObjectProperty(Runtime& rt) {
  const std::string property = valueParam(rt, 2);
  setProperty(rt, valueParam(rt, 1), !property.empty(), fieldByProperty(property), valueParam(rt, 3));
}

// The words that fix the property: reg, key / key, value.
template <ObjectField F>
void storeObjectField(Runtime& rt) {
  getProperty(rt, F);
}
template <ObjectField F>
void setObjectField(Runtime& rt) {
  setProperty(rt, valueParam(rt, 1), true, F, valueParam(rt, 2));
}

// --- Moving objects -------------------------------------------------------

void moveNamedObject(Runtime& rt, const std::string& key, const std::string& place) {
  if (auto i = objectOrNote(rt, key)) location(rt, *i) = place;
}

void takeObject(Runtime& rt) {
  const std::string key = valueParam(rt, 1);
  rt.interp.trace += key;
  moveNamedObject(rt, key, std::string(kCarried));
}

void dropObject(Runtime& rt) {
  const std::string key = valueParam(rt, 1);
  rt.interp.trace += key;
  moveNamedObject(rt, key, rt.state.posic);
}

// poeobj= key, place (also criaobj, which creates nothing: objects only move).
void putObject(Runtime& rt) {
  const std::string key = valueParam(rt, 1), place = placeOrCurrent(rt.state, valueParam(rt, 2));
  rt.interp.trace += key + "," + place;
  moveNamedObject(rt, key, place);
}

// tiratudo from, to: the trace line says what moves, then a line of its own
// lists the keys moved.
void moveEverything(Runtime& rt) {
  GameState& s = rt.state;
  const std::string from = placeOrCurrent(s, valueParam(rt, 1)), to = placeOrCurrent(s, valueParam(rt, 2));
  std::string& trace = rt.interp.trace;
  trace += from + "," + to + " ";
  if (from != kCarried && to != kCarried)
    trace += " <- objetos em " + from + " que ser\xE3o colocados em " + to + ".";
  else if (from == kCarried)
    trace += " <- objetos colocados pelo jogador no objeto " + to + ".";
  rt.trace->write(trace);
  trace = "  ";
  for (const std::string& key : moveAll(s, from, to)) trace += key + " ";
}

// --- Conditions -----------------------------------------------------------

enum class Test { Equal, Differ, Greater, Less };

// Texts compared by character code, a prefix being the smaller; never as
// numbers ("10" < "5"). std::string compares its bytes as unsigned.
bool holds(Test t, const std::string& field, const std::string& operand) {
  switch (t) {
    case Test::Equal: return field == operand;
    case Test::Differ: return field != operand;
    case Test::Greater: return field > operand;
    case Test::Less: return field < operand;
  }
  return false;
}

// key, operand, label: the trace gets the key, then operand, ",", label and
// whether it jumped.
void objectCondition(Runtime& rt, ObjectField field, Test test, const std::string& operand) {
  const std::string key = valueParam(rt, 1), label = valueParam(rt, 3);
  rt.interp.trace += key;
  auto i = objectOrNote(rt, key);
  if (!i) return;
  rt.interp.trace += operand + "," + label;
  jumpWhen(rt, holds(test, objectField(rt.state, *i, field), operand), label);
}

template <Test T>
void jumpIfObjectAt(Runtime& rt) {
  objectCondition(rt, ObjectField::Location, T, placeOrCurrent(rt.state, valueParam(rt, 2)));
}

template <ObjectField Tag, Test T>
void jumpIfTag(Runtime& rt) {
  objectCondition(rt, Tag, T, valueParam(rt, 2));
}

// key, label: quiet tests of where an object lies.
void jumpIfAt(Runtime& rt, const std::string& place) {
  auto i = findObject(rt.state, valueParam(rt, 1));
  if (i && location(rt, *i) == place) continueAsGoto(rt, valueParam(rt, 2));
}
void jumpIfCarried(Runtime& rt) { jumpIfAt(rt, std::string(kCarried)); }
void jumpIfHere(Runtime& rt) { jumpIfAt(rt, rt.state.posic); }

// temos? key, label: an empty key is the current object.
void jumpIfPlayerHas(Runtime& rt) {
  std::string key = valueParam(rt, 1);
  if (key.empty()) key = rt.state.objeto;
  const std::string label = valueParam(rt, 2);
  rt.interp.trace += key + ",";
  auto i = objectOrNote(rt, key);
  if (!i) return;
  rt.interp.trace += label;
  jumpWhen(rt, location(rt, *i) == kCarried, label);
}

// --- Counting and listing -------------------------------------------------

// conta place, reg: the register is not checked against the register count,
// so one outside the register list fails the run.
void countObjects(Runtime& rt) {
  const std::string place = placeOrCurrent(rt.state, valueParam(rt, 1));
  const int r = registerNumber(numberParam(rt, 2));
  rt.interp.trace += place + "," + intToText(r);
  reg(rt, r) = intToText(static_cast<int64_t>(objectsAt(rt.state, place).size()));
}

// The listing item of one object: its description, or the description as a
// link running the object's key where the screen model has links in text.
std::optional<std::string> listingItem(const GameState& s, size_t object, bool asLink) {
  const std::string& description = objectField(s, object, ObjectField::Description);
  if (!asLink) return description;
  const std::string& key = objectField(s, object, ObjectField::Key);
  if (s.modelo == ScreenModel::Html) return "<a href=Scp=" + key + ">" + description + "</a>";
  if (s.modelo == ScreenModel::Picture || s.modelo == ScreenModel::Monitor) return "@" + description + "|" + key + "|";
  return std::nullopt;
}

template <bool AsLinks>
void listObjects(Runtime& rt) {
  auto r = checkedRegister(rt, 1);
  if (!r) return;
  const std::string place = valueParam(rt, 2);
  rt.interp.trace += "," + place;
  std::vector<std::string> items;
  for (size_t i : objectsAt(rt.state, place))
    if (auto item = listingItem(rt.state, i, AsLinks)) items.push_back(std::move(*item));
  reg(rt, *r) = joinListing(items);
}

// --- The current object ---------------------------------------------------

void setCurrentObject(Runtime& rt) {
  const std::string key = valueParam(rt, 1);
  rt.interp.trace += key;
  if (objectOrNote(rt, key)) rt.state.objeto = key;
}

void storeCurrentObject(Runtime& rt) {
  auto r = checkedRegister(rt, 1);
  if (!r) return;
  rt.interp.trace += "," + rt.state.objeto;
  reg(rt, *r) = rt.state.objeto;
}

// --- Pictures of objects --------------------------------------------------

// A shape picture decoded on its own: the grids load each object into a
// scratch picture of their own, so one object's picture never shows through
// the next one's transparent pixels or stands in for a picture that is
// missing. Empty when nothing could be read.
QImage shapePicture(Runtime& rt, const std::string& shape) {
  QImage picture;
  if (shape.empty()) return picture;
  const Paths& paths = rt.state.paths;
  const QString path = files::join(paths.graphicsFolder.isEmpty() ? paths.gameFolder : paths.graphicsFolder, shape);
  imaging::loadPictureFileCached(path, files::resolve(path), picture);
  rt.pumpEventsNowAndThen();
  return picture;
}

struct GridObject {
  std::string key, shape;
};

// The objects a grid shows, taken before any picture is loaded: loading
// lets pending events in, and a run they start may move objects.
std::vector<GridObject> gridObjects(const GameState& s, const std::string& place) {
  std::vector<GridObject> out;
  for (size_t i : objectsAt(s, place))
    out.push_back({objectField(s, i, ObjectField::Key), objectField(s, i, ObjectField::Shape)});
  return out;
}

// Cells that far from the grid's corner are never seen; walking stops there,
// whatever sizes a script gave.
constexpr long long kFarthestCell = 1 << 24;

// Walks the cells of a grid: `show` gets each object with its cell while
// objects remain and `more` accepts the vertical offset; a row holds
// `columns` cells.
template <typename More, typename Show>
void walkGrid(const std::vector<GridObject>& objects, int cell, int columns, More more, Show show) {
  long long across = 0, down = 0;
  const long long rowWidth = static_cast<long long>(cell) * columns;
  for (const GridObject& o : objects) {
    if (std::abs(across) > kFarthestCell || std::abs(down) > kFarthestCell || !more(static_cast<int>(down))) break;
    show(o, static_cast<int>(across), static_cast<int>(down));
    across += cell;
    if (across == rowWidth) {
      across = 0;
      down += cell;
    }
  }
}

struct Grid {
  std::string place, target;
  int x = 0, y = 0, width = 0, height = 0, columns = 5;
};

void addObjectLink(Runtime& rt, LinkGroup group, const QRect& cell, const std::string& key) {
  LinkRecord rec;
  rec.x = cell.x();
  rec.y = cell.y();
  rec.width = cell.width();
  rec.height = cell.height();
  rec.cursor = 1;
  rec.target = key;
  rt.state.links.add(group, std::move(rec));
}

// Model "2", target "tel": the grid as a positioned block of the HTML page,
// each picture a link running its object's key.
void pageGrid(Runtime& rt, const Grid& g, int cell) {
  GameState& s = rt.state;
  auto& page = s.page.buffer;
  page.push_back("<div style=\"width:" + intToText(g.width) + "px; height:" + intToText(g.height) +
                 "px; position:absolute; top:" + intToText(g.y) + "px; left:" + intToText(g.x) + "px;\">");
  const std::string size = intToText(cell);
  // A row is one line of the page: a line break between two pictures would
  // be a blank, which pushes the second out of a block just wide enough.
  std::string row;
  int shownInRow = 0;
  walkGrid(
      gridObjects(s, g.place), cell, g.columns, [&](int down) { return down < g.height; },
      [&](const GridObject& o, int, int) {
        row += "<a href=Scp=" + o.key + "><img src=" + s.paths.fileBase + o.shape + " width=" + size +
               " height=" + size + " border=0></a>";
        if (++shownInRow == g.columns) {
          page.push_back(std::exchange(row, {}) + "<br>");
          shownInRow = 0;
        }
      });
  if (!row.empty()) page.push_back(row);
  page.emplace_back("</div>");
}

void objectGrid(Runtime& rt, const Grid& g, int cell) {
  const std::optional<ScreenModel> model = rt.state.modelo.model();
  if (g.target == "tel" && model == ScreenModel::Text) return;
  if (g.target == "tel" && model == ScreenModel::Html) return pageGrid(rt, g, cell);
  Stage& st = rt.stage;
  LinkGroup group = LinkGroup::Screen;
  QImage* surface = nullptr;
  if (g.target == "tel") {
    group = LinkGroup::Screen;
    surface = &st.screenBuffer;
  } else if (g.target == "fnc") {
    group = LinkGroup::Panel;
    surface = &st.panelBuffer;
  } else if (g.target == "pan") {
    group = LinkGroup::Background;
    surface = &st.Imp.picture();
  } else {
    return;
  }
  walkGrid(
      gridObjects(rt.state, g.place), cell, g.columns, [&](int down) { return down < g.height; },
      [&](const GridObject& o, int across, int down) {
        const QRect area(g.x + across, g.y + down, cell, cell);
        if (surface) drawTransparent(*surface, shapePicture(rt, o.shape), area);
        addObjectLink(rt, group, area, o.key);
      });
  if (g.target == "pan") st.Imp.update();
}

// The width of one cell, held within what can ever be seen, so that no width
// and column count a script gives can overflow the grid's arithmetic.
int cellWidth(const Grid& g) {
  const long long cell = static_cast<long long>(g.width) / g.columns;
  return static_cast<int>(std::clamp(cell, -kFarthestCell, kFarthestCell));
}

// Model "4": the grid scaled onto the monitor, whatever the target, its
// links in the screen group.
void monitorGrid(Runtime& rt, const Grid& g) {
  const double scale = rt.state.screen.scale;
  auto scaled = [&](int v) { return static_cast<int>(v * scale); };
  const int x = scaled(g.x), y = scaled(g.y), height = scaled(g.height);
  // One pixel more than the scaled cell, so that cells never leave gaps.
  const int cell = scaled(cellWidth(g)) + 1;
  MonitorStage& mst = rt.stage.monitor;
  walkGrid(
      gridObjects(rt.state, g.place), cell, g.columns, [&](int down) { return down <= height; },
      [&](const GridObject& o, int across, int down) {
        const QRect area(x + across, y + down, cell, cell);
        drawTransparent(mst.monitorBuffer, shapePicture(rt, o.shape), area);
        addObjectLink(rt, LinkGroup::Screen, area, o.key);
      });
}

// dispobj= place, target, x, y, width, height, columns.
void displayObjects(Runtime& rt) {
  GameState& s = rt.state;
  Grid g;
  g.place = valueParam(rt, 1);
  if (g.place.empty()) g.place = kCarried;
  else if (g.place == "loc") g.place = s.posic;
  g.target = valueParam(rt, 2);
  if (g.target.empty()) g.target = "fnc";
  const QSize panel = rt.stage.panelBuffer.size();
  g.x = parseIntOr(valueParam(rt, 3), 0);
  g.y = parseIntOr(valueParam(rt, 4), 0);
  g.width = parseIntOr(valueParam(rt, 5), panel.width());
  g.height = parseIntOr(valueParam(rt, 6), panel.height());
  g.columns = parseIntOr(valueParam(rt, 7), 5);
  rt.interp.trace += g.place + "," + g.target + "," + intToText(g.x) + "," + intToText(g.y) + "," +
                     intToText(g.width) + "," + intToText(g.height) + "," + intToText(g.columns);
  if (g.columns == 0) throw ScriptError("dispobj=: an object grid cannot have 0 columns");
  g.x = static_cast<int>(std::clamp<long long>(g.x, -kFarthestCell, kFarthestCell));
  g.y = static_cast<int>(std::clamp<long long>(g.y, -kFarthestCell, kFarthestCell));
  if (s.modelo == ScreenModel::Monitor) return monitorGrid(rt, g);
  objectGrid(rt, g, cellWidth(g));
}

// listaobjetos "loc" or "jog": decodes the pictures of the objects there,
// which shows nothing but has them ready for the next screen.
void preloadObjects(Runtime& rt) {
  std::string place = valueParam(rt, 1);
  if (place == "loc") place = rt.state.posic;
  for (const GridObject& o : gridObjects(rt.state, place)) shapePicture(rt, o.shape);
}

// showobj= key, what, and what the screen model needs.
void showTitleOnScreen(Runtime& rt, const std::string& title) {
  Stage& st = rt.stage;
  // A title written without a colour takes the text colour; a colour that
  // does not convert still fails the run.
  const std::string colourText = valueParam(rt, 9);
  const QColor colour =
      colourText.empty() ? textColour(rt) : QColor::fromRgba(colourToRgb(colourValue(colourText)));
  const int x = parseIntOr(valueParam(rt, 4), 0), y = parseIntOr(valueParam(rt, 5), 0);
  QImage& buffer = st.screenBuffer;
  const int width = parseIntOr(valueParam(rt, 6), buffer.width());
  const int height = parseIntOr(valueParam(rt, 7), buffer.height());
  CanvasStyle& canvas = st.screenCanvas;
  const int baseSize = rt.state.text.fontSize;
  canvas.font.setPointSize(std::max(1, baseSize + parseIntOr(valueParam(rt, 8), 0)));
  canvas.fontColour = colour;
  if (!buffer.isNull()) {
    QPainter painter(&buffer);
    painter.setFont(canvas.font);
    painter.setPen(canvas.fontColour);
    const QRect box(x, y, width, height);
    painter.setClipRect(box);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, forDisplay(title));
  }
  canvas.font.setPointSize(std::max(1, baseSize));
  canvas.fontColour = textColour(rt);
}

void showTitleOnPanel(Runtime& rt, const std::string& title) {
  Stage& st = rt.stage;
  QImage& buffer = st.panelBuffer;
  if (buffer.isNull()) return;
  const int x = parseIntOr(valueParam(rt, 4), 0), y = parseIntOr(valueParam(rt, 5), 0);
  QPainter painter(&buffer);
  painter.setFont(st.panelCanvas.font);
  painter.setPen(st.panelCanvas.fontColour);
  painter.drawText(QRect(x, y, buffer.width(), buffer.height()), Qt::AlignLeft | Qt::AlignTop, forDisplay(title));
}

void showShapeOnPicture(Runtime& rt, const std::string& shape) {
  Stage& st = rt.stage;
  loadPicture(rt, shape, Surface::BufShp);
  const std::string where = valueParam(rt, 3);
  QImage* surface = where == "tel" ? &st.screenBuffer
                    : where == "fnc" ? &st.panelBuffer
                    : where == "pan" ? &st.Imp.picture()
                                     : nullptr;
  if (!surface) return;
  const QRect area(parseIntOr(valueParam(rt, 4), 0), parseIntOr(valueParam(rt, 5), 0),
                   parseIntOr(valueParam(rt, 6), 180), parseIntOr(valueParam(rt, 7), 180));
  drawTransparent(*surface, st.BufShp.picture(), area);
  if (where == "pan") st.Imp.update();
}

void showOnPictureScreen(Runtime& rt, const std::string& what, const std::string& text, const std::string& shape) {
  Stage& st = rt.stage;
  const std::string where = valueParam(rt, 3);
  if (what == "dsc" || (what == "tit" && where == "msg")) return st.Msg.appendPlainText(forDisplay(text));
  if (what == "tit" && where == "tel") return showTitleOnScreen(rt, text);
  if (what == "tit" && where == "fnc") return showTitleOnPanel(rt, text);
  if (what == "shp") showShapeOnPicture(rt, shape);
}

void showOnPage(Runtime& rt, const std::string& what, const std::string& text, const std::string& shape) {
  auto& page = rt.state.page.buffer;
  if (what == "tit") {
    page.push_back("<font color=#" + valueParam(rt, 5) + " style=\"font-size:1.3em; \">" + text + "</font>");
  } else if (what == "dsc") {
    page.push_back(text + "<br>");
  } else if (what == "shp") {
    const std::string align = valueParam(rt, 4);
    page.push_back("<img src=" + rt.state.paths.fileBase + shape + " width=" +
                   intToText(parseIntOr(valueParam(rt, 6), 180)) + " height=" +
                   intToText(parseIntOr(valueParam(rt, 7), 180)) + " border=0 " +
                   (align.empty() ? "" : "align=" + align) + ">");
  }
}

void showObject(Runtime& rt) {
  const GameState& s = rt.state;
  auto i = findObject(s, valueParam(rt, 1));
  if (!i) return;
  const std::string what = valueParam(rt, 2);
  std::string text;
  if (what == "tit") text = substituteAllMarkers(objectField(s, *i, ObjectField::Name), s.modelo.model());
  else if (what == "dsc") text = substituteAllMarkers(objectField(s, *i, ObjectField::Description), s.modelo.model());
  const std::string shape = objectField(s, *i, ObjectField::Shape);
  if (s.modelo == ScreenModel::Text) {
    if (what == "tit" || what == "dsc") textModeOutput(rt, text + "\r\n");
  } else if (s.modelo == ScreenModel::Picture) {
    showOnPictureScreen(rt, what, text, shape);
  } else if (s.modelo == ScreenModel::Html) {
    showOnPage(rt, what, text, shape);
  }
}

// clang-format off
const CommandEntry kCommands[] = {
    {"getobj=", storeObjectProperty},
    {"getnomobj=", storeObjectField<ObjectField::Name>},
    {"getdscobj=", storeObjectField<ObjectField::Description>},
    {"getlocobj=", storeObjectField<ObjectField::Location>},
    {"getshpobj=", storeObjectField<ObjectField::Shape>},
    {"gettagobj=", storeObjectField<ObjectField::Tag1>},
    {"gettag=", storeObjectField<ObjectField::Tag1>},
    {"gettag1obj=", storeObjectField<ObjectField::Tag1>},
    {"gettag1=", storeObjectField<ObjectField::Tag1>},
    {"gettag2obj=", storeObjectField<ObjectField::Tag2>},
    {"gettag2=", storeObjectField<ObjectField::Tag2>},
    {"gettag3obj=", storeObjectField<ObjectField::Tag3>},
    {"gettag3=", storeObjectField<ObjectField::Tag3>},
    {"setobj=", setObjectProperty},
    {"setnomobj=", setObjectField<ObjectField::Name>},
    {"setdscobj=", setObjectField<ObjectField::Description>},
    {"setlocobj=", setObjectField<ObjectField::Location>},
    {"setshpobj=", setObjectField<ObjectField::Shape>},
    {"settagobj=", setObjectField<ObjectField::Tag1>},
    {"settag=", setObjectField<ObjectField::Tag1>},
    {"settag1obj=", setObjectField<ObjectField::Tag1>},
    {"settag1=", setObjectField<ObjectField::Tag1>},
    {"settag2obj=", setObjectField<ObjectField::Tag2>},
    {"settag2=", setObjectField<ObjectField::Tag2>},
    {"settag3obj=", setObjectField<ObjectField::Tag3>},
    {"settag3=", setObjectField<ObjectField::Tag3>},
    {"pegobj", takeObject},
    {"pegobj=", takeObject},
    {"pegaobj=", takeObject},
    {"pegaobj", takeObject},
    {"getobj", takeObject},
    {"soltaobj=", dropObject},
    {"soltaobj", dropObject},
    {"dropobj", dropObject},
    {"poeobj=", putObject},
    {"poeobj", putObject},
    {"criaobj", putObject},
    {"tiratudo", moveEverything},
    {"poetudo", moveEverything},
    {"putall", moveEverything},
    {"ifobj=", jumpIfObjectAt<Test::Equal>},
    {"ifobj#", jumpIfObjectAt<Test::Differ>},
    {"iftag=", jumpIfTag<ObjectField::Tag1, Test::Equal>},
    {"iftag1=", jumpIfTag<ObjectField::Tag1, Test::Equal>},
    {"iftag2=", jumpIfTag<ObjectField::Tag2, Test::Equal>},
    {"iftag3=", jumpIfTag<ObjectField::Tag3, Test::Equal>},
    {"iftag#", jumpIfTag<ObjectField::Tag1, Test::Differ>},
    {"iftag1#", jumpIfTag<ObjectField::Tag1, Test::Differ>},
    {"iftag2#", jumpIfTag<ObjectField::Tag2, Test::Differ>},
    {"iftag3#", jumpIfTag<ObjectField::Tag3, Test::Differ>},
    {"iftag>", jumpIfTag<ObjectField::Tag1, Test::Greater>},
    {"iftag1>", jumpIfTag<ObjectField::Tag1, Test::Greater>},
    {"iftag2>", jumpIfTag<ObjectField::Tag2, Test::Greater>},
    {"iftag3>", jumpIfTag<ObjectField::Tag3, Test::Greater>},
    {"iftag<", jumpIfTag<ObjectField::Tag1, Test::Less>},
    {"iftag1<", jumpIfTag<ObjectField::Tag1, Test::Less>},
    {"iftag2<", jumpIfTag<ObjectField::Tag2, Test::Less>},
    {"iftag3<", jumpIfTag<ObjectField::Tag3, Test::Less>},
    {"tem?", jumpIfCarried},
    {"temos?", jumpIfPlayerHas},
    {"have?", jumpIfPlayerHas},
    {"aquitem?", jumpIfHere},
    {"objhere?", jumpIfHere},
    {"conta", countObjects},
    {"count", countObjects},
    {"lstobj=", listObjects<false>},
    {"lstobj", listObjects<false>},
    {"listobj=", listObjects<false>},
    {"listobj", listObjects<false>},
    {"lstobjlnk=", listObjects<true>},
    {"lstobjlnk", listObjects<true>},
    {"listobjlink=", listObjects<true>},
    {"listobjlink", listObjects<true>},
    {"objeto=", setCurrentObject},
    {"object=", setCurrentObject},
    {"getultobj=", storeCurrentObject},
    {"lastobj=", storeCurrentObject},
    {"showobj=", showObject},
    {"dispobj=", displayObjects},
    {"displayobjetos=", displayObjects},
    {"dispobjts=", displayObjects},
    {"showobjs=", displayObjects},
    {"listaobjetos", preloadObjects},
};
// clang-format on

}  // namespace

void registerObjectCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
