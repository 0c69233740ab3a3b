#pragma once
// The game server's endpoints as the notes, cloud and multiplayer commands
// reach them. Their requests never catch a failure: no client, no reply or
// an error status ends the running script.
#include <initializer_list>
#include <string>
#include <string_view>

#include "runtime/http.h"
#include "runtime/onlinestate.h"

namespace corvant::online {

struct QueryKey {
  const char* name;
  std::string value;  // the script's Windows-1252 bytes, encoded here
};

// prefix + path + "?" + name=value&..., the keys in the order given.
std::string endpointUrl(const OnlineState& online, std::string_view path, std::initializer_list<QueryKey> keys);

// The reply's body. `endpoint` names the request in the error; the address
// itself is left out, because it may carry a cloud code.
std::string getOrFail(HttpClient* http, const std::string& url, std::string_view endpoint);
std::string postOrFail(HttpClient* http, const std::string& url, const std::string& field, const std::string& value,
                       std::string_view endpoint);

}  // namespace corvant::online
