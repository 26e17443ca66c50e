#pragma once
// A float stream delayed by a whole number of samples. The length may change
// at any time: the pending history is stretched or squeezed to the new length
// by linear interpolation, so a change retimes the audio instead of clicking.
// One thread at a time; processing allocates nothing, and a length change
// allocates only when the line grows beyond its storage (or shrinks to
// 1,250,000 samples or more, which gives memory back).

#include <algorithm>
#include <cstdint>

#include "core/containers/NArray.h"
#include "core/memory/NRelocatable.h"

// Stretches or squeezes the first oldCount values of values to newCount
// values in place (linear interpolation, first and last value kept).
void ResampleLinearInPlace(float* values, int32_t oldCount, int32_t newCount);

// Retimes the first oldCount values of a float array to newCount values:
// growing raises the array's count when it is short (the new values start as
// zeros) and stretches; shrinking squeezes and leaves the storage as it is.
template <class FloatArray>
void RetimeHistory(FloatArray& storage, int32_t oldCount, int32_t newCount) {
  if (newCount > oldCount) {
    if (storage.Count() < newCount) storage.SetCount(newCount);
    std::fill(storage.Items() + oldCount, storage.Items() + newCount, 0.0f);
  }
  ResampleLinearInPlace(storage.Items(), oldCount, newCount);
}

class NDelayLine {
public:
  // Sets the delay in samples; 0 or less passes samples through undelayed
  // (the ring keeps a length of 1). Returns whether the effective length
  // changed. Owners that want an empty line zero Storage()[0 .. Length()).
  bool SetLength(int32_t length);
  // Grows the storage to length samples, so that no later SetLength up to
  // that length allocates. Set-up.
  void Reserve(int32_t length);

  // Writes the n delayed samples to destination and stores the n source
  // samples; source and destination may be the same buffer. n <= 0: nothing.
  void Process(const float* source, float* destination, int32_t n);
  void ProcessInPlace(float* buffer, int32_t n);

  // Rotates the ring so that the oldest sample sits at index 0.
  void Compact();

  int32_t Length() const { return mLength; }
  int32_t RequestedLength() const { return mRequestedLength; }
  int32_t Position() const { return mPosition; }
  // The ring is the first Length() values; the storage may hold more.
  float* Storage() { return mStorage.Items(); }
  const float* Storage() const { return mStorage.Items(); }
  int32_t StorageCount() const { return mStorage.Count(); }
  int32_t StorageCapacity() const { return mStorage.Capacity(); }

private:
  bool PassesThrough() const { return mRequestedLength <= 0; }
  void Delay(const float* source, float* destination, int32_t n);
  void DelayBlock(const float* source, float* destination, int32_t n);
  void DelayLongBlock(const float* source, float* destination, int32_t n);
  void DelayPerSample(const float* source, float* destination, int32_t n);
  void ReadOldest(float* destination, int32_t n) const;
  void SwapInPlace(float* buffer, int32_t n);
  void DelayInPlaceWholeLines(float* buffer, int32_t n);

  NAlignedArray<float> mStorage;
  int32_t mLength = 0;
  int32_t mRequestedLength = 0;
  int32_t mPosition = 0; // the oldest sample, where the next input goes
};

// The storage points only at its heap block.
template <>
struct NIsRelocatable<NDelayLine> : std::true_type {};
