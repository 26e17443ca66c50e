/*
 * Checks SIMD gain, mixing and pair kernels against scalar loops written to round in the same
 * places. Each case holds an adapter that calls the kernel and a reference loop; where a kernel
 * takes constants, both spell them out, so the two must change together. The float and double
 * tables go to the shared RunKernelCases. A second test runs small inputs with hand-worked answers
 * through single kernels, covering a return value, a shared source and destination, and special
 * numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "tests/dsp/kernels/KernelTestSupport.h"

namespace gainkernelstest {

using namespace kerneltest;

// g(i) = start + i * step in double, rounded to float.
float Gain(double start, double step, int32_t i) {
  // The product is taken from the index itself, so no error builds up along the ramp; only the
  // finished gain is narrowed.
  return static_cast<float>(start + i * step);
}

float ClampSse(float y, float lo, float hi) {
  // MinSse and MaxSse return their second operand when a NaN is involved or when both are zeros,
  // so the bounds must stand second. A NaN y then turns into hi in the first step; with the
  // operands swapped it would pass through. For y = 7 and bounds 0 and 3 the steps give 3 and 3,
  // for y = -2 they give -2 and 0.
  return MaxSse(MinSse(y, hi), lo);
}

const std::vector<KernelCase<float>> kCases = {
    {"VecMulRamp", 1, 1, true, 2, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       // The return value is dropped here; WorkedValues checks it.
       reinterpret_cast<VecMulRampFn>(k)(d[0], s[0], n, 0.5, -0.003);
     },
     [](bool, float* const* d, const float* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = Gain(0.5, -0.003, i) * s[0][i];
     }},
    {"VecMulAdd", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecMulAddFn>(k)(d[0], s[0], n, 0.3f);
     },
     [](bool fused, float* const* d, const float* const* s, int32_t n) {
       // The old d[0][i] is an input as well, so the destination must hold defined values before
       // the call.
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = MulAdd(fused, s[0][i], 0.3f, d[0][i]);
     }},
    {"VecMulAddRamp", 1, 1, true, 2, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecMulAddRampFn>(k)(d[0], s[0], n, -1.0, 0.002);
     },
     [](bool fused, float* const* d, const float* const* s, int32_t n) {
       // The gain is rounded to float before it enters the product; fusing covers only the
       // multiply and the add to d.
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = MulAdd(fused, Gain(-1.0, 0.002, i), s[0][i], d[0][i]);
     }},
    {"VecAddMul", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecAddMulFn>(k)(d[0], s[0], n, 1.0f, 0.5f);
     },
     [](bool, float* const* d, const float* const* s, int32_t n) {
       // Add first, then multiply. The expanded form s * 0.5 + 0.5 is equal on paper but can round
       // differently.
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = (s[0][i] + 1.0f) * 0.5f;
     }},
    {"VecAddMulClamp", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecAddMulClampFn>(k)(d[0], s[0], n, 1.0f, 2.0f, -0.0f, 3.0f);
     },
     [](bool, float* const* d, const float* const* s, int32_t n) {
       // The lower bound is -0, which makes the sign of zero count: s = -1 gives (-1 + 1) * 2 =
       // +0, and the maximum against -0 then takes the bound, -0.
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = ClampSse((s[0][i] + 1.0f) * 2.0f, -0.0f, 3.0f);
     }},
    {"VecScaleOffset", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecScaleOffsetFn>(k)(d[0], s[0], n, 0.7f, -0.1f);
     },
     [](bool fused, float* const* d, const float* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = MulAdd(fused, s[0][i], 0.7f, -0.1f);
     }},
    {"VecScaleTo2", 1, 2, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecScaleTo2Fn>(k)(d[0], d[1], s[0], n, 1.5f);
     },
     [](bool, float* const* d, const float* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i) {
         // The product is held in x before either store, so the source may be the same buffer as a
         // destination.
         const float x = s[0][i] * 1.5f;
         d[1][i] = x;
         d[0][i] = x;
       }
     }},
    {"VecScaleAddTo2", 1, 2, false, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecScaleAddTo2Fn>(k)(d[0], d[1], s[0], n, -0.25f);
     },
     [](bool, float* const* d, const float* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i) {
         // The product is rounded once and shared by both sums, so there is no fused form and the
         // flag is ignored.
         const float x = s[0][i] * -0.25f;
         d[0][i] += x;
         d[1][i] += x;
       }
     }},
    {"VecMulTo2", 2, 2, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecMulTo2Fn>(k)(d[0], d[1], s[0], s[1], n);
     },
     [](bool, float* const* d, const float* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i) {
         const float x = s[0][i] * s[1][i];
         d[1][i] = x;
         d[0][i] = x;
       }
     }},
    {"VecMulAddTo2", 2, 2, false, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecMulAddTo2Fn>(k)(d[0], d[1], s[0], s[1], n);
     },
     [](bool, float* const* d, const float* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i) {
         // As in VecScaleAddTo2, the rounded product feeds two plain additions on every variant.
         const float x = s[0][i] * s[1][i];
         d[0][i] += x;
         d[1][i] += x;
       }
     }},
    {"VecMulMulScalar", 2, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecMulMulScalarFn>(k)(d[0], s[0], s[1], n, 0.9f);
     },
     [](bool, float* const* d, const float* const* s, int32_t n) {
       // The scalar goes onto the first source before the second source is applied; another
       // grouping could round differently.
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = (s[0][i] * 0.9f) * s[1][i];
     }},
    {"VecMulMulAddScalar", 2, 1, false, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecMulMulAddScalarFn>(k)(d[0], s[0], s[1], n, 0.9f);
     },
     [](bool fused, float* const* d, const float* const* s, int32_t n) {
       // Only the second product is fused with the add; s[0][i] * 0.9f is rounded on its own
       // first.
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = MulAdd(fused, s[0][i] * 0.9f, s[1][i], d[0][i]);
     }},
    {"VecLinComb", 2, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecLinCombFn>(k)(d[0], s[0], s[1], n, 0.6f, -1.3f);
     },
     [](bool fused, float* const* d, const float* const* s, int32_t n) {
       // One product has to be rounded before the fused step, and here it is the first source's.
       // Fusing the other one instead could change the last bit.
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = MulAdd(fused, s[1][i], -1.3f, s[0][i] * 0.6f);
     }},
    {"VecLinCombInPlace", 1, 1, false, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecLinCombInPlaceFn>(k)(d[0], s[0], n, 0.25f, 0.8f);
     },
     [](bool fused, float* const* d, const float* const* s, int32_t n) {
       // The old destination is scaled and rounded first, then the source term is fused onto it.
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = MulAdd(fused, s[0][i], 0.8f, d[0][i] * 0.25f);
     }},
    {"VecWeightedSum", 3, 1, false, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       // The count sits between the sources: s[1] holds the weights of the old destination and
       // s[2] those of s[0].
       reinterpret_cast<VecWeightedSumFn>(k)(d[0], s[0], n, s[1], s[2]);
     },
     [](bool fused, float* const* d, const float* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = MulAdd(fused, s[0][i], s[2][i], d[0][i] * s[1][i]);
     }},
    {"VecLinCombRamp", 2, 1, true, 3, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecLinCombRampFn>(k)(d[0], s[0], s[1], n, 1.0, -0.001, 0.0, 0.001);
     },
     [](bool fused, float* const* d, const float* const* s, int32_t n) {
       // Two gains move in opposite directions, a crossfade: at i = 250 they are 0.75 for s[0] and
       // 0.25 for s[1].
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = MulAdd(fused, Gain(0.0, 0.001, i), s[1][i], Gain(1.0, -0.001, i) * s[0][i]);
     }},
    {"VecLerp", 3, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecLerpFn>(k)(d[0], s[0], s[1], n, s[2]);
     },
     [](bool fused, float* const* d, const float* const* s, int32_t n) {
       // s[2] is the blend factor: 0 gives s[0] exactly, while 1 gives (s[1] - s[0]) + s[0], which
       // rounding can leave slightly off s[1].
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = MulAdd(fused, s[1][i] - s[0][i], s[2][i], s[0][i]);
     }},
    {"VecComplexMulConj", 2, 1, true, 0, true, PairLength, PairLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecComplexMulConjFn>(k)(d[0], s[0], s[1], n);
     },
     [](bool fused, float* const* d, const float* const* s, int32_t n) {
       // n counts pairs, so the loop touches 2 * n floats in each buffer; this is why the case
       // uses PairLength.
       for (int32_t p = 0; p < n; ++p) {
         const float xr = s[0][2 * p], xi = s[0][2 * p + 1], yr = s[1][2 * p], yi = s[1][2 * p + 1];
         // This is x times the conjugate of y: the real part is xr * yr + xi * yi and the
         // imaginary part xi * yr - xr * yi. The products with xr are rounded first and those with
         // xi are fused. All four inputs are read before the stores, so the result may overwrite a
         // source.
         d[0][2 * p] = MulAdd(fused, xi, yi, xr * yr);
         d[0][2 * p + 1] = MulAdd(fused, xi, yr, -(xr * yi));
       }
     }},
};

const std::vector<KernelCase<double>> kDoubleCases = {
    {"VecAddMulD", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, double* const* d, const double* const* s, int32_t n) {
       reinterpret_cast<VecAddMulDFn>(k)(d[0], s[0], n, -0.5, 3.0);
     },
     [](bool, double* const* d, const double* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = (s[0][i] + -0.5) * 3.0;
     }},
    {"VecScaleOffsetD", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, double* const* d, const double* const* s, int32_t n) {
       reinterpret_cast<VecScaleOffsetDFn>(k)(d[0], s[0], n, 0.1, 0.2);
     },
     [](bool fused, double* const* d, const double* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = MulAdd(fused, s[0][i], 0.1, 0.2);
     }},
    {"VecNormalizePairsD", 1, 1, true, 0, true, PairLength, PairLength,
     [](AnyKernel k, double* const* d, const double* const* s, int32_t n) {
       reinterpret_cast<VecNormalizePairsDFn>(k)(d[0], s[0], n);
     },
     [](bool fused, double* const* d, const double* const* s, int32_t n) {
       for (int32_t p = 0; p < n; ++p) {
         const double x = s[0][2 * p], y = s[0][2 * p + 1];
         // The floor applies to the squared length, so lengths under 1e-5 are treated as 1e-5 and
         // the scale stays at or below about 1e5. A zero pair then stays zero with no division by
         // zero. Multiplying by the reciprocal also rounds differently from dividing x and y
         // directly.
         const double scale = 1.0 / std::sqrt(MaxSse(MulAdd(fused, y, y, x * x), 1e-10));
         d[0][2 * p] = x * scale;
         d[0][2 * p + 1] = y * scale;
       }
     }},
    {"VecPerpendicularPairsD", 1, 1, true, 0, true, PairLength, PairLength,
     [](AnyKernel k, double* const* d, const double* const* s, int32_t n) {
       reinterpret_cast<VecPerpendicularPairsDFn>(k)(d[0], s[0], n);
     },
     [](bool, double* const* d, const double* const* s, int32_t n) {
       for (int32_t p = 0; p < n; ++p) {
         // Both parts are read before the first store; otherwise an in-place call would overwrite
         // x with -y before x is used.
         const double x = s[0][2 * p], y = s[0][2 * p + 1];
         d[0][2 * p] = -y;
         d[0][2 * p + 1] = x;
       }
     },
     true},
};

TEST(GainKernels, EveryVariantMatchesItsScalarLoop) {
  RunKernelCases(kCases);
  RunKernelCases(kDoubleCases);
}

TEST(GainKernels, WorkedValues) {
  for (KernelIsa isa : AvailableIsas()) {
    SCOPED_TRACE(IsaName(isa));
    const float ones[4] = {1, 1, 1, 1};
    float out[4] = {};
    // The return value is the gain one step past the last element, 0.5 + 4 * 0.25 = 1.5, which is
    // where a following block would start.
    EXPECT_EQ(Variant<VecMulRampFn>("VecMulRamp", isa)(out, ones, 4, 0.5, 0.25), 1.5);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0.5f, 0.75f, 1, 1.25f}));
    // With no elements the start gain comes back unchanged.
    EXPECT_EQ(Variant<VecMulRampFn>("VecMulRamp", isa)(out, ones, 0, 0.5, 0.25), 0.5);

    const float in[4] = {-2, 0, 0.25f, 5};
    // (in + 1) * 2 gives -2, 2, 2.5 and 12, which the bounds 0 and 3 turn into 0, 2, 2.5 and 3.
    Variant<VecAddMulClampFn>("VecAddMulClamp", isa)(out, in, 4, 1, 2, 0, 3);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0, 2, 2.5f, 3}));

    const float x[2] = {1, 2}, y[2] = {3, 4};
    // (1 + 2i) times (3 - 4i): the real part is 3 + 8 = 11 and the imaginary part 6 - 4 = 2. The
    // count 1 means one pair.
    Variant<VecComplexMulConjFn>("VecComplexMulConj", isa)(out, x, y, 1);
    EXPECT_EQ(out[0], 11.0f);
    EXPECT_EQ(out[1], 2.0f);

    // The pairs cover the three situations: a normal length of 5, a zero pair, and a length of
    // 1e-6. The last has a squared length of 1e-12, under the floor, so it is scaled by 1e5 to 0.1
    // and not to unit length.
    const double points[6] = {3, 4, 0, 0, 1e-6, 0};
    double normals[6];
    Variant<VecNormalizePairsDFn>("VecNormalizePairsD", isa)(normals, points, 3);
    EXPECT_DOUBLE_EQ(normals[0], 0.6);
    EXPECT_DOUBLE_EQ(normals[1], 0.8);
    EXPECT_EQ(normals[2], 0.0);
    EXPECT_EQ(normals[3], 0.0);
    EXPECT_DOUBLE_EQ(normals[4], 0.1);

    const double directions[4] = {1, 2, 0, 5};
    double left[4];
    // Each (x, y) becomes (-y, x), a quarter turn: (1, 2) gives (-2, 1) and (0, 5) gives (-5, 0).
    Variant<VecPerpendicularPairsDFn>("VecPerpendicularPairsD", isa)(left, directions, 2);
    EXPECT_EQ(std::vector<double>(left, left + 4), (std::vector<double>{-2, 1, -5, 0}));

    // The source given as the first destination still reaches both.
    float first[3] = {1, 2, 3}, second[3] = {};
    Variant<VecScaleTo2Fn>("VecScaleTo2", isa)(first, second, first, 3, 2.0f);
    EXPECT_EQ(std::vector<float>(second, second + 3), (std::vector<float>{2, 4, 6}));
    EXPECT_EQ(std::vector<float>(first, first + 3), (std::vector<float>{2, 4, 6}));

    // Clamped results lie within the bounds whatever the input.
    const float specials[4] = {std::numeric_limits<float>::quiet_NaN(), -0.0f,
                               std::numeric_limits<float>::infinity(), 0.0f};
    Variant<VecAddMulClampFn>("VecAddMulClamp", isa)(out, specials, 4, 0, 1, 0.0f, 1.0f);
    EXPECT_EQ(out[0], 1.0f);            // NaN gives hi
    EXPECT_FALSE(std::signbit(out[1])); // -0 meeting the bound +0 gives the bound
    EXPECT_EQ(out[2], 1.0f);
  }
}

} // namespace gainkernelstest
