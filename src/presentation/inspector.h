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
// ended, so it shows the state the run left.
class InspectedStageHooks : public StageHooks {
 public:
  using StageHooks::StageHooks;
  void redrawAuxiliaryWindows() override;
  std::function<void()> runEnded;
};

}  // namespace corvant
