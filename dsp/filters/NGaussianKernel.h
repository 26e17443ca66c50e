#pragma once
// A symmetric smoothing kernel of 2d + 1 taps with d = ceil(width): the tap
// at distance k is exp(-(2k / width)^2), optionally mixed towards 1 by an
// amount, and all taps are divided by their sum so they add up to 1. Used
// for the spectrum display's smoothing bank and, as a circular smoothing
// filter, by the signal generator. One thread at a time.

#include <cstdint>

#include "core/containers/NArray.h"
#include "dsp/spectral/NFFT.h"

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

  // The kernel's half length from which Process convolves through the FFT.
  static constexpr int32_t kFFTHalfLength = 31;

  // Smooths count points as one cycle: point i becomes the tap-weighted sum of
  // source points i - d .. i + d taken circularly. destination may be source.
  // A half length of 1 or less copies. With allowFFT and d of kFFTHalfLength
  // or more the convolution runs through a real FFT. The first call for a
  // count or a kernel sizes the work buffer and the transform (std::bad_alloc
  // leaves the filter as it was); repeating it allocates nothing.
  void Process(float* destination, const float* source, int32_t count, bool allowFFT);

  // The steps of Process, on a work buffer of the extended length.
  // The extended length for count points (count + 2d directly, the power of
  // two from count + 2d through the FFT); on the FFT path it sizes the
  // transform and the kernel's spectrum for it unless they already fit.
  int32_t PrepareFFT(int32_t count, bool useFFT);
  // work = the last d source points, the source, then the source from its
  // start again until extendedLength points are written (wrapping as often
  // as count requires).
  void ExtendCircular(const float* source, float* work, int32_t count,
                      int32_t extendedLength) const;
  // destination[i] = sum of taps[k] * work[i + k] for k = 0 .. 2d.
  void ConvolveDirect(float* destination, const float* work, int32_t count) const;
  // The same through the transform PrepareFFT sized for extendedLength:
  // transforms work in place and copies count points from 2d on.
  void ConvolveFFT(float* destination, float* work, int32_t count, int32_t extendedLength) const;

private:
  void Build(double width, double amount);
  void BuildSpectrum(int32_t length);

  double mWidth = 1.0;
  double mAmount = 0.0;
  int32_t mHalfLength = 0;
  NAlignedArray<float> mTaps;
  float mTotalWeight = 1.0f;
  // Process's extended copy; grows, never shrinks.
  NAlignedArray<float> mWork;
  // The taps' spectrum at mSpectrumLength points, zero-padded; length 0 once
  // the taps change.
  NFFT mFFT;
  NAlignedArray<float> mSpectrum;
  int32_t mSpectrumLength = 0;
};
