/*
 * Typed front ends pass an element count and size to one allocator, whose blocks go back through
 * std::free.
 */
#include "platform/ipp/NIppMemory.h"

#include <cstdlib>

namespace {

constexpr size_t kAlignment = 64;

void* AllocateAligned(int len, size_t itemSize) {
  if (len < 1) return nullptr;
  const size_t bytes = static_cast<size_t>(len) * itemSize;
  // aligned_alloc wants a multiple of the alignment: 100 bytes become 163 / 64 = 2 units, so 128.
  const size_t rounded = (bytes + kAlignment - 1) / kAlignment * kAlignment;
  return std::aligned_alloc(kAlignment, rounded);
}

} // namespace

Ipp8u* ippsMalloc_8u(int len) {
  return static_cast<Ipp8u*>(AllocateAligned(len, sizeof(Ipp8u)));
}
Ipp32f* ippsMalloc_32f(int len) {
  return static_cast<Ipp32f*>(AllocateAligned(len, sizeof(Ipp32f)));
}
Ipp64f* ippsMalloc_64f(int len) {
  return static_cast<Ipp64f*>(AllocateAligned(len, sizeof(Ipp64f)));
}
void ippsFree(void* ptr) {
  std::free(ptr);
}
