#pragma once
// What the modifier-mode kernels share, compiled into each instruction-set
// build's namespace: the steps over a buffer with a depth per item (phase
// transforms and shaping of the values read), the reads and the windows.
//
// A step Op computes a transform Op(x, d) of a phase x, or, where Op declares
// kShapesValues, a new value Op(v, x, d) of the value v already in the output
// buffer. Op::Lanes<W> runs on the vector groups; in the SSE2 build only the
// steps with an exponential, logarithm, sine or cosine have it, and the
// others run Op::Lane per item of a group. Op::Single takes the last count
// mod 4 items, which divide exactly and call the run-time library.

#include <math.h>

#include "dsp/kernels/table/NKernelVariants.h"
#include "dsp/kernels/table/NSineApprox.h"
#include "dsp/kernels/oscillator/NOscFrame.h"
#include "dsp/kernels/oscillator/NOscLanes.h"

namespace N_KERNEL_NAMESPACE {
namespace osc {

template <int W>
using V = typename OscLanes<W>::V;

template <typename Op>
inline constexpr bool kShapesValues = requires {
  Op::kShapesValues;
};

// Whether the step Op has a vector form.
template <typename Op>
inline constexpr bool kHasLanes = requires {
  &Op::template Lanes<4>;
};

// Op on the group of W items from i; item i takes the depth at index start + i.
template <typename Op, int W>
void StepGroup(float* out, const float* x, const float* depth, int32_t start, int32_t shift,
               int32_t i) {
  if constexpr (kHasLanes<Op>) {
    using L = OscLanes<W>;
    const auto d = DepthLanes<W>(depth, shift, start + i);
    const auto xs = L::Load(x + i);
    if constexpr (kShapesValues<Op>)
      L::Store(out + i, Op::template Lanes<W>(L::Load(out + i), xs, d));
    else
      L::Store(out + i, Op::template Lanes<W>(xs, d));
  } else {
    for (int32_t j = i; j < i + W; ++j) {
      const float d = DepthAt(depth, shift, start + j);
      if constexpr (kShapesValues<Op>)
        out[j] = Op::Lane(out[j], x[j], d);
      else
        out[j] = Op::Lane(x[j], d);
    }
  }
}

template <typename Op>
void StepItem(float* out, const float* x, const float* depth, int32_t start, int32_t shift,
              int32_t i) {
  const float d = DepthAt(depth, shift, start + i);
  if constexpr (kShapesValues<Op>)
    out[i] = Op::Single(out[i], x[i], d);
  else
    out[i] = Op::Single(x[i], d);
}

// The bulk of a step: the build's vector groups from item *done on while at
// least 4 items remain; *done is advanced past them, so at most 3 remain.
// Item i takes the depth at index start + i (the shift already limited).
// Flattened, so that the approximations' steps are scheduled with the group's
// own rather than called.
template <typename Op>
[[gnu::flatten]] void StepGroups(float* out, const float* x, const float* depth, int32_t start,
                                 int32_t shift, int32_t* done, int32_t count) {
  *done = GroupsFrom(*done, count, [&](auto width, int32_t i) {
    StepGroup<Op, decltype(width)::kLanes>(out, x, depth, start, shift, i);
  });
}

// The whole step over count items, the last ones singly.
template <typename Op>
void Step(float* out, const float* x, const float* depth, int32_t depthShift, int32_t count,
          int32_t start = 0) {
  const int32_t shift = DepthShiftOf(depthShift);
  int32_t done = 0;
  StepGroups<Op>(out, x, depth, start, shift, &done, count);
  for (; done < count; ++done)
    StepItem<Op>(out, x, depth, start, shift, done);
}

// The table read from `phase` into out (which may be phase).
inline void Read(const NOscTable* table, float* out, const float* phase, int32_t count,
                 uint8_t cubic) {
  if (cubic)
    OscWavetableReadCubic(table, out, phase, count);
  else
    OscWavetableRead(table, out, phase, count);
}

// A transformed phase into out, then the read in place.
template <typename Op>
void TransformAndRead(const NOscTable* table, float* out, const float* phase, const float* depth,
                      int32_t depthShift, int32_t count, uint8_t cubic) {
  Step<Op>(out, phase, depth, depthShift, count);
  Read(table, out, out, count, cubic);
}

// The read at the phases, then Op shapes the values read.
template <typename Op>
void ReadAndShape(const NOscTable* table, float* out, const float* phase, const float* depth,
                  int32_t depthShift, int32_t count, uint8_t cubic) {
  Read(table, out, phase, count, cubic);
  Step<Op>(out, phase, depth, depthShift, count);
}

// out times a window of the input phase; Window::Lanes<W>(x) on the groups,
// Window::Single(x) for the last items.
template <typename Window>
[[gnu::flatten]] void ApplyWindow(float* out, const float* phase, int32_t count) {
  Split(
      count,
      [&](auto width, int32_t first) {
        using L = OscLanes<decltype(width)::kLanes>;
        const auto factor = Window::template Lanes<L::kLanes>(L::Load(phase + first));
        L::Store(out + first, L::Mul(L::Load(out + first), factor));
      },
      [&](int32_t i) { out[i] *= Window::Single(phase[i]); });
}

// The Tukey window with half the cycle tapered: 1 between 0.25 and 0.75. A
// group with no phase in the tapers takes no cosine.
struct TukeyWindow {
  template <int W>
  static V<W> Lanes(V<W> x) {
    using L = OscLanes<W>;
    const auto half = L::Set(0.5f);
    const auto offCentre = L::And(L::Sub(x, half), L::Bits(0x7FFFFFFFu));
    const auto tapered = L::Greater(offCentre, L::Set(0.25f));
    if (!L::Any(tapered)) return L::Set(1.0f);
    const auto folded = L::Select(L::Less(x, half), x, L::Sub(x, half));
    const auto c = CosineApprox<W>(L::Mul(folded, L::Set(12.566371f)));
    return L::Select(tapered, L::Fma(L::Set(-0.5f), c, half), L::Set(1.0f));
  }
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
  template <int W>
  static V<W> Lanes(V<W> x) {
    using L = OscLanes<W>;
    const auto c = CosineApprox<W>(L::Mul(x, L::Set(6.2831855f)));
    return L::Fma(L::Set(-0.5f), c, L::Set(0.5f));
  }
  static float Single(float x) {
    const double w = MulAdd(-0.5, cos(static_cast<double>(x) * 6.283185307179586), 0.5);
    return static_cast<float>(w);
  }
};

} // namespace osc
} // namespace N_KERNEL_NAMESPACE
