#pragma once
// The work arrays of a block operation: on the stack up to 1024 floats each,
// one pooled scratch block beyond, given back when the operation ends. Audio
// thread: a pool that already holds a block of the size allocates nothing.

#include <cstdint>
#include <limits>

#include "core/memory/NScratchBuffer.h"

inline constexpr int32_t kStackWorkFloats = 1024;

// Runs fn(arrays) with Count 32-byte aligned arrays of n floats (float* const*)
// and returns true; returns false without running fn when n needs scratch
// memory that cannot be had. What fn throws passes on, the block given back.
template <int32_t Count, class Fn>
bool WithWorkArrays(int32_t n, Fn&& fn) {
  float* arrays[Count];
  if (n <= kStackWorkFloats) {
    alignas(32) float storage[Count][kStackWorkFloats];
    for (int32_t k = 0; k < Count; ++k)
      arrays[k] = storage[k];
    fn(static_cast<float* const*>(arrays));
    return true;
  }
  // Each array starts on a 32-byte boundary of the one block.
  const uint64_t stride = (static_cast<uint64_t>(n) + 7) & ~uint64_t{7};
  const uint64_t bytes = stride * Count * sizeof(float);
  if (bytes > std::numeric_limits<uint32_t>::max()) return false;
  NScratchBuffer* block = nullptr;
  try {
    block = NScratchBuffer::Acquire(static_cast<uint32_t>(bytes));
  } catch (...) {
    return false;
  }
  struct Release {
    NScratchBuffer*& block;
    ~Release() { NScratchBuffer::Release(&block); }
  } release{block};
  for (int32_t k = 0; k < Count; ++k)
    arrays[k] = block->GetData() + stride * k;
  fn(static_cast<float* const*>(arrays));
  return true;
}
