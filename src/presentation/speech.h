#pragma once
// Reading aloud: the texts waiting to be said, in the order the game wrote
// them, over whatever speech engine the program has. The engine says one
// text at a time and tells the queue when it is done; the queue hands it
// the next. The last text queued stays for the player to hear again.
#include <QString>

#include <deque>

namespace corvant {

class SpeechEngine {
 public:
  virtual ~SpeechEngine() = default;
  // Starts saying `text`, dropping whatever it was saying; when it has
  // finished (and only then) it calls SpeechQueue::finished().
  virtual void say(const QString& text) = 0;
  // Falls silent at once; finished() is not called for the text cut off.
  virtual void stop() = 0;
};

class SpeechQueue {
 public:
  // Texts written faster than they can be said (a clock ticking in a
  // label) would otherwise wait for ever: beyond this many, the oldest
  // waiting text is dropped.
  static constexpr size_t kMaxWaiting = 16;

  explicit SpeechQueue(SpeechEngine& engine) : engine_(engine) {}

  // Said at once when nothing is being said, else after what waits. Blank
  // lines and the blanks around each line are left out; a text with
  // nothing left is not queued.
  void add(const QString& text);
  // The engine is done with its text: the next waiting one starts.
  void finished();
  // Ctrl+Space: what waits is dropped and the last text queued is said
  // again from its start.
  void repeatLast();
  // Escape: silence, and nothing waits any more.
  void stop();

  bool speaking() const { return speaking_; }
  const QString& current() const { return current_; }
  const QString& last() const { return last_; }
  const std::deque<QString>& waiting() const { return waiting_; }

  // `text` as it is said: its lines trimmed, blank lines left out.
  static QString spoken(const QString& text);

 private:
  void start(const QString& text);

  SpeechEngine& engine_;
  std::deque<QString> waiting_;
  QString current_;
  QString last_;
  bool speaking_ = false;
};

}  // namespace corvant
