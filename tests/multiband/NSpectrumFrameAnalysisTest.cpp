/*
 * Checks the path from samples to spectrum with sines whose bin is known in advance: the frame
 * analysis must put the peak there, in linear or logarithmic output, and the rate reducer must
 * thin a stream identically however it is cut into blocks. Both are set up once and then run on
 * buffers of the caller, without allocating.
 */
#include "multiband/analyzer/NSpectrumFrameAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "AllocationCounter.h"
#include "multiband/analyzer/NAnalyzerSizing.h"

namespace {

// A sine of the given cycles per period samples. When period is the FFT size, cycles is the bin:
// 100 lands on a bin centre, 200.5 halfway between two.
std::vector<float> Sine(int32_t count, double cycles, int32_t period) {
  std::vector<float> x(count);
  for (int32_t i = 0; i < count; ++i)
    x[i] = static_cast<float>(std::sin(2 * M_PI * cycles * i / period));
  return x;
}

int32_t PeakBin(const std::vector<float>& spectrum) {
  return static_cast<int32_t>(std::max_element(spectrum.begin(), spectrum.end()) -
                              spectrum.begin());
}

} // namespace

TEST(SpectrumFrameAnalysis, ASineOnABinCentrePeaksInThatBin) {
  // Full window, and the 960-sample window of "TimeResolution" 1 at 48 kHz.
  for (const int32_t length : {4096, AnalyzerWindowLength(4096, 48000, 1)}) {
    for (const bool logValues : {false, true}) {
      NSpectrumFrameAnalysis analysis;
      analysis.Setup({4096, length, 2, logValues, 0, -40});
      EXPECT_EQ(analysis.GetWindowLength(), length);
      const std::vector<float> frame = Sine(4096, 100, 4096);
      std::vector<float> spectrum(2048);
      analysis.Analyse(frame.data(), spectrum.data());
      EXPECT_EQ(PeakBin(spectrum), 100) << length;
      // Logarithmic output is the natural logarithm of the power, so exp brings it back for the
      // check above 0.
      const float peak = logValues ? std::exp(spectrum[100]) : spectrum[100];
      EXPECT_GT(peak, 0) << length;
      if (logValues) {
        // Power is floored at 1e-10, so no bin falls below about -23.03; the margin allows for
        // float rounding.
        EXPECT_GE(*std::min_element(spectrum.begin(), spectrum.end()), std::log(1e-10f) - 1e-4f);
      }
    }
  }
}

TEST(SpectrumFrameAnalysis, PeakEmphasisAttenuatesEveryBinButThePeaks) {
  NSpectrumFrameAnalysis plain, emphasised;
  plain.Setup({1024, 1024, 2, false, 0, -40});
  emphasised.Setup({1024, 1024, 2, false, 0.5, -40});
  std::vector<float> frame = Sine(1024, 40, 1024);
  const std::vector<float> quiet = Sine(1024, 200.5, 1024);
  // An amplitude of 1e-3 is 60 dB under the main tone, below the -40 threshold, so this tone must
  // not count as a peak.
  for (int32_t i = 0; i < 1024; ++i)
    frame[i] += 1e-3f * quiet[i];
  std::vector<float> a(512), b(512);
  plain.Analyse(frame.data(), a.data());
  emphasised.Analyse(frame.data(), b.data());
  EXPECT_FLOAT_EQ(b[40], a[40]);
  // 10^(-6 x 0.5) off every other bin, the quiet tone's under the threshold.
  for (int32_t k : {0, 1, 38, 39, 41, 200, 201, 510, 511})
    EXPECT_NEAR(b[k], a[k] * 1e-3f, a[k] * 1e-5f) << k;
}

TEST(AnalyzerRateReducer, KeepsItsPhaseAcrossBlocksOfAnySize) {
  const double rate = 192000;
  const int32_t factor = AnalyzerReductionFactor(rate);
  ASSERT_EQ(factor, 2);
  const std::vector<float> input = Sine(8191, 3, 1000);
  NAnalyzerRateReducer whole;
  whole.Setup(factor, rate, 8191);
  std::vector<float> expected(8191);
  expected.resize(whole.Reduce(input.data(), 8191, expected.data()));
  // An odd length at factor 2 rounds up: samples 0, 2, ... 8190 make 4096.
  EXPECT_EQ(expected.size(), 4096u);
  // Blocks of 1 yield either one sample or none, and odd blocks of 63 start at alternating phases.
  // A reducer that restarted at each block would return too many samples.
  for (const int32_t block : {1, 63, 4096}) {
    NAnalyzerRateReducer reducer;
    reducer.Setup(factor, rate, 4096);
    std::vector<float> got, out(4096);
    for (int32_t at = 0; at < 8191; at += block) {
      const int32_t count = std::min(block, 8191 - at);
      const int32_t taken = reducer.Reduce(input.data() + at, count, out.data());
      got.insert(got.end(), out.begin(), out.begin() + taken);
    }
    ASSERT_EQ(got.size(), expected.size()) << block;
    for (size_t i = 0; i < got.size(); ++i)
      ASSERT_FLOAT_EQ(got[i], expected[i]) << block << " " << i;
  }
}

TEST(AnalyzerRateReducer, ABlockLongerThanAnnouncedIsCutAndNothingAllocates) {
  NAnalyzerRateReducer reducer;
  // Announces at most 64 samples per block. The 4096 passed below are cut to 64, and factor 4
  // leaves 16.
  reducer.Setup(4, 384000, 64);
  NSpectrumFrameAnalysis analysis;
  analysis.Setup({2048, 2048, 3, true, 1, -40});
  const std::vector<float> input = Sine(4096, 5, 4096);
  std::vector<float> out(4096), spectrum(1024);
  int32_t taken = 0;
  // Setup and the buffers stay outside the counted part, as they may allocate.
  const int64_t blocks = allocationtest::AllocationsDuring([&] {
    taken = reducer.Reduce(input.data(), 4096, out.data());
    analysis.Analyse(input.data(), spectrum.data());
  });
  EXPECT_EQ(taken, 16);
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(blocks, 0);
  }
}
