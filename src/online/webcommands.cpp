// download, downlist, getnet?, temnet?, ifnet=, ifnet#, getdata, gettxt, logon, logoff, baseurl: the web and the
// server's files.
#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/driver.h"
#include "engine/linesyntax.h"
#include "engine/params.h"
#include "engine/runtime.h"
#include "online/onlinecheck.h"
#include "online/serverfiles.h"
#include "runtime/files.h"
#include "runtime/scripterror.h"
#include "text/strings.h"

namespace corvant {
namespace {

// A page read into registers: the reply's bytes, or nothing when the request
// failed (no client, a transport failure, an error status).
std::optional<std::string> readPage(Runtime& rt, const std::string& address) {
  if (!rt.http) return std::nullopt;
  HttpReply reply = rt.http->get(address);
  if (!reply.ok) return std::nullopt;
  return std::move(reply.body);
}

// The request lets events in, and a run they start may change the register
// list: the register is checked once the reply is in.
std::string* registerAt(Runtime& rt, int r) {
  if (r < 0 || static_cast<size_t>(r) >= rt.state.registers.size()) return nullptr;
  return &rt.state.registers[static_cast<size_t>(r)];
}

void getData(Runtime& rt) {
  const int first = registerNumber(numberParam(rt, 1));
  const std::string address = valueParam(rt, 2);
  if (!registerAt(rt, first)) return;
  std::string value = readPage(rt, address).value_or(std::string());
  if (std::string* r = registerAt(rt, first)) *r = std::move(value);
}

// Line k of the reply into register first + k; lines past the last register
// are dropped.
void getText(Runtime& rt) {
  const int first = registerNumber(numberParam(rt, 1));
  const std::string address = valueParam(rt, 2);
  if (!registerAt(rt, first)) return;
  const std::vector<std::string> lines = text::splitLines(readPage(rt, address).value_or(std::string()));
  for (size_t k = 0; k < lines.size(); ++k) {
    std::string* r = registerAt(rt, first + static_cast<int>(k));
    if (!r) break;
    *r = lines[k];
  }
}

void jumpWhenOnline(Runtime& rt) {
  const std::string label = valueParam(rt, 1);
  if (!label.empty() && online::isOnline(rt)) continueAsGoto(rt, label);
}

void jumpOnline(Runtime& rt, bool wanted) {
  std::string label = valueParam(rt, 1);
  if (text::contains(label, "&")) label = readLinkAddress(label, rt.state.link);
  if (online::isOnline(rt) == wanted) continueAsGoto(rt, label);
}

void jumpIfOnline(Runtime& rt) { jumpOnline(rt, true); }
void jumpIfOffline(Runtime& rt) { jumpOnline(rt, false); }

void showDownloadPage(Runtime& rt) { rt.stage.Abok1.setCurrentIndex(Stage::PageDown); }

// Every file a list on the server names, from its folder below the download
// root into the adventure folder, with the gauge showing how far it got.
void downloadList(Runtime& rt) {
  // Events come in between the files: the parameters are read once.
  const Params p = Params::copy(rt);
  const std::string folder = p.text(1), list = p.text(2);
  if (folder.empty() || list.empty()) return;
  const std::string folderAddress = online::fileAddress(rt.state.online.downloadRoot, folder) + "/";
  Gauge& gauge = rt.stage.G1;
  const int left = p.text(3).empty() ? 0 : p.numberOr(3, 0);
  const int top = p.text(4).empty() ? 0 : p.numberOr(4, 20);
  const int width = p.numberOr(5, 20);
  gauge.setGeometry(left, top, width, gauge.height());
  gauge.setValue(0);
  if (!rt.http) return;
  rt.http->setRequestHeaders();
  const HttpReply reply = rt.http->get(online::fileAddress(folderAddress, list));
  if (!reply.ok) return;
  const std::vector<std::string> names = text::splitLines(reply.body);
  gauge.setMaximum(static_cast<int>(names.size()) - 1);
  gauge.show();
  std::string refused;
  for (size_t i = 0; i < names.size(); ++i) {
    rt.http->setRequestHeaders();
    gauge.setValue(static_cast<int>(i) + 1);
    gauge.repaintNow();
    rt.http->setTimeouts(5000, 5000);
    rt.pumpEvents();
    const QString into =
        rt.state.paths.adventureFolder.isEmpty() ? rt.state.paths.gameFolder : rt.state.paths.adventureFolder;
    // A file that fails is skipped; one named outside the game folder is
    // never asked for.
    if (online::downloadFile(rt, online::fileAddress(folderAddress, names[i]), into, names[i]) ==
        online::Download::OutsideGameFolder)
      refused += " " + names[i] + files::kOutsideGameFolder;
  }
  gauge.hide();
  rt.interp.trace += refused;
}

// "clear" empties the log file; any other name starts logging to it.
void logOn(Runtime& rt) {
  GameState& s = rt.state;
  const std::string name = valueParam(rt, 1);
  if (name != "clear") return void(s.driver.visitLogName = name);
  const std::string file = s.driver.visitLogName + ".txt";
  const auto path = files::writablePath(s.paths.gameFolder, s.paths.adventureFolder, file);
  if (!path) return void(rt.interp.trace += " " + file + files::kOutsideGameFolder);
  const std::string err = files::writeBytes(*path, {});
  if (!err.empty()) throw ScriptError("Cannot empty the visit log " + files::display(*path) + ": " + err);
}

void logOff(Runtime& rt) { rt.state.driver.visitLogName.clear(); }

// Taken as written: the marker is a piece of an address, never a register.
void setExternalMarker(Runtime& rt) { rt.state.links.externalMarker = rt.interp.P(1); }

const CommandEntry kCommands[] = {
    {"download", showDownloadPage},
    {"downlist", downloadList},
    {"getnet?", jumpWhenOnline},
    {"temnet?", jumpWhenOnline},
    {"ifnet=", jumpIfOnline},
    {"ifnet#", jumpIfOffline},
    {"getdata", getData},
    {"gettxt", getText},
    {"logon", logOn},
    {"logoff", logOff},
    {"baseurl", setExternalMarker},
    {"baseurl=", setExternalMarker},
};

}  // namespace

void registerWebCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
