/*
 * Tests the main window that a Program builds over a temporary game folder. The first test checks
 * that each named component sits under the named ancestor the layout expects, and that the two
 * page stacks hold their pages in a fixed order. The second checks that the download progress bar
 * mirrors the stage's gauge. The third checks that the window mask cuts the magenta strip of a
 * shaped background, and its clicks, out of the window unless configuration index 93 is "*". Each
 * test, and each case of the shape test, builds its own folder, host and Program, so no state
 * carries over.
 */
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include "app/program.h"
#include "windows/mainwindow.h"
#include "presentation/shapedgame.h"
#include "support/gamefolder.h"
#include "support/program.h"

using namespace corvant;

namespace {

// Starts at the parent, so the object's own name never counts; returns true on the first ancestor
// whose objectName matches, false once the chain reaches a root.
bool hasAncestor(const QObject* o, const QString& name) {
  for (const QObject* p = o->parent(); p; p = p->parent())
    if (p->objectName() == name) return true;
  return false;
}

}  // namespace

// Scripts, tests and debuggers find components by the game's own names.
TEST(MainWindowComponents, EveryComponentIsFoundByNameWhereTheLayoutExpectsIt) {
  test::GameFolder f;
  f.writeConfig("g");
  test::TestHost host;
  // The config path points at the "g.ini" that writeConfig("g") just wrote into the folder.
  Program program(host, parseLaunch({"corvant", f.path() + "g.ini"}, "/usr/bin/corvant"));
  TForm1& w = program.mainWindow();
  struct Case {
    const char* name;
    const char* inside;
  } cases[] = {
      {"Abok0", "TForm1"},   {"Imp", "Default"},     {"btFim", "Default"},   {"lbFim", "Default"},
      {"Abok1", "Default"},  {"PanTel", "1"},        {"Tela", "PanTel"},     {"Legda", "PanTel"},
      {"Sombra", "PanTel"},  {"Palco", "PanTel"},    {"Cine", "Palco"},      {"moSbx", "1"},
      {"BarraTop", "0"},     {"MsgMd0", "0"},        {"WebB", "2"},          {"Sbc1", "Mapa"},
      {"MapJog", "Sbc1"},    {"Voce", "Sbc1"},       {"Sbox2", "3"},         {"Tela3", "Sbox2"},
      {"Abok2", "Default"},  {"TelCmd", "Abok2"},    {"Msg", "Default"},     {"Input", "Default"},
      {"InputReg", "Default"}, {"TelMod3", "Imagens"}, {"BufShp", "Imagens"}, {"GrpTmp", "Imagens"},
      {"BkTel", "Imagens"},  {"Hud", "Imagens"},     {"VzrBuf", "Imagens"},  {"Memo3", "Imagens"},
      {"Memo1", "Imagens"},  {"Objs", "Imagens"},    {"TelAber", "Abertura"}, {"RunTimer", "TForm1"},
      {"G1", "1"},
  };
  for (const auto& c : cases) {
    // findChild searches recursively, so a component is found at any depth. The assert stops the
    // case on a missing name before hasAncestor would walk a null pointer.
    const QObject* o = w.findChild<QObject*>(QString::fromLatin1(c.name));
    ASSERT_NE(o, nullptr) << c.name;
    EXPECT_TRUE(hasAncestor(o, QString::fromLatin1(c.inside))) << c.name << " is not inside " << c.inside;
  }
  QStringList viewportPages;
  // Page order is compared, not just membership, so inserting or reordering a page breaks this.
  for (int i = 0; i < w.Abok1->count(); ++i) viewportPages << w.Abok1->widget(i)->objectName();
  EXPECT_EQ(viewportPages, (QStringList{"1", "0", "2", "Mapa", "3", "Down"}));
  QStringList outerPages;
  for (int i = 0; i < w.Abok0->count(); ++i) outerPages << w.Abok0->widget(i)->objectName();
  EXPECT_EQ(outerPages, (QStringList{"Default", "Imagens", "Abertura"}));
}

// The download gauge: a text-less bar over the picture screen, hidden until
// `downlist` shows it, following the stage's progress.
TEST(MainWindowComponents, TheDownloadGaugeFollowsTheStage) {
  test::GameFolder f;
  f.writeConfig("g");
  test::TestHost host;
  Program program(host, parseLaunch({"corvant", f.path() + "g.ini"}, "/usr/bin/corvant"));
  auto* bar = program.mainWindow().findChild<QProgressBar*>(QStringLiteral("G1"));
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isHidden());
  EXPECT_FALSE(bar->isTextVisible());
  // Before anything drives it, the bar keeps its built-in geometry.
  EXPECT_EQ(bar->geometry(), QRect(408, 208, 120, 8));
  Gauge& g1 = program.runtime().stage.G1;
  // The bar is driven only through the runtime's stage gauge: geometry, maximum, value and
  // visibility set here must all appear on the QProgressBar.
  g1.setGeometry(5, 20, 30, 8);
  g1.setMaximum(4);
  g1.setValue(3);
  g1.show();
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(bar->geometry(), QRect(5, 20, 30, 8));
  EXPECT_EQ(bar->maximum(), 4);
  EXPECT_EQ(bar->value(), 3);
}

// The magenta of the window background is cut out of the window: what lies
// there belongs to whatever is behind the window, so a click there must not
// reach the background link beneath. Configuration index 93 ("*") keeps the
// whole rectangle.
TEST(MainWindowShape, MagentaOfTheBackgroundIsCutOutOfTheWindowAndItsClicks) {
  struct Case {
    const char* shapingOff;
    bool cut;
  } cases[] = {{"", true}, {"*", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("index 93 = '") + c.shapingOff + "'");
    test::GameFolder f;
    test::writeShapedGame(f, {{93, c.shapingOff}});
    test::ProgramOnFolder p(f);
    p.program->show();
    p.clickOpening();
    TForm1& w = p.window();
    ASSERT_TRUE(p.rt().state.gameLoaded);
    // A reference, so it sees what later click scripts write into register 1 without reading it
    // again.
    const std::string& reg1 = p.rt().state.registers.at(1);

    const QRegion shape = w.mask();
    // An empty mask means the window is not shaped at all.
    EXPECT_EQ(shape.isEmpty(), !c.cut);
    if (c.cut) {
      // The kept region starts at x = kStripWidth and spans the rest of the width over the full
      // height, so only the strip on the left is cut.
      EXPECT_EQ(shape, QRegion(test::kStripWidth, 0, test::kShapedWidth - test::kStripWidth, test::kShapedHeight));
    }
    // (QTest takes the point 0,0 for the widget's centre.)
    for (QPoint inStrip : {QPoint(1, 1), QPoint(test::kStripWidth - 1, test::kShapedHeight - 1)}) {
      // The strip's top-left and bottom-right pixels test both edges of the cut. With the cut,
      // neither click may reach the link, so register 1 stays empty.
      QTest::mouseClick(w.Imp, Qt::LeftButton, {}, inStrip);
      EXPECT_EQ(reg1, c.cut ? "" : "hit") << "a click at " << inStrip.x() << "," << inStrip.y();
    }
    // x = kStripWidth is the first column the mask keeps, so this click reaches the link in both
    // cases.
    QTest::mouseClick(w.Imp, Qt::LeftButton, {}, QPoint(test::kStripWidth, 10));
    EXPECT_EQ(reg1, "hit");
  }
}
