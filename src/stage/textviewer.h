#pragma once
// The text viewer: a long text laid out into a tall picture inside a framed
// panel, with its own scroll bar. Its settings and the scroll state are plain
// data shared by the main window's panel and the monitor's.
#include <QColor>
#include <QPoint>

#include <string>

#include "stage/surfaces.h"

namespace corvant {

// The components of one window's viewer: the panel, the background picture
// stretched behind the text, the text picture that scrolls, the track and
// the thumb of the scroll bar.
struct TextViewerPanel {
  Element moSbx{"moSbx", QRect(325, 175, 181, 131), true};
  PictureSurface moFnd{"moFnd", QRect(0, 0, 141, 121), true};
  PictureSurface moImg{"moImg", QRect(0, 0, 100, 100)};
  TextLabel moLb0{"moLb0", QRect(110, 15, 10, 50)};
  TextLabel moLb1{"moLb1", QRect(115, 25, 10, 30)};

  // Silver panel, orange track, navy thumb that shows it can be dragged.
  TextViewerPanel() {
    moSbx.setColours(QColor(0xC0, 0xC0, 0xC0), std::nullopt);
    moFnd.setStretch(true);
    moLb0.setColours(QColor(255, 128, 64), std::nullopt);
    moLb1.setColours(QColor(0, 0, 0x80), std::nullopt);
    moLb1.setCursor(Qt::SizeVerCursor);
  }
};

// Where the text sits in the panel and how the scroll bar and the
// background behave. Margins are cleared at every fresh run; the rest stays
// until a script changes it.
struct TextViewerSettings {
  int marginLeft = 0, marginRight = 0, marginTop = 0;
  // Kept for scripts that set it; nothing is laid out against it.
  int marginBottom = 0;
  // "": always shown; "off": never; "auto": only when the text is taller
  // than the panel.
  std::string scrollBarMode;
  int scrollBarWidth = 10;
  // The background picture shows through the text picture's pixels of the
  // key colour.
  bool backgroundOn = false;
  QColor backgroundKey = QColor(0xFF, 0x00, 0xFF);
  std::string backgroundPicture;
  // How links are drawn and how they answer the pointer: "" underlined, "4"
  // in the link colour, "5" in the link colour and underlined in the
  // visited colour; "0".."3" plain ("2" and "3" underline on hover, "0"
  // keeps the arrow).
  std::string linkStyle;
};

// How far the text picture is scrolled. The thumb moves `position` pixels
// down the track and the picture `position * step` pixels up.
struct ScrollState {
  int offset = 0;    // pixels the picture is moved up
  int maximum = 0;   // largest top of the thumb
  int position = 0;  // top of the thumb
  int step = 5;      // picture pixels per thumb pixel
  // Vertical offset of an input box placed inside the text.
  int inputOffset = 0;
};

// A drag of the text picture or the thumb: each window has its own.
struct ScrollDrag {
  bool dragging = false;
  QPoint last;
};

struct TextViewerState {
  TextViewerSettings settings;
  ScrollState scroll;
  ScrollDrag mainDrag;
  ScrollDrag monitorDrag;
};

}  // namespace corvant
