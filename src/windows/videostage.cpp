#include "windows/videostage.h"

#include <QAudioOutput>
#include <QGuiApplication>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/driver.h"
#include "engine/guard.h"
#include "media/audio.h"
#include "presentation/stageinput.h"
#include "windows/mainwindow.h"
#include "engine/runtime.h"
#include "text/cp1252.h"
#include "windows/pointerprecision.h"

namespace corvant::media {
namespace {

// "forward" plays at this rate until "cont" brings it back to normal.
constexpr qreal kForwardRate = 2.0;
// "reverse" cannot play backwards here: it jumps back this far instead.
constexpr qint64 kReverseStepMs = 5000;
// How often a deferred end script looks whether the runs have finished.
constexpr int kIdleRetryMs = 20;
// A local file loads in well under a second. Given a file that is not a
// video, the multimedia back end now and then stays "loading" for good and
// reports nothing; past this wait the video ends as one that cannot play.
// The wait is generous so that a busy machine loading a real film is not
// taken for that case.
constexpr int kLoadTimeoutMs = 10000;

}  // namespace

VideoStage* VideoStage::find(const TForm1& window) {
  if (!window.Palco) return nullptr;
  return window.Palco->findChild<VideoStage*>(QString(), Qt::FindDirectChildrenOnly);
}

// The stage belongs to the panel, so it goes with the window.
VideoStage::VideoStage(Runtime& rt, TForm1& window) : QObject(window.Palco), rt_(rt), window_(window) {
  rt_.video = this;
}

VideoStage::~VideoStage() {
  if (rt_.video == this) rt_.video = nullptr;
}

bool VideoStage::showing() const { return !rt_.stage.Palco.isHidden(); }

// The player and its picture are made when the first video plays: a game
// without videos never starts the multimedia back end.
void VideoStage::makePlayer() {
  if (player_) return;
  player_ = new QMediaPlayer(this);
  // Without a sound device the film plays silent: the player is given no
  // audio output, so it does not go looking for one (and complain) either.
  if (rt_.audio && rt_.audio->audible()) {
    audio_ = new QAudioOutput(this);
    player_->setAudioOutput(audio_);
  }

  // The video widget may put a native window of its own inside itself;
  // the new window among the application's windows is that one.
  const QList<QWindow*> before = QGuiApplication::allWindows();
  video_ = new QVideoWidget(window_.Cine);
  for (QWindow* w : QGuiApplication::allWindows()) {
    if (!before.contains(w)) videoWindow_ = w;
  }
  auto* fill = new QVBoxLayout(window_.Cine);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(video_);
  player_->setVideoOutput(video_);

  video_->setMouseTracking(true);
  video_->installEventFilter(this);
  if (videoWindow_) videoWindow_->installEventFilter(this);

  connect(player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
    // The end of the media, or a stop from anywhere, ends the video.
    if (state == QMediaPlayer::StoppedState) finishLater();
  });
  connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::InvalidMedia) reportFailure(QStringLiteral("not a video this system can play"));
  });
  connect(player_, &QMediaPlayer::errorOccurred, this,
          [this](QMediaPlayer::Error, const QString& why) { reportFailure(why); });
}

void VideoStage::play(const QUrl& source, const QRect& bounds) {
  makePlayer();
  ++generation_;
  active_ = true;
  sourceName_ = source.isLocalFile() ? source.toLocalFile() : source.toString();
  player_->setSource(source);

  Stage& st = rt_.stage;
  st.Palco.setGeometry(bounds);
  st.Palco.show();
  st.Palco.raise();
  st.Cine.setGeometry(st.Palco.rect());
  st.Cine.show();
  rt_.pumpEvents();
  // A script ended the video while events were delivered.
  if (!active_) return;
  // Stretched to fit the panel, keeping the film's shape: a film of another
  // shape gets black bars, as the players games were made with showed it.
  video_->setAspectRatioMode(Qt::KeepAspectRatio);
  player_->setPlaybackRate(1.0);
  player_->play();
  if (!player_->isAvailable()) return reportFailure(QStringLiteral("no media back end is available"));
  watchLoad();
}

void VideoStage::watchLoad() {
  const unsigned generation = generation_;
  QTimer::singleShot(kLoadTimeoutMs, this, [this, generation] {
    if (generation == generation_ && player_->mediaStatus() == QMediaPlayer::LoadingMedia) {
      reportFailure(QStringLiteral("it did not finish loading"));
    }
  });
}

void VideoStage::control(const std::string& word) {
  if (!player_) return;
  if (word == "close" || word == "stop") {
    player_->stop();
    finish();
  } else if (word == "pause") {
    player_->pause();
  } else if (word == "cont") {
    player_->setPlaybackRate(1.0);
    player_->play();
  } else if (word == "forward") {
    player_->setPlaybackRate(kForwardRate);
    player_->play();
  } else if (word == "reverse") {
    player_->setPlaybackRate(1.0);
    player_->setPosition(std::max<qint64>(0, player_->position() - kReverseStepMs));
  }
}

