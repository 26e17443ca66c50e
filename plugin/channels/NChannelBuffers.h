#pragma once
// A set of 32-byte aligned float channel buffers the audio thread writes (the
// meter capture and the input meter). Set-up reserves them for the largest
// block; a block needs only Fit, which grows the storage solely for a longer
// block or more channels than any before and never frees, so the audio thread
// allocates at most once per growth. Added samples start at zero.

#include <cstdint>
#include <vector>

#include "core/containers/NArray.h"

class NChannelBuffers {
public:
  // At least channels buffers of samples floats (a power of two from 3 on).
  // Not on the audio thread; throws std::bad_alloc.
  void Reserve(int32_t channels, int32_t samples);
  // channels buffers of length samples; false when growing fails, and then
  // nothing changed. Audio thread.
  bool Fit(int32_t channels, int32_t samples) noexcept;
  // channels buffers of length samples from the storage there is; false,
  // and nothing changed, when it holds fewer. Audio thread; never allocates.
  bool Use(int32_t channels, int32_t samples) noexcept;

  float** Pointers() { return mPointers.data(); }
  int32_t ChannelCount() const { return mCount; }
  // The samples of the current block.
  int32_t Length() const { return mLength; }
  // The samples every buffer holds.
  int32_t Capacity() const { return mCapacity; }

private:
  void RefreshPointers() noexcept;

  // Only the first mPointers.size() buffers are complete.
  std::vector<NAlignedArray<float>> mBuffers;
  std::vector<float*> mPointers;
  int32_t mCount = 0;
  int32_t mLength = 0;
  int32_t mCapacity = 0;
};
