/*
 * Checks SIMD curve kernels against scalar formulas that round in the same places. Array cases
 * pair an adapter, which casts a generic kernel pointer back to its signature, with a reference
 * loop, and go to the shared RunKernelCases. Ramp kernels make their own x from start and step;
 * they are run from a table of kinds and compared with RampReference, which rebuilds x through
 * RampX and then applies the same formulas. The flags f and tail carry the choice of rounding
 * through the helpers. A last test pins results that can be worked by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "tests/dsp/kernels/KernelTestSupport.h"

namespace curvekernelstest {

using namespace kerneltest;

// The array references repeat slope -1.5 and intercept 0.25 as literals, while RampReference reads
// them from here, so both places must change together. The leading 9.0 enters no expected value.
const LinearCurveParams kLinear = {9.0, 0.25, -1.5};
// The quadratic references restate these numbers as literals, so an edit here needs the same edit
// there.
const QuadraticCurveParams kQuadratic = {0.7, -0.3, 0.1};
const SqrtCurveParams kSqrt = {0.5, 1.25, -0.2, 0, 0.3, 0.4, -0.8, 1.7};
const CubicCurveParams kCubic = {-0.2, 0.6, 1.1, 0.05};
const QuarticCurveParams kQuartic = {0.5, 0.03, -0.2, 0.4, 0.9, -0.1};
const PiecewiseCurveParams kPiecewise = {
    {0.5, 0.03, -0.2, 0.4, 0.9, -0.1}, {-0.25, -0.01, 0.1, 0.3, -0.7, 0.2}, 0.75};

// The reference formulas, fused exactly where the AVX2 and AVX-512 variants
// fuse; `tail` marks an SSE2 element after the last vector group.
template <typename T>
T QuadraticY(bool f, T x, T c2, T c1, T c0) {
  // Horner form: for 0.7, -0.3, 0.1 and x = 2 the steps give 1.1 and then 2.3. T sets the
  // precision of every step.
  return MulAdd(f, MulAdd(f, c2, x, c1), x, c0);
}
double SqrtY(bool f, double x, const SqrtCurveParams& p) {
  // MaxSse yields its second operand when the first is NaN, so 0.0 has to stand second: a NaN
  // radicand then becomes 0, as a negative one does, before sqrt sees it.
  const double r = MaxSse(MulAdd(f, p.radicandScale, x, p.radicandOffset), 0.0);
  return QuadraticY(f, MulAdd(f, std::sqrt(r), p.rootScale, p.rootOffset), p.c2, p.c1, p.c0);
}
double CubicY(bool f, double x, const CubicCurveParams& p) {
  return MulAdd(f, MulAdd(f, MulAdd(f, p.c3, x, p.c2), x, p.c1), x, p.c0);
}
double QuarticY(bool f, bool tail, double x, const QuarticCurveParams& p) {
  const double s = x * x;
  // The three forms are equal in exact arithmetic but add in different orders, and each order can
  // round differently. With f set, tail has no effect. Regrouping the sums to look alike would
  // break the bit comparison for part of the SSE2 output.
  const double b = f      ? std::fma(p.c4, s, std::fma(p.c3, x, p.c2))
                   : tail ? p.c3 * x + (p.c2 + p.c4 * s)
                          : (p.c3 * x + p.c2) + p.c4 * s;
  return MulAdd(f, b, s, MulAdd(f, p.c1, x, p.c0));
}
double PiecewiseY(bool f, bool tail, double x, const PiecewiseCurveParams& p) {
  // The half is chosen on x before the shift. A NaN fails the comparison and takes the upper half,
  // where the arithmetic carries it through to y.
  const QuarticCurveParams& half = x < p.breakpoint ? p.lower : p.upper;
  return QuarticY(f, tail, x + half.shift, half);
}

// The SSE2 vector groups of the Array forms: 4 floats, 4 doubles per step.
bool SseTail(int32_t i, int32_t n, int32_t group) {
  // Integer division drops the remainder: with n = 10 and group = 4 the groups cover 8 elements,
  // so only i = 8 and 9 are tail.
  return i >= n / group * group;
}

template <typename T>
using CaseList = std::vector<KernelCase<T>>;

// In each case the first number counts sources and the second destinations. The first lambda calls
// the kernel, the second computes the expected output and is told by its first argument whether to
// fuse.
const CaseList<float> kFloatArrays = {
    {"CurveLinearArray", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<CurveLinearArrayFn>(k)(&kLinear, d[0], s[0], n);
     },
     [](bool f, float* const* d, const float* const* s, int32_t n) {
       // All operands are float, so each step rounds to single precision, unlike the sqrt, cubic,
       // quartic and piecewise loops, which work in double.
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = MulAdd(f, s[0][i], -1.5f, 0.25f);
     }},
    {"CurveQuadraticArray", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<CurveQuadraticArrayFn>(k)(&kQuadratic, d[0], s[0], n);
     },
     [](bool f, float* const* d, const float* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = QuadraticY(f, s[0][i], 0.7f, -0.3f, 0.1f);
     }},
    {"CurveSqrtArray", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<CurveSqrtArrayFn>(k)(&kSqrt, d[0], s[0], n);
     },
     [](bool f, float* const* d, const float* const* s, int32_t n) {
       // The input widens to double and the result is narrowed once, at the end.
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = static_cast<float>(SqrtY(f, s[0][i], kSqrt));
     }},
    {"CurveCubicArray", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<CurveCubicArrayFn>(k)(&kCubic, d[0], s[0], n);
     },
     [](bool f, float* const* d, const float* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = static_cast<float>(CubicY(f, s[0][i], kCubic));
     }},
    {"CurveQuarticArray", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<CurveQuarticArrayFn>(k)(&kQuartic, d[0], s[0], n);
     },
     [](bool f, float* const* d, const float* const* s, int32_t n) {
       // QuarticY expects x with the shift already added. With n = 13 only i = 12 takes the tail
       // order.
       for (int32_t i = 0; i < n; ++i)
         d[0][i] =
             static_cast<float>(QuarticY(f, SseTail(i, n, 4), s[0][i] + kQuartic.shift, kQuartic));
     }},
    {"CurvePiecewiseArray", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<CurvePiecewiseArrayFn>(k)(&kPiecewise, d[0], s[0], n);
     },
     [](bool f, float* const* d, const float* const* s, int32_t n) {
       // PiecewiseY adds the shift of the half it picks, so the raw input goes in; shifting here
       // would count it twice and could move x across the breakpoint.
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = static_cast<float>(PiecewiseY(f, SseTail(i, n, 4), s[0][i], kPiecewise));
     }},
};

const CaseList<double> kDoubleArrays = {
    {"CurveLinearArrayD", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, double* const* d, const double* const* s, int32_t n) {
       reinterpret_cast<CurveLinearArrayDFn>(k)(&kLinear, d[0], s[0], n);
     },
     [](bool f, double* const* d, const double* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = MulAdd(f, s[0][i], -1.5, 0.25);
     }},
    {"CurveQuadraticArrayD", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, double* const* d, const double* const* s, int32_t n) {
       reinterpret_cast<CurveQuadraticArrayDFn>(k)(&kQuadratic, d[0], s[0], n);
     },
     [](bool f, double* const* d, const double* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = QuadraticY(f, s[0][i], 0.7, -0.3, 0.1);
     }},
    {"CurveSqrtArrayD", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, double* const* d, const double* const* s, int32_t n) {
       reinterpret_cast<CurveSqrtArrayDFn>(k)(&kSqrt, d[0], s[0], n);
     },
     [](bool f, double* const* d, const double* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = SqrtY(f, s[0][i], kSqrt);
     }},
    {"CurveCubicArrayD", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, double* const* d, const double* const* s, int32_t n) {
       reinterpret_cast<CurveCubicArrayDFn>(k)(&kCubic, d[0], s[0], n);
     },
     [](bool f, double* const* d, const double* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = CubicY(f, s[0][i], kCubic);
     }},
    {"CurveQuarticArrayD", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, double* const* d, const double* const* s, int32_t n) {
       reinterpret_cast<CurveQuarticArrayDFn>(k)(&kQuartic, d[0], s[0], n);
     },
     [](bool f, double* const* d, const double* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = QuarticY(f, SseTail(i, n, 4), s[0][i] + kQuartic.shift, kQuartic);
     }},
    {"CurvePiecewiseArrayD", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, double* const* d, const double* const* s, int32_t n) {
       reinterpret_cast<CurvePiecewiseArrayDFn>(k)(&kPiecewise, d[0], s[0], n);
     },
     [](bool f, double* const* d, const double* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = PiecewiseY(f, SseTail(i, n, 4), s[0][i], kPiecewise);
     }},
};

TEST(CurveKernels, EveryArrayVariantMatchesItsScalarLoop) {
  RunKernelCases(kFloatArrays);
  RunKernelCases(kDoubleArrays);
}

// The elements per vector loop turn of each variant's ramp: floats, doubles.
int32_t FloatTurn(KernelIsa isa) {
  // These widths decide where the tail starts and how often x is stepped, so they shape the
  // expected bits: a kernel unrolled differently needs a new number here.
  return isa == KernelIsa::kSse2 ? 8 : isa == KernelIsa::kAvx2 ? 32 : 64;
}
int32_t DoubleTurn(KernelIsa isa) {
  return FloatTurn(isa) / 2;
}

// x_i of the lane scheme: lane j of the first turn at start + j step (one
// rounding where fused), each later turn adding width * step; the elements
// after the last turn restart at start + m step and add step.
double RampX(bool f, int32_t i, int32_t n, int32_t width, double start, double step) {
  // With width = 32 and n = 70, full is 64. Element 35 is lane 3 of turn 1: start + 3 step, then
  // 32 step added once. Element 66 lies past the last turn: start + 64 step, then step added
  // twice.
  const int32_t full = n / width * width;
  double x;
  if (i < full) {
    x = MulAdd(f, static_cast<double>(i % width), step, start);
    // The additions are repeated because each one rounds; start + i * step in one go could differ
    // in the last bits.
    for (int32_t turn = 0; turn < i / width; ++turn)
      x += width * step;
  } else {
    // The base is computed afresh from start, so it does not inherit rounding from the turns. When
    // n < width, full is 0 and every element comes from here.
    x = MulAdd(f, static_cast<double>(full), step, start);
    for (int32_t k = full; k < i; ++k)
      x += step;
  }
  return x;
}

// Runs a ramp variant through its own signature (a call through another
// function type is undefined): the slot's parameters are a Params.
template <class Params, class T>
void RunRamp(const char* slot, KernelIsa isa, const void* params, T* values, double start,
             double step, int32_t count) {
  using Ramp = void (*)(const Params*, T*, double, double, int32_t);
  // params has lost its type, so it must point to a Params and the slot must belong to the same
  // curve; the static_cast would accept a wrong pairing silently.
  Variant<Ramp>(slot, isa)(static_cast<const Params*>(params), values, start, step, count);
}

// One row per curve. The void pointer and the function pointers let curves with different
// parameter types share one array, so slots, params and run functions of a row must agree.
struct RampKind {
  const char* floatSlot;
  const char* doubleSlot;
  const void* params;
  void (*runFloat)(const char*, KernelIsa, const void*, float*, double, double, int32_t);
  void (*runDouble)(const char*, KernelIsa, const void*, double*, double, double, int32_t);
  // Takes x after any folding or shifting, in double; tail matters only to the quartic row.
  double (*y)(bool fused, bool tail, double x);
  // The quadratic float kernel computes in float; the linear kernels fold
  // the line into the ramp; the quartic ones fold the shift into start.
  enum { kPlain, kFloatMath, kFolded, kShifted } ramp;
};

const RampKind kRampKinds[] = {
    {"CurveLinearRamp", "CurveLinearRampD", &kLinear, &RunRamp<LinearCurveParams, float>,
     &RunRamp<LinearCurveParams, double>, [](bool, bool, double x) { return x; },
     RampKind::kFolded},
    {"CurveQuadraticRamp", "CurveQuadraticRampD", &kQuadratic,
     &RunRamp<QuadraticCurveParams, float>, &RunRamp<QuadraticCurveParams, double>,
     [](bool f, bool, double x) { return QuadraticY(f, x, 0.7, -0.3, 0.1); }, RampKind::kFloatMath},
    {"CurveSqrtRamp", "CurveSqrtRampD", &kSqrt, &RunRamp<SqrtCurveParams, float>,
     &RunRamp<SqrtCurveParams, double>, [](bool f, bool, double x) { return SqrtY(f, x, kSqrt); },
     RampKind::kPlain},
    {"CurveCubicRamp", "CurveCubicRampD", &kCubic, &RunRamp<CubicCurveParams, float>,
     &RunRamp<CubicCurveParams, double>,
     [](bool f, bool, double x) { return CubicY(f, x, kCubic); }, RampKind::kPlain},
    {"CurveQuarticRamp", "CurveQuarticRampD", &kQuartic, &RunRamp<QuarticCurveParams, float>,
     &RunRamp<QuarticCurveParams, double>,
     [](bool f, bool tail, double x) { return QuarticY(f, tail, x, kQuartic); },
     RampKind::kShifted},
};

template <typename T>
T RampReference(const RampKind& kind, bool f, int32_t width, int32_t i, int32_t n, double start,
                double step) {
  double rampStart = start, rampStep = step;
  if (kind.ramp == RampKind::kFolded) {
    // For start = -1.2 and step = 0.013 the folded ramp starts at 2.05 and moves by -0.0195. The
    // new step is a plain product in every mode; only the start can be fused.
    rampStart = MulAdd(f, start, kLinear.slope, kLinear.intercept);
    rampStep = step * kLinear.slope;
  } else if (kind.ramp == RampKind::kShifted) {
    rampStart = start + kQuartic.shift;
  }
  const double x = RampX(f, i, n, width, rampStart, rampStep);
  // x is still formed in double and narrowed once before the float quadratic. With T = double the
  // size test fails and the double formula applies.
  if (kind.ramp == RampKind::kFloatMath && sizeof(T) == sizeof(float))
    return QuadraticY(f, static_cast<float>(x), 0.7f, -0.3f, 0.1f);
  // The tail begins after the last whole ramp turn, not after the last group of 4: with n = 13,
  // SSE2 floats switch order at i = 8 here but at i = 12 in the array form.
  return static_cast<T>(kind.y(f, !f && i >= n / width * width, x));
}

// Each Ramp variant against the lane scheme, bit for bit; nothing past count
// is written.
TEST(CurveKernels, EveryRampVariantMatchesTheLaneScheme) {
  for (KernelIsa isa : AvailableIsas()) {
    // SSE2 has no fused multiply-add, so it alone is checked with separate rounding.
    const bool f = isa != KernelIsa::kSse2;
    for (const RampKind& kind : kRampKinds)
      for (int32_t n : Counts())
        for (double step : {0.013, 0.0, -2.5}) {
          // If a count is negative, the clamp keeps the buffer size valid while the kernel still
          // gets the raw n; the guard element then shows whether anything was written.
          const int32_t size = std::max(n, 0);
          std::vector<float> floats(size + 1, 42.0f);
          std::vector<double> doubles(size + 1, 42.0);
          kind.runFloat(kind.floatSlot, isa, kind.params, floats.data(), -1.2, step, n);
          kind.runDouble(kind.doubleSlot, isa, kind.params, doubles.data(), -1.2, step, n);
          for (int32_t i = 0; i < size; ++i) {
            ASSERT_TRUE(SameBits(floats[i],
                                 RampReference<float>(kind, f, FloatTurn(isa), i, n, -1.2, step)))
                << kind.floatSlot << " " << IsaName(isa) << " n " << n << " step " << step << " at "
                << i;
            ASSERT_TRUE(SameBits(doubles[i],
                                 RampReference<double>(kind, f, DoubleTurn(isa), i, n, -1.2, step)))
                << kind.doubleSlot << " " << IsaName(isa) << " n " << n << " step " << step
                << " at " << i;
          }
          EXPECT_EQ(floats[size], 42.0f);
          EXPECT_EQ(doubles[size], 42.0);
        }
  }
}

TEST(CurveKernels, WorkedValues) {
  for (KernelIsa isa : AvailableIsas()) {
    SCOPED_TRACE(IsaName(isa));
    const LinearCurveParams line = {0, 1, 2};
    float out[4];
    Variant<CurveLinearRampFn>("CurveLinearRamp", isa)(&line, out, 0, 1, 4);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{1, 3, 5, 7}));
    const QuadraticCurveParams square = {1, 0, 0};
    // x runs 0, 0.5, 1, and the fourth slot of out is left out of the comparison.
    Variant<CurveQuadraticRampFn>("CurveQuadraticRamp", isa)(&square, out, 0, 0.5, 3);
    EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{0, 0.25f, 1}));
    // The quadratic float kernels take float coefficients: c0 = 0.1 is 0.1f.
    const QuadraticCurveParams constant = {0, 0, 0.1};
    const float zero[1] = {0};
    Variant<CurveQuadraticArrayFn>("CurveQuadraticArray", isa)(&constant, out, zero, 1);
    EXPECT_EQ(out[0], 0.1f);
    // A negative (or NaN) radicand takes the root 0: t = rootOffset.
    const SqrtCurveParams root = {1, 2, 3, 0, 0.5, -1, 1, 4};
    const double inputs[2] = {0.25, std::numeric_limits<double>::quiet_NaN()};
    double y[2];
    Variant<CurveSqrtArrayDFn>("CurveSqrtArrayD", isa)(&root, y, inputs, 2);
    // The root is 0 for x = 0.25, so t = 0.5 and y = 2.5 * 0.5 + 3 = 4.25. Each step is exact in
    // binary, so plain equality holds with or without fusing.
    EXPECT_EQ(y[0], (1 * 0.5 + 2) * 0.5 + 3);
    EXPECT_EQ(y[1], y[0]);
    // The breakpoint itself takes the upper half; NaN gives NaN.
    const PiecewiseCurveParams halves = {{0, 0, 0, 0, 0, -1}, {0, 0, 0, 0, 0, 1}, 2.0};
    const double at[3] = {1.999, 2.0, std::numeric_limits<double>::quiet_NaN()};
    double pieces[3];
    // Each half is a constant, so the output tells which half was taken: -1 for 1.999 and 1 for
    // 2.0.
    Variant<CurvePiecewiseArrayDFn>("CurvePiecewiseArrayD", isa)(&halves, pieces, at, 3);
    EXPECT_EQ(pieces[0], -1.0);
    EXPECT_EQ(pieces[1], 1.0);
    // Both halves are now y = x, so the NaN must reach the output whichever one is chosen.
    const PiecewiseCurveParams linearHalves = {{0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 1, 0}, 2.0};
    Variant<CurvePiecewiseArrayDFn>("CurvePiecewiseArrayD", isa)(&linearHalves, pieces, at, 3);
    EXPECT_TRUE(std::isnan(pieces[2]));
    // A D ramp stays within the last bits of 0.1 + i 0.2.
    double ramp[10];
    // The folded line starts at 1.2 and moves by 0.4. Ten elements do not fill a turn of 16 or 32
    // doubles, so the wider variants add the step up to nine times; the rounding that builds up is
    // why a tolerance replaces equality.
    Variant<CurveLinearRampDFn>("CurveLinearRampD", isa)(&line, ramp, 0.1, 0.2, 10);
    for (int i = 0; i < 10; ++i)
      EXPECT_NEAR(ramp[i], 1 + 2 * (0.1 + i * 0.2), 1e-14) << i;
  }
}

} // namespace curvekernelstest
