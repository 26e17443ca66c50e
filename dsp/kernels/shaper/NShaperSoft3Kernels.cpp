// The Soft 3 shape, the parabola u (2 - u) below full scale. Compiled once
// per instruction set; see NShaperFrame.h.

#include "dsp/kernels/shaper/NShaperFrame.h"

namespace N_KERNEL_NAMESPACE {

namespace {

struct Soft3Shape {
  static constexpr double kScale = 1.0;
  static constexpr double kContinuationSlope = 1.0;
  static constexpr bool kAvx2Antialiased = false;

  // d^2 - |d|^3 / 3.
  static double Antiderivative(double d) {
    const double d2 = d * d;
    return Fma(d2, Abs(d) * -0.3333333333333333, d2);
  }
  // |d| - 1/3, one unit in the last place closer to zero so both pieces
  // give the same F at full scale.
  static double Continuation(double absD) { return absD + -0.33333333333333326; }
  static double Slope(double m) { return m * (2.0 - Abs(m)); }

  // 1 - w^2 with w = u factor - 1: in the fused builds -(w w - 1) with one
  // rounding, so the threshold kinds' t + (1 - w^2) shapeScale is
  // t - shapeScale (w^2 - 1) as the fused builds form it.
  template <typename L>
  static typename L::V Raw(typename L::V u, typename L::V factor) {
    const typename L::V minusOne = L::Set(-1.0f);
    const typename L::V w = L::Fma(u, factor, minusOne);
#if defined(__FMA__)
    return L::Sub(L::Set(0.0f), L::Fma(w, w, minusOne));
#else
    return L::Sub(L::Set(1.0f), L::Mul(w, w));
#endif
  }
};

} // namespace

N_SHAPER_KERNEL_SET(Soft3, Soft3Shape)

} // namespace N_KERNEL_NAMESPACE
