#pragma once
// TForm17, the mini-game window: borderless, always on top, a view of the
// stage's mini-game components. Its mouse and keys go to the mini-game's
// input functions; it runs nothing itself.
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTimer>

#include "windows/forms.h"
#include "windows/picturewidget.h"
#include "windows/stageviews.h"

namespace corvant {

struct Runtime;

class TForm17 : public AuxiliaryWindow {
  Q_OBJECT
 public:
  explicit TForm17(Runtime& rt);
  ~TForm17() override;
  // The mini-game always stays with the game window while it shows.
  bool followsMainWindow() const override { return isVisible(); }

  QStackedWidget* Abook = nullptr;
  PictureWidget* Tela = nullptr;
  QPlainTextEdit* InputReg = nullptr;
  PictureWidget* TMtls = nullptr;
  PictureWidget* BufFrm = nullptr;
  PictureWidget* BufShp = nullptr;
  PictureWidget* BufFnd = nullptr;
  QPlainTextEdit* Memo3 = nullptr;
  QWidget* SG2 = nullptr;
  QTimer* FRate = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Keys held while the mini-game has the focus count as held in the game:
  // `inkey` and `stop` read the one key state both windows share.
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;

 private:
  bool inputKey(QKeyEvent* e);

  Runtime& rt_;
  StageViews views_;
};

}  // namespace corvant
