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
#include "dsp/kernels/oscillator/NOscLanes.h"
#endif

namespace N_KERNEL_NAMESPACE {

namespace {

using osc::MulAdd;
#if defined(__FMA__)
template <int W>
using V = typename osc::OscLanes<W>::V;
#endif

// Step 1 with a transform Op: Op::Lanes<W>(x, d) on the groups in the builds
// with fused multiply-add, Op::Lane(x, d) per sample of a group in the SSE2
// build, Op::Single(x, d) for the last samples.
template <typename Op>
void Transform(float* out, const float* phase, const float* depth, int32_t depthShift,
               int32_t count) {
  const int32_t shift = osc::DepthShiftOf(depthShift);
  osc::Split(
      count,
      [&](auto width, int32_t first) {
        constexpr int W = decltype(width)::kLanes;
#if defined(__FMA__)
        using L = osc::OscLanes<W>;
        const auto d = osc::DepthLanes<W>(depth, shift, first);
        L::Store(out + first, Op::template Lanes<W>(L::Load(phase + first), d));
#else
        for (int32_t i = first; i < first + W; ++i)
          out[i] = Op::Lane(phase[i], osc::DepthAt(depth, shift, i));
#endif
      },
      [&](int32_t i) { out[i] = Op::Single(phase[i], osc::DepthAt(depth, shift, i)); });
}

// Step 2: the read in place.
void ReadInPlace(const NOscTable* table, float* out, int32_t count, uint8_t cubic) {
  if (cubic)
    OscWavetableReadCubic(table, out, out, count);
  else
    OscWavetableRead(table, out, out, count);
}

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
#if defined(__FMA__)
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
#else
  static float Lane(float x, float d) {
    return Single(x, d);
  }
#endif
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

// Step 3: out times a window of the input phase; Window::Lanes<W>(x) on the
// groups in the builds with fused multiply-add, Window::Lane(x) per sample of
// a group in the SSE2 build, Window::Single(x) for the last samples.
template <typename Window>
void ApplyWindow(float* out, const float* phase, int32_t count) {
  osc::Split(
      count,
      [&](auto width, int32_t first) {
        constexpr int W = decltype(width)::kLanes;
#if defined(__FMA__)
        using L = osc::OscLanes<W>;
        const auto factor = Window::template Lanes<W>(L::Load(phase + first));
        L::Store(out + first, L::Mul(L::Load(out + first), factor));
#else
        for (int32_t i = first; i < first + W; ++i)
          out[i] *= Window::Lane(phase[i]);
#endif
      },
      [&](int32_t i) { out[i] *= Window::Single(phase[i]); });
}

// The Tukey window with half the cycle tapered: 1 between 0.25 and 0.75.
struct TukeyWindow {
#if defined(__FMA__)
  template <int W>
  static V<W> Lanes(V<W> x) {
    using L = osc::OscLanes<W>;
    const auto half = L::Set(0.5f);
    const auto folded = L::Select(L::Less(x, half), x, L::Sub(x, half));
    const auto c = CosineApprox<W>(L::Mul(folded, L::Set(12.566371f)));
    const auto offCentre = L::And(L::Sub(x, half), L::Bits(0x7FFFFFFFu));
    return L::Select(L::Greater(offCentre, L::Set(0.25f)), L::Fma(L::Set(-0.5f), c, half),
                     L::Set(1.0f));
  }
#else
  static float Lane(float x) {
    const float c = cosf((x < 0.5f ? x : x - 0.5f) * 12.566371f);
    const float offCentre = x - 0.5f;
    return (offCentre < 0.0f ? -offCentre : offCentre) > 0.25f ? -0.5f * c + 0.5f : 1.0f;
  }
#endif
  static float Single(float phase) {
    const double x = phase;
    double w = 1.0;
    if (x < 0.25) w = MulAdd(-0.5, cos(x * 12.566370614359172), 0.5);
    if (x > 0.75) w = MulAdd(-0.5, cos(MulAdd(x, 12.566370614359172, -6.283185307179586)), 0.5);
    return static_cast<float>(w);
  }
};

// The Hann window over the cycle.
struct HannWindow {
#if defined(__FMA__)
  template <int W>
  static V<W> Lanes(V<W> x) {
    using L = osc::OscLanes<W>;
    const auto c = CosineApprox<W>(L::Mul(x, L::Set(6.2831855f)));
    return L::Fma(L::Set(-0.5f), c, L::Set(0.5f));
  }
#else
  static float Lane(float x) {
    return -0.5f * cosf(x * 6.2831855f) + 0.5f;
  }
#endif
  static float Single(float x) {
    const double w = MulAdd(-0.5, cos(static_cast<double>(x) * 6.283185307179586), 0.5);
    return static_cast<float>(w);
  }
};

void MultipliedPhase(const NOscTable* table, float* out, const float* phase, const float* depth,
                     int32_t depthShift, int32_t count, uint8_t cubic) {
  Transform<PhaseMultiply>(out, phase, depth, depthShift, count);
  ReadInPlace(table, out, count, cubic);
}

} // namespace

void OscMode01(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  Transform<WarpSplit>(out, phase, depth, depthShift, count);
  ReadInPlace(table, out, count, cubic);
}

void OscMode02(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  Transform<WarpPower>(out, phase, depth, depthShift, count);
  ReadInPlace(table, out, count, cubic);
}

void OscMode03(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  Transform<WarpCompress>(out, phase, depth, depthShift, count);
  ReadInPlace(table, out, count, cubic);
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
