#include <gtest/gtest.h>

#include <QTest>

#include <cmath>

#include "presentation/layoutgame.h"
#include "windows/mainwindow.h"
#include "windows/monitorwindow.h"
#include "text/cp1252.h"
#include "world/commandline.h"

using namespace corvant;
using corvant::test::ScriptedGame;

TEST(CommandNormalise, CapitalsForPlainAndListedAccentedLetters) {
  const struct {
    std::string typed, normalised;
  } cases[] = {
      {"abrir porta", "ABRIR PORTA"},
      {"Pegar 2 Moedas!", "PEGAR 2 MOEDAS!"},
      {"caf\xE9 cr\xE8me", "CAF\xC9 CR\xE8ME"},
      // All fourteen accented letters that have capitals here.
      {"\xE0\xE1\xE2\xE3\xE7\xE9\xEA\xED\xF3\xF4\xF5\xFA\xFC\xF1", "\xC0\xC1\xC2\xC3\xC7\xC9\xCA\xCD\xD3\xD4\xD5\xDA\xDC\xD1"},
      // Letters outside the table stay, and so do capitals and signs.
      {"\xE8\xE4\xEB\xEE\xF6\xDF\xFF", "\xE8\xE4\xEB\xEE\xF6\xDF\xFF"},
      {"J\xC1 \xA7|{}", "J\xC1 \xA7|{}"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(normaliseCommand(c.typed), c.normalised) << c.typed;
}

TEST(CommandNormalise, FirstAndSecondWord) {
  const struct {
    std::string command, first, second;
  } cases[] = {
      {"ABRIR", "ABRIR", ""},
      {"ABRIR PORTA", "ABRIR", "PORTA"},
      {"ABRIR PORTA VELHA", "ABRIR", "PORTA"},
      {"ABRIR  PORTA", "ABRIR", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const CommandWords w = commandWords(c.command);
    EXPECT_EQ(w.first, c.first) << c.command;
    EXPECT_EQ(w.second, c.second) << c.command;
  }
}

TEST(InputBoxLines, SectionSignAfterACharacterEndsALine) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"Rua A \xA7" "Casa 2", {"Rua A", "Casa 2"}},
      {"uma linha", {"uma linha"}},
      {"", {}},
      // At the start, or right after another, the sign is a character.
      {"\xA7" "a", {"\xA7" "a"}},
      {"a\xA7\xA7" "b", {"a", "\xA7" "b"}},
      {"a\xA7  \xA7" "b", {"a", "", "b"}},
      {"a\xA7", {"a"}},
      {"a\xA7  ", {"a", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitBoxLines(c.text), c.lines) << c.text;
}

namespace {

// A started game whose command line is visible, with a vocabulary and the
// scripts it names. Each script records itself in a register.
struct InputGame : ScriptedGame {
  InputGame()
      : ScriptedGame({{17, "vocab"}, {36, "0"}, {37, "370"}, {38, "400"}, {39, "22"}, {44, "*"},
                      {73, "N\xE3o entendi."}, {74, "Tente:"}, {75, "naosei"}, {76, "caf\xE9 cr\xE8me"},
                      {77, "beber"}, {78, "dormir"}, {92, "direto"}}) {
    std::vector<std::string> vocab = {"ABRIR PORTA|abreporta", "ABRIR BAU|abrebau", "/ABRIR COFRE|segredo",
                                      "sem barra", "|vazio", "CAF\xC9 CR\xE8ME|cafe", "BEBER|beber",
                                      "DORMIR|dormir"};
    for (int i = 1; i <= 20; ++i) vocab.push_back("PEGAR " + std::to_string(i) + "|pegar");
    f.write("vocab.scp", vocab);
    for (const char* s : {"abreporta", "abrebau", "cafe", "beber", "dormir", "naosei", "norte", "oeste", "sala",
                          "depois"})
      f.write(std::string(s) + ".scp", {std::string("reg= 1,") + s});
    w().show();
  }
  TForm1& w() { return p->window(); }
  GameState& s() { return p->rt().state; }
  std::string& r(int n) { return s().registers.at(static_cast<size_t>(n)); }
  void type(const QString& command) {
    if (!command.isEmpty()) QTest::keyClicks(w().Input, command);
    QTest::keyClick(w().Input, Qt::Key_Return);
  }
  std::string page() const { return text::fromQString(p->window().MsgMd0->toPlainText()); }
  std::string strip() const { return text::fromQString(p->window().Msg->toPlainText()); }
};

}  // namespace

TEST_F(InputGame, TheCommandLineHasTheKeyboardFromTheFirstRunOn) {
  // The player can type at once after the opening picture.
  EXPECT_EQ(w().focusWidget(), w().Input);
}

TEST_F(InputGame, ATypedCommandRunsTheScriptItsVocabularyNames) {
  QTest::keyClicks(w().Input, "abrir porta");
  EXPECT_EQ(w().Input->text(), "ABRIR PORTA");  // letters become capitals as they are typed
  QTest::keyClick(w().Input, Qt::Key_Return);
  EXPECT_EQ(r(1), "abreporta");
  EXPECT_EQ(s().script, "abreporta");
  EXPECT_TRUE(w().Input->text().isEmpty());
  EXPECT_EQ(s().input.lastCommand, "ABRIR PORTA");
  EXPECT_EQ(s().input.secondWord, "PORTA");

  // A capital the game's characters lack leaves the letter as typed.
  w().Input->clear();
  for (const QChar typed : {QChar(0xB5), QChar(0xE9)})
    QTest::sendKeyEvent(QTest::Click, w().Input, Qt::Key_unknown, QString(typed), Qt::NoModifier);
  EXPECT_EQ(w().Input->text(), QString::fromUtf8("\u00B5\u00C9"));
  w().Input->clear();

  // Surrounding blanks go before the lookup.
  r(1).clear();
  w().Input->setText("  abrir bau ");
  QTest::keyClick(w().Input, Qt::Key_Return);
  EXPECT_EQ(r(1), "abrebau");
  EXPECT_TRUE(p->host.errors.empty());
}

TEST_F(InputGame, MissingCommandsInTheTextModeGetSuggestionsOrTheMessage) {
  ASSERT_TRUE(run({"modo= 0"}));
  w().MsgMd0->setPlainText("old text");
  type("abrir");
  // Hidden words and lines without a word are never offered.
  EXPECT_EQ(page(), "Tente:\n\nABRIR PORTA\nABRIR BAU\n");
  EXPECT_TRUE(w().Input->text().isEmpty());
  EXPECT_EQ(s().input.lastCommand, "ABRIR");

  type("pegar");
  const QStringList offered = w().MsgMd0->toPlainText().split('\n');
  ASSERT_EQ(offered.size(), 2 + 12 + 1);
  EXPECT_EQ(offered[2], "PEGAR 1");
  EXPECT_EQ(offered[13], "PEGAR 12");

  // Both words must be in a suggestion.
  type("abrir janela");
  EXPECT_EQ(page(), "N\xE3o entendi.");
  // A line of blanks has no word to look for.
  w().MsgMd0->setPlainText("old text");
  type("   ");
  EXPECT_EQ(page(), "N\xE3o entendi.");
  type("abrir bau");
  EXPECT_EQ(r(1), "abrebau");
  EXPECT_TRUE(page().empty());
  EXPECT_TRUE(p->host.errors.empty());
}

TEST_F(InputGame, MissingCommandsInTheOtherModels) {
  Runtime& rt = p->rt();
  auto typed = [&](const std::string& command) {
    return runGuarded(rt, [&] { runTypedCommand(rt, command); });
  };
  type("xyz");
  EXPECT_EQ(strip(), "N\xE3o entendi.");
  EXPECT_EQ(r(1), "");

  ASSERT_TRUE(run({"modo= 2"}));
  ASSERT_TRUE(typed("xyz"));
  EXPECT_EQ(r(1), "naosei");

  ASSERT_TRUE(run({"modo= 3"}));
  r(1).clear();
  w().Msg->clear();
  w().MsgMd0->setPlainText("kept");
  ASSERT_TRUE(typed("xyz"));
  EXPECT_EQ(r(1), "");
  EXPECT_EQ(s().script, "t");
  EXPECT_TRUE(w().Msg->toPlainText().isEmpty());
  EXPECT_EQ(page(), "kept");
  // A known command still runs there.
  ASSERT_TRUE(typed("beber"));
  EXPECT_EQ(r(1), "beber");
}

TEST_F(InputGame, AVocabularyThatCannotBeReadFailsAndKeepsTheTypedText) {
  s().vocabularyScript = "nenhum";
  type("abrir porta");
  ASSERT_EQ(p->host.errors.size(), 1u);
  EXPECT_TRUE(text::contains(p->host.errors[0], "nenhum.scp"));
  EXPECT_EQ(w().Input->text(), "ABRIR PORTA");
  EXPECT_EQ(s().input.lastCommand, "ABRIR PORTA");
  EXPECT_EQ(r(1), "");

  // Scrambled scripts: a ".scx" file that is not made of digit groups.
  s().vocabularyScript = "vocab";
  s().config.set(91, "x");
  f.write("vocab.scx", {"ABRIR PORTA|abreporta"});
  type("");
  EXPECT_EQ(p->host.errors.size(), 2u);
  EXPECT_EQ(w().Input->text(), "ABRIR PORTA");
}

TEST_F(InputGame, FunctionKeysTypeStoredCommands) {
  const struct {
    Qt::Key key;
    std::string script, command;
  } cases[] = {
      {Qt::Key_F1, "cafe", "CAF\xC9 CR\xE8ME"},  // "\xE8" has no capital here
      {Qt::Key_F2, "beber", "BEBER"},
      {Qt::Key_F4, "dormir", "DORMIR"},
  };
  for (const auto& c : cases) {
    r(1).clear();
    w().Input->setText("ignored");
    QTest::keyClick(w().Input, c.key);
    EXPECT_EQ(r(1), c.script) << c.command;
    EXPECT_EQ(s().input.lastCommand, c.command);
    EXPECT_TRUE(w().Input->text().isEmpty());
  }
}

TEST_F(InputGame, F3BringsBackTheLastCommandWithoutRunningIt) {
  w().Input->setText("MEU");
  QTest::keyClick(w().Input, Qt::Key_F3);
  EXPECT_EQ(w().Input->text(), "MEU");  // nothing to bring back yet

  w().Input->clear();
  type("abrir porta");
  r(1).clear();
  QTest::keyClick(w().Input, Qt::Key_F3);
  EXPECT_EQ(w().Input->text(), "ABRIR PORTA");
  EXPECT_EQ(r(1), "");
  QTest::keyClick(w().Input, Qt::Key_Return);
  EXPECT_EQ(r(1), "abreporta");
}

TEST_F(InputGame, ArrowKeysWalkThroughTheExits) {
  s().exits[static_cast<size_t>(Direction::North)] = "norte";
  s().exits[static_cast<size_t>(Direction::West)] = "oeste";
  w().Input->setText("MEIO");
  QTest::keyClick(w().Input, Qt::Key_Up);
  EXPECT_EQ(r(1), "norte");
  EXPECT_TRUE(w().Input->text().isEmpty());

  // No east exit: the line and the game stay as they are.
  r(1).clear();
  w().Input->setText("MEIO");
  QTest::keyClick(w().Input, Qt::Key_Right);
  EXPECT_EQ(r(1), "");
  EXPECT_EQ(w().Input->text(), "MEIO");

  // The picture viewer owns the arrows while it runs (in "180" it only
  // starts its clock with them; in "000" it would take the exit itself).
  s().viewerMode = "180";
  QTest::keyClick(w().Input, Qt::Key_Left);
  EXPECT_EQ(r(1), "");
  s().viewerMode.clear();
  QTest::keyClick(w().Input, Qt::Key_Left);
  EXPECT_EQ(r(1), "oeste");
}

TEST_F(InputGame, EnterOnAnEmptyLineRepeatsThePlace) {
  ASSERT_TRUE(run({"modo= 0"}));
  w().MsgMd0->setPlainText("old");
  type("");
  EXPECT_TRUE(page().empty());
  EXPECT_EQ(r(1), "");

  s().posic = "sala";
  s().screen.textEffect = "scrollup";
  w().MsgMd0->setPlainText("old");
  type("");
  EXPECT_EQ(r(1), "sala");
}

TEST_F(InputGame, APromptFillsItsRegisterAndRunsTheFollowUp) {
  r(5) = "velho";
  ASSERT_TRUE(run({"input= 5,10,20,200,30,depois", "reg= 2,went on"}));
  QPlainTextEdit* box = w().InputReg;
  EXPECT_EQ(r(2), "went on");  // the script does not wait for the answer
  ASSERT_TRUE(box->isVisible());
  EXPECT_EQ(box->parentWidget(), w().Abok0);
  EXPECT_EQ(box->geometry(), QRect(10, 20, 200, 30));
  EXPECT_EQ(box->toPlainText(), "velho");

  box->clear();
  QTest::keyClicks(box, "Ana");
  EXPECT_EQ(r(5), "velho");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(r(5), "Ana");
  EXPECT_EQ(r(1), "depois");
  EXPECT_FALSE(box->isVisible());

  // The Enter's release, arriving where the focus went, is not a command.
  s().posic = "sala";
  QTest::keyRelease(w().Input, Qt::Key_Return);
  EXPECT_EQ(r(1), "depois");

  // Upper case on, and the default size.
  ASSERT_TRUE(run({"inptdef= ,,,,,,up", "input= 6"}));
  EXPECT_EQ(box->geometry(), QRect(0, 0, 100, 30));
  QTest::keyClicks(box, "bia 2");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(r(6), "BIA 2");
  // With no follow-up script to run, the keyboard still goes back to the
  // command line, not to the hidden box.
  EXPECT_EQ(w().focusWidget(), w().Input);
  EXPECT_TRUE(p->host.errors.empty());
}

TEST_F(InputGame, AMultiLineAnswerEndsWithCtrlEnter) {
  r(8) = "Rua A \xA7" "Casa 2";
  ASSERT_TRUE(run({"inptdef= ,,,,,,,3,x", "input= 8,0,0,300,90,depois"}));
  QPlainTextEdit* box = w().InputReg;
  EXPECT_EQ(box->toPlainText(), "Rua A\nCasa 2");

  QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_Return);  // a line break, nothing more
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(r(1), "");
  QTest::keyClicks(box, "Apto 3");
  QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(r(8), "Rua A \xA7" "Casa 2 \xA7" "Apto 3");
  EXPECT_EQ(r(1), "depois");
  EXPECT_FALSE(box->isVisible());

  // From now on Enter alone ends it, still joining the lines.
  r(1).clear();
  ASSERT_TRUE(run({"input= 8,0,0,300,90,depois"}));
  EXPECT_EQ(box->toPlainText(), "Rua A\nCasa 2\nApto 3");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(r(8), "Rua A \xA7" "Casa 2 \xA7" "Apto 3");
  EXPECT_EQ(r(1), "depois");
}

TEST_F(InputGame, ALineBreakNeverReachesTheRegister) {
  // A single-text box can still receive a pasted line break; the register
  // file holds one register per line.
  ASSERT_TRUE(run({"input= 9"}));
  w().InputReg->setPlainText("um\ndois");
  QTest::keyClick(w().InputReg, Qt::Key_Return);
  EXPECT_EQ(r(9), "um \xA7" "dois");
}

TEST_F(InputGame, ClosingAndFailingPrompts) {
  ASSERT_TRUE(run({"input= 5,0,0,100,30,depois"}));
  ASSERT_TRUE(w().InputReg->isVisible());
  ASSERT_TRUE(run({"input= 5,0,0,100,30,depois", "input= off"}));
  EXPECT_FALSE(w().InputReg->isVisible());
  EXPECT_EQ(r(1), "");
  EXPECT_EQ(r(5), "");

  EXPECT_FALSE(run({"input= 251", "reg= 2,not reached"}));
  EXPECT_EQ(r(2), "");
  EXPECT_FALSE(run({"inptdef= Arial,12345G"}));
  EXPECT_FALSE(run({"inptdef= Arial,,white"}));
  EXPECT_EQ(p->host.errors.size(), 3u);
  // Empty colours take the text settings'.
  EXPECT_TRUE(run({"inptdef= Arial,,,14,1,B"}));
  EXPECT_EQ(w().InputReg->font().pointSize(), 14);
  EXPECT_TRUE(w().InputReg->font().bold());
  EXPECT_EQ(w().InputReg->palette().color(QPalette::Base), QColor(0, 0, 0));
}

TEST_F(InputGame, InkeyNamesTheHeldKey) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::string name;
  } cases[] = {
      {Qt::Key_Left, {}, "Left"},
      {Qt::Key_A, {}, "A"},
      {Qt::Key_7, {}, "7"},
      {Qt::Key_F12, {}, "F12"},
      {Qt::Key_PageDown, {}, "PgDw"},
      // Unnamed codes give the character of their low byte: keypad 7 is 103,
      // the "?" key 191.
      {Qt::Key_7, Qt::KeypadModifier, "g"},
      {Qt::Key_Question, Qt::ShiftModifier, "\xBF"},
      {Qt::Key_Backtab, Qt::ShiftModifier, "Tab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    r(7) = "stale";
    QTest::keyPress(w().Abok0, c.key, c.modifiers);
    ASSERT_TRUE(run({"inkey 7"}));
    QTest::keyRelease(w().Abok0, c.key, c.modifiers);
    EXPECT_EQ(r(7), c.name);
  }
  r(7) = "stale";
  ASSERT_TRUE(run({"inkey 7"}));
  EXPECT_EQ(r(7), "");
  ASSERT_TRUE(run({"inkey 251"}));
  EXPECT_TRUE(traced("251 <--- registrador fora de faixa"));
}

