/*
 * Checks the delay line's block processing against a plain ring that handles one sample at a time.
 * The same signal goes through separate lines out of place and in place, and both results must
 * equal the reference exactly. Further tests cover length changes, which resample the stored
 * history, along with storage reuse and allocation. The resampling helper is also tested directly
 * at its edge counts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dsp/buffers/NDelayLine.h"
#include "tests/AllocationCounter.h"

namespace {

// With the default start the values run 1, 1.5, 2 and so on. They are distinct, nonzero and exact
// in float, so a sample from a wrong position or a leftover zero fails the equality checks.
std::vector<float> Signal(int32_t n, float start = 1) {
  std::vector<float> s(n);
  for (int32_t i = 0; i < n; ++i)
    s[i] = start + static_cast<float>(i) * 0.5f;
  return s;
}

// The reference: a plain ring run one sample at a time.
std::vector<float> OneAtATime(int32_t length, const std::vector<float>& input) {
  std::vector<float> ring(length, 0.0f), out;
  size_t position = 0;
  for (float v : input) {
    // The old value must be read before the slot is overwritten; the reverse order would return
    // the input undelayed. With length 2 the input 1, 1.5, 2 gives 0, 0, 1.
    out.push_back(ring[position]);
    ring[position] = v;
    position = (position + 1) % length;
  }
  return out;
}

struct DelayCase {
  int32_t length;
  int32_t block;
};

class NDelayLineBlocks : public testing::TestWithParam<DelayCase> {};

// Both ways, over several blocks, equal the sample-at-a-time ring, whether the
// block is shorter or longer than the line and whichever chunking applies.
TEST_P(NDelayLineBlocks, EqualsOneSampleAtATimeOutOfPlaceAndInPlace) {
  const auto [length, block] = GetParam();
  // The extra 3 samples make the last call a partial block whenever block exceeds 3: block 7 gives
  // 38 samples, five calls of 7 and one of 3.
  const std::vector<float> input = Signal(block * 5 + 3);
  const std::vector<float> expected = OneAtATime(length, input);

  NDelayLine outOfPlace, inPlace;
  // SetLength reports whether the length changed, and the cases of length 1 require true from a
  // fresh line too.
  ASSERT_TRUE(outOfPlace.SetLength(length));
  inPlace.SetLength(length);
  // The in-place run overwrites its buffer, so it works on a copy and leaves input intact for the
  // other line and the reference.
  std::vector<float> a(input.size()), b = input;
  for (size_t done = 0; done < input.size(); done += block) {
    const int32_t n = static_cast<int32_t>(std::min<size_t>(block, input.size() - done));
    outOfPlace.Process(input.data() + done, a.data() + done, n);
    inPlace.Process(b.data() + done, b.data() + done, n);
  }
  EXPECT_EQ(a, expected);
  EXPECT_EQ(b, expected);
}

// Many pairs put the block just below, at or just above the line length, where a mistake in
// splitting the block or wrapping would show.
INSTANTIATE_TEST_SUITE_P(
    LengthsAndBlocks, NDelayLineBlocks,
    testing::Values(DelayCase{1, 1}, DelayCase{1, 7}, DelayCase{5, 3}, DelayCase{5, 40},
                    DelayCase{15, 16}, DelayCase{16, 15}, DelayCase{16, 16}, DelayCase{16, 17},
                    DelayCase{17, 200}, DelayCase{100, 130}, DelayCase{127, 128},
                    DelayCase{128, 127}, DelayCase{128, 128}, DelayCase{128, 129},
                    DelayCase{129, 300}, DelayCase{300, 129}, DelayCase{1000, 256}),
    [](const auto& info) {
      // GoogleTest needs unique names made of letters, digits and underscores, hence forms such as
      // L16_n17.
      return "L" + std::to_string(info.param.length) + "_n" + std::to_string(info.param.block);
    });

// Blocks shorter than, as long as and longer than the line, one after the
// other: each path leaves the ring where the next one expects it.
TEST(NDelayLine, MixedBlockLengthsEqualOneSampleAtATime) {
  for (int32_t length : {16, 64, 128, 129, 300}) {
    // For length 16 the blocks are 15, 16, 3, 37, 16, 1, 48, 7, 17 and 14, 174 samples in all.
    // State left by one call is carried into the next, as the lines are never reset between
    // blocks.
    const std::vector<int32_t> blocks = {length - 1, length,     3, 2 * length + 5, length,
                                         1,          3 * length, 7, length + 1,     length - 2};
    int32_t total = 0;
    for (int32_t n : blocks)
      total += n;
    const std::vector<float> input = Signal(total);
    NDelayLine outOfPlace, inPlace;
    outOfPlace.SetLength(length);
    inPlace.SetLength(length);
    std::vector<float> a(input.size()), b = input;
    int32_t done = 0;
    for (int32_t n : blocks) {
      outOfPlace.Process(input.data() + done, a.data() + done, n);
      inPlace.ProcessInPlace(b.data() + done, n);
      done += n;
    }
    const std::vector<float> expected = OneAtATime(length, input);
    EXPECT_EQ(a, expected) << "line " << length;
    EXPECT_EQ(b, expected) << "line " << length << " in place";
  }
}

// A requested length of 1 is a real delay of one sample, unlike a request of 0, which also reports
// length 1 but passes the input through.
TEST(NDelayLine, LengthOneDelaysByOneSample) {
  NDelayLine line;
  line.SetLength(1);
  float block[3] = {1, 2, 3};
  line.ProcessInPlace(block, 3);
  EXPECT_EQ(std::vector<float>(block, block + 3), (std::vector<float>{0, 1, 2}));
}

TEST(NDelayLine, RequestsOfZeroOrLessPassThroughAndCountsOfZeroOrLessDoNothing) {
  for (int32_t request : {0, -3}) {
    NDelayLine line;
    line.SetLength(10);
    // Going from 10 to the effective length 1 is a change, so the first call returns true and the
    // repeated one false.
    EXPECT_TRUE(line.SetLength(request));
    EXPECT_EQ(line.Length(), 1);
    EXPECT_FALSE(line.SetLength(request)) << "the effective length stays 1";
    const std::vector<float> input = Signal(20);
    std::vector<float> out(20), inPlace = input;
    line.Process(input.data(), out.data(), 20);
    line.ProcessInPlace(inPlace.data(), 20);
    EXPECT_EQ(out, input);
    EXPECT_EQ(inPlace, input);
  }
  NDelayLine line;
  line.SetLength(4);
  float x[2] = {7, 8}, y[2] = {-1, -1};
  // The -1 values in y would be overwritten if a count of zero or less were processed.
  line.Process(x, y, 0);
  line.Process(x, y, -3);
  line.ProcessInPlace(x, -3);
  EXPECT_EQ(y[0], -1);
  EXPECT_EQ(x[0], 7);
  EXPECT_EQ(line.Position(), 0);
}

// A line holding the ramp 0 .. 99 grown to 200 holds that ramp stretched.
TEST(NDelayLine, GrowingStretchesTheHistory) {
  NDelayLine line;
  line.SetLength(100);
  std::vector<float> ramp(100), sink(100);
  for (int32_t i = 0; i < 100; ++i)
    ramp[i] = static_cast<float>(i);
  line.Process(ramp.data(), sink.data(), 37); // leave the oldest sample mid-ring
  line.Process(ramp.data() + 37, sink.data(), 63);
  EXPECT_TRUE(line.SetLength(200));
  // Growing also unrolls the ring: the oldest sample lands at index 0 and the newest at the end,
  // which lets the checks below index the storage directly.
  EXPECT_EQ(line.Position(), 0);
  const float* ring = line.Storage();
  EXPECT_EQ(ring[0], 0.0f);
  EXPECT_EQ(ring[199], 99.0f);
  for (int32_t i = 1; i < 200; ++i) {
    EXPECT_GT(ring[i], ring[i - 1]) << i;
    // Both ends stay fixed, so 199 steps span the values 0 to 99 and index 1 holds about 0.497.
    EXPECT_NEAR(ring[i], i * 99.0 / 199.0, 1e-4) << i;
  }
}

TEST(NDelayLine, ShrinkingSqueezesTheHistoryOldestFirst) {
  NDelayLine line;
  line.SetLength(9);
  std::vector<float> values{0, 1, 2, 3, 4, 5, 6, 7, 8}, sink(9);
  line.Process(values.data(), sink.data(), 4);
  line.Process(values.data() + 4, sink.data(), 5);
  line.SetLength(5);
  // Going from 9 values to 5 gives a step of (9 - 1) / (5 - 1) = 2, which picks every second value
  // and keeps both ends.
  EXPECT_EQ(std::vector<float>(line.Storage(), line.Storage() + 5),
            (std::vector<float>{0, 2, 4, 6, 8}));
  std::vector<float> out(5), zeros(5, 0.0f);
  line.Process(zeros.data(), out.data(), 5);
  EXPECT_EQ(out, (std::vector<float>{0, 2, 4, 6, 8})) << "the pending samples come out";
}

TEST(NDelayLine, ShortLinesKeepTheirStorageAndVeryLongOnesGiveItBack) {
  NDelayLine line;
  line.SetLength(1000);
  const float* storage = line.Storage();
  // The shorter length uses part of the same block, so the pointer, count and capacity remain
  // those of length 1000.
  line.SetLength(10);
  EXPECT_EQ(line.Storage(), storage);
  EXPECT_EQ(line.StorageCount(), 1000);
  EXPECT_EQ(line.StorageCapacity(), 1024);

  NDelayLine longLine;
  longLine.SetLength(3000000);
  // Here the storage is replaced: 2097152 is the smallest power of two that holds 1500000, while
  // 3000000 would need 4194304.
  longLine.SetLength(1500000);
  EXPECT_EQ(longLine.StorageCount(), 1500000);
  EXPECT_EQ(longLine.StorageCapacity(), 2097152);
}

TEST(NDelayLine, SteadyBlocksAllocateNothing) {
  NDelayLine line;
  line.SetLength(300);
  std::vector<float> a = Signal(1024), b(1024);
  // The first SetLength and both vectors lie outside the counted lambda, so only processing and
  // resizing within existing storage are counted.
  const int64_t count = allocationtest::AllocationsDuring([&] {
    for (int32_t n : {1, 16, 128, 300, 1024, 7}) {
      line.Process(a.data(), b.data(), n);
      line.ProcessInPlace(b.data(), n);
    }
    line.SetLength(200); // shrinking and growing back within the storage
    line.SetLength(300);
  });
  EXPECT_EQ(count, 0);
}

TEST(ResampleLinearInPlace, EdgeCounts) {
  std::vector<float> v{3, 9, 9, 9};
  // The arguments are the data, the old count and the new count. A single value has no neighbour
  // to interpolate with and is repeated; the buffer must have room for the larger count.
  ResampleLinearInPlace(v.data(), 1, 4);
  EXPECT_EQ(v, (std::vector<float>{3, 3, 3, 3}));
  v = {1, 2, 3, 4};
  ResampleLinearInPlace(v.data(), 4, 1); // fewer than 2 values: untouched
  ResampleLinearInPlace(v.data(), 4, 4);
  ResampleLinearInPlace(v.data(), 0, 4);
  EXPECT_EQ(v, (std::vector<float>{1, 2, 3, 4}));
  // Two output values are just the two ends of the input, 1 and 4.
  ResampleLinearInPlace(v.data(), 4, 2);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 4);
}

} // namespace
