#include "platform/os/NPosixPath.h"

#include <cerrno>

NBuffer NPosixPath::ToSystem(const NString& path) {
  for (int32_t i = 0; i < path.Length(); ++i) {
    if (path.UnitAt(i) == 0) {
      errno = EINVAL;
      return NBuffer();
    }
  }
  return path.ToUtf8(true);
}
