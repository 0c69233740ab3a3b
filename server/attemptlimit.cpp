#include "attemptlimit.h"

namespace corvant::server {
namespace {

// Above this many remembered saves, expired entries are dropped, so guesses
// spread over many identifiers cannot grow the table without end.
constexpr std::size_t kPruneAbove = 4096;

}  // namespace

bool AttemptLimiter::allowed(const std::string& key, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(key);
  if (found == entries_.end()) return true;
  if (now - found->second.start >= window_) {
    entries_.erase(found);
    return true;
  }
  return found->second.failures < maxFailures_;
}

void AttemptLimiter::failed(const std::string& key, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (entries_.size() > kPruneAbove) forgetExpired(now);
  Entry& entry = entries_[key];
  if (entry.failures == 0 || now - entry.start >= window_) entry = {now, 0};
  ++entry.failures;
}

void AttemptLimiter::forgetExpired(Clock::time_point now) {
  std::erase_if(entries_, [&](const auto& item) { return now - item.second.start >= window_; });
}

}  // namespace corvant::server
