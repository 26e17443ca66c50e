// The vector tanh and arctangent over whole groups, for the tests; the shape
// kernels inline them (NShaperApprox.h).

#include "dsp/kernels/shaper/NShaperApprox.h"
#include "dsp/kernels/table/NKernelVariants.h"

namespace N_KERNEL_NAMESPACE {

#if defined(__FMA__)
namespace {

template <int W>
void ShaperApproxGroups(float* dst, const float* src, int32_t count, int32_t routine) {
  using L = FloatLanes<W>;
  for (int32_t i = 0; i + W <= count; i += W) {
    const auto v = L::Load(src + i);
    L::Store(dst + i, routine == 0 ? TanhApprox<W>(v) : AtanApprox<W>(v));
  }
}

} // namespace

void ShaperApproxLanes(float* dst, const float* src, int32_t count, int32_t width,
                       int32_t routine) {
  if (width == kWideGroup)
    ShaperApproxGroups<kWideGroup>(dst, src, count, routine);
  else if (width == kHalfGroup)
    ShaperApproxGroups<kHalfGroup>(dst, src, count, routine);
  else
    ShaperApproxGroups<4>(dst, src, count, routine);
}
#endif

} // namespace N_KERNEL_NAMESPACE
