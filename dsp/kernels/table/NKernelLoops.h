#pragma once
// Loop drivers of the element-wise kernels, in the namespace of the build that
// includes them. The main loop runs whole turns of kUnroll vectors; the rest is
// handled one element at a time in element order with the same operation, so
// every element gets the result of a plain loop.

#include <cstdint>

#include "dsp/kernels/table/NSimdVector.h"

namespace N_KERNEL_NAMESPACE {

// dst[i] = op(src[i]); dst may be src.
template <typename T, typename Op>
inline void Map1(T* dst, const T* src, int32_t count, Op op) {
  int32_t i = 0;
  for (; i + kStep<T> <= count; i += kStep<T>)
    for (int u = 0; u < kUnroll; ++u) {
      const int32_t at = i + u * kLanes<T>;
      Store(dst + at, op(Load(src + at)));
    }
  for (; i < count; ++i)
    dst[i] = op(src[i]);
}

// Map1 with its first elements taken one at a time until dst starts a vector,
// so no store of the main loop straddles two cache lines (nor, in place, any
// load), and whole vectors past the last loop turn taken one vector at a time:
// for the single-pass kernels over blocks of any alignment. The elements get
// the same results as through Map1.
template <typename T, typename Op>
inline void Map1AlignedStores(T* dst, const T* src, int32_t count, Op op) {
  if (count <= 0) return;
  constexpr uintptr_t kVectorBytes = kLanes<T> * sizeof(T);
  const uintptr_t misalignment = reinterpret_cast<uintptr_t>(dst) % kVectorBytes;
  int32_t i =
      misalignment == 0 ? 0 : static_cast<int32_t>((kVectorBytes - misalignment) / sizeof(T));
  if (i > count) i = count;
  for (int32_t k = 0; k < i; ++k)
    dst[k] = op(src[k]);
  const int32_t turns = (count - i) / kStep<T> * kStep<T>;
  Map1(dst + i, src + i, turns, op);
  for (i += turns; i + kLanes<T> <= count; i += kLanes<T>)
    Store(dst + i, op(Load(src + i)));
  for (; i < count; ++i)
    dst[i] = op(src[i]);
}

// dst[i] = op(a[i], b[i]); dst may be a or b.
template <typename T, typename Op>
inline void Map2(T* dst, const T* a, const T* b, int32_t count, Op op) {
  int32_t i = 0;
  for (; i + kStep<T> <= count; i += kStep<T>)
    for (int u = 0; u < kUnroll; ++u) {
      const int32_t at = i + u * kLanes<T>;
      Store(dst + at, op(Load(a + at), Load(b + at)));
    }
  for (; i < count; ++i)
    dst[i] = op(a[i], b[i]);
}

// dst[i] = op(a[i], b[i], c[i]); dst may be any of them.
template <typename T, typename Op>
inline void Map3(T* dst, const T* a, const T* b, const T* c, int32_t count, Op op) {
  int32_t i = 0;
  for (; i + kStep<T> <= count; i += kStep<T>)
    for (int u = 0; u < kUnroll; ++u) {
      const int32_t at = i + u * kLanes<T>;
      Store(dst + at, op(Load(a + at), Load(b + at), Load(c + at)));
    }
  for (; i < count; ++i)
    dst[i] = op(a[i], b[i], c[i]);
}

// dst[i] += src[i].
inline void AddInPlace(float* dst, const float* src, int32_t count) {
  Map2(dst, dst, src, count, [](auto a, auto b) { return Add(a, b); });
}

// Writers of a vector, or of one element, at p: overwrite or accumulate.
struct StoreInto {
  template <typename X>
  void operator()(float* p, X x) const {
    Store(p, x);
  }
};

struct AddInto {
  template <typename X>
  void operator()(float* p, X x) const {
    Store(p, Add(LoadLike(p, x), x));
  }
};

// The lane index 0, 1, ... of a double vector, plus `offset`.
inline VD LaneIndices(double offset) {
  double lanes[kDoubleLanes];
  for (int k = 0; k < kDoubleLanes; ++k)
    lanes[k] = offset + k;
  return Load(lanes);
}

// A ramp start + i * step accumulated in double, one loop turn of `Width`
// elements at a time. The lanes start at start + k * step (one fused rounding
// where the build fuses) and advance by the turn's width times step; the tail
// restarts at At(m) = start + m * step and adds step once per element.
template <int Width>
class RampLanes {
public:
  static constexpr int kGroups = Width / kDoubleLanes;

  RampLanes(double start, double step)
      : mStart(start), mStep(step), mAdvance(Splat(VD{}, Width * step)) {
    for (int g = 0; g < kGroups; ++g)
      mLanes[g] = Fma(LaneIndices(g * kDoubleLanes), Splat(VD{}, step), Splat(VD{}, start));
  }

  VD Doubles(int group) const { return mLanes[group]; }
  // The u-th float vector of the current turn.
  VF Floats(int u) const { return ToFloats(mLanes[2 * u], mLanes[2 * u + 1]); }
  void Advance() {
    for (int g = 0; g < kGroups; ++g)
      mLanes[g] = Add(mLanes[g], mAdvance);
  }
  double At(int32_t index) const { return Fma(static_cast<double>(index), mStep, mStart); }
  double Step() const { return mStep; }

private:
  double mStart;
  double mStep;
  VD mAdvance;
  VD mLanes[kGroups];
};

// Calls op(index, gain) with the float-rounded ramp for every element: a float
// vector per main-loop vector, then one float per tail element. Returns the
// double that follows the last element.
template <typename Op>
inline double ForEachRampFloat(int32_t count, double start, double step, Op op) {
  if (count <= 0) return start;
  RampLanes<kFloatStep> ramp(start, step);
  int32_t i = 0;
  for (; i + kFloatStep <= count; i += kFloatStep) {
    for (int u = 0; u < kUnroll; ++u)
      op(i + u * kFloatLanes, ramp.Floats(u));
    ramp.Advance();
  }
  for (double v = ramp.At(i); i < count; ++i, v += step)
    op(i, static_cast<float>(v));
  return ramp.At(count);
}

} // namespace N_KERNEL_NAMESPACE
