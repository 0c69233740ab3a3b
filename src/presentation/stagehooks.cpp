#include "presentation/stagehooks.h"


#include <cstdio>

#include "engine/driver.h"
#include "engine/guard.h"
#include "runtime/scripterror.h"
#include "engine/scriptfiles.h"
#include "media/music.h"
#include "media/video.h"
#include "presentation/floating.h"
#include "presentation/htmlpage.h"
#include "presentation/layout.h"
#include "presentation/overlay.h"
#include "presentation/pictures.h"
#include "presentation/textviewer.h"
#include "presentation/viewer.h"
#include "presentation/rain.h"
#include "runtime/filefetcher.h"
#include "runtime/files.h"
#include "engine/runtime.h"
#include "runtime/savedgame.h"
#include "runtime/serveraddress.h"
#include "runtime/startup.h"
#include "text/cp1252.h"
#include "world/commandline.h"
#include "world/mappage.h"

namespace corvant {

void StageHooks::beforeRun(bool fresh) {
  media::stopVideoForRun(rt_, fresh);
  viewerBackgroundsFollowSwitch(rt_);
  clearViewerLabel(rt_);
}

void StageHooks::resetInputsForFreshRun() {
  media::stopVideoForRun(rt_, true);
  hideInputBoxes(rt_);
  rt_.stage.Abok0.setCurrentIndex(Stage::PageDefault);
  resetTextViewerForFreshRun(rt_);
}

void StageHooks::setRunTimer(int intervalMs) {
  if (intervalMs <= 0) return rt_.stage.RunTimer.stop();
  rt_.stage.RunTimer.start(intervalMs);
}

void StageHooks::presentBuffers() {
  Stage& st = rt_.stage;
  stampOverlayForPresent(rt_);
  const std::optional<ScreenModel> model = rt_.state.modelo.model();
  // While the viewer is on, the screen shows it; what scripts draw waits.
  if (model == ScreenModel::Picture && st.viewer.active) presentViewer(rt_, st.Tela);
  else if (model == ScreenModel::Picture) st.Tela.copyIn(st.screenBuffer);
  if (model == ScreenModel::Monitor) st.monitor.Monitor.setPicture(st.monitor.monitorBuffer);
  // The panel's own flag, not whether it is on screen yet: the first run
  // draws it while the opening page still covers the game page.
  if (!st.Abok2.isHidden()) st.TelCmd.setPicture(st.panelBuffer);
  if (model == ScreenModel::Scrolling) {
    if (st.Tela3.size() != st.TelMod3.picture().size()) st.Tela3.resize(st.TelMod3.picture().size());
    if (!st.viewer.active || st.Tela3.picture().size() != st.TelMod3.picture().size()) showScrollingPage(st);
    if (st.viewer.active) presentViewer(rt_, st.Tela3);
  }
}

void StageHooks::autoRelayout() { corvant::autoRelayout(rt_); }

namespace {

void resetScreenForScript(Runtime& rt) {
  TextSettings& t = rt.state.text;
  t.lineHeight = t.underlineOffset = 0;
  t.linkLineSize = 1;
  rt.state.screen.clickScript.clear();
  rt.state.links.reset();
  rt.stage.Tela.setCursor(Qt::ArrowCursor);
}

}  // namespace

void StageHooks::resetPresentationForFreshRun() {
  resetScreenForScript(rt_);
  switchViewerOff(rt_);
  stopRain(rt_);
}

// `script` keeps the viewer and the rain: only a fresh run switches them off.
void StageHooks::resetLinksForScriptSwitch() { resetScreenForScript(rt_); }

// Each fresh run starts from the configured text settings (the link colours
// stay as scripts set them); the HTML page starts again from its header.
void StageHooks::reloadTextSettings() {
  loadTextSettings(rt_, LinkColours::Keep);
  clearSubtitles(rt_);
  if (rt_.stage.Abok1.currentIndex() == Stage::Page2) html::rebuildPage(rt_.state);
}

// The floating windows show what was drawn for them and take their shapes.
void StageHooks::redrawAuxiliaryWindows() { refreshFloatingWindows(rt_); }

void StageHooks::refreshAfterRun() {
  Stage& st = rt_.stage;
  const std::optional<ScreenModel> model = rt_.state.modelo.model();
  // A prompt the run opened keeps the keyboard. The components' own flags
  // count: the first run ends before the window is shown.
  if ((model == ScreenModel::Text || model == ScreenModel::Picture) && !st.Input.isHidden() && st.InputReg.isHidden())
    st.Input.setFocus();
  if (st.Abok1.currentIndex() == Stage::PageMapa) refreshMapView(rt_);
  // A run that added nothing to the page (a timer tick, say) leaves the
  // shown page as it is instead of closing it again.
  if (model == ScreenModel::Html && !rt_.state.page.buffer.empty() && html::pageChangedSinceCompleted(rt_.state))
    completeAndShowPage(rt_);
}

void StageHooks::prepareRunSurfaces() { fitEffectsBuffer(rt_); }

void saveAtExit(Runtime& rt) {
  const Stage& st = rt.stage;
  const WindowGeometry g{st.window.x(), st.window.y(), st.Abok0.width(), st.Abok0.height()};
  for (const auto& err : shutdownSave(rt.state, g)) rt.host.showError(err);
}

void completeAndShowPage(Runtime& rt) {
  GameState& s = rt.state;
  html::completePage(s);
  const QString path = files::join(s.paths.gameFolder, "tmp.htm");
  const std::string page = html::pageFileText(s);
  const std::string err = files::writeBytes(path, page);
  if (!err.empty()) throw ScriptError("Cannot write the page file " + files::display(path) + ": " + err);
  rt.stage.WebB.showFile(path);
  rt.pumpEvents();
}

bool openGame(Runtime& rt, const LaunchOptions& launch) {
  GameState& s = rt.state;
  Stage& st = rt.stage;
  s.paths.commandArg = text::fromQString(launch.commandArg);
  s.paths.gameFolder = launch.gameFolder;
  s.paths.machineId = machineIdentifier(launch.gameFolder);
  s.paths.gameName = text::fromQString(launch.gameName);

  std::vector<StartupMessage> messages = readConfiguration(s);
  if (!messages.empty() && messages.front().fatal) {
    rt.host.showError(messages.front().text);
    return false;
  }
  s.online.fetchFiles = s.config.isOn(cfg::kDownloadMissing);
  s.online.checkDates = s.config.isOn(cfg::kDownloadByDate);
  for (const std::string& problem : configureServer(s.online, launch.gameFolder))
    std::fprintf(stderr, "corvant: %s\n", problem.c_str());
  if (s.config.isOn(cfg::kDownloadAll) && s.online.fetcher) s.online.fetcher->fetchListed(s);
  const WindowSize size = configuredWindowSize(s, messages);
  for (const auto& m : messages) rt.host.showError(m.text);
  s.configHadProblems = !messages.empty();

  st.Abok0.setCurrentIndex(Stage::PageDefault);
  const QRect whole(0, 0, size.width, size.height);
  st.window.resize(whole.size());
  st.Abok0.setGeometry(whole);
  st.Imp.setGeometry(whole);
  st.TelAber.setGeometry(whole);
  rt.pumpEvents();

  const std::string& opening = s.config.at(cfg::kOpeningPicture);
  if (!opening.empty()) {
    try {
      loadPicture(rt, opening, Surface::TelAber);
    } catch (const std::exception& e) {
      rt.host.showError("The picture " + opening + " cannot be shown: " + e.what());
    }
  }
  st.Abok0.setCurrentIndex(Stage::PageAbertura);
  return true;
}

namespace {

void applyGameLoadLayout(Runtime& rt) {
  const std::vector<std::string> problems = applyLayoutAtGameLoad(rt);
  if (problems.empty()) return;
  rt.state.configHadProblems = true;
  std::string message = "Some layout values of " +
                        files::display(files::join(rt.state.paths.gameFolder, rt.state.paths.gameName + ".ini")) +
                        " do not convert; defaults are used instead:";
  for (const auto& p : problems) message += "\n  " + p;
  rt.host.showError(message);
}

// Every surface starts the game empty, in the background colour.
void clearAll(Runtime& rt) {
  Stage& st = rt.stage;
  st.MsgMd0.clear();
  st.Input.clear();
  st.Msg.clear();
  const QColor background = backgroundColour(rt);
  st.Tela.picture().fill(background);
  st.Tela.update();
  st.screenBuffer.fill(background);
  st.TelMod3.picture().fill(background);
  st.TelMod3.setDrawnText(QString());
  showScrollingPage(st);
  st.TelCmd.picture().fill(background);
  st.TelCmd.update();
  rt.pumpEvents();
}

}  // namespace

void startGame(Runtime& rt) {
  GameState& s = rt.state;
  Stage& st = rt.stage;
  if (s.saveName().empty() || s.gameLoaded) return;
  // Before the first load the adventure folder is empty: the working directory.
  if (!scriptExists(s, "start")) {
    std::fprintf(stderr, "corvant: no start.scp or start.scx in the working directory; ending.\n");
    rt.pumpEvents();
    rt.host.sleepMs(200);
    rt.host.requestQuit(0, QuitBy::Script);
    return;
  }
  st.window.hide();
  rt.pumpEvents();
  const std::string error = loadGame(s, s.saveName());
  if (!error.empty()) {
    s.loadFailed = true;
    rt.host.showError(error + "\n\nThe game cannot start; nothing was saved, so the files on disk are unchanged.");
    rt.host.requestQuit(1, QuitBy::Script);
    return;
  }
  st.RunTimer.stop();
  hideInputBoxes(rt);
  applyGameLoadLayout(rt);
  clearAll(rt);
  st.Abok0.setCurrentIndex(Stage::PageDefault);
  st.Abok1.setCurrentIndex(Stage::Page1);
  st.Abok2.setCurrentIndex(0);
  rt.pumpEvents();

  if (media::isMusicPlaying(rt)) media::stopMusic(rt);
  s.script = s.iniScp;
  applyScreenModel(rt, ScreenModelSetting::fromText(s.config.at(cfg::kScreenModel)));
  if (s.script.empty()) s.script = "start";
  runGuarded(rt, [&rt] { freshRun(rt, rt.state.script); });
  rt.pumpEvents();
  st.window.repaintNow();
  st.window.show();
  rt.pumpEvents();
}

}  // namespace corvant
