// The screen-model switch and the layout settings scripts can change.
#include <QFontDatabase>
#include <QPainter>

#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/linesyntax.h"
#include "engine/params.h"
#include "engine/scriptfiles.h"
#include "presentation/layout.h"
#include "stage/stage.h"
#include "presentation/pictures.h"
#include "runtime/files.h"
#include "engine/runtime.h"
#include "text/numbers.h"

namespace corvant {
namespace {

// `modo=` does nothing more when the model is already the current one; its
// synonyms always apply the model again.
void switchModel(Runtime& rt, bool evenWhenCurrent) {
  // Parameter 1 is the model name; parameters 2 to 4 are the monitor's width, height and letterbox
  // colour.
  const ScreenModelSetting model = ScreenModelSetting::fromText(valueParam(rt, 1));
  Stage& st = rt.stage;
  // The command line is cleared and the scale reset even when the model is unchanged and nothing
  // else happens.
  st.Input.clear();
  rt.state.screen.scale = 1.0;
  if (!evenWhenCurrent && model == rt.state.modelo) return;
  applyScreenModel(rt, model, {valueParam(rt, 2), valueParam(rt, 3), valueParam(rt, 4)});
}
void setScreenModel(Runtime& rt) { switchModel(rt, false); }
void reapplyScreenModel(Runtime& rt) { switchModel(rt, true); }

void setAutoRelayout(Runtime& rt) {
  const std::string v = valueParam(rt, 1);
  // Values other than "on" and "off" leave the flag as it was.
  if (v == "on") rt.state.autoRelayout = true;
  else if (v == "off") rt.state.autoRelayout = false;
}

void setScreenBackgroundPicture(Runtime& rt) { rt.state.config.set(cfg::kScreenPicture, valueParam(rt, 1)); }
void setPanelBackgroundPicture(Runtime& rt) { rt.state.config.set(cfg::kPanelPicture, valueParam(rt, 1)); }

// Changes one configuration line in memory; shutdown saves it.
void setConfigurationText(Runtime& rt) {
  // A number that does not parse becomes -1, which the range check below rejects.
  const int index = text::parseIntOr(valueParam(rt, 1), -1);
  rt.interp.trace += std::to_string(index);
  // The blank marker is replaced before the comma marker, and the current model is passed to both
  // replacements.
  std::string value = substituteMarker(kMarkerBlank, valueParam(rt, 2), rt.state.modelo.model());
  value = substituteMarker(kMarkerComma, value, rt.state.modelo.model());
  // An index out of range changes nothing and only adds a note to the trace.
  if (index < 0 || index >= rt.state.config.size()) return void(rt.interp.trace += " <- fora da faixa v\xE1lida");
  rt.state.config.set(index, value);
  rt.interp.trace += "," + value;
}

void setVocabularyScript(Runtime& rt) {
  const std::string name = valueParam(rt, 1);
  rt.interp.trace += name;
  // The name is stored even when no such script exists; the trace only notes it.
  if (!plainScriptExists(rt.state, name))
    rt.interp.trace += " <- script n\xE3o existe";
  rt.state.vocabularyScript = name;
}

void setTextEffect(Runtime& rt) {
  const std::string effect = valueParam(rt, 1);
  rt.interp.trace += effect;
  for (const char* known : {"", "scrollup", "direct", "down", "botton", "direto"})
    if (effect == known) return void(rt.state.screen.textEffect = effect);
  rt.interp.trace += " <- efeito n\xE3o implementado";
}

void setTypingDelay(Runtime& rt) {
  const std::string v = valueParam(rt, 1);
  // An empty value gives no delay; a malformed value gives 7.
  rt.state.typingDelay = v.empty() ? 0 : text::parseIntOr(v, 7);
  rt.interp.trace += std::to_string(rt.state.typingDelay);
}

// Window and area visibility.
void setAreaVisibility(Runtime& rt) {
  Stage& st = rt.stage;
  const std::string p1 = valueParam(rt, 1);
  // The four window keywords act on the window and end the command; any other first parameter is
  // read as the viewport's on or off value.
  if (p1 == "false") return st.window.hide();
  if (p1 == "true") return st.window.show();
  if (p1 == "stop") return st.window.setEnabled(false);
  if (p1 == "cont") return st.window.setEnabled(true);
  auto toggle = [&](Element& target, const std::string& v) {
    if (v == "on") target.show();
    else if (v == "off") target.hide();
  };
  toggle(st.Abok1, p1);
  toggle(st.Abok2, valueParam(rt, 2));
  toggle(st.Input, valueParam(rt, 3));
  // Parameter 4 controls both the end button and its caption.
  toggle(st.btFim, valueParam(rt, 4));
  toggle(st.lbFim, valueParam(rt, 4));
}

void setScreenStretch(Runtime& rt) {
  // Any value other than "off", including an empty one, turns stretching on.
  rt.stage.Tela.setStretch(valueParam(rt, 1) != "off");
}

// A new window background: the window takes the picture's size and shape.
void loadWindowBackground(Runtime& rt) {
  Stage& st = rt.stage;
  const std::string file = valueParam(rt, 1);
  if (file.empty()) return void(rt.interp.trace += " <--- n\xE3o informou o nome do arquivo");
  // The file must exist in the graphics folder before the current picture is cleared.
  if (!files::exists(files::join(rt.state.paths.graphicsFolder, file)))
    return void(rt.interp.trace += " <--- arquivo n\xE3o existe");
  st.Imp.setPicture(QImage());
  loadPicture(rt, file, Surface::Imp);
  const QSize size = st.Imp.picture().size();
  // If the loaded picture has no size, the window keeps its old size.
  if (size.isEmpty()) return;
  st.window.resize(size);
  st.Abok0.resize(size);
  st.Imp.resize(size);
  if (!rt.state.config.isOn(cfg::kWindowUnshaped)) shapeWindow(st);
}

// A font file of the game, usable by name for as long as the program runs.
void installFont(Runtime& rt) {
  const std::string name = valueParam(rt, 1);
  std::string file = valueParam(rt, 2);
  if (file.empty()) file = "arial.ttf";
  // ".ttf" is added only when it appears nowhere in the name.
  if (file.find(".ttf") == std::string::npos) file += ".ttf";
  const QString path = files::join(rt.state.paths.adventureFolder, file);
  // Nothing is installed unless a name is given and the file exists in the adventure folder.
  if (name.empty() || !files::exists(path)) return;
  QFontDatabase::addApplicationFont(files::resolve(path));
}

// A frame around the opening picture or the window background.
void drawFrame(Runtime& rt) {
  Stage& st = rt.stage;
  const std::string p1 = valueParam(rt, 1), p2 = valueParam(rt, 2);
  // An empty or malformed width draws a 1 px line.
  const int width = p1.empty() ? 1 : text::parseIntOr(p1, 1);
  // A malformed colour fails the command.
  const QColor colour = QColor::fromRgb(colourToRgb(colourValue(p2.empty() ? "000000" : p2)));
  // The frame goes on the opening picture while the opening page shows, and otherwise on the
  // window background.
  PictureSurface* target = st.Abok0.currentIndex() == Stage::PageAbertura ? &st.TelAber : &st.Imp;
  QImage& picture = target->picture();
  if (picture.isNull()) return;
  QPainter painter(&picture);
  painter.setPen(QPen(colour, width));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(0, 0, target->width(), target->height()));
  target->update();
}

// clang-format off
const CommandEntry kCommands[] = {
    {"modo=", setScreenModel},
    {"setmode=", reapplyScreenModel},
    {"setmode", reapplyScreenModel},
    {"mode=", reapplyScreenModel},
    {"autocls", setAutoRelayout},
    {"autocls=", setAutoRelayout},
    {"imgfndtela=", setScreenBackgroundPicture},
    {"imgfndtela", setScreenBackgroundPicture},
    {"imgfndfunc=", setPanelBackgroundPicture},
    {"imgfndfunc", setPanelBackgroundPicture},
    {"defini=", setConfigurationText},
    {"defcom=", setVocabularyScript},
    {"efeito=", setTextEffect},
    {"effect=", setTextEffect},
    {"veltec=", setTypingDelay},
    {"areas=", setAreaVisibility},
    {"visible=", setAreaVisibility},
    {"visible", setAreaVisibility},
    {"stretchtel=", setScreenStretch},
    {"stretchtel", setScreenStretch},
    {"stretchtela=", setScreenStretch},
    {"stretchtela", setScreenStretch},
    {"loadpainel", loadWindowBackground},
    {"loadpan", loadWindowBackground},
    {"painel", loadWindowBackground},
    {"loadpainel=", loadWindowBackground},
    {"loadpan=", loadWindowBackground},
    {"painel=", loadWindowBackground},
    {"instalfonte", installFont},
    {"instalfont", installFont},
    {"borda=", drawFrame},
    {"border=", drawFrame},
};
// clang-format on

}  // namespace

// Different spellings, with and without '=', map to the same handler.
void registerLayoutCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
