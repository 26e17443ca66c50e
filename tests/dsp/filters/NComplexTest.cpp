/*
 * Checks complex division against std::complex, and that a zero divisor raises without changing
 * the dividend.
 */
#include "dsp/filters/NComplex.h"

#include <gtest/gtest.h>

#include <complex>

#include "core/containers/NException.h"

namespace {

TEST(NComplex, DivisionMatchesTheStandardOne) {
  // In the last pair the squared size of the divisor overflows a double, yet the quotient is
  // simply i.
  const std::complex<double> cases[][2] = {
      {{1, 0}, {0.6, 0.8}}, {{3, -2}, {-1, 4}}, {{0.5, 0.25}, {2, -0.001}},
      {{-7, 1}, {0, -3}},   {{2, 5}, {4, 0}},   {{1e300, 1e300}, {1e300, -1e300}}};
  for (const auto& c : cases) {
    NComplex a(c[0].real(), c[0].imag());
    a /= NComplex(c[1].real(), c[1].imag());
    const std::complex<double> expected = c[0] / c[1];
    // Scaled by the whole quotient, since one part alone may be 0.
    EXPECT_NEAR(a.re, expected.real(), 1e-12 * std::abs(expected)) << c[0] << " / " << c[1];
    EXPECT_NEAR(a.im, expected.imag(), 1e-12 * std::abs(expected)) << c[0] << " / " << c[1];
  }
}

TEST(NComplex, DivisionByZeroRaises) {
  for (const NComplex zero : {NComplex(0, 0), NComplex(-0.0, 0)}) {
    NComplex a(1, 2);
    try {
      a /= zero;
      ADD_FAILURE() << "nothing raised";
    } catch (const NException& e) {
      EXPECT_EQ(e.GetMessage(), NString("Complex division by zero."));
      EXPECT_EQ(e.GetCode(), 0);
    }
    EXPECT_EQ(a.re, 1) << "the dividend is left as it was";
    EXPECT_EQ(a.im, 2);
    EXPECT_THROW(NComplex::NormRatio(a, zero), NException);
  }
  // Ratio of squared sizes: (9 + 16) / 4.
  EXPECT_DOUBLE_EQ(NComplex::NormRatio(NComplex(3, 4), NComplex(0, 2)), 25.0 / 4);
}

} // namespace
