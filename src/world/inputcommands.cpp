// The input box a script opens to read a text into a register, and the two
// commands that look at the keyboard and the event queue.

#include <cmath>

#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/params.h"
#include "runtime/scripterror.h"
#include "presentation/layout.h"
#include "stage/stage.h"
#include "engine/runtime.h"
#include "text/cp1252.h"
#include "text/numbers.h"
#include "world/commandline.h"
#include "engine/keys.h"

namespace corvant {
namespace {

QColor colourParam(const std::string& value, QColor fallback, const char* what) {
  if (value.empty()) return fallback;
  if (auto c = tryColour(value)) return *c;
  throw ScriptError(std::string("inptdef: the ") + what + " colour '" + value + "' is not a colour (RRGGBB)");
}


int scaled(int v, double scale) { return static_cast<int>(std::trunc(v * scale)); }


// inptdef= font, background, text colour, size, border, style, case, lines,
// end mode
void defineInputBox(Runtime& rt) {
  GameState& s = rt.state;
  const Params p = Params::copy(rt);
  const std::string face = p.text(1).empty() ? s.text.fontFace : p.text(1);
  const QColor background = colourParam(p.text(2), backgroundColour(rt), "background");
  const QColor foreground = colourParam(p.text(3), textColour(rt), "text");
  const int size = p.numberOr(4, s.text.fontSize);
  const bool border = p.text(5) == "1";
  InputState& in = s.input;
  in.lineCount = p.numberOr(8, 0) & 0xFF;
  in.endMode = p.text(9);
  in.upperCase = p.text(7) == "up" || p.text(7) == "on" || p.text(7) == "UP";

  QFont font(text::toQString(face));
  if (size > 0) font.setPointSize(size);
  applyStyleFlags(font, p.text(6).empty() ? "biu" : p.text(6));

  {
    TextArea& box = rt.stage.InputReg;
    box.setFont(font);
    box.setColours(background, foreground);
    box.setFramed(border);
    // The box floats above every page of the window.
    box.setFloating(true);
    box.setWraps(in.lineCount > 0);
    // A one-line answer box shows no scroll bars; a box of several lines
    // shows the vertical one when its text needs it.
    box.setVerticalScrollBarPolicy(in.lineCount > 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  if (s.modelo == ScreenModel::Monitor) {
    LineInput& box = rt.stage.monitor.Inpt4;
    QFont monitorFont = font;
    const int monitorSize = scaled(size, s.screen.scale);
    if (monitorSize > 0) monitorFont.setPointSize(monitorSize);
    box.setFont(monitorFont);
    box.setColours(background, foreground);
    box.setFramed(border);
  }
}

// input= register or "off", left, top, width, height, follow-up script
void openInputBox(Runtime& rt, bool commandBox) {
  GameState& s = rt.state;
  InputState& in = s.input;
  const std::string target = numberParam(rt, 1);
  const Params p(rt);
  const std::string leftText = p.text(2), topText = p.text(3), widthText = p.text(4), heightText = p.text(5),
                    followUp = p.text(6);
  in.monitorCommandMode = false;
  Stage& st = rt.stage;
  if (target == "off") {
    st.InputReg.hide();
    rt.stage.monitor.Inpt4.hide();
    return;
  }
  in.inputRegister = registerNumber(target);
  // The register must exist: reading it fails the run otherwise.
  const std::string content = reg(rt, in.inputRegister);
  const int left = text::parseIntOr(leftText, 0), top = text::parseIntOr(topText, 0);
  const int width = text::parseIntOr(widthText, 100), height = text::parseIntOr(heightText, 30);
  in.followUpScript = followUp;

  TextArea* box = &st.InputReg;
  if (in.lineCount == 0) {
    box->setPlainText(text::toQString(content));
  } else {
    QStringList lines;
    for (const std::string& l : splitBoxLines(content)) lines.append(text::toQString(l));
    box->setPlainText(lines.join(QLatin1Char('\n')));
  }
  box->setFloating(true);
  box->setGeometry(left, top, width, height);

  LineInput& command = rt.stage.monitor.Inpt4;
  if (s.modelo == ScreenModel::Monitor) {
    command.setText(box->toPlainText());
    command.setGeometry(scaled(left, s.screen.scale), scaled(top, s.screen.scale), scaled(width, s.screen.scale),
                        scaled(height, s.screen.scale));
    command.show();
    command.setFocus();
    // Enter in the monitor's box then runs typed commands.
    in.monitorCommandMode = commandBox;
    return;
  }
  command.setText(box->toPlainText());
  box->raise();
  box->show();
  rt.pumpEvents();
  box->setFocus();
}

void askForInput(Runtime& rt) { openInputBox(rt, false); }
void askForCommand(Runtime& rt) { openInputBox(rt, true); }

// The parameters are substituted, as every command's are; nothing follows.
void substituteInputCode(Runtime& rt) {
  numberParam(rt, 1);
  for (int i = 2; i <= 6; ++i) valueParam(rt, i);
}

// inkey register: the name of the key held now; never waits.
void storeHeldKey(Runtime& rt) {
  const auto n = checkedRegister(rt, 1);
  if (!n) return;
  reg(rt, *n) = keyName(rt.state.screen.heldKey);
  rt.pumpEvents();
}

void processPendingEvents(Runtime& rt) { rt.pumpEvents(); }

// clang-format off
const CommandEntry kCommands[] = {
    {"inptdef=", defineInputBox},
    {"input", askForInput},
    {"input=", askForInput},
    {"inptreg=", askForInput},
    {"inptcmd=", askForCommand},
    {"inputcode", substituteInputCode},
    {"inputcode=", substituteInputCode},
    {"inkey", storeHeldKey},
    {"apm", processPendingEvents},
};
// clang-format on

}  // namespace

void registerInputCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
