// The bundled demo adventure played from start to end the way a player
// would: typing into the name box and the command line, pressing arrow keys,
// opening the map and clicking the marker.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/program.h"
#include "windows/mainwindow.h"
#include "support/testhost.h"
#include "text/cp1252.h"

namespace corvant::test {
namespace {

class DemoAdventure : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    for (const QString& name : QDir(CORVANT_DEMO_DIR).entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(QString(CORVANT_DEMO_DIR) + "/" + name, path() + name));
    previous_ = QDir::currentPath();
    QDir::setCurrent(path());
    launch_ = parseLaunch({"corvant", path() + "demo.ini"}, "/usr/bin/corvant");
    program_ = std::make_unique<Program>(host_, launch_);
    QTest::mouseClick(window().TelAber, Qt::LeftButton, {}, QPoint(5, 5));
  }
  void TearDown() override {
    program_.reset();
    QDir::setCurrent(previous_);
  }

  QString path() const { return dir_.path() + "/"; }
  TForm1& window() { return program_->mainWindow(); }
  GameState& state() { return program_->runtime().state; }
  std::string objectLocation(const std::string& key) {
    const auto& list = state().objectList;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == key) return state().objectRecords.at(i * 8 + 3);
    return "<no such object>";
  }
  std::string message() { return text::fromQString(window().Msg->toPlainText()); }
  // Types a command on the command line and presses Enter.
  void type(const char* command) {
    QTest::keyClicks(window().Input, QString::fromLatin1(command));
    QTest::keyClick(window().Input, Qt::Key_Return);
  }

  QTemporaryDir dir_;
  QString previous_;
  LaunchOptions launch_;
  TestHost host_;
  std::unique_ptr<Program> program_;
};

TEST_F(DemoAdventure, PlaysFromTheNamePromptToTheEnd) {
  // A first start asks for a name in the box over the hills.
  EXPECT_EQ(state().posic, "hills");
  ASSERT_TRUE(window().InputReg->isVisible());
  // The exit buttons are there while the question waits.
  EXPECT_GE(state().links.hitTest(LinkGroup::Panel, 50, 12), 0);
  EXPECT_NE(window().TelCmd->picture().pixelColor(60, 20), window().TelCmd->picture().pixelColor(2, 2));
  QTest::keyClicks(window().InputReg, "Ana");
  QTest::keyClick(window().InputReg, Qt::Key_Return);
  EXPECT_FALSE(window().InputReg->isVisible());
  EXPECT_EQ(state().registers.at(10), "Ana");
  EXPECT_NE(message().find("Welcome, Ana."), std::string::npos) << message();

  // No way west from the hills: the game says so and stays.
  type("W");
  EXPECT_EQ(state().posic, "hills");
  EXPECT_NE(message().find("You cannot go that way."), std::string::npos) << message();

  // Take the feather here, walk north and take the key.
  type("take feather");
  EXPECT_EQ(objectLocation("feather"), "jog");
  type("n");
  EXPECT_EQ(state().posic, "cave");
  EXPECT_TRUE(state().soundSlots.all[1].started);  // the dripping loops
  type("TAKE COIN");
  EXPECT_NE(message().find("That is not here."), std::string::npos) << message();
  type("TAKE KEY");
  EXPECT_EQ(objectLocation("key"), "jog");

  // The arrow key walks back south; east leads to the lake.
  QTest::keyClick(window().Input, Qt::Key_Down);
  EXPECT_EQ(state().posic, "hills");
  type("EAST");
  EXPECT_EQ(state().posic, "lake");
  EXPECT_FALSE(state().soundSlots.all[1].started);

  // The film by the lake ends by itself and its end script says so.
  type("WATER");
  EXPECT_TRUE(window().Palco->isVisible());
  QElapsedTimer clock;
  clock.start();
  while (window().Palco->isVisible() && clock.elapsed() < 20000) QTest::qWait(50);
  EXPECT_FALSE(window().Palco->isVisible());
  EXPECT_NE(message().find("The light fades."), std::string::npos) << message();

  // Drop the feather by the lake and list what is carried.
  type("DROP FEATHER");
  EXPECT_EQ(objectLocation("feather"), "lake");
  type("I");
  EXPECT_NE(message().find("You carry an old key."), std::string::npos) << message();

  // The map opens on the map page; a click on the marker comes back.
  type("MAP");
  EXPECT_EQ(window().Abok1->currentIndex(), TForm1::PageMapa);
  QTest::mouseClick(window().Voce, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(window().Abok1->currentIndex(), TForm1::Page1);
  EXPECT_EQ(state().posic, "lake");
  EXPECT_TRUE(QFile::exists(path() + "demo-map.bmp"));

  // A word the vocabulary does not know gets the help message.
  type("DANCE");
  EXPECT_NE(message().find("I do not understand"), std::string::npos) << message();

  type("OPEN BOX");
  EXPECT_NE(message().find("You opened the box."), std::string::npos) << message();
  EXPECT_TRUE(host_.errors.empty()) << host_.errors.front();
}

}  // namespace
}  // namespace corvant::test
