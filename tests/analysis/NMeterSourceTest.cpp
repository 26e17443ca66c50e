#include "analysis/NMeterSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "analysis/NTimeGraph.h"
#include "core/threads/NSRWLock.h"
#include "tests/analysis/MeterTestSupport.h"

using metertest::HostedSource;

namespace {

// Records the length of every chunk it measures.
class ChunkSpy : public NMeterSourceMulti {
public:
  void AnalyzeChunk(const float* const* channels, int32_t count,
                    int32_t channelCount) noexcept override {
    chunks.push_back(count);
    NMeterSourceMulti::AnalyzeChunk(channels, count, channelCount);
  }
  std::vector<int32_t> chunks;
};

constexpr float a = 0.1f, b = 0.2f, c = 0.3f, d = 0.4f, e = 0.5f, f = 0.6f;

} // namespace

// Fed a constant gain for a tenth of a second (no history): the combined and
// per-channel readouts, with a channel level capped at 40 dB of reduction and
// gains near 1 counting as exactly 1.
TEST(GainReductionSource, ReadoutsOfConstantGains) {
  struct Case {
    float gain;
    double level, peak, maximum, channelLevel;
  };
  const Case cases[] = {
      {1.0f, 1, 1, 1, 1},
      {0.999995f, 1, 1, 1, 1},
      {0.5f, 0.5, 0.5, 0.5, 0.5},
      {0.001f, 0.001, 0.001, 0.001, 0.01},
      {1e-6f, 1e-5, 1e-5, 1e-5, 0.01},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.gain);
    HostedSource<NGainReductionSource> s;
    for (int32_t i = 0; i < 10; ++i)
      s.FeedConstant(row.gain, 480);
    EXPECT_NEAR(s.source->GetLevel(), row.level, row.level * 1e-6);
    EXPECT_NEAR(s.source->GetPeak(), row.peak, row.peak * 1e-6);
    EXPECT_NEAR(s.source->GetMaximum(), row.maximum, row.maximum * 1e-6);
    for (int32_t channel = 0; channel < 2; ++channel) {
      EXPECT_NEAR(s.source->GetChannelLevel(channel), row.channelLevel, row.channelLevel * 1e-6);
      EXPECT_NEAR(s.source->GetChannelPeak(channel), row.peak, row.peak * 1e-6);
      EXPECT_NEAR(s.source->GetChannelMaximum(channel), row.maximum, row.maximum * 1e-6);
    }
    EXPECT_EQ(s.source->GetChannelLevel(2), -1); // no such record
  }
}

// The held peak stays two seconds of fed samples, then drops to the current
// chunk's value; a stronger reduction takes it at once. The level falls by
// exp(-10) per second of squared level.
TEST(GainReductionSource, HoldsThePeakForTwoSecondsAndDecaysTheLevel) {
  HostedSource<NGainReductionSource> s;
  s.FeedConstant(0.5f, 480);
  s.FeedConstant(1.0f, 480);
  EXPECT_NEAR(s.source->GetChannelLevel(0), 0.5 * std::exp(0.05), 1e-9);
  for (int32_t i = 1; i < 199; ++i)
    s.FeedConstant(1.0f, 480);
  EXPECT_NEAR(s.source->GetPeak(), 0.5, 1e-12); // 95520 samples held
  s.FeedConstant(1.0f, 480);
  EXPECT_NEAR(s.source->GetPeak(), 1.0, 1e-12); // 96000: two seconds
  EXPECT_NEAR(s.source->GetMaximum(), 0.5, 1e-12);

  s.FeedConstant(0.8f, 480);
  s.FeedConstant(0.25f, 480);
  EXPECT_NEAR(s.source->GetPeak(), 0.25, 1e-7);
  s.source->Reset();
  EXPECT_EQ(s.source->GetPeak(), 1);
  EXPECT_EQ(s.source->GetMaximum(), 1);
  EXPECT_EQ(s.source->GetLevel(), 1);
}

