// The music player: the device's music stream, the music commands and the
// opening music.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/audio.h"
#include "media/audiodriver.h"
#include "media/mixedaudio.h"
#include "media/music.h"
#include "presentation/layoutgame.h"
#include "support/program.h"
#include "support/wavefile.h"

namespace corvant::media {
namespace {

using test::AudioDriver;
using test::waveFile;

// Runs the GUI thread's events until `done` holds or a generous time has
// passed; true when it held.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
  return true;
}

// Runs the GUI thread's events while the mixer puts out `seconds` more of
// sound: long enough for an end or a new start that must not come to show.
// Counted in sound mixed, not on the clock, so a lagging audio thread cannot
// make it too short. The sound device must be open.
bool pumpWhileMixing(double seconds) { return test::MixedAudio(MIX_CHANNEL_POST).waitFor(seconds); }

// One quarter note of middle C on a piano: a standard MIDI file, format 0.
QByteArray tinyMidi() {
  static const unsigned char bytes[] = {
      'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,  // format 0, one track, 96 ticks a beat
      'M', 'T', 'r', 'k', 0, 0, 0, 15,                     //
      0x00, 0xC0, 0x00,                                    // piano
      0x00, 0x90, 0x3C, 0x64,                              // note on
      0x60, 0x80, 0x3C, 0x40,                              // note off a beat later
      0x00, 0xFF, 0x2F, 0x00,                              // end of track
  };
  return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

QString writeFile(const QString& path, const QByteArray& bytes) {
  QFile out(path);
  EXPECT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(bytes);
  return path;
}

// ---------------------------------------------------------------------------
// The device's music stream.

class MusicDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString write(const QString& name, const QByteArray& bytes) { return writeFile(dir_.filePath(name), bytes); }
  QString shortWave() { return write("short.wav", waveFile({}, 0.2)); }
  QString longWave() { return write("long.wav", waveFile({}, 10.0)); }
  std::unique_ptr<AudioDevice> device() {
    auto d = std::make_unique<AudioDevice>();
    d->setNoteSink([this](const std::string& line) { notes.push_back(line); });
    return d;
  }
  // A folder that holds no sound font, standing in for both the game folder
  // and the system places.
  QStringList noFonts() { return {dir_.filePath("nofont/none.sf2")}; }

  AudioDriver driver_{"dummy"};
  QTemporaryDir dir_;
  std::vector<std::string> notes;
};

TEST_F(MusicDeviceTest, EndOfMusicIsHandledOnlyWhenTheGuiThreadRunsItsEvents) {
  auto audio = device();
  ASSERT_TRUE(audio->openMusic(shortWave(), {}));
  audio->playMusic();
  ASSERT_TRUE(audio->isMusicPlaying());
  // The mixer finishes on its own thread; without events the player stays in
  // its playing mode.
  QElapsedTimer timer;
  timer.start();
  while (Mix_PlayingMusic() != 0 && timer.elapsed() < 10000) QThread::msleep(10);
  ASSERT_EQ(Mix_PlayingMusic(), 0);
  // The mixer goes on (with silence) for a while, and still no events run.
  ASSERT_TRUE(test::MixedAudio(MIX_CHANNEL_POST).waitFor(0.05, test::MixedAudio::Events::Hold));
  EXPECT_TRUE(audio->isMusicPlaying());
  EXPECT_EQ(audio->musicEndsHandled(), 0);
  ASSERT_TRUE(pumpUntil([&] { return !audio->isMusicPlaying(); }));
  EXPECT_EQ(audio->musicEndsHandled(), 1);
  EXPECT_TRUE(audio->musicOpen());
}

TEST_F(MusicDeviceTest, LoopedMusicStartsAgainAtItsEnd) {
  auto audio = device();
  ASSERT_TRUE(audio->openMusic(shortWave(), {}));
  audio->setMusicLooping(true);
  audio->playMusic();
  ASSERT_TRUE(pumpUntil([&] { return audio->musicEndsHandled() >= 2; }));
  EXPECT_TRUE(audio->isMusicPlaying());
  EXPECT_NE(Mix_PlayingMusic(), 0);
  // Turning the flag off lets the piece end for good at its next end.
  audio->setMusicLooping(false);
  ASSERT_TRUE(pumpUntil([&] { return !audio->isMusicPlaying(); }));
  ASSERT_TRUE(pumpWhileMixing(0.4));
  EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(MusicDeviceTest, StoppingOrReplacingIsNotAnEndEvenWhenLooping) {
  auto audio = device();
  ASSERT_TRUE(audio->openMusic(longWave(), {}));
  audio->setMusicLooping(true);
  audio->playMusic();
  audio->stopMusic();
  ASSERT_TRUE(pumpWhileMixing(0.3));
  EXPECT_FALSE(audio->isMusicPlaying());
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_EQ(audio->musicEndsHandled(), 0);

  // A new file over one still playing: the old one's halt is not an end of
  // the new one.
  audio->playMusic();
  ASSERT_TRUE(audio->openMusic(longWave(), {}));
  audio->playMusic();
  ASSERT_TRUE(pumpWhileMixing(0.3));
  EXPECT_EQ(audio->musicEndsHandled(), 0);
  EXPECT_TRUE(audio->isMusicPlaying());
}

TEST_F(MusicDeviceTest, VolumeMapsToTheMixerScaleAndStartsFullForEachFile) {
  struct Case {
    int volume;
    int mixer;
    int kept;
  };
  const std::vector<Case> cases = {{1000, MIX_MAX_VOLUME, 1000}, {500, MIX_MAX_VOLUME / 2, 500}, {0, 0, 0},
                                   {2500, MIX_MAX_VOLUME, 1000}, {-20, 0, 0}};
  auto audio = device();
  const QString wave = longWave();
  // No music open: the volume is not the music's to change.
  audio->setMusicVolume(200);
  EXPECT_EQ(audio->musicVolume(), kMusicVolumeMax);
  ASSERT_TRUE(audio->openMusic(wave, {}));
  audio->playMusic();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    audio->setMusicVolume(c.volume);
    EXPECT_EQ(audio->musicVolume(), c.kept);
    EXPECT_EQ(Mix_VolumeMusic(-1), c.mixer);
  }
  audio->setMusicVolume(300);
  ASSERT_TRUE(audio->openMusic(wave, {}));
  EXPECT_EQ(audio->musicVolume(), kMusicVolumeMax);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
}

TEST_F(MusicDeviceTest, UndecodableFileSaysSoAndTheDeviceGoesOn) {
  auto audio = device();
  ASSERT_TRUE(audio->openMusic(longWave(), {}));
  audio->playMusic();
  const QString junk = write("junk.mid", QByteArray(4000, 'x'));
  EXPECT_FALSE(audio->openMusic(junk, {}));
  EXPECT_FALSE(audio->musicOpen());
  EXPECT_FALSE(audio->isMusicPlaying());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("junk.mid"), std::string::npos) << notes[0];
  // The next good file plays as usual.
  ASSERT_TRUE(audio->openMusic(shortWave(), {}));
  audio->playMusic();
  EXPECT_NE(Mix_PlayingMusic(), 0);
  EXPECT_EQ(notes.size(), 1u);
}

