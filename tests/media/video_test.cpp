// The video panel: starting a video, its control words, its end script, a
// run that interrupts it, a file that cannot play, and the mouse on it.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMediaPlayer>
#include <QPlainTextEdit>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <QWindow>

#include <algorithm>

#include "media/video.h"
#include "media/videoclip.h"
#include "windows/videostage.h"
#include "presentation/layoutgame.h"
#include "windows/mainwindow.h"

namespace corvant::test {
namespace {

// Whether this machine turns the generated clip into pictures at all; the
// tests that wait for a video to play to its end need it. Asked once.
const QString& decodeProblem(const QString& clip) {
  static const QString problem = [&] {
    QMediaPlayer player;
    QVideoSink sink;
    player.setVideoOutput(&sink);
    bool frame = false;
    QString error;
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, [&](const QVideoFrame& f) { frame |= f.isValid(); });
    QObject::connect(&player, &QMediaPlayer::errorOccurred,
                     [&](QMediaPlayer::Error, const QString& why) { error = why; });
    player.setSource(QUrl::fromLocalFile(clip));
    player.play();
    const bool ended = QTest::qWaitFor(
        [&] { return !error.isEmpty() || (frame && player.mediaStatus() == QMediaPlayer::EndOfMedia); }, 15000);
    if (!player.isAvailable()) return QStringLiteral("no Qt Multimedia back end is available");
    if (!error.isEmpty()) return QStringLiteral("the media back end cannot play an MJPEG AVI: ") + error;
    if (!ended) return QStringLiteral("the media back end shows no frame of an MJPEG AVI within 15 s");
    return QString();
  }();
  return problem;
}

struct VideoPanel : LayoutGame {
  VideoPanel() {
    writeMjpegAvi(f.path() + "clip.avi");
    writeMjpegAvi(f.path() + "long.avi", 60);
    f.write("fim.scp", {"playmusic fimran.mid"});
    f.write("fim2.scp", {"playmusic fim2ran.mid"});
  }
  TForm1& w() { return p->window(); }
  Runtime& rt() { return p->rt(); }
  bool showing() { return !w().Palco->isHidden(); }
  QMediaPlayer* player() { return w().Palco->findChild<QMediaPlayer*>(); }
  // How often `script` started as a fresh run.
  int runs(const std::string& script) const {
    return static_cast<int>(std::count(sink->lines.begin(), sink->lines.end(), "Executando script: " + script + ".scp"));
  }
  // Lets what is already on its way arrive (the player's signals, the calls
  // queued behind them and what those queue in turn), so that a check after
  // it sees any late second end. The condition is the queue itself: a call
  // queued last has been handled, three times over.
  void settle() {
    for (int round = 0; round < 3; ++round) {
      bool handled = false;
      QMetaObject::invokeMethod(QCoreApplication::instance(), [&handled] { handled = true; }, Qt::QueuedConnection);
      ASSERT_TRUE(QTest::qWaitFor([&] { return handled; }, 15000)) << "queued events were never handled";
    }
  }
};

TEST_F(VideoPanel, PlaysInThePanelAtTheGivenBoundsOrTheScreenSize) {
  struct Case {
    std::string params;
    bool defaults;
    QRect bounds;
  } cases[] = {
      {",fim,10,20,100,50", false, QRect(10, 20, 100, 50)},
      {",fim,x,5.5,wide,abc", true, {}},
      {",fim", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    ASSERT_TRUE(run({"playvideo clip.avi" + c.params, "playvideo pause"}));
    ASSERT_TRUE(showing());
    const QRect expected = c.defaults ? QRect(QPoint(0, 0), w().Tela->size()) : c.bounds;
    EXPECT_EQ(w().Palco->geometry(), expected);
    EXPECT_EQ(w().Cine->geometry(), QRect(QPoint(0, 0), expected.size()));
    auto* video = w().Cine->findChild<QVideoWidget*>();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->aspectRatioMode(), Qt::KeepAspectRatio);
    EXPECT_EQ(player()->audioOutput(), nullptr);  // no sound device: a silent film
    EXPECT_EQ(player()->source(), QUrl::fromLocalFile(f.path() + "clip.avi"));
    EXPECT_EQ(media::videoEndScript(rt()), "fim");
    ASSERT_TRUE(run({"playvideo close"}));  // a run of its own: the video already stopped
    EXPECT_FALSE(showing());
  }
}

TEST_F(VideoPanel, EndOfTheMediaHidesThePanelAndRunsTheEndScriptOnce) {
  if (const QString& why = decodeProblem(f.path() + "clip.avi"); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  ASSERT_TRUE(run({"playvideo clip.avi,fim"}));
  ASSERT_TRUE(showing());
  EXPECT_EQ(runs("fim"), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !showing(); }, 15000)) << "the video never ended";
  EXPECT_TRUE(QTest::qWaitFor([&] { return runs("fim") > 0; }, 15000));
  settle();
  EXPECT_EQ(runs("fim"), 1);
  EXPECT_TRUE(player()->source().isEmpty());
  EXPECT_EQ(media::videoEndScript(rt()), "");
}

