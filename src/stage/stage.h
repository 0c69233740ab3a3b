#pragma once
// The stage: everything a game shows, as plain data. Handlers change it and
// tests read it without any window; the windows are views that present it
// and turn the player's mouse and keys into input on its components.
//
// Components keep the game's own names, the ones its documentation and
// every game script speak of.
#include <QFont>
#include <QImage>
#include <QPoint>

#include <optional>

#include "stage/chat.h"
#include "stage/drawing.h"
#include "stage/floating.h"
#include "stage/minigame.h"
#include "stage/surfaces.h"
#include "stage/textviewer.h"
#include "stage/viewer.h"
#include "stage/weather.h"

namespace corvant {

// Where text may go on the monitor picture, in monitor pixels.
struct MonitorMargins {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The monitor of model "4": the game picture scaled between two bars.
struct MonitorStage {
  MonitorStage() {
    // The subtitle: white over a maroon shadow, in 24-pixel Arial, wrapped
    // over the picture; the command box in bold Courier New.
    QFont subtitle(QStringLiteral("Arial"));
    subtitle.setPixelSize(24);
    for (TextLabel* label : {&Sombra, &Legda}) {
      label->setFont(subtitle);
      label->setWordWrap(true);
      label->setSeeThrough(true);
    }
    Sombra.setColours(std::nullopt, QColor(0x80, 0, 0));
    Legda.setColours(std::nullopt, QColor(Qt::white));
    QFont command(QStringLiteral("Courier New"));
    command.setPixelSize(19);
    command.setBold(true);
    Inpt4.setFont(command);
  }

  Window window{"TForm10", QRect(0, 0, 729, 468), true};
  Element ShpTop{"ShpTop", QRect(0, 0, 65, 65)};
  Element ShpBot{"ShpBot", QRect(0, 0, 65, 65)};
  Element PanMon{"PanMon", QRect(0, 0, 656, 451)};
  PictureSurface Monitor{"Monitor", QRect(0, 0, 640, 420)};
  TextLabel Sombra{"Sombra", QRect(140, 285, 113, 27), true};
  TextLabel Legda{"Legda", QRect(125, 275, 113, 27), true};
  LineInput Inpt4{"Inpt4", QRect(50, 5, 185, 26), true};
  // The text viewer's panel on the monitor (moSbx, moFnd, moImg, moLb0, moLb1).
  TextViewerPanel memo;

  // Everything drawn in model "4" lands here first; the end of a run and
  // `refresh` copy it onto Monitor.
  QImage monitorBuffer;
  CanvasStyle monitorCanvas;
  MonitorMargins margins;
  QColor letterbox = Qt::black;

  // Both bars take the letterbox colour.
  void paintBars() {
    ShpTop.setColours(letterbox, std::nullopt);
    ShpBot.setColours(letterbox, std::nullopt);
  }
};

// The full-screen backdrop behind the main window: a stretched picture and
// the placement toggle in its corner.
struct BackdropStage {
  Window window{"TForm1F", QRect(), true};
  PictureSurface Imag{"Imag"};
  PictureSurface Image1{"Image1", QRect(0, 0, 20, 20)};
};

struct Stage {
  // The outer notebook's pages and the viewport's, by the names the layout
  // uses.
  enum OuterPage { PageDefault = 0, PageImagens = 1, PageAbertura = 2 };
  enum ViewportPage { Page1 = 0, Page0 = 1, Page2 = 2, PageMapa = 3, Page3 = 4, PageDown = 5 };

