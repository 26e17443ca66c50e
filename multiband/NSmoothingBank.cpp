#include "multiband/NSmoothingBank.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/NScopedLock.h"

namespace {

constexpr double kSameWidth = 1e-10;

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
}

void NSmoothingBank::Resize(int32_t count, bool truncate) {
  NScopedLock lock(mLock, true, true);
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
  mKernels.Truncate(count, keep);
}
