#pragma once
// A speech engine that says nothing: it records what it was given and how
// often it was stopped, and finishes a text only when a test says so.
#include <QStringList>

#include "presentation/speech.h"

namespace corvant::test {

class FakeSpeechEngine : public SpeechEngine {
 public:
  void say(const QString& text) override { said.append(text); }
  void stop() override { ++stops; }
  QStringList said;
  int stops = 0;
};

}  // namespace corvant::test
