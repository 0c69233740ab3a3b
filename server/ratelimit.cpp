#include "ratelimit.h"

#include <algorithm>
#include <cmath>

namespace corvant::server {
namespace {

// Above this many remembered addresses, those whose bucket has filled up
// again are dropped: a full bucket is what a new address gets anyway, so
// forgetting it changes nothing, and many addresses cannot grow the table
// without end.
constexpr std::size_t kPruneAbove = 4096;

}  // namespace

int RateLimiter::take(const std::string& address, Clock::time_point now) {
  if (perSecond_ <= 0) return 0;
  std::lock_guard lock(mutex_);
  if (buckets_.size() > kPruneAbove) forgetFull(now);
  const auto [found, added] = buckets_.try_emplace(address, Bucket{static_cast<double>(burst_), now});
  Bucket& bucket = found->second;
  if (!added) {
    const double elapsed = std::chrono::duration<double>(now - bucket.last).count();
    bucket.tokens = std::min<double>(burst_, bucket.tokens + std::max(0.0, elapsed) * perSecond_);
    bucket.last = std::max(bucket.last, now);
  }
  if (bucket.tokens >= 1) {
    bucket.tokens -= 1;
    return 0;
  }
  return std::max(1, static_cast<int>(std::ceil((1 - bucket.tokens) / perSecond_)));
}

void RateLimiter::forgetFull(Clock::time_point now) {
  std::erase_if(buckets_, [&](const auto& item) {
    const double elapsed = std::chrono::duration<double>(now - item.second.last).count();
    return item.second.tokens + elapsed * perSecond_ >= burst_;
  });
}

}  // namespace corvant::server
