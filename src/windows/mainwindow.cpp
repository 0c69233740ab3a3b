#include "windows/mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QWheelEvent>

#include "engine/driver.h"
#include "engine/guard.h"
#include "engine/runtime.h"
#include "presentation/rain.h"
#include "presentation/stagehooks.h"
#include "presentation/scroller.h"
#include "presentation/stageinput.h"
#include "presentation/viewer.h"
#include "runtime/startup.h"
#include "windows/commandlineinput.h"
#include "windows/fittedframe.h"
#include "windows/forms.h"
#include "windows/htmlview.h"
#include "windows/linkinput.h"
#include "windows/mapinput.h"
#include "windows/videostage.h"
#include "windows/pointerprecision.h"

namespace corvant {

TForm1::TForm1(Runtime& rt, const LaunchOptions& launch)
    : QWidget(nullptr, Qt::FramelessWindowHint),
      screenBuffer(rt.stage.screenBuffer),
      panelBuffer(rt.stage.panelBuffer),
      specialBuffer(rt.stage.specialBuffer),
      screenCanvas(rt.stage.screenCanvas),
      panelCanvas(rt.stage.panelCanvas),
      rt_(rt),
      stage_(rt.stage) {
  setObjectName(QStringLiteral("TForm1"));
  createComponents();
  new LinkInput(rt_, *this);
  new CommandLineInput(rt_, *this);
  new MapInput(rt_, *this);
  new media::VideoStage(rt_, *this);
  startedOk_ = openGame(rt_, launch);
  if (!startedOk_) return;
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  TelAber->setEnabled(true);
}

TForm1::~TForm1() {
  // The objects that watch the controls' events go first: controls send
  // events while they are destroyed, and a watcher would look at controls
  // that are already gone.
  delete media::VideoStage::find(*this);
  // The frame comes back to the window, to be destroyed with it.
  fitted_.reset();
  for (QObject* watcher : findChildren<QObject*>(Qt::FindDirectChildrenOnly)) {
    if (qobject_cast<LinkInput*>(watcher) || qobject_cast<CommandLineInput*>(watcher) ||
        qobject_cast<MapInput*>(watcher))
      delete watcher;
  }
  views_.clear();
}

namespace {

template <typename T>
T* named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

template <typename T>
T* named(T* widget, const Element& element) {
  widget->setObjectName(QString::fromStdString(element.name()));
  return widget;
}

// The page that holds the browser hands the keyboard on to it.
class BrowserPageView : public WidgetView {
 public:
  BrowserPageView(BrowserPage& page, QWidget& widget, HtmlView& browser)
      : WidgetView(page, widget), page_(page), browser_(browser) {
    presentAll();
  }

 private:
  void presentFocus() override { browser_.setFocus(); }
  void presentContent() override {
    if (!page_.file().isEmpty()) browser_.showFile(page_.file());
    else if (!page_.html().empty()) browser_.showHtml(page_.html());
  }
  void present(StageChange change) override {
    if (change != StageChange::FocusWhenReady) return WidgetView::present(change);
    browser_.waitUntilLoaded();
    browser_.setFocus();
  }
  BrowserPage& page_;
  HtmlView& browser_;
};

// The input box floats above every page of the window once a script says
// so, keeping itself shown or hidden as it was. While the text viewer has
// placed it inside its text it lives in the viewer's panel instead, which
// clips it as it scrolls.
class FloatingAreaView : public TextAreaView {
 public:
  FloatingAreaView(TextArea& area, QPlainTextEdit& widget, QWidget& above, QWidget& viewer, const InputState& input)
      : TextAreaView(area, widget), area_(area), above_(&above), viewer_(&viewer), input_(input) {}

