/*
 * Gathers the console's plain data from the runtime and game state. groupPlaces pairs each link
 * group with its surface, its display name and whether it is on screen, and both visibleLinks and
 * linksOn collect records through addActive from that list. runLine checks the command word before
 * running the line under the guard, and falls back to the trace when the run fails.
 * InspectedStageHooks holds a paused run in beforeLine by letting events in until the author steps
 * or goes on, and reports each run's end through runEnded.
 */
#include "presentation/inspector.h"

#include <algorithm>

#include "engine/driver.h"
#include "engine/guard.h"
#include "engine/linelist.h"
#include "engine/runtime.h"
#include "runtime/host.h"
#include "runtime/savedgame.h"
#include "world/objects.h"

namespace corvant::inspect {
namespace {

// The registers that exist: 0 to the register count, as far as the list holds.
size_t registerRows(const GameState& s) {
  // Example: with a count of 5 and ten registers there are six rows, 0 to 5; with a count of 20
  // there are ten; a count of -1 or lower gives none.
  return std::min(s.registers.size(), static_cast<size_t>(std::max(s.registerCount, -1) + 1));
}

// The main window's game page is the one showing.
bool gamePageShows(const Stage& st) { return st.Abok0.currentIndex() == Stage::PageDefault; }

// A surface of the viewport notebook shows when its page is the current one.
bool viewportShows(const Stage& st, Stage::ViewportPage page) {
  return gamePageShows(st) && !st.Abok1.isHidden() && st.Abok1.currentIndex() == page;
}

struct GroupPlace {
  LinkGroup group;
  const PictureSurface* surface;
  bool shows;
  std::string name;
};

// Where each group's links lie, and whether that surface is on screen. The
// viewer's hot spots lie on the game screen while the viewer runs.
std::vector<GroupPlace> groupPlaces(const Runtime& rt) {
  const Stage& st = rt.stage;
  // The screen counts as shown only when viewport page 1 shows and neither PanTel nor Tela is
  // hidden.
  const bool tela = viewportShows(st, Stage::Page1) && !st.PanTel.isHidden() && !st.Tela.isHidden();
  // A floating window's links show only when neither the window nor its Imp is hidden.
  auto floatingShows = [](const FloatingWindowStage& w) { return !w.window.isHidden() && !w.Imp.isHidden(); };
  auto inWindow = [](const FloatingWindowStage& w) { return w.window.name() + "." + w.Imp.name(); };
  return {
      {LinkGroup::Screen, &st.Tela, tela, st.Tela.name()},
      {LinkGroup::Panel, &st.TelCmd, gamePageShows(st) && !st.Abok2.isHidden() && !st.TelCmd.isHidden(), st.TelCmd.name()},
      {LinkGroup::Background, &st.Imp, gamePageShows(st) && !st.Imp.isHidden(), st.Imp.name()},
      {LinkGroup::Scrolling, &st.Tela3, viewportShows(st, Stage::Page3) && !st.Tela3.isHidden(), st.Tela3.name()},
      {LinkGroup::Viewer, &st.Tela, tela && st.viewer.active, st.Tela.name()},
      {LinkGroup::Window1, &st.window1.Imp, floatingShows(st.window1), inWindow(st.window1)},
      {LinkGroup::Window2, &st.window2.Imp, floatingShows(st.window2), inWindow(st.window2)},
      {LinkGroup::Window3, &st.window3.Imp, floatingShows(st.window3), inWindow(st.window3)},
  };
}

void addActive(const Runtime& rt, const GroupPlace& place, std::vector<LinkRow>& out) {
  const LinkRange range = linkRange(place.group);
  // Both ends of the group's range are included.
  for (int n = range.first; n <= range.last; ++n) {
    const LinkRecord& rec = rt.state.links.records[static_cast<size_t>(n)];
    if (!rec.active) continue;
    out.push_back({n, place.name, QRect(rec.x, rec.y, rec.width, rec.height), rec.target, rec.kind,
                   rec.picture});
  }
}

}  // namespace

Position position(const Runtime& rt) {
  const GameState& s = rt.state;
  // The text stays empty when the line index lies outside the current lines.
  Position p{s.script, s.driver.lineIndex, {}, rt.interp.runDepth};
  if (s.driver.lineIndex >= 0 && static_cast<size_t>(s.driver.lineIndex) < s.driver.lines.size())
    p.text = s.driver.lines[static_cast<size_t>(s.driver.lineIndex)];
  return p;
}

std::vector<RegisterRow> registers(const GameState& s) {
  std::vector<RegisterRow> rows;
  const size_t count = registerRows(s);
  rows.reserve(count);
  for (size_t n = 0; n < count; ++n)
    rows.push_back({static_cast<int>(n), n < s.registerNames.size() ? s.registerNames[n] : std::string(), s.registers[n]});
  return rows;
}

bool setRegister(GameState& s, int n, std::string value) {
  // The bounds are the same as the rows that registers() lists.
  if (n < 0 || static_cast<size_t>(n) >= registerRows(s)) return false;
  s.registers[static_cast<size_t>(n)] = std::move(value);
  return true;
}

bool setRegisterName(GameState& s, int n, std::string name) {
  // The register must also have a slot in the names list, and the whole list is written to the
  // ".nrg" save file at once.
  if (n < 0 || static_cast<size_t>(n) >= registerRows(s) || static_cast<size_t>(n) >= s.registerNames.size()) return false;
  s.registerNames[static_cast<size_t>(n)] = std::move(name);
  writeSaveFile(s, s.saveName() + ".nrg", s.registerNames);
  return true;
}

std::vector<ObjectRow> objects(const GameState& s) {
  std::vector<ObjectRow> rows;
  const size_t count = objectCount(s);
  rows.reserve(count);
  for (size_t i = 0; i < count; ++i)
    rows.push_back({objectField(s, i, ObjectField::Key), objectField(s, i, ObjectField::Name),
                    objectField(s, i, ObjectField::Location)});
  return rows;
}

std::vector<ExitRow> exits(const GameState& s) {
  std::vector<ExitRow> rows;
  // Each exits entry is named by the direction word at the same index.
  for (size_t d = 0; d < s.exits.size(); ++d) rows.push_back({kDirectionWords[d], s.exits[d]});
  return rows;
}

std::vector<LinkRow> visibleLinks(const Runtime& rt) {
  std::vector<LinkRow> rows;
  for (const GroupPlace& place : groupPlaces(rt))
    if (place.shows) addActive(rt, place, rows);
  // Groups are gathered in surface order, so the rows are sorted by record number.
  std::sort(rows.begin(), rows.end(), [](const LinkRow& a, const LinkRow& b) { return a.record < b.record; });
  return rows;
}

std::vector<LinkRow> linksOn(const Runtime& rt, const PictureSurface& surface) {
  std::vector<LinkRow> rows;
  for (const GroupPlace& place : groupPlaces(rt)) {
    if (place.surface != &surface) continue;
    // The viewer group shares Tela with the screen group and adds its links only while the viewer
    // is active; other groups are added whether their surface shows or not.
    if (place.group == LinkGroup::Viewer && !rt.stage.viewer.active) continue;
    addActive(rt, place, rows);
  }
  return rows;
}

LineOutcome runLine(Runtime& rt, const std::string& line) {
  LineOutcome out;
  const LineList typed{line};
  const ParsedLine& parsed = typed.parsed(0);
  // This is worked out from the parsed line before the run, so it holds even when the run fails.
  out.unknownWord = parsed.kind == LineKind::Command && !rt.commands.find(parsed.word);
  out.ok = runGuarded(rt, [&] { out.traced = runConsoleLine(rt, line); });
  // On failure, the traced text becomes the trace's latest recent line, when there is one.
  if (!out.ok) {
    const auto recent = rt.trace->recent().lines();
    if (!recent.empty()) out.traced = recent.back();
  }
  return out;
}

}  // namespace corvant::inspect

namespace corvant {

InspectedStageHooks::InspectedStageHooks(Runtime& rt) : StageHooks(rt), rt_(rt) { watchesLines = true; }

void InspectedStageHooks::beforeLine() {
  // Example: step() sets the count to 1; the held loop ends, the count drops to 0 and this line
  // runs, so the next line holds again.
  if (!paused_) return;
  if (steps_ > 0) {
    --steps_;
    return;
  }
  // Holding is a count, so a nested run that holds while an outer one is held also counts.
  ++holding_;
  if (held) held();
  // The wait also ends when the host is quitting, so a held run never blocks the program's exit.
  while (paused_ && steps_ == 0 && !rt_.host.quitting()) {
    rt_.pumpEvents();
    if (paused_ && steps_ == 0) rt_.host.sleepMs(kHoldStepMs);
  }
  --holding_;
  if (steps_ > 0) --steps_;
}

void InspectedStageHooks::redrawAuxiliaryWindows() {
  // The base redraw runs first, so the console reads the state after the windows are redrawn.
  StageHooks::redrawAuxiliaryWindows();
  if (runEnded) runEnded();
}

}  // namespace corvant
