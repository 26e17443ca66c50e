/*
 * Checks the filter designs behind the crossover by their numbers: the recursive sections, their
 * state bank and the linear-phase kernels. Helpers turn a design into an impulse response or a
 * magnitude, and the tests compare these with the sum over the bands or with an all-pass
 * reference. Kernels come either straight from the split frequencies or from a finished recursive
 * design, which then has to be made first. Several tests sweep modes, rates or split layouts, so a
 * trace names the case that failed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "core/containers/NException.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "multiband/crossover/NCrossoverBuild.h"
#include "multiband/crossover/NIIRCrossover.h"
#include "multiband/crossover/NLinearPhaseCrossover.h"
#include "tests/AllocationCounter.h"

namespace {

constexpr double kCrossoverRate = 48000;

std::vector<float> Impulse(int32_t n) {
  std::vector<float> x(static_cast<size_t>(n), 0.0f);
  x[0] = 1.0f;
  return x;
}

// Uses a new bank for each call, so no memory from another band or call reaches the response. The
// impulse is filtered in place.
std::vector<float> BandResponse(NIIRCrossover& iir, int32_t band, int32_t n) {
  NCrossoverStateBank bank;
  std::vector<float> x = Impulse(n);
  iir.RenderBand(bank, band, x.data(), n);
  return x;
}

// |H(e^jw)| of one section (feedback with a plus sign).
double SectionMagnitude(const NBiquadFilter& s, double w) {
  const std::complex<double> z1 = std::polar(1.0, -w);
  const std::complex<double> z2 = z1 * z1;
  return std::abs((s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 - s.a1 * z1 - s.a2 * z2));
}

// The product over the set's sections; a set with no sections gives 1 and so changes nothing.
double SetMagnitude(const NCrossoverSectionSet& set, double w) {
  double m = 1;
  for (int32_t k = 0; k < set.count; ++k)
    m *= SectionMagnitude(set.sections[k], w);
  return m;
}

// The band chain's magnitude at 24 dB/oct and above: every set twice.
double ChainMagnitude(const NIIRCrossover& iir, int32_t band, double w) {
  double m = 1;
  // A band passes the high pass of the split below it and the low passes of all splits above it.
  // With three bands, band 0 uses low passes 0 and 1, band 1 uses high pass 0 and low pass 1, and
  // band 2 uses high pass 1 alone.
  if (band >= 1) m *= SetMagnitude(iir.highPass[static_cast<size_t>(band - 1)], w);
  for (int32_t j = band; j < iir.bandCount - 1; ++j)
    m *= SetMagnitude(iir.lowPass[static_cast<size_t>(j)], w);
  // The square stands for the second run through the same sets.
  return m * m;
}

// Magnitudes of a real sequence's spectrum at bins 0 .. n/2 (n a power of two).
std::vector<double> Magnitudes(const float* x, int32_t n) {
  std::vector<double> m(static_cast<size_t>(n / 2 + 1));
  for (int32_t b = 0; b <= n / 2; ++b) {
    std::complex<double> sum = 0;
    // A plain sum in double precision, slow but independent of the transforms in the code under
    // test. The product starts with a double, so b * i is not formed as an integer.
    for (int32_t i = 0; i < n; ++i)
      sum += static_cast<double>(x[i]) * std::polar(1.0, -2 * std::numbers::pi * b * i / n);
    m[static_cast<size_t>(b)] = std::abs(sum);
  }
  return m;
}

} // namespace

TEST(IIRCrossover, DesignFillsTheSectionSetsOfEachMode) {
  struct Case {
    int32_t mode;
    int32_t sections;
    int32_t allPass;
    int32_t lowType;
    double firstQ;
  };
  // From mode 3 on, the first Q is that of a Butterworth filter with n sections, 1 / (2 sin(pi /
  // 4n)): 0.7071 for one section, 1.3066 for two and 3.1962 for five. The comparison below allows
  // almost no rounding, so the digits in the table have to match those in the design.
  const Case cases[] = {{0, 1, 0, 14, 0.5},         {1, 1, 0, 12, 0.5},
                        {2, 1, 1, 4, 0.5},          {3, 1, 1, 4, 0.7071067812},
                        {4, 2, 2, 4, 1.3065629649}, {7, 5, 5, 4, 3.1962266107}};
  const double f[] = {200, 2000};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    NIIRCrossover iir;
    iir.Design(3, f, kCrossoverRate, c.mode);
    ASSERT_EQ(iir.highPass.size(), 2u);
    ASSERT_EQ(iir.allPass.size(), 3u);
    EXPECT_EQ(iir.lowPass[1].count, c.sections);
    EXPECT_EQ(iir.allPass[1].count, c.allPass);
    EXPECT_EQ(iir.lowPass[1].sections[0].type, c.lowType);
    EXPECT_DOUBLE_EQ(iir.lowPass[1].sections[0].frequency, 2000);
    EXPECT_DOUBLE_EQ(iir.highPass[0].sections[0].q, c.firstQ);
  }
}

// Two bands add up to the split point's phase all-pass (run once): at
// 12 dB/oct with the inverted upper band, from 24 dB/oct as Linkwitz-Riley
// pairs. The 12 dB/oct all-pass is the bilinear one, so the match holds at
// every split frequency.
TEST(IIRCrossover, TwoBandsSumToThePhaseAllPass) {
  const int32_t n = 4096;
  for (int32_t mode = 2; mode <= 7; ++mode)
    for (double split : {100.0, 1000.0, 18000.0}) {
      SCOPED_TRACE(std::to_string(mode) + " at " + std::to_string(split));
      NIIRCrossover iir;
      iir.Design(2, &split, kCrossoverRate, mode);
      std::vector<float> sum = BandResponse(iir, 0, n);
      const std::vector<float> upper = BandResponse(iir, 1, n);
      for (int32_t i = 0; i < n; ++i)
        sum[static_cast<size_t>(i)] += upper[static_cast<size_t>(i)];
      std::vector<float> allPass = Impulse(n);
      // Five states are enough for the longest cascade in the loop, the five sections of mode 7.
      std::vector<NBiquadState> states(5, NBiquadState{});
      gSimdKernels.BiquadCascadeProcess(iir.allPass[0].sections, states.data(),
                                        iir.allPass[0].count, allPass.data(), allPass.data(), n,
                                        false);
      // The sum of the bands is the negated all-pass in mode 2, because its upper band is
      // inverted, and the plain all-pass in the modes above.
      const float sign = mode == 2 ? -1.0f : 1.0f;
      double worst = 0;
      for (int32_t i = 0; i < n; ++i)
        worst = std::max(worst, std::fabs(static_cast<double>(sum[i] - sign * allPass[i])));
      EXPECT_LT(worst, 1e-5);
    }
}

// The highest split, 20 kHz, lies at or above half of a rate below 40 kHz:
// every band stays stable and its impulse response dies away.
TEST(IIRCrossover, ASplitAtOrAboveHalfTheRateGivesStableBands) {
  const double split = 20000;
  // Half of these rates is 11025, 16000 and 20000, so the split lies above the limit twice and
  // exactly on it once.
  for (double rate : {22050.0, 32000.0, 40000.0})
    for (int32_t mode = 0; mode <= 7; ++mode) {
      SCOPED_TRACE(std::to_string(mode) + " at " + std::to_string(rate));
      NIIRCrossover iir;
      iir.Design(2, &split, rate, mode);
      for (int32_t band : {0, 1}) {
        const std::vector<float> response = BandResponse(iir, band, 4096);
        float peak = 0, tail = 0;
        for (int32_t i = 0; i < 4096; ++i) {
          // The first 3072 samples count towards the peak and the last 1024 towards the tail. A
          // pole on or outside the unit circle would keep the tail from falling below its limit.
          float& worst = i < 3072 ? peak : tail;
          worst = std::max(worst, std::fabs(response[i]));
        }
        EXPECT_LT(peak, 2) << band;
        EXPECT_LT(tail, 1e-3) << band;
      }
    }
}

TEST(IIRCrossover, RenderBandWithASizedBankAllocatesNothing) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP();
  const double f[] = {100, 300, 1000, 3000, 8000};
  NIIRCrossover iir;
  iir.Design(6, f, kCrossoverRate, 7);
  NCrossoverStateBank bank;
  // Sized before the count starts, for the same six bands as the design, so that rendering finds
  // its records in place. The blocks run from 1 to 496 samples and stay inside the buffer of 512.
  bank.SizeFor(6);
  std::vector<float> block(512, 0.25f);
  const int64_t blocks = allocationtest::AllocationsDuring([&] {
    for (int32_t i = 0; i < 100; ++i)
      iir.RenderBand(bank, i % 6, block.data(), 1 + i * 5);
  });
  EXPECT_EQ(blocks, 0);
}

TEST(CrossoverStateBank, SizingKeepsTheSameCountAndZeroesAnother) {
  NCrossoverStateBank bank;
  bank.SizeFor(3);
  EXPECT_EQ(bank.RecordCount(), 36);
  bank.Record(5)->state[0].v[0] = 1;
  // Asking for the same band count again must leave the filter memory alone, so that a rebuild
  // does not interrupt the sound.
  bank.SizeFor(3);
  EXPECT_EQ(bank.Record(5)->state[0].v[0], 1);
  // Record 5 exists for both band counts. It still has to read zero, which shows that a change of
  // count clears the old contents and does not just cut the list short.
  bank.SizeFor(2);
  EXPECT_EQ(bank.RecordCount(), 16);
  EXPECT_EQ(bank.Record(5)->state[0].v[0], 0);
  bank.Empty();
  EXPECT_EQ(bank.RecordCount(), 0);
}

// Every FFT type, 2 to 6 bands, default and stress layouts: the kernels add
// up to a unit impulse at K/2.
TEST(LinearPhaseCrossover, BandsSumToAUnitImpulseInEveryLayout) {
  const std::vector<std::vector<double>> defaults = {
      {1000}, {200, 2000}, {200, 1000, 5000}, {100, 500, 2000, 8000}, {100, 300, 1000, 3000, 8000}};
  struct Type {
    int32_t type;
    int32_t mode;
  };
  const Type types[] = {{kCrossoverLinearPhase, 0}, {kCrossoverHybrid, 0},
                        {kCrossoverAnalogLP, 2},    {kCrossoverAnalogLP, 3},
                        {kCrossoverAnalogLP, 4},    {kCrossoverAnalogLP, 5},
                        {kCrossoverAnalogLP, 6},    {kCrossoverAnalogLP, 7}};
  for (const Type& t : types)
    for (int32_t n = 2; n <= 6; ++n) {
      // The layouts are the default splits, all splits at 20, at 20000 or at 1000, and splits one
      // octave apart. Equal splits leave the inner bands without any width, yet the sum has to
      // hold.
      std::vector<std::vector<double>> layouts = {defaults[static_cast<size_t>(n - 2)],
                                                  std::vector<double>(n - 1, 20.0),
                                                  std::vector<double>(n - 1, 20000.0),
                                                  std::vector<double>(n - 1, 1000.0),
                                                  {}};
      // Doubles from 20, so six bands get 20, 40, 80, 160 and 320.
      for (int32_t i = 0; i < n - 1; ++i)
        layouts.back().push_back(20.0 * (1 << i));
      for (size_t l = 0; l < layouts.size(); ++l) {
        SCOPED_TRACE("type " + std::to_string(t.type) + " mode " + std::to_string(t.mode) + ", " +
                     std::to_string(n) + " bands, layout " + std::to_string(l));
        NLinearPhaseCrossover crossover;
        int32_t k = LinearPhaseKernelLength(kCrossoverRate);
        // This type derives its kernels from a recursive design, which must be ready before
        // DesignFromIIR. The kernel length then depends on the mode as well as the rate.
        if (t.type == kCrossoverAnalogLP) {
          NIIRCrossover iir;
          iir.Design(n, layouts[l].data(), kCrossoverRate, t.mode);
          k = AnalogLPKernelLength(t.mode, kCrossoverRate);
          crossover.DesignFromIIR(n, iir, k);
        } else {
          crossover.Design(n, layouts[l].data(), kCrossoverRate, k, t.type == kCrossoverHybrid);
        }
        std::vector<double> sum(static_cast<size_t>(k), 0.0);
        for (const auto& kernel : crossover.kernels) {
          ASSERT_EQ(kernel->coefficients.Count(), k);
          // The transform is twice the kernel's length, which leaves room to convolve a block of K
          // samples without wrap-around.
          ASSERT_EQ(kernel->fftSize, 2 * k);
          for (int32_t i = 0; i < k; ++i)
            sum[static_cast<size_t>(i)] += kernel->coefficients[i];
        }
        double worst = 0;
        for (int32_t i = 0; i < k; ++i)
          worst = std::max(worst, std::fabs(sum[static_cast<size_t>(i)] - (i == k / 2 ? 1 : 0)));
        EXPECT_LT(worst, 1e-5);
      }
    }
}

TEST(LinearPhaseCrossover, TwoBandsAreALowPassAndItsExactComplement) {
  const double split = 1000;
  const int32_t k = 2048;
  NLinearPhaseCrossover crossover;
  crossover.Design(2, &split, kCrossoverRate, k, false);
  const NResampler& low = *crossover.kernels[0];
  const NResampler& high = *crossover.kernels[1];
  // The middle coefficient of an ideal low pass is twice the split over the rate, here 2000 /
  // 48000, about 0.0417.
  EXPECT_FLOAT_EQ(low.coefficients[k / 2], static_cast<float>(2 * split / kCrossoverRate));
  // Starts beside the centre and stops before K/2, since coefficient 0 has no partner at the other
  // end.
  for (int32_t n = 1; n < k / 2; ++n)
    ASSERT_EQ(low.coefficients[k / 2 - n], low.coefficients[k / 2 + n]) << n;
  EXPECT_NEAR(Magnitudes(low.coefficients.Items(), k)[0], 1.0, 1e-5);
  // Compared without tolerance: the high band has to be the unit impulse minus the stored low
  // band, so the two cancel down to the last bit.
  for (int32_t i = 0; i < k; ++i)
    ASSERT_EQ(high.coefficients[i], i == k / 2 ? 1.0f - low.coefficients[i] : -low.coefficients[i])
        << i;
}

TEST(LinearPhaseCrossover, HybridShortensEachSplitToItsPeriods) {
  struct Case {
    double split;
    int32_t length;
  };
  // The lengths fit 12.5 periods of the split plus one: 1000 Hz has 48 samples a period, giving
  // 601, and 10000 Hz gives 61. At 100 Hz that would be 6001, so the length stops at K/2 + 1 =
  // 1025.
  for (const Case c : {Case{1000, 601}, Case{100, 1025}, Case{10000, 61}}) {
    SCOPED_TRACE(c.split);
    NLinearPhaseCrossover crossover;
    crossover.Design(2, &c.split, kCrossoverRate, 2048, true);
    EXPECT_EQ(crossover.kernels[0]->designLength, c.length);
    // The shortened kernel stays centred on 1024. For a length of 601 it begins at 1024 - 300 =
    // 724, so 723 must be zero and 724 must not.
    EXPECT_EQ(crossover.kernels[0]->coefficients[1024 - c.length / 2 - 1], 0.0f);
    EXPECT_NE(crossover.kernels[0]->coefficients[1024 - c.length / 2], 0.0f);
  }
}

// "Analog LP" at 24 dB/oct: each kernel has its band chain's magnitude and
// is symmetric about K/2 (a pure delay of K/2).
TEST(LinearPhaseCrossover, AnalogBandsKeepTheChainMagnitudeWithLinearPhase) {
  const double f[] = {200, 2000};
  NIIRCrossover iir;
  iir.Design(3, f, kCrossoverRate, kAnalogMode24db);
  const int32_t k = AnalogLPKernelLength(kAnalogMode24db, kCrossoverRate);
  ASSERT_EQ(k, 2048);
  NLinearPhaseCrossover crossover;
  crossover.DesignFromIIR(3, iir, k);
  for (int32_t band = 0; band < 3; ++band) {
    SCOPED_TRACE(band);
    const NResampler& kernel = *crossover.kernels[static_cast<size_t>(band)];
    for (int32_t n = 1; n < k / 2; ++n)
      ASSERT_NEAR(kernel.coefficients[k / 2 - n], kernel.coefficients[k / 2 + n], 1e-6) << n;
    const std::vector<double> m = Magnitudes(kernel.coefficients.Items(), k);
    // Every seventh bin is enough to follow the curve. Bin b stands for the angle 2 pi b / K, at
    // which the chain's magnitude is worked out.
    for (int32_t b = 0; b <= k / 2; b += 7)
      ASSERT_NEAR(m[static_cast<size_t>(b)],
                  ChainMagnitude(iir, band, 2 * std::numbers::pi * b / k), 1e-4)
          << b;
  }
}

TEST(LinearPhaseCrossover, AnalogDesignRefusesAKernelLengthThatIsNoPowerOfTwo) {
  const double f = 1000;
  NIIRCrossover iir;
  iir.Design(2, &f, kCrossoverRate, kAnalogMode24db);
  NLinearPhaseCrossover crossover;
  // The recursive design is a valid one, so the exception can be put down to the length: 1500 lies
  // between 1024 and 2048.
  EXPECT_THROW(crossover.DesignFromIIR(2, iir, 1500), NException);
}
