/*
 * Keeps a growing buffer at one address by reserving its whole range up front and committing or
 * giving back pages at its end. Reserve stores the rounded size in a header page in front of the
 * pointer it returns, and Resize and Release step back one page to read it. Both therefore need
 * exactly that pointer, and the caller must remember the size in use, since the header holds the
 * reserved size only.
 */
#include "text/format/NVirtualMemoryBuffer.h"

#include <cerrno>
#include <cstdint>

#include "core/containers/NException.h"
#include "platform/os/NPosixError.h"
#include "platform/os/NPosixMemory.h"
#include "text/format/NSystemErrorText.h"

namespace {

// Every reservation begins with one read-only page in front of the base that
// records how many bytes were reserved behind it, so that Resize keeps inside
// the reservation and Release frees all of it.
struct ReservationHeader {
  int64_t reserved;
};

// Needs a page size that is a power of two: with 4096, 0 stays 0, 1 gives 4096 and 4097 gives
// 8192.
int64_t RoundUpToPages(int64_t size) {
  const int64_t page = NPosixMemory::PageSize();
  return (size + page - 1) & ~(page - 1);
}

uint8_t* StartOf(void* base) {
  return static_cast<uint8_t*>(base) - NPosixMemory::PageSize();
}

int64_t ReservedBehind(void* base) {
  return reinterpret_cast<const ReservationHeader*>(StartOf(base))->reserved;
}

[[noreturn]] void RaiseResizeError() {
  NString message("Error reallocating virtual memory: ");
  message.Append(GetSystemErrorText());
  NException::Raise(message, kNExceptionGeneral);
}

} // namespace

void* NVirtualMemoryBuffer::Reserve(int64_t size) {
  const int64_t page = NPosixMemory::PageSize();
  // Two pages of headroom keep the rounding and the added header page from overflowing.
  if (size <= 0 || size > INT64_MAX - 2 * page) return nullptr;
  const int64_t reserved = RoundUpToPages(size);
  auto* start = static_cast<uint8_t*>(NPosixMemory::Reserve(page + reserved));
  if (start == nullptr) return nullptr;
  if (!NPosixMemory::Commit(start, page)) {
    NPosixMemory::Release(start, page + reserved);
    return nullptr;
  }
  // Must be written before Seal, which leaves the page read-only.
  reinterpret_cast<ReservationHeader*>(start)->reserved = reserved;
  NPosixMemory::Seal(start, page);
  return start + page;
}

void NVirtualMemoryBuffer::Resize(void* base, int64_t oldSize, int64_t newSize) {
  if (base == nullptr || oldSize < 0 || newSize < 0) {
    NPosixError::SetCurrent(EINVAL);
    RaiseResizeError();
  }
  const int64_t reserved = ReservedBehind(base);
  if (oldSize > reserved || newSize > reserved) {
    NPosixError::SetCurrent(ENOMEM);
    RaiseResizeError();
  }
  // Whole pages are compared, not bytes: with 4096-byte pages, going from 5000 to 6000 covers 8192
  // both times and changes nothing.
  const int64_t usable = RoundUpToPages(oldSize);
  const int64_t wanted = RoundUpToPages(newSize);
  auto* bytes = static_cast<uint8_t*>(base);
  if (usable < wanted && !NPosixMemory::Commit(bytes + usable, wanted - usable)) RaiseResizeError();
  if (usable > wanted && !NPosixMemory::Decommit(bytes + wanted, usable - wanted))
    RaiseResizeError();
}

void NVirtualMemoryBuffer::Release(void* base) {
  if (base == nullptr) return;
  NPosixMemory::Release(StartOf(base), NPosixMemory::PageSize() + ReservedBehind(base));
}