TEST_F(InputGame, TheTextPageHandsKeysToTheCommandLineAndRecordsPresses) {
  ASSERT_TRUE(run({"modo= 0"}));
  w().MsgMd0->setPlainText("texto");
  QTest::keyClicks(w().MsgMd0, "ab");
  EXPECT_EQ(w().Input->text(), "AB");
  EXPECT_EQ(page(), "texto");

  QWidget* area = w().MsgMd0->viewport();
  QTest::mousePress(area, Qt::RightButton, Qt::ControlModifier, QPoint(12, 7));
  EXPECT_EQ(s().screen.pressButton, "btrg");
  EXPECT_EQ(s().links.mouseState, 8);
  EXPECT_EQ(s().screen.lastPressX, 12);
  EXPECT_EQ(s().screen.lastPressY, 7);
  QTest::mouseRelease(area, Qt::RightButton, {}, QPoint(12, 7));
  EXPECT_EQ(s().screen.pressButton, "");
  EXPECT_EQ(s().links.mouseState, 0);
}

TEST_F(InputGame, TheMonitorCommandBoxFollowsTheInputBox) {
  ASSERT_TRUE(run({"setmode= 4"}));
  
  const double scale = s().screen.scale;
  QLineEdit* box = p->program->monitorWindow().Inpt4;
  r(5) = "oi";
  ASSERT_TRUE(run({"inptdef= Arial,00FF00,FF0000,10,1", "inptcmd= 5,10,20,100,30"}));
  EXPECT_EQ(box->font().pointSize(), static_cast<int>(std::trunc(10 * scale)));
  EXPECT_EQ(box->palette().color(QPalette::Base), QColor(0, 255, 0));
  EXPECT_EQ(box->text(), "oi");
  const auto t = [&](int v) { return static_cast<int>(std::trunc(v * scale)); };
  EXPECT_EQ(box->geometry(), QRect(t(10), t(20), t(100), t(30)));
  EXPECT_TRUE(box->isVisible());
  EXPECT_FALSE(w().InputReg->isVisible());
  EXPECT_TRUE(s().input.monitorCommandMode);
  ASSERT_TRUE(run({"input= 5"}));
  EXPECT_FALSE(s().input.monitorCommandMode);
  ASSERT_TRUE(run({"input= off"}));
  EXPECT_FALSE(box->isVisible());
}

