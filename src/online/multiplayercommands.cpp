// multiplayer, mp_grupo, mp_getgrupos, mp_getjogadores, mp_putjogpos, mp_getdtime, mp_getreg, mp_putreg,
// mp_getobj, mp_putobj, mp_gettag, mp_puttag, mp_geterro: players of one game sharing registers, objects and
// their positions through the server.
#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/driver.h"
#include "engine/linesyntax.h"
#include "engine/params.h"
#include "engine/runtime.h"
#include "engine/scriptfiles.h"
#include "online/endpoints.h"
#include "online/multiplayer.h"
#include "online/onlineregisters.h"
#include "online/replies.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace corvant {
namespace {

using online::endpointUrl;
using online::kFieldsPerObject;
using online::withHeaders;

MultiplayerState& mpOf(Runtime& rt) { return rt.state.online.multiplayer; }

std::string get(Runtime& rt, const char* endpoint, std::initializer_list<online::QueryKey> keys) {
  return online::getOrFail(withHeaders(rt.http), endpointUrl(rt.state.online, endpoint, keys), endpoint);
}

void switchMultiplayer(Runtime& rt) {
  const std::string mode = valueParam(rt, 1);
  MultiplayerState& mp = mpOf(rt);
  if (mode == "on") mp.on = true;
  if (mode != "off") return;
  mp.on = false;
  // Everything the player carries stays behind, not only what is marked.
  if (!mp.player.empty() && !mp.group.empty()) online::dropObjects(rt, rt.http, online::Drop::Carried);
  mp.group.clear();
  mp.player.clear();
  mp.tag.clear();
}

// Items from register r on, each followed by an empty register that ends the
// list, as far as the last register.
void storeList(Runtime& rt, int r, std::string_view data) {
  const online::ItemList list = online::readItemList(data);
  const int last = online::lastRegister(rt.state);
  for (const std::string& item : list.items) {
    if (r >= last) return;
    reg(rt, r++) = item;
    reg(rt, r).clear();
  }
  // An item without its "|" is not taken; what follows the list is cleared,
  // so no old entry reads as part of it.
  if (list.unterminated)
    for (int i = r + 1; i <= last; ++i) reg(rt, i).clear();
}

// The group list needs no group; the player list asks for one and reads
// nothing without it.
void readList(Runtime& rt, int registerParam, const char* endpoint, const std::optional<std::string>& group) {
  MultiplayerState& mp = mpOf(rt);
  mp.error.clear();
  const auto r = text::parseInt(numberParam(rt, registerParam));
  if (!r || *r > rt.state.registerCount) return;
  reg(rt, *r).clear();
  if (!mp.on || (group && group->empty())) return;
  const std::string reply = group ? get(rt, endpoint, {{"Pfx", rt.state.saveName()}, {"Grp", *group}})
                                  : get(rt, endpoint, {{"Pfx", rt.state.saveName()}});
  if (const auto data = online::successData(reply)) return storeList(rt, *r, *data);
  mp.error = reply;
}

void listGroups(Runtime& rt) { readList(rt, 1, "MPgetgrupos.php", std::nullopt); }
void listPlayers(Runtime& rt) { readList(rt, 2, "MPgetjogadores.php", valueParam(rt, 1)); }

void sendPosition(Runtime& rt) {
  const MultiplayerState& mp = mpOf(rt);
  if (!mp.on || mp.group.empty() || mp.player.empty()) return;
  get(rt, "MPputjogpos.php",
      {{"Pfx", rt.state.saveName()}, {"Grp", mp.group}, {"Jog", online::positionLine(rt.state)}});
}

void serverDateTime(Runtime& rt) {
  MultiplayerState& mp = mpOf(rt);
  mp.error.clear();
  const int r = registerNumber(numberParam(rt, 1));
  if (r > rt.state.registerCount || !mp.on || mp.group.empty()) return;
  const std::string mode = valueParam(rt, 2);
  const std::string reply = get(rt, "MPgetdtime.php", {{"Pfx", rt.state.saveName()}, {"Grp", mp.group}, {"Mdo", mode}});
  const auto data = online::successData(reply);
  if (!data) return void(mp.error = reply);
  if (mode != "decdata") return void(reg(rt, r) = std::string(*data));
  const auto parts = online::splitDateTime(*data);
  const int last = online::lastRegister(rt.state);
  for (int k = 0; k < static_cast<int>(parts.size()) && r + k <= last; ++k)
    reg(rt, r + k) = parts[static_cast<size_t>(k)];
}

// A join may name the script the player continues in: the run goes on at
// its line 1, as after `script`.
void continueInJoinScript(Runtime& rt, std::string_view data) {
  GameState& s = rt.state;
  std::string name(data);
  if (text::contains(name, "&")) name = readLinkAddress(name, s.link);
  name = translateAlias(rt, name);
  if (name.empty() || !plainScriptExists(s, name)) return;
  s.script = name;
  readScript(s, name, ScriptSource::PlainOnly, s.driver.lines);
  s.driver.lineIndex = 0;
}

void joinOrLeave(Runtime& rt) {
  const std::string group = valueParam(rt, 1), player = valueParam(rt, 3), label = valueParam(rt, 4);
  std::string option = valueParam(rt, 2);
  if (group.empty() || player.empty()) return;
  if (option == "entrar") option = "in";
  if (option == "sair") option = "out";
  if (option != "in" && option != "out") return;
  MultiplayerState& mp = mpOf(rt);
  if (!mp.on) return;
  mp.error.clear();
  const std::string position = online::positionLine(rt.state, player);
  const std::string reply =
      get(rt, "MPentragrp.php", {{"Pfx", rt.state.saveName()}, {"Grp", group}, {"Opc", option}, {"Jog", position}});
  const auto data = online::successData(reply);
  if (!data) {
    mp.error = reply;
    return continueAsGoto(rt, label);
  }
  if (option == "in") {
    mp.group = group;
    mp.player = player;
    mp.lastMessage = 0;
    return continueInJoinScript(rt, *data);
  }
  online::dropObjects(rt, rt.http, online::Drop::Marked);
  mp.group.clear();
  mp.player.clear();
}

// Start register and count of mp_getreg and mp_putreg, when the range lies
// inside the registers.
struct RegisterRange {
  int first = 0, count = 1;
};
std::optional<RegisterRange> sharedRange(Runtime& rt) {
  RegisterRange range;
  range.first = registerNumber(numberParam(rt, 1));
  const std::string count = valueParam(rt, 2);
  range.count = text::parseIntOr(count.empty() ? "1" : count, 1);
  const int registers = rt.state.registerCount;
  if (range.first > registers || registers - range.first < range.count) return std::nullopt;
  return range;
}

void getSharedRegisters(Runtime& rt) {
  const auto range = sharedRange(rt);
  if (!range) return;
  MultiplayerState& mp = mpOf(rt);
  mp.error.clear();
  if (!mp.on) return;
  const std::string reply = get(rt, "MPgetreg.php",
                                {{"Grp", mp.group},
                                 {"Pfx", rt.state.saveName()},
                                 {"Reg", std::to_string(range->first)},
                                 {"Qtd", std::to_string(range->count)}});
  const auto data = online::successData(reply);
  if (!data) return void(mp.error = reply);
  const std::vector<std::string> values = online::readFields(*data, range->count);
  for (int k = 0; k < range->count; ++k) reg(rt, range->first + k) = values[static_cast<size_t>(k)];
}

void putSharedRegisters(Runtime& rt) {
  const auto range = sharedRange(rt);
  if (!range) return;
  MultiplayerState& mp = mpOf(rt);
  mp.error.clear();
  if (!mp.on) return;
  std::string values;
  for (int k = 0; k < range->count; ++k) {
    if (k) values += '|';
    values += reg(rt, range->first + k);
  }
  const std::string url = endpointUrl(rt.state.online, "MPputreg.php",
                                      {{"Grp", mp.group},
                                       {"Pfx", rt.state.saveName()},
                                       {"Reg", std::to_string(range->first)},
                                       {"Qtd", std::to_string(range->count)}});
  const std::string reply = online::postOrFail(withHeaders(rt.http), url, "Txt", values, "MPputreg.php");
  if (!online::successData(reply)) mp.error = reply;
}

// Objects are named in P1 exactly as written: no register substitution.
void putSharedObject(Runtime& rt) {
  const std::string name = rt.interp.P(1);
  if (name.empty()) return;
  MultiplayerState& mp = mpOf(rt);
  mp.error.clear();
  const std::vector<std::string>& records = rt.state.objectRecords;
  for (size_t i = 0; i < records.size() / kFieldsPerObject; ++i) {
    if (records[i * kFieldsPerObject] != name) continue;
    if (mp.on) online::postObject(rt, rt.http, static_cast<int>(i));
    return;
  }
}

// The first object of the name the group holds takes the group's fields 1
// to 7; the name stays as it is.
void getSharedObject(Runtime& rt) {
  const std::string name = rt.interp.P(1);
  if (name.empty()) return;
  MultiplayerState& mp = mpOf(rt);
  mp.error.clear();
  std::vector<std::string>& records = rt.state.objectRecords;
  for (size_t i = 0; i < records.size() / kFieldsPerObject; ++i) {
    if (records[i * kFieldsPerObject] != name || !mp.on) continue;
    const std::string reply =
        get(rt, "MPgetobj.php", {{"Grp", mp.group}, {"Pfx", rt.state.saveName()}, {"Obj", std::to_string(i)}});
    const auto data = online::successData(reply);
    if (!data || data->empty()) continue;
    // Events ran while the request waited; the records may have changed.
    if (records.size() < (i + 1) * kFieldsPerObject) return;
    const std::vector<std::string> fields = online::readFields(*data, kFieldsPerObject);
    for (size_t k = 1; k < kFieldsPerObject; ++k) records[i * kFieldsPerObject + k] = fields[k];
    return;
  }
}

// Register P1 for the tag and error commands; nothing above the register count.
std::optional<int> tagRegister(Runtime& rt) {
  const int r = registerNumber(numberParam(rt, 1));
  if (r > rt.state.registerCount) return std::nullopt;
  return r;
}

void getTag(Runtime& rt) {
  if (const auto r = tagRegister(rt)) reg(rt, *r) = mpOf(rt).tag;
}
void putTag(Runtime& rt) {
  if (const auto r = tagRegister(rt)) mpOf(rt).tag = reg(rt, *r);
}
void getError(Runtime& rt) {
  if (const auto r = tagRegister(rt)) reg(rt, *r) = mpOf(rt).error;
}

// clang-format off
const CommandEntry kCommands[] = {
    {"multiplayer", switchMultiplayer},
    {"multiplayer=", switchMultiplayer},
    {"mp_getgrupos", listGroups},
    {"mp_getjogadores", listPlayers},
    {"mp_putjogpos", sendPosition},
    {"mp_getdtime", serverDateTime},
    {"mp_getdatetime", serverDateTime},
    {"mp_grupo", joinOrLeave},
    {"mp_getreg", getSharedRegisters},
    {"mp_getreg=", getSharedRegisters},
    {"mp_putreg", putSharedRegisters},
    {"mp_putreg=", putSharedRegisters},
    {"mp_getobj", getSharedObject},
    {"mp_getobj=", getSharedObject},
    {"mp_putobj", putSharedObject},
    {"mp_putobj=", putSharedObject},
    {"mp_gettag", getTag},
    {"mp_gettag=", getTag},
    {"mp_puttag", putTag},
    {"mp_puttag=", putTag},
    {"mp_geterro", getError},
    {"mp_geterro=", getError},
};
// clang-format on

}  // namespace

void registerMultiplayerCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
