/*
 * Checks NHarmonicGenerator, which sums a scaled fundamental and Chebyshev terms two to five of
 * the driven input and writes the result over the block. Generator() builds an instance, Sine()
 * supplies input, and the tests compare Process with closed forms, or one long call with many
 * short ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/shapers/NHarmonicGenerator.h"
#include "tests/AllocationCounter.h"

namespace {

// The vector must hold five amounts, the fundamental's first.
NHarmonicGenerator Generator(double drive, std::vector<double> amounts) {
  NHarmonicGenerator g;
  g.drive = drive;
  for (int k = 0; k < 5; ++k)
    g.amounts[k] = amounts[k];
  return g;
}

std::vector<float> Sine(int32_t n, double amplitude = 1) {
  std::vector<float> s(n);
  for (int32_t i = 0; i < n; ++i)
    s[i] = static_cast<float>(amplitude * std::sin(0.01 * i));
  return s;
}

// The gain is drive times the first amount: 2 * 1.5 = 3, so -4 becomes -12, well beyond full
// scale.
TEST(NHarmonicGenerator, TheFundamentalAloneIsAPlainUnclampedGain) {
  std::vector<float> block{0.5f, 3, -4};
  Generator(2, {1.5, 0, 0, 0, 0}).Process(block.data(), 3);
  EXPECT_EQ(block, (std::vector<float>{1.5f, 9, -12}));
}

TEST(NHarmonicGenerator, NoAmountGivesSilence) {
  std::vector<float> block{0.5f, 3, -4};
  // An amount of 1e-9 has to count as none: applied, it would turn 0.5 into 0.5 * 2 * 1e-9 = 1e-9,
  // and the exact comparison with 0 would fail.
  Generator(2, {1e-9, 0, 0, 0, 0}).Process(block.data(), 3);
  EXPECT_EQ(block, (std::vector<float>{0, 0, 0}));
}

TEST(NHarmonicGenerator, ChebyshevTermsOfAFullScaleSine) {
  struct Case {
    std::vector<double> amounts;
    double (*expected)(double theta);
  };
  const Case cases[] = {
      {{0, 1, 0, 0, 0}, [](double t) { return 1 - std::cos(2 * t); }},
      {{0, 0, 1, 0, 0}, [](double t) { return std::sin(3 * t) * -1; }}, // T3(sin) = -sin 3θ
      {{0, 0, 0, 1, 0}, [](double t) { return std::cos(4 * t) - 1; }},
      // T5 from the true T4, with T4 entering as T4 - 1.
      {{0, 0, 0, 1, 1}, [](double t) { return std::cos(4 * t) - 1 + std::sin(5 * t); }},
      {{1, 0.5, 0, 0, 0}, [](double t) { return std::sin(t) + 0.5 * (1 - std::cos(2 * t)); }},
  };
  for (const Case& c : cases) {
    std::vector<float> block = Sine(700);
    Generator(1, c.amounts).Process(block.data(), 700);
    for (int32_t i = 0; i < 700; ++i)
      ASSERT_NEAR(block[i], c.expected(0.01 * i), 2e-5) << i;
  }
}

// The second term is 1 - cos 2θ = 2x², with x held to ±1: an input of 2 adds 2 * 1² = 2, where the
// unclamped value would add 8.
TEST(NHarmonicGenerator, ClampsBeforeThePolynomialsButNotInTheFundamental) {
  std::vector<float> block{2, -3};
  Generator(1, {1, 1, 0, 0, 0}).Process(block.data(), 2);
  EXPECT_EQ(block, (std::vector<float>{2 + 2, -3 + 2}));
}

TEST(NHarmonicGenerator, LongBlocksEqualShortOnesAndAllocateNothing) {
  const NHarmonicGenerator g = Generator(1.3, {0.8, 0.2, 0.3, 0.1, 0.05});
  std::vector<float> whole = Sine(5000, 0.9), pieces = whole;
  std::vector<float> first = whole;
  g.Process(first.data(), 5000); // binds the kernel slots
  const int64_t count = allocationtest::AllocationsDuring([&] { g.Process(whole.data(), 5000); });
  EXPECT_EQ(count, 0);
  // Fifty calls of 100 must equal the single call exactly, so no result may depend on where a
  // block ends.
  for (int32_t done = 0; done < 5000; done += 100)
    g.Process(pieces.data() + done, 100);
  EXPECT_EQ(whole, pieces);
}

} // namespace
