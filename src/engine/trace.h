#pragma once
// Where finished trace lines go. By default nowhere; `--trace FILE` (or
// CORVANT_TRACE) writes them to a file so authors can see what ran.
#include <QFile>
#include <QString>

#include <array>
#include <string>
#include <vector>

#include "runtime/failurereport.h"

namespace corvant {

// The last lines written, whether or not a trace file was asked for: a
// failure report shows them. Every line run passes through here, so a line
// is copied into storage that is kept and reused, never allocated anew once
// the ring has filled.
class TraceRing {
 public:
  static constexpr size_t kSize = kReportTraceLines;
  void add(const std::string& line) {
    lines_[next_].assign(line);
    advance();
  }
  // Keeps `line` without copying it; `line` is left empty, with the storage
  // of the line it replaced.
  void take(std::string& line) {
    lines_[next_].swap(line);
    line.clear();
    advance();
  }
  // Oldest first.
  std::vector<std::string> lines() const;

 private:
  void advance() {
    if (++next_ == kSize) {
      next_ = 0;
      full_ = true;
    }
  }
  std::array<std::string, kSize> lines_;
  size_t next_ = 0;
  bool full_ = false;
};

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  void write(const std::string& line) {
    recent_.add(line);
    record(line);
  }
  // For the line loop, whose line buffer starts afresh after each line:
  // writes the line and keeps it in the ring without a copy, leaving `line`
  // empty.
  void writeTaking(std::string& line) {
    record(line);
    recent_.take(line);
  }
  const TraceRing& recent() const { return recent_; }

 protected:
  // Where the line goes besides the ring: nowhere by default.
  virtual void record(const std::string& /*line*/) {}

 private:
  TraceRing recent_;
};

class FileTraceSink : public TraceSink {
 public:
  explicit FileTraceSink(const QString& path);
  bool isOpen() const { return file_.isOpen(); }

 protected:
  void record(const std::string& line) override;

 private:
  QFile file_;
};

// The line number as the trace writes it: right-aligned in four characters,
// only the last four digits of a longer number.
std::string traceLinePrefix(int lineIndex);
// Replaces `trace` with that prefix, reusing its storage.
void startTraceLine(std::string& trace, int lineIndex);

}  // namespace corvant
