/*
 * Keeps channel buffers with a parallel pointer array. Reserve grows both; Fit and Use set the
 * current block's size only once the storage covers it.
 */
#include "plugin/channels/NChannelBuffers.h"

#include <algorithm>
#include <cstddef>

#include "core/memory/NTryGrow.h"

void NChannelBuffers::Reserve(int32_t channels, int32_t samples) {
  // Neither dimension shrinks: asking for 2 channels where 4 exist keeps 4.
  const int32_t capacity = std::max(NAlignedArray<float>::CanonicalCapacity(samples), mCapacity);
  const size_t count = std::max(static_cast<size_t>(std::max(channels, 0)), mPointers.size());
  try {
    // Reserving here lets the resize after the try block run without allocating, so it cannot
    // throw.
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
  // Published last: after a throw, mPointers.size() and mCapacity still describe only complete
  // buffers.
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
  mCount = channels;
  mLength = samples;
  return true;
}

bool NChannelBuffers::Use(int32_t channels, int32_t samples) noexcept {
  if (channels < 0 || samples < 0 || static_cast<size_t>(channels) > mPointers.size() ||
      samples > mCapacity)
    return false;
  mCount = channels;
  mLength = samples;
  return true;
}
