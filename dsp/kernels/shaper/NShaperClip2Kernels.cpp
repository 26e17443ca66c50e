// The Clip 2 shape, a rational clipper: w (w^2 + 27) / (9 w^2 + 27) with
// w = 3 |x|, which reaches 1 with zero slope at full scale. Compiled once per
// instruction set; see NShaperFrame.h.

#include <cmath>

#include "dsp/kernels/shaper/NShaperApprox.h"
#include "dsp/kernels/shaper/NShaperFrame.h"

namespace N_KERNEL_NAMESPACE {

namespace {

struct Clip2Shape {
  static constexpr double kScale = 3.0;
  static constexpr double kContinuationSlope = 1.0;
  static constexpr bool kAvx2Antialiased = false;

  // d^2 / 18 + 4/3 ln(9 d^2 + 27) - 4 ln 3.
  static double Antiderivative(double d) {
    const double square = d * d;
    const double polynomial = Fma(square, 0.05555555555555555, -4.394449155);
    return Fma(1.3333333333333333, std::log(Fma(square, 9.0, 27.0)), polynomial);
  }
  // |d| - (3 - F(3)): meets the logarithmic piece at full scale.
  static double Continuation(double absD) { return absD - 0.651607518834374; }
  static double Slope(double m) { return m * (m * m + 27.0) / (9.0 * m * m + 27.0); }

  template <typename L>
  static typename L::V Raw(typename L::V u, typename L::V factor) {
    const typename L::V w = L::Mul(u, factor);
    const typename L::V square = L::Mul(w, w);
    const typename L::V numerator = L::Mul(w, L::Add(square, L::Set(27.0f)));
    return RefinedQuotient<L>(numerator, L::Fma(square, L::Set(9.0f), L::Set(27.0f)));
  }
};

} // namespace

N_SHAPER_KERNEL_SET(Clip2, Clip2Shape)

} // namespace N_KERNEL_NAMESPACE
