// TForm17 presents the stage's mini-game and hands the player's mouse and
// keys to it.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

#include "presentation/layoutgame.h"
#include "windows/minigamewindow.h"

using namespace corvant;

namespace {

// Fixture over a scripted game with no scripts of its own: `w()` reaches the program's TForm17
// widget and `mg()` the stage model it presents, so each test drives the model and checks the
// widget, or the other way round.
struct MiniGameWindow : test::ScriptedGame {
  MiniGameWindow() : ScriptedGame({}) {}
  TForm17& w() { return p->program->miniGameWindow(); }
  MiniGameStage& mg() { return p->rt().stage.minigame; }
  // Reads a register with `at`, so an index past the register list throws instead of reading out
  // of bounds.
  const std::string& reg(int n) { return p->rt().state.registers.at(static_cast<size_t>(n)); }
  // Builds a mouse event whose changing button is always the left one, with `held` as the buttons
  // down during it. `sendEvent` delivers it synchronously, so its effect can be checked on the
  // next line.
  void send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent e(type, at, target->mapToGlobal(at), Qt::LeftButton, held, {});
    QCoreApplication::sendEvent(target, &e);
  }
};

}  // namespace

TEST_F(MiniGameWindow, IsABorderlessTopWindowWithTheNamedComponents) {
  EXPECT_EQ(w().objectName(), "TForm17");
  EXPECT_EQ(w().windowTitle(), "Pelvaro");
  EXPECT_TRUE(w().windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(w().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(w().isHidden());
  // Every component is looked up by object name, and the name is streamed into the failure message
  // so a missing one is reported by name.
  for (const char* name : {"Abook", "Default", "Lixo", "Tela", "InputReg", "TMtls", "BufFrm", "BufShp", "BufFnd", "Memo3",
                           "SG2", "FRate"})
    EXPECT_NE(w().findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
  // Tela sits inside the Default page and BufShp inside the Lixo page, and the book opens on the
  // default page.
  EXPECT_EQ(w().Tela->parentWidget()->objectName(), "Default");
  EXPECT_EQ(w().BufShp->parentWidget()->objectName(), "Lixo");
  EXPECT_EQ(w().Abook->currentIndex(), MiniGameStage::PageDefault);
}

TEST_F(MiniGameWindow, PresentsTheStageAndForwardsAClickToAnArea) {
  // `reg= 1,` empties register 1, `fim` ends the opening run, and the `:hit` label is reached only
  // through the area's action.
  f.write("mini.scp", {"reg= 1,", "fim", ":hit", "reg$ 1,hit"});
  // The negative offsets place the window at the absolute point (10, 20). The second line proves
  // that the main script goes on once the mini-game's own run ends.
  ASSERT_TRUE(run({"pelvaro= mini,-10,-20,200,100", "reg= 2,back"}));
  EXPECT_EQ(reg(2), "back");
  EXPECT_TRUE(w().isVisible());
  EXPECT_EQ(w().geometry(), QRect(10, 20, 200, 100));
  EXPECT_EQ(w().Tela->size(), QSize(200, 100));
  EXPECT_EQ(w().Tela->picture().size(), QSize(200, 100));

  // Drawing on the model's picture and calling `update` is enough for the widget's next paint to
  // show it.
  mg().Tela.picture().fill(Qt::green);
  mg().Tela.update();
  EXPECT_EQ(w().Tela->grab().toImage().pixelColor(50, 50), QColor(Qt::green));

  // Area 0 covers (20, 20) to (50, 50), takes cursor 2 and has the action `:hit`. Hovering it
  // gives the pointing-hand cursor.
  mg().areas[0] = MiniGameArea{true, 20, 20, 30, 30, 2, "", ":hit", ""};
  send(w().Tela, QEvent::MouseMove, QPoint(25, 25), Qt::NoButton);
  EXPECT_EQ(w().Tela->cursor().shape(), Qt::PointingHandCursor);
  // The press only records the button word. The release clears it and runs the area's label.
  send(w().Tela, QEvent::MouseButtonPress, QPoint(25, 25), Qt::LeftButton);
  EXPECT_EQ(mg().buttonWord, "btlf");
  send(w().Tela, QEvent::MouseButtonRelease, QPoint(25, 25), Qt::NoButton);
  EXPECT_EQ(reg(1), "hit");
  EXPECT_EQ(mg().buttonWord, "");
}

TEST_F(MiniGameWindow, TheInputBoxTakesCapitalsAndEnterEndsIt) {
  // The trailing `up` in `inptdef=` turns typed letters into capitals. `input 4,5,5,80,20` opens a
  // box at (5, 5), 80 by 20, that fills register 4.
  f.write("mini.scp", {"inptdef= ,,,,,,up", "input 4,5,5,80,20", "fim"});
  ASSERT_TRUE(run({"pelvaro= mini"}));
  ASSERT_TRUE(w().InputReg->isVisible());
  // A one-line box 20 pixels high shows no scroll bars.
  EXPECT_EQ(w().InputReg->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(w().InputReg->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QTest::keyClicks(w().InputReg, "ab");
  EXPECT_EQ(w().InputReg->toPlainText(), "AB");
  // Return ends the input instead of adding a line break. It stores the box text in register 4 and
  // hides the box.
  QTest::keyClick(w().InputReg, Qt::Key_Return);
  EXPECT_EQ(reg(4), "AB");
  EXPECT_FALSE(w().InputReg->isVisible());
}

TEST_F(MiniGameWindow, TheFrameClockRunsWithTheStageTimer) {
  // Starting the stage's timer starts the widget's timer with the same interval.
  mg().FRate.start(1000);
  EXPECT_TRUE(w().FRate->isActive());
  EXPECT_EQ(w().FRate->interval(), 1000);
  // A quicker clock, so its tick comes within the test.
  mg().frames = 12;
  mg().frameRateRegister = 7;
  mg().FRate.start(5);
  EXPECT_TRUE(QTest::qWaitFor([&] { return reg(7) == "12"; }, 5000));
  // Stopping the stage's timer stops the widget's timer as well.
  mg().FRate.stop();
  EXPECT_FALSE(w().FRate->isActive());
}
