// The waveform modifier modes 1 to 6 (slots 8 to 13): a phase transform by the
// depth into out, the table read in place on out, and for modes 5 and 6 a
// window of the input phase. Compiled once per instruction set; see
// NOscFrame.h.
//
// Vector groups divide through the refined reciprocal estimate and take the
// exponential, logarithm and cosine from the vector approximations (the SSE2
// build's round their multiply-adds in two steps); the last count mod 4
// samples of a call divide exactly and call the run-time library. Both agree
// to about single precision.

#include <math.h>

#include "dsp/kernels/oscillator/NOscModeFrame.h"
#include "dsp/kernels/oscillator/NOscModeParts.h"

namespace N_KERNEL_NAMESPACE {

namespace {

using osc::ApplyWindow;
using osc::HannWindow;
using osc::MulAdd;
using osc::TransformAndRead;
using osc::TukeyWindow;
using osc::V;

// OscWarpSplit: the first half of the table over 0..c, the second over c..1.
struct WarpSplit {
#if defined(__FMA__)
  template <int W>
  static V<W> Lanes(V<W> x, V<W> d) {
    using L = osc::OscLanes<W>;
    const auto c = L::Fma(L::Set(0.98f), d, L::Set(0.01f));
    const auto half = L::Set(0.5f);
    const auto below = osc::RefinedQuotient<W>(L::Mul(half, x), c);
    const auto above =
        L::Add(osc::RefinedQuotient<W>(L::Mul(half, L::Sub(x, c)), L::Sub(L::Set(1.0f), c)), half);
    return L::Select(L::LessOrEqual(x, c), below, above);
  }
#else
  static float Lane(float x, float d) {
    const float c = 0.98f * d + 0.01f;
    return x <= c ? osc::RefinedQuotient(0.5f * x, c)
                  : osc::RefinedQuotient(0.5f * (x - c), 1.0f - c) + 0.5f;
  }
#endif
  static float Single(float x, float d) {
    const float c = 0.98f * d + 0.01f;
    return x <= c ? 0.5f * x / c : 0.5f * (x - c) / (0.99f - 0.98f * d) + 0.5f;
  }
};

// OscWarpPower: x^k above depth 0.5, the mirrored curve below. The groups
// take k = e^(|2d - 1| ln 8) and the power as e^(k ln h).
struct WarpPower {
  template <int W>
  static V<W> Lanes(V<W> x, V<W> d) {
    using L = osc::OscLanes<W>;
    const auto one = L::Set(1.0f);
    const auto upper = L::LessOrEqual(L::Set(0.5f), d);
    const auto twice = L::Add(d, d);
    const auto s = L::Select(upper, L::Sub(twice, one), L::Sub(one, twice));
    const auto k = ExpApprox<W>(L::Mul(s, L::Set(2.0794415f)));
    const auto power = ExpApprox<W>(L::Mul(k, LogApprox<W>(L::Select(upper, x, L::Sub(one, x)))));
    return L::Max(L::Select(upper, power, L::Sub(one, power)), L::Set(0.0f));
  }
  static float Single(float x, float d) {
    if (d >= 0.5f) return powf(x, exp2f(6.0f * d - 3.0f));
    const float y = 1.0f - powf(1.0f - x, exp2f(3.0f - 6.0f * d));
    return y > 0.0f ? y : 0.0f;
  }
};

// OscWarpCompress: the whole cycle within the first c of the period, then 0.
struct WarpCompress {
#if defined(__FMA__)
  template <int W>
  static V<W> Lanes(V<W> x, V<W> d) {
    using L = osc::OscLanes<W>;
    const auto c = L::Fma(L::Set(0.99f), d, L::Set(0.01f));
    return L::Where(L::LessOrEqual(x, c), osc::RefinedQuotient<W>(x, c));
  }
#else
  static float Lane(float x, float d) {
    const float c = 0.99f * d + 0.01f;
    return x <= c ? osc::RefinedQuotient(x, c) : 0.0f;
  }
#endif
  static float Single(float x, float d) {
    const float c = MulAdd(0.99f, d, 0.01f);
    return x <= c ? x / c : 0.0f;
  }
};

// OscPhaseMultiply: x (15 d + 1), the read wrapping past 1.
struct PhaseMultiply {
#if defined(__FMA__)
  template <int W>
  static V<W> Lanes(V<W> x, V<W> d) {
    using L = osc::OscLanes<W>;
    return L::Fma(L::Mul(L::Set(15.0f), d), x, x);
  }
#else
  static float Lane(float x, float d) {
    return Single(x, d);
  }
#endif
  static float Single(float x, float d) {
    return MulAdd(15.0f * d, x, x);
  }
};

void MultipliedPhase(const NOscTable* table, float* out, const float* phase, const float* depth,
                     int32_t depthShift, int32_t count, uint8_t cubic) {
  TransformAndRead<PhaseMultiply>(table, out, phase, depth, depthShift, count, cubic);
}

} // namespace

void OscMode02Transform(float* out, const float* phase, const float* depth, int32_t count) {
  osc::Step<WarpPower>(out, phase, depth, 0, count);
}

void OscMode02TransformBlock(float* out, const float* phase, const float* depth, int32_t start,
                             int32_t depthShift, int32_t* done, int32_t count) {
  osc::StepGroups<WarpPower>(out, phase, depth, start, osc::DepthShiftOf(depthShift), done, count);
}

void OscMode01(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  TransformAndRead<WarpSplit>(table, out, phase, depth, depthShift, count, cubic);
}

void OscMode02(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  const int32_t shift = osc::DepthShiftOf(depthShift);
  if (shift == 0) {
    OscMode02Transform(out, phase, depth, count);
  } else {
    int32_t done = 0;
    OscMode02TransformBlock(out, phase, depth, 0, shift, &done, count);
    for (; done < count; ++done)
      out[done] = WarpPower::Single(phase[done], osc::DepthAt(depth, shift, done));
  }
  osc::Read(table, out, out, count, cubic);
}

void OscMode03(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  TransformAndRead<WarpCompress>(table, out, phase, depth, depthShift, count, cubic);
}

void OscMode04(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  MultipliedPhase(table, out, phase, depth, depthShift, count, cubic);
}

void OscMode05(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  MultipliedPhase(table, out, phase, depth, depthShift, count, cubic);
  ApplyWindow<TukeyWindow>(out, phase, count);
}

void OscMode06(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  MultipliedPhase(table, out, phase, depth, depthShift, count, cubic);
  ApplyWindow<HannWindow>(out, phase, count);
}

#if defined(__FMA__)
void OscCosineLanes(float* dst, const float* src, int32_t count, int32_t width) {
  for (int32_t i = 0; i + width <= count; i += width) {
    for (int32_t j = 0; j < width; ++j)
      dst[i + j] = src[i + j];
#if defined(__AVX512F__)
    if (width == 16)
      osc::OscLanes<16>::Store(dst + i, CosineApprox<16>(osc::OscLanes<16>::Load(dst + i)));
#endif
    if (width == 8)
      osc::OscLanes<8>::Store(dst + i, CosineApprox<8>(osc::OscLanes<8>::Load(dst + i)));
    if (width == 4)
      osc::OscLanes<4>::Store(dst + i, CosineApprox<4>(osc::OscLanes<4>::Load(dst + i)));
  }
}
#endif

} // namespace N_KERNEL_NAMESPACE
