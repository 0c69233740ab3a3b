#pragma once
// What is read aloud of the stage: the texts the game writes to the message
// strip, the text-mode page, the subtitles, the text viewer and the command
// line and input box. It listens to those components beside their views and
// notes which of them changed; flush() then queues what each one gained
// since it was last read, in the order they changed.
//
// Games write a text in pieces (`msg+` after `msg+`, the typing effect one
// letter at a time, the page scrolling a line at a time), so a change is
// not read when it happens but at the next flush, which the program calls
// once the texts have rested (the run ended or waits). Only what the script
// wrote is read: what the player types reaches the components past their
// listeners.
#include <functional>
#include <memory>
#include <vector>

#include "stage/element.h"

namespace corvant {

struct Stage;
class SpeechQueue;

class Narrator {
 public:
  // `changed` is called at every change that will have something to read at
  // the next flush (the program starts its wait there).
  Narrator(Stage& stage, SpeechQueue& queue, std::function<void()> changed = {});
  ~Narrator();
  Narrator(const Narrator&) = delete;
  Narrator& operator=(const Narrator&) = delete;

  void flush();
  // What changed since the last flush counts as read without being queued
  // (the player silenced the reading).
  void passOver();

  // What a text area shows now that it did not when it was last read: the
  // text after `before` when the text goes on from it, after the longest
  // run of whole lines that ends `before` and begins `now` (a page that
  // scrolled its old lines up), or all of `now` when it was replaced.
  static QString addedText(const QString& before, const QString& now);

  class Watch;

 private:
  void changed(Watch& watch);

  SpeechQueue& queue_;
  std::function<void()> onChange_;
  std::vector<std::unique_ptr<Watch>> watches_;
  std::vector<Watch*> pending_;
};

}  // namespace corvant
