#include "AllocationCounter.h"

#include <cerrno>
#include <cstddef>

namespace {

// Per thread, so that blocks of other threads (the test runner's, a worker's)
// never disturb a count; plain thread-local storage of the program takes no
// heap block itself.
thread_local int64_t tAllocations = 0;

} // namespace

int64_t allocationtest::ThreadAllocationCount() {
  return tAllocations;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

// A sanitizer (address or thread) owns the malloc family; its hooks see every
// block it hands out. Declared here, since not every compiler ships the
// sanitizer's header.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void* block, size_t size),
    void (*freeHook)(const volatile void* block));

namespace {

void CountBlock(const volatile void*, size_t) {
  ++tAllocations;
}
// The sanitizer installs no hooks without both.
void IgnoreFree(const volatile void*) {}

[[maybe_unused]] const int gHooksInstalled =
    __sanitizer_install_malloc_and_free_hooks(&CountBlock, &IgnoreFree);

} // namespace

#else

// The C library's own entry points, to which the replacements forward.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);

void* malloc(size_t size) {
  ++tAllocations;
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  ++tAllocations;
  return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size) {
  ++tAllocations;
  return __libc_realloc(block, size);
}
void* memalign(size_t alignment, size_t size) {
  ++tAllocations;
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  ++tAllocations;
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** block, size_t alignment, size_t size) {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  ++tAllocations;
  *block = __libc_memalign(alignment, size);
  return *block || size == 0 ? 0 : ENOMEM;
}
void free(void* block) {
  __libc_free(block);
}
}

#endif
