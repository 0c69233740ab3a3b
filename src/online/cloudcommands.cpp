// upRegs, dwRegs: the registers, state and objects saved on the server under a code.
#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/params.h"
#include "engine/runtime.h"
#include "online/endpoints.h"
#include "online/onlinecheck.h"
#include "online/onlineregisters.h"
#include "online/replies.h"
#include "runtime/scripterror.h"
#include "text/strings.h"

namespace corvant {
namespace {

using online::requiredRegister;

constexpr const char* kNoInternet = "Sem internet!";
constexpr const char* kNoIdentifier = "Precisa informar um Idx fixo...";
constexpr const char* kNoCode = "Precisa informar uma senha v\xE1lida...";
// A "100" reply that ends before the save is whole.
constexpr const char* kIncomplete = "Dados incompletos!";
constexpr const char* kUpload = "xolmu/qvUPregs.php";
constexpr const char* kDownload = "xolmu/qvDWregs.php";

// The identifier and code from registers P1 and P2, and the status
// register P3. The code is never traced or logged.
struct CloudKeys {
  std::string identifier, code;
  int status = 0;
};

// The keys, or nothing when one is missing (the status register says which).
std::optional<CloudKeys> readKeys(Runtime& rt) {
  CloudKeys keys;
  const int idReg = registerNumber(numberParam(rt, 1)), codeReg = registerNumber(numberParam(rt, 2));
  keys.status = registerNumber(numberParam(rt, 3));
  keys.identifier = requiredRegister(rt, idReg);
  keys.code = requiredRegister(rt, codeReg);
  if (keys.identifier.empty()) {
    requiredRegister(rt, keys.status) = kNoIdentifier;
    return std::nullopt;
  }
  if (keys.code.empty()) {
    requiredRegister(rt, keys.status) = kNoCode;
    return std::nullopt;
  }
  requiredRegister(rt, keys.status);  // a status register that does not exist fails before anything is sent
  return keys;
}

void upload(Runtime& rt) {
  if (!online::isOnline(rt)) return void(requiredRegister(rt, registerNumber(numberParam(rt, 3))) = kNoInternet);
  const auto keys = readKeys(rt);
  if (!keys) return;
  GameState& s = rt.state;
  const std::string registersUrl = online::endpointUrl(s.online, kUpload,
                                                       {{"Pfx", s.saveName()},
                                                        {"Idx", keys->identifier},
                                                        {"Codigo", keys->code},
                                                        {"Script", s.script},
                                                        {"ScpRet", s.retScp},
                                                        {"Posic", s.posic},
                                                        {"Cmd", "0"}});
  const std::string status =
      online::postOrFail(rt.http, registersUrl, "RegsObj", text::joinLines(s.registers), kUpload);
  rt.pumpEvents();
  requiredRegister(rt, keys->status) = status;
  if (s.objectRecords.empty()) return;

  std::string objects;
  for (const std::string& line : s.objectRecords) objects += line + '|';
  const std::string objectsUrl = online::endpointUrl(
      s.online, kUpload, {{"Pfx", s.saveName()}, {"Idx", keys->identifier}, {"Codigo", keys->code}, {"Cmd", "1"}});
  online::postOrFail(rt.http, objectsUrl, "RegsObj", objects, kUpload);
  rt.pumpEvents();
}

void download(Runtime& rt) {
  const auto keys = readKeys(rt);
  if (!keys) return;
  GameState& s = rt.state;
  const std::string url = online::endpointUrl(
      s.online, kDownload, {{"Pfx", s.saveName()}, {"Idx", keys->identifier}, {"Codigo", keys->code}});
  const online::CloudDownload reply = online::readCloudDownload(online::getOrFail(rt.http, url, kDownload));
  rt.pumpEvents();
  if (reply.cutShort) return void(requiredRegister(rt, keys->status) = kIncomplete);
  if (!reply.save) return void(requiredRegister(rt, keys->status) = reply.status);

  // The status register is numbered in the new list: it must be there before
  // anything is replaced.
  online::CloudSave save = *reply.save;
  if (keys->status >= static_cast<int>(save.registers.size()) || keys->status > s.registerCount)
    throw ScriptError("Register " + std::to_string(keys->status) + " is not among the " +
                      std::to_string(save.registers.size()) + " registers of the downloaded save");
  s.registers = std::move(save.registers);
  s.objectRecords = std::move(save.objectRecords);
  s.posic = std::move(save.posic);
  s.retScp = std::move(save.retScp);
  s.script = std::move(save.script);
  requiredRegister(rt, keys->status) = reply.status;
}

// clang-format off
const CommandEntry kCommands[] = {
    {"upRegs", upload},
    {"uploadRegs", upload},
    {"dwRegs", download},
    {"downRegs", download},
};
// clang-format on

}  // namespace

void registerCloudCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
