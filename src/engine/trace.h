#pragma once
// Where finished trace lines go. By default nowhere; `--trace FILE` (or
// CORVANT_TRACE) writes them to a file so authors can see what ran.
#include <QFile>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/failurereport.h"

namespace corvant {

// The last N lines written, oldest dropped first. Every line run passes
// through a ring, so a line is copied into storage that is kept and reused,
// never allocated anew once the ring has filled.
template <size_t N>
class LineRing {
 public:
  static constexpr size_t kSize = N;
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
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    const size_t count = full_ ? N : next_;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) out.push_back(lines_[(next_ + N - count + i) % N]);
    return out;
  }
  // How many lines were ever added: a reader that remembers it knows
  // whether anything new came.
  uint64_t added() const { return added_; }

 private:
  void advance() {
    ++added_;
    if (++next_ == N) {
      next_ = 0;
      full_ = true;
    }
  }
  std::array<std::string, N> lines_;
  size_t next_ = 0;
  bool full_ = false;
  uint64_t added_ = 0;
};

// The last lines written, whether or not a trace file was asked for: a
// failure report shows them.
using TraceRing = LineRing<kReportTraceLines>;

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
  friend class ConsoleTraceSink;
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

// With the authors' console (--debug): keeps the last lines for it to show
// and passes each on to the sink it was put in front of (the trace file,
// when one is written). Without the console this sink is not there, so the
// trace costs nothing more.
class ConsoleTraceSink : public TraceSink {
 public:
  static constexpr size_t kLines = 500;
  explicit ConsoleTraceSink(std::unique_ptr<TraceSink> next) : next_(std::move(next)) {}
  const LineRing<kLines>& kept() const { return kept_; }

 protected:
  void record(const std::string& line) override {
    kept_.add(line);
    if (next_) next_->record(line);
  }

 private:
  std::unique_ptr<TraceSink> next_;
  LineRing<kLines> kept_;
};

// The line number as the trace writes it: right-aligned in four characters,
// only the last four digits of a longer number.
std::string traceLinePrefix(int lineIndex);
// Replaces `trace` with that prefix, reusing its storage.
void startTraceLine(std::string& trace, int lineIndex);

}  // namespace corvant
