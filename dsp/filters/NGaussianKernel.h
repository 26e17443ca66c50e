#pragma once
// A symmetric smoothing kernel of 2d + 1 taps with d = ceil(width): the tap
// at distance k is exp(-(2k / width)^2), optionally mixed towards 1 by an
// amount, and all taps are divided by their sum so they add up to 1. Used
// for the spectrum display's smoothing bank and by the signal generator. One
// thread at a time.

#include <cstdint>

#include "core/NArray.h"

class NGaussianKernel {
public:
  // Raises std::bad_alloc for a width whose taps cannot be had.
  explicit NGaussianKernel(double width = 1.0);

  // Rebuilds the taps unless width and amount both stay within 1e-10 of the
  // stored ones. A width below 1 (or one that is not a number) stores a half
  // length of 0 and leaves the taps as they were. Raises std::bad_alloc for a
  // width whose taps cannot be had, keeping the kernel as it was.
  void SetWidth(double width, double amount);

  double GetWidth() const { return mWidth; }
  double GetAmount() const { return mAmount; }
  int32_t GetHalfLength() const { return mHalfLength; }
  // The taps, centre at index GetHalfLength() of the last build.
  const NAlignedArray<float>& GetTaps() const { return mTaps; }
  // The sum of the taps before they were divided by it.
  float GetTotalWeight() const { return mTotalWeight; }

private:
  void Build(double width, double amount);

  double mWidth = 1.0;
  double mAmount = 0.0;
  int32_t mHalfLength = 0;
  NAlignedArray<float> mTaps;
  float mTotalWeight = 1.0f;
};
