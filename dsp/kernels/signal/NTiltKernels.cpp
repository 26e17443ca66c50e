// The power-law gain that tilts a spectrum. Compiled once per instruction
// set; see NSimdVector.h. The SSE2 build takes ln and e^x from the C run time;
// the others approximate them over whole lane groups (NPowerApprox.h) and use
// the run time on the last few elements.

#include <cmath>

#include "dsp/kernels/table/NKernelVariants.h"
#include "dsp/kernels/table/NSimdVector.h"
#if defined(__FMA__)
#include "dsp/kernels/table/NPowerApprox.h"
#endif

namespace N_KERNEL_NAMESPACE {

namespace {

constexpr int32_t kChunk = 1024;

float RuntimePower(float base, float p) {
  return expf(p * logf(base));
}

#if defined(__FMA__)
// dst[j] = src[j] * bases[j]^p for the groups of V that fit from *at on.
template <int W>
void GainGroups(float* dst, const float* src, const float* bases, int32_t count, float p,
                int32_t* at) {
  using L = FloatLanes<W>;
  for (; *at + W <= count; *at += W)
    L::Store(dst + *at, L::Mul(L::Load(src + *at), PowApprox<W>(L::Load(bases + *at), p)));
}
#endif

void GainChunk(float* dst, const float* src, const float* bases, int32_t count, float p) {
  int32_t j = 0;
#if defined(__FMA__)
  GainGroups<kWideGroup>(dst, src, bases, count, p, &j);
  GainGroups<kHalfGroup>(dst, src, bases, count, p, &j);
#endif
  for (; j < count; ++j)
    dst[j] = src[j] * RuntimePower(bases[j], p);
}

#if defined(__FMA__)
template <typename L>
void ApproxGroups(typename L::T* dst, const typename L::T* src, int32_t count, typename L::T p,
                  int32_t routine) {
  for (int32_t i = 0; i + L::kLanes <= count; i += L::kLanes) {
    const auto y = L::Load(src + i);
    L::Store(dst + i, routine == 0   ? GroupLog<L>(y)
                      : routine == 1 ? GroupExp<L>(y)
                                     : GroupPow<L>(y, p));
  }
}
#endif

} // namespace

// Bases max(i scale / (40 count), 1), filled a chunk at a time, then raised
// to p = slope log2(10) / 20 over the chunk.
void VecPowGain(float* dst, const float* src, int32_t count, double slope, double scale) {
  if (count <= 0) return;
  const float p = static_cast<float>(slope * 0.16609640474436813);
  const double perIndex = 1.0 / (40.0 * count);
  float bases[kChunk];
  for (int32_t chunk = 0; chunk < count; chunk += kChunk) {
    const int32_t length = count - chunk < kChunk ? count - chunk : kChunk;
    for (int32_t j = 0; j < length; ++j)
      bases[j] = Max(static_cast<float>(static_cast<double>(chunk + j) * scale * perIndex), 1.0f);
    GainChunk(dst + chunk, src + chunk, bases, length, p);
  }
}

#if defined(__FMA__)
void ApproxLanes(float* dst, const float* src, int32_t count, float p, int32_t width,
                 int32_t routine) {
  if (width == kWideGroup)
    ApproxGroups<FloatLanes<kWideGroup>>(dst, src, count, p, routine);
  else
    ApproxGroups<FloatLanes<kHalfGroup>>(dst, src, count, p, routine);
}

void ApproxLanesD(double* dst, const double* src, int32_t count, double p, int32_t width,
                  int32_t routine) {
  if (width == 8)
    ApproxGroups<DoubleLanes<kWideGroupD>>(dst, src, count, p, routine);
  else if (width == 4)
    ApproxGroups<DoubleLanes<4>>(dst, src, count, p, routine);
  else
    ApproxGroups<DoubleLanes<2>>(dst, src, count, p, routine);
}
#endif

} // namespace N_KERNEL_NAMESPACE
