#pragma once
// A server for the multiplayer and chat tests, and requests as the runtime
// sends them.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "freshserver.h"
#include "percent.h"

namespace corvant::server::testing {

// Every byte from 1 to 255 but those in left_out.
inline std::string everyByteBut(std::string_view leftOut) {
  std::string out;
  for (int c = 1; c < 256; ++c)
    if (leftOut.find(static_cast<char>(c)) == std::string_view::npos) out += static_cast<char>(c);
  return out;
}

// Polls until done() holds or the deadline passes; whether it held.
inline bool eventually(const std::function<bool()>& done, std::chrono::seconds deadline = std::chrono::seconds(15)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

class MultiplayerServer : public FreshServerTest {
 protected:
  // GET of an endpoint with its query (already encoded).
  RawReply get(const std::string& endpoint, const std::string& query) {
    return getRequest(server->port(), "/corvant/xolmu/" + endpoint + "?" + query);
  }
  RawReply post(const std::string& endpoint, const std::string& query, const std::string& field,
                const std::string& value) {
    return postForm(server->port(), "/corvant/xolmu/" + endpoint + "?" + query, field, value);
  }

  // The runtime's requests.
  RawReply join(const std::string& group, const std::string& name, const std::string& location = "sala",
                const std::string& tag = "") {
    return get("MPentragrp.php", "Pfx=Game&Grp=" + percentEncode(group) +
                                     "&Opc=in&Jog=" + percentEncode(name + "|" + location + "|" + tag));
  }
  RawReply leave(const std::string& group, const std::string& name) {
    return get("MPentragrp.php",
               "Pfx=Game&Grp=" + percentEncode(group) + "&Opc=out&Jog=" + percentEncode(name + "|sala|"));
  }
  std::string groups() { return get("MPgetgrupos.php", "Pfx=Game").body; }
  std::string players(const std::string& group) {
    return get("MPgetjogadores.php", "Pfx=Game&Grp=" + percentEncode(group)).body;
  }
  RawReply chatPoll(const std::string& group, const std::string& location, const std::string& nick, long long after) {
    return get("MPgetmsg.php", "Pfx=Game&Grupo=" + percentEncode(group) + "&Posic=" + percentEncode(location) +
                                   "&Nick=" + percentEncode(nick) + "&NuMsg=" + std::to_string(after));
  }
  RawReply chatPost(const std::string& group, const std::string& location, const std::string& nick,
                    const std::string& text) {
    return post(
        "MPputmsg.php",
        "Pfx=Game&Grupo=" + percentEncode(group) + "&Posic=" + percentEncode(location) + "&Nick=" + percentEncode(nick),
        "Texto", text);
  }
  RawReply participants(const std::string& group, const std::string& location, const std::string& nick) {
    return get("MPgetjgs.php", "Pfx=Game&Grupo=" + percentEncode(group) + "&Posic=" + percentEncode(location) +
                                   "&Nick=" + percentEncode(nick));
  }
};

}  // namespace corvant::server::testing
