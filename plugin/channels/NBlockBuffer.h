#pragma once
// A 32-byte aligned float block that only grows: set-up sizes it for the
// largest block the host announced, so the audio thread allocates nothing,
// and a longer block grows it once. Its capacity is the length asked for
// below 3 samples, else the next power of two; grown parts start as zeros.

#include <cstdint>

#include "core/containers/NArray.h"

class NBlockBuffer {
public:
  // Holds at least samples floats. Set-up; throws std::bad_alloc.
  void Reserve(int32_t samples);
  // True when it holds samples floats, growing it when needed; false when
  // that fails. Audio thread.
  bool Fit(int32_t samples) noexcept;
  float* Data() { return mBlock.Items(); }
  int32_t GetCapacity() const { return mBlock.Count(); }

private:
  NAlignedArray<float> mBlock;
};
