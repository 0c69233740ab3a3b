#include "presentation/speech.h"

#include <QStringList>

namespace corvant {

QString SpeechQueue::spoken(const QString& text) {
  QStringList lines;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    if (!trimmed.isEmpty()) lines.append(trimmed);
  }
  return lines.join(QLatin1Char('\n'));
}

void SpeechQueue::add(const QString& text) {
  const QString said = spoken(text);
  if (said.isEmpty()) return;
  last_ = said;
  if (!speaking_) return start(said);
  waiting_.push_back(said);
  if (waiting_.size() > kMaxWaiting) waiting_.pop_front();
}

void SpeechQueue::finished() {
  speaking_ = false;
  current_.clear();
  if (waiting_.empty()) return;
  const QString next = waiting_.front();
  waiting_.pop_front();
  start(next);
}

void SpeechQueue::repeatLast() {
  waiting_.clear();
  if (last_.isEmpty()) return;
  start(last_);
}

// A key passes through each control up to its window, so Escape may come
// several times: only an engine that speaks is stopped.
void SpeechQueue::stop() {
  waiting_.clear();
  if (!speaking_) return;
  speaking_ = false;
  current_.clear();
  engine_.stop();
}

void SpeechQueue::start(const QString& text) {
  speaking_ = true;
  current_ = text;
  engine_.say(text);
}

}  // namespace corvant
