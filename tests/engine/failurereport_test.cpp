// A failed run leaves a report: the message, the script, the line number,
// the line and the last lines run, the same text in the error box, on
// stderr and in corvant-error.txt in the game folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include "engine/driver.h"
#include "engine/guard.h"
#include "runtime/failurereport.h"
#include "runtime/scripterror.h"
#include "support/gamefolder.h"
#include "text/cp1252.h"
#include "text/strings.h"

using namespace corvant;
using corvant::test::LoadedGame;

namespace {

// tNote appends its first parameter to the interpreter's trace, and tFail throws a ScriptError
// carrying "boom", which is the message every failure test below expects to see in the report.
void tNote(Runtime& rt) { rt.interp.trace += rt.interp.P(1); }
void tFail(Runtime&) { throw ScriptError("boom"); }

struct FailureReportTest : ::testing::Test {
  FailureReportTest() {
    // Registering these two commands on the loaded game lets the test scripts call "t.note" and
    // "t.fail" like any built-in command.
    const CommandEntry commands[] = {{"t.note", tNote}, {"t.fail", tFail}};
    g.rt.commands.add(commands);
  }
  // kFailureReportFile is appended to the folder path with no separator added here. The file test
  // below expects it to name corvant-error.txt.
  QString reportPath() const { return g.folder.path() + QString::fromLatin1(kFailureReportFile); }
  QByteArray reportFile() const {
    QFile f(reportPath());
    // An unreadable or absent file gives "(missing)" rather than an empty array, so a failed
    // comparison still shows something readable.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
  }
  // A script of `notes` noting lines, then a failing line.
  void failAfter(int notes, const std::string& failing = "t.fail \xE9") {
    std::vector<std::string> lines;
    for (int i = 0; i < notes; ++i) lines.push_back("t.note n" + std::to_string(i));
    lines.push_back(failing);
    g.script("long", lines);
    // ASSERT_FALSE here only returns from this helper, so the calling test goes on and its own
    // checks fail instead.
    ASSERT_FALSE(g.freshRun("long"));
  }
  LoadedGame g;
};

std::vector<std::string> lastLinesOf(const std::string& report) {
  // The header is 18 characters long: two newlines, the 15 characters of "Last lines run:" and one
  // more newline. A report without that section yields an empty list, so size checks fail without
  // indexing out of range.
  const size_t at = report.find("\n\nLast lines run:\n");
  if (at == std::string::npos) return {};
  return text::splitLines(report.substr(at + 18));
}

}  // namespace

TEST_F(FailureReportTest, ReportNamesThePlaceTheLineAndTheLastTwentyLinesRun) {
  failAfter(25);
  ASSERT_EQ(g.host.errors.size(), 1u);
  const std::string& report = g.host.errors[0];
  EXPECT_EQ(report.substr(0, report.find("\n\nLast lines run:")), "boom\n\nScript: long.scp, line 25\nt.fail \xE9");
  const auto last = lastLinesOf(report);
  ASSERT_EQ(last.size(), 20u) << report;
  // Oldest first, ending with the failing line and what went wrong.
  EXPECT_EQ(last.front(), "   6: t.note n6");
  EXPECT_EQ(last[18], "  24: t.note n24");
  EXPECT_EQ(last.back(), "  25: t.fail  <--- boom");
}

TEST_F(FailureReportTest, ShortRunsReportEveryLineTheyRan) {
  failAfter(2);
  const auto last = lastLinesOf(g.host.errors.at(0));
  ASSERT_GE(last.size(), 3u);
  EXPECT_LT(last.size(), 20u);
  EXPECT_EQ(std::vector<std::string>(last.end() - 3, last.end()),
            (std::vector<std::string>{"   0: t.note n0", "   1: t.note n1", "   2: t.fail  <--- boom"}));
  EXPECT_EQ(last.front(), "Executando script: long.scp");
}

TEST(FailureReportText, LeavesOutWhatIsNotKnownAndKeepsTheLastTwentyLines) {
  std::vector<std::string> trace;
  for (int i = 0; i < 30; ++i) trace.push_back("l" + std::to_string(i));
  struct Case {
    FailureReport report;
    std::string text;
  } cases[] = {
      {{"only a message", {}, {}}, "only a message"},
      {{"m", {"sala", 3, "mostra=x"}, {}}, "m\n\nScript: sala.scp, line 3\nmostra=x"},
      {{"m", {}, {"a", "b"}}, "m\n\nLast lines run:\na\nb"},
  };
  for (const auto& c : cases) EXPECT_EQ(reportText(c.report), c.text);
  // Thirty trace lines l0 to l29 are cut to the last 20, which are l10 to l29.
  const auto last = lastLinesOf(reportText({"m", {}, trace}));
  ASSERT_EQ(last.size(), 20u);
  EXPECT_EQ(last.front(), "l10");
  EXPECT_EQ(last.back(), "l29");
}

