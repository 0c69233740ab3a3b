/*
 * Makes the one text a failed run is reported with and saves it in the game folder. placeText
 * names the failing line, or the authors' console, and reportText joins the message, that place
 * with its text, and at most the last kReportTraceLines trace lines. writeFailureReport turns that
 * Windows-1252 text into UTF-8 and saves it through files::writeBytes, after files::writablePath
 * has checked where it lands.
 */
#include "runtime/failurereport.h"


#include <cstdio>
#include <exception>

#include "runtime/files.h"
#include "text/cp1252.h"

namespace corvant {

std::string placeText(const ScriptPlace& place) {
  if (place.script == kConsolePlace) return "The line typed in the authors' console";
  return "Script: " + place.script + ".scp, line " + std::to_string(place.line);
}

std::string reportText(const FailureReport& report) {
  std::string out = report.message;
  if (report.place.known()) out += "\n\n" + placeText(report.place) + "\n" + report.place.text;
  if (!report.trace.empty()) {
    out += "\n\nLast lines run:";
    const size_t skip = report.trace.size() > kReportTraceLines ? report.trace.size() - kReportTraceLines : 0;
    for (size_t i = skip; i < report.trace.size(); ++i) out += "\n" + report.trace[i];
  }
  return out;
}

namespace {

void complain(const QString& what) {
  std::fprintf(stderr, "corvant: the failure report was not written: %s\n", what.toLocal8Bit().constData());
}

}  // namespace

bool writeFailureReport(const QString& gameFolder, const std::string& text) noexcept {
  try {
    // The game folder is both the root and the folder, so a report name that is a link leading
    // outside it is refused.
    const auto path = files::writablePath(gameFolder, gameFolder, kFailureReportFile);
    if (!path) {
      complain(QStringLiteral("%1 lands outside the game folder").arg(QLatin1String(kFailureReportFile)));
      return false;
    }
    const QByteArray bytes = (text::toQString(text) + QLatin1Char('\n')).toUtf8();
    const std::string err = files::writeBytes(*path, bytes.toStdString());
    if (!err.empty()) {
      complain(*path + QStringLiteral(": ") + QString::fromStdString(err));
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "corvant: the failure report was not written: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "corvant: the failure report was not written\n");
  }
  return false;
}

}  // namespace corvant
