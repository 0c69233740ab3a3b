#pragma once
// Building request targets from Windows-1252 bytes, as the runtime sends them.
#include <string>
#include <string_view>

namespace corvant::server::testing {

// Every byte but letters and digits as %XX.
inline std::string percentEncode(std::string_view bytes) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
      out += c;
    } else {
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  return out;
}

// The bytes from first to last, in order.
inline std::string byteRange(int first, int last) {
  std::string bytes;
  for (int b = first; b <= last; ++b) bytes += static_cast<char>(b);
  return bytes;
}

}  // namespace corvant::server::testing
