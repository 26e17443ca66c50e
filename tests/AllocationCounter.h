#pragma once
// Counts the heap blocks each thread takes, for tests that prove a path
// allocates nothing, and fails a chosen one of them, for tests that prove a
// path survives running out of memory. Every block counts: the malloc family,
// operator new, and so the framework's plain and aligned heaps and the blocks
// of its pools and scratch buffers, which allocate through them (an item
// handed out from a block a pool or a thread's cache already holds takes none).
// Linked into the test programs that use it (tests/CMakeLists.txt).

#include <cstdint>
#include <exception>
#include <string>

#include "SanitizerBuild.h"

namespace allocationtest {

// Blocks the calling thread has taken so far.
int64_t ThreadAllocationCount();

// False under ThreadSanitizer: it keeps the heap to itself and its hooks see
// only some blocks, so a count there proves nothing either way.
constexpr bool CountsEveryBlock() {
#if defined(TESTS_UNDER_TSAN)
  return false;
#else
  return true;
#endif
}

// The blocks the calling thread takes while it runs f.
template <class F>
int64_t AllocationsDuring(F&& f) {
  const int64_t before = ThreadAllocationCount();
  f();
  return ThreadAllocationCount() - before;
}

// The calling thread's nth block request from now on (1 = the next) fails:
// the malloc family returns null and operator new raises std::bad_alloc. Only
// that one request fails; 0 withdraws a pending failure.
void FailAllocation(int64_t n);
// Whether the failure armed by the last FailAllocation has happened.
bool AllocationFailureHappened();

// For n = 1, 2, ...: prepare(), then load() with the nth block request
// failing, then check(n, error) with what load raised (null when it returned).
// Stops after the first run whose failure did not happen (load then needed
// fewer requests) and returns that n, the number of runs. prepare and check
// allocate freely.
template <class Prepare, class Load, class Check>
int64_t SweepAllocationFailures(Prepare&& prepare, Load&& load, Check&& check) {
  for (int64_t n = 1;; ++n) {
    prepare();
    std::exception_ptr error;
    FailAllocation(n);
    try {
      load();
    } catch (...) {
      error = std::current_exception();
    }
    const bool happened = AllocationFailureHappened();
    FailAllocation(0);
    check(n, error);
    if (!happened) return n;
  }
}

// What a sweep's run raised: "" for nothing, "std::bad_alloc", or
// "NException: " and its message; any other exception is raised again.
std::string OutcomeOf(const std::exception_ptr& error);

} // namespace allocationtest
