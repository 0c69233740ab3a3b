#include "presentation/overlay.h"


#include "stage/stage.h"
#include "presentation/pictures.h"
#include "engine/runtime.h"

namespace corvant {
namespace {

// Empty, and out of sight below the screen.
void hideSubtitle(TextLabel& text, TextLabel& shadow) {
  for (TextLabel* label : {&text, &shadow}) {
    label->setText(QString());
    label->move(label->x(), 1000);
  }
}

}  // namespace

DecorationState& decorationState(Runtime& rt) { return rt.state.decoration; }

void stampOverlay(Runtime& rt) {
  Stage& st = rt.stage;
  const DecorationState& d = decorationState(rt);
  const QImage& overlay = st.Hud.picture();
  drawTransparent(st.screenBuffer, overlay, QRect(QPoint(d.overlayX, d.overlayY), overlay.size()));
}

void stampOverlayForPresent(Runtime& rt) {
  if (decorationState(rt).overlayOn) stampOverlay(rt);
}

void clearSubtitles(Runtime& rt) {
  hideSubtitle(rt.stage.Legda, rt.stage.Sombra);
  hideSubtitle(rt.stage.monitor.Legda, rt.stage.monitor.Sombra);
}

}  // namespace corvant
