#pragma once
// Reading aloud (--speak): the new texts of the stage go to a speech queue
// once they have rested, and two keys work anywhere in the program's
// windows: Ctrl+Space says the last text again, Escape silences it.
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

#include "presentation/narrator.h"
#include "presentation/speech.h"

namespace corvant {

struct Stage;
struct LaunchOptions;

class ReadAloud : public QObject {
 public:
  // How long the texts must rest (no piece added) before they are read: a
  // run that writes its text in pieces, or letter by letter, is read as one
  // text once it ends or waits.
  static constexpr int kRestMs = 200;

  ReadAloud(Stage& stage, SpeechEngine& engine);
  ~ReadAloud() override;

  SpeechQueue& queue() { return queue_; }
  Narrator& narrator() { return narrator_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SpeechQueue queue_;
  Narrator narrator_;
  QTimer rest_;
};

// Whether the player wants texts read aloud: --speak, or the line
// "speak=true" in the player's own settings file `settingsFile`.
bool readingAloudWanted(const LaunchOptions& launch, const QString& settingsFile);
// The player's settings file: corvant/corvant.conf in the user's
// configuration folder ($XDG_CONFIG_HOME, ~/.config).
QString playerSettingsFile();

}  // namespace corvant
