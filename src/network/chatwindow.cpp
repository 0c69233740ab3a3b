/*
 * TForm14 builds the chat widgets inside the window's panel, binds each to its stage element
 * through views_, and watches the typing line and the conversation with its own event filter.
 * Enter in the typing line is consumed and posts the line. A press or key in the conversation
 * moves focus to the typing line and is then passed on. The poll clock calls the chat tick only
 * while the application is active.
 */
#include "network/chatwindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include "engine/runtime.h"
#include "network/chatviews.h"
#include "online/chatpoll.h"

namespace corvant {
namespace {

// Returns the same widget, so creating, naming and binding fit in one expression.
template <typename T>
T* named(T* widget, const Element& element) {
  widget->setObjectName(QString::fromStdString(element.name()));
  return widget;
}

bool isEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

TForm14::TForm14(Runtime& rt) : FloatingWindow(rt, rt.stage.window1) {
  ChatWindowStage& st = rt_.stage.chat;
  // Made after the window's picture, so the panel lies above it.
  Chat = views_.bind<PlainView>(st.Chat, named(new QWidget(Pan), st.Chat));
  // The list, the conversation and the typing line are children of Chat, so their positions count
  // from the panel.
  Parts = views_.bind<ListBoxView>(st.Parts, named(new QListWidget(Chat), st.Parts));
  Texto = views_.bind<RichTextView>(st.Texto, named(new QTextEdit(Chat), st.Texto));
  Frase = views_.bind<TextAreaView>(st.Frase, named(new QPlainTextEdit(Chat), st.Frase));
  Frase->installEventFilter(this);
  Texto->installEventFilter(this);
  // Mouse presses on a QTextEdit arrive at its viewport, not at the widget itself.
  Texto->viewport()->installEventFilter(this);

  Chatter = new QTimer(this);
  Chatter->setObjectName(QString::fromStdString(st.Chatter.name()));
  connect(Chatter, &QTimer::timeout, this, [this] {
    // The poll pauses while the player is in another program.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) online::chatTick(rt_);
  });
  views_.add(std::make_unique<TimerView>(st.Chatter, *Chatter));
}

TForm14::~TForm14() {
  // The filters are removed before the views are cleared, so no event reaches eventFilter while
  // they are torn down.
  Frase->removeEventFilter(this);
  Texto->removeEventFilter(this);
  Texto->viewport()->removeEventFilter(this);
  views_.clear();
}

bool TForm14::eventFilter(QObject* watched, QEvent* event) {
  // Consuming Enter keeps the typing line from inserting a line break.
  if (watched == Frase && isEnter(event)) {
    online::chatEnter(rt_);
    return true;
  }
  const bool onTexto = watched == Texto || watched == Texto->viewport();
  if (onTexto && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
    online::chatConversationTouched(rt_);
  return FloatingWindow::eventFilter(watched, event);
}

}  // namespace corvant
