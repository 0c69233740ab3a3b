/*
 * Each setter stores its value and then tells the bound view and listener what kind of change
 * happened, even when the value did not change.
 */
#include "stage/element.h"

namespace corvant {

void Element::setGeometry(const QRect& r) {
  geometry_ = r;
  notify(StageChange::Geometry);
}

void Element::setVisible(bool on) {
  hidden_ = !on;
  notify(StageChange::Visibility);
}

void Element::setCursor(Qt::CursorShape shape) {
  cursor_ = shape;
  notify(StageChange::Cursor);
}

// An unset colour keeps the stored one. Setting a background also turns filling on, and the view
// is told even when both colours are unset.
void Element::setColours(std::optional<QColor> background, std::optional<QColor> text) {
  if (background) {
    background_ = background;
    fillsBackground_ = true;
  }
  if (text) text_ = text;
  notify(StageChange::Colours);
}

void Element::setFillsBackground(bool on) {
  fillsBackground_ = on;
  notify(StageChange::Colours);
}

void Element::setBarColour(QColor colour) {
  bars_ = colour;
  notify(StageChange::Colours);
}

void Element::setFont(const QFont& font) {
  font_ = font;
  notify(StageChange::Font);
}

}  // namespace corvant
