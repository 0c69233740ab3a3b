#pragma once
// What the engine asks of the program around it: processing pending events,
// waiting, ending the application, the error box. The application supplies
// the Qt version; tests supply their own.
#include <string>

#include "runtime/failurereport.h"

namespace corvant {

enum class QuitBy { Script, Player };

class Host {
 public:
  virtual ~Host() = default;
  // Delivers pending window events (clicks, keys, timer ticks); any of them
  // may start a nested run.
  virtual void pumpEvents() = 0;
  virtual void sleepMs(int ms) = 0;
  // Asks the event loop to end; shutdown follows when control returns to it.
  // A script's own request (`encerrar`) lets the rest of its run go on; the
  // player's (closing the window, the end button, SIGTERM, SIGINT) also
  // stops every run under way at its next line, so a script that loops for
  // ever cannot keep the program from ending and saving.
  virtual void requestQuit(int exitCode, QuitBy who = QuitBy::Script) = 0;
  // True once the program has been asked to end: long waits stop early so
  // that shutdown is not held up.
  virtual bool quitting() const = 0;
  // True once the player has asked the program to end: runs stop.
  virtual bool runsStopped() const = 0;
  // The standard error box. `message` is Windows-1252 text.
  virtual void showError(const std::string& message) = 0;
  // A run abandoned by a failure: what, where and the lines run before it.
  // Shown in the error box, after which the game goes on; a headless game
  // ends.
  virtual void runFailed(const FailureReport& report) { showError(reportText(report)); }
  // Opens a document or address with the desktop's default handler.
  virtual void openExternal(const std::string& target) = 0;
  // The operating system's product name, e.g. "Debian GNU/Linux 12 (bookworm)".
  virtual std::string productName() const = 0;
};

// The real thing: QCoreApplication, QThread, QMessageBox, QDesktopServices.
class QtHost : public Host {
 public:
  void pumpEvents() override;
  void sleepMs(int ms) override;
  void requestQuit(int exitCode, QuitBy who = QuitBy::Script) override;
  bool quitting() const override { return quitting_ || signalled(); }
  bool runsStopped() const override { return stopped_ || signalled(); }
  // The exit code asked for, once quitting.
  int exitCode() const { return exitCode_; }
  // Called from the SIGTERM and SIGINT handlers, where little may be done:
  // marks the request, which waits and the line loop see at once, even in a
  // run that never lets events through. The event loop then hears of it
  // through the signal's own wake-up and ends.
  static void noteQuitSignal() noexcept;
  void showError(const std::string& message) override;
  // The report on stderr and, unless errors are quiet, in a box of its own:
  // the place, the lines run before (scrollable) and a button that copies
  // the whole report.
  void runFailed(const FailureReport& report) override;
  void openExternal(const std::string& target) override;
  std::string productName() const override;
  // Tests and batch runs set this to keep message boxes off the screen.
  bool quietErrors = false;

 private:
  static bool signalled() noexcept;
  bool quitting_ = false;
  bool stopped_ = false;
  int exitCode_ = 0;
};

}  // namespace corvant
