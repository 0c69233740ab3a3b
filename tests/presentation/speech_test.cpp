// Reading aloud below the windows: the speech queue over a fake engine, and
// what the narrator reads of the stage as scripts write to it.
#include <gtest/gtest.h>

#include "presentation/narrator.h"
#include "presentation/speech.h"
#include "stage/stage.h"
#include "support/gamefolder.h"
#include "support/fakespeech.h"

using namespace corvant;

namespace {

struct Speech : ::testing::Test {
  test::FakeSpeechEngine engine;
  SpeechQueue queue{engine};
  QStringList waiting() const { return QStringList(queue.waiting().begin(), queue.waiting().end()); }
};

TEST_F(Speech, TextsAreSaidOneAfterAnotherInTheOrderQueued) {
  queue.add("first");
  queue.add("second");
  queue.add("third");
  EXPECT_EQ(engine.said, QStringList{"first"});
  EXPECT_EQ(waiting(), (QStringList{"second", "third"}));
  queue.finished();
  EXPECT_EQ(engine.said, (QStringList{"first", "second"}));
  queue.finished();
  queue.finished();
  EXPECT_EQ(engine.said, (QStringList{"first", "second", "third"}));
  EXPECT_FALSE(queue.speaking());
  // Idle again: the next text starts at once.
  queue.add("fourth");
  EXPECT_EQ(engine.said.last(), "fourth");
}

TEST_F(Speech, BlankLinesAndBlanksAroundLinesAreNotSaid) {
  queue.add("  \n\n \t");
  EXPECT_TRUE(engine.said.isEmpty());
  EXPECT_FALSE(queue.speaking());
  EXPECT_TRUE(queue.last().isEmpty());
  queue.add("\n  You see a key.  \n\n  A door.\n");
  EXPECT_EQ(engine.said, QStringList{"You see a key.\nA door."});
}

TEST_F(Speech, EscapeEmptiesTheQueueAndSilencesTheEngine) {
  queue.add("one");
  queue.add("two");
  queue.add("three");
  queue.stop();
  EXPECT_TRUE(queue.waiting().empty());
  EXPECT_FALSE(queue.speaking());
  EXPECT_EQ(engine.stops, 1);
  queue.stop();
  EXPECT_EQ(engine.stops, 1) << "a silent engine is not stopped again";
  // Nothing more is said after the stop, even if the engine reports late.
  queue.finished();
  EXPECT_EQ(engine.said, QStringList{"one"});
  // The last text is kept for the player to hear again.
  EXPECT_EQ(queue.last(), "three");
}

TEST_F(Speech, RepeatSaysTheLastTextAgainAndDropsWhatWaits) {
  queue.repeatLast();
  EXPECT_TRUE(engine.said.isEmpty()) << "nothing to repeat yet";
  queue.add("one");
  queue.add("two");
  queue.add("three");
  queue.repeatLast();
  EXPECT_EQ(engine.said, (QStringList{"one", "three"}));
  EXPECT_TRUE(queue.waiting().empty());
  EXPECT_TRUE(queue.speaking());
  queue.finished();
  EXPECT_EQ(engine.said.size(), 2);
}

TEST_F(Speech, AFloodOfTextsKeepsOnlyTheNewestWaiting) {
  for (int i = 0; i <= static_cast<int>(SpeechQueue::kMaxWaiting) + 5; ++i) queue.add(QString::number(i));
  ASSERT_EQ(queue.waiting().size(), SpeechQueue::kMaxWaiting);
  EXPECT_EQ(queue.waiting().back(), QString::number(SpeechQueue::kMaxWaiting + 5));
  EXPECT_EQ(queue.waiting().front(), QString::number(6));
}

TEST(NarratorAddedText, WhatIsNewOnAPage) {
  const struct {
    const char* before;
    const char* now;
    const char* added;
  } cases[] = {
      {"", "Hello", "Hello"},
      {"You see", "You see a key.", " a key."},
      {"one\ntwo", "one\ntwo\nthree", "\nthree"},
      // A page that keeps its lines: old lines leave at the top.
      {"one\ntwo\nthree", "two\nthree\nfour", "\nfour"},
      {"\n\n\na", "\n\na\nnew", "\nnew"},
      // Replaced: read whole, even where its start happens to match the end
      // of a line of the old text.
      {"Hello", "o my friend", "o my friend"},
      {"one\ntwo", "two words", "two words"},
      {"same", "same", ""},
      {"gone", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Narrator::addedText(c.before, c.now), QString(c.added)) << c.before << " -> " << c.now;
}

// A game without windows: what its scripts write is read at each flush.
struct Narration : ::testing::Test {
  Narration() {
    game.rt.stage.MsgMd0.setGeometry(0, 0, 400, 300);
    game.rt.stage.MsgMd0.setFont(QFont("Arial", 10));
    game.rt.stage.Msg.show();
    game.rt.stage.Input.show();
    heard();
  }
  bool run(const std::vector<std::string>& lines) {
    game.script("t", lines);
    return game.freshRun("t");
  }
  QStringList heard() {
    narrator.flush();
    QStringList out = engine.said;
    engine.said.clear();
    while (queue.speaking()) queue.finished();
    out += engine.said;
    engine.said.clear();
    return out;
  }
  test::LoadedGame game;
  test::FakeSpeechEngine engine;
  SpeechQueue queue{engine};
  int changes = 0;
  Narrator narrator{game.rt.stage, queue, [this] { ++changes; }};
};

TEST_F(Narration, TheMessageStripIsReadOnceForAllItsPieces) {
  game.rt.state.modelo = ScreenModel::Picture;
  ASSERT_TRUE(run({"msg= You see", "msg+  a key", "msg+ ."}));
  EXPECT_GT(changes, 0);
  EXPECT_EQ(heard(), QStringList{"You see a key."});
  ASSERT_TRUE(run({"msg+  And a door."}));
  EXPECT_EQ(heard(), QStringList{"And a door."});
  EXPECT_EQ(heard(), QStringList{}) << "nothing new, nothing read";
  // Written again after a clear, the same text is new again.
  ASSERT_TRUE(run({"clearmsg", "msg= You see a key."}));
  EXPECT_EQ(heard(), QStringList{"You see a key."});
}

TEST_F(Narration, TheTextPageIsReadByTheTextNotByTheLetter) {
  game.rt.state.modelo = ScreenModel::Text;
  // Typed letter by letter.
  ASSERT_TRUE(run({"msg= Hello there", "msg= Second line"}));
  EXPECT_EQ(game.rt.stage.MsgMd0.text(), "Hello there\nSecond line");
  EXPECT_EQ(heard(), QStringList{"Hello there\nSecond line"});
  ASSERT_TRUE(run({"msg= Third"}));
  EXPECT_EQ(heard(), QStringList{"Third"});
  // A page that scrolls its lines up reads each new line once.
  game.rt.stage.MsgMd0.clear();
  game.rt.state.screen.textEffect = "scrollup";
  ASSERT_TRUE(run({"msg= alpha", "msg= beta"}));
  EXPECT_EQ(heard(), QStringList{"alpha\nbeta"});
  ASSERT_TRUE(run({"msg= gamma"}));
  EXPECT_EQ(heard(), QStringList{"gamma"});
}

TEST_F(Narration, TextsAreReadInTheOrderTheyChanged) {
  Stage& st = game.rt.stage;
  st.Legda.setText("A subtitle");
  st.Msg.setPlainText("The strip");
  st.Input.setText("OLHAR");
  st.Legda.setText("Another subtitle");
  EXPECT_EQ(heard(), (QStringList{"Another subtitle", "The strip", "OLHAR"}));
  // A subtitle shown again after it went is read again.
  st.Legda.setText("");
  EXPECT_EQ(heard(), QStringList{});
  st.Legda.setText("Another subtitle");
  EXPECT_EQ(heard(), QStringList{"Another subtitle"});
  // A hidden strip's text is not read, then or later.
  st.Msg.hide();
  st.Msg.setPlainText("The strip, hidden");
  EXPECT_EQ(heard(), QStringList{});
  st.Msg.show();
  st.Msg.setPlainText("The strip, hidden and shown");
  EXPECT_EQ(heard(), QStringList{"and shown"});
}

TEST_F(Narration, WhatThePlayerTypesIsNotReadBack) {
  Stage& st = game.rt.stage;
  const int before = changes;
  {
    Element::FromView typed(st.Input);
    st.Input.setText("NORTE");
  }
  EXPECT_EQ(changes, before);
  EXPECT_EQ(heard(), QStringList{});
  // Typed after a script showed the line, before its text was read: the
  // script's text is read, not the typing.
  st.Input.hide();
  st.Input.clear();
  st.Input.show();
  st.Input.setText("OLHAR");
  {
    Element::FromView typed(st.Input);
    st.Input.setText("OLHAR MESA");
  }
  EXPECT_EQ(heard(), QStringList{"OLHAR"});
}

TEST_F(Narration, TheInputBoxReadsItsAnswerWhenItOpens) {
  Stage& st = game.rt.stage;
  game.rt.state.registers.at(12) = "Ana";
  ASSERT_TRUE(run({"input= 12,10,10,100,30"}));
  ASSERT_FALSE(st.InputReg.isHidden());
  EXPECT_EQ(heard(), QStringList{"Ana"});
  // Hidden and opened again: read again.
  ASSERT_TRUE(run({"input= off"}));
  ASSERT_TRUE(run({"input= 12,10,10,100,30"}));
  EXPECT_EQ(heard(), QStringList{"Ana"});
}

TEST_F(Narration, PassingOverForgetsWhatWasNotReadYet) {
  game.rt.state.modelo = ScreenModel::Picture;
  ASSERT_TRUE(run({"msg= Long text"}));
  narrator.passOver();
  EXPECT_EQ(heard(), QStringList{});
  ASSERT_TRUE(run({"msg+  and more"}));
  EXPECT_EQ(heard(), QStringList{"and more"});
}

}  // namespace
