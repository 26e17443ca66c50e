/*
 * Reduces a stream of analysis frames to one spectrum, either as a mean or as a peak per bin.
 * Setup sizes the buffers and has to come first; AddFrame then folds each frame into the running
 * state, and GetResult writes a spectrum from it without changing it. The two means keep a sum and
 * a frame count and share WriteMean, while the two peaks hold their result ready to copy.
 */
#include "multiband/analyzer/NSpectrumAverager.h"

#include <algorithm>
#include <utility>

#include "platform/ipp/NIppVector.h"

namespace {

// M values of value, at their canonical capacity.
NAlignedArray<float> FilledBins(int32_t bins, float value) {
  NAlignedArray<float> array;
  array.SetCount(bins);
  ippsSet_32f(value, array.Items(), bins);
  return array;
}

// The mean of sum over count frames, or nothing measured before the first.
void WriteMean(const NAlignedArray<float>& sum, int32_t count, float* result) {
  // Without frames there is no divisor, so the bins get kNothing, whose exponential is the 1e-10
  // floor.
  if (count == 0)
    ippsSet_32f(NSpectrumAverager::kNothing, result, sum.Count());
  else
    ippsMulC_32f(sum.Items(), 1.0f / static_cast<float>(count), result, sum.Count());
}

} // namespace

std::unique_ptr<NSpectrumAverager> NSpectrumAverager::Create(int32_t kind) {
  switch (kind) {
  case kMovingAverage:
    return std::make_unique<NSpectrumMovingAverage>();
  case kGatedAverage:
    return std::make_unique<NSpectrumGatedAverage>();
  case kDecayingPeak:
    return std::make_unique<NSpectrumDecayingPeak>();
  case kPeakHold:
    return std::make_unique<NSpectrumPeakHold>();
  default:
    return nullptr;
  }
}

void NSpectrumMovingAverage::Setup(int32_t frameCount, int32_t fftSize, double frameRate) {
  (void)frameRate;
  const int32_t bins = BinsOf(fftSize);
  const int32_t length = std::max(frameCount, 1); // the ring position runs modulo the length
  if (bins == mSum.Count() && length == mLength) return;
  // Everything is made before anything is replaced, so a failed allocation
  // leaves the unit whole.
  NAlignedArray<float> sum = FilledBins(bins, 0.0f);
  NArray<NAlignedArray<float>> ring;
  ring.SetCount(length);
  for (int32_t i = 0; i < length; ++i)
    ring[i] = FilledBins(bins, 0.0f);
  mSum = std::move(sum);
  mRing = std::move(ring);
  mLength = length;
  mFilled = 0;
  mPosition = 0;
}

void NSpectrumMovingAverage::Reset() {
  // mPosition may stay where it is: with every slot zeroed, the ring works the same from any
  // start.
  mFilled = 0;
  ippsZero_32f(mSum.Items(), mSum.Count());
  for (int32_t i = 0; i < mRing.Count(); ++i)
    ippsZero_32f(mRing[i].Items(), mRing[i].Count());
}

void NSpectrumMovingAverage::AddFrame(const float* frame) {
  if (mLength == 0) return; // not set up
  const int32_t bins = mSum.Count();
  float* slot = mRing[mPosition].Items();
  // The slot holds the oldest frame, or zeros while the ring fills, and has to leave the sum
  // before the copy overwrites it. With length 3 and 3, 6, 9, 12 arriving in a bin, the sum goes
  // from 18 to 18 - 3 + 12 = 27, a mean of 9.
  ippsSub_32f_I(slot, mSum.Items(), bins);
  ippsAdd_32f_I(frame, mSum.Items(), bins);
  ippsCopy_32f(frame, slot, bins);
  mPosition = (mPosition + 1) % mLength;
  mFilled = std::min(mFilled + 1, mLength);
}

void NSpectrumMovingAverage::GetResult(float* result) const {
  WriteMean(mSum, mFilled, result);
}

void NSpectrumGatedAverage::Setup(int32_t frameCount, int32_t fftSize, double frameRate) {
  (void)frameCount;
  (void)frameRate;
  const int32_t bins = BinsOf(fftSize);
  if (bins == mSum.Count()) return;
  mSum = FilledBins(bins, 0.0f);
  mCount = 0;
}

void NSpectrumGatedAverage::Reset() {
  ippsZero_32f(mSum.Items(), mSum.Count());
  mCount = 0;
}

void NSpectrumGatedAverage::AddFrame(const float* frame) {
  float largest = 0;
  // The initial 0 would pass the gate, so a failed call, as with no bins before Setup, has to
  // return here.
  if (ippsMax_32f(frame, mSum.Count(), &largest) != ippStsNoErr) return;
  // A silent frame leaves mCount alone too, so pauses do not pull the mean down.
  if (!(largest >= kSilenceGate)) return;
  ippsAdd_32f_I(frame, mSum.Items(), mSum.Count());
  ++mCount;
}

void NSpectrumGatedAverage::GetResult(float* result) const {
  WriteMean(mSum, mCount, result);
}

void NSpectrumDecayingPeak::Setup(int32_t frameCount, int32_t fftSize, double frameRate) {
  (void)frameCount;
  const int32_t bins = BinsOf(fftSize);
  if (bins != mPeak.Count()) mPeak = FilledBins(bins, kPeakFloor);
  // Recomputed even when the peaks are kept: at 20 frames per second each frame lowers a bin by
  // 0.05.
  mDecay = static_cast<float>(-1.0 / frameRate);
}

void NSpectrumDecayingPeak::Reset() {
  ippsSet_32f(kPeakFloor, mPeak.Items(), mPeak.Count());
}

void NSpectrumDecayingPeak::AddFrame(const float* frame) {
  // The fall comes before the comparison, so a new peak is stored at full height.
  ippsAddC_32f_I(mDecay, mPeak.Items(), mPeak.Count());
  ippsMaxEvery_32f_I(frame, mPeak.Items(), mPeak.Count());
}

void NSpectrumDecayingPeak::GetResult(float* result) const {
  ippsCopy_32f(mPeak.Items(), result, mPeak.Count());
}

void NSpectrumPeakHold::Setup(int32_t frameCount, int32_t fftSize, double frameRate) {
  (void)frameCount;
  (void)frameRate;
  const int32_t bins = BinsOf(fftSize);
  if (bins != mPeak.Count()) mPeak = FilledBins(bins, kPeakFloor);
}

void NSpectrumPeakHold::Reset() {
  ippsSet_32f(kPeakFloor, mPeak.Items(), mPeak.Count());
}

void NSpectrumPeakHold::AddFrame(const float* frame) {
  ippsMaxEvery_32f_I(frame, mPeak.Items(), mPeak.Count());
}

void NSpectrumPeakHold::GetResult(float* result) const {
  ippsCopy_32f(mPeak.Items(), result, mPeak.Count());
}
