/*
 * Designs biquads through Setup and judges them by the frequency response worked out from their
 * coefficients, so no audio is run. Designed builds a filter, Response evaluates its transfer
 * function at one frequency, and Magnitude takes the size of that for comparison with Linear or a
 * closed formula. Some tests look at stored values instead: worked coefficients, the fields a
 * failed Setup leaves behind, and the Butterworth Q table, whose sections are also multiplied
 * together as a cascade.
 */
#include "dsp/filters/NBiquadDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>

#include "core/containers/NException.h"

namespace biquaddesigntest {

constexpr double kRate = 48000;
constexpr double kPi = 3.141592653589793;

// Takes q before the rate, while Setup takes the rate before q. Both are doubles, so a swap would
// compile unnoticed.
NBiquadFilter Designed(BiquadType type, double gainDb, double frequency, double q,
                       double rate = kRate) {
  NBiquadFilter filter;
  filter.Setup(static_cast<int32_t>(type), gainDb, frequency, rate, q);
  return filter;
}

// The filter's response at `frequency`, from its coefficients alone.
std::complex<double> Response(const NBiquadFilter& f, double frequency, double rate = kRate) {
  // One sample of delay at this frequency: 1 at 0 Hz and, up to rounding, -1 at half the rate.
  const std::complex<double> z1 = std::polar(1.0, -2 * kPi * frequency / rate);
  const std::complex<double> z2 = z1 * z1;
  // The feedback terms are subtracted here because a1 and a2 are stored with the sign that adds
  // past outputs: y = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2.
  return (f.b0 + f.b1 * z1 + f.b2 * z2) / (1.0 - f.a1 * z1 - f.a2 * z2);
}

double Magnitude(const NBiquadFilter& f, double frequency, double rate = kRate) {
  return std::abs(Response(f, frequency, rate));
}

double Linear(double dB) {
  return std::pow(10.0, dB / 20);
}

TEST(BiquadDesign, PeaksAndShelvesReachTheirGainWhereTheyShould) {
  for (double gainDb : {-12.0, 6.0, 15.0}) {
    const std::string where = std::to_string(gainDb) + " dB";
    EXPECT_NEAR(Magnitude(Designed(BiquadType::Peak, gainDb, 1000, 1.5), 1000), Linear(gainDb),
                1e-9)
        << where;
    // The tolerance scales with the gain here, unlike the fixed 1e-9 of the other types.
    EXPECT_NEAR(Magnitude(Designed(BiquadType::PeakNyquist, gainDb, 12000, 0.8), 12000),
                Linear(gainDb), 1e-6 * Linear(gainDb))
        << where;
    EXPECT_NEAR(Magnitude(Designed(BiquadType::LowShelf, gainDb, 300, 0.7), 0), Linear(gainDb),
                1e-9)
        << where;
    EXPECT_NEAR(Magnitude(Designed(BiquadType::HighShelf, gainDb, 3000, 0.7), kRate / 2),
                Linear(gainDb), 1e-9)
        << where;
    // The shelves leave the other end alone.
    EXPECT_NEAR(Magnitude(Designed(BiquadType::LowShelf, gainDb, 300, 0.7), kRate / 2), 1, 1e-9);
    EXPECT_NEAR(Magnitude(Designed(BiquadType::HighShelf, gainDb, 3000, 0.7), 0), 1, 1e-9);
  }
}

TEST(BiquadDesign, TheMatchedPeakHasTheAnaloguePeaksGainAtNyquist) {
  for (double f0 : {3000.0, 10000.0, 16000.0})
    for (double gainDb : {-9.0, 12.0}) {
      const double q = 0.9;
      // A squared is the linear gain: at W = 1 rest is 0 and the formula below reduces to A^2, the
      // full peak gain.
      const double A = std::pow(10.0, gainDb / 40);
      // The analogue peak (s^2 + s A/q + 1) / (s^2 + s/(A q) + 1) at s = j Nyquist/f0.
      const double W = kRate / 2 / f0;
      // For f0 = 16000 and 12 dB, W is 1.5 and rest is 1.5625, which gives an analogue gain of
      // about 2.36 at Nyquist.
      const double rest = (1 - W * W) * (1 - W * W);
      const double analogue =
          std::sqrt((rest + W * W * A * A / (q * q)) / (rest + W * W / (A * A * q * q)));
      const NBiquadFilter matched = Designed(BiquadType::PeakNyquist, gainDb, f0, q);
      EXPECT_NEAR(Magnitude(matched, kRate / 2), analogue, 1e-9) << f0 << " Hz " << gainDb;
      // The plain peak misses it.
      if (f0 > 10000) {
        EXPECT_GT(
            std::fabs(Magnitude(Designed(BiquadType::Peak, gainDb, f0, q), kRate / 2) - analogue),
            0.05);
      }
    }
}

TEST(BiquadDesign, AllPassNotchAndBandPassShapeTheirResponse) {
  const NBiquadFilter allPass = Designed(BiquadType::AllPass, 0, 2000, 0.7);
  const NBiquadFilter firstOrderAllPass = Designed(BiquadType::OnePoleAllPass, 0, 2000, 0.7);
  for (double f : {0.0, 100.0, 2000.0, 9000.0, 23999.0}) {
    EXPECT_NEAR(Magnitude(allPass, f), 1, 1e-12) << f;
  }
  EXPECT_NEAR(Magnitude(Designed(BiquadType::Notch, 0, 1500, 4), 1500), 0, 1e-12);
  EXPECT_NEAR(Magnitude(Designed(BiquadType::BandPass, 0, 1500, 4), 1500), 1, 1e-12);
  // The first-order all-pass is unit magnitude only at its ends.
  EXPECT_NEAR(Magnitude(firstOrderAllPass, 0), 1, 1e-12);
}

TEST(BiquadDesign, TheComplementTypesAddToOne) {
  for (double f0 : {100.0, 1000.0, 8000.0}) {
    const NBiquadFilter zeroLow = Designed(BiquadType::OnePoleLowPassZero, 0, f0, 1);
    const NBiquadFilter zeroHigh = Designed(BiquadType::OnePoleHighPassZero, 0, f0, 1);
    const NBiquadFilter bilinearLow = Designed(BiquadType::BilinearLowPass, 0, f0, 1);
    const NBiquadFilter bilinearHigh = Designed(BiquadType::BilinearHighPass, 0, f0, 1);
    EXPECT_NEAR(Magnitude(zeroLow, 0), 1, 1e-12) << f0;
    EXPECT_NEAR(Magnitude(bilinearLow, 0), 1, 1e-12) << f0;
    for (double f : {0.0, 50.0, f0, 5000.0, 20000.0}) {
      // The sum is taken on complex values because phase matters: halves of 0.5 - 0.5j and 0.5 +
      // 0.5j add to 1, though their magnitudes add to 1.41.
      EXPECT_NEAR(std::abs(Response(zeroLow, f) + Response(zeroHigh, f) - 1.0), 0, 1e-12) << f;
      EXPECT_NEAR(std::abs(Response(bilinearLow, f) + Response(bilinearHigh, f) - 1.0), 0, 1e-12)
          << f;
    }
    EXPECT_EQ(zeroLow.a2, 0.0);
    EXPECT_EQ(zeroLow.b2, 0.0);
  }
  EXPECT_NEAR(Magnitude(Designed(BiquadType::OnePoleLowPass, 0, 700, 1), 0), 1, 1e-12);
  EXPECT_NEAR(Magnitude(Designed(BiquadType::OnePoleHighPass, 0, 700, 1), 0), 0, 1e-12);
}

TEST(BiquadDesign, PeaksAtZeroDecibelsAreTheIdentity) {
  for (BiquadType type : {BiquadType::Peak, BiquadType::PeakNyquist}) {
    const NBiquadFilter f = Designed(type, 0, 2500, 1.2);
    EXPECT_EQ(f.b0, 1.0);
    // Numerator and denominator must cancel at 0 dB. With the stored feedback sign that means b1 =
    // -a1 and b2 = -a2.
    EXPECT_NEAR(f.b1, -f.a1, 1e-15);
    EXPECT_NEAR(f.b2, -f.a2, 1e-15);
    for (double at : {0.0, 2500.0, 20000.0})
      EXPECT_NEAR(Magnitude(f, at), 1, 1e-12);
  }
  const NBiquadFilter peak = Designed(BiquadType::Peak, 0, 2500, 1.2);
  const NBiquadFilter matched = Designed(BiquadType::PeakNyquist, 0, 2500, 1.2);
  EXPECT_EQ(matched.b1, peak.b1);
  EXPECT_EQ(matched.a2, peak.a2);
}

TEST(BiquadDesign, ALowPassAtAQuarterOfTheRateHasItsWorkedValues) {
  // Here w is pi/2, so cos w = 0 and sin w = 1. With alpha = 1 / (2 q) = 0.7071, b0 is 0.5 /
  // 1.7071 = 0.29289, b1 is twice that, and a2 is -(1 - 0.7071) / 1.7071 = -0.17157.
  const NBiquadFilter f = Designed(BiquadType::LowPass, 0, 12000, 0.7071067811865476);
  EXPECT_NEAR(f.b0, 0.2928932, 5e-8);
  EXPECT_NEAR(f.b2, 0.2928932, 5e-8);
  EXPECT_NEAR(f.b1, 0.5857864, 5e-8);
  // Not exactly 0: the cosine of the double nearest pi/2 is about 6e-17.
  EXPECT_NEAR(f.a1, 0, 1e-16);
  EXPECT_NEAR(f.a2, -0.1715729, 5e-8);
  EXPECT_TRUE(f.dirty);
  EXPECT_EQ(f.type, 4);
  EXPECT_DOUBLE_EQ(f.w, kPi / 2);
}

TEST(BiquadDesign, AnInvalidTypeRaisesAndKeepsTheCoefficients) {
  for (int32_t type : {-1, 16}) {
    NBiquadFilter f = Designed(BiquadType::LowPass, 0, 1000, 0.7);
    // Cleared so that the check after the exception proves the failed Setup set it again.
    f.dirty = false;
    const double b0 = f.b0, a1 = f.a1, b1 = f.b1, a2 = f.a2, b2 = f.b2;
    try {
      f.Setup(type, 3, 2000, 44100, 2);
      ADD_FAILURE() << type << " was accepted";
    } catch (const NException& e) {
      EXPECT_EQ(e.GetMessage(), NString("Invalid filter type."));
      EXPECT_EQ(e.GetCode(), 2);
      EXPECT_TRUE(e.GetContext().IsEmpty());
    }
    EXPECT_TRUE(f.dirty);
    // The arguments are stored even though the type is refused, so after the exception these
    // fields describe the request and the coefficients still describe the earlier low-pass.
    EXPECT_EQ(f.type, type);
    EXPECT_EQ(f.gainDb, 3);
    EXPECT_EQ(f.sampleRate, 44100);
    EXPECT_EQ(f.b0, b0);
    EXPECT_EQ(f.a1, a1);
    EXPECT_EQ(f.b1, b1);
    EXPECT_EQ(f.a2, a2);
    EXPECT_EQ(f.b2, b2);
  }
}

TEST(BiquadDesign, ButterworthSectionsFollowTheirFormulaAndMakeAButterworthCascade) {
  for (int32_t m = 1; m <= 10; ++m) {
    const ButterworthSectionSet& set = ButterworthSections[m - 1];
    EXPECT_EQ(set.count, m);
    for (int32_t j = 1; j <= 10; ++j) {
      // For m = 2 the Qs are 1 / (2 sin 22.5°) = 1.3066 and 1 / (2 sin 67.5°) = 0.5412. Slots past
      // the row's count must hold 0.
      const double expected = j <= m ? 1 / (2 * std::sin((2 * j - 1) * kPi / (4 * m))) : 0;
      EXPECT_NEAR(set.q[j - 1], expected, 5e-11) << m << " sections, Q " << j;
    }
    // The bilinear image of the analogue Butterworth of order 2 m:
    // 1 / sqrt(1 + (tan(pi f / rate) / tan(pi corner / rate))^(4 m)).
    double atCorner = 1, below = 1, above = 1;
    for (int32_t j = 0; j < m; ++j) {
      const NBiquadFilter f = Designed(BiquadType::LowPass, 0, 1000, set.q[j]);
      // At its corner a low-pass section has a magnitude equal to its Q, so the product of the Qs
      // must be sqrt(0.5): 1.3066 * 0.5412 = 0.7071 for two sections.
      atCorner *= Magnitude(f, 1000);
      below *= Magnitude(f, 250);
      above *= Magnitude(f, 3000);
    }
    const auto butterworth = [m](double f) {
      // At 3000 Hz the ratio is about 3.035, so one section lets through 1 / sqrt(1 + 3.035^4), or
      // about 0.108.
      const double ratio = std::tan(kPi * f / kRate) / std::tan(kPi * 1000 / kRate);
      return 1 / std::sqrt(1 + std::pow(ratio, 4 * m));
    };
    EXPECT_NEAR(atCorner, std::sqrt(0.5), 1e-9) << m;
    EXPECT_NEAR(below, butterworth(250), 1e-9) << m;
    EXPECT_NEAR(above, butterworth(3000), 1e-9) << m;
  }
}

} // namespace biquaddesigntest
