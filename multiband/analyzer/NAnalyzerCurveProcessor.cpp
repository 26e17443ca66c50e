#include "multiband/analyzer/NAnalyzerCurveProcessor.h"

#include <algorithm>
#include <cmath>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "multiband/analyzer/NAnalyzerSizing.h"
#include "multiband/analyzer/NSmoothingBank.h"
#include "platform/ipp/NIppVector.h"

namespace {

constexpr int32_t kPoints = kAnalyzerDisplayPoints;
// ln(10) / 20 x 9.9658 / 1024: a slope in dB per octave times this is the
// natural logarithm of the gain step from one display point to the next
// (9.9658 octaves from 20 Hz to 20 kHz over 1024 points).
constexpr double kSlopePerPoint = 0.0011204639902226592;
// ln(10) / 20: a level in dB times this is the natural logarithm of its gain.
constexpr double kDecibelToLn = 0.11512925464970228;

} // namespace

void NAnalyzerCurveProcessor::Process(float* curve) const {
  if (slope && std::fabs(*slope) >= 0.0001) {
    const double step = std::exp(*slope * kSlopePerPoint);
    if (std::fabs(step - 1) >= 1e-10) gSimdKernels.VecMulExpRamp(curve, curve, kPoints, step);
  }
  if (gain) ippsMulC_32f_I(static_cast<float>(std::exp(*gain * kDecibelToLn)), curve, kPoints);
  if (smoothing) {
    if (maximizedSmoothing && *maximizedSmoothing)
      smoothing->ApplyMaximum(curve, curve, kPoints);
    else
      smoothing->ApplyAverage(curve, curve, kPoints, true);
  }
  if (const int32_t bands = GetBandCount(); bands > 0) ApplyBands(curve, bands);
}

int32_t NAnalyzerCurveProcessor::GetBandCount() const {
  if (bandCount && *bandCount >= 1) return *bandCount;
  if (!viewType) return 0;
  return *viewType == 1 ? 30 : *viewType == 2 ? 10 : 0;
}

// Band k covers points trunc(k x 1024 / d) up to trunc((k + 1) x 1024 / d);
// more bands than points leave some empty.
void NAnalyzerCurveProcessor::ApplyBands(float* curve, int32_t bands) const {
  for (int32_t k = 0; k < bands; ++k) {
    const auto first = static_cast<int32_t>(int64_t{k} * kPoints / bands);
    const auto end = static_cast<int32_t>((int64_t{k} + 1) * kPoints / bands);
    if (end <= first) continue;
    float maximum = 0;
    ippsMax_32f(curve + first, end - first, &maximum);
    ippsSet_32f(maximum, curve + first, end - first);
  }
}

void NAnalyzerCurveProcessor::Normalize(float* curve, bool normalizeNow) const {
  if (normalizeAbove0 && !*normalizeAbove0 && !normalizeNow) return;
  const bool aboveZero = !normalizeAbove0 || *normalizeAbove0;
  float reference = 0;
  if (commonMaximum && (!usePeakMax || *usePeakMax))
    reference = *commonMaximum;
  else
    ippsMax_32f(curve, kPoints, &reference);
  if (normalizeNow || (aboveZero && reference > 1))
    ippsMulC_32f_I(1.0f / std::max(reference, 0.0001f), curve, kPoints);
}
