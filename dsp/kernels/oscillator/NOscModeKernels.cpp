// The waveform modifier modes 1 to 6 (slots 8 to 13): a phase transform by the
// depth into out, the table read in place on out, and for modes 5 and 6 a
// window of the input phase. Compiled once per instruction set; see
// NOscFrame.h.
//
// Vector groups divide through the refined reciprocal estimate, and in the
// builds with fused multiply-add take the exponential, logarithm and cosine
// from the vector approximations; the last count mod 4 samples of a call
// divide exactly and call the run-time library. Both agree to about single
// precision.

#include <math.h>

#include "dsp/kernels/NKernelVariants.h"
#include "dsp/kernels/oscillator/NOscFrame.h"
#if defined(__FMA__)
#include "dsp/kernels/NSineApprox.h"
#endif

namespace N_KERNEL_NAMESPACE {

namespace {

using osc::MulAdd;

template <int W>
struct Width {
  static constexpr int kLanes = W;
};

// Runs group(Width<w>, first) over the build's vector groups from the start of
// the buffer, then single(i) for the last count mod 4 samples.
template <typename Group, typename Single>
void Split(int32_t count, Group group, Single single) {
  int32_t i = 0;
  for (int32_t width : osc::kGroupWidths) {
    for (; count - i >= width; i += width) {
#if defined(__AVX512F__)
      if (width == 16) group(Width<16>{}, i);
#endif
#if defined(__AVX2__)
      if (width == 8) group(Width<8>{}, i);
#endif
      if (width == 4) group(Width<4>{}, i);
    }
  }
  for (; i < count; ++i)
    single(i);
}

// Step 1 with a transform given per sample: lane(x, d) in the groups,
// single(x, d) for the last samples.
template <typename Lane, typename Single>
void Transform(float* out, const float* phase, const float* depth, int32_t depthShift,
               int32_t count, Lane lane, Single single) {
  const int32_t shift = osc::DepthShiftOf(depthShift);
  Split(
      count,
      [&](auto width, int32_t first) {
        for (int32_t i = first; i < first + decltype(width)::kLanes; ++i)
          out[i] = lane(phase[i], osc::DepthAt(depth, shift, i));
      },
      [&](int32_t i) { out[i] = single(phase[i], osc::DepthAt(depth, shift, i)); });
}

// Step 2: the read in place.
void ReadInPlace(const NOscTable* table, float* out, int32_t count, uint8_t cubic) {
  if (cubic)
    OscWavetableReadCubic(table, out, out, count);
  else
    OscWavetableRead(table, out, out, count);
}

// OscWarpSplit: the first half of the table over 0..c, the second over c..1.
float WarpSplitLane(float x, float d) {
  const float c = MulAdd(0.98f, d, 0.01f);
  return x <= c ? osc::RefinedQuotient(0.5f * x, c)
                : osc::RefinedQuotient(0.5f * (x - c), 1.0f - c) + 0.5f;
}
float WarpSplitSingle(float x, float d) {
  const float c = 0.98f * d + 0.01f;
  return x <= c ? 0.5f * x / c : 0.5f * (x - c) / (0.99f - 0.98f * d) + 0.5f;
}

// OscWarpPower with the library: x^k above depth 0.5, the mirrored curve below.
float WarpPowerSingle(float x, float d) {
  if (d >= 0.5f) return powf(x, exp2f(6.0f * d - 3.0f));
  const float y = 1.0f - powf(1.0f - x, exp2f(3.0f - 6.0f * d));
  return y > 0.0f ? y : 0.0f;
}

// OscWarpCompress: the whole cycle within the first c of the period, then 0.
float WarpCompressLane(float x, float d) {
  const float c = MulAdd(0.99f, d, 0.01f);
  return x <= c ? osc::RefinedQuotient(x, c) : 0.0f;
}
float WarpCompressSingle(float x, float d) {
  const float c = MulAdd(0.99f, d, 0.01f);
  return x <= c ? x / c : 0.0f;
}

// OscPhaseMultiply: x (15 d + 1), the read wrapping past 1.
float PhaseMultiply(float x, float d) {
  return MulAdd(15.0f * d, x, x);
}

#if defined(__FMA__)
// OscWarpPower in a group: k = e^(|2d - 1| ln 8), the power as e^(k ln h).
template <int W>
void WarpPowerGroup(float* out, const float* x, const float* d) {
  using L = FloatLanes<W>;
  float arg[W], base[W];
  for (int i = 0; i < W; ++i) {
    const bool upper = d[i] >= 0.5f;
    arg[i] = (upper ? (d[i] + d[i]) - 1.0f : 1.0f - (d[i] + d[i])) * 2.0794415f;
    base[i] = upper ? x[i] : 1.0f - x[i];
  }
  const typename L::V k = ExpApprox<W>(L::Load(arg));
  L::Store(base, ExpApprox<W>(L::Mul(k, LogApprox<W>(L::Load(base)))));
  for (int i = 0; i < W; ++i) {
    const float y = d[i] >= 0.5f ? base[i] : 1.0f - base[i];
    out[i] = y > 0.0f ? y : 0.0f;
  }
}
// cos of every lane.
template <int W>
void CosineGroup(float* values) {
  using L = FloatLanes<W>;
  L::Store(values, CosineApprox<W>(L::Load(values)));
}
#endif

template <int W>
void Cosines(float* values) {
#if defined(__FMA__)
  CosineGroup<W>(values);
#else
  for (int i = 0; i < W; ++i)
    values[i] = cosf(values[i]);
#endif
}

// Step 3 of mode 5: the Tukey window with half the cycle tapered.
void TukeyWindow(float* out, const float* phase, int32_t count) {
  Split(
      count,
      [&](auto width, int32_t first) {
        constexpr int W = decltype(width)::kLanes;
        float c[W];
        for (int i = 0; i < W; ++i) {
          const float x = phase[first + i];
          c[i] = (x < 0.5f ? x : x - 0.5f) * 12.566371f;
        }
        Cosines<W>(c);
        for (int i = 0; i < W; ++i) {
          const float x = phase[first + i];
          const float offCentre = x - 0.5f;
          if ((offCentre < 0.0f ? -offCentre : offCentre) > 0.25f)
            out[first + i] *= MulAdd(-0.5f, c[i], 0.5f);
        }
      },
      [&](int32_t i) {
        const double x = phase[i];
        double w = 1.0;
        if (x < 0.25) w = MulAdd(-0.5, cos(x * 12.566370614359172), 0.5);
        if (x > 0.75) w = MulAdd(-0.5, cos(MulAdd(x, 12.566370614359172, -6.283185307179586)), 0.5);
        out[i] *= static_cast<float>(w);
      });
}

// Step 3 of mode 6: the Hann window over the cycle.
void HannWindow(float* out, const float* phase, int32_t count) {
  Split(
      count,
      [&](auto width, int32_t first) {
        constexpr int W = decltype(width)::kLanes;
        float c[W];
        for (int i = 0; i < W; ++i)
          c[i] = phase[first + i] * 6.2831855f;
        Cosines<W>(c);
        for (int i = 0; i < W; ++i)
          out[first + i] *= MulAdd(-0.5f, c[i], 0.5f);
      },
      [&](int32_t i) {
        const double w = MulAdd(-0.5, cos(static_cast<double>(phase[i]) * 6.283185307179586), 0.5);
        out[i] *= static_cast<float>(w);
      });
}

void MultipliedPhase(const NOscTable* table, float* out, const float* phase, const float* depth,
                     int32_t depthShift, int32_t count, uint8_t cubic) {
  Transform(out, phase, depth, depthShift, count, PhaseMultiply, PhaseMultiply);
  ReadInPlace(table, out, count, cubic);
}

} // namespace

void OscMode01(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  Transform(out, phase, depth, depthShift, count, WarpSplitLane, WarpSplitSingle);
  ReadInPlace(table, out, count, cubic);
}

void OscMode02(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
#if defined(__FMA__)
  const int32_t shift = osc::DepthShiftOf(depthShift);
  Split(
      count,
      [&](auto width, int32_t first) {
        constexpr int W = decltype(width)::kLanes;
        float d[W];
        for (int i = 0; i < W; ++i)
          d[i] = osc::DepthAt(depth, shift, first + i);
        WarpPowerGroup<W>(out + first, phase + first, d);
      },
      [&](int32_t i) { out[i] = WarpPowerSingle(phase[i], osc::DepthAt(depth, shift, i)); });
#else
  Transform(out, phase, depth, depthShift, count, WarpPowerSingle, WarpPowerSingle);
#endif
  ReadInPlace(table, out, count, cubic);
}

void OscMode03(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  Transform(out, phase, depth, depthShift, count, WarpCompressLane, WarpCompressSingle);
  ReadInPlace(table, out, count, cubic);
}

void OscMode04(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  MultipliedPhase(table, out, phase, depth, depthShift, count, cubic);
}

void OscMode05(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  MultipliedPhase(table, out, phase, depth, depthShift, count, cubic);
  TukeyWindow(out, phase, count);
}

void OscMode06(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  MultipliedPhase(table, out, phase, depth, depthShift, count, cubic);
  HannWindow(out, phase, count);
}

#if defined(__FMA__)
void OscCosineLanes(float* dst, const float* src, int32_t count, int32_t width) {
  for (int32_t i = 0; i + width <= count; i += width) {
    for (int32_t j = 0; j < width; ++j)
      dst[i + j] = src[i + j];
#if defined(__AVX512F__)
    if (width == 16) CosineGroup<16>(dst + i);
#endif
    if (width == 8) CosineGroup<8>(dst + i);
    if (width == 4) CosineGroup<4>(dst + i);
  }
}
#endif

} // namespace N_KERNEL_NAMESPACE
