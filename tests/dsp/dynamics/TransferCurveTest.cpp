/*
 * Builds transfer curves from threshold segments and compares their points with levels worked out
 * by hand. Segments and an optional floor go into BuildTransferCurve, which fills an NEnvelope and
 * returns the lowest threshold; Build copies the points out so that ExpectPoints can compare them.
 * Points hold linear amplitudes, input as x and output as y, while the top of the curve and the
 * ranges are in decibels. The last test refills one envelope repeatedly and counts heap blocks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "dsp/dynamics/TransferCurve.h"
#include "signal/envelope/NEnvelope.h"
#include "tests/AllocationCounter.h"

namespace {

using Points = std::vector<std::pair<double, double>>;

// Decibels to linear amplitude: -20 gives 0.1 and 20 gives 10.
double Level(double decibels) {
  return std::pow(10.0, decibels / 20);
}

Points Build(const std::vector<TransferSegment>& segments, const TransferFloor* floor, double top,
             bool extend, double* lowest = nullptr) {
  NEnvelope envelope;
  const double result = BuildTransferCurve(segments.data(), static_cast<int32_t>(segments.size()),
                                           floor, envelope, top, extend);
  if (lowest) *lowest = result;
  Points points;
  for (int32_t i = 0; i < envelope.PointCount(); ++i)
    points.emplace_back(envelope.Point(i).X, envelope.Point(i).Y);
  return points;
}

void ExpectPoints(const Points& actual, const Points& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    // The tolerance is absolute near 0 and relative for large values: 1e-9 at 0, about 1.6e-6 at
    // the 64 dB point.
    EXPECT_NEAR(actual[i].first, expected[i].first, 1e-9 * (1 + expected[i].first)) << i;
    EXPECT_NEAR(actual[i].second, expected[i].second, 1e-9 * (1 + expected[i].second)) << i;
  }
}

// The fixed 0.2 is the knee, which ends up as the smoothing of the threshold's point. A range of
// 96 means unlimited.
constexpr TransferSegment Compressor(double threshold, double ratio, double range) {
  return {threshold, ratio, 0.2, range, true};
}

constexpr TransferSegment Expander(double threshold, double ratio, double range) {
  return {threshold, ratio, 0.3, range, false};
}

} // namespace

TEST(TransferCurve, OneCompressingThreshold) {
  NEnvelope envelope;
  const TransferSegment segment = Compressor(0.1, 4, 96);
  const double lowest = BuildTransferCurve(&segment, 1, nullptr, envelope, 20, false);
  EXPECT_DOUBLE_EQ(lowest, 0.1);
  ASSERT_EQ(envelope.PointCount(), 3) << "(0, 0) and the -140 dB point are one";
  // The threshold 0.1 is -20 dB and the top is 20 dB. The 40 dB between them become 10 at ratio 4,
  // so the curve ends at -10 dB.
  ExpectPoints(Build({segment}, nullptr, 20, false), {{0, 0}, {0.1, 0.1}, {10, Level(-10)}});
  EXPECT_EQ(envelope.Point(1).SmoothX1, 0.2) << "the knee is the point's smoothing";
  EXPECT_EQ(envelope.Point(1).SmoothX2, 0.2);
  EXPECT_EQ(envelope.Point(0).PointFlags, kDefaultPointFlags | kPointFixedX);
  EXPECT_EQ(envelope.Point(1).PointFlags, kDefaultPointFlags);
  EXPECT_EQ(envelope.Point(2).PointFlags, kDefaultPointFlags | kPointFixedX);
}

TEST(TransferCurve, Ratio20HoldsTheThresholdLevel) {
  // A ratio of 20 acts as a limiter: the output stays at 0.1, where a true 20:1 slope would rise
  // by 2 dB over these 40 dB. The small excess shows that the ratio is compared with a tolerance.
  ExpectPoints(Build({Compressor(0.1, 20 + 5e-11, 96)}, nullptr, 20, false),
               {{0, 0}, {0.1, 0.1}, {10, 0.1}});
}

TEST(TransferCurve, LimitedRangeReturnsToTheSlopeBefore) {
  // The range counts input decibels above the threshold. From -20 to -10 dB the output rises by
  // 2.5 to -17.5 dB, then the slope is 1 again and the last 30 dB lead to 12.5 dB.
  ExpectPoints(Build({Compressor(0.1, 4, 10)}, nullptr, 20, false),
               {{0, 0}, {0.1, 0.1}, {Level(-10), Level(-17.5)}, {10, Level(12.5)}});
}

TEST(TransferCurve, Expanders) {
  // Unlimited: the curve below the threshold falls at the ratio to -140 dB.
  ExpectPoints(Build({Expander(0.1, 2, 96)}, nullptr, 0, false),
               {{0, 0}, {Level(-80), 0}, {0.1, 0.1}, {1, 1}});
  // Limited to 30 dB: the expansion starts 30 dB below the threshold.
  ExpectPoints(Build({Expander(0.1, 2, 30)}, nullptr, 0, false),
               {{0, 0}, {Level(-50), Level(-80)}, {0.1, 0.1}, {1, 1}});
}

TEST(TransferCurve, FloorRecord) {
  const TransferFloor floor{0.01, 0.1, 20, 1e-4};
  // The floor adds a point 20 dB below its threshold of 0.01, at 0.001, with the output level
  // 1e-4.
  ExpectPoints(Build({Compressor(0.1, 4, 96)}, &floor, 20, false),
               {{0, 0}, {0.001, 1e-4}, {0.01, 0.01}, {0.1, 0.1}, {10, Level(-10)}});
}

TEST(TransferCurve, ExtendContinuesTheLastPieceTo64Decibels) {
  // From 20 to 64 dB are 44 dB more, which ratio 4 turns into 11: the end moves from -10 to 1 dB.
  ExpectPoints(Build({Compressor(0.1, 4, 96)}, nullptr, 20, true),
               {{0, 0}, {0.1, 0.1}, {10, Level(-10)}, {Level(64), Level(1)}});
}

TEST(TransferCurve, NoSegments) {
  double lowest = 0;
  ExpectPoints(Build({}, nullptr, 0, false, &lowest), {{0, 0}, {1, 1}});
  // With no threshold to report, the result is a huge value, and the curve is the straight line up
  // to the top.
  EXPECT_EQ(lowest, 1.7e308);
}

// Range 96 is unlimited for compression as well: no slope-return node ends
// the compression of a threshold below -96 dB.
TEST(TransferCurve, UnlimitedCompressionBelowMinus96Decibels) {
  // 1e-6 is -120 dB, so ratio 2 ends at -60 dB, or 1e-3. A real limit of 96 dB would put a node at
  // -24 dB.
  ExpectPoints(Build({Compressor(1e-6, 2, 96)}, nullptr, 0, false),
               {{0, 0}, {1e-6, 1e-6}, {1, 1e-3}});
}

// Levels at or below 0 and NaN count as -140 dB, and interpolating across
// nodes at the same x gives the right node's y: no point is NaN.
TEST(TransferCurve, DegenerateLevelsGiveNoNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double level : {0.0, -1.0, 1e-9, nan}) {
    // Floor, compressor and expander share one level, so several nodes fall on the same x.
    const TransferFloor floor{level, 0.1, 20, 1e-4};
    double lowest = 0;
    const Points points =
        Build({Compressor(level, 2, 96), Expander(level, 3, 20)}, &floor, 0, true, &lowest);
    EXPECT_EQ(lowest, 1e-7) << level;
    ASSERT_FALSE(points.empty());
    for (const auto& [x, y] : points) {
      EXPECT_TRUE(std::isfinite(x)) << level;
      EXPECT_TRUE(std::isfinite(y)) << level;
    }
  }
}

// A module rebuilds its curve at every reset on the audio thread: into an
// envelope with reserved points that has held the curve once, a curve of up
// to six thresholds with a floor takes no heap block.
TEST(TransferCurve, ReservedEnvelopeRefillsWithoutAllocating) {
  const TransferSegment segments[] = {Compressor(0.5, 20, 96), Compressor(0.2, 4, 10),
                                      Compressor(0.05, 2, 6),  Expander(0.01, 2, 30),
                                      Expander(0.003, 3, 96),  Expander(0.001, 4, 12)};
  const TransferFloor floor{1e-4, 0.1, 20, 1e-6};
  for (int32_t count = 0; count <= 6; ++count) {
    // Odd counts are built with the floor and even counts without it.
    const TransferFloor* withFloor = count % 2 ? &floor : nullptr;
    NEnvelope envelope;
    envelope.ReservePoints(24);
    // The first build stays outside the count, so the envelope has held this curve once before the
    // refills are measured.
    BuildTransferCurve(segments, count, withFloor, envelope, 20, true);
    const int32_t points = envelope.PointCount();
    const int64_t blocks = allocationtest::AllocationsDuring([&] {
      for (int32_t round = 0; round < 20; ++round) {
        envelope.DeleteAllPoints();
        BuildTransferCurve(segments, count, withFloor, envelope, 20, true);
      }
    });
    if (allocationtest::CountsEveryBlock()) {
      EXPECT_EQ(blocks, 0) << count;
    }
    // Holds on builds that cannot count blocks too: 20 refills must not pile up points.
    EXPECT_EQ(envelope.PointCount(), points) << count;
  }
}
