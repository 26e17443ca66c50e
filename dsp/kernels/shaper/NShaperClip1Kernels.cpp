// The Clip 1 shape, a hyperbolic-tangent clipper: tanh(pi |x|) / tanh(pi)
// below full scale. Compiled once per instruction set; see NShaperFrame.h.

#include <cmath>

#include "dsp/kernels/shaper/NShaperApprox.h"
#include "dsp/kernels/shaper/NShaperFrame.h"

namespace N_KERNEL_NAMESPACE {

namespace {

struct Clip1Shape {
  static constexpr double kScale = 3.141592653589793;            // pi
  static constexpr double kContinuationSlope = 0.99627207622075; // tanh(pi)
  static constexpr bool kAvx2Antialiased = false;

  static double Antiderivative(double d) { return std::log(std::cosh(std::fabs(d))); }
  // The tangent line of ln cosh at pi, so cosh is never taken beyond it.
  static double Continuation(double absD) {
    return Fma(0.99627207622075, absD, -0.6795698613736127);
  }
  static double Slope(double m) { return std::tanh(m); }

  // tanh(u factor): the vector tanh in the fused builds' groups, the
  // library's single-precision tanh per lane elsewhere.
  template <typename L>
  static typename L::V Raw(typename L::V u, typename L::V factor) {
    const typename L::V v = L::Mul(u, factor);
#if defined(__FMA__)
    if constexpr (L::kGroup) return TanhApprox<L::kWidth>(v);
#endif
    return PerLane<L>(v, [](float lane) { return tanhf(lane); });
  }
};

} // namespace

N_SHAPER_KERNEL_SET(Clip1, Clip1Shape)

} // namespace N_KERNEL_NAMESPACE
