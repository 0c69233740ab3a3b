// Where the player stands, the eight exits out of there, and the buttons and
// links a location script draws to lead out: on the picture screen, the HTML
// page, the scrolling screen and the command panel.
//
// Moving is only ever running a script; nothing here runs one. Exits are
// plain texts that survive location changes until `cleardir`.
#include <QFontMetrics>
#include <QPainter>

#include <array>
#include <optional>

#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/driver.h"
#include "engine/linesyntax.h"
#include "engine/params.h"
#include "runtime/scripterror.h"
#include "presentation/layout.h"
#include "runtime/linktable.h"
#include "stage/stage.h"
#include "presentation/pictures.h"
#include "runtime/files.h"
#include "engine/runtime.h"
#include "text/cp1252.h"
#include "text/numbers.h"

namespace corvant {
namespace {

using text::intToText;
using text::parseIntOr;

// A link with a target shows the drag cursor unless the script names one.
int cursorType(const std::string& p7, const std::string& target) {
  if (p7.empty()) return target.empty() ? 0 : 1;
  return numberOrFail(p7);
}

// Writes the record at the group's counter. Its kind belongs to the viewer
// and overlay links that set it, and stays.
void addLink(LinkTable& links, LinkGroup group, LinkRecord rec) {
  rec.kind = links.records[static_cast<size_t>(links.nextSlot(group))].kind;
  links.add(group, std::move(rec));
}

bool fileInGraphics(const Runtime& rt, const std::string& name) {
  return files::exists(files::join(rt.state.paths.graphicsFolder, name));
}

// ---- Location and exits ----------------------------------------------------

// The words `getdir` and `ifdir=` name exits by.
std::optional<Direction> directionByWord(const std::string& word) {
  for (int d = 0; d < kDirectionCount; ++d) {
    if (word == kDirectionWords[static_cast<size_t>(d)]) return static_cast<Direction>(d);
  }
  return std::nullopt;
}

std::string& exitOf(GameState& s, Direction d) { return s.exits[static_cast<size_t>(d)]; }

// The exit's script, or empty for an unknown word.
std::string exitByWord(const GameState& s, const std::string& word) {
  const auto d = directionByWord(word);
  return d ? s.exits[static_cast<size_t>(*d)] : std::string();
}

void setLocation(Runtime& rt) {
  GameState& s = rt.state;
  const std::string key = valueParam(rt, 1);
  rt.interp.trace += key;
  if (!files::exists(files::join(s.paths.adventureFolder, key + ".scp")))
    rt.interp.trace += " <- n\xE3o existe este script";
  s.posic = key;
}

template <Direction D>
void setExit(Runtime& rt) {
  const std::string script = valueParam(rt, 1);
  rt.interp.trace += script;
  exitOf(rt.state, D) = script;
}

void clearExits(Runtime& rt) {
  for (auto& e : rt.state.exits) e.clear();
}

void storeExit(Runtime& rt) {
  std::string& trace = rt.interp.trace;
  std::string p1 = valueParam(rt, 1);
  const std::string word = valueParam(rt, 2);
  if (p1.empty()) p1 = "0";
  const int n = parseIntOr(p1, 0);
  trace += intToText(n);
  if (n > rt.state.registerCount) return void(trace += " <--- registrador fora de faixa");
  trace += "," + word;
  const std::string script = exitByWord(rt.state, word);
  if (script.empty()) return void(trace += " <--- dire\xE7\xE3o desconhecida");
  reg(rt, n) = script;
}

// ifnor and its sisters: P1 is a command word run with the parameters after
// it, only while that exit leads somewhere.
template <Direction D>
void runIfExit(Runtime& rt) {
  const Params p = Params::copy(rt);
  for (int n = 1; n <= 9; ++n) rt.interp.trace += (n > 1 ? "," : "") + p.text(n);
  if (exitOf(rt.state, D).empty()) return;
  continueAsEmbedded(rt, p, 1);
}

void jumpIfLocation(Runtime& rt) {
  const GameState& s = rt.state;
  std::string& trace = rt.interp.trace;
  const std::string key = valueParam(rt, 1), label = valueParam(rt, 2);
  trace += key;
  if (!files::exists(files::join(s.paths.adventureFolder, key + ".scp")))
    return void(trace += " <--- script do local n\xE3o existe");
  if (key != s.posic) return;
  if (!s.driver.lines.findLabel(label)) return void(trace += " <--- n\xE3o existe este label no script");
  continueAsGoto(rt, label);
}

// The key is compared as written; `goto` substitutes and reports the label.
void jumpUnlessLocation(Runtime& rt) {
  // A copy: the jump empties the parameters before it sets its label.
  const std::string label = rt.interp.P(2);
  if (rt.interp.P(1) != rt.state.posic) continueAsGoto(rt, label);
}

// ---- Drawing link texts ----------------------------------------------------

// The measured size of a text in the general font, on the surface it goes to
// (its resolution decides the pixel size of the points).
QSize measure(const QFont& font, const QImage& surface, const std::string& s) {
  const QFontMetrics m = surface.isNull() ? QFontMetrics(font) : QFontMetrics(font, &surface);
  return {m.horizontalAdvance(text::toQString(s)), m.height()};
}

// Writes a link text with its top-left corner at (x, y) in the general font
// and returns its measured size. With `underlined` the link line of the text
// settings goes under it, in the link colour. The surface's canvas keeps the
// font and colour, as later text on that surface expects.
QSize drawLinkText(Runtime& rt, QImage* surface, CanvasStyle* canvas, const std::string& shown, int x, int y,
                   QColor colour, bool underlined) {
  const QFont font = generalFont(rt);
  if (canvas) {
    canvas->font = font;
    canvas->fontColour = colour;
  }
  const QImage none;
  const QSize size = measure(font, surface ? *surface : none, shown);
  if (!surface || surface->isNull()) return size;
  if (surface->format() != QImage::Format_RGB32 && surface->format() != QImage::Format_ARGB32_Premultiplied &&
      surface->format() != QImage::Format_ARGB32)
    *surface = surface->convertToFormat(QImage::Format_RGB32);
  {
    QPainter p(surface);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QPoint(x, y + p.fontMetrics().ascent()), text::toQString(shown));
  }
  if (underlined) drawLinkLine(rt, *surface, linkColour(rt), x, y, size.width());
  return size;
}

// ---- lnkscr= ----------------------------------------------------------------

void screenLinkModel1(Runtime& rt, const Params& p, bool picture) {
  std::string& trace = rt.interp.trace;
  LinkRecord rec;
  rec.picture = p.text(1);
  rec.target = p.text(2);
  rec.pressedPicture = p.text(8);
  rec.pressSound = p.text(9);
  rec.x = p.numberOr(3, 0);
  rec.y = p.numberOr(4, 0);
  const int width = p.numberOr(5, 0), height = p.numberOr(6, 0);
  rec.width = width;
  rec.height = height;
  trace += "," + intToText(rec.x) + "," + intToText(rec.y);
  rec.cursor = cursorType(p.text(7), rec.target);
  Stage& st = rt.stage;
  if (picture) {
    const QSize drawn = drawPictureFile(rt, p.text(1), rec.x, rec.y, width, height, Surface::Tela);
    if (rec.width == 0) rec.width = drawn.width();
    if (rec.height == 0) rec.height = drawn.height();
  } else if (!p.text(1).empty()) {
    const std::string shown = substituteAllMarkers(p.text(1), rt.state.modelo.model());
    const QSize size = drawLinkText(rt, &st.screenBuffer, &st.screenCanvas, shown, rec.x, rec.y, linkColour(rt), true);
    rec.width = size.width();
    rec.height = size.height();
  }
  // An empty text keeps the rectangle it was given: an invisible area.
  trace += "," + intToText(width) + "," + intToText(height) + "," + p.text(7) + "," + p.text(8) + "," + p.text(9);
  addLink(rt.state.links, LinkGroup::Screen, std::move(rec));
}

// Model "2": one line of the HTML page; the browser follows the link itself.
void screenLinkModel2(Runtime& rt, const Params& p, bool picture) {
  GameState& s = rt.state;
  const std::string target = p.text(2);
  const std::string open = target.empty() ? "" : "<a href=Scp=" + target + ">";
  const std::string close = target.empty() ? "" : "</a>";
  if (picture) {
    Stage& st = rt.stage;
    loadPicture(rt, p.text(1), Surface::BufShp);
    const QSize own = st.BufShp.picture().size();
    std::string width = " width=" + (p.text(3).empty() ? intToText(own.width()) : p.text(3));
    std::string height = " height=" + (p.text(4).empty() ? intToText(own.height()) : p.text(4));
    // Too wide for the viewport: the browser scales it down, keeping its shape.
    if (st.Abok1.width() < own.width()) {
      width = " width=" + intToText(st.Abok1.width());
      height.clear();
    }
    std::string line = open + "<img src=" + s.paths.fileBase + p.text(1) + width + height + " border=0 ";
    const std::string align = p.text(5);
    if (align == "left" || align == "right") line += "align=" + align;
    if (align == "center") line = "<div align=center>" + line + "></div";
    s.page.buffer.push_back(line + ">" + close);
    return;
  }
  const TextSettings& t = s.text;
  std::string line = "<font face=" + t.fontFace + " color=#" + t.textColour + " style=\"Font-Size:" +
                     intToText(t.fontSize) + "\">";
  if (t.bold) line += "<b>";
  if (t.italic) line += "<em>";
  if (t.underline) line += "<u>";
  line += open + substituteAllMarkers(p.text(1), s.modelo.model());
  if (t.underline) line += "</u>";
  if (t.italic) line += "</em>";
  if (t.bold) line += "</b>";
  s.page.buffer.push_back(line + "</font>" + close);
}

// Model "3": on the page picture, where an empty position is the text cursor.
void screenLinkModel3(Runtime& rt, const Params& p, bool picture) {
  GameState& s = rt.state;
  auto position = [](const std::string& given, int cursor) { return given.empty() ? cursor : parseIntOr(given, 0); };
  LinkRecord rec;
  rec.picture = p.text(1);
  rec.target = p.text(2);
  rec.pressedPicture = p.text(8);
  rec.pressSound = p.text(9);
  rec.x = position(p.text(3), s.page.writeX);
  rec.y = position(p.text(4), s.page.writeY);
  rec.width = p.numberOr(5, 0);
  rec.height = p.numberOr(6, 0);
  rec.cursor = cursorType(p.text(7), rec.target);
  Stage& st = rt.stage;
  if (picture) {
    const QSize drawn = drawPictureFile(rt, p.text(1), rec.x, rec.y, rec.width, rec.height, Surface::TelMod3);
    if (rec.width == 0) rec.width = drawn.width();
    if (rec.height == 0) rec.height = drawn.height();
    // The next text or button continues to the right of the picture.
    s.page.writeX = rec.x + rec.width;
    s.page.writeY = rec.y;
  } else if (!p.text(1).empty()) {
    const std::string shown = substituteAllMarkers(p.text(1), s.modelo.model());
    const QSize size = drawLinkText(rt, &st.TelMod3.picture(), &st.TelMod3.canvas, shown, rec.x, rec.y, linkColour(rt), false);
    rec.width = size.width();
    rec.height = size.height();
    st.TelMod3.update();
  }
  addLink(s.links, LinkGroup::Scrolling, std::move(rec));
}

void addScreenLink(Runtime& rt) {
  const Params p = Params::copy(rt);
  std::string& trace = rt.interp.trace;
  const bool picture = namesPicture(p.text(1));
  if (picture) {
    trace += p.text(1);
    if (!fileInGraphics(rt, p.text(1))) return void(trace += " <--- arquivo n\xE3o existe");
  } else {
    trace += p.text(1).substr(0, 5);
  }
  trace += "," + p.text(2);
  const std::optional<ScreenModel> model = rt.state.modelo.model();
  if (model == ScreenModel::Text) return void(trace += " <--- n\xE3o funciona no modelo \"0\"");
  if (model == ScreenModel::Picture) return screenLinkModel1(rt, p, picture);
  if (model == ScreenModel::Html) return screenLinkModel2(rt, p, picture);
  if (model == ScreenModel::Scrolling) return screenLinkModel3(rt, p, picture);
}

// ---- lnkfnc= and ifdir= -----------------------------------------------------

// A button on the command panel, from parameters already substituted.
void panelLinkFrom(Runtime& rt, const Params& p) {
  Stage& st = rt.stage;
  if (st.Abok2.isHidden()) return;
  LinkRecord rec = buttonFromParams(p);
  rec.cursor = cursorType(p.text(7), rec.target);
  QImage& panel = st.panelBuffer;
  if (namesPicture(rec.picture)) {
    // A file that is not there draws nothing, rather than whatever the
    // loading buffer held from before; only a missing PNG is an error, which
    // the loader reports with the file's name, as it does for every picture.
    const bool png = rec.picture.find(".png") != std::string::npos;
    if (png || fileInGraphics(rt, rec.picture)) {
      loadPicture(rt, rec.picture, Surface::BufShp);
      const QImage& loaded = st.BufShp.picture();
      if (rec.width == 0) rec.width = loaded.width();
      if (rec.height == 0) rec.height = loaded.height();
      // Drawn as it is: the panel's buttons keep their magenta.
      if (!panel.isNull() && !loaded.isNull()) {
        QPainter p(&panel);
        if (loaded.size() == QSize(rec.width, rec.height)) p.drawImage(rec.x, rec.y, loaded);
        else p.drawImage(QRect(rec.x, rec.y, rec.width, rec.height), loaded);
      }
    }
  } else if (!rec.picture.empty()) {
    const std::string shown = substituteAllMarkers(rec.picture, rt.state.modelo.model());
    const QSize size = drawLinkText(rt, &panel, &st.panelCanvas, shown, rec.x, rec.y, textColour(rt), true);
    rec.width = size.width();
    rec.height = size.height();
  }
  addLink(rt.state.links, LinkGroup::Panel, std::move(rec));
}

void addPanelLink(Runtime& rt) { panelLinkFrom(rt, Params::copy(rt)); }

// An exit button: a panel link to the exit's script, only when it is set.
void addExitButton(Runtime& rt) {
  Params p = Params::copy(rt);
  const std::string script = exitByWord(rt.state, p.text(1));
  if (script.empty()) return void(rt.interp.trace = p.text(2) + " <--- n\xE3o existe movimento nesta dire\xE7\xE3o");
  rt.interp.trace = "Exec: lnkfnc= ";
  p.set(1, p.text(2));
  p.set(2, script);
  panelLinkFrom(rt, p);
}

// ---- setdir -----------------------------------------------------------------

void setFolder(Runtime& rt) {
  Paths& paths = rt.state.paths;
  const std::string which = numberParam(rt, 1), sub = numberParam(rt, 2);
  QString* folder = which == "patgrf" ? &paths.graphicsFolder : which == "patadv" ? &paths.adventureFolder : nullptr;
  if (!folder) return;
  *folder = sub.empty() ? paths.gameFolder : files::join(paths.gameFolder, sub) + QStringLiteral("/");
}

// clang-format off
const CommandEntry kCommands[] = {
    {"local=", setLocation},
    {"local", setLocation},
    {"setpos=", setLocation},
    {"setpos", setLocation},
    {"setloc=", setLocation},
    {"setloc", setLocation},
    {"posic=", setLocation},
    {"posic", setLocation},
    {"norte=", setExit<Direction::North>},
    {"north=", setExit<Direction::North>},
    {"sul=", setExit<Direction::South>},
    {"south=", setExit<Direction::South>},
    {"leste=", setExit<Direction::East>},
    {"east=", setExit<Direction::East>},
    {"oeste=", setExit<Direction::West>},
    {"west", setExit<Direction::West>},
    {"subir=", setExit<Direction::Up>},
    {"comedown=", setExit<Direction::Up>},
    {"descer=", setExit<Direction::Down>},
    {"godown=", setExit<Direction::Down>},
    {"entrar=", setExit<Direction::In>},
    {"getin=", setExit<Direction::In>},
    {"sair=", setExit<Direction::Out>},
    {"getout=", setExit<Direction::Out>},
    {"cleardir", clearExits},
    {"getdir", storeExit},
    {"ifnor", runIfExit<Direction::North>},
    {"ifsul", runIfExit<Direction::South>},
    {"ifles", runIfExit<Direction::East>},
    {"ifoes", runIfExit<Direction::West>},
    {"ifloc=", jumpIfLocation},
    {"ifpos=", jumpIfLocation},
    {"ifloc#", jumpUnlessLocation},
    {"ifpos#", jumpUnlessLocation},
    {"lnkscr=", addScreenLink},
    {"linktel=", addScreenLink},
    {"lnktel=", addScreenLink},
    {"lnkfnc=", addPanelLink},
    {"linkfunc=", addPanelLink},
    {"ifdir=", addExitButton},
    {"setdir", setFolder},
    {"setdir=", setFolder},
};
// clang-format on

}  // namespace

void registerLocationCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