 private:
  void present(StageChange change) override {
    if (change == StageChange::Geometry || change == StageChange::Visibility) moveToParent();
    TextAreaView::present(change);
  }
  void presentOptions() override {
    TextAreaView::presentOptions();
    moveToParent();
  }
  void moveToParent() {
    QWidget* box = widget_;
    QWidget* parent = input_.viewerMark ? viewer_.data() : area_.floating() ? above_.data() : nullptr;
    if (!box || !parent || box->parentWidget() == parent) return;
    const bool shown = !box->isHidden();
    box->setParent(parent);
    box->setVisible(shown);
  }
  TextArea& area_;
  QPointer<QWidget> above_;
  QPointer<QWidget> viewer_;
  const InputState& input_;
};

// The main window on the whole screen keeps the game's window where the game
// put it: a script that moves or resizes the window moves and resizes the
// game in the middle of the screen instead, and maximising means nothing.
class MainWindowView : public WindowView {
 public:
  MainWindowView(Window& window, TForm1& form) : WindowView(window, form), form_(form) {}
  void present(StageChange change) override {
    if (!form_.gameFullScreen()) return WindowView::present(change);
    switch (change) {
      case StageChange::Geometry:
        return form_.placeStageFrame();
      case StageChange::Maximise:
      case StageChange::Restore:
        return;
      case StageChange::Options:
        WindowView::present(change);
        return form_.placeShape();
      default:
        return WindowView::present(change);
    }
  }

 private:
  TForm1& form_;
};

// The pointer while the picture viewer is dragged: hidden over the whole
// screen in the turning modes, and put back where the drag began.
class ScreenPointerView : public ElementView {
 public:
  ScreenPointerView(ScreenPointer& pointer, QWidget& window) : pointer_(pointer), window_(&window) {
    pointer_.bind(this);
  }
  ~ScreenPointerView() override {
    pointer_.bind(nullptr);
    if (overridden_) QApplication::restoreOverrideCursor();
  }
  void present(StageChange change) override {
    if (change == StageChange::Cursor && pointer_.hidden() != overridden_) {
      overridden_ = pointer_.hidden();
      if (overridden_) QApplication::setOverrideCursor(Qt::BlankCursor);
      else QApplication::restoreOverrideCursor();
    }
    if (change != StageChange::Geometry || !window_) return;
    auto* surface = window_->findChild<QWidget*>(QString::fromStdString(pointer_.surface()));
    if (surface) QCursor::setPos(mapToScreen(*surface, pointer_.pos()).toPoint());
  }

