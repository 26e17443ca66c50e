#include "core/containers/NArray.h"

#include <cstdlib>
#include <cstring>

void* NPlainHeap::Allocate(size_t bytes) {
  void* block = std::malloc(bytes);
  if (!block) throw std::bad_alloc();
  return block;
}

void* NPlainHeap::Reallocate(void* block, size_t, size_t bytes) {
  void* moved = std::realloc(block, bytes);
  if (!moved) throw std::bad_alloc();
  return moved;
}

void NPlainHeap::Free(void* block) {
  std::free(block);
}

void* NAlignedHeap::Allocate(size_t bytes) {
  // aligned_alloc wants a whole number of alignment units.
  const size_t rounded = (bytes + kAlignment - 1) / kAlignment * kAlignment;
  void* block = std::aligned_alloc(kAlignment, rounded);
  if (!block) throw std::bad_alloc();
  return block;
}

// There is no aligned realloc: allocate, copy the used bytes, free.
void* NAlignedHeap::Reallocate(void* block, size_t used, size_t bytes) {
  void* moved = Allocate(bytes);
  if (block) {
    std::memcpy(moved, block, std::min(used, bytes));
    std::free(block);
  }
  return moved;
}

void NAlignedHeap::Free(void* block) {
  std::free(block);
}

void NDoubleArray::Sort() {
  NArray::Sort([](double a, double b) { return NCompareWithTolerance(a, b); });
}
