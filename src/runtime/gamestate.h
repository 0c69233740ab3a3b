#pragma once
// Everything the main window owns, as plain data without widgets, so most
// engine code and tests need no window.
#include <QString>

#include <array>
#include <string>
#include <vector>

#include "runtime/config.h"
#include "runtime/driverstate.h"
#include "runtime/inputstate.h"
#include "runtime/linktable.h"
#include "runtime/mapstate.h"
#include "runtime/onlinestate.h"
#include "runtime/pagestate.h"
#include "runtime/screenmodel.h"
#include "runtime/screenstate.h"
#include "runtime/soundslots.h"
#include "runtime/textsettings.h"

namespace corvant {

// Folders are native paths ending in "/" (or empty, meaning the working
// directory). Names that scripts give are Windows-1252 text joined onto them.
struct Paths {
  QString gameFolder;
  QString adventureFolder;  // empty until the first game load
  QString graphicsFolder;
  std::string gameName;
  std::string saveName;
  std::string fileBase;  // "file:///..." prefix of links in the HTML page
  std::string machineId;
  std::string commandArg;  // first program argument; "xz" selects two monitors
};

struct LinkParams {
  std::string prm, prx, pry, ptx, pty;
  void clear() { *this = LinkParams{}; }
};

enum class Direction { North, South, East, West, Up, Down, In, Out };
constexpr int kDirectionCount = 8;
// The words scripts name the exits by, in the order of Direction.
inline constexpr std::array<const char*, kDirectionCount> kDirectionWords = {
    "norte", "sul", "leste", "oeste", "subir", "descer", "entrar", "sair"};

struct GameState {
  Paths paths;
  ConfigList config;

  // State variables carried in the configuration file.
  std::string iniScp = "start";
  std::string script = "start";
  std::string retScp = "start";
  std::string objeto;
  std::string posic;
  ScreenModelSetting modelo = ScreenModel::Picture;
  int registerCount = 250;
  std::string language;
  std::string vocabularyScript;  // the command line's vocabulary (index 17)
  bool autoRelayout = true;
  std::string carriedValue;

  const std::string& saveName() const { return paths.saveName; }
  // IniScp, Script, RetScp, Objeto and Posic from configuration lines 6 to 10.
  void takeScriptVariables() {
    iniScp = config.at(cfg::kIniScp);
    script = config.at(cfg::kScript);
    retScp = config.at(cfg::kRetScp);
    objeto = config.at(cfg::kObjeto);
    posic = config.at(cfg::kPosic);
  }

  // Registers 0..registerCount and their names (the saved ".rgs"/".nrg").
  std::vector<std::string> registers;
  std::vector<std::string> registerNames;
  // Object keys (".obz") and the flat records, eight lines per object (".obx").
  std::vector<std::string> objectList;
  std::vector<std::string> objectRecords;
  std::array<std::string, kDirectionCount> exits;
  MapState map;
  InputState input;
  // The picture viewer's mode; empty while the viewer is not running.
  std::string viewerMode;

  DriverState driver;
  PageState page;
  ScreenState screen;
  bool questionFlag = false;
  LinkParams link;
  LinkTable links;

  // Text stores: the text buffer and the memo text (lines joined by CR LF).
  TextSettings text;
  DecorationState decoration;
  // The six sound slots: names, loop flags, levels and started marks.
  media::SoundSlots soundSlots;
  // The text size the last text box of `display=` used; the next one's
  // default height.
  int textSize = 0;
  // The two hidden text stores: the text buffer that model "1" collects text
  // blocks in, and the memo text of models "3" and "4".
  std::string textBuffer;
  std::string memoText;
  int typingDelay = 7;

  // The server's address and the multiplayer state.
  OnlineState online;

  // True once a game load has completed; until then nothing may overwrite the
  // saved-game files, because the lists do not hold a real game.
  bool gameLoaded = false;
  // True once the configuration file has been read.
  bool configLoaded = false;
  // Start-up reported problems with the configuration file: before it is
  // rewritten, the file as its author wrote it is kept beside it.
  bool configHadProblems = false;
  // A game load that failed: shutdown then writes nothing, so the files on
  // disk keep the last good game.
  bool loadFailed = false;
};

}  // namespace corvant