 private:
  ScreenPointer& pointer_;
  QPointer<QWidget> window_;
  bool overridden_ = false;
};

}  // namespace

void TForm1::createComponents() {
  auto windowView = std::make_unique<MainWindowView>(stage_.window, *this);
  windowView_ = windowView.get();
  views_.add(std::move(windowView));
  stageFrame = new QWidget(this);
  stageFrame->setGeometry(rect());
  fitted_ = std::make_unique<FittedFrame>(*this, *stageFrame);
  // The browser (and the hidden surface that readies the window for it) and
  // the video's panel draw through surfaces of their own.
  fitted_->keepOut([this] {
    std::vector<QWidget*> native = html->nativeWidgets();
    native.push_back(Cine);
    return native;
  });
  Abok0 = views_.bind<PagesView>(stage_.Abok0, named(new QStackedWidget(stageFrame), stage_.Abok0));
  const char* pages[] = {"Default", "Imagens", "Abertura"};
  for (const char* name : pages) {
    auto* page = new QWidget(Abok0);
    page->setObjectName(QString::fromLatin1(name));
    Abok0->addWidget(page);
  }
  createGamePage(Abok0->widget(PageDefault));
  createHiddenStores(Abok0->widget(PageImagens));
  TelAber = new PictureWidget(stage_.TelAber, Abok0->widget(PageAbertura));
  connect(TelAber, &PictureWidget::pressed, this, &TForm1::startDrag);
  connect(TelAber, &PictureWidget::moved, this, &TForm1::dragTo);
  connect(TelAber, &PictureWidget::released, this, &TForm1::openingReleased);
  // The window is dragged by its background, except over a link there.
  connect(Imp, &PictureWidget::pressed, this, [this](QMouseEvent* e) {
    if (rt_.state.links.hovered < 0) startDrag(e);
  });
  connect(Imp, &PictureWidget::moved, this, [this](QMouseEvent* e) {
    if (rt_.state.links.hovered < 0) dragTo(e);
  });
  connect(Imp, &PictureWidget::released, this, [this](QMouseEvent*) { dragging_ = false; });
  // The end button: pressed and normal pictures, then the program ends.
  connect(btFim, &PictureWidget::pressed, this, [this](QMouseEvent*) { endButtonPressed(rt_); });
  connect(btFim, &PictureWidget::released, this, [this](QMouseEvent*) { endButtonReleased(rt_); });

  qApp->installEventFilter(this);
  installPointerPrecision();
  RunTimer = new QTimer(this);
  RunTimer->setObjectName(QStringLiteral("RunTimer"));
  connect(RunTimer, &QTimer::timeout, this, [this] { runGuarded(rt_, [this] { runTimerTick(rt_); }); });
  views_.add(std::make_unique<TimerView>(stage_.RunTimer, *RunTimer));
  DxVisor = new QTimer(this);
  DxVisor->setObjectName(QStringLiteral("DxVisor"));
  connect(DxVisor, &QTimer::timeout, this, [this] { runGuarded(rt_, [this] { viewerTick(rt_); }); });
  views_.add(std::make_unique<TimerView>(stage_.viewer.DxVisor, *DxVisor));
  views_.add(std::make_unique<ScreenPointerView>(stage_.viewer.pointer, *stageFrame));
  Chuva = new QTimer(this);
  Chuva->setObjectName(QStringLiteral("Chuva"));
  connect(Chuva, &QTimer::timeout, this, [this] { runGuarded(rt_, [this] { rainTick(rt_); }); });
  views_.add(std::make_unique<TimerView>(stage_.Chuva, *Chuva));
}

// The game page: the window background, the viewport with its six pages,
// the command panel, the message strip, the command line and the input box.
// Sizes are the defaults before a game's layout is applied; what shows is
// what the stage says (until a game's layout is applied, only the window
// background).
void TForm1::createGamePage(QWidget* page) {
  Stage& st = stage_;
  Imp = new PictureWidget(st.Imp, page);
  btFim = new PictureWidget(st.btFim, page);
  st.lbFim.setText(QStringLiteral("Encerrar"));
  lbFim = views_.bind<LabelView>(st.lbFim, named(new QLabel(page), st.lbFim));

  Abok1 = views_.bind<PagesView>(st.Abok1, named(new QStackedWidget(page), st.Abok1));
  const char* viewportPages[] = {"1", "0", "2", "Mapa", "3", "Down"};
  for (const char* name : viewportPages) Abok1->addWidget(named(new QWidget(Abok1), name));

  QWidget* page1 = Abok1->widget(Page1);
  PanTel = views_.bind<PlainView>(st.PanTel, named(new QWidget(page1), st.PanTel));
  st.Tela.setStretch(true);
  Tela = new PictureWidget(st.Tela, PanTel);
  Sombra = views_.bind<LabelView>(st.Sombra, named(new QLabel(PanTel), st.Sombra));
  Legda = views_.bind<LabelView>(st.Legda, named(new QLabel(PanTel), st.Legda));
  Palco = views_.bind<PlainView>(st.Palco, named(new QWidget(PanTel), st.Palco));
  Cine = views_.bind<PlainView>(st.Cine, named(new QWidget(Palco), st.Cine));
  moSbx = views_.bind<PlainView>(st.memo.moSbx, named(new QWidget(page1), st.memo.moSbx));
  moFnd = new PictureWidget(st.memo.moFnd, moSbx);
  moImg = new PictureWidget(st.memo.moImg, moSbx);
  moImg->setMouseTracking(true);
  moLb0 = views_.bind<LabelView>(st.memo.moLb0, named(new QLabel(moSbx), st.memo.moLb0));
  moLb1 = views_.bind<LabelView>(st.memo.moLb1, named(new QLabel(moSbx), st.memo.moLb1));
  connect(moImg, &PictureWidget::pressed, this,
          [this](QMouseEvent* e) { viewerPicturePress(rt_, ViewerWindow::Main, precisePointerEvent(*e)); });
  connect(moImg, &PictureWidget::moved, this,
          [this](QMouseEvent* e) { viewerPictureMove(rt_, ViewerWindow::Main, gamePixelOf(*e)); });
  connect(moImg, &PictureWidget::released, this,
          [this](QMouseEvent* e) { viewerPictureRelease(rt_, ViewerWindow::Main, precisePointerEvent(*e)); });

  G1 = views_.bind<GaugeView>(st.G1, named(new QProgressBar(page1), st.G1));
  auto* downLabel = new QLabel(QStringLiteral(u"Atualiza\u00e7\u00f5es e download..."), Abok1->widget(PageDown));
  QFont downFont(QStringLiteral("Arial"));
  downFont.setPixelSize(21);
  downFont.setBold(true);
  downFont.setItalic(true);
  downLabel->setFont(downFont);
  downLabel->move(10, 15);
  downLabel->adjustSize();

  QWidget* page0 = Abok1->widget(Page0);
  BarraTop = views_.bind<LabelView>(st.BarraTop, named(new QLabel(page0), st.BarraTop));
  MsgMd0 = views_.bind<TextAreaView>(st.MsgMd0, named(new QPlainTextEdit(page0), st.MsgMd0));

  WebB = named(new QWidget(Abok1->widget(Page2)), st.WebB);
  html = new HtmlView(rt_, WebB);
  html->beforeMade = [this] { placeAtOwnScale(); };
  views_.add(std::make_unique<BrowserPageView>(st.WebB, *WebB, *html));

  Sbc1 = views_.bind<ScrollBoxView>(st.Sbc1, named(new QScrollArea(Abok1->widget(PageMapa)), st.Sbc1));
  mapArea = named(new QWidget(Sbc1), st.mapArea);
  views_.add(std::make_unique<PlainView>(st.mapArea, *mapArea));
  MapJog = new PictureWidget(st.MapJog, mapArea);
  Voce = new PictureWidget(st.Voce, mapArea);
  Sbc1->setWidget(mapArea);

  Sbox2 = views_.bind<ScrollBoxView>(st.Sbox2, named(new QScrollArea(Abok1->widget(Page3)), st.Sbox2));
  Tela3 = new PictureWidget(st.Tela3, Sbox2);
  Sbox2->setWidget(Tela3);

  Abok2 = views_.bind<PagesView>(st.Abok2, named(new QStackedWidget(page), st.Abok2));
  TelCmd = new PictureWidget(st.TelCmd, Abok2);
  Abok2->addWidget(TelCmd);

  st.Msg.setReadOnly(true);
  Msg = views_.bind<TextAreaView>(st.Msg, named(new QPlainTextEdit(page), st.Msg));
  Input = views_.bind<LineInputView>(st.Input, named(new QLineEdit(page), st.Input));
  InputReg = named(new QPlainTextEdit(page), st.InputReg);
  views_.add(std::make_unique<FloatingAreaView>(st.InputReg, *InputReg, *Abok0, *moSbx, rt_.state.input));
}

// Pictures and stores that are never shown: they live on the page "Imagens".
void TForm1::createHiddenStores(QWidget* page) {
  Stage& st = stage_;
  TelMod3 = new PictureWidget(st.TelMod3, page);
  BufShp = new PictureWidget(st.BufShp, page);
  GrpTmp = new PictureWidget(st.GrpTmp, page);
  BkTel = new PictureWidget(st.BkTel, page);
  Hud = new PictureWidget(st.Hud, page);
  VzrBuf = new PictureWidget(st.VzrBuf, page);
  st.Memo3.setWraps(false);
  Memo3 = views_.bind<TextAreaView>(st.Memo3, named(new QPlainTextEdit(page), st.Memo3));
  Memo1 = views_.bind<TextAreaView>(st.Memo1, named(new QPlainTextEdit(page), st.Memo1));
  Objs = named(new QListWidget(page), "Objs");
}

void TForm1::startDrag(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || fullScreen_) return;
  dragging_ = true;
  dragOffset_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TForm1::dragTo(QMouseEvent* e) {
  if (!dragging_ || !(e->buttons() & Qt::LeftButton)) return;
  const QPoint before = pos();
  move(e->globalPosition().toPoint() - dragOffset_);
  const QPoint delta = pos() - before;
  for (AuxiliaryWindow* w : followers) {
    if (w->followsMainWindow()) w->move(w->pos() + delta);
  }
}

void TForm1::openingReleased(QMouseEvent* e) {
  dragging_ = false;
  if (e->modifiers() & Qt::ControlModifier) return;
  runGuarded(rt_, [this] { startGame(rt_); });
}

// The held key is what `stop` and `inkey` read: recorded at every press and
// cleared at every release, whichever control has the focus.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // Every event of the application passes here: look at the type first.
  const QEvent::Type type = event->type();
  if ((type == QEvent::ShowToParent || type == QEvent::HideToParent) && fullScreen_ && watched->isWidgetType() &&
      stageFrame->isAncestorOf(static_cast<QWidget*>(watched)))
    placeStageFrameLater();
  trackPointer(watched, event);
  if (outsideShape(watched, event)) return true;
  if (type == QEvent::Wheel && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
    // Every turn of the wheel on the window scrolls the text viewer one
    // step, whatever lies under the pointer and however far it turned. A
    // control that leaves the wheel to its parent passes it on: it counts
    // once, where it first arrived, at the control under the pointer.
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (!static_cast<QWidget*>(watched)->childAt(wheel->position().toPoint())) {
      const QPoint delta = wheel->angleDelta().isNull() ? wheel->pixelDelta() : wheel->angleDelta();
      viewerWheel(rt_, ViewerWindow::Main, delta.y());
    }
  }
  if (watched == moLb1 && (type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                           type == QEvent::MouseButtonRelease)) {
    const QPoint pos = gamePixelOf(*static_cast<QMouseEvent*>(event));
    if (type == QEvent::MouseButtonPress) viewerThumbPress(rt_, ViewerWindow::Main, pos);
    else if (type == QEvent::MouseMove) viewerThumbMove(rt_, ViewerWindow::Main, pos);
    else viewerThumbRelease(rt_, ViewerWindow::Main);
    return true;
  }
  // The wheel over the scrolling screen moves it by the wheel's own
  // distance, wherever inside the box the pointer is.
  if (type == QEvent::Wheel && watched->isWidgetType() && Sbox2->isAncestorOf(static_cast<QWidget*>(watched))) {
    stage_.Sbox2.setScroll(stage_.Sbox2.scroll() - QPoint(0, static_cast<QWheelEvent*>(event)->angleDelta().y()));
    return true;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return QWidget::eventFilter(watched, event);
  auto* w = qobject_cast<QWidget*>(watched);
  if (w && w->window() == this) {
    auto* k = static_cast<QKeyEvent*>(event);
    // Alt+Enter is the player's, never the game's: it toggles the full
    // screen, and neither its press nor its release reaches a script.
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::AltModifier)) {
      if (type == QEvent::KeyPress && !k->isAutoRepeat()) setGameFullScreen(!fullScreen_);
      return true;
    }
    if (type == QEvent::KeyPress) keyDown(rt_, k->key(), k->modifiers().testFlag(Qt::KeypadModifier), k->isAutoRepeat());
    else keyUp(rt_, k->isAutoRepeat());
    // The picture viewer has the keys first; what it consumes goes no further.
    bool consumed = false;
    runGuarded(rt_, [&] {
      if (type == QEvent::KeyPress) consumed = viewerKeyDown(rt_, k->key(), k->isAutoRepeat());
      else viewerKeyUp(rt_, k->key(), k->isAutoRepeat());
    });
    if (consumed) return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Scripts ask where the pointer is over the picture: every mouse event in
// this window tells the stage, in the picture frame's coordinates.
void TForm1::trackPointer(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick)
    return;
  if (!PanTel || !watched->isWidgetType()) return;
  auto* widget = static_cast<QWidget*>(watched);
  const auto& mouse = *static_cast<QMouseEvent*>(event);
  if (fitted_->enlarged()) {
    // Enlarged, the frame's widgets get the events after the view, and only
    // those they would get in the window. Their positions on the screen
    // are of no use: the view sends some events of its own, and Qt maps
    // widgets drawn through a view wrongly.
    if (widget->window() != stageFrame) return;
    stage_.pointer = gamePixel(PanTel->mapFrom(stageFrame, widget->mapTo(stageFrame, precisePosition(mouse))));
    return;
  }
  if (widget->window() != this) return;
  stage_.pointer = gamePixel(PanTel->mapFromGlobal(preciseGlobalPosition(mouse)));
}

