/*
 * Keeps one aligned buffer per channel and a matching array of pointers to them. Fit sets the
 * channel count and length in use and calls Reserve only when either exceeds what is there.
 */
#include "plugin/NChannelBuffers.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <new>

#include "core/NTryGrow.h"

namespace {

// 0, 1 and 2 stay, 3 becomes 4 and 480 becomes 512. Beyond 2^30 the next power of two would not
// fit an int32_t.
int32_t CapacityFor(int32_t samples) {
  if (samples < 3) return std::max(samples, 0);
  if (samples > (1 << 30)) throw std::bad_alloc();
  return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(samples)));
}

} // namespace

void NChannelBuffers::Reserve(int32_t channels, int32_t samples) {
  const int32_t capacity = std::max(CapacityFor(samples), mCapacity);
  const size_t count = std::max(static_cast<size_t>(std::max(channels, 0)), mPointers.size());
  try {
    // Room for the pointers is made before any buffer changes, so the resize after the try block
    // cannot throw.
    mPointers.reserve(count);
    mBuffers.reserve(count);
    mBuffers.resize(count);
    for (NAlignedArray<float>& buffer : mBuffers)
      if (buffer.Count() < capacity) buffer.SetCount(capacity);
  } catch (...) {
    // The buffers already in use may have moved.
    RefreshPointers();
    throw;
  }
  mPointers.resize(count);
  RefreshPointers();
  mCapacity = capacity;
}

void NChannelBuffers::RefreshPointers() noexcept {
  for (size_t i = 0; i < mPointers.size(); ++i)
    mPointers[i] = mBuffers[i].Items();
}

bool NChannelBuffers::Fit(int32_t channels, int32_t samples) noexcept {
  channels = std::max(channels, 0);
  samples = std::max(samples, 0);
  if ((static_cast<size_t>(channels) > mPointers.size() || samples > mCapacity) &&
      !TryGrow([&] { Reserve(channels, samples); }))
    return false;
  // Reached only on success; a failed Fit leaves the previous count and length standing.
  mCount = channels;
  mLength = samples;
  return true;
}
