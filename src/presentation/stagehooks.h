#pragma once
// The steps of a run that belong to the stage, and the start of a game: the
// opening screen, the click that loads the game, its first run. They work on
// the stage alone, so a game runs the same with or without windows.
#include <string>

#include "engine/runhooks.h"

namespace corvant {

struct Runtime;
struct LaunchOptions;

class StageHooks : public RunHooks {
 public:
  explicit StageHooks(Runtime& rt) : rt_(rt) {}

  void beforeRun(bool fresh) override;
  void resetInputsForFreshRun() override;
  void setRunTimer(int intervalMs) override;
  void presentBuffers() override;
  void autoRelayout() override;
  void resetPresentationForFreshRun() override;
  void resetLinksForScriptSwitch() override;
  void reloadTextSettings() override;
  void refreshAfterRun() override;
  void redrawAuxiliaryWindows() override;
  void prepareRunSurfaces() override;

 private:
  Runtime& rt_;
};

// Reads the configuration and lays out the opening screen. False when the
// game cannot start at all (no configuration); every problem has been
// reported through the host.
bool openGame(Runtime& rt, const LaunchOptions& launch);

// The click on the opening picture: loads the saved game, lays the window
// out and runs the first script. A game folder without a start script ends
// the program.
void startGame(Runtime& rt);

// Writes the configuration and the saved game as the program ends.
void saveAtExit(Runtime& rt);

// Model "2": writes the page file and shows it.
void completeAndShowPage(Runtime& rt);

}  // namespace corvant
