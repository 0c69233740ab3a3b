#pragma once
// The authors' console (--debug): a window beside the game showing, live,
// where the run is, the last trace lines, the registers with their names
// (editable), the objects, the exits and the links of the surfaces on
// screen, with a line that runs one script line in the current state.
// It presents presentation/inspector; it refreshes just after a run ends,
// when a run holds, and on a slow clock while it shows.
#include <QWidget>

#include <cstdint>
#include <vector>

class QCheckBox;
class QPushButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QTabWidget;
class QTimer;

namespace corvant {

struct Runtime;
class ConsoleTraceSink;
class InspectedStageHooks;
class PictureWidget;
class LinkOutline;

class DebugConsole : public QWidget {
  Q_OBJECT
 public:
  // `hooks` tell it when runs end and hold paused runs; `surfaces` are the
  // picture surfaces whose links can be outlined; `shortcutWindow` carries
  // Ctrl+Shift+D, which shows the console again.
  DebugConsole(Runtime& rt, InspectedStageHooks& hooks, const ConsoleTraceSink& traceSink,
               const std::vector<PictureWidget*>& surfaces, QWidget* shortcutWindow);
  ~DebugConsole() override;

  // Shows it for the first time, beside the game's window.
  void showBeside(const QWidget& window);
  // Shows it in front, from wherever the author is.
  void bringUp();
  // Reads the state afresh.
  void refresh();
  // Runs one line typed into the command line.
  void runTyped(const QString& line);

  // Whether the links are outlined over the surfaces.
  void setOutlines(bool on);
  bool outlines() const;

  QTabWidget* tabs = nullptr;
  QLabel* where = nullptr;
  QPushButton* pause = nullptr;
  QPushButton* step = nullptr;
  QPushButton* goOn = nullptr;
  QLineEdit* traceFilter = nullptr;
  QPlainTextEdit* trace = nullptr;
  QTableWidget* registers = nullptr;
  QTableWidget* objects = nullptr;
  QTableWidget* exits = nullptr;
  QTableWidget* links = nullptr;
  QCheckBox* outline = nullptr;
  QLineEdit* command = nullptr;
  QPlainTextEdit* answers = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refreshTrace(bool force);
  void refreshRegisters();
  void registerEdited(int row, int column);
  void refreshOutlines();

  void refreshButtons();

  Runtime& rt_;
  InspectedStageHooks& hooks_;
  const ConsoleTraceSink& traceSink_;
  std::vector<LinkOutline*> outlines_;
  QTimer* clock_ = nullptr;
  QTimer* soon_ = nullptr;
  uint64_t traceSeen_ = 0;
  bool filling_ = false;
  // The lines typed, oldest first, and where Up and Down are in them.
  QStringList history_;
  qsizetype historyAt_ = 0;
};

}  // namespace corvant