// The parts cut out of a shaped window are not the window's: a window system
// that shapes windows gives the mouse there to whatever lies behind. Where
// the shape is not applied by the window system, the mouse there stops here,
// so it never reaches a link under the hole. A press that began inside keeps
// its moves and its release wherever they go, as the pointer grab does.
bool TForm1::outsideShape(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
  if (!press && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove && type != QEvent::Wheel) return false;
  if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (type == QEvent::Wheel) return !insideShape(widget, static_cast<QWheelEvent*>(event)->position());
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (type == QEvent::MouseButtonRelease) {
    const bool swallowed = pressedOutsideShape_;
    if (mouse->buttons() == Qt::NoButton) pressedOutsideShape_ = false;
    return swallowed;
  }
  if (type == QEvent::MouseMove && mouse->buttons() != Qt::NoButton) return pressedOutsideShape_;
  const bool outside = !insideShape(widget, precisePosition(*mouse));
  if (press) pressedOutsideShape_ = outside;
  return outside;
}

bool TForm1::insideShape(QWidget* widget, QPointF position) const {
  if (!fullScreen_) {
    const QPoint at = gamePixel(widget->mapTo(this, position));
    return mask().isEmpty() || mask().contains(at);
  }
  // On the whole screen the shape cuts the game's frame; the black around
  // it is no part of the game either.
  const QPoint at = gamePixel(fitted_->enlarged() ? fitted_->toFrame(*widget, position)
                                                  : widget->mapTo(this, position) - QPointF(stageFrame->pos()));
  const QRegion shape = stageFrame->mask();
  return shape.isEmpty() ? stageFrame->rect().contains(at) : shape.contains(at);
}

