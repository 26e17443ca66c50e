// The Soft 1 shape, a quarter sine period: sin(pi/2 |x|) below full scale.
// Compiled once per instruction set; see NShaperFrame.h.

#include <cmath>

#include "dsp/kernels/shaper/NShaperFrame.h"

namespace N_KERNEL_NAMESPACE {

namespace {

struct Soft1Shape {
  static constexpr double kScale = 1.5707963267948966; // pi/2
  static constexpr double kContinuationSlope = 1.0;
  // The kernel uses only AVX2 and FMA instructions.
  static constexpr bool kAvx2Antialiased = true;

  static double Antiderivative(double d) { return 1.0 - std::cos(d); }
  // |d| - (pi/2 - 1): meets 1 - cos d at full scale.
  static double Continuation(double absD) { return absD - 0.5707963267948966; }
  static double Slope(double m) { return std::sin(m); }

  // sin(u factor): the vector sine in the fused builds' groups, the library's
  // single-precision sine per lane elsewhere.
  template <typename L>
  static typename L::V Raw(typename L::V u, typename L::V factor) {
    const typename L::V v = L::Mul(u, factor);
#if defined(__FMA__)
    if constexpr (L::kGroup) return SineApprox<L::kWidth>(v);
#endif
    return PerLane<L>(v, [](float lane) { return sinf(lane); });
  }
};

} // namespace

N_SHAPER_KERNEL_SET(Soft1, Soft1Shape)

} // namespace N_KERNEL_NAMESPACE
