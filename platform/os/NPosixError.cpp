#include "platform/os/NPosixError.h"

#include <cerrno>
#include <string.h>

int NPosixError::Current() {
  return errno;
}

void NPosixError::SetCurrent(int code) {
  errno = code;
}

// strerror_r makes up "Unknown error <n>" for numbers it does not know; the
// description table tells those apart.
bool NPosixError::HasText(int code) {
  return strerrordesc_np(code) != nullptr;
}
