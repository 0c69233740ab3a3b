#pragma once
// Ties the game state, the interpreter, the command table and the program's
// windows together. Command handlers receive it.
#include <chrono>
#include <memory>
#include <random>

#include "engine/commandtable.h"
#include "engine/gameclock.h"
#include "engine/interpreter.h"
#include "engine/runhooks.h"
#include "engine/trace.h"
#include "runtime/gamestate.h"
#include "runtime/host.h"
#include "runtime/http.h"
#include "stage/stage.h"

namespace corvant {

namespace media {
class AudioDevice;
class VideoPlayer;
}  // namespace media

struct Runtime {
  explicit Runtime(Host& host);

  GameState state;
  // What the game shows; the windows present it.
  Stage stage;
  Interpreter interp;
  GameClock clock;
  CommandTable commands;
  Host& host;
  // The presentation side of a run; a do-nothing set until windows attach.
  RunHooks* hooks;
  // Sound output, owned by the program; null where nothing may sound.
  media::AudioDevice* audio = nullptr;
  // The player behind the video panel, where a window provides one.
  media::VideoPlayer* video = nullptr;
  // The game's web client (owned by the program); null where nothing may
  // reach the network.
  HttpClient* http = nullptr;
  // The chat panel's own client, so its poll never waits on the game's
  // requests (and keeps cookies of its own).
  HttpClient* chatHttp = nullptr;
  std::unique_ptr<TraceSink> trace;
  // Where every draw of chance a script makes (`reg?`) comes from: one
  // generator for the game, seeded from the system when the runtime starts.
  // Seeding it again (random.seed(n)) replays the same draws.
  std::mt19937 random{std::random_device{}()};

  void pumpEvents() {
    host.pumpEvents();
    lastPump_ = std::chrono::steady_clock::now();
  }
  // For steps that run many times in a row (loading each picture of a
  // screen): keeps the window answering without repainting it for every
  // step, which would cost more than the steps themselves.
  void pumpEventsNowAndThen() {
    if (pumpDue()) pumpEvents();
  }
  // True once events have waited long enough that pumpEventsNowAndThen lets
  // them in.
  bool pumpDue() const { return std::chrono::steady_clock::now() - lastPump_ >= kPumpInterval; }
  // Back to the do-nothing hooks, when the windows go away.
  void detachHooks() { hooks = &noHooks_; }

 private:
  static constexpr std::chrono::milliseconds kPumpInterval{40};
  RunHooks noHooks_;
  std::chrono::steady_clock::time_point lastPump_{};
};

}  // namespace corvant
