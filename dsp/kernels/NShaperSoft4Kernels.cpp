// The Soft 4 shape, a rational soft saturation: u / (1 + u^2), which leaves 0
// with unit slope and tops out at 1/2 for u = 1. Compiled once per
// instruction set; see NShaperFrame.h.

#include <cmath>

#include "dsp/kernels/NShaperApprox.h"
#include "dsp/kernels/NShaperFrame.h"

namespace N_KERNEL_NAMESPACE {

namespace {

struct Soft4Shape {
  static constexpr double kScale = 1.0;
  static constexpr double kContinuationSlope = 0.5;
  // The kernel uses only AVX2 and FMA instructions.
  static constexpr bool kAvx2Antialiased = true;

  // 1/2 ln(1 + d^2); d^2 of a widened float is exact, so fusing changes nothing.
  static double Antiderivative(double d) { return 0.5 * std::log(Fma(d, d, 1.0)); }
  // |d| / 2 - (1/2 - ln 2 / 2): meets the logarithm at full scale.
  static double Continuation(double absD) { return 0.5 * absD - 0.15342640972002736; }
  static double Slope(double m) { return m / (1.0 + m * m); }

  // w / (1 + w^2) with w = u factor. shapeScale, 1 - t for this shape, takes
  // the knee gain of the argument back out of the numerator.
  template <typename L>
  static typename L::V Raw(typename L::V u, typename L::V factor) {
    const typename L::V w = L::Mul(u, factor);
    return RefinedQuotient<L>(w, L::Fma(w, w, L::Set(1.0f)));
  }
};

} // namespace

N_SHAPER_KERNEL_SET(Soft4, Soft4Shape)

} // namespace N_KERNEL_NAMESPACE
