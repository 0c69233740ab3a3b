#pragma once
// Wrong codes per cloud save: after a few within a short window, further
// attempts on that save are refused unchecked until the window has passed, so
// guessing a code takes time as well as work.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace corvant::server {

class AttemptLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  AttemptLimiter(int maxFailures, Clock::duration window) : maxFailures_(maxFailures), window_(window) {}

  // Whether an attempt on key may be checked now.
  bool allowed(const std::string& key, Clock::time_point now);
  // Records a wrong code for key. The window starts at the first one.
  void failed(const std::string& key, Clock::time_point now);

 private:
  struct Entry {
    Clock::time_point start;
    int failures = 0;
  };
  void forgetExpired(Clock::time_point now);

  const int maxFailures_;
  const Clock::duration window_;
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace corvant::server
