#include "multiband/analyzer/NSmoothingBank.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <utility>

#include "core/containers/NException.h"
#include "core/threads/NScopedLock.h"
#include "core/memory/NScratchBuffer.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "platform/ipp/NIppVector.h"
#include "signal/envelope/NEnvelope.h"

namespace {

constexpr double kSameWidth = 1e-10;
// Curves up to this long keep their three work curves on the stack.
constexpr int32_t kStackPoints = 1024;

double FiniteOr(double value, double fallback) {
  return std::isfinite(value) ? value : fallback;
}

// The kernels from c to d: g + 1 of them, g = ceil(log2(d / c)), kernel i of
// width c + (d - c) i^2 / g^2; one of width c when g is 0 and c above 1.
// kernels starts empty.
void BuildKernels(double c, double d, NPointerArray<NGaussianKernel>& kernels) {
  const double g = std::ceil(std::log2(d / c));
  if (g > 0) {
    const int32_t count = static_cast<int32_t>(g) + 1;
    kernels.SetCapacity(count);
    for (int32_t i = 0; i < count; ++i)
      kernels.Add(new NGaussianKernel(c + (d - c) * i * i / (g * g)));
  } else if (c > 1) {
    kernels.Add(new NGaussianKernel(c));
  }
}

// Holds a scratch block for the scope, when one is needed.
class NScratchScope {
public:
  explicit NScratchScope(uint32_t bytes) : mBlock(NScratchBuffer::Acquire(bytes)) {}
  ~NScratchScope() { NScratchBuffer::Release(&mBlock); }
  NScratchScope(const NScratchScope&) = delete;
  NScratchScope& operator=(const NScratchScope&) = delete;
  float* Data() const { return mBlock->GetData(); }

private:
  NScratchBuffer* mBlock;
};

} // namespace

void NSmoothingBank::SetRange(double minimum, double maximum) {
  const double c = std::max(FiniteOr(minimum, 1.0), 1.0);
  const double d = std::max(FiniteOr(maximum, c), c);
  NScopedLock lock(mLock, true, true);
  if (std::fabs(c - mMinimum) < kSameWidth && std::fabs(d - mMaximum) < kSameWidth) return;
  NPointerArray<NGaussianKernel> kernels;
  BuildKernels(c, d, kernels);
  mKernels = std::move(kernels);
  mMinimum = c;
  mMaximum = d;
  mMapKernels = -1;
}

void NSmoothingBank::Resize(int32_t count, bool truncate) {
  NScopedLock lock(mLock, true, true);
  mMapKernels = -1;
  if (count < mKernels.Count()) {
    if (truncate) mKernels.Truncate(count);
    return;
  }
  const int32_t capacity = NArray<NGaussianKernel*>::CanonicalCapacity(count);
  if (capacity > mKernels.Capacity()) mKernels.SetCapacity(capacity);
  while (mKernels.Count() < count)
    mKernels.Add(new NGaussianKernel(1.0));
}

void NSmoothingBank::Truncate(int32_t count, bool keep) {
  NScopedLock lock(mLock, true, true);
  mMapKernels = -1;
  mKernels.Truncate(count, keep);
}

void NSmoothingBank::SetEnvelope(const NEnvelope* envelope) {
  NScopedLock lock(mLock, true, true);
  mEnvelope = envelope;
  mMapKernels = -1;
}

void NSmoothingBank::ApplyAverage(const float* source, float* destination, int32_t count,
                                  bool allowFFT) {
  Apply(source, destination, count, Kind::Average, allowFFT);
}

void NSmoothingBank::ApplyMaximum(const float* source, float* destination, int32_t count) {
  Apply(source, destination, count, Kind::Maximum, false);
}

void NSmoothingBank::Apply(const float* source, float* destination, int32_t count, Kind kind,
                           bool allowFFT) {
  if (count <= 0) return;
  // The kernels change under this lock too, so even a bank of one kernel
  // (or none) is read holding it.
  NScopedLock lock(mLock, true, true);
  const int32_t kernels = mKernels.Count();
  if (kernels == 0) {
    if (destination != source) ippsMove_32f(source, destination, count);
    return;
  }
  if (kernels == 1) {
    Smooth(*mKernels[0], source, destination, count, kind, allowFFT);
    return;
  }
  UpdateMap(count);
  if (count <= kStackPoints) {
    float buffers[3 * kStackPoints];
    Select(source, destination, count, kind, allowFFT, buffers);
    return;
  }
  if (int64_t{count} * 3 * sizeof(float) > 0xFFFFFFFFu) throw std::bad_alloc();
  NScratchScope scratch(static_cast<uint32_t>(count) * 3 * sizeof(float));
  Select(source, destination, count, kind, allowFFT, scratch.Data());
}

