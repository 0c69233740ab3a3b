/*
 * Tests for the presentation layer: how a picture is fitted to a monitor, how model text switches
 * the page and viewport, how settings commands store or trace their values, and how presses on the
 * background, end button, links and subtitle reach the window, audio and script state. Most tests
 * use the LayoutGame fixture and drive it through run(), which executes script lines and reports
 * whether they ran; traced() checks the game's trace output for a given message. Pixel checks
 * against 0xFF102030 and red tell a fresh layout apart from a buffer left as it was.
 */
#include <QScrollBar>

#include <gtest/gtest.h>

#include "engine/driver.h"
#include "engine/guard.h"
#include "media/audio.h"
#include "presentation/layout.h"
#include "presentation/layoutgame.h"
#include "presentation/stageinput.h"
#include "support/wavefile.h"
#include "text/strings.h"
#include "windows/forms.h"

using namespace corvant;
using corvant::test::GameFolder;
using corvant::test::LayoutGame;
using corvant::test::ProgramOnFolder;

// fitMonitor scales the 640x420 picture by the smaller of the two monitor ratios and centres the
// rest; for 1280x1024 the ratios are 2.0 and about 2.44, so the picture is 1280x840 with
// (1024-840)/2 = 92 above it.
TEST(LayoutMonitorFit, SmallerRatioWinsAndThePictureIsCentred) {
  struct Case {
    int mw, mh;
    double scale;
    int width, height, left, top;
  } cases[] = {
      {1280, 1024, 2.0, 1280, 840, 0, 92},
      {1920, 1080, 1080.0 / 420.0, 1645, 1080, 137, 0},
      {640, 420, 1.0, 640, 420, 0, 0},
  };
  for (const auto& c : cases) {
    // For 1920x1080 the ratio 1080/420 ≈ 2.571 wins over 3.0; the width 640*2.571 ≈ 1645.7
    // truncates to 1645, and the left offset (1920-1645)/2 = 137.5 truncates to 137.
    const MonitorFit f = fitMonitor(640, 420, c.mw, c.mh);
    EXPECT_DOUBLE_EQ(f.scale, c.scale) << c.mw << "x" << c.mh;
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.height, c.height);
    EXPECT_EQ(f.left, c.left);
    EXPECT_EQ(f.top, c.top);
  }
}


TEST_F(LayoutGame, ModelSwitchShowsThePageAndSizesTheViewport) {
  TForm1& w = p->window();
  struct Case {
    const char* model;
    int page;
    QSize viewport;
    bool strip;
  } cases[] = {{"0", TForm1::Page0, {300, 200}, false},
               {"2", TForm1::Page2, {500, 280}, false},
               {"3", TForm1::Page3, {400, 260}, false},
               {"1", TForm1::Page1, {320, 240}, true}};
  // Each case switches the model and checks the page shown, the viewport size and whether the Msg
  // strip is visible; only model 1 shows the strip.
  for (const auto& c : cases) {
    ASSERT_TRUE(run({std::string("modo= ") + c.model}));
    EXPECT_EQ(p->rt().state.modelo.text(), c.model);
    EXPECT_EQ(w.Abok1->currentIndex(), c.page) << c.model;
    EXPECT_EQ(w.Abok1->size(), c.viewport) << c.model;
    EXPECT_EQ(w.Msg->isVisibleTo(&w), c.strip) << c.model;
  }
  // After switching to model 0 the text effect reads "direto".
  ASSERT_TRUE(run({"modo= 0"}));
  EXPECT_EQ(p->rt().state.screen.textEffect, "direto");
  ASSERT_TRUE(run({"modo= 3"}));
  // In model 3 the TelMod3 picture is 18 pixels narrower and 10 pixels shorter than the 400x260
  // viewport.
  EXPECT_EQ(w.TelMod3->picture().size(), QSize(400 - 18, 260 - 10));
}

