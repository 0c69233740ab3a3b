#pragma once
// The speech engine of reading aloud: Qt TextToSpeech, which speaks through
// the desktop's speech service (speech-dispatcher on Linux).
#include <QObject>
#include <QString>

#include <memory>

#include "presentation/speech.h"

class QTextToSpeech;

namespace corvant {

class QtSpeechEngine : public QObject, public SpeechEngine {
 public:
  // The engine, or nullptr with `why` saying what is missing, when Qt has
  // no speech engine or the one it has cannot speak.
  static std::unique_ptr<QtSpeechEngine> create(QString& why);
  ~QtSpeechEngine() override;

  // The queue told when a text has been said.
  void setQueue(SpeechQueue* queue) { queue_ = queue; }

  void say(const QString& text) override;
  void stop() override;

 private:
  explicit QtSpeechEngine(QTextToSpeech* speech);
  void stateChanged(int state);

  QTextToSpeech* speech_;
  SpeechQueue* queue_ = nullptr;
  // Set while this side stops the engine: the Ready state that follows is
  // not the end of a text.
  bool stopping_ = false;
  bool saying_ = false;
  // The engine has started on the current text.
  bool begun_ = false;
  bool failed_ = false;
};

}  // namespace corvant
