/*
 * Tests the stair, square, saw, triangle and sine curve kernels, in float and double, against
 * scalar models of the same arithmetic. Array kernels of the first four go through case tables;
 * for their ramps the test first works out how each instruction set builds x from start and step,
 * then applies the same scalar curve. The sine models repeat the vector steps, and elements left
 * over from the groups are compared with the library's sine. These comparisons are bitwise apart
 * from NaN, so operation order and group widths are part of the expectation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/kernels/table/NSimdKernelTable.h"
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

// Truncation goes towards zero, so the step around x0 is twice as wide as the others: with unit
// parameters -0.5 and 0.5 both give 0, and -1.5 gives -1. The parameters are converted to T before
// the subtraction, which keeps the float model in float precision.
template <typename T>
T StairY(bool f, T x) {
  const T u = (x - T(kStair.x0)) * T(kStair.rate);
  return MulAdd(f, Truncate(u), T(kStair.stepHeight), T(kStair.offset));
}
// Bit 0 of the truncated value selects the level, also for negatives: -1 AND 1 is 1. Out-of-range
// input and NaN become -2147483648, which is even, so they take levels[0]. There is no
// multiply-add, hence no fused flag.
template <typename T>
T SquareY(T x) {
  const T u = (x - T(kSquare.x0)) * T(kSquare.rate);
  const int64_t n = static_cast<int64_t>(Truncate(u));
  return T(kSquare.levels[n & 1]);
}
// Distance above the floor, so negatives wrap upwards: -0.25 gives 0.75. Rounding can reach 1
// itself, and an infinite or NaN u gives NaN.
template <typename T>
T Fraction(T x, const CyclicCurveParams& p) {
  const T u = (x - T(p.x0)) * T(p.rate);
  return u - std::floor(u);
}
template <typename T>
T SawY(bool f, T x) {
  return MulAdd(f, Fraction(x, kSaw), T(kSaw.scale), T(kSaw.offset));
}
// Folds the fraction about its middle: 0, 0.25, 0.5 and 0.75 give w = 0, 0.5, 1 and 0.5 before
// scale and offset. The fold is itself a multiply-add, so the fused flag applies to both steps.
template <typename T>
T TriangleY(bool f, T x) {
  const T w = T(1) - std::fabs(MulAdd(f, T(2), Fraction(x, kTriangle), T(-1)));
  return MulAdd(f, w, T(kTriangle.scale), T(kTriangle.offset));
}

// Builds the slot name and the function type from one token, so the two cannot disagree. y is
// pasted into the reference loop as text and evaluated for each i, so the names f, s and i in the
// lambda are part of the macro's contract. The params must be globals, since a lambda that becomes
// a function pointer cannot capture.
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

// Float elements that one turn of the saw and triangle ramps advances; the double ramps advance
// half as many.
int32_t FloatTurn(KernelIsa isa) {
  return isa == KernelIsa::kSse2 ? 8 : isa == KernelIsa::kAvx2 ? 32 : 64;
}

// The lane scheme of the saw and triangle ramps (see the curve kernels' test).
double RampX(bool f, int32_t i, int32_t n, int32_t width, double start, double step) {
  // Turn 0 is start plus index times step; each later turn adds width * step to its lane and
  // rounds again. Elements after the last full turn restart from full * step + start and add step
  // singly. With width 8, element 9 is 8 * step + start, plus step, when n = 10, but step + start,
  // plus 8 * step, when n = 16. These can differ in the last bit, so n matters as well as i.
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
  // An element of a full group is computed from its own index, so no rounding carries from group
  // to group; only the tail sums.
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
        // A negative count leaves just the guard element. The 7 behind the last output reveals a
        // write at that place.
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
        // A step of 0, 1e-11 or NaN fails this test, and the stair is then expected to see start
        // everywhere. The other curves take the step as it is, so 1e-11 still goes through RampX
        // and SquareX.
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
          // With a NaN step, saw and triangle may return a NaN with other bits, so being NaN is
          // enough. Stair and square need no exception: the stair gets start, the square a table
          // level.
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

// The float sine step by step. j is the octant after the increment (32-bit,
// wrapping; the processor's conversion gives INT32_MIN out of range).
int32_t Octant(float m) {
  // m must not be negative, since only the upper bound is tested. 1.0 scales to about 1.27 and
  // gives octant 2; from about 1.687e9 on, and for infinity and NaN, the result is INT32_MIN + 1,
  // which is negative.
  const float scaled = m * 1.27323949f;
  const int32_t j =
      std::isfinite(scaled) && scaled < 2147483648.0f ? static_cast<int32_t>(scaled) : INT32_MIN;
  return static_cast<int32_t>(static_cast<uint32_t>(j) + 1u);
}

// `zeroLarge`: the group holds a lane with a negative octant and a finite
// argument, so every lane with a negative octant takes sine 0, cosine 1.
float SineModel(float a, bool zeroLarge) {
  // For a = 1, j and y are 2 and z is about -0.571; bit 1 of j picks the cosine, about 0.841,
  // which is sin 1. For a = 4, j is 6, z about -0.712, and bit 2 turns the cosine 0.757 into
  // -0.757.
  const float m = std::fabs(a);
  const int32_t j = Octant(m);
  const float y = static_cast<float>(j & ~1);
  // The multiplier is split into three parts taken off in turn, which keeps low bits of z that a
  // single product would lose. The order and grouping here and in the polynomials decide the last
  // bit, and the test compares bits.
  float z = std::fmaf(-y, 0.78515625f, m);
  z = std::fmaf(-y, 2.41875648e-4f, z);
  z = std::fmaf(-y, 3.77489506e-8f, z);
  const float w = z * z;
  float t = std::fmaf(0.00833216123f, w, -0.166666552f);
  t = std::fmaf(-0.000195152956f, w * w, t);
  float sine = std::fmaf(t, w * z, z);
  float c = std::fmaf(-0.00138873165f, w, 0.0416666456f);
  c = std::fmaf(2.44331568e-5f, w * w, c);
  float cosine = std::fmaf(c, w * w, std::fmaf(-0.5f, w, 1.0f));
  // Octant INT32_MIN + 1 has bits 1 and 2 clear, so the sine is picked and the result is 0 with
  // the sign of a. With zeroLarge set this covers NaN lanes too; otherwise a NaN passes through.
  if (zeroLarge && j < 0) {
    sine = 0.0f;
    cosine = 1.0f;
  }
  float r = (j & 2) == 0 ? sine : cosine;
  const bool flip = std::signbit(a) != ((j & 4) != 0);
  return flip ? -r : r;
}

// The sine curve over inputs as each variant computes it: the groups of
// 16, 8 and 4 (AVX-512) or 8 and 4 (AVX2) by the model, the rest by sinf.
std::vector<float> SineCurveReference(KernelIsa isa, const std::vector<float>& x,
                                      const SineCurveParams& p) {
  const int32_t n = static_cast<int32_t>(x.size());
  const float x0 = static_cast<float>(p.x0), rate = static_cast<float>(p.rate),
              offset = static_cast<float>(p.offset), scale = static_cast<float>(p.scale);
  const bool fused = isa != KernelIsa::kSse2;
  std::vector<float> y(n);
  // At x0 the argument is -1.5707964, whose sine is about -1, so the curve is at offset - scale
  // there.
  const auto arg = [&](int32_t i) { return MulAdd(fused, x[i] - x0, rate, -1.5707964f); };
  std::vector<int> widths;
  if (isa != KernelIsa::kSse2) {
    const int wide = isa == KernelIsa::kAvx512 ? 16 : 8;
    int32_t at = 0;
    for (; at + wide <= n; at += wide)
      widths.push_back(wide);
    // The rest is shorter than wide, so each smaller width fits at most once. In AVX-512, n = 29
    // splits into 16, 8, 4 and one single element. SSE2 has no groups, so all its elements go to
    // sinf.
    for (int width = wide / 2; width >= 4; width /= 2)
      if (at + width <= n) {
        widths.push_back(width);
        at += width;
      }
  }
  int32_t i = 0;
  for (int width : widths) {
    // The whole group is scanned first, since one large lane changes what the others return. A NaN
    // or infinite lane does not set the flag but is zeroed by it.
    bool large = false;
    for (int32_t k = i; k < i + width; ++k)
      large = large || (Octant(std::fabs(arg(k))) < 0 && std::isfinite(arg(k)));
    for (int32_t k = i; k < i + width; ++k)
      y[k] = std::fma(SineModel(arg(k), large), scale, offset);
    i += width;
  }
  for (; i < n; ++i)
    y[i] = MulAdd(fused, sinf(arg(i)), scale, offset);
  return y;
}

// Group elements equal the model, single elements sinf, at counts 7 and 13
// among others; the sweep runs over the float range and the special values.
TEST(PeriodicCurveKernels, SineFollowsItsBlockStructureAndTheModel) {
  const SineCurveParams unit = {0, 0, 0, 1, 1};
  const SineCurveParams curve = {0, 0.3, 0.5, -2.0, 3.1};
  // The special values stand first, so the short counts, which take a prefix, meet them. At n = 13
  // the values from 2e9 to NaN fill a group of four after a group of eight. 1.69e9 lies just past
  // the octant limit.
  std::vector<float> sweep = {0.0f,
                              -0.0f,
                              1.5707964f,
                              -1.5707964f,
                              3.14159274f,
                              1e-40f,
                              1.69e9f,
                              -1.7e9f,
                              2e9f,
                              3e38f,
                              std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(),
                              8000.0f,
                              -12345.678f};
  for (int i = -3000; i < 3000; ++i)
    sweep.push_back(i * 0.0137f);
  for (KernelIsa isa : AvailableIsas())
    for (const SineCurveParams* p : {&unit, &curve})
      for (int32_t n : {1, 3, 4, 7, 8, 13, 16, 29, 31, static_cast<int32_t>(sweep.size())}) {
        const std::vector<float> x(sweep.begin(), sweep.begin() + n);
        // The second run reads and writes one buffer and must give the same values. The extra 4
        // behind the output is a guard.
        std::vector<float> out(n + 1, 4.0f), inPlace = x;
        Variant<CurveSineArrayFn>("CurveSineArray", isa)(p, out.data(), x.data(), n);
        Variant<CurveSineArrayFn>("CurveSineArray", isa)(p, inPlace.data(), inPlace.data(), n);
        const std::vector<float> expected = SineCurveReference(isa, x, *p);
        for (int32_t i = 0; i < n; ++i) {
          ASSERT_TRUE(SameBits(out[i], expected[i]) ||
                      (std::isnan(out[i]) && std::isnan(expected[i])))
              << IsaName(isa) << " n " << n << " at " << i << " x " << x[i] << ": " << out[i]
              << " vs " << expected[i];
          ASSERT_TRUE(SameBits(inPlace[i], out[i]) || std::isnan(out[i]));
        }
        EXPECT_EQ(out[n], 4.0f);
      }
}

// Copies the bit pattern, so the constants below are exact and need no decimal conversion.
double D(uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof(x));
  return x;
}

// The double sine step by step; a lane with a negative octant and a finite
// argument takes sine 0 and cosine 1 on its own.
double SineModelD(double a) {
  // The scheme of SineModel with longer polynomials, grouped by w, w2 and w4. Regrouping the terms
  // could change the last bit and fail the comparison.
  const double m = std::fabs(a);
  const double scaled = m * D(0x3ff45f306dc9c883ull);
  const int32_t truncated =
      std::isfinite(scaled) && scaled < 2147483648.0 ? static_cast<int32_t>(scaled) : INT32_MIN;
  // Unlike in float, a scaled value from 2147483647 up to the limit can occur here; it truncates
  // to INT32_MAX and wraps to INT32_MIN, so it counts as negative too.
  const int32_t j = static_cast<int32_t>(static_cast<uint32_t>(truncated) + 1u);
  const double y = static_cast<double>(j & ~1);
  double z = std::fma(-y, D(0x3fe921fb50000000ull), m);
  z = std::fma(-y, D(0x3e4110b460000000ull), z);
  z = std::fma(-y, D(0x3c81a62633145c07ull), z);
  const double w = z * z, w2 = w * w, w4 = w2 * w2;
  const double sa = std::fma(D(0x3f8111111110f7d0ull), w, D(0xbfc5555555555548ull));
  const double sb =
      std::fma(std::fma(D(0x3de5d8fd1fd19ccdull), w, D(0xbe5ae5e5a9291f5dull)), w4, sa);
  const double st =
      std::fma(std::fma(D(0x3ec71de3567d48a1ull), w, D(0xbf2a01a019bfdf03ull)), w2, sb);
  double sine = std::fma(st, w * z, z);
  const double ca = std::fma(D(0xbf56c16c16c14f91ull), w, D(0x3fa555555555554bull));
  const double cb =
      std::fma(std::fma(D(0xbda8fa49a0861a9bull), w, D(0x3e21ee9d7b4e3f05ull)), w4, ca);
  const double ct =
      std::fma(std::fma(D(0xbe927e4f7eac4bc6ull), w, D(0x3efa01a019c844f5ull)), w2, cb);
  double cosine = std::fma(w2, ct, -std::fma(0.5, w, -1.0));
  // There is no group flag: a NaN lane stays NaN whatever its neighbours hold.
  if (j < 0 && std::isfinite(a)) {
    sine = 0.0;
    cosine = 1.0;
  }
  const double r = (j & 2) == 0 ? sine : cosine;
  return std::signbit(a) != ((j & 4) != 0) ? -r : r;
}

TEST(PeriodicCurveKernels, DoubleSineFollowsItsBlockStructureAndTheModel) {
  const SineCurveParams curve = {0, 0.3, 0.5, -2.0, 3.1};
  std::vector<double> sweep = {0.0,
                               -0.0,
                               1.5707963267948966,
                               3.141592653589793,
                               1e-310,
                               1.69e9,
                               -1.7e9,
                               2e9,
                               1e300,
                               std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(),
                               8000.0,
                               -12345.678};
  for (int i = -3000; i < 3000; ++i)
    sweep.push_back(i * 0.0137);
  for (KernelIsa isa : AvailableIsas())
    for (int32_t n : {1, 2, 3, 5, 7, 9, 13, 15, static_cast<int32_t>(sweep.size())}) {
      const bool fused = isa != KernelIsa::kSse2;
      std::vector<double> out(n + 1, 4.0);
      Variant<CurveSineArrayDFn>("CurveSineArrayD", isa)(&curve, out.data(), sweep.data(), n);
      std::vector<int> widths;
      if (fused) {
        const int wide = isa == KernelIsa::kAvx512 ? 8 : 4;
        int32_t at = 0;
        for (; at + wide <= n; at += wide)
          widths.push_back(wide);
        // In AVX-512, n = 15 gives 8, 4 and 2, and std::sin for the last element. Since lanes do
        // not affect each other, only the total of the widths matters below.
        for (int width = wide / 2; width >= 2; width /= 2)
          if (at + width <= n) {
            widths.push_back(width);
            at += width;
          }
      }
      int32_t grouped = 0;
      for (int width : widths)
        grouped += width;
      for (int32_t i = 0; i < n; ++i) {
        const double arg = MulAdd(fused, sweep[i] - curve.x0, curve.rate, -1.5707963267948966);
        const double sine = i < grouped ? SineModelD(arg) : std::sin(arg);
        const double expected = MulAdd(fused, sine, curve.scale, curve.offset);
        ASSERT_TRUE(SameBits(out[i], expected) || (std::isnan(out[i]) && std::isnan(expected)))
            << IsaName(isa) << " n " << n << " at " << i << ": " << out[i] << " vs " << expected;
      }
      EXPECT_EQ(out[n], 4.0);
    }
}

TEST(PeriodicCurveKernels, SineGroupRuleAndRamp) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (KernelIsa isa : AvailableIsas()) {
    SCOPED_TRACE(IsaName(isa));
    // At x0 the curve is offset - scale; a quarter turn further offset + 0.
    const SineCurveParams p = {0, 1.0, 0.5, 2.0, 1.0};
    std::vector<float> x = {1.0f, 1.0f, 1.0f, 1.0f}, y(4);
    Variant<CurveSineArrayFn>("CurveSineArray", isa)(&p, y.data(), x.data(), 4);
    EXPECT_FLOAT_EQ(y[0], 0.5f - 2.0f);
    // A group with 2e9 in one lane and NaN in another gives the offset in
    // both (sine +-0) in the vector variants.
    const SineCurveParams raw = {0, 0, 0.25, 1, 1};
    // The large lane makes both sines zero, which leaves the offset 0.25; without the group rule
    // y[1] would be NaN. SSE2 is exempt because it takes sinf for each element.
    x = {2e9f, nan, 0.5f, 0.5f};
    Variant<CurveSineArrayFn>("CurveSineArray", isa)(&raw, y.data(), x.data(), 4);
    if (isa != KernelIsa::kSse2) {
      EXPECT_EQ(y[0], 0.25f);
      EXPECT_EQ(y[1], 0.25f);
    }
    // The filled ramp: step 0 gives start everywhere.
    std::vector<float> ramp(9), array(9, 0.3f);
    Variant<CurveSineRampFn>("CurveSineRamp", isa)(&p, ramp.data(), 0.3, 0.0, 9);
    Variant<CurveSineArrayFn>("CurveSineArray", isa)(&p, array.data(), array.data(), 9);
    EXPECT_EQ(ramp, array);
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
    // -1e-9 less its floor of -1 is 0.999999999, which float rounds to 1.
    EXPECT_EQ(std::vector<float>(y, y + 3), (std::vector<float>{0.75f, 0.5f, 1.0f}));
    const float triangleAt[4] = {0, 0.25f, 0.5f, 0.75f};
    Variant<CurveTriangleArrayFn>("CurveTriangleArray", isa)(&unit, y, triangleAt, 4);
    EXPECT_EQ(std::vector<float>(y, y + 4), (std::vector<float>{0, 0.5f, 1, 0.5f}));
  }
}

} // namespace
