#pragma once
// What the video commands need of the player behind the video panel
// `Palco`. A window that can show films provides it; without one the
// commands show nothing, and nothing links the multimedia libraries here.
#include <QRect>
#include <QUrl>

#include <string>

namespace corvant::media {

class VideoPlayer {
 public:
  virtual ~VideoPlayer() = default;
  // Places the panel, shows it and starts `source`.
  virtual void play(const QUrl& source, const QRect& bounds) = 0;
  // "close", "stop", "pause", "cont", "forward", "reverse"; other words do
  // nothing.
  virtual void control(const std::string& word) = 0;
  // A run is starting: the video ends at once. Before a fresh run its end
  // script runs there and then; before a run that goes on in the current
  // lines it runs once no run is under way.
  virtual void interrupt(bool freshRun) = 0;
  // The script the end of the current (or next) video runs.
  virtual std::string& endScript() = 0;
};

}  // namespace corvant::media