TEST_F(InputGame, EnterInTheMonitorCommandBoxRunsTheTypedCommand) {
  ASSERT_TRUE(run({"setmode= 4"}));
  QLineEdit* box = p->program->monitorWindow().Inpt4;
  p->program->monitorWindow().show();
  auto enter = [&](const QString& typed) {
    box->clear();
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
  };
  // Known words run their script; the register takes its name.
  ASSERT_TRUE(run({"inptdef= Arial,,,10,1,,up", "inptcmd= 5,10,20,100,30,depois"}));
  QTest::keyClicks(box, "abrir porta");
  EXPECT_EQ(box->text(), "ABRIR PORTA");  // the upper-case flag holds here too
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(r(1), "abreporta");
  EXPECT_EQ(r(5), "abreporta");
  EXPECT_EQ(s().input.lastCommand, "ABRIR PORTA");
  EXPECT_TRUE(box->text().isEmpty());
  // The register's text comes back into the box as it is.
  ASSERT_TRUE(run({"inptcmd= 5,10,20,100,30,depois"}));
  EXPECT_EQ(box->text(), "abreporta");

  // An unknown word runs the follow-up script; an empty box the place's.
  ASSERT_TRUE(run({"local= sala", "inptcmd= 5,10,20,100,30,depois"}));
  enter("xyz");
  EXPECT_EQ(r(1), "depois");
  EXPECT_EQ(r(5), "");
  enter("");
  EXPECT_EQ(r(1), "sala");

  // Outside command mode Enter runs nothing.
  ASSERT_TRUE(run({"input= 5,10,20,100,30,depois"}));
  r(1).clear();
  enter("abrir bau");
  EXPECT_EQ(r(1), "");
  EXPECT_TRUE(p->host.errors.empty());
}

