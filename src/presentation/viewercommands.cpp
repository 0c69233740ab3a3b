// visor= : the picture viewer's label, its hot spots and its four modes.
#include <string>

#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/params.h"
#include "engine/runtime.h"
#include "presentation/pictures.h"
#include "presentation/viewer.h"
#include "runtime/files.h"
#include "runtime/scripterror.h"
#include "text/numbers.h"

namespace corvant {
namespace {

using text::intToText;

// The style of a text hot spot that gives none: black, bold, not italic,
// underlined.
constexpr const char* kDefaultTextStyle = "000000BiU";

bool inGraphicsFolder(const Runtime& rt, const std::string& name) {
  return !name.empty() && files::exists(files::join(rt.state.paths.graphicsFolder, name));
}

// x and y default to 0, width and height to the screen's; a value that does
// not convert is 0.
QRect rectangleFrom(const Runtime& rt, const Params& p) {
  const auto number = [&](int n, int empty) { return p.text(n).empty() ? empty : p.numberOr(n, 0); };
  return {number(2, 0), number(3, 0), number(4, rt.stage.Tela.width()), number(5, rt.stage.Tela.height())};
}

std::string traceRectangle(const std::string& word, const QRect& r) {
  return word + "," + intToText(r.x()) + "," + intToText(r.y()) + "," + intToText(r.width()) + "," +
         intToText(r.height());
}

// ---------------------------------------------------------------- hot spots

void addHotSpot(Runtime& rt, const Params& p) {
  std::string& trace = rt.interp.trace;
  const std::string kind = p.text(1);
  const QRect area = rectangleFrom(rt, p);
  trace += traceRectangle(kind, area) + ",";
  const std::string target = p.text(8);
  const std::string cursor = p.text(9).empty() ? (target.empty() ? "0" : "1") : p.text(9);
  const int cursorType = numberOrFail(cursor);
  LinkRecord rec;
  rec.kind = kind;
  rec.x = area.x();
  rec.y = area.y();
  rec.width = area.width();
  rec.height = area.height();
  rec.target = target;
  rec.cursor = cursorType;
  if (kind == "img" || kind == "fig") {
    const std::string picture = p.text(6), pressed = p.text(7);
    trace += picture;
    if (!picture.empty() && !inGraphicsFolder(rt, picture)) return void(trace += " <--- arquivo n\xE3o existe");
    trace += "," + pressed;
    if (!pressed.empty() && !inGraphicsFolder(rt, pressed)) return void(trace += " <--- arquivo n\xE3o existe");
    rec.picture = picture;
    rec.pressedPicture = pressed;
    trace += "," + target + "," + cursor;
  } else {
    const std::string style = p.text(6).empty() ? kDefaultTextStyle : p.text(6);
    rec.picture = p.text(7);
    rec.pressedPicture = style;
    trace += style + "," + rec.picture + "," + target + "," + cursor;
  }
  rt.state.links.add(LinkGroup::Viewer, std::move(rec));
}

// ---------------------------------------------------------------- modes

// The starting view of each mode, once the panorama is loaded.
void startView(Runtime& rt, const std::string& mode) {
  ViewerState& v = rt.stage.viewer;
  const QSize panorama = rt.stage.VzrBuf.picture().size();
  if (mode == "000") {
    v.panX = v.panY = 0;
  } else if (mode == "090") {
    v.panY = 0;
    v.directionRegister = v.a;
    std::string& facing = reg(rt, v.directionRegister);
    if (facing.empty()) facing = "0";
    const auto d = text::parseInt(facing);
    if (!d)
      throw ScriptError("visor= 090: the direction register " + intToText(v.directionRegister) + " holds '" + facing +
                        "', not a whole number");
    v.panX = *d * (panorama.width() / 4);
    v.turnScript = reg(rt, v.b);
  } else if (mode == "180") {
    v.panX = (panorama.width() - v.view.width()) / 2;
    v.panY = (panorama.height() - v.view.height()) / 2;
  } else {
    v.panY = 0;
    v.directionRegister = v.a;
    std::string& turnPosition = reg(rt, v.directionRegister + 2);
    if (turnPosition.empty()) turnPosition = "0";
    v.panX = text::parseIntOr(turnPosition, 0);
    if (v.b == 0) v.b = 5;
  }
  v.hotSpotOffset = v.panX;
}

// Settings the clock or the turns cannot work with end the run here, at
// the command that made them, rather than at a later tick: the viewer goes
// off and the run fails.
void refuseUnworkable(Runtime& rt, const std::string& mode) {
  const ViewerState& v = rt.stage.viewer;
  const int width = rt.stage.VzrBuf.picture().width();
  std::string problem;
  if (mode == "360" && width < 8)
    problem = "visor= 360: the panorama is " + intToText(width) +
              " pixels wide; a panorama that turns needs at least 8";
  if (mode == "000" && v.b > 0 && v.a < 1)
    problem = "visor= 000: an animation (speed P9 = " + intToText(v.b) + ") needs a frame count P8 of at least 1, not " +
              intToText(v.a);
  if (problem.empty()) return;
  switchViewerOff(rt);
  throw ScriptError(problem);
}

// Runs the steps of a mode sub-command up to where one of its files is
// missing.
void setUpMode(Runtime& rt, const Params& p) {
  std::string& trace = rt.interp.trace;
  Stage& st = rt.stage;
  ViewerState& v = st.viewer;
  const std::string mode = p.text(1);
  rt.state.viewerMode = mode;
  v.active = true;
  v.view = QRect(p.numberOr(2, 0), p.numberOr(3, 0), p.numberOr(4, st.Tela.width()), p.numberOr(5, st.Tela.height()));
  v.frameSource = QRect();
  const std::string panorama = p.text(6), overlay = p.text(7);
  trace += traceRectangle(mode, v.view) + "," + panorama;
  if (!inGraphicsFolder(rt, panorama)) return void(trace += " <--- n\xE3o existe este arquivo");
  loadPicture(rt, panorama, Surface::VzrBuf);
  QImage& loaded = st.VzrBuf.picture();
  if (!loaded.isNull() && loaded.format() != QImage::Format_RGB32) loaded = loaded.convertToFormat(QImage::Format_RGB32);
  trace += "," + overlay;
  if (!overlay.empty() && !inGraphicsFolder(rt, overlay)) return void(trace += " <--- n\xE3o existe este arquivo");
  v.overlayName = overlay;
  if (!overlay.empty()) loadPicture(rt, overlay, Surface::Hud);
  v.a = p.numberOr(8, 0);
  v.b = p.numberOr(9, 0);
  trace += "," + intToText(v.a) + "," + intToText(v.b);
  startView(rt, mode);
  if (rt.state.modelo == ScreenModel::Scrolling) {
    st.Tela3.canvas.font = st.TelMod3.canvas.font;
    st.Tela3.canvas.brush = st.TelMod3.canvas.brush;
  }
  refuseUnworkable(rt, mode);
  if (mode == "000" && v.b > 0) {
    v.frame = 0;
    v.timerInterval = 15 * v.b;
    v.DxVisor.start(v.timerInterval);
  }
}

void switchOn(Runtime& rt, const Params& p) {
  setUpMode(rt, p);
  // Whichever step it ended at, the viewer is on in the new mode: a
  // panorama it keeps from before must still be one it can turn.
  if (p.text(1) == "360") refuseUnworkable(rt, "360");
}

void setLabel(Runtime& rt, const Params& p) { rt.stage.viewer.label = p.text(2); }

using SubCommand = void (*)(Runtime&, const Params&);

// clang-format off
const struct {
  const char* word;
  SubCommand run;
} kSubCommands[] = {
    {"lab", setLabel},
    {"img", addHotSpot},
    {"fig", addHotSpot},
    {"txt", addHotSpot},
    {"lnk", addHotSpot},
    {"000", switchOn},
    {"090", switchOn},
    {"180", switchOn},
    {"360", switchOn},
};
// clang-format on

void viewerCommand(Runtime& rt) {
  const Params p = Params::copy(rt);
  const std::string word = p.text(1);
  for (const auto& sub : kSubCommands)
    if (word == sub.word) return sub.run(rt, p);
  rt.interp.trace += word + " <--- n\xE3o existe esta sub instru\xE7\xE3o";
}

// clang-format off
const CommandEntry kCommands[] = {
    {"visor", viewerCommand},
    {"visor=", viewerCommand},
};
// clang-format on

}  // namespace

void registerViewerCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
