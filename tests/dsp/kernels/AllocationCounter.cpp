/*
 * Replaces the program's global new and delete so that an AllocationWindow can report how far its
 * thread's running count has moved since it was opened.
 */
#include "tests/dsp/kernels/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local int tOpenWindows = 0;
thread_local int64_t tAllocations = 0;

void* Allocate(std::size_t size) {
  if (tOpenWindows > 0) ++tAllocations;
  // malloc(0) may return null, which would pass for a failure here, so an empty request asks for
  // one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

} // namespace

// The test program's allocation functions: plain malloc and free, counted.
void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

// The count is never reset, so windows can nest: an inner one's allocations also show in the
// outer.
AllocationWindow::AllocationWindow() : mStart(tAllocations) {
  ++tOpenWindows;
}
AllocationWindow::~AllocationWindow() {
  --tOpenWindows;
}
int64_t AllocationWindow::Allocations() const {
  return tAllocations - mStart;
}
