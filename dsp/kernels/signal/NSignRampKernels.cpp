// Signs, ramps, clamps, fractional parts and strided access. Compiled once per
// instruction set; see NSimdVector.h.

#include "dsp/kernels/table/NKernelLoops.h"
#include "dsp/kernels/table/NKernelVariants.h"
#include "platform/ipp/NIppVector.h"

namespace N_KERNEL_NAMESPACE {

namespace {

// Clears the sign bit, so -2.5 gives 2.5 and -0 gives +0. A NaN stays a NaN, and a comparison with
// it is false.
inline float Magnitude(float x) {
  return __builtin_bit_cast(float, __builtin_bit_cast(uint32_t, x) & 0x7FFFFFFFu);
}

// The small strides 2 and 4 pick lanes out of contiguous loads; at least one
// element is left to the tail, so no load reaches past src[(count - 1) * stride].
template <typename Combine>
int32_t PickEveryOther(float* dst, const float* src, int32_t count, Combine combine) {
  int32_t i = 0;
  // The test is strict because a turn loads one float beyond the last one it uses. With 8 lanes
  // and count 8 a turn would load src[0] to src[15] while the last element needed is src[14]; at
  // count 9, src[16] is needed anyway, so the turn may run.
  for (; i + kFloatLanes < count; i += kFloatLanes)
    combine(dst + i, PickEvens(Load(src + 2 * i), Load(src + 2 * i + kFloatLanes)));
  // The number of elements done, from which StridedFrom carries on.
  return i;
}

template <typename Combine>
int32_t PickEveryFourth(float* dst, const float* src, int32_t count, Combine combine) {
  int32_t i = 0;
  for (; i + kFloatLanes < count; i += kFloatLanes) {
    const float* s = src + 4 * i;
    // Two rounds of picking: the first keeps offsets 0, 2, 4, ... of each pair of loads, the
    // second keeps every other one of those, leaving 0, 4, 8, ...
    const VF low = PickEvens(Load(s), Load(s + kFloatLanes));
    const VF high = PickEvens(Load(s + 2 * kFloatLanes), Load(s + 3 * kFloatLanes));
    combine(dst + i, PickEvens(low, high));
  }
  return i;
}

#if defined(__AVX512F__)
// The large strides read only the elements used, gathered by index vectors
// (elsewhere the general loop reads them four at a time).
template <typename Combine>
int32_t GatherLarge(float* dst, const float* src, int32_t count, int32_t stride, Combine combine) {
  const __m512i offsets =
      _mm512_mullo_epi32(_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                         _mm512_set1_epi32(stride));
  int32_t i = 0;
  // Unlike the contiguous loads above, a gather touches no element between the ones used, so a
  // turn may end exactly at count.
  for (; i + kFloatLanes <= count; i += kFloatLanes)
    combine(dst + i, VF{_mm512_i32gather_ps(offsets, src + static_cast<int64_t>(i) * stride, 4)});
  return i;
}
#endif

// Every other stride, zero and negative ones included: the source pointer walks
// by the stride, four elements per step.
template <typename Combine>
void StridedFrom(int32_t i, float* dst, const float* src, int32_t count, int32_t stride,
                 Combine combine) {
  // The product is taken in 64 bits, since i * stride can pass the int32_t range: 100000 * 30000
  // is 3000000000.
  const float* s = src + static_cast<int64_t>(i) * stride;
  for (; i + 4 <= count; i += 4, s += 4 * static_cast<int64_t>(stride)) {
    // All four elements are read before the first is written, so the writes of a step can't change
    // its own reads. A stride of 0 reads the same element four times, a negative one walks down
    // from src.
    const float a = s[0], b = s[stride], c = s[2 * static_cast<int64_t>(stride)],
                d = s[3 * static_cast<int64_t>(stride)];
    combine(dst + i, a);
    combine(dst + i + 1, b);
    combine(dst + i + 2, c);
    combine(dst + i + 3, d);
  }
  for (; i < count; ++i, s += stride)
    combine(dst + i, *s);
}

// A fast path handles a leading part and reports how far it got; StridedFrom then finishes from
// there, or does everything when done is still 0. Strides such as 3 or 5 have no fast path. A
// count of 0 or less runs no loop at all.
template <typename Combine>
void Strided(float* dst, const float* src, int32_t count, int32_t stride, Combine combine) {
  int32_t done = 0;
  if (stride == 2) done = PickEveryOther(dst, src, count, combine);
  if (stride == 4) done = PickEveryFourth(dst, src, count, combine);
#if defined(__AVX512F__)
  if (stride >= 8 && stride <= 256) done = GatherLarge(dst, src, count, stride, combine);
#endif
  StridedFrom(done, dst, src, count, stride, combine);
}

} // namespace

// A magnitude equal to level counts as found, so level 0.5 matches -0.5. NaN elements don't match,
// and an empty block gives false.
bool VecFindAbsAbove(const float* src, int32_t count, float level) {
  for (int32_t i = 0; i < count; ++i)
    if (Magnitude(src[i]) >= level) return true;
  return false;
}

void VecNegate(float* buffer, int32_t count) {
  Map1(buffer, buffer, count, [](auto x) { return FlipSign(x); });
}

// Splits each value into a magnitude and a flag that VecApplySign can join again: -3 gives flag 1
// and magnitude 3. A zero equals its negation and so gets flag 1; a NaN compares false and gets 0.
// Since x is loaded before the stores, magnitudes may be src.
void VecAbsWithSign(uint8_t* flags, float* magnitudes, const float* src, int32_t count) {
  int32_t i = 0;
  for (; i + kFloatStep <= count; i += kFloatStep)
    for (int u = 0; u < kUnroll; ++u) {
      const int32_t at = i + u * kFloatLanes;
      const VF x = Load(src + at);
      const VF negated = FlipSign(x);
      StoreFlags(flags + at, GreaterOrEqual(negated, x));
      Store(magnitudes + at, Max(negated, x));
    }
  for (; i < count; ++i) {
    const float x = src[i];
    const float negated = FlipSign(x);
    flags[i] = negated >= x ? 1 : 0;
    magnitudes[i] = Max(negated, x);
  }
}

// Flips the elements whose flag is set: magnitude 3 with flag 1 gives -3 again.
void VecApplySign(float* dst, const float* src, const uint8_t* flags, int32_t count) {
  int32_t i = 0;
  for (; i + kFloatStep <= count; i += kFloatStep)
    for (int u = 0; u < kUnroll; ++u) {
      const int32_t at = i + u * kFloatLanes;
      Store(dst + at, FlipSignWhere(LoadFlags(flags + at), Load(src + at)));
    }
  for (; i < count; ++i)
    dst[i] = flags[i] ? FlipSign(src[i]) : src[i];
}

// Returns the value one step after the last element, ready as the next block's start: start 0,
// step 0.25 and count 4 write 0, 0.25, 0.5, 0.75 and return 1. An empty block returns start
// unchanged.
double VecRamp(float* dst, int32_t count, double start, double step) {
  return ForEachRampFloat(count, start, step, [dst](int32_t at, auto x) { Store(dst + at, x); });
}

double VecRampClamped(float* dst, int32_t count, double start, double step, double limit) {
  double v = start;
  for (int32_t i = 0; i < count; ++i) {
    // Written before the limit is applied, so a start above limit goes out as it is. From 0 with
    // step 0.4 and limit 1 the values are 0, 0.4, 0.8, 1, 1.
    dst[i] = static_cast<float>(v);
    v = Min(v + step, limit); // a NaN sum gives the limit
  }
  return v;
}

// Floor rounds down, not toward zero, so -0.25 gives 0.75. A tiny negative such as -1e-9 rounds to
// exactly 1, and an infinity gives NaN.
void VecFrac(float* dst, const float* src, int32_t count) {
  Map1(dst, src, count, [](auto x) { return Sub(x, Floor(x)); });
}

void VecSubFrom(float* dst, const float* src, int32_t count, float c) {
  Map1(dst, src, count, [c](auto x) { return Sub(Splat(x, c), x); });
}

// The upper bound first, with the SSE operand order in every build: NaN gives
// hi (lo when lo > hi) and a zero meeting a bound zero of the other sign gives
// the bound.
void VecClamp(float* dst, const float* src, int32_t count, float lo, float hi) {
  // For x = 3 in -1 to 1, Min gives 1 and Max keeps it. Swapping the operands of Min would let a
  // NaN through.
  Map1(dst, src, count, [lo, hi](auto x) { return Max(Min(x, Splat(x, hi)), Splat(x, lo)); });
}

void VecDeinterleave2(float* first, float* second, const float* src, int32_t count) {
  // count is in source floats, not pairs: 7 gives 3 pairs and leaves src[6] unread.
  const int32_t frames = count / 2;
  int32_t k = 0;
  for (; k + kFloatLanes <= frames; k += kFloatLanes) {
    const VF a = Load(src + 2 * k);
    const VF b = Load(src + 2 * k + kFloatLanes);
    Store(first + k, PickEvens(a, b));
    Store(second + k, PickOdds(a, b));
  }
  for (; k < frames; ++k) {
    first[k] = src[2 * k];
    second[k] = src[2 * k + 1];
  }
}

// dst[i] = src[i * stride]: stride 3 and count 4 read src[0], src[3], src[6] and src[9].
void VecGatherStrided(float* dst, const float* src, int32_t count, int32_t stride) {
  if (count <= 0) return;
  if (stride == 1) {
    ippsCopy_32f(src, dst, count);
    return;
  }
  Strided(dst, src, count, stride, StoreInto{});
}

void VecAddStrided(float* dst, const float* src, int32_t count, int32_t stride) {
  if (stride == 1) {
    AddInPlace(dst, src, count);
    return;
  }
  Strided(dst, src, count, stride, AddInto{});
}

double VecRampD(double* dst, int32_t count, double start, double step) {
  if (count <= 0) return start;
  RampLanes<kDoubleStep> ramp(start, step);
  int32_t i = 0;
  for (; i + kDoubleStep <= count; i += kDoubleStep) {
    for (int u = 0; u < kUnroll; ++u)
      Store(dst + i + u * kDoubleLanes, ramp.Doubles(u));
    ramp.Advance();
  }
  // The tail restarts from start + i * step, so the rounding gathered by the repeated additions of
  // the main loop isn't carried into it.
  for (double v = ramp.At(i); i < count; ++i, v += step)
    dst[i] = v;
  return ramp.At(count);
}

void VecFracD(double* dst, const double* src, int32_t count) {
  Map1(dst, src, count, [](auto x) { return Sub(x, Floor(x)); });
}

// The same bound order as VecClamp, so lo wins when lo > hi.
void VecClampD(double* dst, const double* src, int32_t count, double lo, double hi) {
  Map1(dst, src, count, [lo, hi](auto x) { return Max(Min(x, Splat(x, hi)), Splat(x, lo)); });
}

} // namespace N_KERNEL_NAMESPACE
