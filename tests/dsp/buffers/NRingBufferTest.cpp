/*
 * Checks a ring buffer that is read at fractional positions through a table of sinc interpolation
 * weights. The table is verified first, then the ring's lengths and capacities, and then reads
 * whose window lies inside the storage or wraps round its end. Reads at unusual indices or
 * fractions are compared with reads at the equivalent ordinary position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "dsp/buffers/NRingBuffer.h"

namespace {

TEST(SincInterpolationTable, MatchesTheKernelAtItsTellingEntries) {
  // Each pair is a distance in samples and the weight expected there. The table has 128 entries
  // per sample, so distance 0.25 is entry 32 and distance 18 is entry 2304.
  const std::pair<double, double> entries[] = {
      {0, 0.8314723729548406},     {0.25, 0.7729972418590181}, {0.5, 0.6124609274882937},
      {0.75, 0.3899691324737216},  {1, 0.1586992324220288},    {2, -0.13174368939679199},
      {3, 0.09437042038205042},    {10, 0.006634270236629583}, {18, 4.721331043794107e-06},
      {19, -5.614079862114045e-06}};
  for (auto [t, k] : entries)
    EXPECT_NEAR(SincInterpolationTable[static_cast<int>(t * 128)], k, 1.2e-5) << t;
  double sum = 0;
  // The weights at whole distances add up to the gain for a constant signal. The table holds one
  // side only, so abs folds the negative distances onto it.
  for (int k = -18; k <= 18; ++k)
    sum += SincInterpolationTable[std::abs(k) * 128];
  EXPECT_NEAR(sum, 1.0000126, 2e-5);
}

TEST(NRingBuffer, SetLengthCapacities) {
  NRingBuffer fresh;
  EXPECT_FALSE(fresh.SetLength(0));
  EXPECT_EQ(fresh.Length(), 0);

  NRingBuffer ring;
  EXPECT_TRUE(ring.SetLength(1));
  // Moved off 0 by hand so that the reset caused by the next SetLength can be seen.
  ring.position = 1;
  EXPECT_TRUE(ring.SetLength(0)) << "the request changes though the length stays 1";
  EXPECT_EQ(ring.Length(), 1);
  EXPECT_EQ(ring.Capacity(), 1);
  EXPECT_EQ(ring.RequestedLength(), 0);
  EXPECT_EQ(ring.position, 0);

  // Each capacity is the smallest power of two that holds the length, so 600 stays at 1024 while
  // 300 drops to 512.
  const std::pair<int32_t, int32_t> steps[] = {{1000, 1024}, {600, 1024}, {300, 512},  {3, 4},
                                               {5, 8},       {2, 2},      {1024, 1024}};
  for (auto [length, capacity] : steps) {
    EXPECT_TRUE(ring.SetLength(length));
    EXPECT_EQ(ring.Length(), length);
    EXPECT_EQ(ring.Count(), length);
    EXPECT_EQ(ring.Capacity(), capacity) << length;
  }
  EXPECT_FALSE(ring.SetLength(1024));
}

TEST(NRingBuffer, AConstantReadsAsItselfAtEveryFraction) {
  NRingBuffer ring;
  ring.SetLength(64);
  std::fill(ring.Data(), ring.Data() + 64, 1.0f);
  EXPECT_NEAR(ring.ReadSinc(30, 0), 1.0000126, 2e-6);
  for (int step = 0; step < 128; ++step)
    for (int32_t index : {0, 30, 63, -5}) // straight and wrapping windows
      EXPECT_NEAR(ring.ReadSinc(index, step / 128.0), 1.0, 2e-5) << index << " " << step;
}

TEST(NRingBuffer, WholePositionsAreBandLimited) {
  NRingBuffer ring;
  ring.SetLength(64);
  std::fill(ring.Data(), ring.Data() + 64, 0.0f);
  ring.Data()[32] = 1;
  ring.Data()[33] = 2;
  // A whole position still mixes in its neighbours: the result is about 0.831 + 2 * 0.159 = 1.149,
  // not the stored 1.
  EXPECT_FLOAT_EQ(ring.ReadSinc(32, 0),
                  static_cast<float>(SincInterpolationTable[0] + 2 * SincInterpolationTable[128]));
}

// A window that wraps round the ring reads what the same samples give in a
// straight window of a ring rotated by half its length.
TEST(NRingBuffer, WrappingReadsEqualStraightOnes) {
  NRingBuffer ring, rotated;
  ring.SetLength(64);
  rotated.SetLength(64);
  for (int32_t i = 0; i < 64; ++i) {
    ring.Data()[i] = std::sin(0.37f * i) + 0.01f * i;
    // The mask wraps the index because 64 is a power of two: sample 40 goes to slot 8.
    rotated.Data()[(i + 32) & 63] = ring.Data()[i];
  }
  for (int32_t index : {0, 3, 17, 50, 63, 64, -1})
    for (double fraction : {0.0, 0.3, 0.5, 0.99})
      EXPECT_EQ(ring.ReadSinc(index, fraction), rotated.ReadSinc(index + 32, fraction))
          << index << " " << fraction;
}

// Positions outside the ring's storage or the table read the sample
// position they stand for, and non-finite fractions read the whole index.
TEST(NRingBuffer, OutOfRangePositionsReadInsideTheRing) {
  NRingBuffer fresh;
  EXPECT_EQ(fresh.ReadSinc(7, 0.5), 0.0f) << "a ring without samples";

  NRingBuffer ring;
  ring.SetLength(64);
  for (int32_t i = 0; i < 64; ++i)
    ring.Data()[i] = std::sin(0.37f * i) + 0.01f * i;
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // Whole steps in the fraction move to the index, rounding down: 5 with -3.5 becomes 1 with 0.5.
  // For -1e-30 the remainder would round to 1.0, yet the read must equal index 5 with fraction 0.
  // INT32_MAX with 1.5 must wrap to 0 without overflowing.
  const struct {
    int32_t index;
    double fraction;
    int32_t sameIndex;
    double sameFraction;
  } cases[] = {
      {5, 1.5, 6, 0.5},           {5, -0.25, 4, 0.75},      {5, -3.5, 1, 0.5},
      {5, 64.25, 5, 0.25},        {5, -1e-30, 5, 0},        {INT32_MAX, 0.5, 63, 0.5},
      {INT32_MIN, 0.25, 0, 0.25}, {INT32_MAX, 1.5, 0, 0.5}, {3, kNaN, 3, 0},
      {3, kInfinity, 3, 0},       {3, -kInfinity, 3, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ring.ReadSinc(c.index, c.fraction), ring.ReadSinc(c.sameIndex, c.sameFraction))
        << c.index << " " << c.fraction;
  // A step this large does not fit an integer index, so only a finite result is required.
  EXPECT_TRUE(std::isfinite(ring.ReadSinc(3, 1e300)));
  EXPECT_TRUE(std::isfinite(ring.ReadSinc(3, -1e300)));
}

} // namespace
