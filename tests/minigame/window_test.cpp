// Opening and placing the mini-game window, its areas and its input box, as
// the stage holds them (no window needed).
#include <gtest/gtest.h>

#include <functional>

#include "minigame/pointer.h"
#include "minigamegame.h"
#include "text/cp1252.h"
#include "text/strings.h"

using namespace corvant;
using corvant::test::MiniGameFixture;

namespace {

// One placement case: the text appended after the script name on the `pelvaro=` line, and the
// window rectangle it must give.
struct PlacementCase {
  const char* placement;
  QRect expected;
};

struct MiniGamePlacementTest : MiniGameFixture, ::testing::WithParamInterface<PlacementCase> {};

}  // namespace

// The stage window at (100, 50), 900 by 420, and Abok1 at (8, 30), 640 by 300, are the references
// that the placement forms measure from.
TEST_P(MiniGamePlacementTest, PlacesTheWindow) {
  g.rt.stage.window.setGeometry(100, 50, 900, 420);
  g.rt.stage.Abok1.setGeometry(8, 30, 640, 300);
  // The positive offsets 5 and 6 count from the stage window, which gives (105, 56), 300 by 200.
  ASSERT_TRUE(play({{"a", {"fim"}}}, "a", ",5,6,300,200"));  // where "()" keeps it
  ASSERT_TRUE(play({{"a", {"fim"}}}, "a", GetParam().placement));
  EXPECT_EQ(mg().window.geometry(), GetParam().expected);
  EXPECT_FALSE(mg().window.isHidden());
  const QSize size = GetParam().expected.size();
  // Every surface (the book, Tela, its picture, the drawing buffer and the spare buffer) must take
  // the window's size, or drawing would be clipped or stretched.
  EXPECT_EQ(mg().Abook.size(), size);
  EXPECT_EQ(mg().Tela.size(), size);
  EXPECT_EQ(mg().Tela.picture().size(), size);
  EXPECT_EQ(mg().buffer.size(), size);
  EXPECT_EQ(mg().spare.size(), size);
}

// Negative offsets are absolute, so -10,-20 gives (10, 20). Positive offsets are added to the
// stage window, so 10,20 gives (110, 70). Non-numeric or empty fields act as 0. Without a size the
// window here is 760 by 420. `()` keeps the previous rectangle, `{}` takes the stage window's
// rectangle, and `[]` puts Abok1's rectangle on the stage window's origin, which gives (108, 80),
// 640 by 300.
INSTANTIATE_TEST_SUITE_P(Cases, MiniGamePlacementTest,
                         ::testing::Values(PlacementCase{",-10,-20", QRect(10, 20, 760, 420)},
                                           PlacementCase{",10,20", QRect(110, 70, 760, 420)},
                                           PlacementCase{",x,,y,", QRect(100, 50, 760, 420)},
                                           PlacementCase{",0,0,320,240", QRect(100, 50, 320, 240)},
                                           PlacementCase{",()", QRect(105, 56, 300, 200)},
                                           PlacementCase{",{}", QRect(100, 50, 900, 420)},
                                           PlacementCase{",[]", QRect(108, 80, 640, 300)}));

// The colours are hex RGB text, so "102030" becomes (0x10, 0x20, 0x30) for the brush. The text
// colour is used for both the pen and the font colour.
TEST_F(MiniGameFixture, OpeningLoadsTheScriptClearsLinkParametersAndSetsTheDrawingStyle) {
  g.rt.state.text.backgroundColour = "102030";
  g.rt.state.text.textColour = "C0D0E0";
  g.rt.state.link.prm = "old";
  // The script appends "." to the `prm` link parameter it copied. A result of exactly "." proves
  // that opening emptied the old value "old".
  ASSERT_TRUE(play({{"a", {"param= 1,prm", "reg$ 1,."}}}));
  EXPECT_EQ(g.reg(1), ".");
  EXPECT_EQ(mg().script, "a");
  EXPECT_EQ(mg().bufferCanvas.brush, QColor(0x10, 0x20, 0x30));
  EXPECT_EQ(mg().bufferCanvas.pen, QColor(0xC0, 0xD0, 0xE0));
  EXPECT_EQ(mg().bufferCanvas.fontColour, QColor(0xC0, 0xD0, 0xE0));
  // The buffers start in the background colour; the end of the run shows
  // the drawing buffer on Tela.
  EXPECT_EQ(mg().spare.pixelColor(3, 3), QColor(0x10, 0x20, 0x30));
  EXPECT_EQ(mg().Tela.picture().pixelColor(3, 3), QColor(0x10, 0x20, 0x30));
}

