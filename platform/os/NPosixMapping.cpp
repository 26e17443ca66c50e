#include "platform/os/NPosixMapping.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/containers/NBuffer.h"
#include "platform/os/NPosixPath.h"

namespace {

// Closes the descriptor without touching the error number of the step that
// failed before it.
void CloseKeepingError(int descriptor) {
  const int saved = errno;
  close(descriptor);
  errno = saved;
}

} // namespace

NPosixMapping::Result NPosixMapping::Map(const NString& path) {
  Unmap();
  const NBuffer name = NPosixPath::ToSystem(path);
  if (name.GetSize() == 0) return kOpenFailed;
  const int descriptor = open(reinterpret_cast<const char*>(name.GetData()), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return kOpenFailed;
  struct stat status;
  if (fstat(descriptor, &status) != 0) {
    CloseKeepingError(descriptor);
    return kSizeFailed;
  }
  mSize = static_cast<int64_t>(status.st_size);
  if (mSize <= 0) {
    close(descriptor);
    errno = EINVAL;
    return kMappingFailed;
  }
  // The mapping keeps its own reference to the file; the descriptor can go.
  void* view = mmap(nullptr, static_cast<size_t>(mSize), PROT_READ, MAP_PRIVATE, descriptor, 0);
  CloseKeepingError(descriptor);
  if (view == MAP_FAILED) return kViewFailed;
  mView = static_cast<const uint8_t*>(view);
  return kMapped;
}

void NPosixMapping::Unmap() {
  if (mView == nullptr) return;
  munmap(const_cast<uint8_t*>(mView), static_cast<size_t>(mSize));
  mView = nullptr;
}
