#include "password.h"

#include <sodium.h>

#include <algorithm>
#include <semaphore>
#include <stdexcept>
#include <thread>

namespace corvant::server {
namespace {

// Each hash takes crypto_pwhash_MEMLIMIT_INTERACTIVE (64 MiB) for a moment.
// A flood of guesses on every worker thread at once would multiply that, so
// only as many hashes as there are cores run together; the rest wait.
std::counting_semaphore<256>& hashSlots() {
  static std::counting_semaphore<256> slots(
      static_cast<std::ptrdiff_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 256u)));
  return slots;
}

struct Slot {
  Slot() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium cannot be initialised");
    hashSlots().acquire();
  }
  ~Slot() { hashSlots().release(); }
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;
};

}  // namespace

std::string hashCode(std::string_view code) {
  Slot slot;
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, code.data(), code.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("cannot hash a code (out of memory)");
  return hash;
}

bool codeMatches(std::string_view hash, std::string_view code) {
  // The stored text must end with its NUL for libsodium to read it.
  const std::string terminated(hash);
  if (terminated.size() >= crypto_pwhash_STRBYTES) return false;
  Slot slot;
  return crypto_pwhash_str_verify(terminated.c_str(), code.data(), code.size()) == 0;
}

}  // namespace corvant::server
