#pragma once
// The one-sample steps the filter kernels share, and their reads of the
// kernel table, in the namespace of the build that includes them.

#include <cstdint>

#include "dsp/kernels/filter/NBiquadFilter.h"
#include "dsp/kernels/table/NSimdKernelTable.h"

#ifndef N_KERNEL_NAMESPACE
#error "kernel sources are built only inside the per-instruction-set object libraries"
#endif

namespace N_KERNEL_NAMESPACE {

// What a slot holds now, read with the compiler's builtin so that no code of
// the table's own class is emitted here.
template <typename Fn>
inline Fn SlotKernel(const NKernelSlot<Fn>& slot) {
  static_assert(sizeof(slot) == sizeof(Fn), "a slot is one pointer");
  return __atomic_load_n(reinterpret_cast<const Fn*>(&slot), __ATOMIC_RELAXED);
}

// Outputs whose magnitude would pass this are held at it, where a kernel limits.
inline constexpr double kFilterLimit = 100000.0;

// The limit in the operand order of the vector min and max: NaN goes to -limit.
inline double LimitOutput(double y) {
  y = y > -kFilterLimit ? y : -kFilterLimit;
  return y < kFilterLimit ? y : kFilterLimit;
}

// One biquad sample; the state (y1, x1, y2, x2) moves on by it.
inline double BiquadStep(const NBiquadFilter& f, double* s, double x, bool limited) {
  double y = f.b0 * x + f.b1 * s[1] + f.b2 * s[3] + f.a1 * s[0] + f.a2 * s[2];
  if (limited) y = LimitOutput(y);
  s[3] = s[1];
  s[1] = x;
  s[2] = s[0];
  s[0] = y;
  return y;
}

// One fourth-order sample, unlimited; the state (x1..x4, y1..y4) moves on by it.
inline double Iir4Step(const NIir4Section& c, double* s, double x) {
  const double y = c.f0 * x + c.f1 * s[0] + c.f2 * s[1] + c.f3 * s[2] + c.f4 * s[3] + c.d1 * s[4] +
                   c.d2 * s[5] + c.d3 * s[6] + c.d4 * s[7];
  s[3] = s[2];
  s[2] = s[1];
  s[1] = s[0];
  s[0] = x;
  s[7] = s[6];
  s[6] = s[5];
  s[5] = s[4];
  s[4] = y;
  return y;
}

// A merged pair keeps its fourth-order state inside its two biquad states:
// x1, x2 and y1, y2 in the first, x3, x4 and y3, y4 in the second.
inline NIir4State GatherPairState(const NBiquadState& first, const NBiquadState& second) {
  NIir4State pair;
  pair.v[0] = first.v[1];
  pair.v[1] = first.v[3];
  pair.v[2] = second.v[1];
  pair.v[3] = second.v[3];
  pair.v[4] = first.v[0];
  pair.v[5] = first.v[2];
  pair.v[6] = second.v[0];
  pair.v[7] = second.v[2];
  return pair;
}

inline void ScatterPairState(const NIir4State& pair, NBiquadState* first, NBiquadState* second) {
  first->v[1] = pair.v[0];
  first->v[3] = pair.v[1];
  second->v[1] = pair.v[2];
  second->v[3] = pair.v[3];
  first->v[0] = pair.v[4];
  first->v[2] = pair.v[5];
  second->v[0] = pair.v[6];
  second->v[2] = pair.v[7];
}

} // namespace N_KERNEL_NAMESPACE
