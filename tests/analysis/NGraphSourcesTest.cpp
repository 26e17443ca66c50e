#include "analysis/NGraphSources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/analysis/MeterTestSupport.h"

using metertest::HostedSource;

// 0 dB at 1, -80 dB at 0, the floor at 1e-20.
TEST(LevelGraphSource, DisplayScale) {
  const NLevelGraphSource source;
  EXPECT_DOUBLE_EQ(source.ToGraphScale(1), 1);
  EXPECT_NEAR(source.ToGraphScale(1e-4), 0, 1e-12);
  EXPECT_NEAR(source.ToGraphScale(0), -4, 1e-12);
  EXPECT_NEAR(NLinearGraphSource().ToGraphScale(0.25), 0.25, 0);
}

// The level and linear kinds keep the running maximum, a decaying squared
// level and a held peak per channel; the level kind's points are on its
// display scale, the linear kind's as they are.
TEST(LevelGraphSource, PeaksHoldAndPoints) {
  HostedSource<NLevelGraphSource> level(1, 1);
  HostedSource<NLinearGraphSource> linear(1, 1);
  level.source->SetHistoryLength(2);
  linear.source->SetHistoryLength(2);
  for (auto* s : {static_cast<NGraphLevelSource*>(level.source),
                  static_cast<NGraphLevelSource*>(linear.source)}) {
    s->UpdateChannel(0, 0.5, 48000); // one second
    s->UpdateChannel(0, 0.1, 4800);  // a tenth of a second: exp(-1) of the squared level
    EXPECT_NEAR(s->GetChannelLevel(0), 0.5 * std::exp(-0.5), 1e-12);
    EXPECT_EQ(s->GetChannelPeak(0), 0.5);
    s->UpdateChannel(0, 0.1, 96000); // the hold has run out
    EXPECT_NEAR(s->GetChannelPeak(0), 0.1, 1e-12);
    EXPECT_EQ(s->GetChannelMaximum(0), 0.5);
  }
  level.FeedSequence({0.01f});
  linear.FeedSequence({0.01f});
  EXPECT_NEAR(level.Ring()[0], 0.5, 1e-6); // -40 dB
  EXPECT_NEAR(linear.Ring()[0], 0.01, 1e-6);
}

// The one-pole pair and hold of the signal kind at 2560 Hz.
TEST(SignalGraphSource, RateSetsSmoothingAndHold) {
  NTimeGraph host(NString("Meters"));
  auto* source = new NSignalGraphSourceMinMax;
  host.AddSource(source);
  host.Setup(1, 2560);
  EXPECT_DOUBLE_EQ(source->GetSmoothing(0), 0.0038986305298824853);
  EXPECT_DOUBLE_EQ(source->GetSmoothing(1), 0.9961013694701175);
  EXPECT_EQ(source->GetHoldLength(), 5120);
}

// Each point holds the band between the smallest and the largest magnitude
// of its samples over all channels; no samples give 0 and 0.
TEST(SignalGraphSource, MinMaxBands) {
  struct Case {
    std::vector<float> left, right;
    double level, peak;
  };
  const Case cases[] = {
      {{-0.5f, 0.25f}, {0.0f, 0.1f}, 0, 0.5},
      {{-0.5f, -0.25f}, {-0.3f, -0.4f}, 0.25, 0.5},
      {{0.2f, 0.6f}, {0.3f, 0.4f}, 0.2, 0.6},
  };
  for (const Case& row : cases) {
    HostedSource<NSignalGraphSourceMinMax> s(2, 2);
    ASSERT_TRUE(s.source->SetHistoryLength(3));
    const float* channels[] = {row.left.data(), row.right.data()};
    s.source->ProcessBlock(channels, 2, 2);
    EXPECT_FLOAT_EQ(s.source->GetLevel(), row.level);
    EXPECT_FLOAT_EQ(s.source->GetPeak(), row.peak);
    NAlignedFloatArray floats;
    int32_t position = -1;
    s.source->GetHistory(1, floats, position);
    EXPECT_EQ(position, 1);
    EXPECT_FLOAT_EQ(floats[0], row.peak);
    s.source->GetHistory(0, floats, position);
    EXPECT_FLOAT_EQ(floats[0], row.level);
  }
  HostedSource<NSignalGraphSourceMinMax> silent(1, 1);
  silent.source->AddMinMax(-1, 1, 1);
  silent.source->ProcessBlock(nullptr, 4, 1);
  EXPECT_EQ(silent.source->GetLevel(), 0);
  EXPECT_EQ(silent.source->GetPeak(), 0);
}

// Both rings resize together: a length of 4 on rings of 8 whose next point
// is at 3 keeps the points written at 7, 0, 1 and 2, oldest first; the
// rings re-phase and clear together; reset takes the neutral value.
TEST(SignalGraphSource, SecondRingFollowsTheFirst) {
  HostedSource<NSignalGraphSourceMinMax> s(1, 1);
  ASSERT_TRUE(s.source->ConfigureRings(8));
  std::vector<float> fed;
  for (int32_t i = 0; i < 11; ++i)
    fed.push_back(0.05f * (i + 1)); // ends at index 2
  s.FeedSequence(fed);
  ASSERT_EQ(s.source->GetPeakRing().GetWritePosition(), 3);
  ASSERT_TRUE(s.source->SetHistoryLength(4));
  NAlignedFloatArray peaks;
  int32_t position = -1;
  s.source->GetHistory(1, peaks, position);
  ASSERT_EQ(peaks.Count(), 4);
  EXPECT_EQ(position, 0);
  const float expected[] = {fed[7], fed[8], fed[9], fed[10]};
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_FLOAT_EQ(peaks[i], expected[i]);
  EXPECT_EQ(s.Ring().size(), 4u);

  s.source->SetWritePosition(1);
  s.source->GetHistory(1, peaks, position);
  EXPECT_EQ(position, 1);
  EXPECT_FLOAT_EQ(peaks[1], fed[7]);

  s.source->SetHold(0.7);
  s.source->Reset();
  EXPECT_EQ(s.source->GetHold(), 0);
  EXPECT_EQ(s.source->GetPeak(), 0);
  s.source->ClearHistory();
  s.source->GetHistory(1, peaks, position);
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(peaks[i], 0);
}
