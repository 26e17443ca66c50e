/*
 * Passes each block to the first analyser and, if either extra switch is on, the second.
 */
#include "dsp/spectral/NTunerFeed.h"

void NTunerFeed::Feed(const float* samples, int32_t count) noexcept {
  if (!mTunerOn.load(std::memory_order_relaxed)) return;
  mFirst.Feed(samples, count);
  if (mPolyTunerOn.load(std::memory_order_relaxed) || mSecondFed.load(std::memory_order_relaxed))
    mSecond.Feed(samples, count);
}
