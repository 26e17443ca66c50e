#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "tests/AllocationCounter.h"
#include "tests/dsp/kernels/KernelTestSupport.h"

namespace {

using namespace kerneltest;

constexpr int64_t kOne = int64_t{1} << 32;

TEST(ResampleKernels, FixedRampCountsThePositionsWhoseSuccessorStaysInside) {
  std::vector<int64_t> positions(10, -1);
  int32_t usable = -7;
  EXPECT_EQ(gSimdKernels.VecRampFixed64(positions.data(), 10, 0, kOne, 3 * kOne, &usable),
            4 * kOne);
  EXPECT_EQ(usable, 3);
  EXPECT_EQ(std::vector<int64_t>(positions.begin(), positions.begin() + 5),
            (std::vector<int64_t>{0, kOne, 2 * kOne, 3 * kOne, -1}));
  // A start beyond the limit writes one position and reports none.
  EXPECT_EQ(gSimdKernels.VecRampFixed64(positions.data(), 10, 5 * kOne, kOne, 3 * kOne, &usable),
            6 * kOne);
  EXPECT_EQ(usable, 0);
  EXPECT_EQ(gSimdKernels.VecRampFixed64(positions.data(), 0, 9, kOne, 3 * kOne, &usable), 9);
  EXPECT_EQ(usable, 0);
  EXPECT_EQ(gSimdKernels.VecRampFixed64(positions.data(), -3, 9, kOne, 3 * kOne, &usable), 9);
  EXPECT_EQ(usable, -3);
  // Positions add with wrap-around.
  EXPECT_EQ(gSimdKernels.VecRampFixed64(positions.data(), 2, INT64_MAX, 1, INT64_MAX, &usable),
            INT64_MIN + 1);
  EXPECT_EQ(usable, 2);
  EXPECT_EQ(positions[1], INT64_MIN);
}

float Fraction(int64_t position) {
  return static_cast<float>(static_cast<uint32_t>(position) / 4294967296.0);
}

// The interpolation in the kernel's order of operations.
float CatmullRom(bool fused, const float* s, float f) {
  const float a = 0.5f * (s[2] - s[0]);
  const float b =
      MulAdd(fused, -0.5f, s[3], MulAdd(fused, -2.5f, s[1], MulAdd(fused, 2.0f, s[2], s[0])));
  const float c = 0.5f * MulAdd(fused, 3.0f, s[1] - s[2], s[3] - s[0]);
  return MulAdd(fused, f, MulAdd(fused, f, MulAdd(fused, f, c, b), a), s[1]);
}

std::vector<float> Reference(bool fused, const float* source, int32_t sourceLength, int32_t count,
                             double start, double step) {
  std::vector<float> out(count, 0.0f);
  const int64_t limit = static_cast<int64_t>(sourceLength * 4294967296.0);
  int64_t p = static_cast<int64_t>(start * 4294967296.0);
  const int64_t fixedStep = static_cast<int64_t>(step * 4294967296.0);
  for (int32_t i = 0; i < count && p + fixedStep <= limit; ++i, p += fixedStep)
    out[i] = CatmullRom(fused, source + (p >> 32) - 1, Fraction(p));
  return out;
}

struct ResampleCase {
  int32_t sourceLength;
  double start;
  double step;
};

// Each variant against the scalar loop, bit for bit, with the source's last
// readable sample (index sourceLength + 1) against a no-access page: runs on
// by one (contiguous loads), by fractions and by skips (gathers), and past
// the end (zeros).
TEST(ResampleKernels, EveryVariantMatchesItsScalarLoopAndReadsNothingPastTheGuardSamples) {
  const ResampleCase cases[] = {
      {1100, 1.0, 1.0}, {1100, 0.3, 0.37}, {1100, 2.25, 2.5}, {40, 0.0, 1.13}, {40, 38.5, 0.25}};
  GuardedBlock<float> block(4096);
  for (KernelIsa isa : AvailableIsas()) {
    const auto kernel = Variant<VecResampleCubicFn>("VecResampleCubic", isa);
    for (const ResampleCase& c : cases)
      for (int32_t count : Counts()) {
        const std::vector<float> samples = Samples<float>(c.sourceLength + 3, 2, false);
        float* guarded = block.EndingAtGuard(c.sourceLength + 3);
        std::copy(samples.begin(), samples.end(), guarded);
        const float* source = guarded + 1; // index -1 is readable
        std::vector<float> out(std::max(count, 0) + 1, 99.0f);
        EXPECT_EQ(allocationtest::AllocationsDuring(
                      [&] { kernel(out.data(), count, source, c.sourceLength, c.start, c.step); }),
                  0);
        const std::vector<float> expected = Reference(
            isa != KernelIsa::kSse2, source, c.sourceLength, std::max(count, 0), c.start, c.step);
        for (int32_t i = 0; i < count; ++i)
          ASSERT_TRUE(SameBits(out[i], expected[i]))
              << IsaName(isa) << " step " << c.step << " count " << count << " at " << i << ": "
              << out[i] << " vs " << expected[i];
        EXPECT_EQ(out[std::max(count, 0)], 99.0f);
      }
  }
}

TEST(ResampleKernels, StepOneCopiesAndALongBlockEqualsItsPiecesWithoutAllocating) {
  std::vector<float> source = Samples<float>(5000, 4, false);
  for (KernelIsa isa : AvailableIsas()) {
    SCOPED_TRACE(IsaName(isa));
    const auto kernel = Variant<VecResampleCubicFn>("VecResampleCubic", isa);
    std::vector<float> out(3000);
    kernel(out.data(), 1000, source.data() + 1, 4990, 1.0, 1.0);
    for (int32_t i = 0; i < 1000; ++i)
      ASSERT_EQ(out[i], source[i + 2]) << i; // -0 comes back as +0

    std::vector<float> pieces(3000), whole(3000);
    // Steps exact in 32.32, so the second half restarts on the same positions.
    kernel(pieces.data(), 1000, source.data() + 1, 4990, 0.5, 1.25);
    kernel(pieces.data() + 1000, 1000, source.data() + 1, 4990, 0.5 + 1000 * 1.25, 1.25);
    EXPECT_EQ(allocationtest::AllocationsDuring(
                  [&] { kernel(whole.data(), 2000, source.data() + 1, 4990, 0.5, 1.25); }),
              0);
    for (int32_t i = 0; i < 2000; ++i)
      ASSERT_TRUE(SameBits(whole[i], pieces[i])) << i;
    // A ramp that leaves the source in its third chunk: zeros from there on.
    kernel(whole.data(), 3000, source.data() + 1, 4990, 0.5, 2.0);
    const std::vector<float> expected =
        Reference(isa != KernelIsa::kSse2, source.data() + 1, 4990, 3000, 0.5, 2.0);
    for (int32_t i = 0; i < 3000; ++i)
      ASSERT_TRUE(SameBits(whole[i], expected[i])) << i;
    EXPECT_EQ(whole[2999], 0.0f);
  }
}

} // namespace
