// The waveform modifier modes 7 to 19 (slots 14 to 26): phase transforms
// before the read (modes 8 to 16), a window after it (modes 9, 10), shaping
// of the values read (modes 7, 18, 19) and the crossfade of two reads (mode
// 17). Compiled once per instruction set; see NOscModeFrame.h.
//
// Vector groups divide through the refined reciprocal estimate and take the
// sine, exponential and logarithm from the vector approximations (the SSE2
// build's round their multiply-adds in two steps); the last count mod 4 items
// divide exactly and call the library.

#include <math.h>

#include "dsp/kernels/oscillator/NOscModeFrame.h"
#include "dsp/kernels/oscillator/NOscModeParts.h"

namespace N_KERNEL_NAMESPACE {

namespace {

using osc::ApplyWindow;
using osc::MulAdd;
using osc::ReadAndShape;
using osc::TransformAndRead;
using osc::V;

// Clears the sign bit with a mask, so no compare is needed and -0 becomes +0.
template <int W>
V<W> Abs(V<W> x) {
  using L = osc::OscLanes<W>;
  return L::And(x, L::Bits(0x7FFFFFFFu));
}

// OscApplySine: v sin(2 pi x (1 + 15 d)), the argument as (15 d) p + p with
// p = 2 pi x in single precision.
struct ApplySine {
  // The step frame tests only that this name exists, not its value; setting it to false would
  // still select the value-shaping call.
  static constexpr bool kShapesValues = true;
  template <int W>
  static V<W> Lanes(V<W> v, V<W> x, V<W> d) {
    using L = osc::OscLanes<W>;
    const auto p = L::Mul(x, L::Set(6.2831855f));
    // Depth 0 does not leave v unchanged: it still multiplies by sin(2 pi x). Depth 1 runs the
    // sine through 16 cycles per phase cycle.
    return L::Mul(v, SineApprox<W>(L::Fma(L::Mul(L::Set(15.0f), d), p, p)));
  }
  static float Single(float v, float x, float d) {
    const float p = x * 6.2831855f;
    return v * sinf(MulAdd(15.0f * d, p, p));
  }
};

// OscPhaseAccelerate: x + 15 d x^2.
struct PhaseAccelerate {
#if defined(__FMA__)
  // Defining Lanes is what makes kHasLanes true. Without FMA only Lane exists and the group loop
  // calls it per item, so a change to the curve has to reach Lanes, Lane and Single alike.
  template <int W>
  static V<W> Lanes(V<W> x, V<W> d) {
    using L = osc::OscLanes<W>;
    // The result passes 1 and is left to the read: x = 0.5 with d = 0.2 gives 3 * 0.25 + 0.5 =
    // 1.25.
    return L::Fma(L::Mul(L::Mul(x, L::Set(15.0f)), d), x, x);
  }
#else
  static float Lane(float x, float d) {
    // The products are taken in the same order as in Lanes, (x * 15) * d first; Single squares x
    // first, so its last bits can differ.
    return (x * 15.0f) * d * x + x;
  }
#endif
  static float Single(float x, float d) {
    return MulAdd(x * x, 15.0f * d, x);
  }
};

// OscWarpPowerSymmetric: 0.5 (2x)^k up to the middle, mirrored above it,
// with k = e^(8d - 4).
struct WarpPowerSymmetric {
  template <int W>
  static V<W> Lanes(V<W> x, V<W> d) {
    using L = osc::OscLanes<W>;
    const auto half = L::Set(0.5f), one = L::Set(1.0f);
    // k runs from e^-4 (about 0.018) at d = 0 through 1 at d = 0.5, where the phase comes out
    // unchanged, to e^4 (about 54.6) at d = 1.
    const auto k = ExpApprox<W>(L::Fma(d, L::Set(8.0f), L::Set(-4.0f)));
    const auto lower = L::LessOrEqual(x, half);
    const auto twice = L::Add(x, x);
    // Both halves are brought to a base from 0 to 1, so one logarithm and one exponential serve
    // every lane. For x = 0.75 the base is 2 - 1.5 = 0.5.
    const auto m = L::Select(lower, twice, L::Sub(L::Set(2.0f), twice));
    const auto p = ExpApprox<W>(L::Mul(k, LogApprox<W>(m)));
    // The halves meet at 0.5, since the base is 1 at x = 0.5. With k = 1, x = 0.75 gives 1 - 0.5 *
    // 0.5 = 0.75.
    return L::Select(lower, L::Mul(half, p), L::Min(L::Fma(L::Set(-0.5f), p, one), one));
  }
  static float Single(float x, float d) {
    const float k = expf(MulAdd(d, 8.0f, -4.0f));
    const float twice = x + x;
    if (x <= 0.5f) return 0.5f * powf(twice, k);
    const float y = MulAdd(-0.5f, powf(2.0f - twice, k), 1.0f);
    // Written so that a NaN also ends as 1: a phase just above 1 makes the base negative, powf
    // returns NaN for a fractional k, and the comparison is then false.
    return y < 1.0f ? y : 1.0f;
  }
};

// OscPhaseAddDepth: x + d, wrapped by the read.
struct PhaseAddDepth {
#if defined(__FMA__)
  template <int W>
  static V<W> Lanes(V<W> x, V<W> d) {
    return osc::OscLanes<W>::Add(x, d);
  }
#else
  static float Lane(float x, float d) {
    return x + d;
  }
#endif
  static float Single(float x, float d) {
    return x + d;
  }
};

// OscWarpSplitDouble: the whole cycle over 0..s and again over s..1, with
// s = 0.98 d + 0.01.
struct WarpSplitDouble {
#if defined(__FMA__)
  template <int W>
  static V<W> Lanes(V<W> x, V<W> d) {
    using L = osc::OscLanes<W>;
    const auto one = L::Set(1.0f);
    // For d from 0 to 1, s stays between 0.01 and 0.99. Both quotients are computed in every lane
    // before the select, so neither s nor 1 - s may reach zero.
    const auto s = L::Fma(d, L::Set(0.98f), L::Set(0.01f));
    const auto below = osc::RefinedQuotient<W>(x, s);
    // Measuring back from the end of the cycle makes x = 1 give exactly 0 + 1. With s = 0.5, x =
    // 0.75 gives -0.25 / 0.5 + 1 = 0.5, the same phase that x = 0.25 gets from the first part.
    const auto above = L::Add(osc::RefinedQuotient<W>(L::Sub(x, one), L::Sub(one, s)), one);
    return L::Select(L::Less(x, s), below, above);
  }
#else
  static float Lane(float x, float d) {
    const float s = MulAdd(d, 0.98f, 0.01f);
    return x < s ? osc::RefinedQuotient(x, s) : osc::RefinedQuotient(x - 1.0f, 1.0f - s) + 1.0f;
  }
#endif
  static float Single(float x, float d) {
    const float a = 0.98f * d;
    const float s = a + 0.01f;
    // 0.99 - a is 1 - s taken directly from a, without the rounding already in s.
    return x < s ? x / s : (x - 1.0f) / (0.99f - a) + 1.0f;
  }
};

// OscWarpSplitMirror: the knee of mode 1 on the folded phase |2x - 1|.
struct WarpSplitMirror {
#if defined(__FMA__)
  template <int W>
  static V<W> Lanes(V<W> x, V<W> d) {
    using L = osc::OscLanes<W>;
    const auto half = L::Set(0.5f);
    // The fold is 1 at both ends of the cycle and 0 in the middle, so the output falls from 1 to 0
    // and rises again to 1.
    const auto a = Abs<W>(L::Fma(x, L::Set(2.0f), L::Set(-1.0f)));
    const auto s = L::Fma(d, L::Set(0.98f), L::Set(0.01f));
    const auto below = osc::RefinedQuotient<W>(L::Mul(half, a), s);
    // Both pieces reach 0.5 at a = s. With d = 0.25, s is 0.255, and x = 0.7 folds to 0.4, giving
    // 0.5 * 0.145 / 0.745 + 0.5, about 0.597.
    const auto above =
        L::Add(osc::RefinedQuotient<W>(L::Mul(half, L::Sub(a, s)), L::Sub(L::Set(1.0f), s)), half);
    return L::Select(L::LessOrEqual(a, s), below, above);
  }
#else
  static float Lane(float x, float d) {
    const float a = fabsf(2.0f * x - 1.0f);
    const float s = MulAdd(d, 0.98f, 0.01f);
    return a <= s ? osc::RefinedQuotient(0.5f * a, s)
                  : osc::RefinedQuotient(0.5f * (a - s), 1.0f - s) + 0.5f;
  }
#endif
  static float Single(float x, float d) {
    const float a = fabsf(MulAdd(x, 2.0f, -1.0f));
    const float b = 0.98f * d;
    const float c = b + 0.01f;
    // The test is the reverse of the one in the groups, but a == c still takes the lower piece, as
    // it does there.
    return a > c ? (a - c) * 0.5f / (0.99f - b) + 0.5f : a * 0.5f / c;
  }
};

// OscWarpPowerMirror: the power curve of mode 2 on the folded phase. The
// groups take k = e^(s ln 8) and the power as e^(k ln l).
struct WarpPowerMirror {
  template <int W>
  static V<W> Lanes(V<W> x, V<W> d) {
    using L = osc::OscLanes<W>;
    const auto one = L::Set(1.0f);
    const auto f = Abs<W>(L::Fma(x, L::Set(2.0f), L::Set(-1.0f)));
    const auto upper = L::LessOrEqual(L::Set(0.5f), d);
    const auto twice = L::Add(d, d);
    // s is the distance of d from the middle, scaled to 0..1, so k = 8^s lies between 1 and 8 on
    // either side. At d = 0.5 both formulas reduce to f, so the curve does not jump as the depth
    // crosses it.
    const auto s = L::Select(upper, L::Sub(twice, one), L::Sub(one, twice));
    const auto k = ExpApprox<W>(L::Mul(s, L::Set(2.0794415f)));
    // Selecting the base first lets both cases share one power: f itself from d = 0.5 on, 1 - f
    // below.
    const auto r = ExpApprox<W>(L::Mul(k, LogApprox<W>(L::Select(upper, f, L::Sub(one, f)))));
    // With f = 0.5, d = 1 gives 0.5^8 = 1/256, and d = 0 gives 1 - 1/256. The limits catch a power
    // that comes out above 1.
    return L::Select(upper, L::Min(r, one), L::Max(L::Sub(one, r), L::Set(0.0f)));
  }
  static float Single(float x, float d) {
    const float f = fabsf(MulAdd(x, 2.0f, -1.0f));
    const float sixfold = d * 6.0f;
    // 2^(6d - 3) equals 8^(2d - 1), the same exponent the groups build from ln 8; below the middle
    // the sign is turned so that k stays at least 1.
    if (d >= 0.5f) return Upper(f, exp2f(sixfold - 3.0f));
    return Lower(f, exp2f(3.0f - sixfold));
  }
  // A phase outside 0..1 folds to more than 1, and so does its power; the limit brings it back to
  // the end of the cycle.
  static float Upper(float f, float k) {
    const float y = powf(f, k);
    return y > 1.0f ? 1.0f : y;
  }
  static float Lower(float f, float k) {
    const float y = 1.0f - powf(1.0f - f, k);
    return y < 0.0f ? 0.0f : y;
  }
};

// OscPhaseReverseAbove: x below d, 1 - x (at least 0) from d on.
struct PhaseReverseAbove {
#if defined(__FMA__)
  template <int W>
  static V<W> Lanes(V<W> x, V<W> d) {
    using L = osc::OscLanes<W>;
    // The phase jumps at x = d, and equality takes the reversed side: with d = 0.25, x = 0.2 stays
    // 0.2 but x = 0.25 becomes 0.75. Depth 0 reverses the whole cycle.
    return L::Select(L::Less(x, d), x, L::Max(L::Sub(L::Set(1.0f), x), L::Set(0.0f)));
  }
#else
  static float Lane(float x, float d) {
    // With no division or approximation involved, the single-item form serves the group items too.
    return Single(x, d);
  }
#endif
  static float Single(float x, float d) {
    if (x < d) return x;
    const float y = 1.0f - x;
    return y < 0.0f ? 0.0f : y;
  }
};

// OscCrossfadeByDepth: a + d (b - a) of the forward read a (in out) and the
// backward read b.
struct CrossfadeByDepth {
  // Here the frame's phase argument carries the backward read instead of a phase, while the
  // forward read is the value already in out.
  static constexpr bool kShapesValues = true;
#if defined(__FMA__)
  template <int W>
  static V<W> Lanes(V<W> a, V<W> b, V<W> d) {
    using L = osc::OscLanes<W>;
    return L::Fma(d, L::Sub(b, a), a);
  }
#else
  static float Lane(float a, float b, float d) {
    return Single(a, b, d);
  }
#endif
  static float Single(float a, float b, float d) {
    return MulAdd(d, b - a, a);
  }
};

// OscNegateAbove: the sign bit of v flipped where x > d (+0 becomes -0).
struct NegateAbove {
  static constexpr bool kShapesValues = true;
#if defined(__FMA__)
  template <int W>
  static V<W> Lanes(V<W> v, V<W> x, V<W> d) {
    using L = osc::OscLanes<W>;
    // The comparison is strict, so an item with x == d keeps its sign. Depth 0 flips everything
    // except phase 0, and depth 1 flips nothing for phases up to 1.
    return L::Select(L::Less(d, x), FloatInts<W>::Xor(v, L::Bits(0x80000000u)), v);
  }
#else
  static float Lane(float v, float x, float d) {
    return Single(v, x, d);
  }
#endif
  static float Single(float v, float x, float d) {
    return d < x ? -v : v;
  }
};

// OscFoldAbove: the band from t = 2d - 1 up to 1 turned upside down.
struct FoldAbove {
  // The phase argument is unnamed in all three forms because the fold depends on the value and
  // depth alone.
  static constexpr bool kShapesValues = true;
#if defined(__FMA__)
  template <int W>
  static V<W> Lanes(V<W> v, V<W>, V<W> d) {
    using L = osc::OscLanes<W>;
    const auto t = L::Fma(d, L::Set(2.0f), L::Set(-1.0f));
    // With d = 0.75, t is 0.5: v = 0.5 becomes 1, 0.7 becomes 0.8 and 1 becomes 0.5. At d = 0, t
    // is -1 and every v from -1 up is negated.
    return L::Select(L::LessOrEqual(t, v), L::Add(L::Sub(L::Set(1.0f), v), t), v);
  }
#else
  static float Lane(float v, float, float d) {
    const float t = MulAdd(d, 2.0f, -1.0f);
    return t <= v ? (1.0f - v) + t : v;
  }
#endif
  static float Single(float v, float, float d) {
    const float twice = d + d;
    // 1 + t equals 2d, so the fold reduces to twice - v. A value exactly at t folds, as in the
    // groups.
    return v < twice - 1.0f ? v : twice - v;
  }
};

// Mode 17's blocks: the mirrored phases and the backward reads stay on the
// stack, and each block passes its first item as the depth's start.
constexpr int32_t kCrossfadeBlock = 256;

// depth is the pointer for the whole buffer, not for this block; start supplies the offset, while
// out and phase already point at the block's first item.
void CrossfadeBlock(const NOscTable* table, float* out, const float* phase, const float* depth,
                    int32_t depthShift, int32_t start, int32_t count, uint8_t cubic) {
  // count must not exceed kCrossfadeBlock, or the loop runs past these arrays; OscMode17 keeps to
  // that limit.
  float mirrored[kCrossfadeBlock], backward[kCrossfadeBlock];
  for (int32_t j = 0; j < count; ++j) {
    const float m = 1.0f - phase[j];
    // A phase slightly above 1 would mirror to a negative one, so it is held at 0.
    mirrored[j] = m < 0.0f ? 0.0f : m;
  }
  // The mirrored phases must be complete before this read, because it overwrites phase when out is
  // the same buffer.
  osc::Read(table, out, phase, count, cubic);
  osc::Read(table, backward, mirrored, count, cubic);
  osc::Step<CrossfadeByDepth>(out, backward, depth, depthShift, count, start);
}

} // namespace

// out must already hold the values to shape. Unlike the block form, this one also finishes the
// last items through Single.
void OscMode07Modulate(float* out, const float* phase, const float* depth, int32_t count) {
  osc::Step<ApplySine>(out, phase, depth, 0, count);
}

// Works from *done and advances it past the groups it handled. Up to 3 items remain untouched, and
// the caller has to finish them from the new *done.
void OscMode07ModulateBlock(float* out, const float* phase, const float* depth, int32_t start,
                            int32_t depthShift, int32_t* done, int32_t count) {
  // StepGroups expects a shift that is already limited, so DepthShiftOf is applied here; Step does
  // that itself.
  osc::StepGroups<ApplySine>(out, phase, depth, start, osc::DepthShiftOf(depthShift), done, count);
}

// out is only written, not read as a value, and each group is loaded before it is stored, so the
// transform also works in place.
void OscMode11Transform(float* out, const float* phase, const float* depth, int32_t count) {
  osc::Step<WarpPowerSymmetric>(out, phase, depth, 0, count);
}

void OscMode11TransformBlock(float* out, const float* phase, const float* depth, int32_t start,
                             int32_t depthShift, int32_t* done, int32_t count) {
  osc::StepGroups<WarpPowerSymmetric>(out, phase, depth, start, osc::DepthShiftOf(depthShift), done,
                                      count);
}

// Without FMA the mirror split has no vector form, so these groups run WarpSplitMirror::Lane item
// by item; the contract for *done stays the same.
void OscMode14TransformBlock(float* out, const float* phase, const float* depth, int32_t start,
                             int32_t depthShift, int32_t* done, int32_t count) {
  osc::StepGroups<WarpSplitMirror>(out, phase, depth, start, osc::DepthShiftOf(depthShift), done,
                                   count);
}

void OscMode15Transform(float* out, const float* phase, const float* depth, int32_t count) {
  osc::Step<WarpPowerMirror>(out, phase, depth, 0, count);
}

void OscMode15TransformBlock(float* out, const float* phase, const float* depth, int32_t start,
                             int32_t depthShift, int32_t* done, int32_t count) {
  osc::StepGroups<WarpPowerMirror>(out, phase, depth, start, osc::DepthShiftOf(depthShift), done,
                                   count);
}

// phase is used again after the read has filled out, so the two buffers must not overlap.
void OscMode07(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  ReadAndShape<ApplySine>(table, out, phase, depth, depthShift, count, cubic);
}

void OscMode08(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  TransformAndRead<PhaseAccelerate>(table, out, phase, depth, depthShift, count, cubic);
}

// The window takes the original phase, not the accelerated one, so out must not overlap phase. The
// accelerated phase ends a cycle at 1 + 15d, for example 2.5 at d = 0.1, and the taper to zero at
// both ends covers the jump this leaves.
void OscMode09(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  TransformAndRead<PhaseAccelerate>(table, out, phase, depth, depthShift, count, cubic);
  ApplyWindow<osc::TukeyWindow>(out, phase, count);
}

// The same read as mode 9, but the Hann window shapes the whole cycle: the factor is 0.5 at phase
// 0.25 and reaches 1 only at 0.5. It too needs phase intact after the read.
void OscMode10(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  TransformAndRead<PhaseAccelerate>(table, out, phase, depth, depthShift, count, cubic);
  ApplyWindow<osc::HannWindow>(out, phase, count);
}

void OscMode11(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  TransformAndRead<WarpPowerSymmetric>(table, out, phase, depth, depthShift, count, cubic);
}

void OscMode12(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  TransformAndRead<PhaseAddDepth>(table, out, phase, depth, depthShift, count, cubic);
}

void OscMode13(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  TransformAndRead<WarpSplitDouble>(table, out, phase, depth, depthShift, count, cubic);
}

void OscMode14(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  TransformAndRead<WarpSplitMirror>(table, out, phase, depth, depthShift, count, cubic);
}

void OscMode15(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  TransformAndRead<WarpPowerMirror>(table, out, phase, depth, depthShift, count, cubic);
}

void OscMode16(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  TransformAndRead<PhaseReverseAbove>(table, out, phase, depth, depthShift, count, cubic);
}

void OscMode17(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  for (int32_t start = 0; start < count; start += kCrossfadeBlock) {
    // A count of 600 runs as 256, 256 and 88. As the block size is a multiple of 4, only the last
    // block can leave items for the exact single-item path.
    const int32_t n = count - start < kCrossfadeBlock ? count - start : kCrossfadeBlock;
    // depth is passed without an offset because start already carries it; advancing both would
    // count the offset twice.
    CrossfadeBlock(table, out + start, phase + start, depth, depthShift, start, n, cubic);
  }
}

// The sign test compares the original phase with the depth after the read, so out must not overlap
// phase.
void OscMode18(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  ReadAndShape<NegateAbove>(table, out, phase, depth, depthShift, count, cubic);
}

// The shaping ignores the phase values, so unlike modes 7 and 18 this one still works when out and
// phase are the same buffer.
void OscMode19(const NOscTable* table, float* out, const float* phase, const float* depth,
               int32_t depthShift, int32_t count, uint8_t cubic) {
  ReadAndShape<FoldAbove>(table, out, phase, depth, depthShift, count, cubic);
}

} // namespace N_KERNEL_NAMESPACE
