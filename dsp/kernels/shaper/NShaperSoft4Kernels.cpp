// The Soft 4 shape, a rational soft saturation: u / (1 + u^2), which leaves 0
// with unit slope and tops out at 1/2 for u = 1. Compiled once per
// instruction set; see NShaperFrame.h.

#include <cmath>

#include "dsp/kernels/shaper/NShaperApprox.h"
#include "dsp/kernels/shaper/NShaperFrame.h"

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

  // The magnitude u / (1 + (inputScale u)^2); shapeScale plays no part.
  template <typename L>
  static typename L::V Shaped(const ShaperCall& c, typename L::V u) {
    const typename L::V w = L::Mul(L::Set(c.inputScale), u);
    return RefinedQuotient<L>(u, L::Fma(w, w, L::Set(1.0f)));
  }
  template <typename L>
  static typename L::V Plain(const ShaperCall& c, typename L::V u) {
    return L::Mul(Shaped<L>(c, u), L::Set(c.outputScale));
  }
  // t is added to the quotient afterwards.
  template <typename L>
  static typename L::V Above(const ShaperCall& c, typename L::V u) {
    return L::Mul(L::Add(Shaped<L>(c, u), L::Set(c.threshold)), L::Set(c.outputScale));
  }
  template <typename L>
  static typename L::V FoldedAbove(const ShaperCall& c, typename L::V folded) {
    return Above<L>(c, L::Mul(folded, L::Set(c.keptRange)));
  }
};

} // namespace

N_SHAPER_KERNEL_SET(Soft4, Soft4Shape)

} // namespace N_KERNEL_NAMESPACE