TEST_F(VideoPanel, ControlWordsWhileThePanelShows) {
  struct Case {
    std::vector<std::string> words;
    bool stillShowing;
    QMediaPlayer::PlaybackState state;
    qreal rate;
  } cases[] = {
      {{"stop"}, false, QMediaPlayer::StoppedState, 1.0},
      {{"close"}, false, QMediaPlayer::StoppedState, 1.0},
      {{"pause"}, true, QMediaPlayer::PausedState, 1.0},
      {{"pause", "cont"}, true, QMediaPlayer::PlayingState, 1.0},
      {{"forward"}, true, QMediaPlayer::PlayingState, 2.0},
      {{"forward", "cont"}, true, QMediaPlayer::PlayingState, 1.0},
      {{"forward", "reverse"}, true, QMediaPlayer::PlayingState, 1.0},
      {{"rewind"}, true, QMediaPlayer::PlayingState, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.front() + (c.words.size() > 1 ? " " + c.words.back() : ""));
    sink->lines.clear();
    std::vector<std::string> script = {"playvideo long.avi,fim"};
    for (const std::string& word : c.words) script.push_back("playvideo " + word);
    ASSERT_TRUE(run(script));
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(showing(), c.stillShowing);
    EXPECT_EQ(player()->playbackState(), c.state);
    EXPECT_EQ(player()->playbackRate(), c.rate);
    // The end script runs right away for a stop, and never for the others
    // while the video goes on.
    EXPECT_EQ(runs("fim"), c.stillShowing ? 0 : 1);
    if (c.stillShowing) {
      EXPECT_EQ(player()->source(), QUrl::fromLocalFile(f.path() + "long.avi"));
      ASSERT_TRUE(run({"playvideo close"}));
    } else {
      EXPECT_TRUE(player()->source().isEmpty());
    }
    settle();
    EXPECT_EQ(runs("fim"), 1) << "the end script runs once for every video";
  }
}

TEST_F(VideoPanel, ANewVideoOrMusicWhileThePanelShowsIsAnIgnoredControlWord) {
  writeMjpegAvi(f.path() + "other.avi");
  ASSERT_TRUE(run({"playvideo long.avi,fim", "playvideo other.avi,fim2", "playmusic song.mid", "playvideo pause"}));
  EXPECT_TRUE(showing());
  EXPECT_EQ(player()->source(), QUrl::fromLocalFile(f.path() + "long.avi"));
  EXPECT_EQ(media::videoEndScript(rt()), "fim");
  EXPECT_TRUE(traced("other.avi"));
}

TEST_F(VideoPanel, OnlyLowerCaseAviAndMp4NamesAreVideos) {
  struct Case {
    std::string p1;
    bool video;
  } cases[] = {
      {"none.avi", true},      {"none.mp4", true}, {"dir/none.avi.bak", true}, {"NONE.AVI", false},
      {"none.Mp4", false},     {"song.mid", false}, {"", false},              {"off", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p1);
    for (int n = 3; n <= 6; ++n) rt().interp.P(n).clear();
    rt().interp.P(2) = "before";
    ASSERT_TRUE(media::videoTakesCommand(rt(), "none.avi"));
    rt().interp.P(2) = "after";
    EXPECT_EQ(media::videoTakesCommand(rt(), c.p1), c.video);
    // Only a video command replaces the end script, file or no file.
    EXPECT_EQ(media::videoEndScript(rt()), c.video ? "after" : "before");
    EXPECT_FALSE(showing()) << "no file by that name exists";
  }
}

