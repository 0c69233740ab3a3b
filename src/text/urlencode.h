#pragma once
// Script texts in web addresses: Windows-1252 bytes, percent-encoded one by
// one, so blanks, "|", "&" and accented letters reach the server as they are.
#include <string>
#include <string_view>

namespace corvant::text {

// Every byte but letters, digits and "-._~" as %XX (upper-case hex).
std::string percentEncode(std::string_view bytes);

}  // namespace corvant::text
