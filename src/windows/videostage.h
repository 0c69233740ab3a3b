#pragma once
// The player behind the video panel `Palco`: a QMediaPlayer showing in a
// QVideoWidget that fills `Cine`, the one way every video ends, and the
// mouse on the picture, which answers to the picture screen's links.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUrl>

#include <string>

#include "media/videoplayer.h"

class QAudioOutput;
class QMediaPlayer;
class QMouseEvent;
class QVideoWidget;
class QWindow;

namespace corvant {
struct Runtime;
class TForm1;
}  // namespace corvant

namespace corvant::media {

class VideoStage : public QObject, public VideoPlayer {
  Q_OBJECT
 public:
  // The stage of the window's video panel, when one was made, else null.
  static VideoStage* find(const TForm1& window);

  // Made with the window; the player itself waits for the first video.
  VideoStage(Runtime& rt, TForm1& window);
  ~VideoStage() override;

  // The panel is shown: video commands are control words.
  bool showing() const;
  // Places the panel, shows it and starts `source`.
  void play(const QUrl& source, const QRect& bounds) override;
  // "close", "stop", "pause", "cont", "forward", "reverse"; other words do
  // nothing.
  void control(const std::string& word) override;
  // The end of a video, whatever ended it: stop, close, hide, then the end
  // script as a fresh run. Does nothing once the video has ended.
  void finish();
  // A run is starting: the video ends at once. Before a fresh run its end
  // script runs there and then, as finish() runs it; before a run that goes
  // on in the current lines it runs once no run is under way.
  void interrupt(bool freshRun) override;
  std::string& endScript() override { return endScript_; }

  QMediaPlayer* player() const { return player_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void makePlayer();
  void stopAndClose();
  // Asks for finish() from the event loop, for the video playing now only.
  void finishLater();
  // Runs the end script as a fresh run as soon as no run is under way, so
  // that it never starts in the middle of another run's lines.
  void runWhenIdle(const std::string& script);
  void reportFailure(const QString& why);
  // Ends the video as a failure when it is still loading after a while.
  void watchLoad();
  QPoint onScreen(QPoint videoPos) const;
  void hover(QPoint videoPos);
  void press(QMouseEvent* e, bool doubleClick);
  void release(QMouseEvent* e);

  Runtime& rt_;
  TForm1& window_;
  QMediaPlayer* player_ = nullptr;
  QAudioOutput* audio_ = nullptr;
  QVideoWidget* video_ = nullptr;
  // The native window the video widget may draw in; it, not the widget,
  // gets the mouse where it exists.
  QPointer<QWindow> videoWindow_;
  // A video is on and its end has not been handled yet.
  bool active_ = false;
  // Counts the videos started, so a late signal of one cannot end the next.
  unsigned generation_ = 0;
  unsigned reported_ = 0;
  QString sourceName_;
  std::string endScript_;
};

}  // namespace corvant::media
