// Gains, multiply-adds and linear combinations. Compiled once per instruction
// set; see NSimdVector.h. Fma is fused in the AVX2 and AVX-512 builds and
// rounds twice in SSE2; it appears only where the fused form is the contract.

#include "dsp/kernels/table/NKernelLoops.h"
#include "dsp/kernels/table/NKernelVariants.h"

namespace N_KERNEL_NAMESPACE {

namespace {

// The SSE operand order: the result lies within the bounds on every processor.
template <typename X>
X Clamp(X x, float lo, float hi) {
  // Min runs first and Max last, so if lo exceeds hi the result is lo. With the SSE order a NaN x
  // fails the first comparison and takes the second operand, so it comes out as hi.
  return Max(Min(x, Splat(x, hi)), Splat(x, lo));
}

// Two destinations: value(i) is formed once and put into both.
template <typename Put, typename Value>
void ForBoth(float* first, float* second, int32_t count, Put put, Value value) {
  int32_t i = 0;
  // Only whole steps of kFloatStep run here; a shorter block goes entirely through the scalar loop
  // below.
  for (; i + kFloatStep <= count; i += kFloatStep)
    for (int u = 0; u < kUnroll; ++u) {
      const int32_t at = i + u * kFloatLanes;
      // VF{} carries only a type: it makes the generic value lambda load and splat whole vectors,
      // where the 0.0f of the tail makes the same lambda work on single floats. The value is
      // complete before either put, so writing one destination cannot disturb what the other
      // receives at these positions.
      const VF x = value(at, VF{});
      put(second + at, x);
      put(first + at, x);
    }
  for (; i < count; ++i) {
    const float x = value(i, 0.0f);
    put(second + i, x);
    put(first + i, x);
  }
}

} // namespace

double VecMulRamp(float* dst, const float* src, int32_t count, double gainStart, double gainStep) {
  return ForEachRampFloat(count, gainStart, gainStep, [dst, src](int32_t at, auto g) {
    Store(dst + at, Mul(g, LoadLike(src + at, g)));
  });
}

// acc is both destination and addend: each element becomes x * c + acc, with the product unrounded
// where Fma is fused.
void VecMulAdd(float* acc, const float* src, int32_t count, float c) {
  Map2(acc, acc, src, count, [c](auto a, auto x) { return Fma(x, Splat(x, c), a); });
}

void VecMulAddRamp(float* acc, const float* src, int32_t count, double gainStart, double gainStep) {
  ForEachRampFloat(count, gainStart, gainStep, [acc, src](int32_t at, auto g) {
    Store(acc + at, Fma(g, LoadLike(src + at, g), LoadLike(acc + at, g)));
  });
}

// The offset goes in before the gain, the reverse of VecScaleOffset: x = 1, a = 2, b = 3 gives (1
// + 2) * 3 = 9 here and 1 * 2 + 3 = 5 there.
void VecAddMul(float* dst, const float* src, int32_t count, float a, float b) {
  Map1(dst, src, count, [a, b](auto x) { return Mul(Add(x, Splat(x, a)), Splat(x, b)); });
}

// The bounds apply after the gain, so they limit the output: x = 0.5, a = 0.5, b = 4 gives 4,
// which hi = 1 cuts to 1.
void VecAddMulClamp(float* dst, const float* src, int32_t count, float a, float b, float lo,
                    float hi) {
  Map1(dst, src, count,
       [a, b, lo, hi](auto x) { return Clamp(Mul(Add(x, Splat(x, a)), Splat(x, b)), lo, hi); });
}

void VecScaleOffset(float* dst, const float* src, int32_t count, float a, float b) {
  Map1AlignedStores(dst, src, count, [a, b](auto x) { return Fma(x, Splat(x, a), Splat(x, b)); });
}

void VecScaleTo2(float* first, float* second, const float* src, int32_t count, float c) {
  ForBoth(first, second, count, StoreInto{}, [src, c](int32_t at, auto like) {
    return Mul(LoadLike(src + at, like), Splat(like, c));
  });
}

// The product reaches AddInto already rounded, so unlike VecMulAdd this is not a fused
// accumulation, and the last bit can differ between the two.
void VecScaleAddTo2(float* first, float* second, const float* src, int32_t count, float c) {
  ForBoth(first, second, count, AddInto{}, [src, c](int32_t at, auto like) {
    return Mul(LoadLike(src + at, like), Splat(like, c));
  });
}

void VecMulTo2(float* first, float* second, const float* a, const float* b, int32_t count) {
  ForBoth(first, second, count, StoreInto{}, [a, b](int32_t at, auto like) {
    return Mul(LoadLike(a + at, like), LoadLike(b + at, like));
  });
}

void VecMulAddTo2(float* first, float* second, const float* a, const float* b, int32_t count) {
  ForBoth(first, second, count, AddInto{}, [a, b](int32_t at, auto like) {
    return Mul(LoadLike(a + at, like), LoadLike(b + at, like));
  });
}

void VecMulMulScalar(float* dst, const float* a, const float* b, int32_t count, float c) {
  Map2(dst, a, b, count, [c](auto x, auto y) { return Mul(Mul(x, Splat(x, c)), y); });
}

// a * c is rounded first; only the multiplication by b is fused with the accumulator. Regrouping
// the factors can change the last bit.
void VecMulMulAddScalar(float* acc, const float* a, const float* b, int32_t count, float c) {
  Map3(acc, acc, a, b, count,
       [c](auto s, auto x, auto y) { return Fma(Mul(x, Splat(x, c)), y, s); });
}

// The a term is rounded on its own and the b term is fused onto it, so swapping the inputs
// together with their gains may change the last bit.
void VecLinComb(float* dst, const float* a, const float* b, int32_t count, float gainA,
                float gainB) {
  Map2(dst, a, b, count,
       [gainA, gainB](auto x, auto y) { return Fma(y, Splat(y, gainB), Mul(x, Splat(x, gainA))); });
}

// A gainDst of zero does not discard the old contents: an infinity or NaN already in dst still
// gives NaN, because it is multiplied rather than skipped.
void VecLinCombInPlace(float* dst, const float* src, int32_t count, float gainDst, float gainSrc) {
  Map2(dst, dst, src, count, [gainDst, gainSrc](auto d, auto s) {
    return Fma(s, Splat(s, gainSrc), Mul(d, Splat(d, gainDst)));
  });
}

void VecWeightedSum(float* dst, const float* src, int32_t count, const float* weightsDst,
                    const float* weightsSrc) {
  int32_t i = 0;
  // One generic lambda serves vectors and single floats, which keeps the order of rounding the
  // same in the loop and the tail.
  const auto op = [](auto d, auto s, auto wd, auto ws) { return Fma(s, ws, Mul(d, wd)); };
  for (; i + kFloatStep <= count; i += kFloatStep)
    for (int u = 0; u < kUnroll; ++u) {
      const int32_t at = i + u * kFloatLanes;
      Store(dst + at,
            op(Load(dst + at), Load(src + at), Load(weightsDst + at), Load(weightsSrc + at)));
    }
  for (; i < count; ++i)
    dst[i] = op(dst[i], src[i], weightsDst[i], weightsSrc[i]);
}

void VecLinCombRamp(float* dst, const float* a, const float* b, int32_t count, double gainStartA,
                    double gainStepA, double gainStartB, double gainStepB) {
  if (count <= 0) return;
  const auto op = [](auto x, auto y, auto gA, auto gB) { return Fma(gB, y, Mul(gA, x)); };
  RampLanes<kFloatStep> rampA(gainStartA, gainStepA);
  RampLanes<kFloatStep> rampB(gainStartB, gainStepB);
  int32_t i = 0;
  for (; i + kFloatStep <= count; i += kFloatStep) {
    for (int u = 0; u < kUnroll; ++u) {
      const int32_t at = i + u * kFloatLanes;
      Store(dst + at, op(Load(a + at), Load(b + at), rampA.Floats(u), rampB.Floats(u)));
    }
    // Both ramps move on once per whole step, after all kUnroll groups have read their gains;
    // advancing inside the inner loop would skip gains.
    rampA.Advance();
    rampB.Advance();
  }
  // The tail picks the gains up at index i, which is 0 for a block shorter than one step. They
  // accumulate in double and are narrowed only at use, so float rounding does not build up along
  // the tail.
  double gA = rampA.At(i), gB = rampB.At(i);
  for (; i < count; ++i, gA += gainStepA, gB += gainStepB)
    dst[i] = op(a[i], b[i], static_cast<float>(gA), static_cast<float>(gB));
}

// The weight is not clamped, so t outside [0, 1] extrapolates. With a = 2, b = 6, t = 0.25 the
// result is (6 - 2) * 0.25 + 2 = 3.
void VecLerp(float* dst, const float* a, const float* b, int32_t count, const float* t) {
  Map3(dst, a, b, t, count, [](auto x, auto y, auto w) { return Fma(Sub(y, x), w, x); });
}

// re = xr * yr + xi * yi and im = xi * yr - xr * yi, the second product fused
// with the sum. Each pair is read before its result is written.
void VecComplexMulConj(float* dst, const float* x, const float* y, int32_t count) {
  // count is in complex pairs, stored as interleaved real and imaginary floats, so 3 pairs are 6
  // floats.
  const int32_t floats = 2 * count;
  int32_t i = 0;
  for (; i + kFloatStep <= floats; i += kFloatStep)
    for (int u = 0; u < kUnroll; ++u) {
      const int32_t at = i + u * kFloatLanes;
      const VF xs = InRegister(Load(x + at)), ys = InRegister(Load(y + at));
      const VF realTimesY = Mul(EvenDup(xs), ys); // xr * yr, xr * yi
      // For x = (1, 2) and y = (3, 4), realTimesY is (3, 4) and the other product is (2, 2) * (4,
      // 3) = (8, 6). Adding in the even lane and subtracting in the odd one gives (11, 2).
      Store(dst + at, FmaAddEvenSubtractOdd(OddDup(xs), SwapPairs(ys), realTimesY));
    }
  for (; i < floats; i += 2) {
    const float xr = x[i], xi = x[i + 1], yr = y[i], yi = y[i + 1];
    const float re = Fma(xi, yi, xr * yr);
    // Negating the rounded xr * yi turns the fused add into the subtraction that the odd lanes
    // perform.
    const float im = Fma(xi, yr, FlipSign(xr * yi));
    dst[i] = re;
    dst[i + 1] = im;
  }
}

void VecAddMulD(double* dst, const double* src, int32_t count, double a, double b) {
  Map1(dst, src, count, [a, b](auto x) { return Mul(Add(x, Splat(x, a)), Splat(x, b)); });
}

void VecScaleOffsetD(double* dst, const double* src, int32_t count, double a, double b) {
  Map1AlignedStores(dst, src, count, [a, b](auto x) { return Fma(x, Splat(x, a), Splat(x, b)); });
}

// s = 1 / sqrt(max(x * x + y * y, 1e-10)), y * y fused with the sum; the floor
// keeps (0, 0) at (0, 0) and scales points nearer than 1e-5 by 1e5.
void VecNormalizePairsD(double* dst, const double* src, int32_t count) {
  const int32_t doubles = 2 * count;
  int32_t i = 0;
  const VD floor = Splat(VD{}, 1e-10), one = Splat(VD{}, 1.0);
  for (; i + kDoubleStep <= doubles; i += kDoubleStep)
    for (int u = 0; u < kUnroll; ++u) {
      const int32_t at = i + u * kDoubleLanes;
      const VD p = Load(src + at);
      const VD xs = EvenDup(p), ys = OddDup(p);
      // Both lanes of a pair hold the same squared length, so one scale applies to x and y alike:
      // (3, 4) gives 25, a scale of 0.2 and the result (0.6, 0.8).
      const VD squared = Max(Fma(ys, ys, Mul(xs, xs)), floor);
      Store(dst + at, Mul(p, Div(one, Sqrt(squared))));
    }
  for (; i < doubles; i += 2) {
    const double x = src[i], y = src[i + 1];
    // The reciprocal is formed first and then multiplied in, as in the vector loop; dividing x and
    // y directly would round differently.
    const double scale = 1.0 / Sqrt(Max(Fma(y, y, x * x), 1e-10));
    dst[i] = x * scale;
    dst[i + 1] = y * scale;
  }
}

// (x, y) becomes its left normal (-y, x), the sign flipped bit for bit.
void VecPerpendicularPairsD(double* dst, const double* src, int32_t count) {
  const int32_t doubles = 2 * count;
  int32_t i = 0;
  for (; i + kDoubleStep <= doubles; i += kDoubleStep)
    for (int u = 0; u < kUnroll; ++u) {
      const int32_t at = i + u * kDoubleLanes;
      // The swap must precede the sign flip so that y is the one negated: (3, 4) becomes (4, 3),
      // then (-4, 3). A y of +0 becomes -0.
      Store(dst + at, FlipEvenSigns(SwapPairs(Load(src + at))));
    }
  for (; i < doubles; i += 2) {
    // Both coordinates are read before either is written, so dst may equal src.
    const double x = src[i], y = src[i + 1];
    dst[i] = FlipSign(y);
    dst[i + 1] = x;
  }
}

} // namespace N_KERNEL_NAMESPACE
