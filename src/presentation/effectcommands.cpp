// Pixel effects on the screen: tones, the negative, the screen effects and
// transitions of fxTela, and the rain.
#include <algorithm>
#include <functional>

#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/params.h"
#include "engine/runtime.h"
#include "imaging/picturecache.h"
#include "presentation/effects.h"
#include "presentation/layout.h"
#include "presentation/modelsurface.h"
#include "presentation/pictures.h"
#include "presentation/rain.h"
#include "runtime/files.h"
#include "stage/stage.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace corvant {
namespace {

using text::intToText;

constexpr const char* kMissingFile = " <--- arquivo n\xE3o existe";

bool mapPageShows(const Stage& st) { return st.Abok1.currentIndex() == Stage::PageMapa; }

// The picture a tone or negative works on, the factor its rectangle is
// scaled by, and what makes the change show.
struct Target {
  QImage* image = nullptr;
  double scale = 1.0;
  std::function<void()> shown = [] {};
  QSize size() const { return image ? image->size() : QSize(); }
};

// The surface of the current model: the map picture while the map page
// shows, else the screen back buffer, the scrolling page or the monitor back
// buffer.
Target modelTarget(Runtime& rt) {
  Stage& st = rt.stage;
  if (mapPageShows(st)) return {&st.MapJog.picture(), 1.0, [&st] { st.MapJog.update(); }};
  const ModelSurface surface = modelSurface(rt);
  return {surface.image, surface.scale};
}

int scaled(int n, double scale) { return static_cast<int>(n * scale); }

// x, y, width and height from four parameters starting at `first`: x and y
// default to 0; an empty or zero size is the whole target's, a size that is
// no number reaches from x (or y) to the target's edge. In the target's own
// pixels, so the monitor's scale is applied here.
struct Area {
  int x = 0, y = 0, width = 0, height = 0;
  QRect rect(QSize whole) const {
    return QRect(x, y, width == 0 ? whole.width() : width, height == 0 ? whole.height() : height);
  }
};

Area areaFrom(const Params& p, int first, const Target& t) {
  Area a;
  a.x = scaled(p.numberOr(first, 0), t.scale);
  a.y = scaled(p.numberOr(first + 1, 0), t.scale);
  const QSize whole = t.size();
  auto size = [&](int n, int extent, int from) {
    if (p.text(n).empty()) return 0;
    const std::optional<int> v = p.numberIfAny(n);
    return v ? scaled(*v, t.scale) : extent - from;
  };
  a.width = size(first + 2, whole.width(), a.x);
  a.height = size(first + 3, whole.height(), a.y);
  return a;
}

// A tone colour: six hexadecimal digits, or the background colour string
// when empty.
uint32_t toneColour(const Runtime& rt, const std::string& digits) {
  return fx::hexColourValue(digits.empty() ? rt.state.text.backgroundColour : digits);
}

void applyTone(Target& t, const Area& a, uint32_t colour, int offset) {
  if (!t.image || t.image->isNull()) return;
  fx::toRgb32(*t.image);
  fx::tone(*t.image, a.rect(t.image->size()), colour, offset);
  t.shown();
}

// cinza= tel/fnc/pan/map, colour, offset, x, y, width, height
void toneSurface(Runtime& rt) {
  const Params p = Params::copy(rt);
  std::string& trace = rt.interp.trace;
  const std::string where = p.text(1);
  trace += where;
  if (where != "tel" && where != "fnc" && where != "pan" && where != "map")
    return void(trace += " <--- n\xE3o definiu local corretamente");
  Stage& st = rt.stage;
  const std::optional<ScreenModel> model = rt.state.modelo.model();
  Target t;
  if (where == "map") {
    if (mapPageShows(st)) t = {&st.MapJog.picture(), 1.0, [&st] { st.MapJog.update(); }};
  } else if (where == "tel") {
    if (model == ScreenModel::Picture) t = {&st.screenBuffer};
    else if (model == ScreenModel::Monitor) t = {&st.monitor.monitorBuffer, rt.state.screen.scale};
  } else if (where == "fnc") {
    t = {&st.panelBuffer};
  } else {
    t = {&st.Imp.picture(), 1.0, [&st] { st.Imp.update(); }};
  }
  const int offset = p.numberOr(3, 0);
  const Area a = areaFrom(p, 4, t);
  applyTone(t, a, toneColour(rt, p.text(2)), offset);
  trace += "," + p.text(2) + "," + intToText(offset) + "," + intToText(a.x) + "," + intToText(a.y) + "," +
           intToText(a.width) + "," + intToText(a.height);
}

// filtracor colour, offset, x, y, width, height
void toneModelSurface(Runtime& rt) {
  const Params p = Params::copy(rt);
  Target t = modelTarget(rt);
  applyTone(t, areaFrom(p, 3, t), toneColour(rt, p.text(1)), p.numberOr(2, 0));
}

// negativo x, y, width, height
void invertModelSurface(Runtime& rt) {
  const Params p = Params::copy(rt);
  Target t = modelTarget(rt);
  if (!t.image || t.image->isNull()) return;
  const Area a = areaFrom(p, 1, t);
  fx::toRgb32(*t.image);
  fx::negative(*t.image, a.rect(t.image->size()));
  t.shown();
}

// ------------------------------------------------------------ screen effects

// What fxTela works with: the screen back buffer and the effects buffer,
// and the effect's parameters, read once (a run started while a transition
// waits replaces the interpreter's).
struct Fx {
  Runtime& rt;
  Params p;
  QImage& back() { return rt.stage.screenBuffer; }
  QImage& effects() { return rt.stage.weather.effectsBuffer; }
  // Both pictures in the pixel format the effects work on. Called again
  // after every wait: a run started meanwhile may have replaced them.
  void ready() {
    fx::toRgb32(back());
    fx::toRgb32(effects());
  }
  bool stopped() const { return rt.host.quitting() || rt.host.runsStopped(); }
  // The picture goes onto the game screen, and the window gets to paint it.
  void show(const QImage& picture) {
    Stage& st = rt.stage;
    QImage& screen = st.Tela.picture();
    if (screen.size() == picture.size() && screen.format() == QImage::Format_RGB32 &&
        picture.format() == QImage::Format_RGB32) {
      fx::copyOnto(screen, picture);
      st.Tela.update();
    } else {
      st.Tela.copyIn(picture);
    }
    rt.pumpEvents();
  }
  // Waits as `pausa` does, in short steps with the window's events between
  // them, so it keeps painting and answering while a transition runs.
  void wait(int ms) {
    constexpr int kStepMs = 10;
    for (int left = ms; left > 0 && !stopped(); left -= kStepMs) {
      rt.pumpEvents();
      rt.host.sleepMs(std::min(left, kStepMs));
    }
    ready();
  }
  // A colour parameter: the background colour when empty, white when it is
  // no colour.
  QColor colour(int n) const {
    const std::string text = p.text(n);
    return text.empty() ? backgroundColour(rt) : colourOr(text, Qt::white);
  }
};

void clearEffects(Fx& f) { f.effects().fill(f.colour(2)); }

void loadEffects(Fx& f) {
  const std::string file = f.p.text(2);
  if (file.empty()) {
    QImage screen = f.rt.stage.Tela.picture();
    if (screen.isNull()) return;
    fx::toRgb32(screen);
    f.effects() = screen.copy();
    return;
  }
  const QString path = files::join(f.rt.state.paths.graphicsFolder, file);
  if (!files::exists(path)) return void(f.rt.interp.trace += kMissingFile);
  QImage picture;
  if (!imaging::loadPictureFileCached(path, files::resolve(path), picture)) return;
  fx::toRgb32(picture);
  f.effects() = picture;
}

constexpr int kFadeSteps = 32;
constexpr int kFadeAmount = 8;

void fadeOff(Fx& f) {
  const QColor colour = f.colour(2);
  const int delay = std::max(0, f.p.numberOr(3, 10));
  if (delay == 0) {
    fx::fadeStep(f.back(), colour.rgb(), kFadeAmount);
    return f.show(f.back());
  }
  for (int i = 0; i < kFadeSteps && !f.stopped(); ++i) {
    fx::fadeStep(f.back(), colour.rgb(), kFadeAmount);
    f.show(f.back());
    f.wait(delay);
  }
}

void fadeOn(Fx& f) {
  f.effects().fill(f.colour(2));
  int delay = f.p.numberOr(3, 10);
  if (delay == 0) delay = 10;
  for (int i = 0; i < kFadeSteps && !f.stopped(); ++i) {
    fx::fadeToward(f.effects(), f.back(), kFadeAmount);
    f.show(f.effects());
    f.wait(delay);
  }
}

void convolveAndShow(Fx& f, const fx::Kernel& k, bool show) {
  fx::convolve(f.back(), k);
  if (show) f.show(f.back());
}

void blur(Fx& f) { convolveAndShow(f, fx::blurKernel(), true); }
void sharpen(Fx& f) { convolveAndShow(f, fx::sharpenKernel(f.p.numberOr(2, 1)), true); }
void emboss(Fx& f) { convolveAndShow(f, fx::embossKernel(f.p.numberOr(2, 128) % 256), false); }

void blinds(Fx& f) {
  int count = f.p.numberOr(2, 10);
  if (count < 3 || count > 20) count = 10;
  int delay = f.p.numberOr(3, 10);
  if (delay == 0) delay = 2;
  for (int blade = 0; blade < count && !f.stopped(); ++blade) {
    fx::blindsStep(f.back(), f.effects(), blade, count);
    f.show(f.effects());
    f.wait(2 * delay);
  }
}

void slide(Fx& f, fx::Slide direction) {
  const int repeats = f.p.numberOr(2, 1);
  const int delay = f.p.numberOr(3, 10);
  const bool vertical = direction == fx::Slide::Up || direction == fx::Slide::Down;
  // Modulo 256, a negative step counted from 256 down.
  int step = ((f.p.numberOr(4, 0) % 256) + 256) % 256;
  if (step == 0) step = (vertical ? f.rt.stage.Tela.height() : f.rt.stage.Tela.width()) / 10;
  for (int i = 0; i < repeats && !f.stopped(); ++i) {
    fx::slideStep(f.back(), f.effects(), direction, step);
    f.show(f.back());
    f.wait(delay);
  }
}

void slideUp(Fx& f) { slide(f, fx::Slide::Up); }
void slideDown(Fx& f) { slide(f, fx::Slide::Down); }
void slideLeft(Fx& f) { slide(f, fx::Slide::Left); }
void slideRight(Fx& f) { slide(f, fx::Slide::Right); }

void flipUpsideDown(Fx& f) {
  fx::flipRows(f.back());
  f.show(f.back());
}

void mirrorLeftRight(Fx& f) {
  fx::flipColumns(f.back());
  f.show(f.back());
}

void duplicate(Fx& f) { f.effects() = f.back().copy(); }

// The back buffer's picture stays on the screen only; the back buffer takes
// the effects buffer's.
void swapIn(Fx& f) {
  f.show(f.back());
  f.ready();
  fx::copyOnto(f.back(), f.effects());
}

void grey(Fx& f) {
  fx::luminance(f.back());
  f.show(f.back());
}

void scanLines(Fx& f) {
  fx::scanlines(f.back(), f.colour(2).rgb(), f.p.numberOr(3, 1));
  f.show(f.back());
}

void brighten(Fx& f) {
  const int k = static_cast<int>(2 * int64_t{f.p.numberOr(2, 1)} % 256);
  fx::boost(f.back(), k, k, k);
  f.show(f.back());
}

void colourBoost(Fx& f) {
  const QColor c = f.colour(2);
  fx::boost(f.back(), c.red(), c.green(), c.blue());
  f.show(f.back());
}

void merge(Fx& f) {
  if (f.p.text(2).empty()) return;
  fx::blend(f.back(), f.effects(), f.p.numberOr(2, 1) % 256);
  f.show(f.back());
}

struct Effect {
  const char* name;
  void (*run)(Fx&);
};

// clang-format off
const Effect kEffects[] = {
    {"clearfx", clearEffects},
    {"loadfx", loadEffects},
    {"fadeoff", fadeOff},
    {"fadeon", fadeOn},
    {"blur", blur},
    {"sharpen", sharpen},
    {"emboss", emboss},
    {"persiana", blinds},
    {"scrollup", slideUp},
    {"scrolldown", slideDown},
    {"scrolldir", slideLeft},
    {"scrollesq", slideRight},
    {"espelho_vert", flipUpsideDown},
    {"espelho_horz", mirrorLeftRight},
    {"duplicar", duplicate},
    {"trocar", swapIn},
    {"cinza", grey},
    {"scanline", scanLines},
    {"brilho", brighten},
    {"filtro", colourBoost},
    {"fundir", merge},
};
// clang-format on

// fxTela effect, P2, P3, P4: on the picture screen only.
void screenEffect(Runtime& rt) {
  Fx f{rt, Params::copy(rt)};
  const std::string name = f.p.text(1);
  rt.interp.trace += name;
  if (rt.state.modelo != ScreenModel::Picture || f.back().isNull()) return;
  const auto* effect =
      std::find_if(std::begin(kEffects), std::end(kEffects), [&](const Effect& e) { return name == e.name; });
  if (effect == std::end(kEffects)) return;
  if (f.effects().isNull()) fitEffectsBuffer(rt);
  f.ready();
  effect->run(f);
}

// ---------------------------------------------------------------------- rain

void rainPicture(Runtime& rt, const std::string& name) {
  rt.interp.trace += name;
  if (!loadRainPicture(rt, name)) rt.interp.trace += kMissingFile;
}

void rainMask(Runtime& rt, const std::string& file) {
  std::string& trace = rt.interp.trace;
  trace += "mask," + file;
  Weather& w = rt.stage.weather;
  if (file.empty() || file == "off") return w.maskFile.clear();
  if (namesPicture(file) && files::exists(files::join(rt.state.paths.graphicsFolder, file))) {
    w.maskFile = file;
    return;
  }
  trace += kMissingFile;
}

// Shorter than this and the ticks would come faster than a frame can be
// drawn and shown.
constexpr int kShortestTickMs = 10;

void rainCommand(Runtime& rt) {
  if (rt.state.modelo != ScreenModel::Picture) return;
  const Params p = Params::copy(rt);
  const std::string word = p.text(1), value = p.text(2);
  std::string& trace = rt.interp.trace;
  Weather& w = rt.stage.weather;
  if (text::contains(word, ".bmp")) return rainPicture(rt, word);
  if (word == "off") {
    stopRain(rt);
    trace += "off";
  } else if (word == "mask") {
    rainMask(rt, value);
  } else if (word == "int") {
    w.interval = std::max(kShortestTickMs, p.numberOr(2, 40));
    if (rt.stage.Chuva.isActive()) rt.stage.Chuva.start(w.interval);
    trace += "," + intToText(w.interval);
  } else if (word == "wgotas") {
    w.dropStep = p.numberOr(2, 20);
    trace += "wgotas," + intToText(w.dropStep);
  } else if (word == "pingos") {
    w.dropCount = p.numberOr(2, 150);
    trace += word + "," + intToText(w.dropCount);
  } else if (word == "altura") {
    w.dropLength = p.numberOr(2, 3);
    trace += word + "," + intToText(w.dropLength);
  } else if (word == "cor") {
    w.dropColour = value.empty() ? "D8D8D8" : value;
    trace += word + "," + w.dropColour;
  } else if (word == "clear") {
    clearRain(rt);
    trace += "clear";
  } else if (word == "make") {
    makeRain(rt);
  } else if (word == "makebmp") {
    saveRainPicture(rt, value.empty() ? w.rainPicture : value);
  } else if (word == "on") {
    if (startRain(rt)) trace += "on";
  }
}

// clang-format off
const CommandEntry kCommands[] = {
    {"cinza=", toneSurface},
    {"gray=", toneSurface},
    {"cinza", toneSurface},
    {"gray", toneSurface},
    {"filtracor", toneModelSurface},
    {"colorfilter", toneModelSurface},
    {"filtracor=", toneModelSurface},
    {"colorfilter=", toneModelSurface},
    {"negativo", invertModelSurface},
    {"negative", invertModelSurface},
    {"negativo=", invertModelSurface},
    {"negative=", invertModelSurface},
    {"fxTela", screenEffect},
    {"fxTela=", screenEffect},
    {"fxtela", screenEffect},
    {"fxtela=", screenEffect},
    {"chuva=", rainCommand},
    {"rain=", rainCommand},
    {"rain", rainCommand},
    {"chuva", rainCommand},
};
// clang-format on

}  // namespace

void registerEffectCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
