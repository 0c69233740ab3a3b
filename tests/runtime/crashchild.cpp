// Installs the crash report handler on the folder given, notes a script line
// as the driver does, then crashes with the signal given by number.
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "runtime/crashreport.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  // The crash is on purpose: no core file.
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
  corvant::crashreport::install(QString::fromLocal8Bit(argv[1]));
  if (!corvant::crashreport::installed()) return 3;
  corvant::crashreport::noteLine("sala", 7, "mostra=ma\xE7\xE3");
  const int sig = std::atoi(argv[2]);
  if (sig == SIGSEGV) {
    // A real bad access, not a raised signal.
    int* volatile nowhere = nullptr;
    *nowhere = 1;
  } else if (sig == SIGABRT) {
    std::abort();
  }
  std::raise(sig);
  return 0;
}
