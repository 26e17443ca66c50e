/*
 * Checks how NSpectrumMapper turns the bins of a spectrum into points spaced evenly on a
 * logarithmic frequency axis. Setup computes the frequencies, their fractional bin positions and
 * the number of bins the caller must supply; Map then fills one output per point from them. Points
 * below interpolatedCount are interpolated between bins, while later ones reduce a range of bins
 * to its maximum or mean. Map's first flag picks the maximum over the mean, and the second allows
 * cubic interpolation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/spectral/NSpectrumMapper.h"
#include "tests/AllocationCounter.h"

namespace {

TEST(NSpectrumMapperTest, SetupPlacesLogSpacedPointsOnBins) {
  NSpectrumMapper mapper;
  const int32_t bins = mapper.Setup(1024, 64, 44100, 20, 20000);
  ASSERT_EQ(mapper.pointCount, 64);
  EXPECT_NEAR(mapper.frequencies[0], 20, 1e-4);
  EXPECT_NEAR(mapper.frequencies[63], 20000, 0.01);
  // The 64 points have 63 steps over 3 decades, so 21 steps are one decade: 200 Hz. The density
  // below divides the point count, not the step count, by the decades.
  EXPECT_NEAR(mapper.frequencies[21], std::pow(10.0, std::log10(20) + 21 * 3.0 / 63), 1e-3);
  EXPECT_NEAR(mapper.pointsPerDecade, 64 / 3.0, 1e-9);
  for (int32_t i = 0; i < 64; ++i)
    EXPECT_NEAR(mapper.positions[i], mapper.frequencies[i] * 1024 / 44100.0, 1e-4);
  // The first point more than a bin above its predecessor ends the
  // interpolated points.
  int32_t m = 64;
  for (int32_t v = 1; v < 64 && m == 64; ++v)
    if (mapper.positions[v] - mapper.positions[v - 1] > 1) m = v;
  EXPECT_EQ(mapper.interpolatedCount, m);
  EXPECT_GT(m, 1);
  EXPECT_LT(m, 64);
  // The last position is 20000 * 1024 / 44100 = 464.4. Interpolating there would read bins 464 and
  // 465, which takes 466 bins counted from 0.
  EXPECT_EQ(bins, static_cast<int32_t>(mapper.positions[63]) + 2);
  EXPECT_EQ(mapper.binsNeeded, bins);
  EXPECT_EQ(mapper.work.Count(), 512);

  EXPECT_EQ(mapper.Setup(1024, 64, 44100, 20, 20000), 0); // unchanged
  EXPECT_EQ(mapper.Setup(2048, 64, 44100, 20, 20000),
            static_cast<int32_t>(mapper.frequencies[63] * 2048 / 44100.0) + 2);
}

TEST(NSpectrumMapperTest, InvalidSetupsMapZeros) {
  struct Case {
    int32_t points;
    double rate, low, high;
  };
  // In turn: a single point spans no interval, a low limit of 0 has no logarithm, the limits are
  // reversed, and half the sample rate lies below the low limit.
  for (const Case& c : {Case{1, 44100, 20, 20000}, Case{16, 44100, 0, 20000},
                        Case{16, 44100, 200, 100}, Case{16, 1, 20, 20000}}) {
    NSpectrumMapper mapper;
    EXPECT_EQ(mapper.Setup(1024, c.points, c.rate, c.low, c.high), 0);
    // The output starts at 7 so that zeros prove Map wrote them.
    std::vector<float> spectrum(600, 1.0f), out(c.points, 7.0f);
    mapper.Map(spectrum.data(), out.data(), true, false);
    for (float v : out)
      EXPECT_EQ(v, 0.0f);
  }
}

TEST(NSpectrumMapperTest, AZeroBinIsTakenAsTinyBeforeTheLogarithm) {
  NSpectrumMapper mapper;
  mapper.Setup(1024, 256, 44100, 20, 20000);
  std::vector<float> spectrum(mapper.binsNeeded, 1.0f), out(256);
  spectrum[0] = 0;
  mapper.Map(spectrum.data(), out.data(), true, false);
  // Point 0 lies between bins 0 and 1: exp((1 - f) ln 1e-15).
  const float f = mapper.positions[0];
  ASSERT_LT(f, 1.0f);
  EXPECT_NEAR(std::log(out[0]), (1 - f) * std::log(1e-15f), 1e-3);
  for (float v : out)
    EXPECT_TRUE(std::isfinite(v));
}

TEST(NSpectrumMapperTest, InterpolationIsCubicOnlyNextToPeaks) {
  NSpectrumMapper mapper;
  mapper.Setup(256, 128, 44100, 20, 20000);
  const int32_t m = mapper.interpolatedCount;
  std::vector<float> spectrum(mapper.binsNeeded, 1.0f), out(128);
  // One bin below the last interpolated point, so the peak lies where points are still
  // interpolated. Here m is 94, position 93 is 18.27 and the peak falls on bin 17.
  const int32_t peak = static_cast<int32_t>(mapper.positions[m - 1]) - 1;
  ASSERT_GE(peak, 3);
  spectrum[peak] = 5;
  mapper.Map(spectrum.data(), out.data(), true, true);
  bool cubicSeen = false;
  for (int32_t v = 0; v < m; ++v) {
    const float x = mapper.positions[v];
    const int32_t d = static_cast<int32_t>(x);
    const float f = x - d;
    const float straight = spectrum[d] + f * (spectrum[d + 1] - spectrum[d]);
    if (d == peak || d + 1 == peak) {
      // Curve and line meet at a bin, so points almost on one prove nothing. A single clearly
      // curved point is enough.
      if (d >= 1 && f > 0.05f) cubicSeen |= std::fabs(out[v] - straight) > 1e-3f;
    } else {
      EXPECT_NEAR(out[v], straight, 1e-6) << v;
    }
  }
  EXPECT_TRUE(cubicSeen);
}

TEST(NSpectrumMapperTest, ReducedPointsTakeTheMaximumOrTheMean) {
  NSpectrumMapper mapper;
  mapper.Setup(4096, 32, 44100, 20, 20000);
  const int32_t v = 31;
  ASSERT_LT(mapper.interpolatedCount, v);
  // Point v covers the bins from first up to but not including end, here 1486 to 1856. The mean
  // therefore spreads the 8 over 371 bins, zeros included.
  const int32_t first = static_cast<int32_t>(mapper.positions[v - 1]);
  const int32_t end = static_cast<int32_t>(mapper.positions[v]);
  ASSERT_GT(end - first, 1);
  std::vector<float> spectrum(mapper.binsNeeded, 0.0f), out(32);
  spectrum[first + 1] = 8;
  EXPECT_EQ(allocationtest::AllocationsDuring(
                [&] { mapper.Map(spectrum.data(), out.data(), true, false); }),
            0);
  EXPECT_EQ(out[v], 8.0f);
  mapper.Map(spectrum.data(), out.data(), false, false);
  EXPECT_FLOAT_EQ(out[v], 8.0f / (end - first));
}

TEST(NSpectrumMapperTest, PointsHeldBelowNyquistEndInZeros) {
  NSpectrumMapper mapper;
  mapper.Setup(1024, 64, 8000, 20, 20000); // everything above 3999 Hz shares a position
  std::vector<float> spectrum(mapper.binsNeeded, 2.0f), out(64, -1.0f);
  mapper.Map(spectrum.data(), out.data(), true, true);
  int32_t firstRepeat = 64;
  // Low points may share a bin too, such as positions 2.56 and 2.86, but they are interpolated and
  // keep a value. Only past interpolatedCount does a repeated bin mean an empty range, and so a
  // zero.
  for (int32_t v = 1; v < 64 && firstRepeat == 64; ++v)
    if (static_cast<int32_t>(mapper.positions[v]) ==
            static_cast<int32_t>(mapper.positions[v - 1]) &&
        v >= mapper.interpolatedCount)
      firstRepeat = v;
  ASSERT_LT(firstRepeat, 64);
  for (int32_t v = 0; v < 64; ++v)
    EXPECT_EQ(out[v], v < firstRepeat ? 2.0f : 0.0f) << v;
}

TEST(NSpectrumMapperTest, FreeEmptiesTheArraysAndMapsNothing) {
  NSpectrumMapper mapper;
  mapper.Setup(1024, 16, 44100, 20, 20000);
  mapper.Free();
  EXPECT_EQ(mapper.frequencies.Count(), 0);
  EXPECT_EQ(mapper.positions.Count(), 0);
  EXPECT_EQ(mapper.work.Count(), 0);
  EXPECT_EQ(mapper.spectrumCopy.Count(), 0);
  // The arguments are the same as before Free, so a result above 0 shows that Free also drops the
  // remembered setup. Otherwise Setup would return 0 and leave the arrays empty.
  EXPECT_GT(mapper.Setup(1024, 16, 44100, 20, 20000), 0);
}

} // namespace