TEST(GainReductionSource, ScalesAndTexts) {
  HostedSource<NGainReductionSource> s;
  EXPECT_DOUBLE_EQ(s.source->ToGraphScale(1), 1);
  EXPECT_NEAR(s.source->ToGraphScale(0.01), 0, 1e-12);
  EXPECT_NEAR(s.source->ToGraphScale(0.1), 0.5, 1e-12);
  EXPECT_NEAR(s.source->ToMeterScale(0.1), 0, 1e-12);
  EXPECT_NEAR(s.source->ToMeterScale(1), 1, 1e-12);
  s.host.graphRange = 0; // bounded at use to 1 dB, never a division by 0
  EXPECT_TRUE(std::isfinite(s.source->ToGraphScale(0.5)));

  NString text;
  EXPECT_EQ(s.source->FormatValue(text, 0.5, true), NString("-6.02 dB"));
  EXPECT_EQ(s.source->FormatValue(text, 0.01, false), NString("-40.0"));
  EXPECT_EQ(s.source->FormatValue(text, 1e-11, true), NString("silence"));
  EXPECT_EQ(s.source->FormatValue(text, 1e-11, false), NString("-inf"));
}

// Peak amplitudes per channel, the combined value the largest; the base
// source has no channel records.
TEST(MeterSourceMulti, MeasuresPeakAmplitudes) {
  HostedSource<NMeterSourceMulti> s;
  const float left[] = {0.1f, -0.7f, 0.2f};
  const float right[] = {0.3f, 0.0f, -0.25f};
  const float* channels[] = {left, right};
  s.source->ProcessBlock(channels, 3, 2);
  EXPECT_FLOAT_EQ(s.source->GetChannelLevel(0), 0.7f);
  EXPECT_FLOAT_EQ(s.source->GetChannelLevel(1), 0.3f);
  EXPECT_FLOAT_EQ(s.source->GetLevel(), 0.7f);
  EXPECT_FLOAT_EQ(s.source->GetMaximum(), 0.7f);
  EXPECT_FLOAT_EQ(s.source->GetChannelMaximum(1), 0.3f);

  NMeterSource base;
  EXPECT_EQ(base.GetChannelLevel(0), -1);
  EXPECT_EQ(base.GetChannelPeak(0), -1);
  EXPECT_EQ(base.GetChannelMaximum(0), -1);
}

// The last channel fed without samples makes the whole block silence; a
// middle channel without samples is silence alone.
TEST(MeterSourceMulti, AbsentChannels) {
  HostedSource<NMeterSourceMulti> s(3);
  const float loud[64] = {0.9f};
  s.source->FeedChannel(0, loud, 64);
  s.source->FeedChannel(1, loud, 64);
  s.source->FeedChannel(2, nullptr, 64);
  EXPECT_EQ(s.source->GetChannelLevel(0), 0);
  EXPECT_EQ(s.source->GetLevel(), 0);

  s.source->FeedChannel(0, loud, 64);
  s.source->FeedChannel(1, nullptr, 64);
  s.source->FeedChannel(2, loud, 64);
  EXPECT_FLOAT_EQ(s.source->GetChannelLevel(0), 0.9f);
  EXPECT_EQ(s.source->GetChannelLevel(1), 0);
  EXPECT_FLOAT_EQ(s.source->GetChannelLevel(2), 0.9f);

  s.source->FeedChannel(7, loud, 64); // beyond the channels: ignored
  s.source->ProcessBlock(nullptr, 64, 12);
  EXPECT_EQ(s.source->GetLevel(), 0);
}

// NaN and infinite samples are not measured; the readouts stay numbers.
TEST(MeterSourceMulti, NonFiniteBlocksLeaveNumbers) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float block[] = {nan, inf, -inf, 0.5f};
  HostedSource<NMeterSourceMulti> level(1, 2);
  HostedSource<NGainReductionSource> gain(1, 2);
  level.source->SetHistoryLength(4);
  gain.source->SetHistoryLength(4);
  for (int32_t start = 0; start < 4; ++start) {
    const float* channels[] = {block + start};
    level.source->ProcessBlock(channels, 4 - start, 1);
    gain.source->ProcessBlock(channels, 4 - start, 1);
  }
  for (NMeterSource* s :
       {static_cast<NMeterSource*>(level.source), static_cast<NMeterSource*>(gain.source)}) {
    EXPECT_TRUE(std::isfinite(s->GetLevel()));
    EXPECT_TRUE(std::isfinite(s->GetPeak()));
    EXPECT_TRUE(std::isfinite(s->GetMaximum()));
  }
  for (float x : level.Ring())
    EXPECT_TRUE(std::isfinite(x));
  for (float x : gain.Ring())
    EXPECT_TRUE(std::isfinite(x));
}

