#include "analysis/tuner/NTuner.h"

#include <gtest/gtest.h>

#include <vector>

#include "analysis/tuner/TunerSignals.h"
#include "core/containers/NException.h"
#include "tests/AllocationCounter.h"
#include "tests/LockHolder.h"
#include "text/strings/NString.h"

namespace {

using tunertest::NoteHz;
using tunertest::Partial;
using tunertest::ToneSource;

constexpr double kTunerRate = 48000;

struct TunerFixture {
  TunerFixture() { tuner.SetSampleRate(kTunerRate); }
  // Seconds of a tone fed in blocks of 512 samples.
  void Play(ToneSource& source, double seconds) {
    const int32_t blocks = static_cast<int32_t>(seconds * kTunerRate / 512);
    for (int32_t i = 0; i < blocks; ++i) {
      const std::vector<float> x = source.Next(512);
      analyzer.Feed(x.data(), 512);
    }
  }
  void PlaySine(double frequency, double seconds = 1.0) {
    ToneSource source(kTunerRate, {{frequency, 0.5}});
    Play(source, seconds);
  }

  NTunerAnalyzer analyzer;
  NTuner tuner{analyzer};
};

} // namespace

// The detector's frame follows the rate and the accuracy choice; the overlap
// is 0.8 and the frequency search set as the settings say.
TEST(NTuner, FrameLengthsFollowRateAndAccuracy) {
  struct Case {
    double rate;
    bool high;
    int32_t frame;
  };
  const Case cases[] = {{48000, true, 4096},   {48000, false, 16384}, {44100, true, 4096},
                        {44100, false, 16384}, {96000, true, 8192},   {96000, false, 32768},
                        {8000, true, 512},     {1, true, 0},          {20, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    NTunerAnalyzer analyzer;
    NTuner tuner(analyzer);
    tuner.GetSettings().HighAccuracy = c.high;
    EXPECT_TRUE(tuner.SetSampleRate(c.rate));
    EXPECT_EQ(tuner.GetFrameLength(), c.frame);
    EXPECT_EQ(tuner.GetDetector().settings.fftSize, c.frame);
    EXPECT_DOUBLE_EQ(analyzer.overlap, 0.8);
  }
  // A frame of one sample is no transform: the last set-up stays.
  NTunerAnalyzer analyzer;
  NTuner tuner(analyzer);
  tuner.SetSampleRate(48000);
  EXPECT_THROW(tuner.SetSampleRate(12), NException);
  EXPECT_EQ(tuner.GetFrameLength(), 4096);
  // A tie between p and p / 2 takes p / 2: k = 6 lies 2 from 8 and 2 from 4.
  EXPECT_EQ(NTuner::FrameLengthFor(6 * 48000.0 / 4096, 4096), 4);
}

TEST(NTuner, ConstructionConfiguresTheDetector) {
  NTunerAnalyzer analyzer;
  NTuner tuner(analyzer);
  const NPitchSettings& s = tuner.GetDetector().settings;
  EXPECT_DOUBLE_EQ(s.levelThreshold, 0.001);
  EXPECT_DOUBLE_EQ(s.holdTime, 0.1);
  EXPECT_DOUBLE_EQ(s.stabilizationSpeed, 0.75);
  EXPECT_EQ(s.harmonicCount, 8);
  EXPECT_EQ(analyzer.GetEngine(), &tuner);
  EXPECT_EQ(tuner.GetFrameLength(), 0);
}

// A rate below 1 (or no number) keeps the frame and its buffers.
TEST(NTuner, NoRateKeepsTheFrame) {
  TunerFixture f;
  for (double rate : {0.0, -48000.0, 0.5, std::nan("")}) {
    EXPECT_TRUE(f.tuner.SetSampleRate(rate));
    EXPECT_EQ(f.tuner.GetFrameLength(), 4096);
    EXPECT_DOUBLE_EQ(f.tuner.GetSampleRate(), kTunerRate);
  }
}

TEST(NTuner, GetNoteNamesTheDetectedPitch) {
  struct Case {
    double frequency;
    double base;
    const char* note;
    double deviation; // semitones
  };
  const Case cases[] = {
      {440, 440, "A4", 0},
      {466.16, 440, "A#4", 0},
      {452.9, 440, "A#4", 12 * std::log2(452.9 / 440) - 1},
      {NoteHz(40), 440, "E2", 0},
      {NoteHz(64) * std::exp2(0.25 / 12), 440, "E4", 0.25},
      {NoteHz(57) * std::exp2(-0.3 / 12), 440, "A3", -0.3},
      {440, 432, "A4", 12 * std::log2(440.0 / 432)},
      {261.63, 440, "C4", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frequency);
    TunerFixture f;
    f.tuner.GetSettings().BaseFrequency = c.base;
    f.PlaySine(c.frequency);
    double frequency = 0, deviation = 9;
    NString note;
    ASSERT_TRUE(f.tuner.GetNote(frequency, deviation, note));
    EXPECT_NEAR(frequency, c.frequency, c.frequency * 0.001);
    EXPECT_EQ(note, NString::FromAnsi(c.note));
    const double expected = 12 * std::log2(c.frequency / c.base);
    EXPECT_NEAR(deviation, expected - std::nearbyint(expected), 0.02);
    EXPECT_NEAR(deviation, c.deviation, 0.03);
  }
}

// Before the first rate, in silence and with a base that is no pitch, no
// note; only the frequency is written.
TEST(NTuner, NothingDetectedGivesNoNote) {
  NTunerAnalyzer analyzer;
  NTuner tuner(analyzer);
  double frequency = 5, deviation = 7;
  NString note("x");
  EXPECT_FALSE(tuner.GetNote(frequency, deviation, note));
  EXPECT_LE(frequency, 0);
  EXPECT_EQ(deviation, 7);
  EXPECT_EQ(note, NString("x"));

  TunerFixture f;
  f.PlaySine(440, 0.0); // nothing fed
  std::vector<float> silence(48000, 0.0f);
  f.analyzer.Feed(silence.data(), 48000);
  EXPECT_FALSE(f.tuner.GetNote(frequency, deviation, note));

  f.PlaySine(440);
  for (double base : {0.0, -440.0, std::nan("")}) {
    f.tuner.GetSettings().BaseFrequency = base;
    EXPECT_FALSE(f.tuner.GetNote(frequency, deviation, note));
    EXPECT_NEAR(frequency, 440, 1);
  }
}

// A busy analyser lock leaves the rate and the detector settings pending;
// the next tick's ApplyPending sizes and writes them.
TEST(NTuner, BusyLockLeavesChangesPending) {
  TunerFixture f;
  f.tuner.GetSettings().HighAccuracy = false;
  f.tuner.GetSettings().MaxFrequency = 2000;
  f.tuner.GetSettings().Stabilization = 0.3;
  f.tuner.GetSettings().PitchDetectionMode = 2;
  {
    LockHolder holder(f.analyzer.GetLock(), true);
    EXPECT_FALSE(f.tuner.SetSampleRate(kTunerRate));
    EXPECT_FALSE(f.tuner.UpdatePitchSettings());
    EXPECT_TRUE(f.tuner.HasPending());
    EXPECT_FALSE(f.tuner.ApplyPending());
    EXPECT_EQ(f.tuner.GetFrameLength(), 4096);
  }
  EXPECT_TRUE(f.tuner.ApplyPending());
  EXPECT_FALSE(f.tuner.HasPending());
  const NPitchSettings& s = f.tuner.GetDetector().settings;
  EXPECT_EQ(f.tuner.GetFrameLength(), 16384);
  EXPECT_DOUBLE_EQ(s.maxFrequency, 2000);
  EXPECT_EQ(s.lastBin, static_cast<int32_t>(std::ceil(2000 * 16384 / kTunerRate)));
  EXPECT_DOUBLE_EQ(s.holdTime, 0.3);
  EXPECT_EQ(s.mode, 2);
}

// Unhooked when it goes, so the analyser feeds on without it.
TEST(NTuner, DestructionUnhooksTheAnalyser) {
  NTunerAnalyzer analyzer;
  {
    NTuner tuner(analyzer);
    tuner.SetSampleRate(kTunerRate);
  }
  EXPECT_EQ(analyzer.GetEngine(), nullptr);
  std::vector<float> x(8192, 0.25f);
  EXPECT_TRUE(analyzer.Feed(x.data(), 8192));
}

TEST(NTuner, FeedingAllocatesNothing) {
  TunerFixture f;
  ToneSource source(kTunerRate, {{330, 0.5}, {660, 0.2}});
  const std::vector<float> x = source.Next(48000);
  // The detector's scratch block: the feeding thread's first frame takes it.
  f.analyzer.Feed(x.data(), 8192);
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int32_t at = 0, i = 0; at + 4096 <= 48000; at += 1 + (i * 613) % 4096, ++i)
      f.analyzer.Feed(x.data() + at, 1 + (i * 613) % 4096);
  });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  double frequency = 0, deviation = 0;
  NString note;
  EXPECT_TRUE(f.tuner.GetNote(frequency, deviation, note));
}
