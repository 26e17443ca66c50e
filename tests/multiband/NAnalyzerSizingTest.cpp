/*
 * Pins down the arithmetic that turns the analyzer's stored settings and the sample rate into
 * frame, window, overlap and averaging sizes, and the tables of display points. Out-of-range and
 * NaN settings are passed in beside ordinary ones, because these functions have to return a usable
 * size for them too.
 */
#include "multiband/analyzer/NAnalyzerSizing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(AnalyzerSizing, RatesAboveOneHundredKilohertzAreReducedToFiftyOrMore) {
  // The result stays between 50 and 100 kHz: 100001 Hz is halved to about 50 kHz, and 384000 Hz
  // needs 4 to reach 96 kHz, since 2 would leave 192 kHz. Rates of zero or below give 1, so a
  // caller can divide by the factor.
  const struct {
    double rate;
    int32_t factor;
  } cases[] = {{44100, 1},  {100000, 1}, {100001, 2}, {120000, 2}, {150000, 2},
               {176400, 2}, {192000, 2}, {384000, 4}, {0, 1},      {-5, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(AnalyzerReductionFactor(c.rate), c.factor) << c.rate;
  EXPECT_EQ(AnalyzerReductionFactor(std::numeric_limits<double>::quiet_NaN()), 1);
  EXPECT_EQ(AnalyzerReductionFactor(std::numeric_limits<double>::infinity()), 1);
}

TEST(AnalyzerSizing, WindowShortensTowardsTwentyMillisecondsWithTimeResolution) {
  EXPECT_EQ(AnalyzerWindowLength(4096, 48000, 1), 960);
  EXPECT_EQ(AnalyzerWindowLength(4096, 48000, 0), 4096);
  // e = 960, (1 - 0.5)^2 of the remaining 3136.
  EXPECT_EQ(AnalyzerWindowLength(4096, 48000, 0.5), 960 + 784);
  // 20 ms beyond N: the whole frame.
  EXPECT_EQ(AnalyzerWindowLength(256, 48000, 1), 256);
  // Stored values outside 0..1 are held to it; NaN counts as 0.
  EXPECT_EQ(AnalyzerWindowLength(4096, 48000, 7), 960);
  EXPECT_EQ(AnalyzerWindowLength(4096, 48000, -3), 4096);
  EXPECT_EQ(AnalyzerWindowLength(4096, 48000, std::nan("")), 4096);
  // A rate so low that 20 ms holds no sample still leaves one.
  EXPECT_EQ(AnalyzerWindowLength(4096, 10, 1), 1);
}

TEST(AnalyzerSizing, OverlapAndAveragingLengths) {
  // The overlap is the frame less a hop of N / 2^p: 4096 - 1024 = 3072 for a power of 2. The power
  // is held to 0..4, so 99 gives the same as 4.
  EXPECT_EQ(AnalyzerOverlapLength(4096, 0), 0);
  EXPECT_EQ(AnalyzerOverlapLength(4096, 2), 3072);
  EXPECT_EQ(AnalyzerOverlapLength(4096, 4), 3840);
  EXPECT_EQ(AnalyzerOverlapLength(4096, 99), 3840);
  EXPECT_EQ(AnalyzerOverlapLength(4096, -2), 0);
  // 0.3 s at 48000 Hz with a hop of 1024: 14 frames.
  EXPECT_EQ(AnalyzerAveragingLength(0.3, 48000, 1024), 14);
  EXPECT_EQ(AnalyzerAveragingLength(0, 48000, 1024), 1);
  // Times are held to 10 s: 10 * 48000 / 1024 = 468.75, cut to 468 frames. The result is at least
  // 1, also for NaN or a hop of 0.
  EXPECT_EQ(AnalyzerAveragingLength(1e9, 48000, 1024), 468);
  EXPECT_EQ(AnalyzerAveragingLength(std::nan(""), 48000, 1024), 1);
  EXPECT_EQ(AnalyzerAveragingLength(0.3, 48000, 0), 1);
}

TEST(AnalyzerSizing, StoredSizesAreBounded) {
  // The first argument is a power of two held to 8..15, giving 256 to 32768. With the second
  // argument set, 14 gives only 2048.
  EXPECT_EQ(AnalyzerFFTSize(12, false), 4096);
  EXPECT_EQ(AnalyzerFFTSize(40, false), 32768);
  EXPECT_EQ(AnalyzerFFTSize(-1, false), 256);
  EXPECT_EQ(AnalyzerFFTSize(14, true), 2048);
  EXPECT_EQ(AnalyzerOverlapPow(7), 4);
  EXPECT_DOUBLE_EQ(AnalyzerAverageSeconds(-1), 0);
  EXPECT_DOUBLE_EQ(AnalyzerAverageSeconds(11), 10);
}

TEST(AnalyzerSizing, DisplayPointsSpanTwentyHertzToTwentyKilohertz) {
  EXPECT_NEAR(AnalyzerDisplayFrequency(0), 20, 1e-9);
  EXPECT_NEAR(AnalyzerDisplayFrequency(kAnalyzerDisplayPoints - 1), 20000, 1e-6);
  // Each level's range overlaps the next, and the fade points are the
  // overlap's ends.
  for (int32_t level = 0; level + 1 < kAnalyzerLevels; ++level) {
    // Level 0 starts at fade point 2 and level 1 ends at fade point 1, so the two tables must be
    // changed together.
    EXPECT_EQ(kAnalyzerLevelRanges[level].first, kAnalyzerFadePoints[level + 2]) << level;
    EXPECT_EQ(kAnalyzerLevelRanges[level + 1].last,
              level == 3 ? kAnalyzerFadePoints[4] : kAnalyzerFadePoints[level + 1])
        << level;
  }
}
