#include "runtime/crashreport.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "runtime/failurereport.h"
#include "runtime/files.h"

#if defined(__SANITIZE_ADDRESS__)
#define CORVANT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANT_ASAN 1
#endif
#endif

namespace corvant::crashreport {

Place place;

namespace {

char reportPath[PATH_MAX] = {};
volatile std::sig_atomic_t handlerInstalled = 0;
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// A small output buffer on the handler's stack: only write(2) reaches the file.
class Out {
 public:
  explicit Out(int fd) : fd_(fd) {}
  ~Out() { flush(); }
  void byte(char c) {
    if (used_ == sizeof buf_) flush();
    buf_[used_++] = c;
  }
  void str(const char* s) {
    while (*s) byte(*s++);
  }
  // Windows-1252 as UTF-8, as the other reports are; the few letters of
  // 0x80 to 0x9F would need a table and become "?".
  void cp1252(const char* s) {
    for (; *s; ++s) {
      const auto c = static_cast<unsigned char>(*s);
      if (c < 0x80) {
        byte(static_cast<char>(c));
      } else if (c < 0xA0) {
        byte('?');
      } else {
        byte(static_cast<char>(0xC0 | (c >> 6)));
        byte(static_cast<char>(0x80 | (c & 0x3F)));
      }
    }
  }
  void number(long n) {
    char digits[24];
    int len = 0;
    const bool negative = n < 0;
    unsigned long u = negative ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
    do {
      digits[len++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    if (negative) byte('-');
    while (len > 0) byte(digits[--len]);
  }
  void flush() {
    size_t done = 0;
    while (done < used_) {
      const ssize_t n = ::write(fd_, buf_ + done, used_ - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    used_ = 0;
  }

 private:
  int fd_;
  char buf_[512];
  size_t used_ = 0;
};

const char* signalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV (a bad memory access)";
    case SIGBUS: return "SIGBUS (a bad memory access)";
    case SIGFPE: return "SIGFPE (an arithmetic fault)";
    case SIGILL: return "SIGILL (an illegal instruction)";
    case SIGABRT: return "SIGABRT (the program aborted)";
    default: return "a signal";
  }
}

[[maybe_unused]] void onCrash(int sig) {  // not installed under AddressSanitizer
  const int savedErrno = errno;
  if (reportPath[0] != '\0') {
    const int fd = ::open(reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
      {
        Out out(fd);
        out.str("The program crashed: ");
        out.str(signalName(sig));
        out.str("\n");
        if (place.script[0] != '\0') {
          out.str("\nScript: ");
          out.cp1252(place.script);
          out.str(".scp, line ");
          out.number(place.line);
          out.str("\n");
          out.cp1252(place.text);
          out.str("\n");
        }
      }
      ::close(fd);
    }
  }
  errno = savedErrno;
  // The handler was reset to the default on entry (SA_RESETHAND): the signal
  // raised again ends the program as it would have without us, once this
  // handler returns.
  ::raise(sig);
}

}  // namespace

bool installed() { return handlerInstalled != 0; }

void install(const QString& gameFolder) {
#ifdef CORVANT_ASAN
  (void)gameFolder;
#else
  const auto path = files::writablePath(gameFolder, gameFolder, kFailureReportFile);
  const QByteArray encoded = path ? QFile::encodeName(*path) : QByteArray();
  if (encoded.isEmpty() || static_cast<size_t>(encoded.size()) >= sizeof reportPath) {
    reportPath[0] = '\0';
  } else {
    std::memcpy(reportPath, encoded.constData(), static_cast<size_t>(encoded.size()));
    reportPath[encoded.size()] = '\0';
  }
  struct sigaction action {};
  action.sa_handler = onCrash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (int sig : kSignals) sigaction(sig, &action, nullptr);
  handlerInstalled = 1;
#endif
}

}  // namespace corvant::crashreport