// Kernel k + 1 is smoothed while kernel k's result is still at hand, so two
// curves of kernel results and the result itself suffice for any count of
// kernels: a point whose map value lies from k to k + 1 is written at step k.
void NSmoothingBank::Select(const float* source, float* destination, int32_t count, Kind kind,
                            bool allowFFT, float* buffers) {
  const int32_t last = mKernels.Count() - 1;
  float* lower = buffers;
  float* upper = buffers + count;
  float* result = buffers + 2 * count;
  const float* map = mMap.Items();
  Smooth(*mKernels[0], source, lower, count, kind, allowFFT);
  for (int32_t k = 0; k < last; ++k) {
    Smooth(*mKernels[k + 1], source, upper, count, kind, allowFFT);
    for (int32_t i = 0; i < count; ++i) {
      const float f = map[i];
      if (!(f >= 0)) { // below 0, or not a number: the narrowest
        if (k == 0) result[i] = lower[i];
      } else if (f >= last) {
        if (k == last - 1) result[i] = upper[i];
      } else if (static_cast<int32_t>(f) == k) {
        result[i] = lower[i] + (upper[i] - lower[i]) * (f - k);
      }
    }
    std::swap(lower, upper);
  }
  ippsCopy_32f(result, destination, count);
}

// The map is the envelope at x = i / (max(count, 2) - 1), squared and scaled
// to the kernel indices; rebuilt when the count, the kernels or the envelope
// changed.
void NSmoothingBank::UpdateMap(int32_t count) {
  const int32_t kernels = mKernels.Count();
  bool rebuild = mMap.Count() != count || mMapKernels != kernels;
  if (mEnvelope) {
    try {
      rebuild = mCurve.Build(*mEnvelope, true, false) || rebuild;
    } catch (const NException&) {
      // A point type the curve does not know: it evaluates what it built.
      rebuild = true;
    }
  }
  if (!rebuild) return;
  mMap.SetCount(count);
  float* map = mMap.Items();
  const double step = 1.0 / (std::max(count, 2) - 1);
  if (mEnvelope) {
    mCurve.RenderRamp(map, 0.0, step, count);
    mMapEnd = mCurve.LastX;
  } else {
    ippsZero_32f(map, count);
    mMapEnd = count * step;
  }
  ippsSqr_32f_I(map, count);
  ippsMulC_32f_I(static_cast<float>(kernels - 1), map, count);
  mMapKernels = kernels;
}

void NSmoothingBank::Smooth(NGaussianKernel& kernel, const float* source, float* destination,
                            int32_t count, Kind kind, bool allowFFT) {
  const int32_t d = kernel.GetHalfLength();
  if (d < 2) {
    if (destination != source) ippsMove_32f(source, destination, count);
    return;
  }
  const bool useFFT = kind == Kind::Average && allowFFT && d >= NGaussianKernel::kFFTHalfLength;
  const int32_t length = PrepareConvolution(kernel, count, useFFT);
  PadClamped(source, count, d, length);
  if (kind == Kind::Maximum)
    MaximumOf(kernel, destination, count);
  else if (useFFT)
    kernel.ConvolveFFT(destination, mPadded.Items(), count, length);
  else
    kernel.ConvolveDirect(destination, mPadded.Items(), count);
}

int32_t NSmoothingBank::PrepareConvolution(NGaussianKernel& kernel, int32_t count, bool useFFT) {
  const int32_t length = kernel.PrepareFFT(count, useFFT);
  if (mPadded.Count() < length) mPadded.SetCount(length);
  return length;
}

void NSmoothingBank::PadClamped(const float* source, int32_t count, int32_t d, int32_t length) {
  float* padded = mPadded.Items();
  ippsSet_32f(source[0], padded, d);
  ippsCopy_32f(source, padded + d, count);
  ippsSet_32f(source[count - 1], padded + d + count, length - d - count);
}

// destination[j] = total weight x max over k of taps[k] x padded[j + k].
void NSmoothingBank::MaximumOf(const NGaussianKernel& kernel, float* destination, int32_t count) {
  if (mProducts.Count() < count) mProducts.SetCount(count);
  const float* taps = kernel.GetTaps().Items();
  const float* padded = mPadded.Items();
  float* products = mProducts.Items();
  const int32_t width = 2 * kernel.GetHalfLength() + 1;
  ippsMulC_32f(padded, taps[0], destination, count);
  for (int32_t k = 1; k < width; ++k) {
    ippsMulC_32f(padded + k, taps[k], products, count);
    ippsMaxEvery_32f_I(products, destination, count);
  }
  ippsMulC_32f_I(kernel.GetTotalWeight(), destination, count);
}