TEST_F(LayoutGame, ModoKeepsTheCurrentModelButItsSynonymsApplyItAgain) {
  // Red is drawn into the screen buffer first, so a re-layout shows up as the pixel changing.
  ASSERT_TRUE(run({"display= red.bmp,tel,0,0"}));
  // "modo= 1" naming the model already in use leaves the buffer red, while its synonym "setmode=
  // 1" lays the model out again and the pixel becomes 0xFF102030.
  ASSERT_TRUE(run({"modo= 1"}));
  EXPECT_EQ(p->window().screenBuffer.pixel(2, 2), qRgb(255, 0, 0));
  ASSERT_TRUE(run({"setmode= 1"}));
  EXPECT_EQ(p->window().screenBuffer.pixel(2, 2), 0xFF102030u);
}

namespace {
// A game whose configuration starts it in a model text that names no model.
struct NoModelGame : corvant::test::ScriptedGame {
  NoModelGame() : ScriptedGame({{26, "9"}, {24, "300"}, {25, "200"}, {49, "400"}, {50, "260"}}) {}
  // Returns register n by reference; at() throws on an index outside the registers.
  const std::string& reg(int n) { return p->rt().state.registers.at(static_cast<size_t>(n)); }
};
}  // namespace

// Text that names no model lays nothing out: the viewport stays as it was,
// and the text is kept for scripts to read back and compare.
TEST_F(NoModelGame, ModelTextThatNamesNoModelLeavesTheLayoutAlone) {
  TForm1& w = p->window();
  EXPECT_EQ(w.Abok1->currentIndex(), TForm1::Page1);  // where loading the game left it
  // The script copies the model text into register 1 and jumps past "reg= 2,no" because the text
  // equals 9; the ifmod1 line does nothing since 9 is not model 1, so registers 2 and 3 stay
  // empty.
  ASSERT_TRUE(run({"getvar 1,Modelo", "ifmodelo= 9,yes", "reg= 2,no", ":yes", "ifmod1 reg=,3,one"}));
  EXPECT_EQ(reg(1), "9");
  EXPECT_EQ(reg(2), "");
  EXPECT_EQ(reg(3), "");

  // "modo= 3" lays out model 3; "modo= 07" then stores its text, read back as "07", but 07 names
  // no model, so page 3 and its 400x260 viewport remain.
  ASSERT_TRUE(run({"modo= 3", "modo= 07", "getvar 1,Modelo"}));
  EXPECT_EQ(reg(1), "07");
  EXPECT_EQ(w.Abok1->currentIndex(), TForm1::Page3);
  EXPECT_EQ(w.Abok1->size(), QSize(400, 260));
}

TEST_F(LayoutGame, SettingsCommands) {
  auto& s = p->rt().state;
  // Every line here is accepted even when its value is rejected: out-of-range indexes, unknown
  // effects and missing scripts are traced rather than failing the run.
  ASSERT_TRUE(run({"defini= 40,a~b^c", "defini= 200,x", "defini= x,y", "efeito= scrollup", "efeito= wobble",
                   "veltec= ", "imgfndtela= back.png", "defcom= nothere", "autocls off"}));
  // In defini text a tilde becomes a space and a caret a comma, so "a~b^c" is stored as "a b,c".
  EXPECT_EQ(s.config.at(40), "a b,c");
  EXPECT_TRUE(traced("defini= 200 <- fora da faixa v\xE1lida"));
  // An index that is no number, as in "defini= x,y", is traced as -1.
  EXPECT_TRUE(traced("defini= -1 <- fora da faixa v\xE1lida"));
  EXPECT_EQ(s.screen.textEffect, "scrollup");
  EXPECT_TRUE(traced("efeito= wobble <- efeito n\xE3o implementado"));
  // An empty veltec value sets the delay to 0.
  EXPECT_EQ(s.typingDelay, 0);
  EXPECT_EQ(s.config.at(89), "back.png");
  // defcom keeps the name even though the script is missing.
  EXPECT_EQ(s.vocabularyScript, "nothere");
  EXPECT_TRUE(traced("defcom= nothere <- script n\xE3o existe"));
  EXPECT_FALSE(s.autoRelayout);
  // A veltec value that is no number gives 7, and "autocls maybe" leaves the setting false, as the
  // earlier "off" left it.
  ASSERT_TRUE(run({"veltec= x", "autocls maybe"}));
  EXPECT_EQ(s.typingDelay, 7);
  EXPECT_FALSE(s.autoRelayout);
}

