#pragma once
// The spectrum display's smoothing kernels: a set of Gaussian kernels whose
// widths rise quadratically from a minimum to a maximum, so that the display
// can smooth narrowly at one end of the curve and widely at the other. A
// smoothness envelope (0..1 over the curve) picks for every point which
// kernel applies there, interpolating between neighbours. Built off the
// audio thread; readers take the bank's lock. GUI thread.

#include <cstdint>

#include "core/containers/NArray.h"
#include "core/threads/NCriticalSection.h"
#include "dsp/filters/NGaussianKernel.h"
#include "signal/envelope/NEnvelopeCurve.h"

class NEnvelope;

class NSmoothingBank {
public:
  // Builds the kernels for widths from minimum to maximum (the minimum held
  // to at least 1, the maximum to at least the minimum; either not a number
  // or infinite counts as not given) unless both stay within 1e-10 of the
  // stored ones. Raises std::bad_alloc when the kernels
  // cannot be had, keeping the bank as it was. Takes the bank's lock.
  void SetRange(double minimum, double maximum);
  // Adds kernels of width 1 up to count; with truncate set, a smaller count
  // drops the kernels beyond it.
  void Resize(int32_t count, bool truncate);
  // Drops the kernels beyond count, deleting them unless keep is set (the
  // caller has taken them over), and shrinks the list's storage.
  void Truncate(int32_t count, bool keep);

  // The smoothness envelope the selection map follows (not owned; null
  // selects kernel 0 everywhere). Its changes are seen at the next use.
  void SetEnvelope(const NEnvelope* envelope);

  // Smooths count points of source into destination (which may be source):
  // each kernel's weighted average over its neighbourhood, the curve's ends
  // repeated beyond it; kernels of half length 31 or more convolve through
  // a real FFT when allowFFT is set. Each point takes the kernel the
  // selection map names there, between two kernels their interpolation.
  // The first use for a count sizes the buffers (std::bad_alloc); later
  // ones allocate nothing. Takes the bank's lock.
  void ApplyAverage(const float* source, float* destination, int32_t count, bool allowFFT);
  // The same with each kernel's weighted maximum times its total weight.
  void ApplyMaximum(const float* source, float* destination, int32_t count);

  int32_t GetKernelCount() const { return mKernels.Count(); }
  const NGaussianKernel& GetKernel(int32_t index) const { return *mKernels[index]; }
  double GetMinimumWidth() const { return mMinimum; }
  double GetMaximumWidth() const { return mMaximum; }
  NCriticalSection& GetLock() { return mLock; }
  // For every point of the last use, the fractional index of its kernel;
  // and the x (0..1) its filling ended at.
  const NAlignedArray<float>& GetSelectionMap() const { return mMap; }
  double GetMapEnd() const { return mMapEnd; }

private:
  enum class Kind { Average, Maximum };
  void Apply(const float* source, float* destination, int32_t count, Kind kind, bool allowFFT);
  void Select(const float* source, float* destination, int32_t count, Kind kind, bool allowFFT,
              float* buffers);
  void UpdateMap(int32_t count);
  // One kernel over count points; destination may be source (the padded
  // copy is taken first).
  void Smooth(NGaussianKernel& kernel, const float* source, float* destination, int32_t count,
              Kind kind, bool allowFFT);
  // The padded length for count points (count + 2d directly, its power of
  // two through the FFT), the kernel's spectrum and the padded curve sized.
  int32_t PrepareConvolution(NGaussianKernel& kernel, int32_t count, bool useFFT);
  // mPadded[m] = source[clamp(m - d, 0, count - 1)] for m below length.
  void PadClamped(const float* source, int32_t count, int32_t d, int32_t length);
  void MaximumOf(const NGaussianKernel& kernel, float* destination, int32_t count);

  NPointerArray<NGaussianKernel> mKernels;
  double mMinimum = 0;
  double mMaximum = 0;
  NCriticalSection mLock;

  const NEnvelope* mEnvelope = nullptr;
  NEnvelopeCurve mCurve;
  NAlignedArray<float> mMap;
  double mMapEnd = 0;
  int32_t mMapKernels = -1; // the kernel count the map was scaled for
  NAlignedArray<float> mPadded;
  NAlignedArray<float> mProducts; // the weighted maximum's products
};
