// The vector tanh and arctangent over whole groups, for the tests; the shape
// kernels inline them (NShapeApprox.h).

#include "dsp/kernels/NKernelVariants.h"
#include "dsp/kernels/NSimdVector.h"
#if defined(__FMA__)
#include "dsp/kernels/NShapeApprox.h"
#endif

namespace N_KERNEL_NAMESPACE {

#if defined(__FMA__)
namespace {

template <int W>
void ShapeApproxGroups(float* dst, const float* src, int32_t count, int32_t routine) {
  using L = FloatLanes<W>;
  for (int32_t i = 0; i + W <= count; i += W) {
    const auto v = L::Load(src + i);
    L::Store(dst + i, routine == 0 ? TanhApprox<W>(v) : AtanApprox<W>(v));
  }
}

} // namespace

void ShapeApproxLanes(float* dst, const float* src, int32_t count, int32_t width, int32_t routine) {
  if (width == kWideGroup)
    ShapeApproxGroups<kWideGroup>(dst, src, count, routine);
  else if (width == kHalfGroup)
    ShapeApproxGroups<kHalfGroup>(dst, src, count, routine);
  else
    ShapeApproxGroups<4>(dst, src, count, routine);
}
#endif

} // namespace N_KERNEL_NAMESPACE
