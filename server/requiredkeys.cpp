/*
 * Reads required keys in turn; the first one that is missing, refused as empty or too long becomes
 * a bad-request refusal.
 */
#include "requiredkeys.h"

namespace corvant::server {

std::string RequiredKeys::need(std::string_view key, Empty empty, std::size_t maxBytes) {
  // After a refusal, later keys are not looked up at all and each gives an empty string.
  if (refusal_) return {};
  const auto value = values_.value(key);
  const std::string name(key);
  if (!value || (empty == Empty::Refused && value->empty())) refusal_ = badRequest(name + " is missing");
  else if (value->size() > maxBytes)
    refusal_ = badRequest(name + " is longer than " + std::to_string(maxBytes) + " bytes");
  return refusal_ ? std::string() : *value;
}

}  // namespace corvant::server