TEST_F(MusicDeviceTest, MidiWithoutSoundFontIsSilentAndSaysSoOnce) {
  auto audio = device();
  audio->setSystemSoundFonts(noFonts());
  const QString midi = write("tune.mid", tinyMidi());
  const QString game = dir_.filePath("game");
  ASSERT_TRUE(QDir().mkpath(game));
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(audio->openMusic(midi, {game}));
    audio->playMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
  }
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("sound font"), std::string::npos) << notes[0];
  // Other music still plays.
  ASSERT_TRUE(audio->openMusic(shortWave(), {game}));
  audio->playMusic();
  EXPECT_TRUE(audio->isMusicPlaying());
}

// The installed General MIDI font, when this machine has one.
QString installedFont() {
  for (const QString& f : systemSoundFonts())
    if (QFileInfo(f).isReadable()) return f;
  return {};
}

TEST_F(MusicDeviceTest, MidiPlaysWithTheSystemFontOrOneTheGameCarries) {
  const QString font = installedFont();
  if (font.isEmpty()) GTEST_SKIP() << "no General MIDI sound font installed";
  const QString midi = write("tune.mid", tinyMidi());
  const QString game = dir_.filePath("game");
  ASSERT_TRUE(QDir().mkpath(game));
  ASSERT_TRUE(QFile::link(font, game + "/Own.SF2"));
  struct Case {
    const char* name;
    QStringList systemFonts;
    QStringList gameFolders;
  };
  const std::vector<Case> cases = {{"system font", systemSoundFonts(), {}}, {"game's own font", noFonts(), {game}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto audio = device();
    audio->setSystemSoundFonts(c.systemFonts);
    ASSERT_TRUE(audio->openMusic(midi, c.gameFolders));
    audio->playMusic();
    EXPECT_NE(Mix_PlayingMusic(), 0);
    EXPECT_TRUE(pumpUntil([&] { return audio->musicEndsHandled() == 1; }));
    EXPECT_TRUE(notes.empty());
  }
}

TEST_F(MusicDeviceTest, WithoutSoundDeviceTheMusicStateIsKept) {
  AudioDriver none("nosuchdriver");
  auto audio = device();
  const QString wave = shortWave();
  EXPECT_TRUE(audio->openMusic(wave, {}));
  audio->setMusicLooping(true);
  audio->setMusicVolume(250);
  audio->playMusic();
  audio->stopMusic();
  EXPECT_TRUE(audio->musicOpen());
  EXPECT_EQ(audio->musicFile(), wave);
  EXPECT_TRUE(audio->musicLooping());
  EXPECT_EQ(audio->musicVolume(), 250);
  EXPECT_FALSE(audio->isMusicPlaying());
  // Only the device's own note that it cannot open.
  EXPECT_EQ(notes.size(), 1u);
}

// ---------------------------------------------------------------------------
// The commands, in the whole program.

// Never real sound hardware, whatever the environment says; set before the
// program exists.
struct DummyAudio {
  AudioDriver driver{"dummy"};
};

struct MusicGame : DummyAudio, test::ScriptedGame {
  MusicGame() : test::ScriptedGame({}) {
    audio().setNoteSink([this](const std::string& line) { notes.push_back(line); });
  }
  AudioDevice& audio() { return *p->rt().audio; }
  void writeBytes(const std::string& name, const QByteArray& bytes) {
    writeFile(f.path() + QString::fromStdString(name), bytes);
  }
  std::vector<std::string> notes;
};

TEST_F(MusicGame, LoopingFlagIsOnOnlyForOn) {
  struct Case {
    const char* p1;
    bool on;
  };
  for (const Case& c : {Case{"on", true}, Case{"off", false}, Case{"ON", false}, Case{"", false}}) {
    SCOPED_TRACE(c.p1);
    audio().setMusicLooping(!c.on);
    ASSERT_TRUE(run({std::string("looping= ") + c.p1}));
    EXPECT_EQ(audio().musicLooping(), c.on);
  }
}

TEST_F(MusicGame, VolumeTracesTheNumberItSets) {
  writeBytes("long.wav", waveFile({}, 10.0));
  ASSERT_TRUE(run({"playmusic long.wav"}));
  struct Case {
    const char* line;
    const char* traced;
    int volume;
  };
  const std::vector<Case> cases = {
      {"volume= 250", "250", 250}, {"volume=", "0", 0}, {"volume= 700", "700", 700}, {"volume= loud", "0", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    sink->lines.clear();
    ASSERT_TRUE(run({c.line}));
    ASSERT_FALSE(sink->lines.empty());
    // The line number, then the line as run with the integer appended.
    const std::string& line = sink->lines.back();
    const std::string expected = std::string(": volume= ") + c.traced;
    EXPECT_TRUE(line.size() >= expected.size() && line.compare(line.size() - expected.size(), expected.size(), expected) == 0)
        << line;
    EXPECT_EQ(audio().musicVolume(), c.volume);
  }
}

TEST_F(MusicGame, MusicEndsOrStartsAgainByTheLoopFlag) {
  writeBytes("Short.WAV", waveFile({}, 0.2));
  ASSERT_TRUE(run({"looping= on", "playmusic short.wav"}));
  ASSERT_TRUE(media::isMusicPlaying(p->rt()));
  ASSERT_TRUE(pumpUntil([&] { return audio().musicEndsHandled() >= 2; }));
  EXPECT_TRUE(media::isMusicPlaying(p->rt()));

  ASSERT_TRUE(run({"looping= off"}));
  ASSERT_TRUE(pumpUntil([&] { return !media::isMusicPlaying(p->rt()); }));
  const int ends = audio().musicEndsHandled();
  ASSERT_TRUE(pumpWhileMixing(0.4));
  EXPECT_EQ(audio().musicEndsHandled(), ends);
  EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(MusicGame, OffAndStopEndTheMusic) {
  writeBytes("long.wav", waveFile({}, 10.0));
  for (const char* word : {"off", "stop"}) {
    SCOPED_TRACE(word);
    ASSERT_TRUE(run({"looping= on", "play long.wav"}));
    ASSERT_TRUE(media::isMusicPlaying(p->rt()));
    ASSERT_TRUE(run({std::string("playmusic ") + word}));
    EXPECT_FALSE(media::isMusicPlaying(p->rt()));
    ASSERT_TRUE(pumpWhileMixing(0.2));
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_TRUE(traced(word));
  }
}

TEST_F(MusicGame, MissingOrUndecodableFileLeavesTheGameRunning) {
  writeBytes("long.wav", waveFile({}, 10.0));
  writeBytes("broken.mp3", QByteArray(3000, '\x01'));
  ASSERT_TRUE(run({"playmusic long.wav"}));

  // Missing: the playing music goes on, nothing is said.
  ASSERT_TRUE(run({"playmusic nothere.mid"}));
  EXPECT_TRUE(media::isMusicPlaying(p->rt()));
  EXPECT_TRUE(notes.empty());
  EXPECT_TRUE(traced("nothere.mid"));

  // Undecodable: one note, no error box, no trace note, the script goes on.
  sink->lines.clear();
  ASSERT_TRUE(run({"playmusic broken.mp3", "playmusic missing2.wav"}));
  EXPECT_EQ(notes.size(), 1u);
  EXPECT_TRUE(p->host.errors.empty());
  EXPECT_TRUE(traced("missing2.wav"));
  for (const std::string& line : sink->lines) EXPECT_EQ(line.find("annot"), std::string::npos) << line;
  EXPECT_FALSE(media::isMusicPlaying(p->rt()));
}

TEST_F(MusicGame, MidiWithoutSoundFontSaysSoOnceAndTheGameGoesOn) {
  QTemporaryDir empty;
  audio().setSystemSoundFonts({empty.filePath("default.sf2")});
  writeBytes("a.mid", tinyMidi());
  ASSERT_TRUE(run({"playmusic a.mid", "playmusic a.mid"}));
  EXPECT_EQ(notes.size(), 1u);
  EXPECT_FALSE(media::isMusicPlaying(p->rt()));
  EXPECT_TRUE(p->host.errors.empty());
}

// ---------------------------------------------------------------------------
// The opening music.

struct OpeningMusic : ::testing::Test {
  AudioDriver driver_{"dummy"};
  test::GameFolder f;
  std::unique_ptr<test::ProgramOnFolder> start(const std::map<int, std::string>& config) {
    f.writeConfig("g", config);
    f.writeSavedGame("g");
    f.write("start.scp", {"/"});
    writeFile(f.path() + "opening.wav", waveFile({}, 10.0));
    return std::make_unique<test::ProgramOnFolder>(f);
  }
};

TEST_F(OpeningMusic, PlaysFromTheConfigurationUntilTheGameStarts) {
  struct Case {
    const char* loop;
    const char* volume;
    bool looping;
    int expectedVolume;
  };
  for (const Case& c : {Case{"*", "300", true, 300}, Case{"", "soft", false, 500}}) {
    SCOPED_TRACE(c.volume);
    auto p = start({{85, c.loop}, {86, "Opening.wav"}, {87, c.volume}});
    AudioDevice& audio = *p->rt().audio;
    ASSERT_TRUE(media::isMusicPlaying(p->rt()));
    EXPECT_NE(Mix_PlayingMusic(), 0);
    EXPECT_EQ(audio.musicLooping(), c.looping);
    EXPECT_EQ(audio.musicVolume(), c.expectedVolume);
    p->clickOpening();
    EXPECT_FALSE(media::isMusicPlaying(p->rt()));
    EXPECT_EQ(Mix_PlayingMusic(), 0);
  }
}

TEST_F(OpeningMusic, NothingPlaysWithoutTheFileYetTheLoopFlagHoldsForLaterMusic) {
  for (const char* name : {"", "absent.wav"}) {
    SCOPED_TRACE(name);
    auto p = start({{85, "*"}, {86, name}});
    EXPECT_FALSE(media::isMusicPlaying(p->rt()));
    EXPECT_FALSE(p->rt().audio->musicOpen());
    EXPECT_TRUE(p->rt().audio->musicLooping());
  }
}

}  // namespace
}  // namespace corvant::media
