// The mouse and keyboard of a headless game: where its events land.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

#include <string>
#include <vector>

#include "app/inputevents.h"

using namespace corvant;

namespace {

// Records the mouse events each watched widget receives.
class MouseLog : public QObject {
 public:
  // Each entry is "<objectName> <kind> <x>,<y>", with the position in the watched widget's own
  // coordinates.
  std::vector<std::string> events;

  void watch(QWidget* w) { w->installEventFilter(this); }
  // Always returns false, so the filter only observes and every event still reaches its widget.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const char* kind = nullptr;
    switch (event->type()) {
      case QEvent::MouseMove: kind = "move"; break;
      case QEvent::MouseButtonPress: kind = "press"; break;
      case QEvent::MouseButtonRelease: kind = "release"; break;
      default: return false;
    }
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    events.push_back(watched->objectName().toStdString() + " " + kind + " " + std::to_string(at.x()) + "," +
                     std::to_string(at.y()));
    // Hiding the widget from inside its own press lets the first test check where the matching
    // release lands.
    if (event->type() == QEvent::MouseButtonPress && watched == hideOnPress) hideOnPress->hide();
    return false;
  }
  QWidget* hideOnPress = nullptr;
};

// Takes the mouse as the game's picture surfaces do: the pointer's moves
// too, and the events stay here instead of going on to the parent.
class Surface : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
};

QWidget* named(QWidget* w, const char* name, QRect geometry) {
  w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(geometry);
  // Mouse tracking makes Qt send move events with no button held, which the "move" entries in the
  // logs depend on.
  w->setMouseTracking(true);
  return w;
}

// A window with a picture, a label-sized cover over part of it, a hidden
// component and a line edit.
struct TestWindow {
  QWidget window;
  // Children of window, which owns them; geometry is in window coordinates. Cover spans 20 to 40
  // on each axis and so lies inside Pic, which spans 10 to 110 across and 10 to 60 down.
  QWidget* pic = named(new Surface(&window), "Pic", {10, 10, 100, 50});
  QWidget* cover = named(new Surface(&window), "Cover", {20, 20, 20, 20});
  QWidget* hidden = named(new Surface(&window), "Hidden", {0, 70, 30, 30});
  QLineEdit* line = static_cast<QLineEdit*>(named(new QLineEdit(&window), "Line", {0, 110, 200, 24}));
  MouseLog log;

  TestWindow() {
    window.setObjectName("Main");
    window.setMouseTracking(true);
    window.resize(220, 140);
    hidden->hide();
    // The cast gives the initializer list a single element type.
    for (QWidget* w : {&window, pic, cover, hidden, static_cast<QWidget*>(line)}) log.watch(w);
    // Showing the window puts its visible children on screen; Hidden stays off screen for the
    // refusal test.
    window.show();
  }
};

}  // namespace

TEST(HeadlessInput, AClickLandsOnWhatLiesOnTopAsAPlayersWould) {
  TestWindow w;
  // An empty result means the click was accepted. Pic's 50,30 is the window's 60,40, outside
  // Cover, so Pic gets all three events.
  EXPECT_EQ(clickAt(w.window, "Pic", {50, 30}), "");
  EXPECT_EQ(w.log.events, (std::vector<std::string>{"Pic move 50,30", "Pic press 50,30", "Pic release 50,30"}));

  // Pic's 15,15 is the window's 25,25, where the cover lies.
  w.log.events.clear();
  // In Cover's own coordinates that point is 25 - 20 = 5 on each axis.
  EXPECT_EQ(clickAt(w.window, "Pic", {15, 15}), "");
  EXPECT_EQ(w.log.events,
            (std::vector<std::string>{"Cover move 5,5", "Cover press 5,5", "Cover release 5,5"}));

  // The window itself, by its own name, where nothing covers it.
  w.log.events.clear();
  // 200,5 lies right of Pic's edge at 110 and above everything else, so the window gets it.
  EXPECT_EQ(clickAt(w.window, "Main", {200, 5}), "");
  EXPECT_EQ(w.log.events, (std::vector<std::string>{"Main move 200,5", "Main press 200,5", "Main release 200,5"}));

  // A press that hides what it pressed still gets its release there.
  w.log.events.clear();
  w.log.hideOnPress = w.pic;
  EXPECT_EQ(clickAt(w.window, "Pic", {50, 30}), "");
  EXPECT_EQ(w.log.events, (std::vector<std::string>{"Pic move 50,30", "Pic press 50,30", "Pic release 50,30"}));
}

