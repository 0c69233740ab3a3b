#pragma once
// Requests per client address: a token bucket for each address, refilled at
// a steady rate up to a burst. A client that empties its bucket is answered
// 429 until a token has come back, so one address cannot take the workers
// from everyone else.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace corvant::server {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // perSecond 0 lets every request through.
  RateLimiter(int perSecond, int burst) : perSecond_(perSecond), burst_(burst < 1 ? 1 : burst) {}

  // Takes a token for address at now. Zero when the request may go on,
  // otherwise the whole seconds until the next token (at least 1).
  int take(const std::string& address, Clock::time_point now);

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point last;
  };
  void forgetFull(Clock::time_point now);

  const int perSecond_;
  const int burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace corvant::server
