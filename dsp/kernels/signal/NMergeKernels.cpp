// Merges, swap, moving average and exponential ramp. Compiled once per
// instruction set; see NSimdVector.h. A merge moves each element d toward
// op(d, x) by an amount: d + (op(d, x) - d) * amount, the amount unbounded.

#include "dsp/kernels/table/NKernelLoops.h"
#include "dsp/kernels/table/NKernelVariants.h"
#include "platform/ipp/NIppVector.h"

namespace N_KERNEL_NAMESPACE {

namespace {

// d + (m - d) * amount, fused where the build fuses.
template <typename X>
X Toward(X d, X m, float amount) {
  return Fma(Sub(m, d), Splat(d, amount), d);
}

// d - x * y as one fused step where the build fuses.
template <typename X>
X SubProduct(X d, X x, X y) {
  return Fma(FlipSign(x), y, d);
}

// The moving average's two sums: L over the h samples before i, R over the r
// samples from i on; a sum that gains and loses a sample in one step adds the
// float difference of the two.
struct WindowSums {
  double before = 0.0;
  double from = 0.0;
  double Output() const { return before + from; }
};

// One loop for a block shorter than the window: both ends tested per element.
void AverageShortBlock(float* dst, const float* src, int32_t count, int32_t h, int32_t r,
                       WindowSums sums) {
  for (int32_t i = 0; i < count; ++i) {
    dst[i] = static_cast<float>(sums.Output());
    sums.before += src[i];
    sums.from -= src[i];
    if (i - h >= 0) sums.before -= src[i - h];
    if (i + r < count) sums.from += src[i + r];
  }
}

// Three stretches: nothing leaves L, then both sums gain and lose, then
// nothing enters R.
void AverageLongBlock(float* dst, const float* src, int32_t count, int32_t h, int32_t r,
                      WindowSums sums) {
  int32_t i = 0;
  for (; i < h; ++i) {
    dst[i] = static_cast<float>(sums.Output());
    sums.before += src[i];
    sums.from += src[i + r] - src[i];
  }
  for (; i < count - r; ++i) {
    dst[i] = static_cast<float>(sums.Output());
    sums.before += src[i] - src[i - h];
    sums.from += src[i + r] - src[i];
  }
  for (; i < count; ++i) {
    dst[i] = static_cast<float>(sums.Output());
    sums.before += src[i] - src[i - h];
    sums.from -= src[i];
  }
}

} // namespace

void VecSwap(float* a, float* b, int32_t count) {
  int32_t i = 0;
  for (; i + kFloatStep <= count; i += kFloatStep)
    for (int u = 0; u < kUnroll; ++u) {
      const int32_t at = i + u * kFloatLanes;
      const VF x = Load(a + at), y = Load(b + at);
      Store(a + at, y);
      Store(b + at, x);
    }
  for (; i < count; ++i) {
    const float x = a[i];
    a[i] = b[i];
    b[i] = x;
  }
}

void VecMovingAverage(float* dst, const float* src, int32_t count, int32_t window,
                      bool clampNegatives) {
  if (count <= 0) return;
  const int32_t h = window / 2, r = window - h;
  float initial = 0.0f;
  ippsSum_32f(src, r < count ? r : count, &initial, ippAlgHintAccurate);
  WindowSums sums;
  sums.from = initial;
  if (count >= window)
    AverageLongBlock(dst, src, count, h, r, sums);
  else
    AverageShortBlock(dst, src, count, h, r, sums);
  if (window != 1) ippsMulC_32f_I(static_cast<float>(1.0 / window), dst, count);
  if (clampNegatives) ippsThreshold_LT_32f_I(dst, count, 0.0f);
}

// Each gain depends on the one before: a plain sequential loop in every build.
void VecMulExpRamp(float* dst, const float* src, int32_t count, double ratio) {
  double g = 1.0;
  for (int32_t i = 0; i < count; ++i) {
    dst[i] = static_cast<float>(static_cast<double>(src[i]) * g);
    g *= ratio;
  }
}

void VecMergeAddConst(float* block, int32_t count, float c, float amount) {
  const float delta = c * amount;
  Map1(block, block, count, [delta](auto d) { return Add(d, Splat(d, delta)); });
}

void VecMergeSubConst(float* block, int32_t count, float c, float amount) {
  const float delta = c * amount;
  Map1(block, block, count, [delta](auto d) { return Sub(d, Splat(d, delta)); });
}

void VecMergeMaxConst(float* block, int32_t count, float c, float amount) {
  Map1(block, block, count, [c, amount](auto d) { return Toward(d, Max(Splat(d, c), d), amount); });
}

void VecMergeMinConst(float* block, int32_t count, float c, float amount) {
  Map1(block, block, count, [c, amount](auto d) { return Toward(d, Min(Splat(d, c), d), amount); });
}

// d + (x d - d) * amount; the fused builds form it as d - amount * (d - x d)
// in two fused steps.
void VecMergeMul(float* block, const float* src, int32_t count, float amount) {
  Map2(block, block, src, count, [amount](auto d, auto x) {
#if defined(__FMA__)
    return SubProduct(d, Splat(d, amount), SubProduct(d, x, d));
#else
    return Toward(d, Mul(x, d), amount);
#endif
  });
}

#if !defined(__FMA__) // the wide builds' VecMulAdd serves this slot
void VecMergeAdd(float* block, const float* src, int32_t count, float amount) {
  VecMulAdd(block, src, count, amount);
}
#endif

void VecMergeSub(float* block, const float* src, int32_t count, float amount) {
  Map2(block, block, src, count,
       [amount](auto d, auto x) { return SubProduct(d, x, Splat(x, amount)); });
}

// The source is compared first: a NaN source leaves the element as it is.
void VecMergeMax(float* block, const float* src, int32_t count, float amount) {
  Map2(block, block, src, count, [amount](auto d, auto x) { return Toward(d, Max(x, d), amount); });
}

void VecMergeMin(float* block, const float* src, int32_t count, float amount) {
  Map2(block, block, src, count, [amount](auto d, auto x) { return Toward(d, Min(x, d), amount); });
}

} // namespace N_KERNEL_NAMESPACE
