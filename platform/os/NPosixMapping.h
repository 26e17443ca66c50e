#pragma once
// Whole files mapped read-only into memory (open, fstat, mmap).

#include <cstdint>
#include <utility>

#include "text/strings/NString.h"

class NPosixMapping {
public:
  // The step at which a mapping failed; the error number holds the reason.
  enum Result : int32_t { kMapped, kOpenFailed, kSizeFailed, kMappingFailed, kViewFailed };

  NPosixMapping() = default;
  NPosixMapping(const NPosixMapping&) = delete;
  NPosixMapping& operator=(const NPosixMapping&) = delete;
  ~NPosixMapping() { Unmap(); }

  // Unmaps what was mapped, then maps the existing file at path. An empty file
  // cannot be mapped (kMappingFailed, EINVAL).
  Result Map(const NString& path);
  void Unmap();
  // Exchanges the two mappings.
  void Swap(NPosixMapping& other) noexcept {
    std::swap(mView, other.mView);
    std::swap(mSize, other.mSize);
  }

  // The first mapped byte; null while nothing is mapped.
  const uint8_t* GetView() const { return mView; }
  // The file's size as found by the last Map that got that far.
  int64_t GetSize() const { return mSize; }

private:
  const uint8_t* mView = nullptr;
  int64_t mSize = 0;
};