// With 1000 samples per point and blocks of 64, a point comes every 1000
// samples: the 16th block completes the first in its middle. Each point
// measures exactly 1000 samples; without a history each block is measured
// whole and no point is made.
TEST(MeterSource, PointCadenceWith64SampleBlocks) {
  HostedSource<ChunkSpy> s(2, 1000);
  ASSERT_EQ(s.host.GetSamplesPerPoint(), 1000);
  const float block[64] = {};
  const auto feed = [&] {
    s.source->FeedChannel(0, block, 64);
    s.source->FeedChannel(1, block, 64);
  };
  for (int32_t i = 0; i < 3; ++i)
    feed();
  EXPECT_EQ(s.source->chunks, (std::vector<int32_t>{64, 64, 64}));
  EXPECT_EQ(s.source->GetCombined().GetWritePosition(), 0);

  s.source->chunks.clear();
  ASSERT_TRUE(s.source->SetHistoryLength(8));
  for (int32_t i = 0; i < 15; ++i)
    feed();
  EXPECT_TRUE(s.source->chunks.empty());
  EXPECT_EQ(s.source->GetFillPosition(), 960);
  feed();
  EXPECT_EQ(s.source->chunks, (std::vector<int32_t>{1000}));
  EXPECT_EQ(s.source->GetCombined().GetWritePosition(), 1);
  EXPECT_EQ(s.source->GetFillPosition(), 24);
  for (int32_t i = 16; i < 125; ++i)
    feed(); // 8000 samples
  EXPECT_EQ(s.source->chunks, std::vector<int32_t>(8, 1000));
  EXPECT_EQ(s.source->GetFillPosition(), 0);
  EXPECT_EQ(s.source->GetCombined().GetWritePosition(), 0); // the ring wrapped

  // One block of several points, measured in place.
  s.source->chunks.clear();
  s.FeedConstant(0.5f, 2500);
  EXPECT_EQ(s.source->chunks, (std::vector<int32_t>{1000, 1000}));
  EXPECT_EQ(s.source->GetFillPosition(), 500);
}

// A block longer than the largest set up through FeedChannel: the points
// keep their rate, the part beyond the copy counts as silence.
TEST(MeterSource, LongerBlockThanSetUpKeepsTheRate) {
  HostedSource<NMeterSourceMulti> s(2, 100, false, 64);
  ASSERT_TRUE(s.source->SetHistoryLength(4));
  std::vector<float> loud(200, 1.0f);
  s.source->FeedChannel(0, loud.data(), 200);
  s.source->FeedChannel(1, loud.data(), 200);
  EXPECT_EQ(s.source->GetCombined().GetWritePosition(), 2);
  EXPECT_EQ(s.Ring(), (std::vector<float>{1, 0, 0, 0}));
}

// Resizing the ring: a scrolling graph keeps the newest points in time order
// at the end (write position 0, the oldest); a static one keeps points where
// they lie.
TEST(MeterSource, HistoryLengthTable) {
  struct Case {
    bool isStatic;
    int32_t length;
    std::vector<float> fed;
    int32_t newLength;
    std::vector<float> ring;
    int32_t position;
  };
  const Case cases[] = {
      {false, 3, {a, b, c}, 5, {0, 0, a, b, c}, 0},
      {false, 3, {a, b, c}, 2, {b, c}, 0},
      {false, 4, {a, b, c, d, e}, 6, {0, 0, b, c, d, e}, 0},
      {false, 4, {a, b, c, d, e}, 2, {d, e}, 0},
      {false, 4, {a, b}, 0, {}, 0},
      {true, 4, {a, b, c}, 6, {a, b, c, 0, 0, 0}, 3},
      {true, 4, {a, b, c}, 3, {a, b, c}, 0},
      {true, 4, {a}, 2, {a, 0}, 1},
      {true, 3, {a, b, c, d}, 5, {d, b, c, 0, 0}, 1},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(testing::Message() << row.isStatic << " " << row.length << "->" << row.newLength);
    HostedSource<NMeterSourceMulti> s(1, 1, row.isStatic);
    ASSERT_TRUE(s.source->SetHistoryLength(row.length));
    s.FeedSequence(row.fed);
    ASSERT_TRUE(s.source->SetHistoryLength(row.newLength));
    EXPECT_EQ(s.Ring(), row.ring);
    EXPECT_EQ(s.source->GetCombined().GetWritePosition(), row.position);
  }
}

