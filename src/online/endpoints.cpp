/*
 * Builds server addresses from the online prefix and turns a request's outcome into its body or a
 * ScriptError. A null client fails with the offline message before anything is sent, and a reply
 * that is not ok fails with the client's own error text.
 */
#include "online/endpoints.h"

#include "runtime/scripterror.h"
#include "text/urlencode.h"

namespace corvant::online {
namespace {

std::string bodyOrFail(const HttpReply& reply, std::string_view endpoint) {
  if (reply.ok) return reply.body;
  throw ScriptError("The request to " + std::string(endpoint) + " failed: " + reply.error);
}

[[noreturn]] void offline(std::string_view endpoint) {
  throw ScriptError("The request to " + std::string(endpoint) + " failed: there is no network here");
}

}  // namespace

// The first key takes '?' and each later one '&'; with no keys the address ends at the path. Only
// the values are percent-encoded, not the names.
std::string endpointUrl(const OnlineState& online, std::string_view path, std::initializer_list<QueryKey> keys) {
  std::string url = online.prefix();
  url += path;
  char separator = '?';
  for (const QueryKey& key : keys) {
    url += separator;
    url += key.name;
    url += '=';
    url += text::percentEncode(key.value);
    separator = '&';
  }
  return url;
}

std::string getOrFail(HttpClient* http, const std::string& url, std::string_view endpoint) {
  // offline throws, so the call below never runs with a null client.
  if (!http) offline(endpoint);
  return bodyOrFail(http->get(url), endpoint);
}

std::string postOrFail(HttpClient* http, const std::string& url, const std::string& field, const std::string& value,
                       std::string_view endpoint) {
  if (!http) offline(endpoint);
  return bodyOrFail(http->postForm(url, field, value), endpoint);
}

}  // namespace corvant::online