void VideoStage::stopAndClose() {
  active_ = false;
  if (player_) {
    player_->stop();
    player_->setSource(QUrl());
  }
  rt_.stage.Palco.hide();
}

void VideoStage::finish() {
  if (!active_) return;
  stopAndClose();
  // Taken before anything else can run: the end script may well start the
  // next video, whose own end script must survive it.
  const std::string script = std::exchange(endScript_, {});
  rt_.pumpEvents();
  if (!script.empty()) runGuarded(rt_, [&] { freshRun(rt_, script); });
}

void VideoStage::interrupt(bool freshRun) {
  if (!active_) {
    rt_.stage.Palco.hide();
    return;
  }
  // The fresh run has not read its script yet: the end script runs whole
  // first, and the run that stopped the video then has the last word.
  if (freshRun) return finish();
  stopAndClose();
  const std::string script = std::exchange(endScript_, {});
  if (!script.empty()) runWhenIdle(script);
}

void VideoStage::runWhenIdle(const std::string& script) {
  QTimer::singleShot(kIdleRetryMs, this, [this, script] {
    if (rt_.interp.runDepth > 0) return runWhenIdle(script);
    runGuarded(rt_, [&] { freshRun(rt_, script); });
  });
}

void VideoStage::finishLater() {
  if (!active_) return;
  const unsigned generation = generation_;
  // The player is still inside its own signal: end the video from the
  // event loop, never from under it.
  QMetaObject::invokeMethod(
      this,
      [this, generation] {
        if (generation == generation_) finish();
      },
      Qt::QueuedConnection);
}

// A video that cannot be played must not hold up the game: one line for
// whoever looks, and it ends like any other video.
void VideoStage::reportFailure(const QString& why) {
  if (!active_ || reported_ == generation_) return;
  reported_ = generation_;
  std::fprintf(stderr, "corvant: the video %s cannot be played: %s\n", sourceName_.toLocal8Bit().constData(),
               why.toLocal8Bit().constData());
  finishLater();
}

bool VideoStage::eventFilter(QObject* watched, QEvent* event) {
  if (watched != video_ && watched != videoWindow_) return false;
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
      type != QEvent::MouseButtonRelease) {
    return false;
  }
  if (!active_ || !showing()) return false;
  auto* e = static_cast<QMouseEvent*>(event);
  switch (type) {
    case QEvent::MouseMove: hover(gamePixelOf(*e)); break;
    case QEvent::MouseButtonPress: press(e, false); break;
    case QEvent::MouseButtonDblClick: press(e, true); break;
    default: release(e); break;
  }
  return false;
}

// The video lies over the picture screen: a point on it is hit-tested where
// it is on the screen, so the links keep their places under a video that
// does not start at the screen's corner.
QPoint VideoStage::onScreen(QPoint videoPos) const {
  QWidget* page = window_.Tela->parentWidget();
  return window_.Tela->mapFrom(page, video_->mapTo(page, videoPos));
}

void VideoStage::hover(QPoint videoPos) {
  LinkTable& links = rt_.state.links;
  const QPoint p = onScreen(videoPos);
  links.hovered = links.hitTest(LinkGroup::Screen, p.x(), p.y());
  const Qt::CursorShape shape =
      links.hovered >= 0 ? linkCursorShape(links.records[static_cast<size_t>(links.hovered)].cursor) : Qt::ArrowCursor;
  video_->setCursor(shape);
  if (videoWindow_) videoWindow_->setCursor(shape);
}

void VideoStage::press(QMouseEvent* e, bool /*doubleClick*/) {
  const QPoint videoPos = gamePixelOf(*e);
  // A press where no move was seen still finds its link.
  hover(videoPos);
  // Only the press point, in screen terms like the links it is tested
  // against; the video is not one of the surfaces that keep a mouse state.
  const QPoint p = onScreen(videoPos);
  rt_.state.screen.lastPressX = p.x();
  rt_.state.screen.lastPressY = p.y();
  LinkTable& links = rt_.state.links;
  if (links.hovered < 0) return;
  rt_.stage.Msg.setPlainText(text::toQString(links.records[static_cast<size_t>(links.hovered)].target));
}

void VideoStage::release(QMouseEvent* e) {
  LinkTable& links = rt_.state.links;
  if (links.hovered < 0) return;
  const LinkRecord rec = links.records[static_cast<size_t>(links.hovered)];
  const QPoint p = onScreen(gamePixelOf(*e));
  // The run this starts stops the video, as every run does.
  runGuarded(rt_, [&] {
    links.insideX = p.x() - rec.x;
    links.insideY = p.y() - rec.y;
    activateLinkTarget(rt_, rec.target);
  });
}

}  // namespace corvant::media
