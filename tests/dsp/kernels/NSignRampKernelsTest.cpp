/*
 * Checks the vector kernels for signs, fractions, clamps, ramps, strided reads and magnitude
 * search in each instruction set the machine offers. Simple kernels are rows in two tables, each
 * pairing a call with a scalar loop that defines the right answer. Kernels with flags, strides or
 * a yes-or-no result have tests of their own. Sources are often placed to end at a guard and
 * destinations are surrounded by known values, so that access outside the given range shows up as
 * well as wrong results. One test pins exact values, including what the ramps return.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "tests/dsp/kernels/KernelTestSupport.h"

namespace {

using namespace kerneltest;

// Rounds down, so an odd count has no room for its last, unpaired element.
int32_t HalfLength(int32_t count) {
  return count / 2;
}

// The two numbers after a name count the source and destination blocks. The two length functions
// turn the count n into the length of a source and of a destination. The first lambda casts the
// untyped kernel back to its real signature, which must match the name, and the second is the
// scalar reference.
const std::vector<KernelCase<float>> kFloatCases = {
    {"VecNegate", 0, 1, false, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const*, int32_t n) {
       reinterpret_cast<VecNegateFn>(k)(d[0], n);
     },
     [](bool, float* const* d, const float* const*, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = -d[0][i];
     }},
    {"VecFrac", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecFracFn>(k)(d[0], s[0], n);
     },
     [](bool, float* const* d, const float* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = s[0][i] - std::floor(s[0][i]);
     },
     true},
    {"VecSubFrom", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecSubFromFn>(k)(d[0], s[0], n, 0.75f);
     },
     [](bool, float* const* d, const float* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = 0.75f - s[0][i];
     }},
    {"VecClamp", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecClampFn>(k)(d[0], s[0], n, -1.5f, 0.0f);
     },
     [](bool, float* const* d, const float* const* s, int32_t n) {
       // The upper bound is applied first and the lower bound last, so the lower one wins when the
       // two cross.
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = MaxSse(MinSse(s[0][i], 0.0f), -1.5f);
     }},
    {"VecClamp", 1, 1, true, 0, true, SameLength, SameLength, // lo above hi
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecClampFn>(k)(d[0], s[0], n, 1.0f, -1.0f);
     },
     [](bool, float* const* d, const float* const*, int32_t n) {
       // With lo = 1 and hi = -1 every element ends at lo, whatever the source holds.
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = 1.0f;
     }},
    {"VecDeinterleave2", 1, 2, false, 0, true, SameLength, HalfLength,
     [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
       reinterpret_cast<VecDeinterleave2Fn>(k)(d[0], d[1], s[0], n);
     },
     [](bool, float* const* d, const float* const* s, int32_t n) {
       // n counts interleaved elements, not pairs, so each destination receives n / 2 values.
       for (int32_t f = 0; f < n / 2; ++f) {
         d[0][f] = s[0][2 * f];
         d[1][f] = s[0][2 * f + 1];
       }
     }},
    {"VecRamp", 0, 1, false, 1, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const*, int32_t n) {
       reinterpret_cast<VecRampFn>(k)(d[0], n, 0.3, 0.01);
     },
     [](bool, float* const* d, const float* const*, int32_t n) {
       // Each element is computed from its index in double and narrowed once, so rounding errors
       // do not build up along the ramp.
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = static_cast<float>(0.3 + i * 0.01);
     },
     true},
    {"VecRampClamped", 0, 1, false, 0, true, SameLength, SameLength,
     [](AnyKernel k, float* const* d, const float* const*, int32_t n) {
       reinterpret_cast<VecRampClampedFn>(k)(d[0], n, -1.0, 0.013, 5.0);
     },
     [](bool, float* const* d, const float* const*, int32_t n) {
       // Unlike the plain ramp this one accumulates, so the rounding of each step carries into the
       // next. The limit applies after a step, not to the start value. From -1 in steps of 0.013
       // the limit 5 is first reached at index 462, so shorter counts never touch it.
       double v = -1.0;
       for (int32_t i = 0; i < n; ++i, v = std::fmin(v + 0.013, 5.0))
         d[0][i] = static_cast<float>(v);
     }},
};

const std::vector<KernelCase<double>> kDoubleCases = {
    {"VecFracD", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, double* const* d, const double* const* s, int32_t n) {
       reinterpret_cast<VecFracDFn>(k)(d[0], s[0], n);
     },
     [](bool, double* const* d, const double* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = s[0][i] - std::floor(s[0][i]);
     }},
    {"VecClampD", 1, 1, true, 0, true, SameLength, SameLength,
     [](AnyKernel k, double* const* d, const double* const* s, int32_t n) {
       reinterpret_cast<VecClampDFn>(k)(d[0], s[0], n, -0.0, 2.5);
     },
     [](bool, double* const* d, const double* const* s, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = MaxSse(MinSse(s[0][i], 2.5), -0.0);
     }},
    {"VecRampD", 0, 1, false, 256, true, SameLength, SameLength,
     [](AnyKernel k, double* const* d, const double* const*, int32_t n) {
       reinterpret_cast<VecRampDFn>(k)(d[0], n, -2.0, 0.37);
     },
     [](bool, double* const* d, const double* const*, int32_t n) {
       for (int32_t i = 0; i < n; ++i)
         d[0][i] = -2.0 + i * 0.37;
     }},
};

TEST(SignRampKernels, EveryVariantMatchesItsScalarLoop) {
  RunKernelCases(kFloatCases);
  RunKernelCases(kDoubleCases);
}

// Splits samples into flags and magnitudes, then feeds those results to the restoring kernel, so
// the second half also checks that the two agree on what a flag means.
TEST(SignRampKernels, SignsSplitAndComeBackPerElement) {
  for (KernelIsa isa : AvailableIsas()) {
    const auto absWithSign = Variant<VecAbsWithSignFn>("VecAbsWithSign", isa);
    const auto applySign = Variant<VecApplySignFn>("VecApplySign", isa);
    GuardedBlock<float> source(2 * kMaxCount);
    GuardedBlock<uint8_t> flagSource(2 * kMaxCount);
    CanaryBlock<uint8_t> flags(kMaxCount);
    CanaryBlock<float> magnitudes(kMaxCount), restored(kMaxCount);
    for (int32_t count : Counts())
      for (int misalignment = 0; misalignment < kMisalignments; ++misalignment) {
        const std::vector<float> x = Samples<float>(count, 3);
        // The filler 0x77 is neither 0 nor 1, so a flag the kernel fails to write cannot pass for
        // a result.
        const std::vector<uint8_t> noFlags(x.size(), 0x77);
        const std::vector<float> noValues(x.size(), 9.0f);
        float* src = source.EndingAtGuard(count);
        std::copy(x.begin(), x.end(), src);
        uint8_t* f = flags.Place(misalignment, count, noFlags.data());
        float* m = magnitudes.Place(misalignment, count, noValues.data());
        absWithSign(f, m, src, count);
        // The flags also feed the restore from a block that ends at the guard.
        uint8_t* guardedFlags = flagSource.EndingAtGuard(count);
        std::copy(f, f + x.size(), guardedFlags);
        float* r = restored.Place(misalignment, count, noValues.data());
        applySign(r, m, guardedFlags, count);
        // Checked before the values, so that a write outside the block is reported as such.
        ASSERT_TRUE(flags.CanariesIntact() && magnitudes.CanariesIntact() &&
                    restored.CanariesIntact())
            << IsaName(isa) << " count " << count;
        for (size_t i = 0; i < x.size(); ++i) {
          const float negated = -x[i];
          // True for negative values and for both zeros. A NaN compares false and gets flag 0.
          const uint8_t expectedFlag = negated >= x[i] ? 1 : 0;
          // On a tie x itself is kept, so -0.0 stays -0.0 as its own magnitude.
          const float expectedMagnitude = negated > x[i] ? negated : x[i];
          ASSERT_EQ(f[i], expectedFlag) << IsaName(isa) << " " << x[i];
          ASSERT_TRUE(SameBits(m[i], expectedMagnitude)) << IsaName(isa) << " " << x[i];
          // Bits are compared because == would not tell 0.0 from -0.0, and restoring a zero flips
          // its sign: +0.0 has flag 1 and comes back as -0.0.
          ASSERT_TRUE(SameBits(r[i], expectedFlag ? -m[i] : m[i])) << IsaName(isa) << " " << x[i];
        }
      }
  }
}

TEST(SignRampKernels, ApplySignTakesAnyNonZeroFlag) {
  for (KernelIsa isa : AvailableIsas()) {
    std::vector<float> src(64, 2.0f), dst(64);
    std::vector<uint8_t> flags(64);
    // 37 is odd, so i * 37 is a multiple of 256 only at i = 0 here. The other flags vary in their
    // bits: 2 gives 74, with the lowest bit clear, and 1 gives 37, with the highest clear. A
    // kernel that tests a single bit would fail.
    for (int i = 0; i < 64; ++i)
      flags[i] = static_cast<uint8_t>(i * 37);
    Variant<VecApplySignFn>("VecApplySign", isa)(dst.data(), src.data(), flags.data(), 64);
    for (int i = 0; i < 64; ++i)
      EXPECT_EQ(dst[i], flags[i] ? -2.0f : 2.0f) << i;
  }
}

TEST(SignRampKernels, FindAbsAboveStopsAtTheFirstMagnitudeAtOrAboveTheLevel) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    std::vector<float> values;
    float level;
    bool found;
  };
  // A NaN never counts as found, even against a level of -1, and a NaN level finds nothing. An
  // empty block gives false although level 0 accepts any number.
  const std::vector<Row> rows = {
      {{}, 0.0f, false},
      {{0.5f, -0.25f}, 0.0f, true},
      {{nan, nan, nan}, 0.0f, false},
      {{nan, nan, nan}, -1.0f, false},
      {{1.0f, 2.0f}, nan, false},
      {{0.1f, -0.5f}, 0.5f, true}, // the element equal to the level counts
      {{0.1f, 0.49f}, 0.5f, false},
      {{-std::numeric_limits<float>::infinity()}, 1e30f, true},
  };
  GuardedBlock<float> block(1024);
  for (KernelIsa isa : AvailableIsas()) {
    const auto find = Variant<VecFindAbsAboveFn>("VecFindAbsAbove", isa);
    for (const Row& row : rows) {
      // An empty row puts the pointer at the guard itself, so even one read would go past the end.
      float* src = block.EndingAtGuard(static_cast<int32_t>(row.values.size()));
      std::copy(row.values.begin(), row.values.end(), src);
      EXPECT_EQ(find(src, static_cast<int32_t>(row.values.size()), row.level), row.found)
          << IsaName(isa) << " level " << row.level;
    }
    // A hit at the end of 1000 elements, and counts of zero or less.
    float* src = block.EndingAtGuard(1000);
    std::fill(src, src + 1000, 1e-9f);
    // Only the last element reaches the level, and only through its magnitude. The call with 999
    // elements must therefore miss it.
    src[999] = -1e-8f;
    EXPECT_TRUE(find(src, 1000, 1e-8f));
    EXPECT_FALSE(find(src, 999, 1e-8f));
    EXPECT_FALSE(find(src, -5, 0.0f));
  }
}

TEST(SignRampKernels, WorkedValues) {
  for (KernelIsa isa : AvailableIsas()) {
    SCOPED_TRACE(IsaName(isa));
    float ramp[5] = {};
    // The return value is the start of the next block, 1 + 5 * 0.25, so a caller can continue the
    // ramp without a gap.
    EXPECT_EQ(Variant<VecRampFn>("VecRamp", isa)(ramp, 5, 1.0, 0.25), 2.25);
    EXPECT_EQ(std::vector<float>(ramp, ramp + 5), (std::vector<float>{1, 1.25f, 1.5f, 1.75f, 2}));
    // With a count of zero or less the start comes back unchanged, and the call below passes a
    // null destination that must not be touched.
    EXPECT_EQ(Variant<VecRampFn>("VecRamp", isa)(ramp, -5, 1.0, 0.25), 1.0);
    EXPECT_EQ(Variant<VecRampDFn>("VecRampD", isa)(nullptr, 0, 3.0, 0.25), 3.0);

    float clamped[5] = {};
    const auto rampClamped = Variant<VecRampClampedFn>("VecRampClamped", isa);
    EXPECT_EQ(rampClamped(clamped, 5, 0.0, 0.4, 1.0), 1.0);
    EXPECT_EQ(std::vector<float>(clamped, clamped + 5), (std::vector<float>{0, 0.4f, 0.8f, 1, 1}));
    // A start above the limit is written as it is. Only the following elements are limited, which
    // gives 2, 1, 1.
    EXPECT_EQ(rampClamped(clamped, 3, 2.0, 0.5, 1.0), 1.0);
    EXPECT_EQ(std::vector<float>(clamped, clamped + 3), (std::vector<float>{2, 1, 1}));
    // With nothing written, the start 7 comes back without being limited to 1.
    EXPECT_EQ(rampClamped(clamped, -1, 7.0, 0.5, 1.0), 7.0);

    const float fracIn[] = {-0.25f, 3.0f, -1e-9f, std::numeric_limits<float>::infinity()};
    float fracOut[4];
    Variant<VecFracFn>("VecFrac", isa)(fracOut, fracIn, 4);
    EXPECT_EQ(fracOut[0], 0.75f);
    EXPECT_EQ(fracOut[1], 0.0f);
    // -1e-9 + 1 rounds to 1 in float, so a fraction can be exactly 1 and callers cannot rely on a
    // result below 1.
    EXPECT_EQ(fracOut[2], 1.0f);
    // Infinity minus its own floor is infinity minus infinity, which is NaN.
    EXPECT_TRUE(std::isnan(fracOut[3]));
    const double fracInD[] = {-0.25, -1e-17, 5.0};
    double fracOutD[3];
    Variant<VecFracDFn>("VecFracD", isa)(fracOutD, fracInD, 3);
    EXPECT_EQ(std::vector<double>(fracOutD, fracOutD + 3), (std::vector<double>{0.75, 1.0, 0.0}));

    const float signed3[3] = {-2, 0, 3};
    uint8_t flags[3];
    float magnitudes[3], restored[3];
    Variant<VecAbsWithSignFn>("VecAbsWithSign", isa)(flags, magnitudes, signed3, 3);
    Variant<VecApplySignFn>("VecApplySign", isa)(restored, magnitudes, flags, 3);
    EXPECT_EQ(std::vector<uint8_t>(flags, flags + 3), (std::vector<uint8_t>{1, 1, 0}));
    EXPECT_EQ(std::vector<float>(magnitudes, magnitudes + 3), (std::vector<float>{2, 0, 3}));
    EXPECT_EQ(std::vector<float>(restored, restored + 3), (std::vector<float>{-2, 0, 3}));
    EXPECT_TRUE(std::signbit(restored[1])); // a zero comes back with the other sign

    float first[2] = {}, second[2] = {};
    const float interleaved[] = {1, 2, 3, 4, 5};
    // The fifth value has no partner and is dropped. The destinations have room for just two
    // values each.
    Variant<VecDeinterleave2Fn>("VecDeinterleave2", isa)(first, second, interleaved, 5);
    EXPECT_EQ(std::vector<float>(first, first + 2), (std::vector<float>{1, 3}));
    EXPECT_EQ(std::vector<float>(second, second + 2), (std::vector<float>{2, 4}));
  }
  // The slot gives the same.
  float ramp[5] = {};
  // Calls through the shared table instead of a chosen variant.
  EXPECT_EQ(gSimdKernels.VecRamp(ramp, 5, 1.0, 0.25), 2.25);
  EXPECT_EQ(ramp[4], 2.0f);
}

// The general loop every stride must agree with.
void GeneralStrided(float* dst, const float* src, int32_t count, int32_t stride, bool add) {
  for (int32_t i = 0; i < count; ++i) {
    // The index is widened before the multiplication so that the product cannot overflow 32 bits.
    // A stride of 0 reads the first element each time, and a negative one walks backwards from
    // src.
    const float x = src[static_cast<int64_t>(i) * stride];
    dst[i] = add ? dst[i] + x : x;
  }
}

TEST(SignRampKernels, EveryStrideEqualsTheGeneralLoop) {
  std::vector<int32_t> strides{0, -1, -3};
  for (int32_t s = 1; s <= 256; ++s)
    strides.push_back(s);
  const int32_t counts[] = {-5, 0, 1, 3, 4, 5, 7, 8, 9, 16, 17, 33, 70};
  // The longest case needs 69 * 256 + 1 = 17665 elements, and the block has 17936.
  GuardedBlock<float> block(256 * 70 + 16);
  for (KernelIsa isa : AvailableIsas())
    for (bool add : {false, true}) {
      // Both kernels are looked up by name and stay untyped until the call, where the cast must
      // follow the same add flag.
      const AnyKernel kernel = FindSimdKernel(add ? "VecAddStrided" : "VecGatherStrided")
                                   ->variants[static_cast<int>(isa)];
      for (int32_t stride : strides)
        for (int32_t count : counts) {
          // The source holds exactly the elements used, its last one at the guard.
          const int32_t used = count <= 0 ? 0 : (count - 1) * std::abs(stride) + 1;
          float* base = block.EndingAtGuard(used);
          for (int32_t i = 0; i < used; ++i)
            base[i] = SampleValue<float>(i, 5);
          // A negative stride starts at the last element. Stride -3 with count 4 uses 10 elements
          // and reads offsets 9, 6, 3 and 0 from base.
          const float* src = stride < 0 ? base + used - 1 : base;
          // Both copies start with the same contents, which the adding kernel needs as its input.
          // The extra elements past count must come through unchanged.
          std::vector<float> expected = Samples<float>(std::max(count, 0) + kCanaries, 6);
          std::vector<float> actual = expected;
          GeneralStrided(expected.data(), src, count, stride, add);
          if (add)
            reinterpret_cast<VecAddStridedFn>(kernel)(actual.data(), src, count, stride);
          else
            reinterpret_cast<VecGatherStridedFn>(kernel)(actual.data(), src, count, stride);
          // Runs over the extra elements too, so a write past count is caught, also when count is
          // zero or negative.
          for (size_t i = 0; i < actual.size(); ++i)
            ASSERT_TRUE(SameBits(actual[i], expected[i]))
                << IsaName(isa) << (add ? " add" : " gather") << " stride " << stride << " count "
                << count << " at " << i;
        }
    }
}

} // namespace
