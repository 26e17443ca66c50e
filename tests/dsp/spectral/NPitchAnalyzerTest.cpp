/*
 * Feeds sine tones to NPitchAnalyzer and checks the frequency it leaves in
 * settings.resultFrequency, along with the values Setup derives and the autocorrelation helper.
 * ToneSource makes partials that lie exactly on bins of the 2048-sample frame, so the expected
 * frequency is a bin number times kBinHz. Options such as the hold time, the maximum frequency and
 * the stabilization speed are set before SetUpAnalyzer, whose call of Setup turns them into
 * per-frame values. The analyzer carries its state from one Process call to the next, which the
 * tests of silence, hold and stabilization depend on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <thread>
#include <vector>

#include "dsp/spectral/NPitchAnalyzer.h"
#include "tests/AllocationCounter.h"

namespace {

constexpr double kRate = 44100;
constexpr int32_t kN = 2048;
// The tests leave the analyzer's overlap at its default, and this hop must agree with it: the
// frame counts and change limits expected below are built on it.
constexpr int32_t kHop = kN / 2;
// About 21.53 Hz, so bin 10 is 215.3 Hz and bin 16 is 344.5 Hz.
constexpr double kBinHz = kRate / kN;

// Sine partials (bin, amplitude), continuous in phase across calls.
class ToneSource {
public:
  // The sample time runs on between calls, so a tone cut into blocks has no jumps. After a whole
  // number of frames every whole bin is back at phase zero, so a change of bin there is free of a
  // step as well.
  std::vector<float> Next(int32_t count, std::vector<std::pair<double, double>> partials) {
    std::vector<float> x(count);
    for (int32_t t = 0; t < count; ++t, ++mTime)
      for (auto [bin, amplitude] : partials)
        x[t] += static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * bin * mTime / kN));
    return x;
  }

private:
  int64_t mTime = 0;
};

void SetUpAnalyzer(NPitchAnalyzer& analyzer, int32_t mode) {
  analyzer.frameLength = kN;
  analyzer.settings.sampleRate = kRate;
  analyzer.settings.mode = mode;
  analyzer.Setup();
}

TEST(NPitchSettingsTest, SetupDerivesTheFrameValues) {
  NPitchSettings s;
  s.holdTime = 0.1;
  // A speed of zero does not turn stabilization off; it gives the slowest change, as the values
  // below show.
  s.stabilizationSpeed = 0;
  s.Setup(0.5, 48000, 1024);
  EXPECT_EQ(s.overlapSamples, 512);
  EXPECT_DOUBLE_EQ(s.overlapFraction, 0.5);
  EXPECT_DOUBLE_EQ(s.hopFraction, 0.5);
  // A tone one bin up turns by 2 * pi times the hop fraction per hop, which is pi for a hop of
  // half a frame.
  EXPECT_DOUBLE_EQ(s.expectedPhaseAdvance, std::numbers::pi);
  EXPECT_DOUBLE_EQ(s.binWidth, 46.875);
  EXPECT_DOUBLE_EQ(s.binsPerHertz, 1024 / 48000.0);
  EXPECT_EQ(s.firstBin, 0);
  EXPECT_EQ(s.lastBin, 22);   // ceil(1000 / 46.875)
  EXPECT_EQ(s.holdFrames, 9); // 0.1 s at 93.75 frames per second
  EXPECT_TRUE(s.stabilizationOn);
  // The allowed change is 512 * 0.01 / 48000 per frame, multiplied by the 9 frames of the hold
  // time: 0.00096 in all.
  EXPECT_DOUBLE_EQ(s.maxChange, 512 * 0.01 / 48000 * 9);
  // Twice the frame length, the size AutocorrelationPeriod asks for.
  EXPECT_EQ(s.transform.size, 2048);
  EXPECT_EQ(s.magnitudes.Count(), 512);
  EXPECT_EQ(s.frequencies.Count(), 512);
  // -1 marks that nothing has been tracked or reported yet.
  EXPECT_EQ(s.trackedBin, -1);
  EXPECT_EQ(s.resultBin, -1);
  EXPECT_EQ(s.resultFrequency, -1.0);

  // 100000 Hz would be bin 2133, far beyond the 512 bins, so the first bin is held at 511. The
  // last bin, 22 until now, is raised with it so that the range never turns empty.
  s.minFrequency = 100000;
  s.UpdateBinRange();
  EXPECT_EQ(s.firstBin, 511);
  EXPECT_EQ(s.lastBin, 511);
}

TEST(NPitchSettingsTest, AutocorrelationFindsTheSinePeriodAndSilence) {
  NFFT fft;
  fft.SetSize(2048);
  std::vector<float> frame(1024);
  for (int32_t t = 0; t < 1024; ++t)
    frame[t] = static_cast<float>(std::sin(2 * std::numbers::pi * t / 100));
  int32_t periods = 0;
  std::vector<float> work(2048);
  // The transform must have size 2n, and the work buffer here holds 2n floats. A period of 100
  // samples fits 10.24 times into 1024, reported as 10 periods.
  EXPECT_EQ(AutocorrelationPeriod(1024, frame.data(), &periods, fft, work.data()), 100);
  EXPECT_EQ(periods, 10);
  std::vector<float> silence(1024, 0.0f);
  EXPECT_EQ(AutocorrelationPeriod(1024, silence.data(), &periods, fft, work.data()), -1);
  EXPECT_EQ(periods, -1);
  NFFT wrong;
  wrong.SetSize(1024); // not 2n: no estimate
  EXPECT_EQ(AutocorrelationPeriod(1024, frame.data(), &periods, wrong, work.data()), -1);
}

struct ModeCase {
  int32_t mode;
  double wantBin;
};

class NPitchModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(NPitchModeTest, ALouderOctave) {
  NPitchAnalyzer analyzer;
  SetUpAnalyzer(analyzer, GetParam().mode);
  ToneSource tone;
  // The octave at bin 20 is three times as loud as the fundamental at bin 10. The mode for the
  // loudest frequency reports the octave, while the other two still find the fundamental.
  const std::vector<float> x = tone.Next(8 * kN, {{10, 0.1}, {20, 0.3}});
  analyzer.Process(x.data(), static_cast<int32_t>(x.size()));
  EXPECT_NEAR(analyzer.settings.resultFrequency, GetParam().wantBin * kBinHz, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Modes, NPitchModeTest,
                         ::testing::Values(ModeCase{kPitchRobust, 10}, ModeCase{kPitchSpectrum, 10},
                                           ModeCase{kPitchLoudestFrequency, 20}));

TEST(NPitchAnalyzerTest, RobustTracksOnlyBelowAMaximumOf5001Hz) {
  for (double maximum : {1000.0, 5001.0}) {
    NPitchAnalyzer analyzer;
    analyzer.settings.maxFrequency = maximum;
    SetUpAnalyzer(analyzer, kPitchRobust);
    ToneSource tone;
    const std::vector<float> x = tone.Next(6 * kN, {{12, 0.2}});
    analyzer.Process(x.data(), static_cast<int32_t>(x.size()));
    // At 5001 the period from the autocorrelation is no longer used, yet the result stays the same
    // because the spectrum alone finds the tone.
    EXPECT_EQ(analyzer.settings.periodValid, maximum < 5001) << maximum;
    EXPECT_NEAR(analyzer.settings.resultFrequency, 12 * kBinHz, 0.5) << maximum;
  }
}

TEST(NPitchAnalyzerTest, SilenceKeepsThePreviousResultAndAllocatesNothing) {
  NPitchAnalyzer analyzer;
  SetUpAnalyzer(analyzer, kPitchRobust);
  ToneSource tone;
  const std::vector<float> x = tone.Next(6 * kN, {{12, 0.2}});
  analyzer.Process(x.data(), static_cast<int32_t>(x.size()));
  EXPECT_NEAR(analyzer.settings.resultFrequency, 12 * kBinHz, 0.5);
  const std::vector<float> silence(6 * kN, 0.0f);
  analyzer.Process(silence.data(), kN); // the frames still holding the tone
  // Taken only after one frame length of silence, because frames that hold part of the tone may
  // still move the result.
  const double found = analyzer.settings.resultFrequency;
  EXPECT_EQ(allocationtest::AllocationsDuring(
                [&] { analyzer.Process(silence.data(), static_cast<int32_t>(silence.size())); }),
            0);
  EXPECT_EQ(analyzer.settings.resultFrequency, found);
}

// Set up on one thread, fed on another: the feeding thread's first frames
// allocate nothing either.
TEST(NPitchAnalyzerTest, AFeedingThreadsFirstFramesAllocateNothing) {
  NPitchAnalyzer analyzer;
  SetUpAnalyzer(analyzer, kPitchRobust);
  ToneSource tone;
  const std::vector<float> x = tone.Next(4 * kN, {{12, 0.2}});
  // Starts at -1 so that a count that was never taken cannot pass for zero.
  int64_t allocations = -1;
  std::thread feeder([&] {
    // The counting happens inside the thread, around the very first Process call it makes.
    allocations = allocationtest::AllocationsDuring(
        [&] { analyzer.Process(x.data(), static_cast<int32_t>(x.size())); });
  });
  feeder.join();
  EXPECT_EQ(allocations, 0);
  EXPECT_NEAR(analyzer.settings.resultFrequency, 12 * kBinHz, 0.5);
}

// Results after each hop once the tone moves from bin 10 to bin 16.
std::vector<double> ResultsAfterAJump(NPitchAnalyzer& analyzer) {
  ToneSource tone;
  const std::vector<float> before = tone.Next(8 * kN, {{10, 0.2}});
  analyzer.Process(before.data(), static_cast<int32_t>(before.size()));
  std::vector<double> results;
  // Each call brings exactly one hop, so entry i is the result after i + 1 new frames.
  for (int32_t hop = 0; hop < 12; ++hop) {
    const std::vector<float> x = tone.Next(kHop, {{16, 0.2}});
    analyzer.Process(x.data(), kHop);
    results.push_back(analyzer.settings.resultFrequency);
  }
  return results;
}

// Gives the index of the first result within 1 Hz of the frequency, or -1 if there is none.
int32_t FirstHopAt(const std::vector<double>& results, double frequency) {
  for (size_t i = 0; i < results.size(); ++i)
    if (std::fabs(results[i] - frequency) < 1) return static_cast<int32_t>(i);
  return -1;
}

TEST(NPitchAnalyzerTest, HoldReportsAJumpOnlyOnceItLasts) {
  NPitchAnalyzer plain;
  plain.settings.mode = kPitchSpectrum;
  SetUpAnalyzer(plain, kPitchSpectrum);
  const int32_t without = FirstHopAt(ResultsAfterAJump(plain), 16 * kBinHz);

  NPitchAnalyzer held;
  // Four hops written as a time, about 0.093 s, which Setup turns back into 4 frames.
  held.settings.holdTime = 4 * kHop / kRate;
  SetUpAnalyzer(held, kPitchSpectrum);
  ASSERT_EQ(held.settings.holdFrames, 4);
  const std::vector<double> results = ResultsAfterAJump(held);
  const int32_t with = FirstHopAt(results, 16 * kBinHz);
  ASSERT_GE(without, 0);
  ASSERT_GE(with, 0);
  // Both runs see the same signal, so the difference is the delay caused by the hold alone.
  EXPECT_GE(with - without, 3);
  for (int32_t i = 0; i < with; ++i)
    EXPECT_NEAR(results[i], 10 * kBinHz, 1) << i;
}

TEST(NPitchAnalyzerTest, StabilizationLimitsTheChangePerFrame) {
  NPitchAnalyzer analyzer;
  analyzer.settings.stabilizationSpeed = 0;
  SetUpAnalyzer(analyzer, kPitchSpectrum);
  // About 0.00023 decades. The step from bin 10 to bin 16 is log10(1.6), about 0.204 decades, so
  // eight hops cover only a small part of it.
  const double limit = kHop * 0.01 / kRate; // decades per frame
  EXPECT_DOUBLE_EQ(analyzer.settings.maxChange, limit);
  ToneSource tone;
  const std::vector<float> before = tone.Next(8 * kN, {{10, 0.2}});
  analyzer.Process(before.data(), static_cast<int32_t>(before.size()));
  double previous = analyzer.settings.resultFrequency;
  const double start = previous;
  // The logarithms below need a positive start, and the -1 of an analyzer without a result must
  // not get that far.
  ASSERT_GT(previous, 1);
  for (int32_t hop = 0; hop < 8; ++hop) {
    const std::vector<float> x = tone.Next(kHop, {{16, 0.2}});
    analyzer.Process(x.data(), kHop);
    const double now = analyzer.settings.resultFrequency;
    EXPECT_LE(std::fabs(std::log10(now) - std::log10(previous)), limit + 1e-12);
    previous = now;
  }
  // At least four of the eight possible steps must have been taken, since the first frames after
  // the jump still contain the old tone.
  EXPECT_GT(previous, start * std::pow(10.0, 4 * limit)); // on its way up, slowly
  EXPECT_LT(previous, 16 * kBinHz);
}

} // namespace
