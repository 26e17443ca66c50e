/*
 * Tests NCrossover, which splits a signal into bands bin by bin in the spectrum, either by level
 * or by transient detection. Some tests pass interleaved spectra straight to ProcessFrame and read
 * off the band gains; others stream samples through Process, whose output lags the input by one
 * frame. Process for band 0 does the work and keeps a run for the other bands, so band 0 must be
 * called first with each new input. Settings() supplies the common configuration, and Setup may
 * write back to the record it is given.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

#include "core/containers/NException.h"
#include "dsp/spectral/NCrossover.h"
#include "tests/AllocationCounter.h"
#include "tests/dsp/TestSignals.h"

namespace {

// The callers pass one crossing level fewer than bands. An overlap of 0.875 makes the hop an
// eighth of the frame, for example 8 samples for a frame of 64.
NCrossoverSettings Settings(int32_t mode, int32_t n, int32_t bands, std::vector<double> levels,
                            int32_t channels = 1) {
  NCrossoverSettings s;
  s.mode = mode;
  s.channels = channels;
  s.stride = 1;
  s.frameLength = n;
  s.bandCount = bands;
  s.sampleRate = 44100;
  s.overlap = 0.875;
  for (double level : levels)
    s.crossingLevels.Add(level);
  s.slope = 1;
  return s;
}

// Bins are stored as interleaved pairs, with the real part at 2k and the imaginary part at 2k + 1.
float Magnitude(const float* spectrum, int32_t k) {
  return std::hypot(spectrum[2 * k], spectrum[2 * k + 1]);
}
float Phase(const float* spectrum, int32_t k) {
  return std::atan2(spectrum[2 * k + 1], spectrum[2 * k]);
}

TEST(NCrossoverTest, BandEdgesLieSixOverTheSlopeAroundEachCrossing) {
  NBandEdges edges;
  const double levels[] = {-30, -12};
  // The sign of the slope is dropped, so the half-width is 6 / 2 = 3 dB: -30 gives the edges -27
  // and -33. The edge called lower is the numerically higher one, and the last band, with no
  // crossing above it, gets 0 for both.
  edges.Set(3, levels, -2);
  EXPECT_EQ(edges.bandCount, 3);
  EXPECT_EQ(edges.slope, 2);
  ASSERT_EQ(edges.lower.Count(), 3);
  EXPECT_EQ(edges.lower[0], -27);
  EXPECT_EQ(edges.upper[0], -33);
  EXPECT_EQ(edges.lower[1], -9);
  EXPECT_EQ(edges.upper[1], -15);
  EXPECT_EQ(edges.lower[2], 0);
  EXPECT_EQ(edges.upper[2], 0);
}

TEST(NCrossoverTest, TwoBandsShareEachBinByItsLevel) {
  NCrossover crossover;
  NCrossoverSettings settings = Settings(kSpectralCrossoverLevel, 16, 2, {-30});
  crossover.Setup(settings);
  // x = magnitude / sqrt(16): bins 1, 2 and 3 at -30, -60 and -24 dB.
  struct Bin {
    int32_t k;
    double level, band0, band1; // dB
  };
  // With a slope of 1 the edges around -30 dB are -24 and -36. Band 0 loses what the level exceeds
  // -36 by, and band 1 what it falls short of -24 by. So -30 gives -6 in both, -60 gives 0 and -60
  // + 24 = -36, and -24 gives -36 + 24 = -12 and 0.
  const Bin bins[] = {{1, -30, -6, -6}, {2, -60, 0, -36}, {3, -24, -12, 0}};
  std::vector<float> in(16, 0.0f), out0(16), out1(16);
  for (const Bin& b : bins) {
    // The factor 4 is sqrt(16), which undoes the level scaling; the angle 0.3k gives each bin a
    // phase of its own to check.
    const float a = static_cast<float>(4 * std::pow(10.0, b.level / 20));
    in[2 * b.k] = a * std::cos(0.3f * b.k);
    in[2 * b.k + 1] = a * std::sin(0.3f * b.k);
  }
  float* inputs[1] = {in.data()};
  float* outputs[2] = {out0.data(), out1.data()};
  crossover.ProcessFrame(inputs, outputs, 16);
  for (const Bin& b : bins) {
    const float a = Magnitude(in.data(), b.k);
    EXPECT_NEAR(Magnitude(out0.data(), b.k) / a, std::pow(10.0, b.band0 / 20), 1e-4) << b.k;
    EXPECT_NEAR(Magnitude(out1.data(), b.k) / a, std::pow(10.0, b.band1 / 20), 1e-4) << b.k;
    // The band gains are real and positive, so the phase must come through untouched.
    EXPECT_NEAR(Phase(out0.data(), b.k), Phase(in.data(), b.k), 1e-5);
    EXPECT_NEAR(Phase(out1.data(), b.k), Phase(in.data(), b.k), 1e-5);
  }
}

// One bin alone at `level` dB through a two-band split at -30 dB: the gains
// of bands 0 and 1 in dB.
std::pair<double, double> SplitOfOneBin(NCrossoverSettings settings, int32_t k, double level) {
  NCrossover crossover;
  crossover.Setup(settings);
  std::vector<float> in(16, 0.0f), out0(16), out1(16);
  // The bin must hold a positive real value, since the gains below are logarithms of the ratio of
  // output to input.
  in[2 * k] = static_cast<float>(4 * std::pow(10.0, level / 20));
  float* inputs[1] = {in.data()};
  float* outputs[2] = {out0.data(), out1.data()};
  crossover.ProcessFrame(inputs, outputs, 16);
  return {20 * std::log10(out0[2 * k] / in[2 * k]), 20 * std::log10(out1[2 * k] / in[2 * k])};
}

TEST(NCrossoverTest, ToneTiltsAndSmoothingAveragesTheDetection) {
  NCrossoverSettings settings = Settings(kSpectralCrossoverLevel, 16, 2, {-30});
  settings.sampleRate = 320; // bin k at 20 k Hz
  settings.tone = 6.0206;    // bin 4, two octaves above 20 Hz, gains 12 dB
  // The detector sees -42.04 + 12.04 = -30 dB, the crossing itself, so both bands get -6 dB. The
  // tilt acts on detection alone; otherwise the measured gains would include the 12 dB.
  auto [low, high] = SplitOfOneBin(settings, 4, -42.04);
  EXPECT_NEAR(low, -6.0, 0.03);
  EXPECT_NEAR(high, -6.0, 0.03);

  settings.tone = 0;
  settings.smoothingWidth = 3; // a lone bin is seen at a third of its magnitude
  // A third of the magnitude is 9.54 dB less, so a bin at -20.46 dB is detected at -30. The tone
  // was set back to 0 to test the averaging alone.
  std::tie(low, high) = SplitOfOneBin(settings, 2, -30 + 20 * std::log10(3.0));
  EXPECT_NEAR(low, -6.0, 0.03);
  EXPECT_NEAR(high, -6.0, 0.03);
}

TEST(NCrossoverTest, OneBandGivesTheInputDelayedByOneFrame) {
  NCrossover crossover;
  NCrossoverSettings settings = Settings(kSpectralCrossoverLevel, 64, 1, {});
  crossover.Setup(settings);
  const int32_t length = 640;
  const std::vector<float> x = dsptest::Noise(length, 7);
  std::vector<float> y(length);
  // Blocks of 45 line up with neither the frame of 64 nor the hop of 8, and the last one holds 10
  // samples, so the output must not depend on how the caller cuts the stream.
  for (int32_t start = 0; start < length; start += 45) {
    const int32_t count = std::min(45, length - start);
    const float* in[1] = {x.data() + start};
    float* out[1] = {y.data() + start};
    crossover.Process(0, in, out, count);
  }
  for (int32_t t = 0; t < length; ++t)
    ASSERT_NEAR(y[t], t < 64 ? 0.0f : x[t - 64], 2e-5) << t;
}

// The share of a loud steady tone's energy that goes to band 1 of 2 (crossing
// at -40 dB), after the first half of the stream.
double HighBandShare(int32_t mode) {
  NCrossover crossover;
  NCrossoverSettings settings = Settings(mode, 256, 2, {-40});
  crossover.Setup(settings);
  const int32_t length = 256 * 40;
  std::vector<float> x(length), low(length), high(length);
  // Eight whole cycles per frame of 256 centre the tone on bin 8.
  for (int32_t t = 0; t < length; ++t)
    x[t] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 8 * t / 256));
  const float* in[1] = {x.data()};
  float* out0[1] = {low.data()};
  float* out1[1] = {high.data()};
  // Band 0 has to come first: it analyses the input, and the call for band 1 then copies what that
  // run left.
  crossover.Process(0, in, out0, length);
  crossover.Process(1, in, out1, length);
  double highEnergy = 0, inputEnergy = 0;
  // Skipping the first half leaves the detectors time to settle. The input is read 256 samples
  // back to match the delay, and t starts at 5120, so the index stays in range.
  for (int32_t t = length / 2; t < length; ++t) {
    highEnergy += high[t] * high[t];
    inputEnergy += x[t - 256] * x[t - 256];
  }
  return highEnergy / inputEnergy;
}

TEST(NCrossoverTest, ASteadyToneGoesToTheTonalBand) {
  EXPECT_LT(HighBandShare(kSpectralCrossoverTransient), 1e-4);
  EXPECT_GT(HighBandShare(kSpectralCrossoverLevel), 0.999); // by level it is loud
}

TEST(NCrossoverTest, LaterBandsCopyTheLastBandZeroRun) {
  NCrossover crossover;
  NCrossoverSettings settings = Settings(kSpectralCrossoverLevel, 16, 3, {-40, -20}, 2);
  crossover.Setup(settings);
  EXPECT_EQ(settings.stride, 2); // raised to the channel count, in the caller's record
  const std::vector<float> x = dsptest::Noise(64, 7);
  // Filled with 9 so that zeros found later must have been written by Process.
  std::vector<float> a(64, 9.0f), b(64, 9.0f), c(64), d(64);
  const float* in[2] = {x.data(), x.data()};
  float* out[2] = {a.data(), b.data()};
  crossover.Process(2, in, out, 8); // nothing made yet: zeros
  for (int32_t i = 0; i < 8; ++i)
    EXPECT_EQ(a[i] + b[i], 0.0f);

  float* zero[2] = {c.data(), d.data()};
  // Makes a run of 48 samples for all three bands, though only band 0 is delivered here.
  crossover.Process(0, in, zero, 48);
  std::vector<float> first(a.begin(), a.begin() + 48);
  crossover.Process(2, in, out, 48);
  // Asks for 64 samples of a 48-sample run: the first 48 are copied again, since reading does not
  // use the run up, and the last 16 become zeros.
  crossover.Process(2, in, out, 64); // longer than the run: zeros beyond
  for (int32_t i = 0; i < 48; ++i)
    EXPECT_EQ(a[i], crossover.bandBuffers.Block(2, 0)[i]);
  for (int32_t i = 48; i < 64; ++i)
    EXPECT_EQ(a[i], 0.0f);
}

TEST(NCrossoverTest, SteadyStateProcessingAllocatesNothing) {
  NCrossover crossover;
  NCrossoverSettings settings = Settings(kSpectralCrossoverTransient, 512, 3, {-40, -20}, 2);
  crossover.Setup(settings);
  const std::vector<float> x = dsptest::Noise(1024, 7);
  std::vector<float> y(1024), z(1024);
  const float* in[2] = {x.data(), x.data()};
  float* out[2] = {y.data(), z.data()};
  // The warm-up uses the largest count of the test, so the smaller and uneven blocks below fit the
  // memory already held.
  crossover.Process(0, in, out, 1024); // the band buffers and scratch blocks grow once
  EXPECT_EQ(allocationtest::AllocationsDuring([&] {
              for (int32_t count : {1024, 100, 1, 777}) {
                for (int32_t band = 0; band < 3; ++band)
                  crossover.Process(band, in, out, count);
              }
            }),
            0);
}

TEST(NCrossoverTest, ResetClearsTheDetectors) {
  NCrossover crossover;
  NCrossoverSettings settings = Settings(kSpectralCrossoverTransient, 64, 2, {-40});
  crossover.Setup(settings);
  ASSERT_EQ(crossover.detectors.size(), 1u);
  ASSERT_EQ(crossover.detectors[0].size(), 32u);
  // The reference is read again after Process and Reset, which works only while both leave the
  // detector vectors in place.
  const NTransientDetector& detector = crossover.detectors[0][3];
  // The hop is 64 / 8 = 8 samples, giving 5512.5 frames per second. The window is 0.05 * 5512.5 =
  // 275.6, cut to 275 frames, and the release is exp(-1 / 55.125), about 0.982.
  const double frameRate = 44100.0 / 8;
  EXPECT_EQ(detector.windowLength, static_cast<int32_t>(0.05 * frameRate));
  EXPECT_NEAR(detector.release, std::exp(-1 / (frameRate * 0.01)), 1e-12);
  const std::vector<float> x = dsptest::Noise(640, 7);
  std::vector<float> y(640);
  const float* in[1] = {x.data()};
  float* out[1] = {y.data()};
  crossover.Process(0, in, out, 640);
  // Shows that the detector had gathered something, without which the zeros after Reset would
  // prove nothing.
  EXPECT_NE(detector.sum, 0.0);
  crossover.Reset();
  EXPECT_EQ(detector.sum, 0.0);
  EXPECT_EQ(detector.held, 0.0);
  EXPECT_EQ(detector.ringIndex, 0);
}

TEST(NCrossoverTest, ABadFrameLengthRaisesBeforeTheBandsChange) {
  NCrossover crossover;
  NCrossoverSettings settings = Settings(kSpectralCrossoverLevel, 64, 2, {-30});
  crossover.Setup(settings);
  // Band and channel counts differ from the first setup too, so a Setup that stored them before
  // rejecting the frame length of 48 would be caught below.
  NCrossoverSettings bad = Settings(kSpectralCrossoverLevel, 48, 4, {-30, -20, -10}, 2);
  EXPECT_THROW(crossover.Setup(bad), NException);
  EXPECT_EQ(crossover.bandCount, 2);
  EXPECT_EQ(crossover.channels, 1);
}

} // namespace
