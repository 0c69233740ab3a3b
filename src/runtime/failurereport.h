#pragma once
// What the player (and the game's author) learns of a run abandoned by a
// failure: what went wrong, where, and the lines run just before. The error
// box, the report file in the game folder and stderr all show the same
// text, made in one place.
#include <QString>

#include <string>
#include <vector>

namespace corvant {

// A line of a script: which script (without ".scp"), its number as the
// trace counts it, and its text.
struct ScriptPlace {
  std::string script;
  int line = -1;
  std::string text;

  bool known() const { return !script.empty(); }
};

struct FailureReport {
  // Windows-1252 text, possibly of several lines.
  std::string message;
  ScriptPlace place;
  // The last trace lines, oldest first.
  std::vector<std::string> trace;
};

// How many trace lines a report keeps.
inline constexpr size_t kReportTraceLines = 20;

// The script name of a place that is a line typed into the authors'
// console, not a line of a script.
inline constexpr const char* kConsolePlace = "(console)";

// The place as one line: "Script: X.scp, line N".
std::string placeText(const ScriptPlace& place);
// The whole report as Windows-1252 text.
std::string reportText(const FailureReport& report);

// The report file's name, in the game folder.
inline constexpr const char* kFailureReportFile = "corvant-error.txt";

// Writes `text` (Windows-1252) to the report file in `gameFolder` as UTF-8,
// replacing any earlier report only once the whole text is written. Never
// throws: a report that cannot be written is one line on stderr. Returns
// whether it was written.
bool writeFailureReport(const QString& gameFolder, const std::string& text) noexcept;

}  // namespace corvant
