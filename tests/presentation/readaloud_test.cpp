// Reading aloud in the whole program, over a fake speech engine: the texts
// a run writes are read once it rests, the player's keys, and what the text
// surfaces show to screen readers.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTemporaryDir>

#include "presentation/layoutgame.h"
#include "windows/mainwindow.h"
#include "windows/readaloud.h"
#include "support/fakespeech.h"

using namespace corvant;

namespace {

// Fixture with a fake speech engine and a ReadAloud reader over the game's stage. `engine` is
// declared before `reader`, so it is built first and is ready when the reader's constructor is
// handed it.
struct ReadAloudGame : test::LayoutGame {
  ReadAloudGame() : reader(p->rt().stage, engine) {}
  bool heard(const QStringList& texts) {
    // Waits until the engine has said at least as many texts as expected, then compares the whole
    // list: an extra text, a split text or a different order fails, and a timeout gives false.
    return QTest::qWaitFor([&] { return engine.said.size() >= texts.size(); }) && engine.said == texts;
  }
  test::FakeSpeechEngine engine;
  ReadAloud reader;
};

TEST_F(ReadAloudGame, ARunsTextIsReadOnceItRests) {
  // `msg=` starts the text and each `msg+` appends what follows its one separating space ("You
  // see" + " a key" + "."). The expectation below proves the three writes are spoken as one text,
  // not three.
  ASSERT_TRUE(run({"msg= You see", "msg+  a key", "msg+ ."}));
  EXPECT_TRUE(heard({"You see a key."})) << engine.said.join('|').toStdString();
  // Queued behind it until the engine is done with the first.
  ASSERT_TRUE(run({"msg+  And a door."}));
  // The engine has not reported finishing "You see a key.", so the new words wait in the queue
  // instead of being spoken.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !reader.queue().waiting().empty(); }));
  EXPECT_EQ(reader.queue().waiting().front(), "And a door.");
  // Stands for the engine's done signal: the waiting text is then handed to the engine.
  reader.queue().finished();
  EXPECT_EQ(engine.said, (QStringList{"You see a key.", "And a door."}));
}

TEST_F(ReadAloudGame, WordsDrawnOnTheScrollingScreenAreReadAsTheyAreAdded) {
  ASSERT_TRUE(run({"modo= 3", "msg= First words"}));
  EXPECT_TRUE(heard({"First words"})) << engine.said.join('|').toStdString();
  // Marks "First words" done so "More words" is spoken at once rather than queued.
  reader.queue().finished();
  ASSERT_TRUE(run({"linefeed", "msg= More words"}));
  EXPECT_TRUE(heard({"First words", "More words"})) << engine.said.join('|').toStdString();
}

TEST_F(ReadAloudGame, EscapeSilencesTheReadingAndStillReachesTheGame) {
  SpeechQueue& queue = reader.queue();
  // "one" goes straight to the engine; "two" and "three" wait behind it.
  queue.add("one");
  queue.add("two");
  queue.add("three");
  TForm1& w = p->window();
  QTest::keyPress(w.Msg, Qt::Key_Escape);
  EXPECT_TRUE(queue.waiting().empty());
  EXPECT_FALSE(queue.speaking());
  EXPECT_EQ(engine.stops, 1);
  // 27 is the Escape key code: the reader acts on the key without consuming it.
  EXPECT_EQ(p->rt().state.screen.heldKey, 27) << "the game hears Escape too";
  QTest::keyRelease(w.Msg, Qt::Key_Escape);
  // Written before Escape and not read yet: passed over with the rest.
  ASSERT_TRUE(run({"msg= Unread"}));
  QTest::keyClick(w.Msg, Qt::Key_Escape);
  // "Unread" was dropped by the Escape, so only the appended words are spoken, not the whole
  // message.
  ASSERT_TRUE(run({"msg+  then read"}));
  EXPECT_TRUE(heard({"one", "then read"})) << engine.said.join('|').toStdString();
}

TEST_F(ReadAloudGame, CtrlSpaceSaysTheLastTextAgainAndIsTheReadersAlone) {
  reader.queue().add("Hello");
  // Marking "Hello" finished makes it the last text said, which Ctrl+Space repeats.
  reader.queue().finished();
  TForm1& w = p->window();
  QTest::keyPress(w.Msg, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(engine.said, (QStringList{"Hello", "Hello"}));
  // 32 is the Space key code.
  EXPECT_NE(p->rt().state.screen.heldKey, 32) << "the game never sees the Space of Ctrl+Space";
  QTest::keyRelease(w.Msg, Qt::Key_Space, Qt::ControlModifier);
  // A plain Space is the game's, and repeats nothing.
  QTest::keyPress(w.Msg, Qt::Key_Space);
  EXPECT_EQ(p->rt().state.screen.heldKey, 32);
  EXPECT_EQ(engine.said.size(), 2);
}

TEST(ReadAloudSettings, ThePlayerMayTurnItOnInASettingsFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath("corvant.conf");
  LaunchOptions launch;
  // Only a path inside the empty temporary folder: the file does not exist yet.
  EXPECT_FALSE(readingAloudWanted(launch, file)) << "no file";
  launch.speak = true;
  // The launch option alone is enough, with no file.
  EXPECT_TRUE(readingAloudWanted(launch, file));
  launch.speak = false;
  const struct {
    const char* text;
    bool wanted;
  } cases[] = {{"speak=true\n", true}, {"speak=false\n", false}, {"[General]\nspeak=true\n", true}, {"scale=2\n", false}};
  for (const auto& c : cases) {
    QFile f(file);
    // Truncate makes each case replace the previous case's text.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.text);
    f.close();
    EXPECT_EQ(readingAloudWanted(launch, file), c.wanted) << c.text;
  }
}

// Returns a marker string instead of failing when the widget has no accessible interface, so a
// failed expectation prints what went wrong.
QString accessible(QWidget* widget, QAccessible::Text kind) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  return iface ? iface->text(kind) : QStringLiteral("<no interface>");
}

QString accessibleText(QWidget* widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  if (!iface || !iface->textInterface()) return QStringLiteral("<no text interface>");
  // The full text runs from offset 0 to the character count.
  return iface->textInterface()->text(0, iface->textInterface()->characterCount());
}

TEST_F(ReadAloudGame, TheTextSurfacesShowTheirTextToScreenReaders) {
  TForm1& w = p->window();
  // Register 12 is filled first so that `input= 12` shows "Ana" in the box.
  p->rt().state.registers.at(12) = "Ana";
  ASSERT_TRUE(run({"msg= You see a key.", "legenda= A subtitle,10,20,100,30", "input= 12,10,10,100,30",
                   "memo= Leia o livro agora,0,0,300,200"}));
  EXPECT_EQ(accessibleText(w.Msg), "You see a key.");
  // Only the text before the first comma names the subtitle; the numbers after it do not appear.
  EXPECT_EQ(accessible(w.Legda, QAccessible::Name), "A subtitle");
  EXPECT_EQ(accessibleText(w.InputReg), "Ana");
  // The text viewer draws its text into a picture: the picture is named by it.
  EXPECT_EQ(accessible(w.moImg, QAccessible::Name), "Leia o livro agora");
  ASSERT_TRUE(run({"memo= Outro texto,0,0,300,200"}));
  EXPECT_EQ(accessible(w.moImg, QAccessible::Name), "Outro texto");

  // The scrolling screen of model 3: msg= draws its words into the page.
  ASSERT_TRUE(run({"modo= 3", "msg= On the scrolling page"}));
  EXPECT_EQ(accessible(w.Tela3, QAccessible::Name), "On the scrolling page");

  ASSERT_TRUE(run({"modo= 0", "msg= On the text page"}));
  // The text page may hold earlier words, so only its end is checked.
  EXPECT_TRUE(accessibleText(w.MsgMd0).endsWith("On the text page")) << accessibleText(w.MsgMd0).toStdString();
  p->rt().stage.Input.setText("OLHAR");
  // Text set on the stage's Input shows as the window Input's accessible value.
  EXPECT_EQ(accessible(w.Input, QAccessible::Value), "OLHAR");
}

}  // namespace