TEST_F(VideoPanel, AMissingFileReplacesTheEndScriptAndShowsNothing) {
  ASSERT_TRUE(run({"playvideo long.avi,fim", "playvideo pause"}));
  ASSERT_TRUE(run({"playvideo none.avi,fim2"}));
  EXPECT_FALSE(showing());
  EXPECT_EQ(media::videoEndScript(rt()), "fim2");
  settle();
  // The first video's end ran when the second command's run stopped it.
  EXPECT_EQ(runs("fim"), 1);
  EXPECT_EQ(runs("fim2"), 0);
}

TEST_F(VideoPanel, AFreshRunStopsTheVideoAndItsEndScriptRunsFirstWhole) {
  f.write("other.scp", {"playmusic otherran.mid"});
  ASSERT_TRUE(run({"playvideo long.avi,fim", "playvideo pause"}));
  ASSERT_TRUE(showing());
  sink->lines.clear();
  ASSERT_TRUE(runGuarded(rt(), [&] { freshRun(rt(), "other"); }));
  EXPECT_FALSE(showing());
  EXPECT_TRUE(player()->source().isEmpty());
  // The end script goes first, whole; the run that stopped the video then
  // has the last word.
  EXPECT_EQ(runs("fim"), 1);
  EXPECT_EQ(runs("other"), 1);
  const auto& lines = sink->lines;
  EXPECT_LT(std::find(lines.begin(), lines.end(), "Executando script: fim.scp"),
            std::find(lines.begin(), lines.end(), "Executando script: other.scp"));
  EXPECT_EQ(rt().state.script, "other");
  settle();
  EXPECT_EQ(runs("fim"), 1);
}

TEST_F(VideoPanel, ARunInTheCurrentLinesHasItsEndScriptAfterItEvenWhenItWaits) {
  ASSERT_TRUE(run({"playvideo long.avi,fim", "playvideo pause", "fim", ":go", "pausa 30", "playmusic labelran.mid"}));
  ASSERT_TRUE(showing());
  sink->lines.clear();
  // Going on in these lines from a label; the end script must not replace
  // them while the pause lets events through.
  ASSERT_TRUE(runGuarded(rt(), [&] { runFromLabel(rt(), ":go"); }));
  EXPECT_FALSE(showing());
  EXPECT_EQ(runs("fim"), 0);
  const auto& lines = sink->lines;
  const auto last = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.find("labelran.mid") != std::string::npos; });
  EXPECT_NE(last, lines.end());
  EXPECT_TRUE(QTest::qWaitFor([&] { return runs("fim") > 0; }, 15000));
  settle();
  EXPECT_EQ(runs("fim"), 1);
}

TEST_F(VideoPanel, TheLineThatStartedANestedRunIsStillTraced) {
  ASSERT_TRUE(run({"playvideo long.avi,fim", "playvideo stop", "playmusic after.mid"}));
  const auto& lines = sink->lines;
  const auto nested = std::find(lines.begin(), lines.end(), "Executando script: fim.scp");
  const auto stop = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.find("playvideo stop") != std::string::npos; });
  ASSERT_NE(nested, lines.end());
  ASSERT_NE(stop, lines.end());
  // The stopping line is written when it has finished, after the run it
  // started.
  EXPECT_LT(nested, stop);
}

TEST_F(VideoPanel, AnEndScriptThatStartsTheNextVideoKeepsThatVideosEndScript) {
  f.write("fim.scp", {"playmusic fimran.mid", "playvideo long.avi,fim2", "playvideo pause"});
  ASSERT_TRUE(run({"playvideo long.avi,fim", "playvideo stop"}));
  EXPECT_EQ(runs("fim"), 1);
  EXPECT_TRUE(showing());
  EXPECT_EQ(media::videoEndScript(rt()), "fim2");
  // The first video's late stop signal must not end the second one.
  settle();
  EXPECT_TRUE(showing());
  EXPECT_EQ(player()->playbackState(), QMediaPlayer::PausedState);
  ASSERT_TRUE(run({"playvideo close"}));
  settle();
  EXPECT_EQ(runs("fim2"), 1);
  EXPECT_EQ(runs("fim"), 1);
}

