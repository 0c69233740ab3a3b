#pragma once
// The keys a request must carry. Reading them one after another keeps a
// handler short: the first one missing or too long becomes the refusal.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "endpoints.h"

namespace corvant::server {

// The width of the key columns (game, category, author, identifier): a longer
// value would fit SQLite but fail on PostgreSQL, so it is refused on both.
inline constexpr std::size_t kMaxKeyBytes = 200;

class RequiredKeys {
 public:
  explicit RequiredKeys(const Query& values) : values_(values) {}

  enum class Empty { Allowed, Refused };
  // The value of key. When it is missing, empty (if refused) or longer than
  // maxBytes, the first such key is remembered and "" is returned.
  std::string need(std::string_view key, Empty empty = Empty::Allowed, std::size_t maxBytes = kMaxKeyBytes);

  // The 400 reply naming the first key that was not usable, if any.
  const std::optional<Reply>& refusal() const { return refusal_; }

 private:
  const Query& values_;
  std::optional<Reply> refusal_;
};

}  // namespace corvant::server
