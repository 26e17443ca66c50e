#pragma once
// The exact maximum of the last L values, at a constant cost per value: a
// queue of value indices whose values strictly decrease from head to tail.
// Push allocates nothing; Setup sizes the arrays and keeps their storage
// when the window shrinks.

#include <cstdint>

#include "core/containers/NArray.h"

class NSlidingMaximum {
public:
  // Below every value a window holds.
  static constexpr float kEmpty = -3.4e38f;

  NSlidingMaximum() = default;
  NSlidingMaximum(NSlidingMaximum&&) noexcept = default;
  NSlidingMaximum& operator=(NSlidingMaximum&&) noexcept = default;

  // L = length, 1 below 2. A new L sizes the arrays and clears the window;
  // an unchanged one clears it only when force is set.
  void Setup(int32_t length, bool force);
  // Zeroes the values and restarts the queue with the first index.
  void Reset();
  // Frees both arrays; Setup makes the window usable again.
  void Free();
  // Replaces each of the n values by the maximum of it and the L - 1 values
  // before it.
  void Process(float* x, int32_t n);

  int32_t Length() const { return mLength; }
  int32_t ValuesCapacity() const { return mValues.Capacity(); }
  int32_t QueueCapacity() const { return mQueue.Capacity(); }
  float LastValue() const { return mLastValue; }

private:
  float Push(float v);

  int32_t mLength = 0; // L; the arrays may hold more after a shrink
  int32_t mWrite = 0;
  NAlignedArray<float> mValues;
  float mLastValue = kEmpty; // the tail's value
  int32_t mQueueCount = 0;
  int32_t mQueueHead = 0;
  NAlignedArray<int32_t> mQueue;
};