void TForm1::setGameFullScreen(bool on) {
  if (on == fullScreen_) return;
  fullScreen_ = on;
  dragging_ = false;
  windowView_->holdPlace(on);
  if (on) {
    // Without a window manager "full screen" means nothing: take the
    // screen explicitly.
    if (const QScreen* s = screen()) setGeometry(s->geometry());
    showFullScreen();
  } else {
    fitted_->release();
    showNormal();
    setGeometry(stage_.window.geometry());
  }
  // Inside the frame the window's own background, around it black.
  stageFrame->setAutoFillBackground(on);
  placeShape();
  placeStageFrame();
  update();
}

void TForm1::placeStageFrame() {
  if (!stageFrame) return;
  if (!fullScreen_) {
    fitted_->release();
    return stageFrame->setGeometry(rect());
  }
  const QSize size = stage_.window.geometry().size();
  const bool smooth = PictureWidget::smoothScaling();
  const double scale = nativeContentShown() ? 1 : fitScale(size, this->size(), devicePixelRatioF(), smooth);
  if (scale > 1) return fitted_->enlarge(scale, size, smooth);
  placeAtOwnScale();
}

void TForm1::placeAtOwnScale() {
  if (!fullScreen_) return;
  fitted_->release();
  QRect game(QPoint(0, 0), stage_.window.geometry().size());
  game.moveCenter(rect().center());
  stageFrame->setGeometry(game);
}

