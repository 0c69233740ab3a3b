#pragma once
// TForm1, the main window: borderless, its surface made of named components.
// A view of the stage: each component presents the stage's component of the
// same name, and the mouse and keys on them become stage input.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPoint>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

#include "windows/picturewidget.h"
#include "windows/stageviews.h"
#include "stage/stage.h"
#include "runtime/host.h"

class QProgressBar;

namespace corvant {

struct Runtime;
struct LaunchOptions;

class AuxiliaryWindow;
class FittedFrame;
class HtmlView;

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  enum OuterPage { PageDefault = Stage::PageDefault, PageImagens = Stage::PageImagens, PageAbertura = Stage::PageAbertura };

  TForm1(Runtime& rt, const LaunchOptions& launch);
  ~TForm1() override;

  // False when start-up met a problem it cannot go on from (no configuration).
  bool startedOk() const { return startedOk_; }

  // Pages of the viewport Abok1, by the names the layout uses.
  enum ViewportPage { Page1 = Stage::Page1, Page0 = Stage::Page0, Page2 = Stage::Page2, PageMapa = Stage::PageMapa,
                      Page3 = Stage::Page3, PageDown = Stage::PageDown };

  // Alt+Enter: the whole screen, black, with the game in its middle as large
  // as it fits (whole screen pixels per game pixel unless smoothing was
  // asked for); again, back to the window it was. The game keeps its own
  // window size and place meanwhile, for scripts to read and change and for
  // the window to come back to. While the HTML page or a video shows, the
  // game stays at the scale it was started with, since those cannot be
  // drawn enlarged; it grows again when they go.
  void setGameFullScreen(bool on);
  bool gameFullScreen() const { return fullScreen_; }
  // How many window pixels a game pixel takes on the whole screen: 1 while
  // the game is not enlarged.
  double fittedScale() const;
  // Puts the game in its frame: the whole window, or the game's window size
  // in the middle of the screen, enlarged when it can be.
  void placeStageFrame();
  // The window's shape cuts the frame while on the whole screen (around it
  // is black, not the desktop), and the window again when back.
  void placeShape();

  // Holds the component tree; not a component of the game.
  QWidget* stageFrame = nullptr;
  // The component tree. Each component carries its name as objectName too.
  QStackedWidget* Abok0 = nullptr;
  PictureWidget* Imp = nullptr;
  PictureWidget* btFim = nullptr;
  QLabel* lbFim = nullptr;
  QStackedWidget* Abok1 = nullptr;
  QWidget* PanTel = nullptr;
  PictureWidget* Tela = nullptr;
  QLabel* Legda = nullptr;
  QLabel* Sombra = nullptr;
  QWidget* Palco = nullptr;
  QWidget* Cine = nullptr;
  QWidget* moSbx = nullptr;
  // The text viewer inside moSbx: background, text picture, track, thumb.
  PictureWidget* moFnd = nullptr;
  PictureWidget* moImg = nullptr;
  QLabel* moLb0 = nullptr;
  QLabel* moLb1 = nullptr;
  QLabel* BarraTop = nullptr;
  QPlainTextEdit* MsgMd0 = nullptr;
  QWidget* WebB = nullptr;
  // The browser inside WebB, made when the HTML page is first shown.
  HtmlView* html = nullptr;
  QScrollArea* Sbc1 = nullptr;
  // What Sbc1 scrolls: the map picture and, above it, the marker. At least
  // as large as the part in view, so the marker shows anywhere in the box
  // even over a map smaller than it.
  QWidget* mapArea = nullptr;
  PictureWidget* MapJog = nullptr;
  PictureWidget* Voce = nullptr;
  QScrollArea* Sbox2 = nullptr;
  PictureWidget* Tela3 = nullptr;
  QProgressBar* G1 = nullptr;
  QStackedWidget* Abok2 = nullptr;
  PictureWidget* TelCmd = nullptr;
  QPlainTextEdit* Msg = nullptr;
  QLineEdit* Input = nullptr;
  QPlainTextEdit* InputReg = nullptr;
  // Hidden surfaces and stores on the page "Imagens".
  PictureWidget* TelMod3 = nullptr;
  PictureWidget* BufShp = nullptr;
  PictureWidget* GrpTmp = nullptr;
  PictureWidget* BkTel = nullptr;
  PictureWidget* Hud = nullptr;
  PictureWidget* VzrBuf = nullptr;
  QPlainTextEdit* Memo3 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QListWidget* Objs = nullptr;
  PictureWidget* TelAber = nullptr;
  QTimer* RunTimer = nullptr;
  // The picture viewer's clock.
  QTimer* DxVisor = nullptr;
  // The rain's clock.
  QTimer* Chuva = nullptr;

  // The stage's off-screen pictures, by their old names.
  QImage& screenBuffer;
  QImage& panelBuffer;
  QImage& specialBuffer;
  // Windows that may travel with this one when it is dragged.
  std::vector<AuxiliaryWindow*> followers;
  CanvasStyle& screenCanvas;
  CanvasStyle& panelCanvas;


 protected:
  // The window sees keys before its controls do.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void createComponents();
  void createGamePage(QWidget* page);
  void createHiddenStores(QWidget* page);
  void startDrag(QMouseEvent* e);
  void dragTo(QMouseEvent* e);
  void openingReleased(QMouseEvent* e);
  // Keeps the stage's pointer position up to date from a mouse event.
  void trackPointer(QObject* watched, QEvent* event);
  // True when the mouse event lands where the window's shape cuts it away.
  bool outsideShape(QObject* watched, QEvent* event);
  bool insideShape(QWidget* widget, QPointF position) const;
  // The HTML page or a video shows: the game cannot be drawn enlarged.
  bool nativeContentShown() const;
  // Places the frame again once the events at hand are handled: something
  // in it was shown or hidden.
  void placeStageFrameLater();
  // On the whole screen, the game at the scale it was started with, in the
  // middle: not enlarged.
  void placeAtOwnScale();

  Runtime& rt_;
  Stage& stage_;
  StageViews views_;
  bool startedOk_ = true;
  bool fullScreen_ = false;
  std::unique_ptr<FittedFrame> fitted_;
  bool placePending_ = false;
  WidgetView* windowView_ = nullptr;
  bool dragging_ = false;
  bool pressedOutsideShape_ = false;
  QPoint dragOffset_;
};

}  // namespace corvant
