#pragma once
#include "windows/forms.h"
#include "windows/stageviews.h"

class QListWidget;
class QPlainTextEdit;
class QTextEdit;
class QTimer;

namespace corvant {

// Floating window 1, which also carries the chat. Above its picture, in its
// panel Pan, it presents the chat panel of the stage and hands the poll's
// ticks, Enter in the typing line and touches of the conversation to the
// chat's own steps.
class TForm14 : public FloatingWindow {
  Q_OBJECT
 public:
  explicit TForm14(Runtime& rt);
  ~TForm14() override;

  QWidget* Chat = nullptr;
  QListWidget* Parts = nullptr;
  QTextEdit* Texto = nullptr;
  QPlainTextEdit* Frase = nullptr;
  QTimer* Chatter = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace corvant
