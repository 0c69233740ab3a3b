/*
 * Sets what the backdrop window behind the main window shows: either a picture loaded through the
 * shared BufShp surface, or a plain colour. It also brings the backdrop up with the main window
 * kept in front.
 */
#include "presentation/backdropcontent.h"

#include "presentation/layout.h"
#include "presentation/pictures.h"
#include "engine/runtime.h"

namespace corvant {

void setBackdropContent(Runtime& rt, const std::string& pictureOrColour) {
  BackdropStage& b = rt.stage.backdrop;
  if (namesPicture(pictureOrColour)) {
    loadPicture(rt, pictureOrColour, Surface::BufShp);
    // A deep copy, so later loads into BufShp leave the backdrop's picture unchanged.
    b.Imag.setPicture(rt.stage.BufShp.picture().copy());
    b.Imag.show();
    return;
  }
  b.window.setColours(colourOr(pictureOrColour, Qt::black), std::nullopt);
  b.Imag.hide();
}

void showBackdropBehindMainWindow(Runtime& rt) {
  rt.stage.backdrop.window.show();
  rt.stage.backdrop.window.raise();
  // Raised after the backdrop, so the main window stays in front of it.
  rt.stage.window.raise();
}

}  // namespace corvant
