#include "dsp/filters/NGaussianKernel.h"

#include <cmath>
#include <new>
#include <utility>

#include "dsp/kernels/NSimdKernelTable.h"
#include "platform/ipp/NIppVector.h"

namespace {

constexpr double kSameWidth = 1e-10;
// Half lengths beyond this would not fit the tap array's int32 count.
constexpr double kMaxHalfLength = double{1 << 29};

} // namespace

NGaussianKernel::NGaussianKernel(double width) {
  Build(width, 0.0);
}

void NGaussianKernel::SetWidth(double width, double amount) {
  if (std::fabs(width - mWidth) < kSameWidth && std::fabs(amount - mAmount) < kSameWidth) return;
  Build(width, amount);
}

void NGaussianKernel::Build(double width, double amount) {
  const double halfLength = std::isfinite(width) ? std::ceil(width) : 0.0;
  if (halfLength > kMaxHalfLength) throw std::bad_alloc();
  if (halfLength < 1) {
    mWidth = width;
    mAmount = amount;
    mHalfLength = 0;
    return;
  }
  const int32_t d = static_cast<int32_t>(halfLength);
  NAlignedArray<float> taps;
  taps.SetCount(2 * d + 1);
  float* centre = taps.Items() + d;
  // One side first, at centre[1 .. d]: minus the square of 2k / width, then
  // its exponential.
  for (int32_t k = 1; k <= d; ++k) {
    const float x = static_cast<float>(2.0 * k / width);
    centre[k] = -(x * x);
  }
  ippsExp_32f_I(centre + 1, d);
  if (std::fabs(amount) >= kSameWidth)
    gSimdKernels.VecScaleOffset(centre + 1, centre + 1, d, static_cast<float>(1.0 - amount),
                                static_cast<float>(amount));
  float side = 0;
  ippsSum_32f(centre + 1, d, &side, ippAlgHintNone);
  centre[0] = 1.0f;
  for (int32_t k = 1; k <= d; ++k)
    centre[-k] = centre[k];
  const float total = 2 * side + 1;
  for (int32_t i = 0; i < 2 * d + 1; ++i)
    taps[i] /= total;

  mTaps = std::move(taps);
  mTotalWeight = total;
  mWidth = width;
  mAmount = amount;
  mHalfLength = d;
}
