#pragma once
// Request values as the runtime sends them: Windows-1252 bytes, percent-encoded
// on the wire. Decoding yields the bytes exactly; nothing is read as UTF-8.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvant::server {

// Decodes %XX escapes; every other byte stands for itself ('+' included: the
// runtime's values are plain text, not form-encoded). Empty on a '%' that is
// not followed by two hexadecimal digits.
std::optional<std::string> percentDecode(std::string_view encoded);

// The query of a request target, in order, keys and values decoded.
class Query {
 public:
  // Empty when any key or value is badly encoded.
  static std::optional<Query> parse(std::string_view query);
  // Adds a pair as it is (already decoded).
  void add(std::string key, std::string value) { pairs_.emplace_back(std::move(key), std::move(value)); }
  // Whether any key or value holds a NUL byte (no runtime value does).
  bool hasNul() const;
  // The first value given for key, if any.
  std::optional<std::string> value(std::string_view key) const;

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
};

// Splits a raw request target into its path and query (without the '?').
std::pair<std::string_view, std::string_view> splitTarget(std::string_view target);

}  // namespace corvant::server