// Re-phasing keeps the order: the point that was at the write position
// lands at the new one; a position at or beyond the length empties the
// history; a negative one only restarts the point being gathered.
TEST(MeterSource, WritePositionTable) {
  struct Case {
    int32_t position;
    std::vector<float> ring;
    int32_t length;
  };
  const Case cases[] = {
      {0, {c, d, e, f}, 4}, {3, {d, e, f, c}, 4}, {2, {e, f, c, d}, 4},
      {4, {}, 0},           {9, {}, 0},           {-1, {e, f, c, d}, 4},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.position);
    HostedSource<NMeterSourceMulti> s(1);
    ASSERT_TRUE(s.source->SetHistoryLength(4));
    s.FeedSequence({a, b, c, d, e, f}); // ring e f c d, next point at 2
    s.source->SetWritePosition(row.position);
    EXPECT_EQ(s.Ring(), row.ring);
    EXPECT_EQ(s.source->GetCombined().GetHistoryLength(), row.length);
    EXPECT_EQ(s.source->GetCombined().GetWritePosition(), row.position < 0 ? 2 : row.position);
    NAlignedFloatArray floats;
    int32_t copied = -1;
    s.source->CopyHistory(floats, copied); // inside the copy, 0 without points
    EXPECT_EQ(copied, row.length == 0 ? 0 : row.position < 0 ? 2 : row.position);
  }

  HostedSource<NMeterSourceMulti> gathering(1, 10);
  ASSERT_TRUE(gathering.source->SetHistoryLength(4));
  gathering.FeedConstant(0.5f, 5);
  ASSERT_EQ(gathering.source->GetFillPosition(), 5);
  gathering.source->SetWritePosition(-1);
  EXPECT_EQ(gathering.source->GetFillPosition(), 0);
}

// In static mode the copy is drawn as it lies: the position goes to the
// host. Clearing sets every point to the neutral value.
TEST(MeterSource, CopyAndClearHistory) {
  HostedSource<NGainReductionSource> s(1, 1, true);
  ASSERT_TRUE(s.source->SetHistoryLength(4));
  EXPECT_EQ(s.Ring(), std::vector<float>(4, 1.0f)); // the neutral gain
  s.FeedSequence({0.5f, 0.5f, 0.5f});
  NAlignedFloatArray floats;
  int32_t position = -1;
  s.source->CopyHistory(floats, position);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(s.host.GetStaticWritePosition(), 3);
  EXPECT_NEAR(floats[0], (-40 - 20 * std::log10(0.5)) / -40, 1e-6);

  s.source->ClearHistory();
  EXPECT_EQ(s.Ring(), std::vector<float>(4, 1.0f));
  EXPECT_EQ(s.source->GetCombined().GetWritePosition(), 0);
}

// Before a set-up a channel decays by exp(-1/256) per sample and holds 256
// samples; the set-up makes it two seconds and exp(-10) per second. A set-up
// right after the ring wrapped keeps it; one in the middle empties it.
TEST(MeterSource, SetupDefaultsAndHistory) {
  const NMeterChannel fresh;
  EXPECT_DOUBLE_EQ(fresh.decay, std::exp(-1.0 / 256));
  EXPECT_EQ(fresh.holdLength, 256);

  HostedSource<NMeterSourceMulti> s(2);
  EXPECT_DOUBLE_EQ(s.source->GetChannel(1).decay, std::exp(-10.0 / 48000));
  EXPECT_EQ(s.source->GetChannel(1).holdLength, 96000);
  ASSERT_TRUE(s.source->SetHistoryLength(3));
  s.FeedSequence({a, b, c});
  s.source->Setup(2, 44100);
  EXPECT_EQ(s.Ring(), (std::vector<float>{a, b, c}));
  s.FeedSequence({d});
  s.source->Setup(2, 44100);
  EXPECT_TRUE(s.Ring().empty());
  s.source->Setup(0, 0); // no rate: no decay, no hold
  EXPECT_EQ(s.source->GetCombined().decay, 0);
  EXPECT_EQ(s.source->GetChannelRecords(), 0);
}

// The ring is swapped under the owner's lock taken by trying: busy, the
// length stays for the next refresh.
TEST(MeterSource, HistoryLengthWaitsForABusyLock) {
  NSRWLock lock;
  HostedSource<NMeterSourceMulti> s(1);
  s.host.SetOwnerLock(&lock);
  ASSERT_TRUE(lock.Acquire(true, true, false));
  std::thread other([&] { EXPECT_FALSE(s.source->SetHistoryLength(8)); });
  other.join();
  lock.Release(true);
  EXPECT_EQ(s.source->GetCombined().GetHistoryLength(), 0);
  EXPECT_TRUE(s.source->SetHistoryLength(8));
  EXPECT_EQ(s.source->GetCombined().GetHistoryLength(), 8);
}
