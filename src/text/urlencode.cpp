/*
 * Percent-encodes bytes: unreserved ASCII passes through, and every other byte becomes % plus two
 * upper-case hex digits.
 */
#include "text/urlencode.h"

namespace corvant::text {

std::string percentEncode(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                       b == '.' || b == '_' || b == '~';
    if (plain) {
      out += c;
    } else {
      out += '%';
      // Byte 0xE9 gives kHex[14] 'E' and then kHex[9] '9', so %E9; the unsigned cast keeps b in
      // 0..255.
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

}  // namespace corvant::text