TEST_F(MiniGameFixture, AMissingScriptHidesTheWindowAndOffClosesIt) {
  // A missing script hides the window but is no error: the main script still appends "after" to
  // register 9.
  ASSERT_TRUE(play({{"a", {"fim"}}}));
  EXPECT_FALSE(mg().window.isHidden());
  ASSERT_TRUE(play({}, "nothere"));
  EXPECT_TRUE(mg().window.isHidden());
  EXPECT_EQ(g.reg(9), "after");

  ASSERT_TRUE(play({{"a", {"fim"}}}));
  ASSERT_TRUE(play({}, "off"));
  EXPECT_TRUE(mg().window.isHidden());
  // Closed from inside, the run ends after its line.
  ASSERT_TRUE(play({{"a", {"framerate= 3", "setpelvaro= off", "reg$ 1,X"}}}));
  EXPECT_TRUE(mg().window.isHidden());
  EXPECT_FALSE(mg().FRate.isActive());
  EXPECT_EQ(g.reg(1), "");
}

TEST_F(MiniGameFixture, SetpelvaroMovesAndResizesButKeepsWithParentheses) {
  g.rt.stage.window.setGeometry(100, 50, 900, 420);
  // Negative coordinates are absolute here as well, giving (1, 2), 200 by 100, and the buffer is
  // resized with the window.
  ASSERT_TRUE(play({{"a", {"setpelvaro= -1,-2,200,100", "reg= 1,#1"}}}));
  EXPECT_EQ(mg().window.geometry(), QRect(1, 2, 200, 100));
  EXPECT_EQ(mg().buffer.size(), QSize(200, 100));
  // Opening with `()` and then `setpelvaro= ()` must both keep the rectangle set by the previous
  // play.
  ASSERT_TRUE(play({{"a", {"setpelvaro= ()"}}}, "a", ",()"));
  EXPECT_EQ(mg().window.geometry(), QRect(1, 2, 200, 100));
  // `{}` snaps the window back onto the stage window's rectangle.
  ASSERT_TRUE(play({{"a", {"setpelvaro= {}"}}}));
  EXPECT_EQ(mg().window.geometry(), QRect(100, 50, 900, 420));
}

TEST_F(MiniGameFixture, AreasFollowThePointerAndRunTheirLabelOutsideARun) {
  ASSERT_TRUE(play({{"a", {"fim", ":lbl", "reg$ 1,L", "end", ":far", "reg$ 1,F"}}}));
  // Areas 0 and 1 overlap from (25, 25) to (30, 30). Area 2 covers everything but is disabled by
  // its first field, so it never hovers.
  mg().areas[0] = MiniGameArea{true, 10, 10, 20, 20, 2, "", ":lbl", ""};
  mg().areas[1] = MiniGameArea{true, 25, 25, 20, 20, 11, "", ":far", ""};
  mg().areas[2] = MiniGameArea{false, 0, 0, 100, 100, 5, "", ":far", ""};
  miniGamePointerMove(g.rt, QPoint(15, 15), QPoint());
  EXPECT_EQ(mg().hovered, 0);
  EXPECT_EQ(mg().Tela.cursor(), Qt::PointingHandCursor);
  miniGamePointerMove(g.rt, QPoint(30, 30), QPoint());  // both contain it: the later wins
  EXPECT_EQ(mg().hovered, 1);
  EXPECT_EQ(mg().Tela.cursor(), Qt::CrossCursor);
  // Area 0 spans x 10 to 30 with both ends included, so x = 30 still hovers it.
  miniGamePointerMove(g.rt, QPoint(30, 10), QPoint());  // the right edge belongs to the area
  EXPECT_EQ(mg().hovered, 0);
  miniGamePointerMove(g.rt, QPoint(90, 90), QPoint());
  EXPECT_EQ(mg().hovered, -1);
  EXPECT_EQ(mg().Tela.cursor(), Qt::ArrowCursor);

  // Hover must come before the press and release, because the release acts on the hovered area.
  miniGamePointerMove(g.rt, QPoint(12, 14), QPoint());
  miniGamePointerPress(g.rt, QPoint(12, 14), Qt::RightButton);
  EXPECT_EQ(mg().buttonWord, "btrg");
  EXPECT_EQ(mg().pressPoint, QPoint(12, 14));
  // Outside a run the release starts a run at `:lbl`. That run appends "L" and stops at `end`,
  // leaving nothing running and no errors.
  miniGamePointerRelease(g.rt);
  EXPECT_EQ(mg().buttonWord, "");
  EXPECT_EQ(g.reg(1), "L");
  EXPECT_FALSE(mg().running);
  EXPECT_TRUE(g.host.errors.empty());
}

