#pragma once
// Building request targets from Windows-1252 bytes, as the runtime sends them.
#include <string>
#include <string_view>

#include "text/urlencode.h"

namespace corvant::server::testing {

// Request values as the runtime encodes them.
using text::percentEncode;

// The bytes from first to last, in order.
inline std::string byteRange(int first, int last) {
  std::string bytes;
  for (int b = first; b <= last; ++b) bytes += static_cast<char>(b);
  return bytes;
}

}  // namespace corvant::server::testing