TEST(HeadlessInput, AClickThatNoPlayerCouldMakeIsRefused) {
  TestWindow w;
  const struct {
    const char* surface;
    QPoint at;
    const char* says;
  } cases[] = {
      {"Nothing", {1, 1}, "no component named Nothing"},
      {"Hidden", {1, 1}, "Hidden is not on screen"},
      {"Pic", {100, 10}, "100,10 lies outside Pic, which is 100 x 50"},
      {"Pic", {10, 50}, "10,50 lies outside Pic"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.surface);
    // The message after << is evaluated only when the check fails, so the second clickAt call runs
    // only to show the text that was returned.
    EXPECT_NE(clickAt(w.window, c.surface, c.at).toStdString().find(c.says), std::string::npos)
        << clickAt(w.window, c.surface, c.at).toStdString();
  }
  // None of the refused clicks delivered any mouse event.
  EXPECT_TRUE(w.log.events.empty());
}

TEST(HeadlessInput, KeysAndTypedTextGoWhereTheKeyboardIs) {
  TestWindow w;
  w.line->setFocus();
  // The text includes an accented letter, written as its two UTF-8 bytes, and a space, so more
  // than plain letters is checked.
  typeText(w.window, QString::fromUtf8("Ab \xC3\xA9!"));
  EXPECT_EQ(w.line->text().toStdString(), "Ab \xC3\xA9!");
  // Backspace removes "!", Shift+Z types "Z" and plain Z types "z", giving "Ab éZz".
  pressKey(w.window, QKeyCombination(Qt::Key_Backspace));
  pressKey(w.window, QKeyCombination(Qt::ShiftModifier, Qt::Key_Z));
  pressKey(w.window, QKeyCombination(Qt::Key_Z));
  EXPECT_EQ(w.line->text().toStdString(), "Ab \xC3\xA9Zz");
  // Home moves the cursor to the start, so Delete removes the "A".
  pressKey(w.window, QKeyCombination(Qt::Key_Home));
  pressKey(w.window, QKeyCombination(Qt::Key_Delete));
  EXPECT_EQ(w.line->text().toStdString(), "b \xC3\xA9Zz");
}

// Shift gives the capital, Return and keypad Enter both give "\r", and Control combinations,
// function keys and arrows give no text.
TEST(HeadlessInput, TheTextOfAKey) {
  const struct {
    QKeyCombination key;
    QString text;
  } cases[] = {
      {QKeyCombination(Qt::Key_A), "a"},
      {QKeyCombination(Qt::ShiftModifier, Qt::Key_A), "A"},
      {QKeyCombination(Qt::Key_5), "5"},
      {QKeyCombination(Qt::Key_Space), " "},
      {QKeyCombination(Qt::Key_Return), "\r"},
      {QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter), "\r"},
      {QKeyCombination(Qt::Key_Escape), "\x1b"},
      {QKeyCombination(Qt::Key_Eacute), QString::fromUtf8("\xC3\xA9")},
      {QKeyCombination(Qt::ControlModifier, Qt::Key_S), ""},
      {QKeyCombination(Qt::Key_F1), ""},
      {QKeyCombination(Qt::Key_Left), ""},
  };
  for (const auto& c : cases) {
    // Labels any failure with the key's readable name, such as "Ctrl+S".
    SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
    EXPECT_EQ(keyText(c.key), c.text);
  }
}