TEST_F(LayoutGame, AutomaticRelayoutLoadsTheScreenBackgroundPictureBeforeEachFreshRun) {
  // imgfndtela names the screen background picture and clearbuf empties the buffer, so any red
  // seen later comes from the re-layout.
  ASSERT_TRUE(run({"imgfndtela= red.bmp", "clearbuf"}));
  ASSERT_TRUE(run({"/"}));  // the re-layout of this run loads the picture
  EXPECT_EQ(p->window().screenBuffer.pixel(2, 2), qRgb(255, 0, 0));
  // With autocls off the next run skips the re-layout, so the buffer keeps the value clearbuf
  // left.
  ASSERT_TRUE(run({"autocls off", "clearbuf"}));
  ASSERT_TRUE(run({"/"}));
  EXPECT_EQ(p->window().screenBuffer.pixel(2, 2), 0xFF102030u);
}

TEST_F(LayoutGame, VisibilityBackgroundAndShape) {
  TForm1& w = p->window();
  // The comma fields set area visibility in order: the first, Abok1, is hidden and the second,
  // Abok2, shown.
  ASSERT_TRUE(run({"areas= off,on,,off"}));
  EXPECT_FALSE(w.Abok1->isVisibleTo(&w));
  EXPECT_TRUE(w.Abok2->isVisibleTo(&w));
  // "visible= stop" disables the whole window; "visible cont" followed by "visible= on" enables it
  // and shows Abok1 again.
  ASSERT_TRUE(run({"visible= stop"}));
  EXPECT_FALSE(w.isEnabled());
  ASSERT_TRUE(run({"visible cont", "visible= on"}));
  EXPECT_TRUE(w.isEnabled());
  EXPECT_TRUE(w.Abok1->isVisibleTo(&w));

  // A background whose left half is magenta: the window takes its size and
  // loses that half.
  QImage shaped(60, 40, QImage::Format_RGB32);
  shaped.fill(Qt::blue);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 30; ++x) shaped.setPixel(x, y, qRgb(255, 0, 255));
  shaped.save(f.path() + "shaped.bmp");
  // The first loadpainel has no name and the second names a missing file; both are traced and the
  // run goes on, so only shaped.bmp takes effect.
  ASSERT_TRUE(run({"loadpainel", "loadpainel none.bmp", "loadpainel shaped.bmp"}));
  EXPECT_TRUE(traced("loadpainel  <--- n\xE3o informou o nome do arquivo"));
  EXPECT_TRUE(traced("loadpainel  <--- arquivo n\xE3o existe"));
  EXPECT_EQ(w.size(), QSize(60, 40));
  // Magenta pixels are cut from the window mask: x=10 falls in the magenta left half, x=45 in the
  // blue right half.
  EXPECT_FALSE(w.mask().contains(QPoint(10, 10)));
  EXPECT_TRUE(w.mask().contains(QPoint(45, 10)));

  // borda= paints a border of the given width and hex colour on the Imp picture, so pixel (0,20)
  // on its left edge turns red; a colour that does not parse makes the run fail.
  ASSERT_TRUE(run({"borda= 2,FF0000"}));
  EXPECT_EQ(w.Imp->picture().pixel(0, 20), qRgb(255, 0, 0));
  EXPECT_FALSE(run({"borda= 1,nocolour"}));
}

