// TForm14 presents the chat panel and hands Enter in the typing line and
// touches of the conversation to the chat.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include "network/chatwindow.h"
#include "support/gamefolder.h"

using namespace corvant;

namespace {

// The TForm14 widget is built over the loaded game's runtime, so `mp_chat` calls made through `g`
// show up on `w`.
struct ChatWindow : ::testing::Test {
  ChatWindowStage& chat() { return g.rt.stage.chat; }
  test::LoadedGame g;
  TForm14 w{g.rt};
};

}  // namespace

TEST_F(ChatWindow, OnShowsTheLaidOutPanelAndOffHidesIt) {
  EXPECT_TRUE(w.isHidden());
  // Four numbers only lay the panel out: it stays hidden until `on`.
  g.call("mp_chat", {"10", "20", "400", "300"});
  EXPECT_TRUE(w.isHidden());
  g.call("mp_chat", {"on"});
  ASSERT_TRUE(w.isVisible());
  EXPECT_TRUE(w.Chat->isVisible());
  EXPECT_EQ(w.Chat->geometry(), QRect(10, 20, 400, 300));
  // Parts takes a quarter of the 400-pixel width, and the 50-pixel typing line leaves 300 - 50 =
  // 250 rows above it. Texto starts 5 pixels after Parts and gets the remaining 295.
  EXPECT_EQ(w.Parts->geometry(), QRect(0, 0, 100, 250));
  EXPECT_EQ(w.Texto->geometry(), QRect(105, 0, 295, 250));
  EXPECT_EQ(w.Frase->geometry(), QRect(0, 250, 400, 50));
  EXPECT_TRUE(w.Chatter->isActive());
  EXPECT_EQ(w.Chatter->interval(), 1000);

  // The list is shown sorted, and each row is the game's font size plus 8 pixels high.
  chat().Parts.setItems({"bruno", "Ana"});
  ASSERT_EQ(w.Parts->count(), 2);
  EXPECT_EQ(w.Parts->item(0)->text(), "Ana");
  EXPECT_EQ(w.Parts->item(0)->sizeHint().height(), g.rt.state.text.fontSize + 8);
  // A line given a bold flag and a colour is drawn bold in that colour; a plain line is not bold.
  chat().Texto.appendLine({"Ana", true, QColor(Qt::red)});
  chat().Texto.appendLine({"oi"});
  EXPECT_EQ(w.Texto->toPlainText(), "Ana\noi");
  const QTextCharFormat sender = w.Texto->document()->firstBlock().begin().fragment().charFormat();
  EXPECT_EQ(sender.fontWeight(), QFont::Bold);
  EXPECT_EQ(sender.foreground().color(), QColor(Qt::red));
  EXPECT_NE(w.Texto->document()->lastBlock().begin().fragment().charFormat().fontWeight(), QFont::Bold);

  // Off hides the panel, stops the poll timer and empties the conversation, so the next `on`
  // starts from an empty first line.
  g.call("mp_chat", {"off"});
  EXPECT_TRUE(w.isHidden());
  EXPECT_FALSE(w.Chatter->isActive());
  EXPECT_TRUE(w.Texto->toPlainText().isEmpty());
  // Shown again, the conversation starts empty and new lines start at the top.
  g.call("mp_chat", {"on"});
  chat().Texto.appendLine({"novo"});
  EXPECT_EQ(w.Texto->toPlainText(), "novo");
}

TEST_F(ChatWindow, EnterInTheTypingLinePostsItAndIsNotTyped) {
  g.call("mp_chat", {"on"});
  g.rt.state.online.multiplayer.player = "Ana";
  QTest::keyClicks(w.Frase, "oi");
  EXPECT_EQ(chat().Frase.text(), "oi");
  // Return is handed to the posting instead of being typed. With no group, an error line and an
  // empty line are added and the text stays.
  QTest::keyClick(w.Frase, Qt::Key_Return);
  // Not in a group: the conversation says so and the line stays as typed.
  EXPECT_EQ(w.Frase->toPlainText(), "oi");
  EXPECT_EQ(w.Texto->toPlainText(), QString::fromUtf8("ERRO: Não está em um grupo.\n"));
}

TEST_F(ChatWindow, APressInTheConversationGivesTheKeyboardToTheTypingLine) {
  g.call("mp_chat", {"on"});
  w.activateWindow();
  w.Parts->setFocus();
  // A click in the conversation's viewport must move focus to Frase. The focus change can arrive
  // through queued events, so the loop pumps events for up to 5 seconds.
  QTest::mouseClick(w.Texto->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  const QDeadlineTimer deadline(5000);
  while (!w.Frase->hasFocus() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(w.Frase->hasFocus());
}
