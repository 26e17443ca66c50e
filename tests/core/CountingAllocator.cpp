/*
 * Replaces the program's global operator new and delete so that allocations can be counted. Each
 * form of new passes through Allocate, which adds one to a counter of the calling thread; the
 * throwing forms go there by way of AllocateOrThrow, the nothrow forms hand its null straight
 * back. Deletions are not counted. A test reads the count before and after a piece of code on the
 * same thread and compares the two.
 */
#include "CountingAllocator.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// constinit rules out initialization at run time, so the counter is ready even for allocations
// made before main. Being per thread, it needs no lock.
constinit thread_local int64_t tAllocations = 0;

// Null when memory is exhausted. aligned_alloc wants a size that is a
// multiple of the alignment.
void* Allocate(size_t bytes, size_t alignment) {
  // Counted before the attempt, so a failed allocation counts too.
  ++tAllocations;
  // malloc may return null for zero bytes, which would look like exhausted memory, so one byte is
  // requested instead.
  if (alignment <= alignof(std::max_align_t)) return std::malloc(bytes == 0 ? 1 : bytes);
  // Rounds up to the next multiple: 40 bytes aligned to 64 become 103 / 64 * 64 = 64. Zero bytes
  // stay 0 and are raised to one alignment below.
  const size_t rounded = (bytes + alignment - 1) / alignment * alignment;
  return std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
}

void* AllocateOrThrow(size_t bytes, size_t alignment) {
  void* memory = Allocate(bytes, alignment);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

// Passing this alignment sends the forms without one down the malloc branch.
constexpr size_t kPlain = alignof(std::max_align_t);

size_t Bytes(std::align_val_t alignment) {
  return static_cast<size_t>(alignment);
}

} // namespace

int64_t counting::AllocationsOnThisThread() {
  return tAllocations;
}

// Every block comes from malloc or aligned_alloc, so free ends every form.
void* operator new(size_t bytes) {
  return AllocateOrThrow(bytes, kPlain);
}
void* operator new[](size_t bytes) {
  // Calls the helper and not the single-object form, so an array is counted once.
  return AllocateOrThrow(bytes, kPlain);
}
void* operator new(size_t bytes, const std::nothrow_t&) noexcept {
  return Allocate(bytes, kPlain);
}
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept {
  return Allocate(bytes, kPlain);
}
void* operator new(size_t bytes, std::align_val_t alignment) {
  return AllocateOrThrow(bytes, Bytes(alignment));
}
void* operator new[](size_t bytes, std::align_val_t alignment) {
  return AllocateOrThrow(bytes, Bytes(alignment));
}
void* operator new(size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return Allocate(bytes, Bytes(alignment));
}
void* operator new[](size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return Allocate(bytes, Bytes(alignment));
}

// free ignores null, as deleting a null pointer requires.
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
// The size is not needed, as free works from the pointer alone.
void operator delete(void* memory, size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, size_t) noexcept {
  std::free(memory);
}
// The nothrow forms of delete run when a constructor throws after a nothrow new.
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, size_t, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, size_t, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(memory);
}
