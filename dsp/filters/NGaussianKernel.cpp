/*
 * Builds a normalised bell of taps and smooths a cyclic signal with it. Process first writes the
 * signal, extended by d wrapped points at either end, into a work buffer, so the convolution
 * itself needs no wrapping and may write over the source. Short kernels are summed tap by tap;
 * long ones go through a transform whose size and tap spectrum are kept between calls. Build marks
 * that spectrum stale whenever it stores new taps, and PrepareFFT must run before ConvolveFFT to
 * renew it.
 */
#include "dsp/filters/NGaussianKernel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <utility>

#include "dsp/kernels/table/NSimdKernelTable.h"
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
  // A NaN width or amount fails these comparisons, so it leads to a rebuild.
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
  // The new taps are made in a local array and moved in at the end, so a failed allocation leaves
  // the members describing the old kernel.
  NAlignedArray<float> taps;
  taps.SetCount(2 * d + 1);
  float* centre = taps.Items() + d;
  // One side first, at centre[1 .. d]: minus the square of 2k / width, then
  // its exponential.
  for (int32_t k = 1; k <= d; ++k) {
    // Width 2.5 gives d = 3: at k = 1, x = 0.8 and the tap is exp(-0.64), about 0.53; at k = 3, x
    // = 2.4 and it is about 0.003.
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
  // The two sides mirror each other and the centre is 1, so one side's sum is enough.
  const float total = 2 * side + 1;
  for (int32_t i = 0; i < 2 * d + 1; ++i)
    taps[i] /= total;

  mTaps = std::move(taps);
  mSpectrumLength = 0;
  mTotalWeight = total;
  mWidth = width;
  mAmount = amount;
  mHalfLength = d;
}

void NGaussianKernel::Process(float* destination, const float* source, int32_t count,
                              bool allowFFT) {
  if (count <= 0) return;
  const int32_t d = mHalfLength;
  if (d <= 1) {
    if (destination != source) ippsMove_32f(source, destination, count);
    return;
  }
  const bool useFFT = allowFFT && d >= kFFTHalfLength;
  const int32_t length = PrepareFFT(count, useFFT);
  if (mWork.Count() < length) mWork.SetCount(length);
  ExtendCircular(source, mWork.Items(), count, length);
  if (useFFT)
    ConvolveFFT(destination, mWork.Items(), count, length);
  else
    ConvolveDirect(destination, mWork.Items(), count);
}

int32_t NGaussianKernel::PrepareFFT(int32_t count, bool useFFT) {
  // Computed in 64 bits. The limit of 2^30 also lets the rounding up to a power of two stay within
  // int32.
  const int64_t extended = int64_t{count} + 2 * int64_t{mHalfLength};
  if (extended > (int64_t{1} << 30)) throw std::bad_alloc();
  if (!useFFT) return static_cast<int32_t>(extended);
  // 1000 points with d = 31 need 1062, so the transform gets 2048.
  const int32_t length = static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(extended)));
  if (length != mSpectrumLength) BuildSpectrum(length);
  return length;
}

void NGaussianKernel::BuildSpectrum(int32_t length) {
  const int32_t taps = 2 * mHalfLength + 1;
  if (mFFT.size != length) {
    // Both the spectrum array and the transform are made before either member changes, so an
    // allocation failure here cannot leave them at different sizes.
    NAlignedArray<float> spectrum;
    spectrum.SetCount(length);
    NFFT fft;
    fft.SetSize(length);
    mFFT.SwapTransforms(fft);
    mSpectrum = std::move(spectrum);
  }
  float* h = mSpectrum.Items();
  ippsZero_32f(h, length);
  if (mHalfLength == 0)
    h[0] = 1.0f; // the taps may be those of an older width
  else
    ippsCopy_32f(mTaps.Items(), h, taps);
  mFFT.Forward(h);
  mSpectrumLength = length;
}

void NGaussianKernel::ExtendCircular(const float* source, float* work, int32_t count,
                                     int32_t extendedLength) const {
  // The source index of work[0], d points before the start of the cycle.
  int32_t from = static_cast<int32_t>(((-int64_t{mHalfLength}) % count + count) % count);
  for (int32_t at = 0; at < extendedLength;) {
    const int32_t run = std::min(count - from, extendedLength - at);
    ippsCopy_32f(source + from, work + at, run);
    at += run;
    from = 0;
  }
}

void NGaussianKernel::ConvolveDirect(float* destination, const float* work, int32_t count) const {
  // Half length 0 may keep the taps of an older width; its kernel is 1.
  if (mHalfLength == 0) {
    ippsMove_32f(work, destination, count);
    return;
  }
  const float* taps = mTaps.Items();
  const int32_t width = 2 * mHalfLength + 1;
  // The first tap overwrites destination and the others add to it, so destination needs no
  // clearing but must not overlap work.
  ippsMulC_32f(work, taps[0], destination, count);
  for (int32_t k = 1; k < width; ++k)
    gSimdKernels.VecMulAdd(destination, work + k, count, taps[k]);
}

void NGaussianKernel::ConvolveFFT(float* destination, float* work, int32_t count,
                                  int32_t extendedLength) const {
  mFFT.Forward(work);
  MultiplyPackedSpectrum(work, mSpectrum.Items(), extendedLength);
  mFFT.Inverse(work);
  if (mFFT.scale != 1.0f) ippsMulC_32f_I(mFFT.scale, work, extendedLength);
  // The product is a circular convolution, so its first 2d points mix in the end of the buffer.
  // Point 2d + i is the first to cover work[i .. i + 2d] completely, and the symmetric taps make
  // their reversal irrelevant.
  ippsCopy_32f(work + 2 * mHalfLength, destination, count);
}
