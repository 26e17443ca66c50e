#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "tests/dsp/kernels/KernelTestSupport.h"

namespace {

using namespace kerneltest;

// The log-span of 20 Hz to 20 kHz and the logarithm of 20 Hz: the frequency
// value's block form.
constexpr double kLogSpan = 6.907755278982137, kLogMin = 2.995732273553991;

template <int Channels>
void PowerSumReference(bool fused, float* const* d, const float* const* s, int32_t n,
                       const float* scale) {
  for (int32_t i = 0; i < n; ++i) {
    float sum = s[0][i] * s[0][i];
    if (Channels == 2) sum = MulAdd(fused, s[1][i], s[1][i], sum);
    for (int c = 1; Channels > 2 && c < Channels; ++c) {
      const float product = s[c][i] * s[c][i];
      sum = sum + product;
    }
    d[0][i] = scale ? sum * *scale : sum;
  }
}

template <int Channels, bool Scaled>
void CallPowerSum(AnyKernel k, float* const* d, const float* const* s, int32_t n) {
  if (Scaled)
    reinterpret_cast<VecPowerSumScaledFn>(k)(d[0], s, Channels, n, 0.375f);
  else
    reinterpret_cast<VecPowerSum2Fn>(k)(d[0], s, Channels, n);
}

template <int Channels, bool Scaled>
void ReferencePowerSum(bool fused, float* const* d, const float* const* s, int32_t n) {
  const float scale = 0.375f;
  PowerSumReference<Channels>(fused, d, s, n, Scaled ? &scale : nullptr);
}

template <int Channels, bool Scaled>
KernelCase<float> PowerSumCase() {
  return {Scaled ? "VecPowerSumScaled" : "VecPowerSum2",
          Channels,
          1,
          true,
          0,
          true,
          SameLength,
          SameLength,
          CallPowerSum<Channels, Scaled>,
          ReferencePowerSum<Channels, Scaled>};
}

const std::vector<KernelCase<float>> kCases = {
    {"VecCube", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecCubeFn>(k)(d[0], s[0], n);
     },
     [](bool, float* const* d, const float* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = (s[0][i] * s[0][i]) * s[0][i];
     }},
    {"VecPow4", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecPow4Fn>(k)(d[0], s[0], n);
     },
     [](bool, float* const* d, const float* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i) {
         const float square = s[0][i] * s[0][i];
         d[0][i] = square * square;
       }
     }},
    {"VecPow4ScaleOffset", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecPow4ScaleOffsetFn>(k)(d[0], s[0], n, 9.999f, 0.001f);
     },
     [](bool fused, float* const* d, const float* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i) {
         const float square = s[0][i] * s[0][i];
         d[0][i] = MulAdd(fused, square * square, 9.999f, 0.001f);
       }
     }},
    {"VecSquareScaleOffset", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecSquareScaleOffsetFn>(k)(d[0], s[0], n, 19.5f, -0.25f);
     },
     [](bool fused, float* const* d, const float* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = MulAdd(fused, s[0][i] * s[0][i], 19.5f, -0.25f);
     }},
    // The vector exponential is within an ulp or two of the run time's.
    {"VecExpScaleOffset", 1, 1, true, 2, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecExpScaleOffsetFn>(k)(d[0], s[0], n, kLogSpan, kLogMin);
     },
     [](bool, float* const* d, const float* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = std::exp(static_cast<float>(kLogMin + kLogSpan * s[0][i]));
     }},
    {"VecAdd", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecAddFn>(k)(d[0], s[0], n);
     },
     [](bool, float* const* d, const float* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = d[0][i] + s[0][i];
     }},
    PowerSumCase<1, false>(),
    PowerSumCase<2, false>(),
    PowerSumCase<3, false>(),
    PowerSumCase<1, true>(),
    PowerSumCase<2, true>(),
    PowerSumCase<4, true>(),
};

