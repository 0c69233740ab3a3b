#pragma once
#include "windows/forms.h"
#include "windows/stageviews.h"

class QListWidget;
class QPlainTextEdit;
class QTextEdit;
class QTimer;

namespace corvant {

// The chat window, which is also floating window 1. It presents the chat
// panel of the stage and hands the poll's ticks, Enter in the typing line
// and touches of the conversation to the chat's own steps.
class TForm14 : public AuxiliaryWindow {
  Q_OBJECT
 public:
  explicit TForm14(Runtime& rt);
  ~TForm14() override;

  QWidget* Pan = nullptr;
  QWidget* Chat = nullptr;
  QListWidget* Parts = nullptr;
  QTextEdit* Texto = nullptr;
  QPlainTextEdit* Frase = nullptr;
  QTimer* Chatter = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Runtime& rt_;
  StageViews views_;
};

}  // namespace corvant
