// The input file of a headless game, line by line and whole.
#include <gtest/gtest.h>

#include <QKeySequence>

#include "app/playinput.h"

using namespace corvant;
using Kind = PlayInput::Kind;

namespace {

// describe turns a parsed input back into one line so the tests can compare plain strings. Keys go
// through QKeySequence's portable text, which is why "key Escape" reads back as "key Esc". Typed
// text is bracketed so that kept leading and trailing blanks show.
std::string describe(const PlayInput& in) {
  switch (in.kind) {
    case Kind::Wait: return "wait " + std::to_string(in.waitMs);
    case Kind::Click:
      return "click " + in.surface.toStdString() + " " + std::to_string(in.at.x()) + " " + std::to_string(in.at.y());
    case Kind::Key: return "key " + QKeySequence(in.key).toString(QKeySequence::PortableText).toStdString();
    case Kind::Type: return "type [" + in.text.toStdString() + "]";
    case Kind::Hold:
      return "hold " + QKeySequence(in.key).toString(QKeySequence::PortableText).toStdString() + " " +
             std::to_string(in.waitMs);
  }
  // Reached only if kind holds a value outside the enum, since every case above returns; "?" then
  // fails any comparison.
  return "?";
}

}  // namespace

TEST(PlayInputLine, InputsTheirValuesAndLinesThatAreNone) {
  const struct {
    const char* line;
    const char* input;  // as describe() writes it; null: no input
  } cases[] = {
      {"wait 250", "wait 250"},
      {"  wait\t0  ", "wait 0"},
      {"wait 3600000", "wait 3600000"},
      {"click Tela 10 20", "click Tela 10 20"},
      {"click\tTelCmd   0 0", "click TelCmd 0 0"},
      {"key Enter", "key Enter"},
      {"key Return", "key Return"},
      {"key Escape", "key Esc"},
      {"key Left", "key Left"},
      {"key F1", "key F1"},
      {"key A", "key A"},
      {"key Space", "key Space"},
      {"key Ctrl+S", "key Ctrl+S"},
      {"type OPEN BOX", "type [OPEN BOX]"},
      {"type  two blanks kept ", "type [ two blanks kept ]"},
      {"type # not a comment", "type [# not a comment]"},
      {"  type\tx", "type [x]"},
      {"type \xC3\xA9t\xC3\xA9", "type [\xC3\xA9t\xC3\xA9]"},
      {"hold Left 400", "hold Left 400"},
      {"hold  Space\t0", "hold Space 0"},
      {"", nullptr},
      {" \t ", nullptr},
      {"# a comment", nullptr},
      {"   #indented, wait 5", nullptr},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE puts the source line into every failure reported inside this iteration.
    SCOPED_TRACE(c.line);
    const PlayLine parsed = parsePlayLine(QString::fromUtf8(c.line));
    // Lines that yield no input still must give no error: blank, whitespace-only and comment lines
    // are not faults.
    EXPECT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    if (!c.input) {
      EXPECT_FALSE(parsed.input.has_value());
      continue;
    }
    // ASSERT ends the test here, so an empty optional is never dereferenced below.
    ASSERT_TRUE(parsed.input.has_value());
    EXPECT_EQ(describe(*parsed.input), c.input);
  }
}

// Each case checks only that the error contains its fragment, so a message may add detail around
// it, and matching is case-sensitive, as "WAIT 10" shows.
TEST(PlayInputLine, BadLinesSayWhatIsWrong) {
  const struct {
    const char* line;
    const char* says;  // part of the error
  } cases[] = {
      {"jump 3", "'jump' is not an input"},
      {"WAIT 10", "'WAIT' is not an input"},
      {"typed x", "'typed' is not an input"},
      {"wait", "wait MS"},
      {"wait -5", "wait MS"},
      {"wait +5", "wait MS"},
      {"wait 10ms", "wait MS"},
      {"wait 1.5", "wait MS"},
      {"wait 3600001", "wait MS"},
      {"wait 99999999999999", "wait MS"},
      {"wait 1 2", "wait MS"},
      {"click Tela 10", "click SURFACE X Y"},
      {"click Tela x 20", "click SURFACE X Y"},
      {"click Tela 10 20 30", "click SURFACE X Y"},
      {"click Tela -1 5", "click SURFACE X Y"},
      {"click 10 20", "click SURFACE X Y"},
      {"key", "key NAME"},
      {"key A B", "key NAME"},
      {"key Foo", "'Foo' is not a key name"},
      {"key Ctrl+", "'Ctrl+' is not a key name"},
      {"key A,B", "'A,B' is not a key name"},
      {"type", "type TEXT"},
      {"type ", "type TEXT"},
      {"type   ", "type TEXT"},
      {"hold Left", "hold NAME MS"},
      {"hold 400", "hold NAME MS"},
      {"hold Left -1", "hold NAME MS"},
      {"hold Left 3600001", "hold NAME MS"},
      {"hold Foo 10", "'Foo' is not a key name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const PlayLine parsed = parsePlayLine(QString::fromUtf8(c.line));
    EXPECT_FALSE(parsed.input.has_value());
    // An empty error fails this check, because every fragment in the table is non-empty.
    EXPECT_NE(parsed.error.toStdString().find(c.says), std::string::npos) << parsed.error.toStdString();
  }
}

TEST(PlayInputFile, NumbersItsLinesAndStopsAtTheFirstBadOne) {
  const PlayScript good = parsePlayScript(QStringLiteral("# start\r\ntype Ana\r\n\r\nkey Enter\r\nwait 5\n"));
  EXPECT_TRUE(good.error.isEmpty()) << good.error.toStdString();
  ASSERT_EQ(good.inputs.size(), 3u);
  EXPECT_EQ(describe(good.inputs[0]), "type [Ana]");  // no CR left on the text
  EXPECT_EQ(good.inputs[0].line, 2);
  EXPECT_EQ(good.inputs[1].line, 4);
  EXPECT_EQ(good.inputs[2].line, 5);

  const PlayScript bad = parsePlayScript(QStringLiteral("wait 1\n\nclick Tela\nkey Foo\n"));
  EXPECT_EQ(bad.errorLine, 3);
  EXPECT_NE(bad.error.toStdString().find("click SURFACE X Y"), std::string::npos) << bad.error.toStdString();

  // A leading U+FEFF mark must not stick to the first word, or "wait" would not be recognised.
  const PlayScript marked = parsePlayScript(QString(QChar(0xFEFF)) + "wait 7\n");
  EXPECT_TRUE(marked.error.isEmpty()) << marked.error.toStdString();
  ASSERT_EQ(marked.inputs.size(), 1u);
  EXPECT_EQ(describe(marked.inputs[0]), "wait 7");

  // Empty text is a valid script: no inputs and no error.
  EXPECT_TRUE(parsePlayScript(QString()).inputs.empty());
  EXPECT_TRUE(parsePlayScript(QString()).error.isEmpty());
}