TEST_F(MiniGameFixture, AnAreaLabelDuringARunOnlyMovesTheProgramCounter) {
  mg().areas[0] = MiniGameArea{true, 0, 0, 10, 10, 0, "", ":lbl", ""};
  // Until the mini-game run has started, each pump puts the closure back for the next pump. Once
  // `pausa 1` is running, it clicks area 0.
  std::function<void()> click = [&] {
    if (!mg().running) return void(g.host.onPump = click);
    miniGamePointerMove(g.rt, QPoint(5, 5), QPoint());
    miniGamePointerPress(g.rt, QPoint(5, 5), Qt::LeftButton);
    miniGamePointerRelease(g.rt);
  };
  g.host.onPump = click;
  // The click during `pausa` moves the running program to `:lbl`, so `reg$ 1,A` is skipped and
  // register 1 holds only "L".
  ASSERT_TRUE(play({{"a", {"pausa 1", "reg$ 1,A", "fim", ":lbl", "reg$ 1,L"}}}));
  EXPECT_EQ(g.reg(1), "L");
}

TEST_F(MiniGameFixture, AnAreaScriptActionCarriesLinkParameters) {
  ASSERT_TRUE(play({{"a", {"fim"}}, {"b", {"param= 1,prm", "param= 2,prx"}}}));
  // The action is a script name followed by `&Name=value` link parameters. Script `b` copies `Prm`
  // into register 1 and `Prx` into register 2.
  mg().areas[4] = MiniGameArea{true, 0, 0, 10, 10, 0, "", "b&Prm=p1&Prx=12", ""};
  mg().areas[5] = MiniGameArea{true, 20, 0, 10, 10, 0, "", "nothere&Prm=p2", ""};
  miniGamePointerMove(g.rt, QPoint(5, 5), QPoint());
  // A release with no press before it is enough to fire the hovered area.
  miniGamePointerRelease(g.rt);
  EXPECT_EQ(g.reg(1), "p1");
  EXPECT_EQ(g.reg(2), "12");
  EXPECT_EQ(mg().script, "b");
  miniGamePointerMove(g.rt, QPoint(25, 5), QPoint());
  miniGamePointerRelease(g.rt);  // a missing script does nothing
  EXPECT_EQ(mg().script, "b");
  // The parameters of the missing script are still stored as link parameters, even though the
  // script stays `b`.
  EXPECT_EQ(g.rt.state.link.prm, "p2");
}

TEST_F(MiniGameFixture, APressedPictureIsDrawnStretchedOverItsArea) {
  QImage red(2, 2, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(g.folder.path() + "down.bmp"));
  ASSERT_TRUE(play({{"a", {"fim"}}}));
  // The last field names a picture in the game folder. The 2 by 2 red bitmap is stretched over the
  // 8 by 8 area, so pixels 10 to 17 turn red and pixel 19 does not.
  mg().areas[0] = MiniGameArea{true, 10, 10, 8, 8, 0, "", "", "down.bmp"};
  miniGamePointerMove(g.rt, QPoint(12, 12), QPoint());
  miniGamePointerPress(g.rt, QPoint(12, 12), Qt::LeftButton);
  EXPECT_EQ(mg().Tela.picture().pixelColor(10, 10), QColor(Qt::red));
  EXPECT_EQ(mg().Tela.picture().pixelColor(17, 17), QColor(Qt::red));
  EXPECT_NE(mg().Tela.picture().pixelColor(19, 19), QColor(Qt::red));
}

