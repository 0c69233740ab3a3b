#pragma once
// The codes that protect cloud saves. Only a salted, deliberately slow hash
// of a code is ever stored, so a copy of the database does not give the codes
// away and every guess costs the guesser the same work.
#include <string>
#include <string_view>

namespace corvant::server {

// A new salted hash of code, as printable ASCII text. Throws std::runtime_error when
// the hash cannot be computed (out of memory).
std::string hashCode(std::string_view code);

// Whether code is the one hash was made from. A malformed hash matches nothing.
bool codeMatches(std::string_view hash, std::string_view code);

}  // namespace corvant::server
