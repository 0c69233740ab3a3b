#include "app/headless.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <vector>

#include "app/inputevents.h"
#include "app/playinput.h"
#include "app/program.h"
#include "windows/mainwindow.h"
#include "windows/minigamewindow.h"
#include "engine/runtime.h"
#include "text/cp1252.h"

namespace corvant {
namespace {

void say(const QString& line) { std::fprintf(stderr, "corvant: %s\n", line.toLocal8Bit().constData()); }

// What a headless game needs of the program around it beyond the usual: a
// failed run ends the game, nothing opens outside it, and past the time
// limit every wait and every run stops, even a run that never lets events
// in.
class HeadlessHost : public QtHost {
 public:
  explicit HeadlessHost(QDeadlineTimer deadline) : deadline_(deadline) { quietErrors = true; }

  void runFailed(const FailureReport& report) override {
    QtHost::runFailed(report);
    if (failed_) return;
    failed_ = true;
    // As the player's own request does, this stops every run under way.
    requestQuit(kHeadlessFailed, QuitBy::Player);
  }
  void openExternal(const std::string& target) override {
    say(QStringLiteral("a headless game opens nothing outside it: %1").arg(text::toQString(target)));
  }
  bool quitting() const override { return QtHost::quitting() || overTime(); }
  bool runsStopped() const override {
    if (QtHost::runsStopped()) return true;
    if (!overTime()) return false;
    cutShort_ = true;
    return true;
  }

  bool overTime() const { return deadline_.hasExpired(); }
  bool failed() const { return failed_; }
  // The game's own end, a failure's or a signal's: asked for, not timed out.
  bool endAsked() const { return QtHost::quitting(); }
  // True when the time limit stopped a run under way.
  bool cutShort() const { return cutShort_; }

 private:
  QDeadlineTimer deadline_;
  bool failed_ = false;
  mutable bool cutShort_ = false;
};

// Feeds the inputs to the game one by one, each once the game is idle.
class Player {
 public:
  Player(Program& program, HeadlessHost& host, const LaunchOptions& launch, std::vector<PlayInput> inputs)
      : program_(program), host_(host), launch_(launch), inputs_(std::move(inputs)) {}

  int play() {
    if (launch_.timeoutSeconds > 0)
      QTimer::singleShot(launch_.timeoutSeconds * 1000, &context_, [this] { timeUp(); });
    program_.show();
    later(0, [this] { start(); });
    if (!host_.quitting()) QApplication::exec();
    if (host_.overTime()) timeUp();
    program_.shutdown();
    if (status_ >= 0) return status_;
    return host_.failed() ? kHeadlessFailed : host_.exitCode();
  }

 private:
  static constexpr int kIdlePollMs = 10;

  template <typename F>
  void later(int ms, F f) {
    QTimer::singleShot(ms, &context_, f);
  }

  // The next input, `ms` from now. Each call replaces the one before, so
  // that exactly one continuation is ever waiting.
  void nextIn(int ms) {
    const quint64 ticket = ++ticket_;
    later(ms, [this, ticket] {
      if (ticket == ticket_) next();
    });
  }

  TForm1& window() { return program_.mainWindow(); }
  TForm17& miniGame() { return program_.miniGameWindow(); }
  // The mini-game plays inside a run of the main game, which waits for it:
  // while its window shows, the player plays it.
  bool miniGameShowing() { return miniGame().isVisible(); }

  // "TForm17.Tela" names the mini-game window's Tela; a plain name, a
  // component of the main window.
  QWidget* windowOf(QString& surface) {
    const qsizetype dot = surface.indexOf(QLatin1Char('.'));
    if (dot < 0) return &window();
    const QString name = surface.left(dot);
    surface = surface.mid(dot + 1);
    return name == miniGame().objectName() ? &miniGame() : nullptr;
  }

  // The opening click, as a player's.
  void start() {
    const QString error = clickAt(window(), QStringLiteral("TelAber"), QPoint(1, 1));
    if (!error.isEmpty()) return stop(kHeadlessFailed, "the game cannot be started: " + error);
    nextIn(0);
  }

  // Once the game is idle: the snapshot of the input before, then the next
  // input.
  void next() {
    if (host_.quitting()) return;
    // A script under way (started by a timer, say) lets events in while it
    // waits; the player acts only once it has ended.
    if (program_.runtime().interp.runDepth > 0 && !miniGameShowing()) return nextIn(kIdlePollMs);
    QApplication::processEvents();
    if (host_.quitting()) return;
    if (!snapshot()) return;
    if (done_ == inputs_.size()) {
      const QString after = inputs_.empty() ? QStringLiteral("the start") : where(inputs_.back());
      return stop(kHeadlessInputsRanOut, "the game did not end: no inputs left after " + after);
    }
    const PlayInput& in = inputs_[done_++];
    if (in.kind == PlayInput::Kind::Wait) return nextIn(in.waitMs);
    if (in.kind == PlayInput::Kind::Hold) {
      // Released where it was pressed, even if the window on top changed.
      const QPointer<QWidget> held = &keyWindow();
      keyDownAt(*held, in.key);
      const quint64 ticket = ++ticket_;
      return later(in.waitMs, [this, held, key = in.key, ticket] {
        if (held) keyUpAt(*held, key);
        if (ticket == ticket_) next();
      });
    }
    // An input may start a run that does not return while it plays (a
    // mini-game's loop); the player looks in again from inside it.
    nextIn(kIdlePollMs);
    const quint64 polling = ticket_;
    const QString error = carryOut(in);
    if (!error.isEmpty()) return stop(kHeadlessBadInput, where(in) + ": " + error);
    // Unless the inputs went on from inside the run, go on at once.
    if (ticket_ == polling) nextIn(0);
  }