TEST_F(MiniGameFixture, DraggingMovesTheWindowSoTheGrabbedPointStaysUnderThePointer) {
  // The placement -100,-100 puts the window at the absolute point (100, 100).
  ASSERT_TRUE(play({{"a", {"fim"}}}, "a", ",-100,-100"));
  // The press at (5, 5) hovers no area, so it grabs the window. Moving to (25, 15) shifts it by
  // (20, 10), to (120, 110).
  miniGamePointerPress(g.rt, QPoint(5, 5), Qt::LeftButton);
  miniGamePointerMove(g.rt, QPoint(25, 15), QPoint());
  EXPECT_EQ(mg().window.pos(), QPoint(120, 110));
  miniGamePointerRelease(g.rt);
  // After the release, pointer moves no longer drag the window.
  miniGamePointerMove(g.rt, QPoint(40, 40), QPoint());
  EXPECT_EQ(mg().window.pos(), QPoint(120, 110));
}

TEST_F(MiniGameFixture, TheInputBoxFillsItsRegisterAndRunsItsFollowUp) {
  // The empty height field gives the box a height of 30. The box opens holding register 4's
  // current text, and `:done` is the follow-up label.
  ASSERT_TRUE(play({{"a", {"inptdef= Arial,102030,FFFFFF,10,1,B,up", "reg= 4,old", "input 4,10,20,50,,:done", "fim",
                           ":done", "reg$ 1,D"}}}));
  EXPECT_FALSE(mg().InputReg.isHidden());
  EXPECT_EQ(mg().InputReg.geometry(), QRect(10, 20, 50, 30));
  EXPECT_EQ(mg().InputReg.toPlainText(), "old");
  EXPECT_EQ(mg().InputReg.background(), QColor(0x10, 0x20, 0x30));
  EXPECT_TRUE(mg().InputReg.font().bold());
  EXPECT_EQ(mg().InputReg.font().family(), "Arial");
  EXPECT_EQ(mg().InputReg.frame(), TextArea::Frame::Line);
  // With `up`, typed text is upper-cased before it reaches the box.
  EXPECT_EQ(miniGameTypedText(g.rt, "abc"), "ABC");
  mg().InputReg.setPlainText("NEW");  // as the player typed it
  // Entering stores the box text in register 4, hides the box and runs `:done`, which appends "D".
  miniGameInputEntered(g.rt);
  EXPECT_EQ(g.reg(4), "NEW");
  EXPECT_TRUE(mg().InputReg.isHidden());
  EXPECT_EQ(g.reg(1), "D");

  // A script follow-up; "off" hides the box; lower case stays.
  ASSERT_TRUE(play({{"a", {"inptdef= ", "input 5,0,0,10,10,b", "input off"}}, {"b", {"reg$ 1,B"}}}));
  EXPECT_TRUE(mg().InputReg.isHidden());
  EXPECT_EQ(miniGameTypedText(g.rt, "abc"), "abc");
  mg().InputReg.setPlainText("typed");
  miniGameInputEntered(g.rt);
  EXPECT_EQ(g.reg(5), "typed");
  // Register 1 still holds "D" from the first play, so `b` appending "B" gives "DB".
  EXPECT_EQ(g.reg(1), "DB");
}

TEST_F(MiniGameFixture, StopWaitsForAKeyOrAButtonOnTheMiniGamePicture) {
  // The closure puts itself back on each pump until the run waits in `stop`, then sends a
  // middle-button press, which `stop` stores in register 3 as "btmd".
  std::function<void()> press = [&] {
    if (!mg().running) return void(g.host.onPump = press);
    miniGamePointerPress(g.rt, QPoint(1, 1), Qt::MiddleButton);
  };
  g.host.onPump = press;
  ASSERT_TRUE(play({{"a", {"stop 3"}}}));
  EXPECT_EQ(g.reg(3), "btmd");
  // The release clears the button word before the key test.
  miniGamePointerRelease(g.rt);
  // With a key already held, `stop` returns at once, and `inkey 4` reads the same key.
  g.rt.state.screen.heldKey = 'K';
  ASSERT_TRUE(play({{"a", {"stop 300", "inkey 4"}}}));
  EXPECT_EQ(g.reg(0), "K");  // above the register count: register 0
  EXPECT_EQ(g.reg(4), "K");
}
