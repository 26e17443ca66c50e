#pragma once
// A box filter over the last N float values with the running sum in double:
// one addition and one subtraction per sample whatever N is. Windows of up to
// 8 values live inside the object. One thread at a time; Process, Push and a
// Resize that does not grow beyond the storage allocate nothing. Moving the
// object (move constructor) keeps an inline ring valid; it is not relocatable
// as bytes.

#include <cstdint>

#include "core/containers/NArray.h"

class NMovingAverage {
public:
  // Sets N (the length truncated, 1 below 2 and for NaN, saturating at the
  // int32 range) and clears the history; an unchanged N keeps it.
  void SetLength(double length);
  // Averages a block; source and destination may be the same buffer. Means
  // below 0 (round-off) become 0. Without a length the output is zeros. A
  // NaN or an infinity spoils the means while it is in the window; the
  // first block after it left is right again.
  void Process(const float* source, float* destination, int32_t n);
  // Process in place of blocks[k] through averages[k] for every k, the
  // windows stepped side by side: each running sum waits on its own last
  // addition only, so their additions overlap. The results are those of
  // Process; the averages and the blocks must be distinct.
  static void ProcessTogether(NMovingAverage* const* averages, float* const* blocks, int32_t count,
                              int32_t n);
  // Adds a block to the window without output; recovers as Process.
  void Push(const float* source, int32_t n);
  // Adds one value and returns the running sum of the window, neither scaled
  // nor floored; 0 without a length. For finite values only: the sum does
  // not recover from a NaN or an infinity here.
  double Step(float value) {
    if (mLength == 0) return 0;
    float* ring = mRing.Items();
    mSum = (mSum - ring[mPosition]) + value;
    ring[mPosition] = value;
    if (++mPosition == mLength) mPosition = 0;
    return mSum;
  }
  // Sets N keeping the history, stretched or squeezed over the new window.
  void Resize(double length);
  void Reset();
  // Releases the storage; the next SetLength sets everything again.
  void Free();
  // Releases the ring's storage, leaving position and sum as they are.
  void FreeStorage();

  int32_t Length() const { return mLength; }
  int32_t Position() const { return mPosition; }
  double Sum() const { return mSum; }
  double InverseLength() const { return mInverseLength; }
  const float* Values() const { return mRing.Items(); }
  int32_t Capacity() const { return mRing.Capacity(); }

private:
  template <int32_t Count>
  static void StepTogether(NMovingAverage* const* averages, float* const* blocks, int32_t n);
  void FinishBlock(double sum, int32_t position, float* destination, int32_t n);
  void ClearHistory();
  double RecoveredSum(double sum) const;
  void RotateToChronological();

  int32_t mPosition = 0; // the oldest value, where the next one goes
  double mSum = 0;
  double mInverseLength = 0;
  int32_t mLength = 0; // N; the ring may hold more values after a shrinking Resize
  NSmallArray<float, 8, NAlignedHeap> mRing;
};
