#pragma once
// The work arrays of an owner's block operation, sized at its set-up for the
// longest block the host announced: a block up to that length takes them
// without the scratch pools, whose first block on a thread (a host's audio
// thread is not the set-up thread) allocates. Blocks up to 1024 samples and
// blocks longer than reserved go through WithWorkArrays. One block at a time:
// the owner's blocks do not run on two threads at once.

#include <cstdint>
#include <limits>

#include "core/containers/NArray.h"
#include "core/memory/NTryGrow.h"
#include "dsp/buffers/NWorkArrays.h"

template <int32_t Count>
class NOwnedWorkArrays {
public:
  // Room for Count arrays of n floats each, kept when already there; false
  // without memory (the blocks then use the pools). Set-up path.
  bool Reserve(int32_t n) noexcept {
    if (n <= kStackWorkFloats || n <= mLength) return true;
    const int64_t floats = Stride(n) * Count;
    if (floats > std::numeric_limits<int32_t>::max()) return false;
    if (!TryGrow([&] { mStorage.SetCount(static_cast<int32_t>(floats)); })) return false;
    mLength = n;
    return true;
  }

  // As WithWorkArrays: fn(arrays) with Count 32-byte aligned arrays of n
  // floats; false without running fn when no memory can be had.
  template <class Fn>
  bool With(int32_t n, Fn&& fn) {
    if (n <= kStackWorkFloats || n > mLength) return WithWorkArrays<Count>(n, fn);
    float* arrays[Count];
    for (int32_t k = 0; k < Count; ++k)
      arrays[k] = mStorage.Items() + Stride(mLength) * k;
    fn(static_cast<float* const*>(arrays));
    return true;
  }

  int32_t ReservedLength() const { return mLength; }

private:
  // Each array starts on a 32-byte boundary.
  static int64_t Stride(int32_t n) { return (static_cast<int64_t>(n) + 7) & ~int64_t{7}; }

  NAlignedArray<float> mStorage;
  int32_t mLength = 0; // floats per array; 0 before a reserve above the stack's
};
