#pragma once
// Per-channel smoothing records with room for two inside the object and a
// 32-byte-aligned heap block beyond two, whose capacity is the next power of
// two at or above the count. Control thread (set-up); the records themselves
// are read and written by the audio thread.

#include <cstdint>

class NChannelSmoothingArray {
public:
  struct Record {
    double value = 0;
    double target = 0;
    bool moving = false;
    int32_t counter = 0;
    double samplePeriod = 0; // 1 / rate
    int32_t rate = 0;        // the rate as a whole number
  };

  NChannelSmoothingArray() = default;
  NChannelSmoothingArray(const NChannelSmoothingArray&) = delete;
  NChannelSmoothingArray& operator=(const NChannelSmoothingArray&) = delete;
  ~NChannelSmoothingArray() { Reallocate(0); }

  // count records (a negative count is 0), every one of them re-initialised
  // for the rate; the capacity follows the count, shrinking too. Raises
  // std::bad_alloc and leaves the array as it was when the block cannot grow.
  void Resize(int32_t count, double sampleRate);
  // 0 frees the heap block; above 2 moves the records into a heap block of
  // that size; 2 or less moves the first records back inside.
  void Reallocate(int32_t capacity);

  int32_t GetCount() const { return mCount; }
  int32_t GetCapacity() const { return mCapacity; }
  bool IsInline() const { return mItems == mInline; }
  Record& operator[](int32_t index) { return mItems[index]; }
  const Record& operator[](int32_t index) const { return mItems[index]; }

private:
  static int32_t CapacityFor(int32_t count);

  Record mInline[2];
  Record* mItems = mInline;
  int32_t mCount = 0;
  int32_t mCapacity = 2;
};
