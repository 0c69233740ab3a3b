#pragma once
// The whole program: the runtime and its eight windows, created in their
// fixed order (the engine form last, so nothing in the main window's creation
// can run a script).
#include <memory>

#include "engine/runtime.h"
#include "runtime/host.h"
#include "runtime/startup.h"

namespace corvant {

namespace media {
class AudioDevice;
}
class HttpClient;
class FileFetcher;

class StageHooks;
class DebugConsole;
class QtSpeechEngine;
class ReadAloud;
class TForm1;
class TForm10;
class TForm14;
class TForm15;
class TForm16;
class TForm17;
class TForm1F;
class TForm3;

class Program {
 public:
  Program(Host& host, const LaunchOptions& launch);
  ~Program();

  bool startedOk() const;
  // Shows the opening screen.
  void show();
  // A click on the opening picture, delivered as the player's would be.
  void clickOpeningPicture();
  // Writes the configuration and saved game and leaves the multiplayer
  // group (once).
  void shutdown();

  Runtime& runtime() { return rt_; }
  TForm1& mainWindow() { return *form1_; }
  TForm10& monitorWindow() { return *form10_; }
  TForm1F& backdropWindow() { return *form1F_; }
  TForm17& miniGameWindow() { return *form17_; }
  TForm14& window1() { return *form14_; }
  TForm15& window2() { return *form15_; }
  TForm16& window3() { return *form16_; }
  // The authors' console; null unless started with --debug.
  DebugConsole* debugConsole() { return console_.get(); }
  // Reading aloud, when the player asked for it and a speech engine speaks.
  ReadAloud* readAloud() { return readAloud_.get(); }

 private:
  void startReadingAloud();
  // How long the exit step waits for the server when leaving the group.
  static constexpr int kLeaveTimeoutMs = 3000;
  std::unique_ptr<media::AudioDevice> audio_;
  Runtime rt_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<HttpClient> chatHttp_;
  std::unique_ptr<FileFetcher> fetcher_;
  std::unique_ptr<StageHooks> hooks_;
  bool shutDown_ = false;
  std::unique_ptr<TForm1> form1_;
  std::unique_ptr<TForm10> form10_;
  std::unique_ptr<TForm14> form14_;
  std::unique_ptr<TForm15> form15_;
  std::unique_ptr<TForm16> form16_;
  std::unique_ptr<TForm17> form17_;
  std::unique_ptr<TForm1F> form1F_;
  std::unique_ptr<TForm3> form3_;
  std::unique_ptr<DebugConsole> console_;
  std::unique_ptr<QtSpeechEngine> speech_;
  std::unique_ptr<ReadAloud> readAloud_;
};

// Ends the event loop on SIGTERM and SIGINT, so shutdown saves as on any
// other way out.
void installQuitSignals(Host& host);

}  // namespace corvant
