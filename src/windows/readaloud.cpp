#include "windows/readaloud.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSettings>
#include <QStandardPaths>

#include "runtime/startup.h"
#include "stage/stage.h"

namespace corvant {

ReadAloud::ReadAloud(Stage& stage, SpeechEngine& engine)
    : queue_(engine), narrator_(stage, queue_, [this] { rest_.start(); }) {
  rest_.setSingleShot(true);
  rest_.setInterval(kRestMs);
  connect(&rest_, &QTimer::timeout, this, [this] { narrator_.flush(); });
  QCoreApplication::instance()->installEventFilter(this);
}

ReadAloud::~ReadAloud() {
  QCoreApplication::instance()->removeEventFilter(this);
  queue_.stop();
}

// A key comes to the application's filters once for the window and once
// for each control it passes through: only the controls' are counted.
bool ReadAloud::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Space && key->modifiers() == Qt::ControlModifier) {
    // No game asks for Ctrl+Space: the key is the reader's alone.
    if (key->isAutoRepeat()) return true;
    rest_.stop();
    narrator_.flush();
    queue_.repeatLast();
    return true;
  }
  if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat()) {
    // Games use Escape themselves: the speech stops and the key goes on to
    // the game. What was written but not yet read is passed over with it.
    rest_.stop();
    narrator_.passOver();
    queue_.stop();
  }
  return false;
}

bool readingAloudWanted(const LaunchOptions& launch, const QString& settingsFile) {
  if (launch.speak) return true;
  if (settingsFile.isEmpty() || !QFileInfo::exists(settingsFile)) return false;
  const QSettings settings(settingsFile, QSettings::IniFormat);
  return settings.value(QStringLiteral("speak")).toBool();
}

QString playerSettingsFile() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return folder.isEmpty() ? QString() : folder + QStringLiteral("/corvant/corvant.conf");
}

}  // namespace corvant
