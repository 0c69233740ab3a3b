/*
 * Builds the mini-game window as views of the stage's mini-game components and forwards its input
 * to the mini-game functions. The constructor makes a two-page stack. The first page holds the
 * Tela picture and the InputReg text box; the second holds the picture buffers, a memo and a plain
 * widget. Each bound component goes through views_, which the destructor clears. Mouse events on
 * Tela carry game pixels, keys on the window go to the shared key state, and key presses in
 * InputReg pass through inputKey before the text box sees them.
 */
#include "windows/minigamewindow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "engine/guard.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "minigame/pointer.h"
#include "presentation/stageinput.h"
#include "windows/pointerprecision.h"

namespace corvant {
namespace {

// Gives a widget the element's name as its object name and returns it, so creating, naming and
// binding fit in one expression.
template <typename T>
T* named(T* widget, const Element& element) {
  widget->setObjectName(QString::fromStdString(element.name()));
  return widget;
}

}  // namespace

TForm17::TForm17(Runtime& rt)
    : AuxiliaryWindow(QStringLiteral("TForm17"), Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      rt_(rt) {
  MiniGameStage& mg = rt.stage.minigame;
  setWindowTitle(QStringLiteral("Pelvaro"));
  views_.add(std::make_unique<WindowView>(mg.window, *this));
  Abook = views_.bind<PagesView>(mg.Abook, named(new QStackedWidget(this), mg.Abook));
  // Pages are added in this order; the lookups below take them by MiniGameStage's page indices,
  // which must match it.
  for (const char* name : {"Default", "Lixo"}) {
    auto* page = new QWidget(Abook);
    page->setObjectName(QString::fromLatin1(name));
    Abook->addWidget(page);
  }
  QWidget* shown = Abook->widget(MiniGameStage::PageDefault);
  QWidget* stores = Abook->widget(MiniGameStage::PageLixo);

  Tela = new PictureWidget(mg.Tela, shown);
  // Tracking delivers moves with no button held, so the pointer is followed while it hovers.
  Tela->setMouseTracking(true);
  connect(Tela, &PictureWidget::moved, this, [this](QMouseEvent* e) {
    // A move passes both the game pixel and the pointer's global screen position.
    miniGamePointerMove(rt_, gamePixelOf(*e), e->globalPosition().toPoint());
  });
  connect(Tela, &PictureWidget::pressed, this,
          [this](QMouseEvent* e) { miniGamePointerPress(rt_, gamePixelOf(*e), e->button()); });
  connect(Tela, &PictureWidget::released, this, [this](QMouseEvent*) { miniGamePointerRelease(rt_); });
  InputReg = views_.bind<TextAreaView>(mg.InputReg, named(new QPlainTextEdit(shown), mg.InputReg));
  // The filter lets inputKey see key presses before the text box does.
  InputReg->installEventFilter(this);

  TMtls = new PictureWidget(mg.TMtls, stores);
  BufFrm = new PictureWidget(mg.BufFrm, stores);
  BufShp = new PictureWidget(mg.BufShp, stores);
  BufFnd = new PictureWidget(mg.BufFnd, stores);
  Memo3 = views_.bind<TextAreaView>(mg.Memo3, named(new QPlainTextEdit(stores), mg.Memo3));
  SG2 = views_.bind<PlainView>(mg.SG2, named(new QWidget(stores), mg.SG2));

  FRate = new QTimer(this);
  FRate->setObjectName(QStringLiteral("FRate"));
  // Each timeout runs one mini-game frame under runGuarded; the TimerView ties the timer to the
  // stage's FRate component.
  connect(FRate, &QTimer::timeout, this, [this] { runGuarded(rt_, [this] { miniGameFrameTick(rt_); }); });
  views_.add(std::make_unique<TimerView>(mg.FRate, *FRate));
}

TForm17::~TForm17() { views_.clear(); }

bool TForm17::eventFilter(QObject* watched, QEvent* event) {
  // A key press that inputKey takes is consumed, so the text box never receives the original
  // event.
  if (watched == InputReg && event->type() == QEvent::KeyPress && inputKey(static_cast<QKeyEvent*>(event)))
    return true;
  return AuxiliaryWindow::eventFilter(watched, event);
}

void TForm17::keyPressEvent(QKeyEvent* e) {
  // The keypad flag and auto-repeat go along with the key to the shared key state.
  keyDown(rt_, e->key(), e->modifiers().testFlag(Qt::KeypadModifier), e->isAutoRepeat());
}

void TForm17::keyReleaseEvent(QKeyEvent* e) { keyUp(rt_, e->isAutoRepeat()); }

// Enter ends the input; typed letters become capitals when the input asks
// for them. True when the key was taken here.
bool TForm17::inputKey(QKeyEvent* e) {
  if (isEnterKey(e->key())) {
    miniGameInputEntered(rt_);
    return true;
  }
  const QString typed = miniGameTypedText(rt_, e->text());
  // When the mini-game leaves the typed text as it is, the key goes on to the text box unchanged.
  if (typed == e->text()) return false;
  // Otherwise a copy carrying the new text is sent (say "a" becoming "A"), and the original is
  // consumed. sendEvent passes the copy through this filter again, so it reaches the box only if
  // inputKey returns false for it.
  QKeyEvent changed(e->type(), e->key(), e->modifiers(), typed, e->isAutoRepeat(), static_cast<ushort>(e->count()));
  QCoreApplication::sendEvent(InputReg, &changed);
  return true;
}

}  // namespace corvant
