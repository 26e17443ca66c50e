#pragma once
// The spectrum display's smoothing kernels: a set of Gaussian kernels whose
// widths rise quadratically from a minimum to a maximum, so that the display
// can smooth narrowly at one end of the curve and widely at the other. Built
// off the audio thread; readers take the bank's lock.

#include <cstdint>

#include "core/NArray.h"
#include "core/NCriticalSection.h"
#include "dsp/filters/NGaussianKernel.h"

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

  int32_t GetKernelCount() const { return mKernels.Count(); }
  const NGaussianKernel& GetKernel(int32_t index) const { return *mKernels[index]; }
  double GetMinimumWidth() const { return mMinimum; }
  double GetMaximumWidth() const { return mMaximum; }
  NCriticalSection& GetLock() { return mLock; }

private:
  NPointerArray<NGaussianKernel> mKernels;
  double mMinimum = 0;
  double mMaximum = 0;
  NCriticalSection mLock;
};