namespace {

// A game without a command line: nothing else takes the keyboard back from
// a prompt, so keys go wherever the focus is left.
struct PromptGame : ScriptedGame {
  PromptGame() : ScriptedGame({{92, "direto"}}) {
    f.write("depois.scp", {"inc 3"});
    p->window().show();
    p->window().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&p->window()));
  }
  std::string& r(int n) { return p->rt().state.registers.at(static_cast<size_t>(n)); }
  // Typed as the player types: to whatever has the keyboard.
  void type(const char* text) {
    QWidget* const focus = nullptr;  // QTest then picks the focus widget
    QTest::keyClicks(focus, QString::fromLatin1(text));
    QTest::keyClick(focus, Qt::Key_Return);
  }
};

}  // namespace

TEST_F(PromptGame, AClosedPromptTakesNoMoreKeys) {
  ASSERT_TRUE(run({"input= 5,10,20,200,30,depois"}));
  ASSERT_EQ(QApplication::focusWidget(), p->window().InputReg);
  type("abc");
  EXPECT_EQ(r(5), "abc");
  EXPECT_EQ(r(3), "1");
  // Confirmed: what the player types next reaches neither the register nor
  // the follow-up script.
  type("zzz");
  EXPECT_EQ(r(5), "abc");
  EXPECT_EQ(r(3), "1");
  EXPECT_NE(p->window().InputReg->toPlainText(), "abczzz");

  // Closed by the script.
  ASSERT_TRUE(run({"input= 6,10,20,200,30,depois", "input= off"}));
  type("qq");
  EXPECT_EQ(r(6), "");
  EXPECT_EQ(r(3), "1");
  EXPECT_TRUE(p->host.errors.empty());
}
