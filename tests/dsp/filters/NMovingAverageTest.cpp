/*
 * Checks a running mean kept as a ring of recent samples plus their sum. Process adds samples and
 * writes a mean for each, Push only adds them, and both move the same ring, sum and position.
 * SetLength restarts the history when the whole-number length changes, while Resize resamples it
 * to the new length. The tests also compare ProcessTogether with separate Process calls, and
 * follow the ring through resets, frees, moves and bad values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "dsp/filters/NMovingAverage.h"
#include "tests/AllocationCounter.h"

namespace {

std::vector<float> Average(NMovingAverage& average, std::vector<float> in) {
  std::vector<float> out(in.size());
  average.Process(in.data(), out.data(), static_cast<int32_t>(in.size()));
  return out;
}

// The values come in storage order, which is time order only while Position is 0.
std::vector<float> Ring(const NMovingAverage& average) {
  return std::vector<float>(average.Values(), average.Values() + average.Length());
}

TEST(NMovingAverage, AveragesOverTheWindow) {
  NMovingAverage average;
  average.SetLength(4);
  // The sum is divided by the window length from the start, not by the number of samples seen, so
  // four ones ramp up in quarters.
  EXPECT_EQ(Average(average, {1, 1, 1, 1, 1}), (std::vector<float>{0.25f, 0.5f, 0.75f, 1, 1}));
  average.SetLength(4.5); // unchanged N keeps the history
  EXPECT_EQ(Average(average, {1}), (std::vector<float>{1}));
  average.SetLength(5); // a new N restarts from zeros
  EXPECT_EQ(Average(average, {1}), (std::vector<float>{0.2f}));
}

TEST(NMovingAverage, LengthsConvertByTruncationWithOneAsTheLeast) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::pair<double, int32_t> cases[] = {{3.9, 3}, {0.5, 1}, {-2, 1},
                                              {nan, 1}, {2, 2},   {9, 9}};
  for (auto [length, n] : cases) {
    NMovingAverage average;
    average.SetLength(length);
    EXPECT_EQ(average.Length(), n) << length;
    // The 9 is the one case above 8, and its storage is rounded up to 16.
    EXPECT_EQ(average.Capacity(), n <= 8 ? n : 16) << length;
  }
  NMovingAverage one;
  one.SetLength(0.5);
  EXPECT_EQ(Average(one, {2, -3, 4}), (std::vector<float>{2, 0, 4})) << "input, floored at 0";
}

TEST(NMovingAverage, NegativeMeansBecomeZero) {
  NMovingAverage average;
  average.SetLength(2);
  // Only the output is floored. The sums are -1, 2 and -2; had the stored -1 become 0, the second
  // mean would be 1.5.
  EXPECT_EQ(Average(average, {-1, 3, -5}), (std::vector<float>{0, 1, 0}));
}

TEST(NMovingAverage, ResizeStretchesAndSqueezesTheHistory) {
  NMovingAverage average;
  average.SetLength(4);
  // The temporary vector lives until the end of the full statement, so its pointer is valid
  // throughout the call.
  average.Push(std::vector<float>{1, 2, 3, 4}.data(), 4);
  // New slot i reads the old history at i * 3 / 6, so both ends are kept and the points between
  // are interpolated. Going back to 4 reads at i * 6 / 3 and finds the original values.
  average.Resize(7);
  EXPECT_EQ(Ring(average), (std::vector<float>{1, 1.5f, 2, 2.5f, 3, 3.5f, 4}));
  EXPECT_EQ(average.Sum(), 17.5);
  EXPECT_EQ(average.Position(), 0);
  average.Resize(4);
  EXPECT_EQ(Ring(average), (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(average.Sum(), 10);
  EXPECT_EQ(average.Capacity(), 7) << "a shrinking Resize keeps the storage";
}

TEST(NMovingAverage, ResizeRotatesAHistoryThatStartsMidRing) {
  NMovingAverage average;
  average.SetLength(4);
  std::vector<float> sink(6);
  average.Process(std::vector<float>{9, 9, 1, 2, 3, 4}.data(), sink.data(), 6);
  // The ring now holds 3, 4, 1, 2 with the oldest value at slot 2, so Resize has to start reading
  // there.
  ASSERT_EQ(average.Position(), 2);
  average.Resize(7);
  EXPECT_EQ(Ring(average), (std::vector<float>{1, 1.5f, 2, 2.5f, 3, 3.5f, 4}));
  EXPECT_EQ(average.Position(), 0);
}

TEST(NMovingAverage, PushOfALongBlockKeepsItsLastValues) {
  NMovingAverage average;
  average.SetLength(3);
  average.Push(std::vector<float>{5, 6}.data(), 2);
  // A block at least as long as the window replaces the whole ring and restarts at slot 0, though
  // the earlier push had left the position at 2.
  average.Push(std::vector<float>{1, 2, 3, 4, 5, 6}.data(), 6);
  EXPECT_EQ(Ring(average), (std::vector<float>{4, 5, 6}));
  EXPECT_EQ(average.Position(), 0);
  EXPECT_EQ(average.Sum(), 15);
  EXPECT_EQ(Average(average, {7}), (std::vector<float>{6}));
}

// A NaN or an infinity spoils the running sum only while it is in the
// window: from the first block after it left, the means are right again,
// whether the blocks were averaged or pushed.
TEST(NMovingAverage, RecoversFromOneBadValue) {
  for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()})
    for (bool pushed : {false, true})
      for (int32_t length : {4, 100}) {
        SCOPED_TRACE(testing::Message()
                     << bad << (pushed ? " pushed" : " averaged") << " " << length);
        NMovingAverage average;
        average.SetLength(length);
        std::vector<float> block(7, 1.0f);
        block[3] = bad;
        // Runs until the bad value has left and a clean block has followed: 3 blocks for length 4,
        // 17 for length 100.
        for (int32_t k = 0; k * 7 < length + 14; ++k) {
          if (pushed)
            average.Push(block.data(), 7);
          else
            Average(average, block);
          block[3] = 1;
        }
        // Exact equality shows that the sum was rebuilt: subtracting a NaN or an infinity from a
        // spoiled sum leaves it NaN.
        EXPECT_EQ(average.Sum(), length);
        EXPECT_EQ(Average(average, {1, 1}), (std::vector<float>{1, 1}));
      }
}

// Windows stepped together give what each gives alone, over groups of four,
// two and one, windows of different lengths and positions, one without a
// length and a NaN that leaves its window.
TEST(NMovingAverage, WindowsSteppedTogetherAverageAsEachAlone) {
  constexpr int32_t kBlock = 37;
  const double lengths[] = {3, 1, 8, 50, 0, 5, 13};
  // A count of 7 needs a group of four, one of two and a single window.
  for (int32_t count = 1; count <= 7; ++count) {
    SCOPED_TRACE(count);
    std::vector<NMovingAverage> alone(static_cast<size_t>(count)), together(alone.size());
    NMovingAverage* averages[7];
    for (int32_t k = 0; k < count; ++k) {
      const auto index = static_cast<size_t>(k);
      // A length of 0 is left unset, so that window has no ring and must give zeros.
      if (lengths[k] > 0) alone[index].SetLength(lengths[k]);
      if (lengths[k] > 0) together[index].SetLength(lengths[k]);
      averages[k] = &together[index];
    }
    uint32_t x = 7;
    for (int32_t block = 0; block < 4; ++block) {
      std::vector<std::vector<float>> expected(alone.size()), blocks(alone.size());
      float* pointers[7];
      for (int32_t k = 0; k < count; ++k) {
        const auto index = static_cast<size_t>(k);
        for (int32_t i = 0; i < kBlock + block; ++i) {
          x = x * 1664525u + 1013904223u;
          // The top 24 bits divided by 2^24 give a value from 0 up to but not including 1, exact
          // in a float.
          expected[index].push_back(static_cast<float>(x >> 8) / 16777216.0f);
        }
        // Put in the second block, so the two blocks after it show the recovery.
        if (block == 1 && k == count - 1) expected[index][5] = std::nanf("");
        // Copied before the next lines overwrite the expected input with its averages in place.
        blocks[index] = expected[index];
        pointers[k] = blocks[index].data();
        alone[index].Process(expected[index].data(), expected[index].data(), kBlock + block);
      }
      NMovingAverage::ProcessTogether(averages, pointers, count, kBlock + block);
      for (int32_t k = 0; k < count; ++k) {
        const auto index = static_cast<size_t>(k);
        // Compared as bytes because a NaN never equals itself, and the spoiled means must match
        // too.
        EXPECT_EQ(std::memcmp(blocks[index].data(), expected[index].data(),
                              sizeof(float) * blocks[index].size()),
                  0)
            << "window " << k << ", block " << block;
        const double sum = together[index].Sum(), expectedSum = alone[index].Sum();
        EXPECT_TRUE(sum == expectedSum || (std::isnan(sum) && std::isnan(expectedSum))) << k;
        EXPECT_EQ(together[index].Position(), alone[index].Position()) << k;
      }
    }
  }
}

TEST(NMovingAverage, WithoutALengthProcessWritesZerosAndPushDoesNothing) {
  NMovingAverage fresh, freed, storageFreed;
  freed.SetLength(20);
  freed.Free();
  storageFreed.SetLength(5);
  storageFreed.FreeStorage();
  for (NMovingAverage* average : {&fresh, &freed, &storageFreed}) {
    average->Push(std::vector<float>{1, 2, 3}.data(), 3);
    EXPECT_EQ(Average(*average, {1, 2}), (std::vector<float>{0, 0}));
    EXPECT_EQ(average->Length(), 0);
  }
  freed.SetLength(3);
  EXPECT_EQ(Average(freed, {3, 3}), (std::vector<float>{1, 2}));
  // A Resize after FreeStorage starts from an empty history.
  NMovingAverage resized;
  resized.SetLength(4);
  Average(resized, {8, 8, 8});
  resized.FreeStorage();
  // The length is 0 at this point, so there is no history to stretch and the new ring starts as
  // zeros.
  resized.Resize(2);
  EXPECT_EQ(Ring(resized), (std::vector<float>{0, 0}));
  EXPECT_EQ(Average(resized, {4}), (std::vector<float>{2}));
}

TEST(NMovingAverage, ResetClearsTheHistoryAndKeepsTheLength) {
  NMovingAverage average;
  average.SetLength(2);
  Average(average, {4, 4, 4});
  average.Reset();
  EXPECT_EQ(average.Length(), 2);
  // Had the fours survived the reset, the mean would be 3.
  EXPECT_EQ(Average(average, {2}), (std::vector<float>{1}));
}

// An inline ring must follow the object when it moves.
TEST(NMovingAverage, AMovedAverageKeepsItsHistory) {
  std::vector<NMovingAverage> averages(1);
  averages[0].SetLength(4);
  Average(averages[0], {4, 4, 4});
  // Growing from one element to 16 reallocates, so the average now lives at another address.
  averages.resize(16); // moves the element
  NMovingAverage moved = std::move(averages[0]);
  // The ring holds three fours and one 0. The first new 4 must replace that 0; with a wrong
  // position the mean would be 3.
  EXPECT_EQ(Average(moved, {4, 4}), (std::vector<float>{4, 4}));
}

TEST(NMovingAverage, SteadyBlocksAllocateNothing) {
  NMovingAverage average;
  average.SetLength(1000);
  std::vector<float> in(512, 0.5f), out(512);
  const int64_t count = allocationtest::AllocationsDuring([&] {
    for (int32_t n : {1, 64, 512, 3}) {
      average.Process(in.data(), out.data(), n);
      average.Push(in.data(), n);
    }
    // Both sizes fit the storage taken by SetLength, so stretching the history must manage without
    // a scratch allocation.
    average.Resize(500);
    average.Resize(1000);
  });
  EXPECT_EQ(count, 0);
}

} // namespace
