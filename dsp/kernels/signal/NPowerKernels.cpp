// Small integer powers, sums of squares over channels, accumulation and the
// exponential of a scaled block. Compiled once per instruction set; see
// NSimdVector.h. The exponential is approximated over whole lane groups
// (NPowerApprox.h) where the build fuses; the SSE2 build and the last few
// elements take it from the C run time.

#include <cmath>

#include "dsp/kernels/table/NKernelLoops.h"
#include "dsp/kernels/table/NKernelVariants.h"
#include "platform/ipp/NIppVector.h"
#if defined(__FMA__)
#include "dsp/kernels/table/NPowerApprox.h"
#endif

namespace N_KERNEL_NAMESPACE {

namespace {

// Whether dst starts less than one loop turn after src: then the vector loop
// would read elements it has already written.
bool TrailsClosely(const float* dst, const float* src) {
  const intptr_t distance = reinterpret_cast<intptr_t>(dst) - reinterpret_cast<intptr_t>(src);
  return distance > 0 && distance < static_cast<intptr_t>(kFloatStep * sizeof(float));
}

// dst[i] = sum(f(i)) * scale over one or two channels; the second square is
// fused with the sum where the build fuses.
void SumOfSquares(float* dst, const float* const* channels, int32_t channelCount, int32_t count,
                  const float* scale) {
  const float* c0 = channels[0];
  const float* c1 = channelCount == 2 ? channels[1] : nullptr;
  const auto op = [c0, c1, scale](int32_t at, auto like) {
    const auto x = LoadLike(c0 + at, like);
    auto sum = Mul(x, x);
    if (c1) {
      const auto y = LoadLike(c1 + at, like);
      sum = Fma(y, y, sum);
    }
    return scale ? Mul(sum, Splat(like, *scale)) : sum;
  };
  int32_t i = 0;
  const bool overlaps = TrailsClosely(dst, c0) || (c1 && TrailsClosely(dst, c1));
  if (!overlaps)
    for (; i + kFloatStep <= count; i += kFloatStep)
      for (int u = 0; u < kUnroll; ++u)
        Store(dst + i + u * kFloatLanes, op(i + u * kFloatLanes, VF{}));
  for (; i < count; ++i)
    dst[i] = op(i, 0.0f);
}

// Three or more channels: the platform's square of channel 0, one add-product
// per further channel, then the scale.
void SumOfManySquares(float* dst, const float* const* channels, int32_t channelCount, int32_t count,
                      const float* scale) {
  if (dst == channels[0]) {
    ippsSqr_32f_I(dst, count);
  } else {
    ippsSqr_32f(channels[0], dst, count);
  }
  for (int32_t c = 1; c < channelCount; ++c)
    ippsAddProduct_32f(channels[c], channels[c], dst, count);
  if (scale) ippsMulC_32f_I(*scale, dst, count);
}

void PowerSum(float* dst, const float* const* channels, int32_t channelCount, int32_t count,
              const float* scale) {
  if (count <= 0) return;
  if (channelCount <= 2) {
    SumOfSquares(dst, channels, channelCount, count, scale);
  } else {
    SumOfManySquares(dst, channels, channelCount, count, scale);
  }
}

// x^3 as the square times x, x^4 as the square of the square, in the block's type.
constexpr auto kCube = [](auto x) { return Mul(Mul(x, x), x); };
constexpr auto kFourthPower = [](auto x) {
  const auto square = Mul(x, x);
  return Mul(square, square);
};

// x^4 a + b and x^2 a + b, each power rounded before the fused step.
template <typename T>
auto Pow4ScaleOffset(T a, T b) {
  return [a, b](auto x) { return Fma(kFourthPower(x), Splat(x, a), Splat(x, b)); };
}

template <typename T>
auto SquareScaleOffset(T a, T b) {
  return [a, b](auto x) { return Fma(Mul(x, x), Splat(x, a), Splat(x, b)); };
}

// The argument a x + b, multiplied and added in double precision, not fused.
double ScaledArgument(double x, double a, double b) {
  return b + a * x;
}

} // namespace

void VecCube(float* dst, const float* src, int32_t count) {
  Map1(dst, src, count, kCube);
}

void VecPow4(float* dst, const float* src, int32_t count) {
  Map1(dst, src, count, kFourthPower);
}

void VecPowerSum2(float* dst, const float* const* channels, int32_t channelCount, int32_t count) {
  PowerSum(dst, channels, channelCount, count, nullptr);
}

void VecPowerSumScaled(float* dst, const float* const* channels, int32_t channelCount,
                       int32_t count, float scale) {
  PowerSum(dst, channels, channelCount, count, &scale);
}

void VecAdd(float* dst, const float* src, int32_t count) {
  AddInPlace(dst, src, count);
}

void VecAddToDouble(double* dst, const float* src, int32_t count) {
  int32_t i = 0;
  for (; i + kDoubleStep <= count; i += kDoubleStep)
    for (int u = 0; u < kUnroll; ++u) {
      const int32_t at = i + u * kDoubleLanes;
      Store(dst + at, Add(Load(dst + at), LoadAsDoubles(src + at)));
    }
  for (; i < count; ++i)
    dst[i] = dst[i] + static_cast<double>(src[i]);
}

void VecCubeD(double* dst, const double* src, int32_t count) {
  Map1(dst, src, count, kCube);
}

void VecPow4D(double* dst, const double* src, int32_t count) {
  Map1(dst, src, count, kFourthPower);
}

void VecPow4ScaleOffset(float* dst, const float* src, int32_t count, float a, float b) {
  Map1AlignedStores(dst, src, count, Pow4ScaleOffset(a, b));
}

void VecPow4ScaleOffsetD(double* dst, const double* src, int32_t count, double a, double b) {
  Map1AlignedStores(dst, src, count, Pow4ScaleOffset(a, b));
}

void VecSquareScaleOffset(float* dst, const float* src, int32_t count, float a, float b) {
  Map1AlignedStores(dst, src, count, SquareScaleOffset(a, b));
}

void VecSquareScaleOffsetD(double* dst, const double* src, int32_t count, double a, double b) {
  Map1AlignedStores(dst, src, count, SquareScaleOffset(a, b));
}

void VecExpScaleOffset(float* dst, const float* src, int32_t count, double a, double b) {
  int32_t i = 0;
#if defined(__FMA__)
  const VD scale = Splat(VD{}, a), offset = Splat(VD{}, b);
  for (; i + kFloatLanes <= count; i += kFloatLanes) {
    const VD low = Add(offset, Mul(LoadAsDoubles(src + i), scale));
    const VD high = Add(offset, Mul(LoadAsDoubles(src + i + kDoubleLanes), scale));
    FloatLanes<kFloatLanes>::Store(dst + i, ExpApprox<kFloatLanes>(ToFloats(low, high).v));
  }
#endif
  for (; i < count; ++i)
    dst[i] = expf(static_cast<float>(ScaledArgument(src[i], a, b)));
}

void VecExpScaleOffsetD(double* dst, const double* src, int32_t count, double a, double b) {
  int32_t i = 0;
#if defined(__FMA__)
  const VD scale = Splat(VD{}, a), offset = Splat(VD{}, b);
  for (; i + kDoubleLanes <= count; i += kDoubleLanes) {
    const VD x = Add(offset, Mul(Load(src + i), scale));
    DoubleLanes<kDoubleLanes>::Store(dst + i, ExpApproxD<kDoubleLanes>(x.v));
  }
#endif
  for (; i < count; ++i)
    dst[i] = std::exp(ScaledArgument(src[i], a, b));
}

} // namespace N_KERNEL_NAMESPACE
