/*
 * Serves reads by copying from a memory-mapped view while keeping its own position. Open drops the
 * previous mapping and resets the position before it maps the new path, and turns a failed result
 * into an exception whose text names the step that failed. Read and Seek work on the position
 * alone, so neither touches the file through a system call of its own.
 */
#include "io/streams/NMappedFile.h"

#include <cstring>
#include <utility>

#include "core/containers/NException.h"
#include "text/format/NSystemErrorText.h"

namespace {

NString MessageFor(NPosixMapping::Result result) {
  switch (result) {
  case NPosixMapping::kOpenFailed:
    return "Could not open file {0} for mapping. Error: {1}";
  case NPosixMapping::kSizeFailed:
    return "Could not retrieve size of file {0} for mapping. Error: {1}";
  case NPosixMapping::kMappingFailed:
    return "Could not create file mapping for {0}. Error: {1}";
  default:
    return "Could not map file {0} to memory. Error: {1}";
  }
}

} // namespace

NMappedFile::~NMappedFile() {
  Close();
}

void NMappedFile::Open(const NString& path) {
  Close();
  mName = path;
  mPosition = 0;
  const NPosixMapping::Result result = mMapping.Map(path);
  if (result == NPosixMapping::kMapped) return;
  RaiseWithSystemError(MessageFor(result), path, kNExceptionGeneral);
}

void NMappedFile::Close() {
  mMapping.Unmap();
  mName = NString();
}

void NMappedFile::Swap(NMappedFile& other) noexcept {
  mMapping.Swap(other.mMapping);
  std::swap(mName, other.mName);
  std::swap(mPosition, other.mPosition);
}

int64_t NMappedFile::Read(void* buffer, int64_t count) {
  if (count < 0) NException::Raise("Trying to read a block of negative size.");
  const int64_t n = count < GetSize() - mPosition ? count : GetSize() - mPosition;
  // The size outlives Close, so the remaining count alone cannot show that the view is gone;
  // without the IsOpen test the copy would start from a null view.
  if (n <= 0 || !IsOpen()) return 0;
  memcpy(buffer, GetView() + mPosition, static_cast<size_t>(n));
  mPosition += n;
  return n;
}

int64_t NMappedFile::Seek(int64_t offset, int32_t origin) {
  // The target stays within 0..size, which keeps the view offset used by Read in range.
  mPosition = ClampedSeekTarget(offset, origin, mPosition, GetSize());
  return mPosition;
}
