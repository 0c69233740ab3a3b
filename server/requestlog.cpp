#include "requestlog.h"

#include <chrono>
#include <cstdio>
#include <optional>

namespace corvant::server {
namespace {

thread_local std::optional<std::chrono::steady_clock::time_point> started;

// Control bytes and spaces in a path would break the one-line format.
std::string printable(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7f) {
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

void requestStarted() { started = std::chrono::steady_clock::now(); }

std::string requestLine(std::string_view method, std::string_view target, int status) {
  double ms = 0;
  if (started) {
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - *started).count();
    started.reset();
  }
  const std::string_view path = target.substr(0, target.find('?'));
  char timing[32];
  std::snprintf(timing, sizeof timing, "%.2f", ms);
  return printable(method) + ' ' + printable(path) + ' ' + std::to_string(status) + ' ' + timing + "ms";
}

void logRequest(std::string_view method, std::string_view target, int status) {
  const std::string line = requestLine(method, target, status) + '\n';
  // One write per line keeps lines from several threads whole.
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace corvant::server
