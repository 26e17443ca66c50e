// The Soft 2 shape, the cubic P(u) = u - 0.15 u^2 - 0.15 u^3 over [0, k]
// where it stops rising; Folder 1 runs its fold kernels. Compiled once per
// instruction set; see NShaperFrame.h.

#include "dsp/kernels/shaper/NShaperFrame.h"

namespace N_KERNEL_NAMESPACE {

namespace {

struct Soft2Shape {
  static constexpr double kScale = 1.1941918983186133;             // (sqrt(1.89) - 0.3) / 0.9
  static constexpr double kContinuationSlope = 0.7248232177119183; // P(k)
  static constexpr bool kAvx2Antialiased = false;

  // d^2 (1/2 - 0.05 |d| - 0.0375 d^2), whose derivative is the odd cubic.
  static double Antiderivative(double d) {
    const double d2 = d * d;
    return Fma(Abs(d), -0.05, Fma(d2, -0.0375, 0.5)) * d2;
  }
  // The tangent at |d| = k: P(k) |d| + F(k) - k P(k).
  static double Continuation(double absD) {
    return Fma(absD, kContinuationSlope, -0.31394781631824953);
  }
  static double Slope(double m) { return m - 0.15 * m * Abs(m) - 0.15 * m * m * m; }

  // P(u factor): w = -0.15 v^2 and P = w v + (w + v) in the groups,
  // w = 0.15 v^2 and P = v - (w v + w) in the tail.
  template <typename L>
  static typename L::V Raw(typename L::V u, typename L::V factor) {
    const typename L::V v = L::Mul(u, factor);
    if constexpr (L::kGroup) {
      const typename L::V w = L::Mul(L::Mul(v, v), L::Set(-0.15f));
      return L::Fma(w, v, L::Add(w, v));
    } else {
      const float w = (v * v) * 0.15f;
      return v - L::Fma(w, v, w);
    }
  }
};

} // namespace

N_SHAPER_KERNEL_SET(Soft2, Soft2Shape)

} // namespace N_KERNEL_NAMESPACE
