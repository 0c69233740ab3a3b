#pragma once
// What the authors' console (--debug) shows and changes, as plain data
// without widgets: where the run is, the registers with their names, the
// objects, the exits, the links of the surfaces on screen, and one typed
// line run through the guarded entry point. The console window only
// presents these.
#include <QRect>

#include <functional>
#include <string>
#include <vector>

#include "presentation/stagehooks.h"

namespace corvant {

struct Runtime;
struct GameState;
class PictureSurface;

namespace inspect {

struct Position {
  std::string script;
  int line = 0;      // the line index, as the trace counts lines
  std::string text;  // that line of the current lines; empty past their end
  int runs = 0;      // runs under way; 0 while the game waits for the player
};
Position position(const Runtime& rt);

struct RegisterRow {
  int number = 0;
  std::string name;
  std::string value;
};
// Registers 0 to the register count, with their names.
std::vector<RegisterRow> registers(const GameState& s);
// False when `n` is no register. The value is kept like any a script sets,
// and saved with the game after the next run.
bool setRegister(GameState& s, int n, std::string value);
// Names a register and writes the name list at once, as the script command
// does. False when `n` is no register.
bool setRegisterName(GameState& s, int n, std::string name);

struct ObjectRow {
  std::string key;
  std::string name;
  std::string location;
};
std::vector<ObjectRow> objects(const GameState& s);

struct ExitRow {
  std::string direction;  // the game's word: "norte", "sul", ...
  std::string script;     // empty: no exit that way
};
// The current location's exits, all eight directions.
std::vector<ExitRow> exits(const GameState& s);

struct LinkRow {
  int record = 0;
  // The surface's own name: "Tela", "TelCmd", ...; a floating window's
  // with its window's: "TForm14.Imp".
  std::string surface;
  // As the link was given, in the surface's pixels; both edges belong to
  // the link, so it covers one pixel more each way.
  QRect area;
  std::string target;
  std::string kind;
  std::string picture;
};
// The active links of the surfaces that show, by record number.
std::vector<LinkRow> visibleLinks(const Runtime& rt);
// The active links that lie on `surface`, whether it shows or not.
std::vector<LinkRow> linksOn(const Runtime& rt, const PictureSurface& surface);

struct LineOutcome {
  bool ok = false;
  // What the line traced; for a failure, the trace's line with the message.
  std::string traced;
  // The line is a command whose word no command knows, so it did nothing.
  bool unknownWord = false;
};
// Runs one typed line in the current state (the driver's runConsoleLine),
// through the guarded entry point: a failure is reported as any run's is.
LineOutcome runLine(Runtime& rt, const std::string& line);

}  // namespace inspect

// The stage's run steps, which also tell the console when each run has
// ended, so it shows the state the run left, and hold a paused run before
// its next line. A held run lets events in, as `pausa` does, so the console
// answers (and a click or a tick may start a nested run, which holds too)
// until the author steps, which lets one line run and holds before the next,
// or goes on. A jump's target line runs in the same step as the jump.
class InspectedStageHooks : public StageHooks {
 public:
  explicit InspectedStageHooks(Runtime& rt);
  void redrawAuxiliaryWindows() override;
  void beforeLine() override;

  void pause() { paused_ = true; }
  void step() { steps_ = 1; }
  void goOn() {
    paused_ = false;
    steps_ = 0;
  }
  bool paused() const { return paused_; }
  // A run is held before a line right now.
  bool holding() const { return holding_ > 0; }

  std::function<void()> runEnded;
  // A run has begun to hold before a line.
  std::function<void()> held;

 private:
  // How long a held run sleeps between two looks at the events.
  static constexpr int kHoldStepMs = 10;
  Runtime& rt_;
  bool paused_ = false;
  int steps_ = 0;
  int holding_ = 0;
};

}  // namespace corvant