double TForm1::fittedScale() const { return fitted_->enlarged() ? fitted_->scale() : 1; }

bool TForm1::nativeContentShown() const { return WebB->isVisibleTo(stageFrame) || Palco->isVisibleTo(stageFrame); }

void TForm1::placeStageFrameLater() {
  if (placePending_) return;
  placePending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        placePending_ = false;
        if (fullScreen_) placeStageFrame();
      },
      Qt::QueuedConnection);
}

void TForm1::placeShape() {
  QWidget& from = fullScreen_ ? static_cast<QWidget&>(*this) : *stageFrame;
  QWidget& to = fullScreen_ ? *stageFrame : static_cast<QWidget&>(*this);
  const QRegion shape = from.mask();
  if (shape.isEmpty()) return;
  from.clearMask();
  to.setMask(shape);
  if (fitted_->enlarged()) placeStageFrame();
}

void TForm1::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  placeStageFrame();
}

void TForm1::paintEvent(QPaintEvent* e) {
  if (!fullScreen_) return QWidget::paintEvent(e);
  QPainter(this).fillRect(rect(), Qt::black);
}

void TForm1::closeEvent(QCloseEvent* e) {
  e->accept();
  rt_.host.requestQuit(0, QuitBy::Player);
}

}  // namespace corvant
