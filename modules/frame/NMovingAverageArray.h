#pragma once
// An owned list of moving-average windows, one per metered channel. Each
// window is a heap object of its own. Control thread (set-up); the audio
// thread only runs the windows.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/filters/NMovingAverage.h"

class NMovingAverageArray {
public:
  // Appends empty windows of length 1 up to count; a smaller count frees the
  // surplus with freeSurplus, else keeps every window.
  void Resize(int32_t count, bool freeSurplus);
  // From count on (nothing when count is above the current count): the
  // windows are freed, or with keep left alive in their slots for a later
  // Resize to take again; the count becomes max(count, 0) and the capacity
  // that count (the next power of two above 2).
  void Truncate(int32_t count, bool keep);

  int32_t GetCount() const { return mCount; }
  int32_t GetCapacity() const { return mCapacity; }
  NMovingAverage& operator[](int32_t index) { return *mWindows[index]; }

private:
  std::vector<std::unique_ptr<NMovingAverage>> mWindows; // kept windows past mCount too
  int32_t mCount = 0;
  int32_t mCapacity = 0;
};
