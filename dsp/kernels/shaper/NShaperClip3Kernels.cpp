// The Clip 3 shape, an arctangent clipper: atan(2 pi |x|) / atan(2 pi) below
// full scale; folded, it is Folder 2. Compiled once per instruction set; see
// NShaperFrame.h.

#include <cmath>

#include "dsp/kernels/shaper/NShaperApprox.h"
#include "dsp/kernels/shaper/NShaperFrame.h"

namespace N_KERNEL_NAMESPACE {

namespace {

struct Clip3Shape {
  static constexpr double kScale = 6.283185307179586;              // 2 pi
  static constexpr double kContinuationSlope = 1.4129651365067377; // atan(2 pi)
  static constexpr bool kAvx2Antialiased = false;

  // |d| atan |d| - 1/2 ln(d^2 + 1), whose derivative is atan d.
  static double Antiderivative(double d) {
    const double magnitude = std::fabs(d);
    return Fma(magnitude, std::atan(magnitude), std::log(Fma(d, d, 1.0)) * -0.5);
  }
  // The tangent line at 2 pi.
  static double Continuation(double absD) {
    return Fma(1.4129651365067377, absD, -1.8503844667068492);
  }
  static double Slope(double m) { return std::atan(m); }

  // atan(u factor): the vector arctangent in the fused builds' groups, the
  // library's single-precision arctangent per lane elsewhere.
  template <typename L>
  static typename L::V Raw(typename L::V u, typename L::V factor) {
    const typename L::V v = L::Mul(u, factor);
#if defined(__FMA__)
    if constexpr (L::kGroup) return AtanApprox<L::kWidth>(v);
#endif
    return PerLane<L>(v, [](float lane) { return atanf(lane); });
  }
};

} // namespace

N_SHAPER_KERNEL_SET(Clip3, Clip3Shape)

} // namespace N_KERNEL_NAMESPACE
