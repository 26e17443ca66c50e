#include "platform/os/NPosixMemory.h"

#include <sys/mman.h>
#include <unistd.h>

int64_t NPosixMemory::PageSize() {
  static const int64_t page = sysconf(_SC_PAGESIZE);
  return page;
}

void* NPosixMemory::Reserve(int64_t bytes) {
  void* base = mmap(nullptr, static_cast<size_t>(bytes), PROT_NONE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return base == MAP_FAILED ? nullptr : base;
}

bool NPosixMemory::Commit(void* address, int64_t bytes) {
  return mprotect(address, static_cast<size_t>(bytes), PROT_READ | PROT_WRITE) == 0;
}

bool NPosixMemory::Decommit(void* address, int64_t bytes) {
  return madvise(address, static_cast<size_t>(bytes), MADV_DONTNEED) == 0 &&
         mprotect(address, static_cast<size_t>(bytes), PROT_NONE) == 0;
}

bool NPosixMemory::Seal(void* address, int64_t bytes) {
  return mprotect(address, static_cast<size_t>(bytes), PROT_READ) == 0;
}

void NPosixMemory::Release(void* address, int64_t bytes) {
  munmap(address, static_cast<size_t>(bytes));
}
