/*
 * Turns the mini-game window's mouse, input-box and timer events into changes on the mini-game
 * stage. A move records which active area lies under the pointer. A press records the button word
 * and shows that area's pressed picture. The release runs the area's action under runGuarded, and
 * Enter in the input box runs its follow-up the same way. Each action goes through
 * runMiniGameAction, which either jumps to a label or loads a script and runs it from the top.
 */
#include "minigame/pointer.h"

#include <exception>
#include <optional>

#include "engine/guard.h"
#include "engine/linesyntax.h"
#include "engine/runtime.h"
#include "minigame/interpreter.h"
#include "minigame/pictures.h"
#include "presentation/pictures.h"
#include "presentation/stageinput.h"
#include "text/cp1252.h"

namespace corvant {

void runMiniGameAction(Runtime& rt, const std::string& action) {
  MiniGameStage& mg = rt.stage.minigame;
  rt.state.link.clear();
  // With '&' present, readLinkAddress fills state.link and its result is the target.
  const std::string target = action.find('&') != std::string::npos ? readLinkAddress(action, rt.state.link) : action;
  if (!target.empty() && target[0] == ':') {
    miniGameJump(rt, target.substr(1));
    // During a run the jump only moves pc and the running loop carries on; otherwise pc steps past
    // the label line and a new run starts there.
    if (!mg.running) {
      ++mg.pc;
      runMiniGame(rt, true);
    }
    return;
  }
  if (target.empty() || !loadMiniGameScript(rt, target)) return;
  mg.pc = 0;
  runMiniGame(rt, true);
}

void miniGamePointerMove(Runtime& rt, QPoint pos, QPoint onScreen) {
  MiniGameStage& mg = rt.stage.minigame;
  mg.pointerOnScreen = onScreen;
  mg.hovered = -1;
  Qt::CursorShape cursor = Qt::ArrowCursor;
  // Areas are scanned in order, so the last active area containing the point wins and sets the
  // cursor.
  for (int i = 0; i < MiniGameStage::kAreas; ++i) {
    const MiniGameArea& a = mg.areas[static_cast<size_t>(i)];
    if (!a.active || !a.contains(pos)) continue;
    mg.hovered = i;
    cursor = linkCursorShape(a.cursor);
  }
  mg.Tela.setCursor(cursor);
  // The grabbed point stays under the pointer.
  if (mg.dragging) mg.window.move(mg.window.pos() + pos - mg.dragStart);
}

void miniGamePointerPress(Runtime& rt, QPoint pos, Qt::MouseButton button) {
  MiniGameStage& mg = rt.stage.minigame;
  mg.dragStart = pos;
  mg.dragging = true;
  // Any button other than right or middle counts as left.
  mg.buttonWord = button == Qt::RightButton ? "btrg" : button == Qt::MiddleButton ? "btmd" : "btlf";
  if (mg.hovered < 0) return;
  mg.pressPoint = pos;
  const MiniGameArea& a = mg.areas[static_cast<size_t>(mg.hovered)];
  if (a.pressedPicture.empty()) return;
  std::optional<QImage> picture;
  try {
    picture = loadMiniGamePicture(rt, a.pressedPicture);
  } catch (const std::exception&) {
    // A broken pressed picture only leaves the area as it is drawn.
    return;
  }
  // Drawn onto Tela's picture, not the buffer, so the next finished run shows the buffer again.
  if (!picture || mg.Tela.picture().isNull()) return;
  drawTransparent(mg.Tela.picture(), *picture, QRect(a.left, a.top, a.width, a.height));
  mg.Tela.update();
}

void miniGamePointerRelease(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  mg.buttonWord.clear();
  mg.dragging = false;
  if (mg.hovered < 0) return;
  // Copied, since the action's script may rewrite the areas.
  const std::string action = mg.areas[static_cast<size_t>(mg.hovered)].action;
  runGuarded(rt, [&] { runMiniGameAction(rt, action); });
}

QString miniGameTypedText(const Runtime& rt, const QString& typed) {
  return rt.stage.minigame.inputUpperCase ? typed.toUpper() : typed;
}

void miniGameInputEntered(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  // A register outside 0..registerCount keeps its value, but the box still hides and the follow-up
  // still runs.
  if (mg.inputRegister >= 0 && mg.inputRegister <= rt.state.registerCount)
    miniReg(rt, mg.inputRegister) = text::fromQString(mg.InputReg.toPlainText());
  mg.InputReg.hide();
  const std::string followUp = mg.inputFollowUp;
  if (followUp.empty()) return;
  runGuarded(rt, [&] { runMiniGameAction(rt, followUp); });
}

void miniGameFrameTick(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  const int r = mg.frameRateRegister;
  if (r >= 0 && static_cast<size_t>(r) < rt.state.registers.size())
    rt.state.registers[static_cast<size_t>(r)] = std::to_string(mg.frames);
  // The count starts again after each tick, whether or not the register is valid.
  mg.frames = 0;
}

}  // namespace corvant
