#pragma once
// Counts the heap blocks each thread takes, for tests that prove a path
// allocates nothing. Every block counts: the malloc family, and so operator
// new and the framework's plain and aligned heaps, which allocate through it.
// Linked into the test programs that use it (tests/CMakeLists.txt).

#include <cstdint>

namespace allocationtest {

// Blocks the calling thread has taken so far.
int64_t ThreadAllocationCount();

// The blocks the calling thread takes while it runs f.
template <class F>
int64_t AllocationsDuring(F&& f) {
  const int64_t before = ThreadAllocationCount();
  f();
  return ThreadAllocationCount() - before;
}

} // namespace allocationtest