TEST_F(VideoPanel, AFileThatCannotPlayHidesThePanelAndRunsTheEndScriptOnce) {
  {
    QFile bad(f.path() + "bad.avi");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray("RIFF\x10\0\0\0AVI garbage, not a video at all", 40).repeated(8));
  }
  ASSERT_TRUE(run({"playvideo bad.avi,fim"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !showing(); }, 30000)) << "the broken video never ended";
  EXPECT_TRUE(QTest::qWaitFor([&] { return runs("fim") > 0; }, 15000));
  settle();
  EXPECT_EQ(runs("fim"), 1);
  // The game goes on.
  ASSERT_TRUE(run({"playmusic stillhere.mid"}));
  EXPECT_TRUE(traced("stillhere"));
}

// The mouse on the video answers to the screen's links, at the place on the
// screen under the pointer.
TEST_F(VideoPanel, MouseOnTheVideoHitTestsTheScreenLinks) {
  f.write("alvo.scp", {"playmusic alvoran.mid"});
  ASSERT_TRUE(run({"playvideo long.avi,fim,10,10,100,80", "playvideo pause"}));
  ASSERT_TRUE(showing());
  LinkRecord link;
  link.x = 20;
  link.y = 20;
  link.width = 30;
  link.height = 30;
  link.cursor = 2;
  link.target = "alvo";
  rt().state.links.add(LinkGroup::Screen, link);
  w().Msg->setPlainText("untouched");

  auto* video = w().Cine->findChild<QVideoWidget*>();
  ASSERT_NE(video, nullptr);
  // The video widget may draw in a native window, which then gets the mouse.
  QWindow* native = nullptr;
  for (QWindow* win : QGuiApplication::allWindows()) {
    if (win->inherits("QVideoWindow")) native = win;
  }
  const auto cursor = [&] { return native ? native->cursor().shape() : video->cursor().shape(); };
  const auto move = [&](QPoint at) {
    if (native) QTest::mouseMove(native, at);
    else QTest::mouseMove(video, at);
  };
  const auto press = [&](QPoint at) {
    if (native) QTest::mousePress(native, Qt::LeftButton, {}, at);
    else QTest::mousePress(video, Qt::LeftButton, {}, at);
  };
  const auto release = [&](QPoint at) {
    if (native) QTest::mouseRelease(native, Qt::LeftButton, {}, at);
    else QTest::mouseRelease(video, Qt::LeftButton, {}, at);
  };

  // (15, 15) on the video is (25, 25) on the screen: inside the link.
  move(QPoint(15, 15));
  EXPECT_EQ(rt().state.links.hovered, 0);
  EXPECT_EQ(cursor(), Qt::PointingHandCursor);
  move(QPoint(60, 60));
  EXPECT_EQ(rt().state.links.hovered, -1);
  EXPECT_EQ(cursor(), Qt::ArrowCursor);

  press(QPoint(5, 5));  // (15, 15) on the screen: beside the link
  EXPECT_EQ(w().Msg->toPlainText(), "untouched");
  release(QPoint(5, 5));
  EXPECT_EQ(runs("alvo"), 0);
  EXPECT_TRUE(showing());

  press(QPoint(15, 15));
  EXPECT_EQ(w().Msg->toPlainText(), "alvo");
  EXPECT_EQ(rt().state.screen.lastPressX, 25);
  EXPECT_EQ(rt().state.screen.lastPressY, 25);
  EXPECT_TRUE(showing());
  release(QPoint(16, 17));
  EXPECT_EQ(runs("alvo"), 1);
  EXPECT_EQ(rt().state.links.insideX, 6);
  EXPECT_EQ(rt().state.links.insideY, 7);
  // Its run ended the video, whose end script follows.
  EXPECT_FALSE(showing());
  EXPECT_TRUE(QTest::qWaitFor([&] { return runs("fim") > 0; }, 15000));
  settle();
  EXPECT_EQ(runs("fim"), 1);
}

}  // namespace
}  // namespace corvant::test
