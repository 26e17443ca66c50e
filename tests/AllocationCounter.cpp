#include "AllocationCounter.h"

#include <cerrno>
#include <cstddef>
#include <new>

#include "TestText.h"
#include "core/containers/NException.h"

namespace {

// Per thread, so that blocks of other threads (the test runner's, a worker's)
// never disturb a count or take a failure meant for the test; plain
// thread-local storage of the program takes no heap block itself.
thread_local int64_t tAllocations = 0;
thread_local int64_t tFailingRequest = 0; // the value of tAllocations that fails; 0 for none
thread_local bool tFailureHappened = false;

// Called before each block request. A failed request counts as a request, so
// that the one after it is the next number.
[[maybe_unused]] bool RequestFails() {
  if (tFailingRequest == 0 || tAllocations + 1 != tFailingRequest) return false;
  ++tAllocations;
  tFailingRequest = 0;
  tFailureHappened = true;
  errno = ENOMEM;
  return true;
}

} // namespace

int64_t allocationtest::ThreadAllocationCount() {
  return tAllocations;
}

void allocationtest::FailAllocation(int64_t n) {
  tFailingRequest = n > 0 ? tAllocations + n : 0;
  tFailureHappened = false;
}

bool allocationtest::AllocationFailureHappened() {
  return tFailureHappened;
}

std::string allocationtest::OutcomeOf(const std::exception_ptr& error) {
  if (!error) return std::string();
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return "std::bad_alloc";
  } catch (const NException& exception) {
    return "NException: " + Printable(exception.GetMessage());
  }
}

#if defined(TESTS_UNDER_ASAN) || defined(TESTS_UNDER_TSAN)

// A sanitizer owns the heap; its hooks count the blocks it hands out.
// Declared here, since not every compiler ships the sanitizer's header.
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

#endif

#if defined(TESTS_UNDER_TSAN)

// ThreadSanitizer keeps the malloc family to itself (a replacement that
// forwards to it crashes at start-up): its hooks see only some blocks (see
// CountsEveryBlock), and no request fails. The tests that inject failures
// carry "AllocationFailure" in their names and run in the other phases.

#elif defined(TESTS_UNDER_ASAN)

#include <dlfcn.h>

// The replacements below only fail requests and forward the others to the
// sanitizer's own entry points, so that its checks (leaks, mismatched frees)
// stay whole.
extern "C" {
void* __interceptor_malloc(size_t size);
void* __interceptor_calloc(size_t count, size_t size);
void* __interceptor_realloc(void* block, size_t size);
void* __interceptor_memalign(size_t alignment, size_t size);
void* __interceptor_aligned_alloc(size_t alignment, size_t size);
int __interceptor_posix_memalign(void** block, size_t alignment, size_t size);
}

namespace {

// The sanitizer's definition of an operator new form, which ours hides.
template <class Signature>
Signature* NextDefinition(const char* symbol) {
  return reinterpret_cast<Signature*>(dlsym(RTLD_NEXT, symbol));
}

} // namespace

extern "C" {
void* malloc(size_t size) {
  return RequestFails() ? nullptr : __interceptor_malloc(size);
}
void* calloc(size_t count, size_t size) {
  return RequestFails() ? nullptr : __interceptor_calloc(count, size);
}
// Shrinking to nothing frees the block: that is no request that could fail.
void* realloc(void* block, size_t size) {
  return size > 0 && RequestFails() ? nullptr : __interceptor_realloc(block, size);
}
void* memalign(size_t alignment, size_t size) {
  return RequestFails() ? nullptr : __interceptor_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  return RequestFails() ? nullptr : __interceptor_aligned_alloc(alignment, size);
}
int posix_memalign(void** block, size_t alignment, size_t size) {
  return RequestFails() ? ENOMEM : __interceptor_posix_memalign(block, alignment, size);
}
}

void* operator new(size_t size) {
  static auto* const next = NextDefinition<void*(size_t)>("_Znwm");
  if (RequestFails()) throw std::bad_alloc();
  return next(size);
}
void* operator new[](size_t size) {
  static auto* const next = NextDefinition<void*(size_t)>("_Znam");
  if (RequestFails()) throw std::bad_alloc();
  return next(size);
}
void* operator new(size_t size, const std::nothrow_t& tag) noexcept {
  static auto* const next =
      NextDefinition<void*(size_t, const std::nothrow_t&)>("_ZnwmRKSt9nothrow_t");
  return RequestFails() ? nullptr : next(size, tag);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
  static auto* const next =
      NextDefinition<void*(size_t, const std::nothrow_t&)>("_ZnamRKSt9nothrow_t");
  return RequestFails() ? nullptr : next(size, tag);
}
void* operator new(size_t size, std::align_val_t alignment) {
  static auto* const next = NextDefinition<void*(size_t, std::align_val_t)>("_ZnwmSt11align_val_t");
  if (RequestFails()) throw std::bad_alloc();
  return next(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
  static auto* const next = NextDefinition<void*(size_t, std::align_val_t)>("_ZnamSt11align_val_t");
  if (RequestFails()) throw std::bad_alloc();
  return next(size, alignment);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept {
  static auto* const next = NextDefinition<void*(size_t, std::align_val_t, const std::nothrow_t&)>(
      "_ZnwmSt11align_val_tRKSt9nothrow_t");
  return RequestFails() ? nullptr : next(size, alignment, tag);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept {
  static auto* const next = NextDefinition<void*(size_t, std::align_val_t, const std::nothrow_t&)>(
      "_ZnamSt11align_val_tRKSt9nothrow_t");
  return RequestFails() ? nullptr : next(size, alignment, tag);
}

#else

namespace {

// Counts the request, or fails it.
bool Granted() {
  if (RequestFails()) return false;
  ++tAllocations;
  return true;
}

} // namespace

// The C library's own entry points, to which the replacements forward. The
// runtime's operator new allocates through malloc and aligned_alloc, so it
// counts and fails here too.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);

void* malloc(size_t size) {
  return Granted() ? __libc_malloc(size) : nullptr;
}
void* calloc(size_t count, size_t size) {
  return Granted() ? __libc_calloc(count, size) : nullptr;
}
// Shrinking to nothing frees the block: that is no request that could fail.
void* realloc(void* block, size_t size) {
  if (size > 0 && RequestFails()) return nullptr;
  ++tAllocations;
  return __libc_realloc(block, size);
}
void* memalign(size_t alignment, size_t size) {
  return Granted() ? __libc_memalign(alignment, size) : nullptr;
}
void* aligned_alloc(size_t alignment, size_t size) {
  return Granted() ? __libc_memalign(alignment, size) : nullptr;
}
int posix_memalign(void** block, size_t alignment, size_t size) {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  if (!Granted()) return ENOMEM;
  *block = __libc_memalign(alignment, size);
  return *block || size == 0 ? 0 : ENOMEM;
}
void free(void* block) {
  __libc_free(block);
}
}

#endif
