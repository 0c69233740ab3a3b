#pragma once
// The text viewer: a long text laid out once into a tall picture inside a
// panel, words wrapped at the panel's width, with an inline markup for
// colour, style, size, font, alignment, margins, pictures (also floating
// beside the text), objects' pictures, an input box, register values and
// links that run scripts.
#include <QColor>

#include <string>

namespace corvant {

struct Runtime;
struct Stage;
struct TextViewerPanel;

// The main window's panel, or the monitor's (model "4", every measure
// scaled).
enum class ViewerWindow { Main, Monitor };
TextViewerPanel& viewerPanel(Stage& st, ViewerWindow window);

// What memo= asks for, in logical pixels.
struct TextViewerRequest {
  std::string text;
  int x = 0, y = 0, width = 0, height = 0;
  int lineHeight = 0;  // 0: from the font size
  QColor track, thumb;
  std::string linkStyle;
};

// Lays the text out into the window's text picture, places the panel, the
// background and the scroll bar, and sets the scroll sizes. Links become
// records 60..99 in text-picture pixels. A colour, size or input register a
// script got wrong fails the run.
void renderTextViewer(Runtime& rt, const TextViewerRequest& request, ViewerWindow window);

// The scroll step the thumb of a panel `panelHeight` high over a picture
// `pictureHeight` high needs, and the thumb's height with it.
struct ScrollSizes {
  int step;
  int thumbHeight;
};
ScrollSizes scrollSizes(int panelHeight, int pictureHeight);

// A number as "#,##0.00": two decimals, "." before them, "," between
// thousands.
std::string formatWithThousands(double value);

// Every run: the background pictures of both windows show exactly while the
// background switch is on.
void viewerBackgroundsFollowSwitch(Runtime& rt);
// Every fresh run: margins and scroll state start again, and the panels of
// both windows stay on screen only while the background switch is on.
void resetTextViewerForFreshRun(Runtime& rt);

}  // namespace corvant