const std::vector<KernelCase<double>> kDoubleCases = {
    {"VecCubeD", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, double* const* d, const double* const* s, int32_t n) {
       reinterpret_cast<VecCubeDFn>(k)(d[0], s[0], n);
     },
     [](bool, double* const* d, const double* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = (s[0][i] * s[0][i]) * s[0][i];
     }},
    {"VecPow4D", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, double* const* d, const double* const* s, int32_t n) {
       reinterpret_cast<VecPow4DFn>(k)(d[0], s[0], n);
     },
     [](bool, double* const* d, const double* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i) {
         const double square = s[0][i] * s[0][i];
         d[0][i] = square * square;
       }
     }},
    {"VecPow4ScaleOffsetD", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, double* const* d, const double* const* s, int32_t n) {
       reinterpret_cast<VecPow4ScaleOffsetDFn>(k)(d[0], s[0], n, 9.999, 0.001);
     },
     [](bool fused, double* const* d, const double* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i) {
         const double square = s[0][i] * s[0][i];
         d[0][i] = MulAdd(fused, square * square, 9.999, 0.001);
       }
     }},
    {"VecSquareScaleOffsetD", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, double* const* d, const double* const* s, int32_t n) {
       reinterpret_cast<VecSquareScaleOffsetDFn>(k)(d[0], s[0], n, 19.5, -0.25);
     },
     [](bool fused, double* const* d, const double* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = MulAdd(fused, s[0][i] * s[0][i], 19.5, -0.25);
     }},
    {"VecExpScaleOffsetD", 1, 1, true, 2, true, SameLength, SameLength,
     [](AnyKernel k, double* const* d, const double* const* s, int32_t n) {
       reinterpret_cast<VecExpScaleOffsetDFn>(k)(d[0], s[0], n, kLogSpan, kLogMin);
     },
     [](bool, double* const* d, const double* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = std::exp(kLogMin + kLogSpan * s[0][i]);
     }},
};

const std::vector<KernelCase<double, float>> kMixedCases = {
    {"VecAddToDouble", 1, 1, false, 0, true, SameLength, SameLength,
     [](AnyKernel k, double* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecAddToDoubleFn>(k)(d[0], s[0], n);
     },
     [](bool, double* const* d, const float* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = d[0][i] + static_cast<double>(s[0][i]);
     }},
};

TEST(PowerKernels, EveryVariantMatchesItsScalarLoop) {
  RunKernelCases(kCases);
  RunKernelCases(kDoubleCases);
  RunKernelCases(kMixedCases);
}

TEST(PowerKernels, WorkedValues) {
  for (KernelIsa isa : AvailableIsas()) {
    SCOPED_TRACE(IsaName(isa));
    const float in[3] = {-2, 0.5f, 3};
    float out[3];
    Variant<VecCubeFn>("VecCube", isa)(out, in, 3);
    EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{-8, 0.125f, 27}));
    Variant<VecPow4Fn>("VecPow4", isa)(out, in, 2);
    EXPECT_EQ(std::vector<float>(out, out + 2), (std::vector<float>{16, 0.0625f}));
    const double inD[2] = {-2, 0.5};
    double outD[2];
    Variant<VecPow4DFn>("VecPow4D", isa)(outD, inD, 2);
    EXPECT_EQ(std::vector<double>(outD, outD + 2), (std::vector<double>{16, 0.0625}));

    // Three channels into channel 0's own block: channel 0 becomes the sum.
    float c0[3] = {1, 3, -1}, c1[3] = {2, 0, 1}, c2[3] = {2, 4, 1};
    const float* channels[3] = {c0, c1, c2};
    Variant<VecPowerSum2Fn>("VecPowerSum2", isa)(c0, channels, 3, 3);
    EXPECT_EQ(std::vector<float>(c0, c0 + 3), (std::vector<float>{9, 25, 3}));

    float ones[1] = {1}, sum[1];
    const float* three[3] = {ones, ones, ones};
    Variant<VecPowerSumScaledFn>("VecPowerSumScaled", isa)(sum, three, 3, 1, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(sum[0], 1.0f);

    double acc[1] = {1.0};
    const float tiny[1] = {1e-8f};
    Variant<VecAddToDoubleFn>("VecAddToDouble", isa)(acc, tiny, 1);
    EXPECT_EQ(acc[0], 1.0 + static_cast<double>(1e-8f));
  }
}

// A destination that starts a few elements after a channel still gets the
// element-by-element result: every sum reads squares already written.
TEST(PowerKernels, DestinationTrailingAChannelGivesTheElementLoop) {
  for (KernelIsa isa : AvailableIsas()) {
    std::vector<float> block(80);
    for (int i = 0; i < 80; ++i)
      block[i] = 1.0f + (i % 3);
    std::vector<float> expected = block;
    for (int i = 0; i < 64; ++i)
      expected[i + 3] = expected[i] * expected[i];
    const float* channels[1] = {block.data()};
    Variant<VecPowerSum2Fn>("VecPowerSum2", isa)(block.data() + 3, channels, 1, 64);
    EXPECT_EQ(block, expected) << IsaName(isa);
  }
}

} // namespace
