#include "multiband/analyzer/NSpectrumCore.h"

#include <algorithm>
#include <cmath>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "multiband/analyzer/NSpectrumAverager.h"
#include "platform/ipp/NIppVector.h"

namespace {

constexpr float kFloor = 1e-10f;
// A display point within 6 dB of what the floor renders to is nothing
// measured: the averaging's rounding moves the floor by far less.
constexpr float kNothingMargin = 2.0f;
// The offset in the logarithm that each finer level adds: sqrt(0.1).
constexpr float kLevelOffset = 0.31622776f;

float MaximumOf(const float* p, int32_t n) {
  float maximum = 0;
  ippsMax_32f(p, n, &maximum);
  return maximum;
}

// The summed copy values h k - h + 1 .. h k; bins from n on count as 0.
float HarmonicSum(const float* copy, int32_t n, int32_t h, int32_t k) {
  float w = 0;
  for (int32_t j = h * k - h + 1; j <= h * k; ++j)
    if (j < n) w += copy[j];
  return w;
}

} // namespace

void DeharmonizeSpectrum(float* p, int32_t n, double amount, float* copy) {
  if (amount <= 1e-10 || n <= 0) return;
  const float before = MaximumOf(p, n);
  if (!(before > 1e-5f)) return;
  ippsCopy_32f(p, copy, n);
  const auto t = static_cast<float>(std::pow(1 - std::min(amount, 1.0), 16));
  for (int32_t h = 2; h <= 3; ++h) {
    const int32_t last = (n - 2) / h + 1;
    for (int32_t k = 1; k <= last && k < n; ++k) {
      const float kept = p[k] * HarmonicSum(copy, n, h, k);
      p[k] = kept + t * (p[k] - kept);
    }
    p[0] *= t;
    for (int32_t k = last + 1; k < n; ++k)
      p[k] *= t;
  }
  const float after = MaximumOf(p, n);
  if (after > 1e-20f) ippsMulC_32f_I(before / after, p, n);
}

void NSpectrumCore::BuildMaps(int32_t n, double rate, bool levels) {
  mBins = 0;
  mLevels = levels;
  mWork.SetCount(n / 2 + 2);
  mCopy.SetCount(n / 2);
  mLevelCurve.SetCount(kAnalyzerDisplayPoints);
  mNothing.SetCount(kAnalyzerDisplayPoints);
  ippsZero_32f(mWork.Items(), mWork.Count());
  mMap.Setup(n, kAnalyzerDisplayPoints, rate, kAnalyzerMinFrequency, kAnalyzerMaxFrequency);
  if (levels) {
    double levelRate = rate;
    for (int32_t level = 0; level < kAnalyzerLevels; ++level, levelRate /= 2) {
      const NAnalyzerLevelRange& range = kAnalyzerLevelRanges[level];
      mLevelMaps[level].Setup(n, range.last - range.first + 1, levelRate,
                              AnalyzerDisplayFrequency(range.first),
                              AnalyzerDisplayFrequency(range.last));
    }
  }
  mBins = n / 2;
  RenderNothing();
}

// What a spectrum of nothing but the floor renders to, through the same maps
// and level offsets as a measured one.
void NSpectrumCore::RenderNothing() {
  float* nothing = mNothing.Items();
  ippsSet_32f(kFloor, mWork.Items(), mBins);
  if (!mLevels) {
    mMap.Map(mWork.Items(), nothing, true, false);
  } else {
    ippsZero_32f(nothing, kAnalyzerDisplayPoints);
    for (int32_t level = 0; level < kAnalyzerLevels; ++level)
      AddLevel(level, nothing);
    ippsExp_32f_I(nothing, kAnalyzerDisplayPoints);
  }
  ippsZero_32f(mWork.Items(), mWork.Count());
}

// Points where nothing was measured become 0, so that no later gain (tilt,
// prefilter, normalisation) can raise the floor into sight.
void NSpectrumCore::ClearNothing(float* output) const noexcept {
  const float* nothing = mNothing.Items();
  for (int32_t i = 0; i < kAnalyzerDisplayPoints; ++i)
    if (output[i] <= kNothingMargin * nothing[i]) output[i] = 0;
}

bool NSpectrumCore::Fits(const NSpectrumAverager* unit) const {
  return unit && mBins > 0 && unit->GetBinCount() == mBins;
}

void NSpectrumCore::LoadSpectrum(const NSpectrumAverager& unit, bool logValues,
                                 double deharmonize) {
  float* work = mWork.Items();
  unit.GetResult(work);
  if (logValues)
    ippsExp_32f_I(work, mBins);
  else // a unit's starting levels are logarithms: below 0 there is no power
    ippsThreshold_LT_32f_I(work, mBins, 0.0f);
  DeharmonizeSpectrum(work, mBins, deharmonize, mCopy.Items());
}

void NSpectrumCore::RenderSpectrum(const NSpectrumAverager* const* units, bool levels,
                                   bool logValues, float* output, double deharmonize) {
  ippsZero_32f(output, kAnalyzerDisplayPoints);
  if (!levels || !mLevels) {
    if (!Fits(units[0])) return;
    LoadSpectrum(*units[0], logValues, deharmonize);
    mMap.Map(mWork.Items(), output, true, false);
    ClearNothing(output);
    return;
  }
  for (int32_t level = 0; level < kAnalyzerLevels; ++level)
    if (!Fits(units[level])) return;
  for (int32_t level = 0; level < kAnalyzerLevels; ++level) {
    LoadSpectrum(*units[level], logValues, deharmonize);
    AddLevel(level, output);
  }
  ippsExp_32f_I(output, kAnalyzerDisplayPoints);
  ClearNothing(output);
}

// Adds level's logarithmic curve to output, faded in and out against its
// neighbours over the regions they share.
void NSpectrumCore::AddLevel(int32_t level, float* output) {
  float* curve = mLevelCurve.Items();
  const NAnalyzerLevelRange& range = kAnalyzerLevelRanges[level];
  const int32_t count = range.last - range.first + 1;
  ippsZero_32f(curve, kAnalyzerDisplayPoints);
  mLevelMaps[level].Map(mWork.Items(), curve + range.first, true, false);
  ippsThreshold_LT_32f_I(curve, kAnalyzerDisplayPoints, kFloor);
  ippsLn_32f_I(curve, kAnalyzerDisplayPoints);
  if (level > 0) ippsAddC_32f_I(level * kLevelOffset, curve + range.first, count);
  const int32_t* x = kAnalyzerFadePoints;
  if (level <= 3) {
    const int32_t from = x[level + 2];
    const int32_t length = x[level + 1] - from + 1;
    const double step = 1.0 / length;
    if (std::fabs(step) < 1e-10)
      ippsZero_32f(curve + from, length);
    else
      gSimdKernels.VecMulRamp(curve + from, curve + from, length, 0.0, step);
  }
  if (level >= 1) {
    const int32_t from = x[level + 1];
    const int32_t length = x[level] - from + 1;
    const double step = 1.0 / length;
    if (std::fabs(step) >= 1e-10)
      gSimdKernels.VecMulRamp(curve + from, curve + from, length, 1.0, -step);
  }
  ippsAdd_32f_I(curve + range.first, output + range.first, count);
}
