/*
 * Tests the merge, swap, exponential ramp and moving average kernels in two ways. A table pairs a
 * call through an untyped kernel pointer with a scalar loop that states the expected result, and
 * goes to RunKernelCases. The other tests fetch typed kernels with Variant for each available
 * instruction set and compare them with worked values or a fresh double sum. References take a
 * fused flag because a multiply-add rounded once and one rounded twice can differ in the last bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "tests/dsp/kernels/KernelTestSupport.h"

namespace mergekernelstest {

using namespace kerneltest;

using Call = void (*)(AnyKernel, float* const*, const float* const*, int32_t);
using Reference = void (*)(bool, float* const*, const float* const*, int32_t);

// block[i] in place, with `sources` operands beside it.
KernelCase<float> Merge(const char* slot, int sources, Call call, Reference reference) {
  return {slot, sources, 1, sources > 0, 0, true, SameLength, SameLength, call, reference};
}

// Moves d towards m: d + (m - d) * amount. Amount is not limited to 0..1, so 1.5 overshoots m and
// -0.5 moves away from it. The difference is rounded before the multiply-add in both modes.
float Toward(bool fused, float d, float m, float amount) {
  return MulAdd(fused, m - d, amount, d);
}

// The running sums as the algorithm states them: L over the h samples before
// i and R over the r from i on, in double; where a sum gains one sample and
// loses another, the float difference of the two enters it.
void RunningAverage(float* dst, const float* src, int32_t n, int32_t w) {
  // The window of output i runs from i - h to i + r - 1, which is w samples. An odd w gives r the
  // extra one: w = 7 makes h = 3 and r = 4, and w = 1 makes h = 0.
  const int32_t h = w / 2, r = w - h;
  double initial = 0;
  for (int32_t j = 0; j < std::min(r, n); ++j)
    initial += src[j];
  // The first sum is rounded to float once before it goes on as a double; without the cast later
  // outputs could change.
  double before = 0, from = static_cast<float>(initial);
  for (int32_t i = 0; i < n; ++i) {
    // Written before src[i] and src[i - h] are read below, so dst must not overlap src. For 1..5
    // and w = 4 the sums are 3, 6, 10, 14 and 12.
    dst[i] = static_cast<float>(before + from);
    const bool leaves = i - h >= 0, enters = i + r < n;
    // A block at least as long as the window takes a rounded float difference; a shorter one adds
    // and subtracts separately in double. The two can round differently, so they are not
    // interchangeable.
    if (n >= w) {
      before += leaves ? src[i] - src[i - h] : src[i];
      from += enters ? src[i + r] - src[i] : -src[i];
    } else {
      before += src[i];
      from -= src[i];
      if (leaves) before -= src[i - h];
      if (enters) from += src[i + r];
    }
  }
  // Samples beyond the ends count as zero while the divisor stays w. The factor is 1 / w rounded
  // to float, applied to a sum that is already rounded.
  for (int32_t i = 0; i < n; ++i)
    dst[i] *= static_cast<float>(1.0 / w);
}

// The slot string and the type in the cast have to name the same kernel, because reinterpret_cast
// checks nothing. The numeric arguments stand in both the call and its reference and must be
// changed together.
const std::vector<KernelCase<float>> kCases = {
    Merge(
        "VecMergeAddConst", 0,
        [](AnyKernel k, float* const* d, const float* const*, int32_t n) {
          reinterpret_cast<VecMergeAddConstFn>(k)(d[0], n, 0.7f, -1.3f);
        },
        [](bool, float* const* d, const float* const*, int32_t n) {
          for (int32_t i = 0; i < n; ++i)
            d[0][i] += 0.7f * -1.3f;
        }),
    Merge(
        "VecMergeSubConst", 0,
        [](AnyKernel k, float* const* d, const float* const*, int32_t n) {
          reinterpret_cast<VecMergeSubConstFn>(k)(d[0], n, 0.7f, 0.4f);
        },
        [](bool, float* const* d, const float* const*, int32_t n) {
          for (int32_t i = 0; i < n; ++i)
            d[0][i] -= 0.7f * 0.4f;
        }),
    Merge(
        "VecMergeMaxConst", 0,
        [](AnyKernel k, float* const* d, const float* const*, int32_t n) {
          reinterpret_cast<VecMergeMaxConstFn>(k)(d[0], n, 0.1f, 0.6f);
        },
        [](bool fused, float* const* d, const float* const*, int32_t n) {
          for (int32_t i = 0; i < n; ++i)
            d[0][i] = Toward(fused, d[0][i], MaxSse(0.1f, d[0][i]), 0.6f);
        }),
    Merge(
        "VecMergeMinConst", 0,
        [](AnyKernel k, float* const* d, const float* const*, int32_t n) {
          reinterpret_cast<VecMergeMinConstFn>(k)(d[0], n, -0.2f, 1.5f);
        },
        [](bool fused, float* const* d, const float* const*, int32_t n) {
          // Amount 1.5 goes past the limit: d = 1 gives 1 + (-0.2 - 1) * 1.5 = -0.8, below -0.2.
          for (int32_t i = 0; i < n; ++i)
            d[0][i] = Toward(fused, d[0][i], MinSse(-0.2f, d[0][i]), 1.5f);
        }),
    Merge(
        "VecMergeMul", 1,
        [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
          reinterpret_cast<VecMergeMulFn>(k)(d[0], s[0], n, 0.35f);
        },
        [](bool fused, float* const* d, const float* const* s, int32_t n) {
          for (int32_t i = 0; i < n; ++i) {
            const float x = d[0][i];
            // Both forms are x + (s * x - x) * 0.35. The fused one gets x - s * x in one rounding
            // and takes off 0.35 of it, which is why both signs are turned round.
            d[0][i] = fused ? std::fma(-0.35f, std::fma(-s[0][i], x, x), x)
                            : x + (s[0][i] * x - x) * 0.35f;
          }
        }),
    Merge(
        "VecMergeAdd", 1,
        [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
          reinterpret_cast<VecMergeAddFn>(k)(d[0], s[0], n, 0.45f);
        },
        [](bool fused, float* const* d, const float* const* s, int32_t n) {
          for (int32_t i = 0; i < n; ++i)
            d[0][i] = MulAdd(fused, s[0][i], 0.45f, d[0][i]);
        }),
    Merge(
        "VecMergeSub", 1,
        [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
          reinterpret_cast<VecMergeSubFn>(k)(d[0], s[0], n, 0.45f);
        },
        [](bool fused, float* const* d, const float* const* s, int32_t n) {
          // Negating the source instead of the product keeps the subtraction a single fused step.
          for (int32_t i = 0; i < n; ++i)
            d[0][i] = fused ? std::fma(-s[0][i], 0.45f, d[0][i]) : d[0][i] - s[0][i] * 0.45f;
        }),
    Merge(
        "VecMergeMax", 1,
        [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
          reinterpret_cast<VecMergeMaxFn>(k)(d[0], s[0], n, 0.8f);
        },
        [](bool fused, float* const* d, const float* const* s, int32_t n) {
          // The source goes first and the element second. The order matters for NaN, where
          // WorkedValues expects the element to survive.
          for (int32_t i = 0; i < n; ++i)
            d[0][i] = Toward(fused, d[0][i], MaxSse(s[0][i], d[0][i]), 0.8f);
        }),
    Merge(
        "VecMergeMin", 1,
        [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
          reinterpret_cast<VecMergeMinFn>(k)(d[0], s[0], n, -0.5f);
        },
        [](bool fused, float* const* d, const float* const* s, int32_t n) {
          for (int32_t i = 0; i < n; ++i)
            d[0][i] = Toward(fused, d[0][i], MinSse(s[0][i], d[0][i]), -0.5f);
        }),
    {"VecSwap", 0, 2, false, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const*, int32_t n) {
       reinterpret_cast<VecSwapFn>(k)(d[0], d[1], n);
     },
     [](bool, float* const* d, const float* const*, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         std::swap(d[0][i], d[1][i]);
     },
     true},
    {"VecMulExpRamp", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecMulExpRampFn>(k)(d[0], s[0], n, 0.993);
     },
     [](bool, float* const* d, const float* const* s, int32_t n) {
       // The gain stays in double and is built by repeated multiplication, not as a power of the
       // index, so its rounding carries from element to element.
       double g = 1.0;
       for (int32_t i = 0; i < n; ++i, g *= 0.993)
         d[0][i] = static_cast<float>(s[0][i] * g);
     }},
    {"VecMovingAverage", 1, 1, false, 0, false, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecMovingAverageFn>(k)(d[0], s[0], n, 6, false);
     },
     [](bool, float* const* d, const float* const* s, int32_t n) {
       RunningAverage(d[0], s[0], n, 6);
     }},
    {"VecMovingAverage", 1, 1, false, 0, false, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecMovingAverageFn>(k)(d[0], s[0], n, 33, true);
     },
     [](bool, float* const* d, const float* const* s, int32_t n) {
       RunningAverage(d[0], s[0], n, 33);
       // The clamp comes after the scaling. A NaN fails the comparison and stays.
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = d[0][i] < 0 ? 0.0f : d[0][i];
     }},
};

TEST(MergeKernels, EveryVariantMatchesItsScalarLoop) {
  RunKernelCases(kCases);
}

// The expected values are exact in float, so fused and unfused variants have to agree and
// EXPECT_EQ can compare them.
TEST(MergeKernels, WorkedValues) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (KernelIsa isa : AvailableIsas()) {
    SCOPED_TRACE(IsaName(isa));
    std::vector<float> block = {0, 1};
    // max(0.5, 0) is 0.5, and half the way there from 0 is 0.25; 1 is already above the limit and
    // stays.
    Variant<VecMergeMaxConstFn>("VecMergeMaxConst", isa)(block.data(), 2, 0.5f, 0.5f);
    EXPECT_EQ(block, (std::vector<float>{0.25f, 1}));
    block = {0, 1};
    Variant<VecMergeMinConstFn>("VecMergeMinConst", isa)(block.data(), 2, 0.5f, 0.5f);
    EXPECT_EQ(block, (std::vector<float>{0, 0.75f}));
    block = {3, -1};
    Variant<VecMergeAddConstFn>("VecMergeAddConst", isa)(block.data(), 2, 2, 0.5f);
    EXPECT_EQ(block, (std::vector<float>{4, 0}));
    Variant<VecMergeAddConstFn>("VecMergeAddConst", isa)(block.data(), 2, 2, 0);
    EXPECT_EQ(block, (std::vector<float>{4, 0}));
    block = {2};
    const float three[1] = {3};
    Variant<VecMergeMulFn>("VecMergeMul", isa)(block.data(), three, 1, 0.5f);
    EXPECT_EQ(block[0], 4.0f);

    // A NaN operand leaves the element unchanged in every variant.
    block = {1, 2, 3};
    const float operands[3] = {nan, 5, nan};
    Variant<VecMergeMaxFn>("VecMergeMax", isa)(block.data(), operands, 3, 1);
    EXPECT_EQ(block, (std::vector<float>{1, 5, 3}));
    // Starts from the {1, 5, 3} left by the maximum; the middle operand equals its element, so
    // nothing changes.
    Variant<VecMergeMinFn>("VecMergeMin", isa)(block.data(), operands, 3, 1);
    EXPECT_EQ(block, (std::vector<float>{1, 5, 3}));

    // A buffer swapped with itself stays as it is.
    block = {1, 2, 3};
    Variant<VecSwapFn>("VecSwap", isa)(block.data(), block.data(), 3);
    EXPECT_EQ(block, (std::vector<float>{1, 2, 3}));

    const float ones[4] = {1, 1, 1, 1};
    float ramp[4];
    Variant<VecMulExpRampFn>("VecMulExpRamp", isa)(ramp, ones, 4, 0.5);
    EXPECT_EQ(std::vector<float>(ramp, ramp + 4), (std::vector<float>{1, 0.5f, 0.25f, 0.125f}));
  }
}

// The running sums never drift from a window summed afresh at every output,
// for odd and even windows, blocks longer and shorter than them.
TEST(MergeKernels, MovingAverageStaysNearAWindowSummedAfresh) {
  std::vector<float> src(700);
  for (size_t i = 0; i < src.size(); ++i)
    src[i] = static_cast<float>(std::sin(0.37 * i) * 3 + 0.5);
  for (KernelIsa isa : AvailableIsas())
    for (int32_t w : {1, 2, 7, 64, 701})
      for (int32_t n : {1, 5, 700}) {
        std::vector<float> out(n);
        Variant<VecMovingAverageFn>("VecMovingAverage", isa)(out.data(), src.data(), n, w, false);
        const int32_t h = w / 2;
        for (int32_t i = 0; i < n; ++i) {
          // The sum is cut to the block at both ends but still divided by w, as in RunningAverage.
          double sum = 0;
          for (int32_t j = std::max(0, i - h); j < std::min(n, i - h + w); ++j)
            sum += src[j];
          ASSERT_NEAR(out[i], sum / w, 1e-5)
              << IsaName(isa) << " w " << w << " n " << n << " i " << i;
        }
      }
}

TEST(MergeKernels, MovingAverageWindowsAndClamp) {
  for (KernelIsa isa : AvailableIsas()) {
    SCOPED_TRACE(IsaName(isa));
    const auto average = Variant<VecMovingAverageFn>("VecMovingAverage", isa);
    const float five[5] = {1, 2, 3, 4, 5};
    float out[7];
    average(out, five, 5, 4, false);
    EXPECT_EQ(std::vector<float>(out, out + 5), (std::vector<float>{0.75f, 1.5f, 2.5f, 3.5f, 3}));
    average(out, five, 5, 1, false);
    EXPECT_EQ(std::vector<float>(out, out + 5), (std::vector<float>{1, 2, 3, 4, 5}));
    // Shorter than the window: the first sample leaves after output 4.
    const float impulse[7] = {8, 0, 0, 0, 0, 0, 0};
    // w = 8 reaches 4 samples back, so the 8 at index 0 counts up to output 4, giving 8 / 8 = 1
    // each time.
    average(out, impulse, 7, 8, false);
    EXPECT_EQ(std::vector<float>(out, out + 7), (std::vector<float>{1, 1, 1, 1, 1, 0, 0}));
    // Round-off below zero: 0.1 + 0.2 - 0.3 in float sums is not 0.
    const float offsets[3] = {0.1f, 0.2f, -0.3f};
    float raw[3], clamped[3];
    average(raw, offsets, 3, 3, false);
    average(clamped, offsets, 3, 3, true);
    // The expectation is built from the unclamped run, so it holds whichever sign the rounding
    // leaves.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(clamped[i], raw[i] < 0 ? 0.0f : raw[i]) << i;
    const float negative[2] = {-1, -1};
    // Output 0 sees only the first sample, because h = r = 1: -1 / 2 = -0.5, which the clamp turns
    // to 0.
    average(out, negative, 2, 2, true);
    EXPECT_EQ(out[0], 0.0f);
    average(out, negative, 2, 2, false);
    EXPECT_EQ(out[0], -0.5f);
  }
}

} // namespace mergekernelstest
