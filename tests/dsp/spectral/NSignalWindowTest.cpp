/*
 * Checks NSignalWindow against closed-form values, and BesselI0, on which the Kaiser expectations
 * rest, against known values and a series summed by hand. The window tests construct an object of
 * length 0, fill it through Create or Set and then read Values(), sum or sumSquares. Others pin
 * down its state: a rejected type leaves the previous window intact, and Set keeps the existing
 * values while length and type match.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "core/containers/NException.h"
#include "dsp/spectral/NSignalWindow.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct WindowCase {
  int32_t type;
  int32_t i; // index into a window of 9 values
  double value;
};

class NSignalWindowValueTest : public ::testing::TestWithParam<WindowCase> {};

// With x = 2i / (N - 1) - 1 running from -1 to 1, i = 2 gives x = -0.5. Lanczos is then sin(x) / x
// with no factor of pi, Bartlett is 1 - |x| = 0.5, and Gauss is exp(-0.5 (2.5 x)^2), which at the
// edge x = -1 is exp(-3.125).
TEST_P(NSignalWindowValueTest, ValueByType) {
  const WindowCase& c = GetParam();
  NSignalWindow window(kWindowHann, 0, 170);
  window.Create(9, c.type, false);
  EXPECT_NEAR(window.Values()[c.i], c.value, 2e-6);
}

// N = 9: N - 1 = 8, so i = 2 is a quarter and i = 4 the middle.
INSTANTIATE_TEST_SUITE_P(
    Types, NSignalWindowValueTest,
    ::testing::Values(
        WindowCase{kWindowRectangular, 3, 1.0}, WindowCase{kWindowHamming, 0, 0.53836 - 0.46164},
        WindowCase{kWindowHamming, 2, 0.53836}, WindowCase{kWindowHann, 0, 0.0},
        WindowCase{kWindowHann, 2, 0.5}, WindowCase{kWindowHann, 4, 1.0},
        WindowCase{kWindowBlackman, 0, 0.42 - 0.5 + 0.08},
        WindowCase{kWindowBlackman, 4, 0.42 + 0.5 + 0.08},
        WindowCase{kWindowCosine, 2, std::sin(kPi / 4)},
        WindowCase{kWindowLanczos, 0, std::sin(1.0)}, WindowCase{kWindowLanczos, 4, 1.0},
        WindowCase{kWindowLanczos, 2, std::sin(0.5) / 0.5}, WindowCase{kWindowBartlett, 0, 0.0},
        WindowCase{kWindowBartlett, 2, 0.5}, WindowCase{kWindowBartlett, 6, 0.5},
        WindowCase{kWindowGauss, 0, std::exp(-0.5 * 2.5 * 2.5)}, WindowCase{kWindowGauss, 4, 1.0}));

TEST(NSignalWindowTest, KaiserByAttenuation) {
  NSignalWindow window(kWindowKaiser, 0, 19);
  window.Create(16, kWindowKaiser, false);
  for (int i = 0; i < 16; ++i)
    EXPECT_FLOAT_EQ(window.Values()[i], 1.0f); // beta 0

  window.kaiserAttenuation = 170;
  window.Create(16, kWindowKaiser, false);
  const double beta = 0.1102 * 170 - 0.95874;
  EXPECT_NEAR(beta, 17.77526, 1e-9);
  EXPECT_FLOAT_EQ(window.Values()[8], 1.0f); // the centre is N/2
  EXPECT_FLOAT_EQ(window.Values()[0], static_cast<float>(1 / BesselI0(beta)));
  // The squared distance from the centre is (4 - 8)^2 = 16, so r = 1 - 64 / 256 = 0.75. At i = 0
  // the same formula gives r = 0 and BesselI0(0) = 1, hence the plain reciprocal expected above.
  const double r = 1 - 4.0 * 16 / 256; // i = 4
  EXPECT_FLOAT_EQ(window.Values()[4],
                  static_cast<float>(BesselI0(beta * std::sqrt(r)) / BesselI0(beta)));
}

TEST(NSignalWindowTest, BesselI0SeriesStopsAfterTwentyFiveTerms) {
  EXPECT_DOUBLE_EQ(BesselI0(0), 1.0);
  EXPECT_NEAR(BesselI0(1), 1.2660658777520082, 1e-8); // stops at a term below 1e-8 of the sum
  EXPECT_NEAR(BesselI0(17.77526), 4.9e6, 1e5);        // converges well before the cap
  // At x = 100 the series needs far more terms; 25 of them are summed.
  double sum = 1, factor = 1;
  // factor holds (x / 2)^k / k! and its square is the k-th term. With x / 2 = 50 the terms still
  // grow at k = 25, so the cap ends the sum, not the tolerance.
  for (int k = 1; k <= 25; ++k) {
    factor *= 50.0 / k;
    sum += factor * factor;
  }
  EXPECT_DOUBLE_EQ(BesselI0(100), sum);
}

TEST(NSignalWindowTest, ComplementaryHannSumsToOne) {
  NSignalWindow window(kWindowHann, 0, 170);
  window.Create(8, kWindowHann, true);
  // Values half a length apart add up to 1, as overlapping by half needs. The four pairs make the
  // total of 4 checked below.
  for (int i = 0; i < 4; ++i)
    EXPECT_FLOAT_EQ(window.Values()[i] + window.Values()[i + 4], 1.0f) << i;
  EXPECT_FLOAT_EQ(window.sum, 4.0f);
  float squares = 0;
  for (int i = 0; i < 8; ++i)
    squares += window.Values()[i] * window.Values()[i];
  EXPECT_FLOAT_EQ(window.sumSquares, squares);
}

TEST(NSignalWindowTest, UnknownTypeRaisesBeforeChangingAnything) {
  NSignalWindow window(kWindowHann, 0, 170);
  window.Create(16, kWindowHann, false);
  // A copy is needed: comparing through Values() alone would set the window's buffer against
  // itself and miss a change.
  const std::vector<float> before(window.Values(), window.Values() + 16);
  for (int32_t type : {9, -1}) {
    try {
      window.Create(16, type, false);
      ADD_FAILURE() << type << " was accepted";
    } catch (const NException& e) {
      EXPECT_EQ(e.GetMessage(), NString("Unknown signal window type."));
      EXPECT_EQ(e.GetCode(), 0);
    }
    EXPECT_EQ(window.type, kWindowHann);
    EXPECT_EQ(window.length, 16);
    EXPECT_EQ(std::vector<float>(window.Values(), window.Values() + 16), before);
  }
  window.Create(0, 9, false); // no values: the type is not checked
  EXPECT_EQ(window.type, 9);
  EXPECT_EQ(window.length, 0);
  EXPECT_EQ(window.sum, 0.0f);
}

TEST(NSignalWindowTest, SetRebuildsOnlyOnANewLengthOrType) {
  NSignalWindow window(kWindowHann, 0, 170);
  window.Set(8, kWindowHann, true);
  const float sum = window.sum;
  const float first = window.Values()[0];
  // A rebuild would show in the sum: the plain Hann of 8 values divides by 7 and sums to 3.5,
  // against 4 for the complementary one.
  window.Set(8, kWindowHann, false); // the flag is not compared
  EXPECT_EQ(window.sum, sum);
  EXPECT_EQ(window.Values()[0], first);
  window.Set(8, kWindowRectangular, false);
  EXPECT_EQ(window.sum, 8.0f);
}

// For N = 1 the divisor N - 1 is 0 and the formulas would yield no finite position, so the single
// value is expected to be exactly 1.
TEST(NSignalWindowTest, OneValueIsOneForTheTypesDividingByNMinusOne) {
  NSignalWindow window(kWindowHann, 0, 170);
  for (int32_t type : {kWindowHamming, kWindowHann, kWindowCosine, kWindowLanczos, kWindowGauss}) {
    window.Create(1, type, false);
    EXPECT_EQ(window.Values()[0], 1.0f) << type;
    EXPECT_EQ(window.sum, 1.0f);
  }
}

} // namespace

// An odd length centres on its middle sample: the values mirror exactly.
TEST(NSignalWindowTest, KaiserOfOddLengthIsSymmetric) {
  NSignalWindow window(kWindowKaiser, 0, 170);
  window.Create(513, kWindowKaiser, false);
  EXPECT_FLOAT_EQ(window.Values()[256], 1.0f);
  // Compared bit for bit, without a tolerance, and stopped at the first pair that differs.
  for (int i = 0; i < 256; ++i)
    ASSERT_EQ(window.Values()[i], window.Values()[512 - i]) << i;
}
