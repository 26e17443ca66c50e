#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/kernels/NSimdKernelTable.h"
#include "tests/dsp/kernels/KernelTestSupport.h"

namespace {

using namespace kerneltest;

const StairCurveParams kStair = {9, 0.3, -0.5, 0.4, 2.5, 0.75};
const SquareCurveParams kSquare = {9, -0.2, {0.25, -1.5}, 0.5, 2.0};
const SawCurveParams kSaw = {9, 0.1, 0.5, -2.0, 1.75};
const TriangleCurveParams kTriangle = {9, -0.7, -0.25, 3.0, 0.6};

// The C++ truncation is undefined beyond int32 and for NaN; the processor's
// conversion gives INT32_MIN there.
template <typename T>
T Truncate(T u) {
  return std::isfinite(u) && std::fabs(u) < T(2147483648.0) ? std::trunc(u) : T(-2147483648.0);
}

template <typename T>
T StairY(bool f, T x) {
  const T u = (x - T(kStair.x0)) * T(kStair.rate);
  return MulAdd(f, Truncate(u), T(kStair.stepHeight), T(kStair.offset));
}
template <typename T>
T SquareY(T x) {
  const T u = (x - T(kSquare.x0)) * T(kSquare.rate);
  const int64_t n = static_cast<int64_t>(Truncate(u));
  return T(kSquare.levels[n & 1]);
}
template <typename T>
T Fraction(T x, const CyclicCurveParams& p) {
  const T u = (x - T(p.x0)) * T(p.rate);
  return u - std::floor(u);
}
template <typename T>
T SawY(bool f, T x) {
  return MulAdd(f, Fraction(x, kSaw), T(kSaw.scale), T(kSaw.offset));
}
template <typename T>
T TriangleY(bool f, T x) {
  const T w = T(1) - std::fabs(MulAdd(f, T(2), Fraction(x, kTriangle), T(-1)));
  return MulAdd(f, w, T(kTriangle.scale), T(kTriangle.offset));
}

#define N_ARRAY_CASE(T, slot, params, y)                                                           \
  KernelCase<T> {                                                                                  \
#slot, 1, 1, true, 0, true, SameLength, SameLength,                                            \
        [](AnyKernel k, T* const* d, const T* const* s, int32_t n) {                               \
          reinterpret_cast<slot##Fn>(k)(&params, d[0], s[0], n);                                   \
        },                                                                                         \
        [](bool f, T* const* d, const T* const* s, int32_t n) {                                    \
          (void)f;                                                                                 \
          for (int32_t i = 0; i < n; ++i)                                                          \
            d[0][i] = y;                                                                           \
        }   \
  }

const std::vector<KernelCase<float>> kFloatArrays = {
    N_ARRAY_CASE(float, CurveStairArray, kStair, StairY(f, s[0][i])),
    N_ARRAY_CASE(float, CurveSquareArray, kSquare, SquareY(s[0][i])),
    N_ARRAY_CASE(float, CurveSawArray, kSaw, SawY(f, s[0][i])),
    N_ARRAY_CASE(float, CurveTriangleArray, kTriangle, TriangleY(f, s[0][i])),
};
const std::vector<KernelCase<double>> kDoubleArrays = {
    N_ARRAY_CASE(double, CurveStairArrayD, kStair, StairY(f, s[0][i])),
    N_ARRAY_CASE(double, CurveSquareArrayD, kSquare, SquareY(s[0][i])),
    N_ARRAY_CASE(double, CurveSawArrayD, kSaw, SawY(f, s[0][i])),
    N_ARRAY_CASE(double, CurveTriangleArrayD, kTriangle, TriangleY(f, s[0][i])),
};
#undef N_ARRAY_CASE

TEST(PeriodicCurveKernels, EveryArrayVariantMatchesItsScalarLoop) {
  RunKernelCases(kFloatArrays);
  RunKernelCases(kDoubleArrays);
}

int32_t FloatTurn(KernelIsa isa) {
  return isa == KernelIsa::kSse2 ? 8 : isa == KernelIsa::kAvx2 ? 32 : 64;
}

// The lane scheme of the saw and triangle ramps (see the curve kernels' test).
double RampX(bool f, int32_t i, int32_t n, int32_t width, double start, double step) {
  const int32_t full = n / width * width;
  double x = MulAdd(f, static_cast<double>(i < full ? i % width : full), step, start);
  if (i < full)
    for (int32_t turn = 0; turn < i / width; ++turn)
      x += width * step;
  else
    for (int32_t k = full; k < i; ++k)
      x += step;
  return x;
}

// The square ramp: summed element by element in SSE2; from the index in one
// fused step in the groups of the others, then restarted and summed.
double SquareX(KernelIsa isa, int32_t i, int32_t n, int lanes, double start, double step) {
  if (isa == KernelIsa::kSse2) {
    double x = start;
    for (int32_t k = 0; k < i; ++k)
      x += step;
    return x;
  }
  const int32_t full = n / lanes * lanes;
  if (i < full) return std::fma(static_cast<double>(i), step, start);
  double x = std::fma(static_cast<double>(full), step, start);
  for (int32_t k = full; k < i; ++k)
    x += step;
  return x;
}

TEST(PeriodicCurveKernels, EveryRampVariantMatchesItsInputs) {
  for (KernelIsa isa : AvailableIsas()) {
    const bool f = isa != KernelIsa::kSse2;
    const int floatLanes = isa == KernelIsa::kSse2 ? 4 : isa == KernelIsa::kAvx2 ? 8 : 16;
    for (int32_t n : Counts())
      for (double step : {0.0173, -0.31, 0.0, 1e-11, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(std::string(IsaName(isa)) + " n " + std::to_string(n) + " step " +
                     std::to_string(step));
        const int32_t size = std::max(n, 0);
        std::vector<float> stair(size + 1, 7), square(size + 1, 7), saw(size + 1, 7),
            triangle(size + 1, 7), filled(size);
        std::vector<double> stairD(size + 1, 7), squareD(size + 1, 7), sawD(size + 1, 7),
            triangleD(size + 1, 7), filledD(size);
        Variant<CurveStairRampFn>("CurveStairRamp", isa)(&kStair, stair.data(), -1.1, step, n);
        Variant<CurveStairRampDFn>("CurveStairRampD", isa)(&kStair, stairD.data(), -1.1, step, n);
        Variant<CurveSquareRampFn>("CurveSquareRamp", isa)(&kSquare, square.data(), -1.1, step, n);
        Variant<CurveSquareRampDFn>("CurveSquareRampD", isa)(&kSquare, squareD.data(), -1.1, step,
                                                             n);
        Variant<CurveSawRampFn>("CurveSawRamp", isa)(&kSaw, saw.data(), -1.1, step, n);
        Variant<CurveSawRampDFn>("CurveSawRampD", isa)(&kSaw, sawD.data(), -1.1, step, n);
        Variant<CurveTriangleRampFn>("CurveTriangleRamp", isa)(&kTriangle, triangle.data(), -1.1,
                                                               step, n);
        Variant<CurveTriangleRampDFn>("CurveTriangleRampD", isa)(&kTriangle, triangleD.data(), -1.1,
                                                                 step, n);
        // The stair ramp is filled first: the same level's ramp, or start.
        const bool ramps = std::fabs(step) >= 1e-10;
        if (ramps) {
          Variant<VecRampFn>("VecRamp", isa)(filled.data(), n, -1.1, step);
          Variant<VecRampDFn>("VecRampD", isa)(filledD.data(), n, -1.1, step);
        } else {
          std::fill(filled.begin(), filled.end(), static_cast<float>(-1.1));
          std::fill(filledD.begin(), filledD.end(), -1.1);
        }
        for (int32_t i = 0; i < size; ++i) {
          const float xf = static_cast<float>(RampX(f, i, n, FloatTurn(isa), -1.1, step));
          const double xd = RampX(f, i, n, FloatTurn(isa) / 2, -1.1, step);
          ASSERT_TRUE(SameBits(stair[i], StairY(f, filled[i]))) << i;
          ASSERT_TRUE(SameBits(stairD[i], StairY(f, filledD[i]))) << i;
          ASSERT_TRUE(SameBits(
              square[i], SquareY(static_cast<float>(SquareX(isa, i, n, floatLanes, -1.1, step)))))
              << i;
          ASSERT_TRUE(SameBits(squareD[i], SquareY(SquareX(isa, i, n, floatLanes / 2, -1.1, step))))
              << i;
          const bool nan = std::isnan(step);
          ASSERT_TRUE(SameBits(saw[i], SawY(f, xf)) || (nan && std::isnan(saw[i]))) << i;
          ASSERT_TRUE(SameBits(sawD[i], SawY(f, xd)) || (nan && std::isnan(sawD[i]))) << i;
          ASSERT_TRUE(SameBits(triangle[i], TriangleY(f, xf)) || (nan && std::isnan(triangle[i])))
              << i;
          ASSERT_TRUE(SameBits(triangleD[i], TriangleY(f, xd)) || (nan && std::isnan(triangleD[i])))
              << i;
        }
        for (const auto* v : {&stair, &square, &saw, &triangle})
          EXPECT_EQ((*v)[size], 7.0f);
        for (const auto* v : {&stairD, &squareD, &sawD, &triangleD})
          EXPECT_EQ((*v)[size], 7.0);
      }
  }
}

TEST(PeriodicCurveKernels, WorkedValues) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (KernelIsa isa : AvailableIsas()) {
    SCOPED_TRACE(IsaName(isa));
    const float xs[5] = {-1.5f, -0.5f, 0.5f, 1.5f, 2.5f};
    float y[5];
    const StairCurveParams unitStair = {0, 0, 0, 1, 1, 1};
    Variant<CurveStairArrayFn>("CurveStairArray", isa)(&unitStair, y, xs, 4);
    EXPECT_EQ(std::vector<float>(y, y + 4), (std::vector<float>{-1, 0, 0, 1}));
    // The square wave table: levels[trunc(u) AND 1], NaN giving levels[0].
    const SquareCurveParams unitSquare = {0, 0, {2, 3}, 1, 1};
    Variant<CurveSquareArrayFn>("CurveSquareArray", isa)(&unitSquare, y, xs, 5);
    EXPECT_EQ(std::vector<float>(y, y + 5), (std::vector<float>{3, 2, 2, 3, 2}));
    const float odd[2] = {nan, 3e9f};
    Variant<CurveSquareArrayFn>("CurveSquareArray", isa)(&unitSquare, y, odd, 2);
    EXPECT_EQ(y[0], 2.0f);
    EXPECT_EQ(y[1], 2.0f);
    // The saw at -0.25, 2.5 and, in float, -1e-9 (f rounds to 1).
    const SawCurveParams unit = {0, 0, 0, 1, 1};
    const float sawAt[3] = {-0.25f, 2.5f, -1e-9f};
    Variant<CurveSawArrayFn>("CurveSawArray", isa)(&unit, y, sawAt, 3);
    EXPECT_EQ(std::vector<float>(y, y + 3), (std::vector<float>{0.75f, 0.5f, 1.0f}));
    const float triangleAt[4] = {0, 0.25f, 0.5f, 0.75f};
    Variant<CurveTriangleArrayFn>("CurveTriangleArray", isa)(&unit, y, triangleAt, 4);
    EXPECT_EQ(std::vector<float>(y, y + 4), (std::vector<float>{0, 0.5f, 1, 0.5f}));
  }
}

} // namespace
