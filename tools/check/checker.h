#pragma once
// The game checker: reads a game folder the way the runtime reads it (every
// script, plain and scrambled, the configuration, the register and object
// files, the vocabulary) and lists what would go wrong when it is played.
#include <QString>

#include <string>
#include <vector>

namespace corvant::check {

enum class Severity { Error, Warning };

struct Diagnostic {
  std::string file;  // relative to the game folder, "/" separators
  int line = 0;      // 1-based
  Severity severity = Severity::Error;
  std::string message;  // Windows-1252, like the game's own text
};

// A reference that finds its file only because this runtime ignores letter
// case and reads "\" as "/": on line `line` of `file`, `written` becomes
// `onDisk`.
struct CaseFix {
  std::string file;
  int line = 0;
  std::string written;
  std::string onDisk;
};

struct Report {
  std::vector<Diagnostic> diagnostics;  // in file order, then line order
  std::vector<CaseFix> fixes;
  bool hasErrors() const;
};

// Checks the game in `folder`. The game is named by its ".ini" file; with
// several of them, `gameName` says which one.
Report checkGame(const QString& folder, const std::string& gameName = {});

// "file:line: error: message", as editors and CI read it (UTF-8).
std::string format(const Diagnostic& d);
std::string format(const CaseFix& f);

// Rewrites the references of `fixes` in their files, each file through a
// temporary that replaces it; only files inside `folder` are written and
// scrambled scripts are left alone. Returns one diagnostic per fix that
// could not be made.
std::vector<Diagnostic> applyFixes(const QString& folder, const std::vector<CaseFix>& fixes);

// The edit distance between two words (insertions, deletions, substitutions).
size_t editDistance(const std::string& a, const std::string& b);

}  // namespace corvant::check