TEST(LayoutEndButton, PressShowsItsDownPictureAndReleaseEndsTheProgram) {
  GameFolder f;
  f.writeConfig("g", {{64, "10"}, {65, "12"}, {66, "fim.bmp"}, {72, "Sair"}});
  f.writeSavedGame("g");
  f.write("start.scp", {"/"});
  // The button shows the U- picture when up and the D- picture while pressed; green and red tell
  // them apart.
  for (auto [name, colour] : {std::pair{"U-fim.bmp", Qt::green}, std::pair{"D-fim.bmp", Qt::red}}) {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(colour);
    image.save(f.path() + name);
  }
  ProgramOnFolder p(f);
  p.clickOpening();
  TForm1& w = p.window();
  EXPECT_EQ(w.btFim->geometry(), QRect(10, 12, 30, 20));
  // The label sits 2 pixels right of the 30-pixel-wide button and 3 pixels below its top:
  // (10+30+2, 12+3).
  EXPECT_EQ(w.lbFim->pos(), QPoint(10 + 30 + 2, 12 + 3));
  EXPECT_EQ(w.lbFim->text(), "Sair");
  QTest::mousePress(w.btFim, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(w.btFim->picture().pixel(3, 3), qRgb(255, 0, 0));
  // The press alone does not quit; only the release asks the host to end the program.
  EXPECT_FALSE(p.host.quitRequested);
  QTest::mouseRelease(w.btFim, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(w.btFim->picture().pixel(3, 3), qRgb(0, 255, 0));
  EXPECT_TRUE(p.host.quitRequested);
}

TEST_F(LayoutGame, DraggingTheBackgroundMovesTheWindowAndTheWindowsThatFollowIt) {
  TForm1& w = p->window();
  AuxiliaryWindow *docked = nullptr, *loose = nullptr, *minigame = nullptr;
  for (AuxiliaryWindow* a : w.followers) {
    if (a->objectName() == "TForm15") docked = a;
    if (a->objectName() == "TForm16") loose = a;
    if (a->objectName() == "TForm17") minigame = a;
  }
  ASSERT_TRUE(docked && loose && minigame);
  // After "janela= 2,lock", TForm15 and TForm17 move with the main window while TForm16 stays
  // where it was put.
  ASSERT_TRUE(run({"janela= 2,lock"}));
  for (AuxiliaryWindow* a : {docked, loose, minigame}) {
    a->move(100, 100);
    a->show();
  }
  w.move(50, 60);
  // send builds a mouse event from a global position and delivers it straight to Imp, so the drag
  // works without a real pointer.
  auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButtons held) {
    const QPoint local = w.Imp->mapFromGlobal(global);
    QMouseEvent e(type, local, global, Qt::LeftButton, held, {});
    QCoreApplication::sendEvent(w.Imp, &e);
  };
  const QPoint start = w.Imp->mapToGlobal(QPoint(5, 5));
  send(QEvent::MouseButtonPress, start, Qt::LeftButton);
  send(QEvent::MouseMove, start + QPoint(30, 20), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, start + QPoint(30, 20), Qt::NoButton);
  // The drag moved the pointer by (30,20), so the window goes from (50,60) to (80,80) and each
  // follower from (100,100) to (130,120).
  EXPECT_EQ(w.pos(), QPoint(80, 80));
  EXPECT_EQ(docked->pos(), QPoint(130, 120));
  EXPECT_EQ(minigame->pos(), QPoint(130, 120));
  EXPECT_EQ(loose->pos(), QPoint(100, 100));
}

TEST_F(LayoutGame, ALinkPressPlaysItsSoundUnlessTheGameTurnedClicksOff) {
  // The device opens at the first sound; the silent driver stands in for a
  // sound card on machines without one.
  qputenv("SDL_AUDIODRIVER", "dummy");
  QFile wave(f.path() + "beep.wav");
  ASSERT_TRUE(wave.open(QIODevice::WriteOnly));
  wave.write(test::waveFile({}, 2.0));
  wave.close();
  // The device is held by reference, so isPlaying reads the same device the link press uses.
  media::AudioDevice& audio = *p->rt().audio;
  TForm1& w = p->window();
  auto pressAndRelease = [&] {
    QTest::mousePress(w.Imp, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(w.Imp, Qt::LeftButton, {}, QPoint(2, 2));
  };
  // The link covers Imp from (0,0) over 8x8, so the press at (2,2) lands on it; the last field
  // names the sound to play.
  ASSERT_TRUE(run({"linkpainel= red.bmp,,0,0,8,8,0,,beep.wav"}));
  pressAndRelease();
  EXPECT_TRUE(audio.isPlaying());
  // Stopping the wave here means the second check sees only what the second press does.
  audio.stopWave();
  // "defini= 82,*" turns click sounds off; the same link is added again and its press now plays
  // nothing.
  ASSERT_TRUE(run({"defini= 82,*", "linkpainel= red.bmp,,0,0,8,8,0,,beep.wav"}));
  pressAndRelease();
  EXPECT_FALSE(audio.isPlaying());
}

TEST_F(LayoutGame, TheMapLinkShowsTheMapPageAndReturnsToTheModelsPage) {
  TForm1& w = p->window();
  ASSERT_TRUE(run({"defini= 44,*", "setmode= 1"}));
  // The model 1 page height is kept to check that returning from the map restores it.
  const int height = w.Abok1->height();
  ASSERT_TRUE(w.Input->isVisibleTo(&w));
  // activateLinkTarget treats picFmap as a toggle: the first activation shows the map page and
  // hides Input, the second returns to the model's page.
  ASSERT_TRUE(runGuarded(p->rt(), [&] { activateLinkTarget(p->rt(), "picFmap"); }));
  EXPECT_EQ(w.Abok1->currentIndex(), TForm1::PageMapa);
  EXPECT_FALSE(w.Input->isVisibleTo(&w));
  // The map's scroll bars wear the background colour, like the page picture.
  const QColor background = w.TelMod3->picture().pixelColor(0, 0);
  for (QScrollBar* bar : {w.Sbc1->horizontalScrollBar(), w.Sbc1->verticalScrollBar()})
    EXPECT_EQ(bar->palette().color(QPalette::Button), background);
  // The page is made 50 pixels taller while the map shows, so the return must set the height back
  // rather than keep the current one.
  w.Abok1->resize(w.Abok1->width(), height + 50);
  ASSERT_TRUE(runGuarded(p->rt(), [&] { activateLinkTarget(p->rt(), "picFmap"); }));
  EXPECT_EQ(w.Abok1->currentIndex(), TForm1::Page1);
  EXPECT_EQ(w.Abok1->height(), height);
  EXPECT_TRUE(w.Input->isVisibleTo(&w));
}

TEST_F(LayoutGame, APressOnTheSubtitleRunsTheClickScriptAndRecordsTheButtons) {
  f.write("clicked.scp", {"reg= 7,yes"});
  // tela= sets the screen picture and the click script "clicked", which a press on Legda runs.
  ASSERT_TRUE(run({"tela= red.bmp,clicked"}));
  TForm1& w = p->window();
  w.Legda->show();
  QTest::mousePress(w.Legda, Qt::RightButton, Qt::ShiftModifier, QPoint(1, 1));
  EXPECT_EQ(p->rt().state.registers[7], "yes");
  // Right button with Shift gives mouse state 10, matching mouseStateCode's numbering; the release
  // sets it back to 0.
  EXPECT_EQ(p->rt().state.links.mouseState, 10);
  QTest::mouseRelease(w.Legda, Qt::RightButton, Qt::ShiftModifier, QPoint(1, 1));
  EXPECT_EQ(p->rt().state.links.mouseState, 0);
  // The command line only records the buttons.
  p->rt().state.registers[7].clear();
  // Control with the left button on Input records state 5, and no script runs there.
  QTest::mousePress(w.Input, Qt::LeftButton, Qt::ControlModifier, QPoint(1, 1));
  EXPECT_EQ(p->rt().state.links.mouseState, 5);
  EXPECT_EQ(p->rt().state.registers[7], "");
}
