// savenota, qtdnotas, loadnota: notes players leave on the server under a category.
#include <algorithm>

#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/params.h"
#include "engine/runtime.h"
#include "online/endpoints.h"
#include "online/onlineregisters.h"
#include "online/replies.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace corvant {
namespace {

using online::endpointUrl;

// The machine identifier without its last four characters (its "-571"
// ending): enough to tell authors apart without sending the whole of it.
std::string authorCode(const GameState& s) {
  const std::string& id = s.paths.machineId;
  return id.substr(0, id.size() - std::min<size_t>(id.size(), 4));
}

void saveNote(Runtime& rt) {
  std::string author = valueParam(rt, 1);
  std::replace(author.begin(), author.end(), ' ', '_');
  const std::string category = valueParam(rt, 2), note = valueParam(rt, 3);
  const GameState& s = rt.state;
  const std::string url =
      endpointUrl(s.online, "ONsavenota.php",
                  {{"Pfx", s.saveName()}, {"Codx", authorCode(s)}, {"Autor", author}, {"Cat", category}});
  online::postOrFail(rt.http, url, "Nota", note, "ONsavenota.php");
}

void countNotes(Runtime& rt) {
  const int r = registerNumber(numberParam(rt, 1));
  // Both registers are checked before asking, so a failing command sends nothing.
  online::requiredRegister(rt, r);
  online::requiredRegister(rt, r + 1);
  const GameState& s = rt.state;
  const std::string url = endpointUrl(s.online, "ONqtdnotas.php", {{"Pfx", s.saveName()}, {"Cat", valueParam(rt, 2)}});
  const std::string count = online::getOrFail(rt.http, url, "ONqtdnotas.php");
  online::requiredRegister(rt, r) = count;
  online::requiredRegister(rt, r + 1).assign(1, '0');
}

void loadNote(Runtime& rt) {
  const int r = text::parseIntOr(valueParam(rt, 2), 0);
  online::requiredRegister(rt, r);
  const GameState& s = rt.state;
  const std::string url = endpointUrl(s.online, "ONloadnota.php",
                                      {{"Pfx", s.saveName()}, {"Cat", valueParam(rt, 3)}, {"Num", valueParam(rt, 1)}});
  const std::string reply = online::getOrFail(rt.http, url, "ONloadnota.php");
  online::requiredRegister(rt, r) = online::noteText(reply);
}

// clang-format off
const CommandEntry kCommands[] = {
    {"savenota", saveNote},
    {"savenota=", saveNote},
    {"qtdnotas", countNotes},
    {"qtdnotas=", countNotes},
    {"loadnota", loadNote},
    {"loadnota=", loadNote},
};
// clang-format on

}  // namespace

void registerNoteCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
