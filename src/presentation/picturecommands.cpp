// Composing pictures: display=, tela=, the clears, refresh and the buffers.
#include <QPainter>

#include <optional>

#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/driver.h"
#include "engine/linesyntax.h"
#include "engine/params.h"
#include "runtime/scripterror.h"
#include "engine/scriptfiles.h"
#include "imaging/picture.h"
#include "imaging/picturecache.h"
#include "presentation/layout.h"
#include "presentation/backdropcontent.h"
#include "presentation/pictures.h"
#include "presentation/textbox.h"
#include "runtime/files.h"
#include "engine/runtime.h"
#include "text/cp1252.h"
#include "text/numbers.h"
#include "text/strings.h"
#include "world/mappage.h"

namespace corvant {
namespace {

using text::parseIntOr;

QString graphicsPath(const Runtime& rt, const std::string& name) {
  return files::join(rt.state.paths.graphicsFolder, name);
}

void fillRect(QImage& image, const QRect& r, QColor colour) {
  if (image.isNull()) return;
  QPainter(&image).fillRect(r, colour);
}

// Model "2" shows pictures as image lines of the HTML page.
void addPagePicture(Runtime& rt, const std::string& file, int width, int height, const std::string& align) {
  Stage& st = rt.stage;
  loadPicture(rt, file, Surface::BufShp);
  const QSize own = st.BufShp.picture().size();
  std::string line = "<img src=" + rt.state.paths.fileBase + file + " width=" + std::to_string(width > 0 ? width : own.width()) +
                     " height=" + std::to_string(height > 0 ? height : own.height()) + " border=0 ";
  if (align == "left" || align == "right") line += "align=" + align;
  if (align == "center") line = "<div align=center>" + line + "></div";
  rt.state.page.buffer.push_back(line + ">");
  rt.interp.trace += "," + std::to_string(width > 0 ? width : own.width()) + "," +
                     std::to_string(height > 0 ? height : own.height()) + "," + align + "," + valueParam(rt, 8) + "," +
                     valueParam(rt, 9);
}

void displayPicture(Runtime& rt, const std::string& file) {
  std::string& trace = rt.interp.trace;
  if (!files::exists(graphicsPath(rt, file))) return void(trace += file + " <--- arquivo inexistente!");
  trace += file;
  const std::string where = valueParam(rt, 2);
  if (where != "tel" && where != "fnc" && where != "pan" && where != "map")
    return void(trace += "," + where + " <--- n\xE3o indicou o local tel/fnc/tel!");
  const int x = parseIntOr(valueParam(rt, 3), 0), y = parseIntOr(valueParam(rt, 4), 0);
  trace += "," + where + "," + std::to_string(x) + "," + std::to_string(y);
  const int width = parseIntOr(valueParam(rt, 5), 0), height = parseIntOr(valueParam(rt, 6), 0);
  const GameState& s = rt.state;
  const std::optional<ScreenModel> model = s.modelo.model();
  if (model == ScreenModel::Html && where == "tel") return addPagePicture(rt, file, width, height, valueParam(rt, 7));
  QSize drawn;
  if (where == "tel") {
    if (model == ScreenModel::Picture) drawn = drawPictureFile(rt, file, x, y, width, height, Surface::Tela);
    else if (model == ScreenModel::Scrolling)
      drawn = drawPictureFile(rt, file, x + s.page.writeX, y + s.page.writeY, width, height, Surface::TelMod3);
  } else if (where == "fnc") {
    drawn = drawPictureFile(rt, file, x, y, width, height, Surface::TelCmd);
  } else if (where == "pan") {
    drawn = drawPictureFile(rt, file, x, y, width, height, Surface::Imp);
  } else {
    mapPicture(rt);
    drawn = drawPictureFile(rt, file, x, y, width, height, Surface::MapJog);
    saveMapFile(rt);
  }
  trace += "," + std::to_string(width > 0 ? width : drawn.width()) + "," +
           std::to_string(height > 0 ? height : drawn.height());
}

// display= leaves its text size for the next display='s default height.
int currentTextSize(const Runtime& rt) { return rt.state.textSize; }
void setCurrentTextSize(Runtime& rt, int size) { rt.state.textSize = size; }

// Model "2": the text as one styled line of the HTML page.
void addPageText(Runtime& rt, const std::string& text, int size, const std::string& colour, const std::string& style) {
  auto at = [&](size_t i, char c) { return style.size() > i && style[i] == c; };
  const bool bold = at(0, 'B'), italic = at(1, 'I'), underline = at(2, 'U');
  std::string line =
      "<font face=" + rt.state.text.fontFace + " color=#" + colour + " style=" + std::to_string(size) + "px; ";
  if (bold) line += "<b>";
  if (italic) line += "<em>";
  if (underline) line += "<u>";
  line += text;
  if (underline) line += "</u>";
  if (italic) line += "</em>";
  if (bold) line += "</b>";
  rt.state.page.buffer.push_back(line + "</font>");
}

// A caption: a text box on the screen, the page, the panel, the window
// background or the map.
void displayText(Runtime& rt) {
  GameState& s = rt.state;
  const std::optional<ScreenModel> model = s.modelo.model();
  std::string& trace = rt.interp.trace;
  std::string text;
  if (rt.interp.P(1) == "$") text = model == ScreenModel::Picture ? s.textBuffer : s.memoText;
  else text = substituteMarker(kMarkerComma, substituteMarker(kMarkerBlank, valueParam(rt, 1), model), model);
  if (text.empty()) return void(trace += " <--- texto/frase inexistente!");
  trace += text.substr(0, 5);
  const std::string where = valueParam(rt, 2);
  if (where != "tel" && where != "fnc" && where != "pan" && where != "map")
    return void(trace += "," + where + " <--- n\xE3o indicou o local tel/fnc/tel!");
  const int x = parseIntOr(valueParam(rt, 3), 0), y = parseIntOr(valueParam(rt, 4), 0);
  trace += "," + where + "," + std::to_string(x) + "," + std::to_string(y);

  Stage& st = rt.stage;
  int width = parseIntOr(valueParam(rt, 5), 0);
  if (width == 0) {
    if (where == "tel" && model == ScreenModel::Scrolling) width = st.TelMod3.picture().width() - s.page.writeX;
    else if (where == "tel" && model == ScreenModel::Picture) width = st.screenBuffer.width();
    else if (where == "fnc") width = st.panelBuffer.width();
    else if (where == "pan") width = st.Imp.width();
  }
  int height = parseIntOr(valueParam(rt, 6), 0);
  if (height == 0) height = currentTextSize(rt);
  const int size = parseIntOr(valueParam(rt, 7), s.text.fontSize);
  setCurrentTextSize(rt, size);
  std::string colour = valueParam(rt, 8), style = valueParam(rt, 9);
  if (colour.empty()) colour = s.text.textColour;
  if (style.empty()) style = "biu";

  if (model == ScreenModel::Html && where == "tel") return addPageText(rt, text, size, colour, style);
  std::optional<TextBoxTarget> target;
  if (where == "tel" && model == ScreenModel::Picture) target = TextBoxTarget::Tela;
  else if (where == "tel" && model == ScreenModel::Scrolling) target = TextBoxTarget::TelMod3;
  else if (where == "fnc") target = TextBoxTarget::TelCmd;
  else if (where == "pan") target = TextBoxTarget::Imp;
  else if (where == "map") target = TextBoxTarget::MapJog;
  if (where == "map") mapPicture(rt);
  if (target) drawTextBox(rt, {text, colour, style, "0", x, y, width, height, size}, *target);
  if (where == "map") saveMapFile(rt);
  trace += "," + std::to_string(width) + "," + std::to_string(height) + "," + std::to_string(size) + "," + colour +
           "," + style;
  st.Msg.clear();
}

void displayPictureOrText(Runtime& rt) {
  // "$" is the accumulated text, never a register name.
  if (rt.interp.P(1) != "$") {
    const std::string p1 = valueParam(rt, 1);
    if (namesPicture(p1)) {
      displayPicture(rt, p1);
      return;
    }
  }
  displayText(rt);
}

// Model "4": the picture across the monitor's width, and text continues
// under it.
void telaOnMonitor(Runtime& rt, const QImage& picture) {
  MonitorStage& mst = rt.stage.monitor;
  const QColor background = backgroundColour(rt);
  mst.monitorBuffer.fill(background);
  if (picture.isNull() || picture.width() == 0) return;
  const int w = mst.monitorBuffer.width();
  const int h = w * picture.height() / picture.width();
  drawTransparent(mst.monitorBuffer, picture, QRect(0, 0, w, h));
  const double scale = rt.state.screen.scale;
  mst.margins.left = static_cast<int>(5 * scale);
  mst.margins.top = static_cast<int>(8 * scale) + h;
  mst.margins.right = w - static_cast<int>(8 * scale);
  mst.margins.bottom = mst.monitorBuffer.height() - mst.margins.top - static_cast<int>(5 * scale);
}

// A full-screen picture and the script that a press on the screen runs.
void showScreenPicture(Runtime& rt) {
  GameState& s = rt.state;
  std::string& trace = rt.interp.trace;
  std::string file = valueParam(rt, 1);
  trace += file;
  if (file == "loc" || file == "pos") file = s.screen.picture;
  if (!files::exists(graphicsPath(rt, file))) return void(trace += " <--- arquivo n\xE3o existe");
  const std::string script = translateAlias(rt, valueParam(rt, 2));
  if (!script.empty() && !plainScriptExists(s, script))
    return void(trace += "," + script + " <--- script n\xE3o existe");
  s.screen.clickScript = script;
  if (s.modelo == ScreenModel::Text) return;
  s.screen.picture = file;
  if (s.modelo == ScreenModel::Html) {
    const std::string image =
        "<img src=" + s.paths.fileBase + file + " width=" + s.config.at(cfg::kViewportWidth) + "px border=0>";
    s.page.buffer.push_back(script.empty() ? image : "<a href=Scp=" + script + ">" + image + "</a>");
    return;
  }
  Stage& st = rt.stage;
  loadPicture(rt, file, Surface::BufShp);
  const QImage& picture = st.BufShp.picture();
  if (s.modelo == ScreenModel::Picture) {
    drawTransparent(st.screenBuffer, picture, st.screenBuffer.rect());
    st.Tela.copyIn(st.screenBuffer);
  } else if (s.modelo == ScreenModel::Scrolling) {
    const QSize drawn = drawPictureFile(rt, file, 0, s.page.writeY, 0, 0, Surface::TelMod3);
    s.page.writeY += drawn.height();
  } else if (s.modelo == ScreenModel::Monitor) {
    telaOnMonitor(rt, picture);
  }
}

struct Rect {
  QColor colour;
  QRect area;
};

// Colour, then x, y, width, height with the given defaults.
Rect rectParams(Runtime& rt, QColor colour, QSize whole) {
  return {colourOr(valueParam(rt, 1), colour),
          QRect(parseIntOr(valueParam(rt, 2), 0), parseIntOr(valueParam(rt, 3), 0), parseIntOr(valueParam(rt, 4), whole.width()),
                parseIntOr(valueParam(rt, 5), whole.height()))};
}

// Model "4" clears the whole monitor picture, whatever rectangle was asked.
void clearMonitor(Runtime& rt, QColor colour, bool visibleToo) {
  MonitorStage& mst = rt.stage.monitor;
  mst.monitorBuffer.fill(colour);
  mst.monitorCanvas.fontColour = textColour(rt);
  QFont font = generalFont(rt);
  if (font.pointSize() > 0) font.setPointSize(static_cast<int>(font.pointSize() * rt.state.screen.scale));
  mst.monitorCanvas.font = font;
  if (!visibleToo) return;
  mst.Monitor.picture().fill(colour);
  mst.Monitor.update();
}

// After a clear the screen writes in the general font again.
void resetScreenFont(Runtime& rt, CanvasStyle& canvas) {
  canvas.fontColour = textColour(rt);
  const QFont general = generalFont(rt);
  canvas.font.setFamily(general.family());
  if (general.pointSize() > 0) canvas.font.setPointSize(general.pointSize());
}

void clearScreen(Runtime& rt) {
  Stage& st = rt.stage;
  const Rect r = rectParams(rt, backgroundColour(rt), st.Tela.size());
  if (rt.state.modelo == ScreenModel::Monitor) {
    clearMonitor(rt, r.colour, true);
    return;
  }
  fillRect(st.screenBuffer, r.area, r.colour);
  resetScreenFont(rt, st.screenCanvas);
  fillRect(st.Tela.picture(), r.area, r.colour);
  st.Tela.update();
  QRect page = r.area;
  if (page.width() == st.Tela.width()) page.setWidth(st.TelMod3.picture().width());
  if (page.height() == st.Tela.height()) page.setHeight(st.TelMod3.picture().height());
  fillRect(st.TelMod3.picture(), page, st.TelMod3.canvas.brush);
  if (page.contains(st.TelMod3.picture().rect())) st.TelMod3.setDrawnText(QString());
  showScrollingPage(st);
}

void clearScreenBuffer(Runtime& rt) {
  Stage& st = rt.stage;
  const Rect r = rectParams(rt, backgroundColour(rt), st.Tela.size());
  if (rt.state.modelo == ScreenModel::Monitor) {
    clearMonitor(rt, r.colour, false);
    return;
  }
  fillRect(st.screenBuffer, r.area, r.colour);
  resetScreenFont(rt, st.screenCanvas);
}

void clearPanel(Runtime& rt) {
  Stage& st = rt.stage;
  const bool now = valueParam(rt, 1) == "now";
  const QColor panelColour = colourOr(rt.state.config.at(cfg::kPanelColour), backgroundColour(rt));
  const Rect r = rectParams(rt, panelColour, st.panelBuffer.size());
  const QColor colour = now ? panelColour : r.colour;
  fillRect(st.panelBuffer, r.area, colour);
  resetScreenFont(rt, st.panelCanvas);
  if (!now) return;
  fillRect(st.TelCmd.picture(), r.area, colour);
  resetScreenFont(rt, st.TelCmd.canvas);
  st.TelCmd.repaintNow();
  rt.pumpEvents();
}

void clearWindowBackground(Runtime& rt) {
  Stage& st = rt.stage;
  const Rect r = rectParams(rt, backgroundColour(rt), st.Imp.size());
  fillRect(st.Imp.picture(), r.area, r.colour);
  st.Imp.update();
}

void refreshSurface(Runtime& rt) {
  Stage& st = rt.stage;
  const std::string what = valueParam(rt, 1);
  if (what == "btedc") return;
  if (what == "btfim") return loadPicture(rt, "U-" + rt.state.config.at(cfg::kEndButtonPicture), Surface::BtFim);
  if (what == "fnc") {
    st.TelCmd.setPicture(st.panelBuffer);
  } else if (rt.state.modelo == ScreenModel::Picture) {
    st.Tela.copyIn(st.screenBuffer);
  } else if (rt.state.modelo == ScreenModel::Scrolling) {
    showScrollingPage(st);
  } else if (rt.state.modelo == ScreenModel::Monitor) {
    rt.stage.monitor.Monitor.setPicture(rt.stage.monitor.monitorBuffer);
  }
  rt.pumpEvents();
}

void copyScreenToBuffer(Runtime& rt) {
  Stage& st = rt.stage;
  if (rt.state.modelo == ScreenModel::Picture) QPainter(&st.screenBuffer).drawImage(0, 0, st.Tela.picture());
  else if (rt.state.modelo == ScreenModel::Scrolling) st.TelMod3.setPicture(st.Tela3.picture());
  else if (rt.state.modelo == ScreenModel::Monitor)
    QPainter(&rt.stage.monitor.monitorBuffer).drawImage(0, 0, rt.stage.monitor.Monitor.picture());
}

// Loads a file into a bare bitmap that takes the picture's size.
void loadIntoBuffer(Runtime& rt, QImage& buffer) {
  const std::string file = valueParam(rt, 1);
  const QString path = graphicsPath(rt, file);
  if (file.empty() || !files::exists(path)) return;
  QImage picture;
  if (imaging::loadPictureFileCached(path, files::resolve(path), picture)) buffer = picture;
}

void loadScreenBuffer(Runtime& rt) {
  loadIntoBuffer(rt, rt.stage.screenBuffer);
}

void loadSpecialBuffer(Runtime& rt) {
  loadIntoBuffer(rt, rt.stage.specialBuffer);
}

void copyFromSpecialBuffer(Runtime& rt) {
  Stage& st = rt.stage;
  if (st.specialBuffer.isNull() || st.screenBuffer.isNull()) return;
  const int x = parseIntOr(valueParam(rt, 1), 0), y = parseIntOr(valueParam(rt, 2), 0);
  const QRect from(parseIntOr(valueParam(rt, 3), 0), parseIntOr(valueParam(rt, 4), 0),
                   parseIntOr(valueParam(rt, 5), st.Tela.width()), parseIntOr(valueParam(rt, 6), st.Tela.height()));
  QPainter(&st.screenBuffer).drawImage(QPoint(x, y), st.specialBuffer, from);
}

// A JPEG snapshot of the screen or its buffer, under the name a register
// holds, in the game folder: the working directory of a game started the
// usual way, and the one folder a game may write to wherever it was started
// from.
void saveSnapshot(Runtime& rt) {
  Stage& st = rt.stage;
  std::string name = "foto.jpg";
  if (!rt.interp.P(1).empty()) {
    name = reg(rt, parseIntOr(numberParam(rt, 1), 0));
    if (!text::contains(name, ".jpg")) name += ".jpg";
  }
  const QString& folder = rt.state.paths.gameFolder;
  const auto path = files::writablePath(folder, folder, name);
  if (!path) return void(rt.interp.trace += name + files::kOutsideGameFolder);
  const bool buffer = valueParam(rt, 2) == "buf";
  const QImage* picture = nullptr;
  if (rt.state.modelo == ScreenModel::Picture) picture = buffer ? &st.screenBuffer : &st.Tela.picture();
  else if (rt.state.modelo == ScreenModel::Scrolling) picture = buffer ? &st.TelMod3.picture() : &st.Tela3.picture();
  else if (rt.state.modelo == ScreenModel::Monitor)
    picture = buffer ? &rt.stage.monitor.monitorBuffer : &rt.stage.monitor.Monitor.picture();
  if (!picture) return;
  if (!imaging::saveJpeg(*picture, *path)) throw ScriptError("Cannot write the snapshot " + files::display(*path));
}

// The backdrop behind the main window: off, on (when the game configured
// one), a picture or a colour.
void setBackdrop(Runtime& rt) {
  std::string p1 = valueParam(rt, 1);
  if (p1.empty()) p1 = "off";
  if (p1 == "off") return rt.stage.backdrop.window.hide();
  if (p1 == "on") {
    if (!rt.state.config.at(cfg::kBackdrop).empty()) showBackdropBehindMainWindow(rt);
    return;
  }
  setBackdropContent(rt, p1);
  showBackdropBehindMainWindow(rt);
}

// clang-format off
const CommandEntry kCommands[] = {
    {"display", displayPictureOrText},
    {"display=", displayPictureOrText},
    {"tela=", showScreenPicture},
    {"telpos=", showScreenPicture},
    {"telloc=", showScreenPicture},
    {"tela", showScreenPicture},
    {"telpos", showScreenPicture},
    {"telloc", showScreenPicture},
    {"cls", clearScreen},
    {"cleartela", clearScreen},
    {"clearscreen", clearScreen},
    {"clearbuf", clearScreenBuffer},
    {"clearbuffer", clearScreenBuffer},
    {"clearfunc", clearPanel},
    {"clearfnc", clearPanel},
    {"clearfunc=", clearPanel},
    {"clearfnc=", clearPanel},
    {"clearpan", clearWindowBackground},
    {"clearpainel", clearWindowBackground},
    {"refresh", refreshSurface},
    {"savebuf", copyScreenToBuffer},
    {"putbuf", copyScreenToBuffer},
    {"teltobuf", copyScreenToBuffer},
    {"loadbuftela", loadScreenBuffer},
    {"loadbuftela=", loadScreenBuffer},
    {"loadbufesp", loadSpecialBuffer},
    {"loadbufesp=", loadSpecialBuffer},
    {"getbufesp", copyFromSpecialBuffer},
    {"getbufesp=", copyFromSpecialBuffer},
    {"getfoto", saveSnapshot},
    {"tirafoto", saveSnapshot},
    {"fundo=", setBackdrop},
};
// clang-format on

}  // namespace

void registerPictureCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
