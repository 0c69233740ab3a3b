#pragma once
// When the program itself crashes (a bad memory access, a failed assertion),
// the failure report file in the game folder gets what can still be said
// safely: the signal and the script line being run. The signal handler may
// only use open, write and close, so everything it writes is kept ready
// beforehand in fixed buffers.
#include <QString>

#include <csignal>
#include <cstring>
#include <string_view>

namespace corvant::crashreport {

// Prepares the report file's path in `gameFolder` and installs the handler
// for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT. After writing, the handler
// lets the signal take its default course (a core dump, the exit status).
// Not installed in builds with the address sanitizer, whose own handler
// reports such crashes better.
void install(const QString& gameFolder);
// True when the handler is installed.
bool installed();

// The line being run, kept where the handler can read it.
struct Place {
  static constexpr size_t kScriptSize = 128;
  static constexpr size_t kTextSize = 256;
  char script[kScriptSize] = {};
  size_t scriptLength = 0;
  char text[kTextSize] = {};
  // A crash while these change may find a half-copied text: the report is
  // what can be had, and fences here would slow every line down.
  volatile std::sig_atomic_t line = -1;
};
// One for the program: the line loop writes it, the handler reads it.
extern Place place;
inline Place& currentPlace() noexcept { return place; }

// Called for every line run: copies the line's text (at most the buffer's
// size) and the script's name only when it changed.
inline void noteLine(std::string_view script, int line, std::string_view text) noexcept {
  Place& p = currentPlace();
  const size_t n = script.size() < Place::kScriptSize - 1 ? script.size() : Place::kScriptSize - 1;
  if (n != p.scriptLength || std::memcmp(p.script, script.data(), n) != 0) {
    std::memcpy(p.script, script.data(), n);
    p.script[n] = '\0';
    p.scriptLength = n;
  }
  const size_t t = text.size() < Place::kTextSize - 1 ? text.size() : Place::kTextSize - 1;
  std::memcpy(p.text, text.data(), t);
  p.text[t] = '\0';
  p.line = line;
}

}  // namespace corvant::crashreport