  // The main window itself.
  Window window{"TForm1", QRect(0, 0, 900, 420), true};
  Pages Abok0{"Abok0", QRect(0, 0, 900, 420)};
  // The game page: the window background, the end button, the viewport,
  // the command panel, the message strip, the command line, the input box.
  PictureSurface Imp{"Imp", QRect(0, 0, 900, 420)};
  PictureSurface btFim{"btFim", QRect(), true};
  TextLabel lbFim{"lbFim", QRect(), true};
  Pages Abok1{"Abok1", QRect(), true};
  Element PanTel{"PanTel"};
  PictureSurface Tela{"Tela"};
  TextLabel Sombra{"Sombra"};
  TextLabel Legda{"Legda"};
  Element Palco{"Palco", QRect(), true};
  Element Cine{"Cine"};
  // The text viewer's panel (moSbx, moFnd, moImg, moLb0, moLb1).
  TextViewerPanel memo;
  TextLabel BarraTop{"BarraTop"};
  TextArea MsgMd0{"MsgMd0"};
  BrowserPage WebB{"WebB"};
  ScrollBox Sbc1{"Sbc1"};
  // What Sbc1 scrolls: the map picture and, above it, the marker. At least
  // as large as the part in view, so the marker shows anywhere in the box
  // even over a map smaller than it.
  Element mapArea{"mapArea"};
  PictureSurface MapJog{"MapJog"};
  PictureSurface Voce{"Voce"};
  ScrollBox Sbox2{"Sbox2"};
  PictureSurface Tela3{"Tela3"};
  // The download gauge of `downlist`, over the picture screen's page.
  Gauge G1{"G1", QRect(408, 208, 120, 8), QColor(255, 128, 0), QColor(Qt::blue)};
  Pages Abok2{"Abok2", QRect(), true};
  PictureSurface TelCmd{"TelCmd"};
  TextArea Msg{"Msg", QRect(), true};
  LineInput Input{"Input", QRect(), true};
  TextArea InputReg{"InputReg", QRect(), true};
  // Pictures and stores that are never shown.
  PictureSurface TelMod3{"TelMod3"};
  PictureSurface BufShp{"BufShp"};
  PictureSurface GrpTmp{"GrpTmp"};
  PictureSurface BkTel{"BkTel"};
  PictureSurface Hud{"Hud"};
  PictureSurface VzrBuf{"VzrBuf"};
  TextArea Memo3{"Memo3"};
  TextArea Memo1{"Memo1"};
  // The opening picture.
  PictureSurface TelAber{"TelAber", QRect(0, 0, 900, 420)};
  // The clock of `timer=`: each tick runs the timer script.
  Timer RunTimer{"RunTimer"};

  // Off-screen pictures: model 1 composes the screen in screenBuffer and the
  // command panel in panelBuffer; specialBuffer is free for scripts.
  QImage screenBuffer;
  QImage panelBuffer;
  QImage specialBuffer;
  CanvasStyle screenCanvas;
  CanvasStyle panelCanvas;
  // The pen, dot size and cell size of the main screen's canvas commands.
  ScreenDrawing drawing;
  // Where the mouse pointer was last seen over the main window, in the
  // picture frame's (PanTel's) coordinates; nothing until it was seen. The
  // main window's input filter keeps it up to date.
  std::optional<QPoint> pointer;
  // What the viewport returns to when the map page, shown by a link, goes.
  struct MapReturn {
    bool inputVisible = false;
    int viewportHeight = 0;
  } mapReturn;

  MonitorStage monitor;
  // The text viewer's settings and scroll state, for both windows.
  TextViewerState textViewer;
  BackdropStage backdrop;
  // The picture viewer: its view, pan position, clock and drag.
  ViewerState viewer;
  // The effects buffer and the rain; the rain's clock.
  Weather weather;
  Timer Chuva{"Chuva"};
  // The mini-game window TForm17 and its interpreter's state.
  MiniGameStage minigame;
  // The floating picture windows 1, 2 and 3 (TForm14, TForm15, TForm16),
  // and the chat panel inside window 1.
  FloatingWindowStage window1{1, 2000};
  FloatingWindowStage window2{2, 1000};
  FloatingWindowStage window3{3, 1000};
  ChatWindowStage chat{window1.window, window1.Pan};

  // Floating window 1, 2 or 3; nullptr for any other number.
  FloatingWindowStage* floating(int n) { return n == 1 ? &window1 : n == 2 ? &window2 : n == 3 ? &window3 : nullptr; }
};

}  // namespace corvant
