/*
 * Ties the runtime to Qt: events, sleeping, quitting, error boxes and opening documents or
 * addresses. A signal handler only sets quitSignal through noteQuitSignal, and the run reads it
 * later through signalled(). requestQuit keeps the exit code and marks the quit before asking the
 * event loop to stop. showError and runFailed always write to stderr first and show a box only
 * when errors are not kept quiet and the application can make widgets.
 */
#include "runtime/host.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QSysInfo>
#include <QThread>
#include <QUrl>

#include <csignal>
#include <cstdio>

#include "text/cp1252.h"

namespace corvant {

// Handles pending events, so the window repaints and takes input while a script runs.
void QtHost::pumpEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtHost::sleepMs(int ms) {
  if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

namespace {
// A volatile std::sig_atomic_t is what a signal handler may write; the handler sets it and nothing
// more.
volatile std::sig_atomic_t quitSignal = 0;
}

void QtHost::noteQuitSignal() noexcept { quitSignal = 1; }

bool QtHost::signalled() noexcept { return quitSignal != 0; }

// Only a quit by the player sets stopped_; the event loop ends only once control comes back to it.
void QtHost::requestQuit(int exitCode, QuitBy who) {
  exitCode_ = exitCode;
  quitting_ = true;
  if (who == QuitBy::Player) stopped_ = true;
  QCoreApplication::exit(exitCode_);
}

void QtHost::showError(const std::string& message) {
  const QString text = text::toQString(message);
  std::fprintf(stderr, "corvant: %s\n", text.toLocal8Bit().constData());
  // A plain QCoreApplication cannot show widgets, so it gets only the stderr line.
  if (!quietErrors && qobject_cast<QApplication*>(QCoreApplication::instance()))
    QMessageBox::critical(nullptr, QCoreApplication::applicationName(), text);
}

void QtHost::runFailed(const FailureReport& report) {
  const QString whole = text::toQString(reportText(report));
  std::fprintf(stderr, "corvant: %s\n", whole.toLocal8Bit().constData());
  if (quietErrors || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;

  // The box lives on the stack; the layout gives its widgets to the box, which deletes them when
  // it goes out of scope.
  QDialog box;
  box.setWindowTitle(QCoreApplication::applicationName());
  auto* layout = new QVBoxLayout(&box);
  // Plain text, so characters that look like markup in a script's message show as they are.
  auto* message = new QLabel(text::toQString(report.message));
  message->setTextFormat(Qt::PlainText);
  message->setTextInteractionFlags(Qt::TextSelectableByMouse);
  message->setWordWrap(true);
  layout->addWidget(message);
  // Trace lines line up only in a font of fixed width; some platforms (the
  // offscreen one) answer the system's fixed font with a proportional one.
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  const QFontMetrics widths(fixed);
  // In a font of fixed width "iiii" and "WWWW" are equally wide; when they differ, the generic
  // monospace family is asked for instead.
  if (widths.horizontalAdvance(QStringLiteral("iiii")) != widths.horizontalAdvance(QStringLiteral("WWWW"))) {
    fixed.setFamilies({QStringLiteral("monospace")});
    fixed.setStyleHint(QFont::TypeWriter);
  }
  if (report.place.known()) {
    auto* where = new QLabel(text::toQString(placeText(report.place)));
    layout->addWidget(where);
    auto* line = new QLabel(text::toQString(report.place.text));
    line->setFont(fixed);
    line->setTextFormat(Qt::PlainText);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(line);
  }
  if (!report.trace.empty()) {
    layout->addWidget(new QLabel(QStringLiteral("Last lines run:")));
    auto* trace = new QPlainTextEdit;
    trace->setReadOnly(true);
    trace->setFont(fixed);
    trace->setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList lines;
    // The same cut as reportText: the last kReportTraceLines lines, oldest first.
    const size_t skip = report.trace.size() > kReportTraceLines ? report.trace.size() - kReportTraceLines : 0;
    for (size_t i = skip; i < report.trace.size(); ++i) lines << text::toQString(report.trace[i]);
    trace->setPlainText(lines.join(QLatin1Char('\n')));
    trace->setMinimumSize(640, 240);
    // The failing line is the last one: it shows first, once the box is laid
    // out and the scroll range is known.
    QTimer::singleShot(0, trace, [trace] { trace->verticalScrollBar()->setValue(trace->verticalScrollBar()->maximum()); });
    layout->addWidget(trace);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  QPushButton* copy = buttons->addButton(QStringLiteral("Copy"), QDialogButtonBox::ActionRole);
  copy->setObjectName(QStringLiteral("copyReport"));
  // Copy puts the whole report, the same text stderr got, on the clipboard; it is captured by
  // value for the box's lifetime.
  QObject::connect(copy, &QPushButton::clicked, &box, [whole] { QGuiApplication::clipboard()->setText(whole); });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  layout->addWidget(buttons);
  // Blocks in a nested event loop until OK is pressed or the box is closed.
  box.exec();
}

std::string QtHost::productName() const { return text::fromQString(QSysInfo::prettyProductName()); }

// "notes.txt" becomes a file in the working directory, while a name with a scheme, such as an http
// address, keeps it.
void QtHost::openExternal(const std::string& target) {
  // A relative name is a document in the working directory, not a web address.
  QDesktopServices::openUrl(QUrl::fromUserInput(text::toQString(target), QDir::currentPath(), QUrl::AssumeLocalFile));
}

}  // namespace corvant
