#pragma once
// Counts the sound the mixer puts through one channel, or through its whole
// output (MIX_CHANNEL_POST), for tests that must let a stretch of sound go by:
// they wait until the mixer has mixed it, not for a time on the clock, so a
// busy machine whose audio thread lags behind cannot fool them.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <SDL_mixer.h>

#include <atomic>
#include <cstdint>

namespace corvant::test {

class MixedAudio {
 public:
  // The sound device must be open. A channel's count stops when the channel
  // stops playing: the mixer drops its effects then.
  explicit MixedAudio(int channel) : channel_(channel) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0)
      bytesPerSecond_ = static_cast<double>(frequency) * channels * SDL_AUDIO_BITSIZE(format) / 8;
    registered_ = bytesPerSecond_ > 0 && Mix_RegisterEffect(channel_, &MixedAudio::count, nullptr, this) != 0;
  }
  ~MixedAudio() {
    if (registered_) Mix_UnregisterEffect(channel_, &MixedAudio::count);
  }
  MixedAudio(const MixedAudio&) = delete;
  MixedAudio& operator=(const MixedAudio&) = delete;

  double seconds() const { return registered_ ? static_cast<double>(bytes_.load()) / bytesPerSecond_ : 0; }

  enum class Events { Deliver, Hold };
  // Waits until `more` seconds of sound have gone through the mixer there;
  // false when they did not within a generous deadline. With Events::Deliver
  // the GUI thread's events run meanwhile, and once more at the end for what
  // the mixer posted during the last stretch.
  bool waitFor(double more, Events events = Events::Deliver, int timeoutMs = 10000) const {
    if (!registered_) return false;
    const double until = seconds() + more;
    const QDeadlineTimer deadline(timeoutMs);
    while (seconds() < until) {
      if (deadline.hasExpired()) return false;
      if (events == Events::Deliver) QCoreApplication::processEvents();
      QThread::msleep(5);
    }
    if (events == Events::Deliver) QCoreApplication::processEvents();
    return true;
  }

 private:
  // The audio thread, holding the audio lock: count, nothing more.
  static void count(int /*channel*/, void* /*stream*/, int length, void* self) {
    static_cast<MixedAudio*>(self)->bytes_ += static_cast<std::uint64_t>(length);
  }

  int channel_;
  double bytesPerSecond_ = 0;
  bool registered_ = false;
  std::atomic<std::uint64_t> bytes_{0};
};

}  // namespace corvant::test
