#include "app/program.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

#include "media/audio.h"
#include "media/music.h"
#include "network/chatwindow.h"
#include "online/curlhttp.h"
#include "online/multiplayer.h"
#include "online/serverfiles.h"
#include "presentation/inspector.h"
#include "presentation/stagehooks.h"
#include "windows/backdrop.h"
#include "windows/debugconsole.h"
#include "windows/forms.h"
#include "windows/mainwindow.h"
#include "windows/minigamewindow.h"
#include "windows/monitorwindow.h"
#include "windows/qtspeechengine.h"
#include "windows/readaloud.h"

namespace corvant {

Program::Program(Host& host, const LaunchOptions& launch) : audio_(std::make_unique<media::AudioDevice>()), rt_(host) {
  rt_.audio = audio_.get();
  // A request waits for its reply as `pausa` waits: the window goes on
  // answering, and an ending program does not wait for a slow server.
  const auto wait = [&host] {
    host.pumpEvents();
    return !host.quitting();
  };
  http_ = std::make_unique<online::CurlHttpClient>(wait);
  chatHttp_ = std::make_unique<online::CurlHttpClient>(wait);
  rt_.http = http_.get();
  rt_.chatHttp = chatHttp_.get();
  // Before the main window: its creation may fetch the game's file list.
  fetcher_ = std::make_unique<online::ServerFiles>(rt_);
  rt_.state.online.fetcher = fetcher_.get();
  if (!launch.traceFile.isEmpty()) rt_.trace = std::make_unique<FileTraceSink>(launch.traceFile);
  PictureWidget::setSmoothScaling(launch.smooth);
  // The authors' console is a window: a headless game has none.
  const bool console = launch.debug && !launch.headless;
  ConsoleTraceSink* consoleTrace = nullptr;
  if (console) {
    auto sink = std::make_unique<ConsoleTraceSink>(std::move(rt_.trace));
    consoleTrace = sink.get();
    rt_.trace = std::move(sink);
  }
  hooks_ = console ? std::make_unique<InspectedStageHooks>(rt_) : std::make_unique<StageHooks>(rt_);
  rt_.hooks = hooks_.get();
  form1_ = std::make_unique<TForm1>(rt_, launch);
  form10_ = std::make_unique<TForm10>(rt_);
  form14_ = std::make_unique<TForm14>(rt_);
  form15_ = std::make_unique<TForm15>(rt_);
  form16_ = std::make_unique<TForm16>(rt_);
  form17_ = std::make_unique<TForm17>(rt_);
  form1F_ = std::make_unique<TForm1F>(rt_);
  form3_ = std::make_unique<TForm3>(rt_);
  media::startOpeningMusic(rt_);
  form1_->followers = {form14_.get(), form15_.get(), form16_.get(), form17_.get()};
  if (console) {
    console_ = std::make_unique<DebugConsole>(
        rt_, static_cast<InspectedStageHooks&>(*hooks_), *consoleTrace,
        std::vector<PictureWidget*>{form1_->Tela, form1_->TelCmd, form1_->Imp, form1_->Tela3, form14_->Imp, form15_->Imp,
                                    form16_->Imp},
        form1_.get());
  }
  // A headless game makes no sound, so it reads nothing aloud either.
  if (!launch.headless && readingAloudWanted(launch, playerSettingsFile())) startReadingAloud();
}

// Without a speech engine the game goes on silent, after one line that says
// what is missing.
void Program::startReadingAloud() {
  QString why;
  speech_ = QtSpeechEngine::create(why);
  if (!speech_) {
    std::fprintf(stderr, "corvant: texts are not read aloud: %s\n", why.toLocal8Bit().constData());
    return;
  }
  readAloud_ = std::make_unique<ReadAloud>(rt_.stage, *speech_);
  speech_->setQueue(&readAloud_->queue());
}

Program::~Program() {
  // Reading aloud stops listening before the stage's windows go.
  if (speech_) speech_->setQueue(nullptr);
  readAloud_.reset();
  speech_.reset();
  // The windows go first, then the run steps they may still call.
  console_.reset();
  form3_.reset();
  form1F_.reset();
  form17_.reset();
  form16_.reset();
  form15_.reset();
  form14_.reset();
  form10_.reset();
  form1_.reset();
  rt_.detachHooks();
  rt_.state.online.fetcher = nullptr;
}

bool Program::startedOk() const { return form1_->startedOk(); }

void Program::show() {
  form1_->show();
  if (console_) console_->showBeside(*form1_);
}

void Program::clickOpeningPicture() {
  PictureWidget* target = form1_->TelAber;
  const QPointF at(1, 1);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    auto* e = new QMouseEvent(type, at, target->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::postEvent(target, e);
  }
}

void Program::shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  saveAtExit(rt_);
  // The game's client gives up on any request once the program is ending, so
  // telling the group that the player leaves takes a client of its own,
  // which waits for the server only briefly.
  if (rt_.http) {
    online::CurlHttpClient leaving;
    leaving.setTimeouts(kLeaveTimeoutMs, kLeaveTimeoutMs);
    online::leaveGroupOnExit(rt_, leaving);
  }
}

namespace {
int quitPipe[2] = {-1, -1};
Host* quitHost = nullptr;

void onQuitSignal(int) {
  QtHost::noteQuitSignal();
  char c = 1;
  // Only async-signal-safe work here: wake the event loop.
  [[maybe_unused]] auto n = ::write(quitPipe[1], &c, 1);
}
}  // namespace

void installQuitSignals(Host& host) {
  quitHost = &host;
  if (quitPipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, quitPipe) != 0) return;
  auto* notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char c;
    [[maybe_unused]] auto n = ::read(quitPipe[0], &c, 1);
    quitHost->requestQuit(0, QuitBy::Player);
  });
  struct sigaction sa {};
  sa.sa_handler = onQuitSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

}  // namespace corvant