  QString carryOut(const PlayInput& in) {
    switch (in.kind) {
      case PlayInput::Kind::Click: {
        QString surface = in.surface;
        QWidget* target = windowOf(surface);
        if (!target) return QStringLiteral("there is no window named %1").arg(in.surface.left(in.surface.indexOf('.')));
        if (!target->isVisible()) return QStringLiteral("%1 is not on screen").arg(target->objectName());
        return clickAt(*target, surface, in.at);
      }
      case PlayInput::Kind::Key: pressKey(keyWindow(), in.key); return {};
      case PlayInput::Kind::Type: typeText(keyWindow(), in.text); return {};
      case PlayInput::Kind::Wait:
      case PlayInput::Kind::Hold: return {};
    }
    return {};
  }

  // Keys go where a player's would: to the mini-game while it shows on top.
  QWidget& keyWindow() { return miniGameShowing() ? static_cast<QWidget&>(miniGame()) : window(); }

  // The main window as it stands after the input last carried out (after
  // the start, before any), with the mini-game window over it where it
  // shows.
  bool snapshot() {
    if (launch_.shotsDir.isEmpty()) return true;
    const char* what = done_ == 0 ? "start" : inputKindName(inputs_[done_ - 1].kind);
    const QString name = QStringLiteral("%1-%2.png").arg(done_, 3, 10, QLatin1Char('0')).arg(QLatin1String(what));
    const QString file = QDir(launch_.shotsDir).filePath(name);
    QPixmap shot = window().grab();
    if (miniGameShowing()) {
      QPainter painter(&shot);
      painter.drawPixmap(miniGame().geometry().topLeft() - window().geometry().topLeft(), miniGame().grab());
    }
    if (shot.save(file, "PNG")) return true;
    stop(kHeadlessBadInput, "cannot write the snapshot " + QDir::toNativeSeparators(file));
    return false;
  }

  // The time limit ran out. Not once the game has ended otherwise: what
  // happened first counts.
  void timeUp() {
    if (status_ >= 0 || host_.endAsked()) return;
    QString message = QStringLiteral("the game was still running after the time limit of %1 s (--timeout)")
                          .arg(launch_.timeoutSeconds);
    const GameState& s = program_.runtime().state;
    if (program_.runtime().interp.runDepth > 0 || host_.cutShort())
      message += "; " + text::toQString(s.script) + ".scp was still running (--trace shows where)";
    if (done_ > 0) message += "; the last input was " + where(inputs_[done_ - 1]);
    stop(kHeadlessTimedOut, message);
  }

  void stop(int status, const QString& message) {
    if (status_ >= 0) return;
    status_ = status;
    say(message);
    host_.requestQuit(status, QuitBy::Player);
  }

  QString where(const PlayInput& in) const {
    return QStringLiteral("%1, line %2").arg(QDir::toNativeSeparators(launch_.inputFile)).arg(in.line);
  }

  Program& program_;
  HeadlessHost& host_;
  const LaunchOptions& launch_;
  const std::vector<PlayInput> inputs_;
  size_t done_ = 0;  // inputs carried out or under way
  quint64 ticket_ = 0;  // of the one continuation waiting
  int status_ = -1;  // once the player has ended the game
  QObject context_;
};

// The inputs of --input, or none; prints what is wrong and returns false
// when they cannot be read.
bool readInputs(const LaunchOptions& launch, std::vector<PlayInput>& inputs) {
  if (launch.inputFile.isEmpty()) return true;
  const QString name = QDir::toNativeSeparators(launch.inputFile);
  QFile file(launch.inputFile);
  if (!file.open(QIODevice::ReadOnly)) {
    say("cannot read the input file " + name + ": " + file.errorString());
    return false;
  }
  PlayScript script = parsePlayScript(QString::fromUtf8(file.readAll()));
  if (!script.error.isEmpty()) {
    say(QStringLiteral("%1, line %2: %3").arg(name).arg(script.errorLine).arg(script.error));
    return false;
  }
  inputs = std::move(script.inputs);
  return true;
}

}  // namespace

void prepareHeadlessEnvironment() {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("SDL_AUDIODRIVER", "dummy");
}

int playHeadless(const LaunchOptions& launch) {
  // A bad input file or snapshot folder is found before the game starts,
  // so it changes nothing in the game's folder.
  std::vector<PlayInput> inputs;
  if (!readInputs(launch, inputs)) return kHeadlessBadInput;
  if (!launch.shotsDir.isEmpty() && !QDir().mkpath(launch.shotsDir)) {
    say("cannot make the snapshot folder " + QDir::toNativeSeparators(launch.shotsDir));
    return kHeadlessBadInput;
  }
  const QDeadlineTimer deadline = launch.timeoutSeconds > 0
                                      ? QDeadlineTimer(qint64{launch.timeoutSeconds} * 1000)
                                      : QDeadlineTimer(QDeadlineTimer::Forever);
  HeadlessHost host(deadline);
  Program program(host, launch);
  if (!program.startedOk()) return kHeadlessFailed;
  installQuitSignals(host);
  Player player(program, host, launch, std::move(inputs));
  return player.play();
}

}  // namespace corvant
