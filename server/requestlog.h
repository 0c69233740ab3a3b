#pragma once
// One line per request on the standard error: method, path, status and the
// milliseconds from routing to the reply. The query is never logged: it may
// carry a player's codes.
#include <string>
#include <string_view>

namespace corvant::server {

// Marks the start of this thread's current request.
void requestStarted();
// The log line for a finished request; the time is the one since
// requestStarted() on this thread, or 0 for a request rejected before it.
std::string requestLine(std::string_view method, std::string_view target, int status);
void logRequest(std::string_view method, std::string_view target, int status);

}  // namespace corvant::server
