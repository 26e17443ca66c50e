// The waveform modifier modes 20 to 29 (slots 27 to 36), which work on the
// values read rather than on the phase (modes 20 to 22), quantise the phase
// (23), or read the table again at phases built from the phase or from the
// values just read (24 to 29). Compiled once per instruction set; see
// NOscModeFrame.h.
//
// Only mode 22's powers and mode 23's quotient differ between vector groups
// and single items. Every other step is one formula per item, the same in
// every group width and for single items, so it runs as a plain loop; where
// the build has fused multiply-add its products and sums are fused.
//
// The modes with further reads keep their phases and values in two 256-float
// blocks on the stack; the depth index counts from the start of the call.

#include <math.h>

#include "dsp/kernels/oscillator/NOscModeFrame.h"
#include "dsp/kernels/oscillator/NOscModeParts.h"

namespace N_KERNEL_NAMESPACE {

namespace {

using osc::MulAdd;
#if defined(__FMA__)
using osc::V;
#endif

constexpr int32_t kBlock = 256;

// The comparisons the vector minimum and maximum make, a NaN giving b.
inline float Min(float a, float b) {
  return a < b ? a : b;
}
inline float Max(float a, float b) {
  return a > b ? a : b;
}

// Runs item(i, d) for items [0, count), d the depth of item start + i.
template <typename Item>
void ForEachItem(const float* depth, int32_t depthShift, int32_t start, int32_t count, Item item) {
  const int32_t shift = osc::DepthShiftOf(depthShift);
  if (shift == 0) {
    const float* d = depth + start;
    for (int32_t i = 0; i < count; ++i)
      item(i, d[i]);
  } else {
    for (int32_t i = 0; i < count; ++i)
      item(i, osc::DepthAt(depth, shift, start + i));
  }
}

// The length of the block of at most kBlock items from `first` on. The block
// loops stay plain loops: a lambda within a lambda would be a symbol the
// per-instruction-set namespaces do not cover.
inline int32_t BlockLength(int32_t count, int32_t first) {
  return count - first < kBlock ? count - first : kBlock;
}

// OscApplyPowerCurve: sign(v) |v|^k with k = 20^(2d - 1). The groups take
// k = e^((2d - 1) ln 20) and the power as e^(k ln |v|), so 0 and -0 give +0;
// single items take exp2 and pow, which keep the sign of -0 where k is odd.
struct ApplyPowerCurve {
  static constexpr bool kShapesValues = true;
#if defined(__FMA__)
  template <int W>
  static V<W> Lanes(V<W> v, V<W>, V<W> d) {
    using L = osc::OscLanes<W>;
    const auto s = L::Fma(d, L::Set(2.0f), L::Set(-1.0f));
    const auto k = ExpApprox<W>(L::Mul(s, L::Set(2.9957323f)));
    const auto magnitude = L::And(v, L::Bits(0x7FFFFFFFu));
    const auto power = ExpApprox<W>(L::Mul(k, LogApprox<W>(magnitude)));
    return L::Select(L::Less(v, L::Set(0.0f)), L::Or(power, L::Bits(0x80000000u)), power);
  }
#else
  static float Lane(float v, float x, float d) {
    return Single(v, x, d);
  }
#endif
  static float Single(float v, float, float d) {
    const float k = exp2f(MulAdd(d, 8.643856f, -4.321928f));
    return v < 0.0f ? -powf(-v, k) : powf(v, k);
  }
};

// OscQuantizePhase: floor(x q) / q with q = 100 d^2 + 2 steps per cycle. The
// step number is taken before the division, so only the quotient's last
// bits depend on the path.
struct QuantizePhase {
  static float Steps(float d) { return MulAdd(d * d, 100.0f, 2.0f); }
#if defined(__FMA__)
  template <int W>
  static V<W> Lanes(V<W> x, V<W> d) {
    using L = osc::OscLanes<W>;
    const auto q = L::Fma(L::Mul(d, d), L::Set(100.0f), L::Set(2.0f));
    return osc::RefinedQuotient<W>(L::Floor(L::Mul(x, q)), q);
  }
#else
  static float Lane(float x, float d) {
    const float q = Steps(d);
    return osc::RefinedQuotient(floorf(x * q), q);
  }
#endif
  static float Single(float x, float d) {
    const float q = Steps(d);
    return floorf(x * q) / q;
  }
};

// x (1 - d + d y) for mode 25: x - d (x - x y) with both steps fused, or
// (x y - x) d + x rounded step by step.
inline float ReversalBlend(float x, float y, float d) {
#if defined(__FMA__)
  return __builtin_fmaf(-d, __builtin_fmaf(-x, y, x), x);
#else
  return (y * x - x) * d + x;
#endif
}

// The value-to-phase map of modes 26 and 27: [-1, 1] onto one cycle.
inline float SelfPhase(float v) {
  return Max(Min(MulAdd(0.5f, v, 0.5f), 1.0f), 0.0f);
}
// out + d (r - out): the crossfade of modes 26 and 27.
inline float Crossfade(float out, float r, float d) {
  return MulAdd(d, r - out, out);
}
// The value-to-phase map of modes 28 and 29: [-1, 1] onto [0, 2k].
inline float FeedbackPhase(float v, float k) {
  const float clamped = Max(Min(v, 1.0f), -1.0f);
#if defined(__FMA__)
  return __builtin_fmaf(k, clamped, k);
#else
  return (clamped + 1.0f) * k;
#endif
}

// The first read at the phases, then `times` passes of the value fed back as
// a phase with the scale gain * d^2 + 0.5, each read in place.
void FeedBack(const NOscTable* table, float* out, const float* phase, const float* depth,
              int32_t depthShift, int32_t count, uint8_t cubic, float gain, int times) {
  osc::Read(table, out, phase, count, cubic);
  for (int pass = 0; pass < times; ++pass) {
    ForEachItem(depth, depthShift, 0, count, [&](int32_t i, float d) {
      out[i] = FeedbackPhase(out[i], MulAdd(d * d, gain, 0.5f));
    });
    osc::Read(table, out, out, count, cubic);
  }
}

// The first read, then per block `times` self-reads through SelfPhase and the
// crossfade from the first read to the last.
void SelfRead(const NOscTable* table, float* out, const float* phase, const float* depth,
              int32_t depthShift, int32_t count, uint8_t cubic, int times) {
  osc::Read(table, out, phase, count, cubic);
  float phases[kBlock], values[kBlock];
  for (int32_t first = 0; first < count; first += kBlock) {
    const int32_t n = BlockLength(count, first);
    const float* from = out + first;
    for (int pass = 0; pass < times; ++pass) {
      for (int32_t j = 0; j < n; ++j)
        phases[j] = SelfPhase(from[j]);
      osc::Read(table, values, phases, n, cubic);
      from = values;
    }
    ForEachItem(depth, depthShift, first, n, [&](int32_t j, float d) {
      out[first + j] = Crossfade(out[first + j], values[j], d);
    });
  }
}

} // namespace

void OscMode22Transform(float* out, const float* phase, const float* depth, int32_t count) {
  osc::Step<ApplyPowerCurve>(out, phase, depth, 0, count);
}

void OscMode22TransformBlock(float* out, const float* phase, const float* depth, int32_t start,
                             int32_t depthShift, int32_t* done, int32_t count) {
  osc::StepGroups<ApplyPowerCurve>(out, phase, depth, start, osc::DepthShiftOf(depthShift), done,
                                   count);
}

// Floor: the value raised to at least 2d - 1.
void OscMode20(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  osc::Read(table, out, phase, count, cubic);
  ForEachItem(depth, depthShift, 0, count, [&](int32_t i, float d) {
    const float level = MulAdd(d, 2.0f, -1.0f);
    out[i] = level > out[i] ? level : out[i];
  });
}

// Gate: values of a magnitude below d become +0; a magnitude of d passes.
void OscMode21(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  osc::Read(table, out, phase, count, cubic);
  ForEachItem(depth, depthShift, 0, count,
              [&](int32_t i, float d) { out[i] = fabsf(out[i]) < d ? 0.0f : out[i]; });
}

void OscMode22(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  osc::Read(table, out, phase, count, cubic);
  const int32_t shift = osc::DepthShiftOf(depthShift);
  if (shift == 0) {
    OscMode22Transform(out, phase, depth, count);
    return;
  }
  int32_t done = 0;
  OscMode22TransformBlock(out, phase, depth, 0, shift, &done, count);
  for (; done < count; ++done)
    out[done] = ApplyPowerCurve::Single(out[done], phase[done], osc::DepthAt(depth, shift, done));
}

void OscMode23(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  osc::TransformAndRead<QuantizePhase>(table, out, phase, depth, depthShift, count, cubic);
}

// The wave times itself read d cycles on (OscPhaseAddDepth, not wrapped).
void OscMode24(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  float phases[kBlock], values[kBlock];
  for (int32_t first = 0; first < count; first += kBlock) {
    const int32_t n = BlockLength(count, first);
    ForEachItem(depth, depthShift, first, n,
                [&](int32_t j, float d) { phases[j] = phase[first + j] + d; });
    osc::Read(table, out + first, phase + first, n, cubic);
    osc::Read(table, values, phases, n, cubic);
    for (int32_t j = 0; j < n; ++j)
      out[first + j] *= values[j];
  }
}

// The wave times a blend of 1 and its reversal: x (1 - d + d y).
void OscMode25(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  float phases[kBlock], values[kBlock];
  for (int32_t first = 0; first < count; first += kBlock) {
    const int32_t n = BlockLength(count, first);
    for (int32_t j = 0; j < n; ++j)
      phases[j] = Max(1.0f - phase[first + j], 0.0f);
    osc::Read(table, out + first, phase + first, n, cubic);
    osc::Read(table, values, phases, n, cubic);
    ForEachItem(depth, depthShift, first, n, [&](int32_t j, float d) {
      out[first + j] = ReversalBlend(out[first + j], values[j], d);
    });
  }
}

void OscMode26(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  SelfRead(table, out, phase, depth, depthShift, count, cubic, 1);
}

void OscMode27(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  SelfRead(table, out, phase, depth, depthShift, count, cubic, 2);
}

void OscMode28(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  FeedBack(table, out, phase, depth, depthShift, count, cubic, 8.0f, 1);
}

void OscMode29(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  FeedBack(table, out, phase, depth, depthShift, count, cubic, 2.0f, 2);
}

} // namespace N_KERNEL_NAMESPACE