TEST_F(FailureReportTest, TheFileInTheGameFolderHoldsTheReportAsUtf8AndTheNextFailureReplacesIt) {
  failAfter(1);
  // The file holds the box text plus one newline, encoded as UTF-8. text::toQString turns the
  // single byte E9 of the failing line into C3 A9, which the next check looks for.
  EXPECT_EQ(reportFile(), (text::toQString(g.host.errors.at(0)) + "\n").toUtf8());
  EXPECT_TRUE(reportFile().contains("t.fail \xC3\xA9"));
  g.script("other", {"t.fail"});
  ASSERT_FALSE(g.freshRun("other"));
  // The second failure replaces the file's content with its own report rather than adding to it.
  EXPECT_EQ(reportFile(), (text::toQString(g.host.errors.at(1)) + "\n").toUtf8());
  // QSaveFile leaves no temporary behind.
  EXPECT_EQ(QDir(g.folder.path()).entryList({"corvant-error*"}, QDir::Files | QDir::Hidden),
            QStringList{"corvant-error.txt"});
}

TEST_F(FailureReportTest, AReportThatCannotBeWrittenIsOneLineOnStderrAndTheBoxStillShows) {
  // The victim file lives outside the game folder. It shows whether writing the report followed a
  // link out of that folder.
  QTemporaryDir outside;
  const QString victim = outside.path() + "/victim.txt";
  {
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("mine");
  }
  struct Case {
    const char* what;
    std::function<void()> prepare;
  } cases[] = {
      {"a link to a file outside the game folder", [&] { ASSERT_TRUE(QFile::link(victim, reportPath())); }},
      {"a folder in the way", [&] { ASSERT_TRUE(QDir().mkpath(reportPath())); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // This clears whatever the previous case left at the report path, whether a file, a link or a
    // folder.
    QFile::remove(reportPath());
    QDir(reportPath()).removeRecursively();
    c.prepare();
    const size_t errorsBefore = g.host.errors.size();
    g.script("bad", {"t.fail"});
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(g.freshRun("bad"));
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Each case expects exactly one stderr line naming the failure to write. It also expects the
    // box to still get the report (errors grows by one) and the victim to keep "mine".
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(text::contains(err, "the failure report was not written")) << err;
    EXPECT_EQ(g.host.errors.size(), errorsBefore + 1);
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "mine");
  }
  // These removals keep the link or folder from outliving the test in the game folder.
  QFile::remove(reportPath());
  QDir(reportPath()).removeRecursively();
}

TEST(ErrorBox, ShowsThePlaceAndTheLinesRunAndCopiesTheWholeReport) {
  FailureReport report{"boom \xE9", {"sala", 4, "mostra=x"}, {}};
  for (int i = 0; i < 19; ++i) report.trace.push_back("note " + std::to_string(i));
  report.trace.push_back("   4: mostra=x  <--- boom");
  QtHost host;
  QStringList labels;
  QString traceShown;
  bool monospace = false;
  bool sawBox = false;
  bool showsTheLastLine = false;
  QTimer poll;
  // runFailed shows a modal box and blocks until it closes. This 10 ms poll reads the box once
  // (sawBox guards repeats), clicks copyReport and presses Return, which lets runFailed return.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = QApplication::activeModalWidget();
    if (!box || sawBox) return;
    sawBox = true;
    for (auto* l : box->findChildren<QLabel*>()) labels << l->text();
    if (auto* trace = box->findChild<QPlainTextEdit*>()) {
      traceShown = trace->toPlainText();
      QScrollBar* bar = trace->verticalScrollBar();
      // The test waits until the trace view is scrolled to its bottom. Requiring maximum > 0 makes
      // sure the 20 lines actually overflow, so "at the bottom" is not trivially true.
      showsTheLastLine = QTest::qWaitFor([bar] { return bar->maximum() > 0 && bar->value() == bar->maximum(); });
      const QFontMetrics m(trace->font());
      // The font counts as monospace only when four narrow glyphs are exactly as wide as four wide
      // ones.
      monospace = m.horizontalAdvance(QStringLiteral("iiii")) == m.horizontalAdvance(QStringLiteral("WWWW"));
    }
    // The clipboard is cleared so the later check only passes if the copy button put the full
    // report there.
    QGuiApplication::clipboard()->clear();
    if (auto* copy = box->findChild<QPushButton*>("copyReport")) copy->click();
    QTest::keyClick(box, Qt::Key_Return);
  });
  poll.start(10);
  ::testing::internal::CaptureStderr();
  host.runFailed(report);
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(sawBox);
  // The label shows the message converted from its single-byte form to UTF-8.
  EXPECT_TRUE(labels.contains(QString::fromUtf8("boom \xC3\xA9"))) << labels.join('|').toStdString();
  EXPECT_TRUE(labels.contains("Script: sala.scp, line 4"));
  EXPECT_TRUE(labels.contains("mostra=x"));
  EXPECT_TRUE(traceShown.startsWith("note 0\nnote 1\n")) << traceShown.toStdString();
  EXPECT_TRUE(traceShown.endsWith("note 18\n   4: mostra=x  <--- boom")) << traceShown.toStdString();
  EXPECT_TRUE(showsTheLastLine);
  EXPECT_TRUE(monospace);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), text::toQString(reportText(report)));
  // (Qt's platform may add lines of its own after it.)
  const std::string said = (QStringLiteral("corvant: ") + text::toQString(reportText(report)) + "\n").toLocal8Bit().toStdString();
  EXPECT_EQ(err.substr(0, said.size()), said);
}
