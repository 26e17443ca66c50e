#pragma once
// Address-space reservations whose pages are made usable and given back
// on demand (mmap, mprotect, madvise). Failures leave their reason in the
// calling thread's error number.

#include <cstdint>

namespace NPosixMemory {

// The system's page size in bytes, a power of two.
int64_t PageSize();
// Reserves bytes (a whole number of pages) of inaccessible address space;
// null when the system refuses.
void* Reserve(int64_t bytes);
// Makes the pages of [address, address + bytes) readable and writable; pages
// never used before read as zero.
bool Commit(void* address, int64_t bytes);
// Gives the pages' memory back and makes them inaccessible; committed again
// they read as zero.
bool Decommit(void* address, int64_t bytes);
// Makes committed pages read-only.
bool Seal(void* address, int64_t bytes);
void Release(void* address, int64_t bytes);

} // namespace NPosixMemory
