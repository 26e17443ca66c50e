#include "multiband/analyzer/NSpectrumFrameAnalysis.h"

#include <algorithm>
#include <cmath>

#include "dsp/filters/NBiquadDesign.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "platform/ipp/NIppVector.h"

namespace {

constexpr double kAntiAliasFrequency = 24900;
// ln(10) / 20: a level in dB times this is the natural logarithm of its gain.
constexpr double kDecibelToLn = 0.11512925464970228;

void SetupLowPass(NBiquadFilter* sections, double frequency, double rate) {
  const ButterworthSectionSet& set = ButterworthSections[NAnalyzerRateReducer::kSections - 1];
  for (int32_t k = 0; k < NAnalyzerRateReducer::kSections; ++k)
    sections[k].Setup(static_cast<int32_t>(BiquadType::LowPass), 0, frequency, rate, set.q[k]);
  PrepareCascadePairs(sections, NAnalyzerRateReducer::kSections);
}

} // namespace

void SetupDecimationSections(NBiquadFilter* sections) {
  SetupLowPass(sections, 1, 4);
}

void NAnalyzerRateReducer::Setup(int32_t factor, double rate, int32_t maxBlock) {
  mFactor = std::max(factor, 1);
  mPhase = 0;
  mMaxBlock = std::max(maxBlock, 0);
  std::fill(std::begin(mStates), std::end(mStates), NBiquadState{});
  if (mFactor < 2) return;
  SetupLowPass(mSections, kAntiAliasFrequency, rate);
  mFiltered.SetCount(mMaxBlock);
}

int32_t NAnalyzerRateReducer::Reduce(const float* input, int32_t count, float* output) noexcept {
  count = std::clamp(count, 0, mMaxBlock);
  if (mFactor < 2) {
    ippsCopy_32f(input, output, count);
    return count;
  }
  float* filtered = mFiltered.Items();
  gSimdKernels.BiquadCascadeProcess(mSections, mStates, kSections, input, filtered, count, true);
  int32_t taken = 0;
  int32_t i = mPhase;
  for (; i < count; i += mFactor)
    output[taken++] = filtered[i];
  mPhase = i - count;
  return taken;
}

NSpectrumFrameAnalysis::NSpectrumFrameAnalysis() : mWindow(kWindowHann, 0, 0) {}

void NSpectrumFrameAnalysis::Setup(const NFrameAnalysisSettings& settings) {
  const int32_t n = settings.fftSize;
  const int32_t length = std::clamp(settings.windowLength, 1, n);
  mFFT.SetSize(n);
  mWindow.Create(length, settings.windowType, false);
  mWork.SetCount(n);
  mSettings = settings;
  mSettings.windowLength = length;
  mNormalisation = mWindow.sum > 0 ? 1 / mWindow.sum : 1.0f;
}

void NSpectrumFrameAnalysis::Analyse(const float* frame, float* spectrum) noexcept {
  const int32_t n = mSettings.fftSize;
  const int32_t length = mSettings.windowLength;
  float* work = mWork.Items();
  ippsMul_32f(frame, mWindow.Values(), work, length);
  ippsZero_32f(work + length, n - length);
  mFFT.Forward(work);
  // Packed: Re 0, Re N/2, then Re k, Im k; bin 0 has no imaginary part.
  spectrum[0] = work[0] * work[0] * mNormalisation;
  for (int32_t k = 1; k < n / 2; ++k) {
    const float re = work[2 * k], im = work[2 * k + 1];
    spectrum[k] = (re * re + im * im) * mNormalisation;
  }
  EmphasisePeaks(spectrum);
  if (mSettings.logValues) {
    ippsThreshold_LT_32f_I(spectrum, n / 2, 1e-10f);
    ippsLn_32f_I(spectrum, n / 2);
  }
}

// A peak rises over the two bins before it and falls over the two after it,
// above the threshold below the largest bin; every other bin is attenuated by
// up to 120 dB. Decided on a copy, so each bin sees its neighbours unchanged.
void NSpectrumFrameAnalysis::EmphasisePeaks(float* spectrum) noexcept {
  const double amount = std::min(mSettings.peakAmount, 1.0);
  const int32_t bins = mSettings.fftSize / 2;
  if (!(amount > 0)) return;
  float largest = 0;
  ippsMax_32f(spectrum, bins, &largest);
  const double threshold = std::clamp(mSettings.peakThreshold, -400.0, 400.0);
  const auto floor = static_cast<float>(largest * std::exp(kDecibelToLn * threshold));
  const auto attenuation = static_cast<float>(std::exp2(-19.931568569324174 * amount));
  float* p = mWork.Items();
  ippsCopy_32f(spectrum, p, bins);
  for (int32_t k = 0; k < bins; ++k) {
    const bool peak = k >= 2 && k <= bins - 3 && p[k] > floor && p[k] > p[k - 1] &&
                      p[k] > p[k + 1] && p[k - 1] > p[k - 2] && p[k + 1] > p[k + 2];
    if (!peak) spectrum[k] *= attenuation;
  }
}
