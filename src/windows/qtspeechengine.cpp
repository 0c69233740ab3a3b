/*
 * Wraps QTextToSpeech so the game can say one text at a time and learn when it ends. create
 * refuses, setting a reason in why, when no engine exists or the new engine is already in error.
 * say stops any text still being spoken before it starts the next. stateChanged turns a Ready that
 * follows Speaking into a finished call on the queue. Once the engine reports an error, every
 * later say and stop does nothing.
 */
#include "windows/qtspeechengine.h"

#include <QTextToSpeech>

#include <cstdio>

namespace corvant {

std::unique_ptr<QtSpeechEngine> QtSpeechEngine::create(QString& why) {
  if (QTextToSpeech::availableEngines().isEmpty()) {
    why = QStringLiteral("no speech engine for Qt is installed (qt6-speech-speechd-plugin)");
    return nullptr;
  }
  auto* speech = new QTextToSpeech;
  if (speech->state() == QTextToSpeech::Error) {
    why = QStringLiteral("the speech engine cannot speak (%1); is speech-dispatcher installed?")
              .arg(speech->errorString().isEmpty() ? QStringLiteral("no reason given") : speech->errorString());
    delete speech;
    return nullptr;
  }
  return std::unique_ptr<QtSpeechEngine>(new QtSpeechEngine(speech));
}

QtSpeechEngine::QtSpeechEngine(QTextToSpeech* speech) : speech_(speech) {
  // Reparented to this object, the engine is deleted along with it.
  speech_->setParent(this);
  connect(speech_, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State s) { stateChanged(s); });
}

QtSpeechEngine::~QtSpeechEngine() {
  // Setting stopping_ makes state changes during destruction be ignored; an engine in error is not
  // touched.
  stopping_ = true;
  if (!failed_) speech_->stop();
}

void QtSpeechEngine::say(const QString& text) {
  if (failed_) return;
  if (saying_) stop();
  saying_ = true;
  begun_ = false;
  speech_->say(text);
}

void QtSpeechEngine::stop() {
  if (failed_) return;
  saying_ = false;
  // stopping_ is set around the stop, so a Ready it reports at once is not taken as the end of the
  // text.
  stopping_ = true;
  speech_->stop();
  stopping_ = false;
}

void QtSpeechEngine::stateChanged(int state) {
  if (state == QTextToSpeech::Error) {
    // Once, and the game goes on silent.
    if (!failed_)
      std::fprintf(stderr, "corvant: reading aloud stops: %s\n", speech_->errorString().toLocal8Bit().constData());
    failed_ = true;
    saying_ = false;
    return;
  }
  if (stopping_ || !saying_) return;
  // A Ready that comes before the text began is the engine settling from
  // the text stopped before it.
  if (state == QTextToSpeech::Speaking) begun_ = true;
  if (state != QTextToSpeech::Ready || !begun_) return;
  saying_ = false;
  if (queue_) queue_->finished();
}

}  // namespace corvant
