#include "platform/os/NSystemRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>

uint64_t ReadSystemRandom64() {
  uint64_t value = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(&value);
  size_t filled = 0;
  // A signal may cut the call short; the source itself does not fail once
  // it is ready, so the loop ends.
  while (filled < sizeof value) {
    const ssize_t got = getrandom(bytes + filled, sizeof value - filled, 0);
    if (got > 0)
      filled += static_cast<size_t>(got);
    else if (errno != EINTR)
      break;
  }
  return value;
}
