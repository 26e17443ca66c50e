#include "analysis/tuner/NPolyTuner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/tuner/TunerSignals.h"
#include "tests/AllocationCounter.h"
#include "tests/LockHolder.h"

namespace {

using tunertest::NoteHz;
using tunertest::Partial;
using tunertest::StringPartials;
using tunertest::ToneSource;

constexpr double kRate = 48000;
constexpr int32_t kHop = 2048; // 16384 x (1 - 0.875)

struct PolyFixture {
  PolyFixture() { poly.SetSampleRate(kRate); }
  // Feeds the samples of that many more frames; the first takes 16384.
  void PlayFrames(ToneSource& source, int32_t frames) {
    const int32_t first = framesSeen == 0 ? 16384 - kHop : 0;
    const std::vector<float> x = source.Next(first + frames * kHop);
    analyzer.Feed(x.data(), static_cast<int32_t>(x.size()));
    framesSeen += frames;
  }
  int32_t FoundCount() const {
    int32_t found = 0;
    for (int32_t i = 0; i < 8; ++i)
      found += poly.IsFound(i);
    return found;
  }

  NTunerAnalyzer analyzer;
  NPolyTuner poly{analyzer};
  int32_t framesSeen = 0;
};

// The guitar's six strings, each with four harmonics.
std::vector<Partial> Chord(double cents = 0) {
  std::vector<Partial> partials;
  for (int32_t note : {40, 45, 50, 55, 59, 64}) {
    const auto string = StringPartials(NoteHz(note + cents / 100), 4, 0.15);
    partials.insert(partials.end(), string.begin(), string.end());
  }
  return partials;
}

} // namespace

TEST(NPolyTuner, FrameLengthsFollowTheRate) {
  struct Case {
    double rate;
    int32_t frame;
  };
  for (const Case& c : {Case{48000, 16384}, Case{44100, 16384}, Case{96000, 32768},
                        Case{88200, 32768}, Case{22050, 8192}}) {
    SCOPED_TRACE(c.rate);
    NTunerAnalyzer analyzer;
    NPolyTuner poly(analyzer);
    EXPECT_TRUE(poly.SetSampleRate(c.rate));
    EXPECT_EQ(poly.GetFrameLength(), c.frame);
    EXPECT_DOUBLE_EQ(analyzer.overlap, 0.875);
    EXPECT_DOUBLE_EQ(poly.GetSampleRate(), c.rate);
  }
  NTunerAnalyzer analyzer;
  NPolyTuner poly(analyzer);
  EXPECT_TRUE(poly.SetSampleRate(0));
  EXPECT_EQ(poly.GetFrameLength(), 0);
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_FALSE(poly.IsFound(i));
    EXPECT_EQ(poly.GetDeviation(i), 0);
  }
}

// Targets follow the notes and the base frequency at ApplySettings only.
TEST(NPolyTuner, ApplySettingsComputesTheTargets) {
  NTunerAnalyzer analyzer;
  NPolyTuner poly(analyzer);
  EXPECT_EQ(poly.GetTarget(0), -1);
  EXPECT_NEAR(poly.GetTarget(1), 82.4069, 1e-4);
  EXPECT_NEAR(poly.GetTarget(6), 329.6276, 1e-4);
  EXPECT_EQ(poly.GetTarget(7), -1);
  NTunerSettings shared;
  shared.BaseFrequency = 432;
  shared.Note[7] = 69;
  poly.SetSettings(shared);
  EXPECT_EQ(poly.GetTarget(7), -1);
  poly.ApplySettings();
  EXPECT_DOUBLE_EQ(poly.GetTarget(7), 432);
  EXPECT_DOUBLE_EQ(poly.GetTarget(2), 432 * std::exp2((45 - 69) / 12.0));
}

// Every string of a strummed chord is found in its slot, in tune; the slots
// without a note are never searched.
TEST(NPolyTuner, FindsEveryStringOfAChord) {
  PolyFixture f;
  ToneSource source(kRate, Chord());
  f.PlayFrames(source, 6);
  for (int32_t slot = 1; slot <= 6; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_TRUE(f.poly.IsFound(slot));
    EXPECT_NEAR(f.poly.GetDeviation(slot), 0, 0.02);
  }
  EXPECT_FALSE(f.poly.IsFound(0));
  EXPECT_FALSE(f.poly.IsFound(7));
}

// A string 30 cents flat shows -0.3 once two successive estimates agree: the
// first estimate alone leaves the shown deviation where it was. Slot 1
// anchors on the fundamental, slot 4 on the fourth harmonic.
TEST(NPolyTuner, ThirtyCentsFlatReadsAfterTwoAgreeingFrames) {
  for (int32_t slot : {1, 4}) {
    SCOPED_TRACE(slot);
    PolyFixture f;
    const int32_t note = f.poly.GetSettings().Note[slot];
    ToneSource source(kRate, StringPartials(NoteHz(note - 0.3), 4, 0.5));
    f.PlayFrames(source, 1); // the first frame: no phase history yet
    f.PlayFrames(source, 1);
    EXPECT_TRUE(f.poly.IsFound(slot));
    EXPECT_EQ(f.poly.GetDeviation(slot), 0);
    f.PlayFrames(source, 1);
    EXPECT_NEAR(f.poly.GetDeviation(slot), -0.3, 0.01);
    f.PlayFrames(source, 4);
    EXPECT_NEAR(f.poly.GetDeviation(slot), -0.3, 0.01);
  }
}

// Silence, a signal too quiet to count and fewer candidates than harmonics
// clear every found flag; the shown deviations stay.
TEST(NPolyTuner, NothingToMatchClearsEveryFlag) {
  struct Case {
    const char* name;
    std::vector<Partial> partials;
  };
  // Two partials on bin centres: no side lobes, two candidates for four.
  const double bin = kRate / 16384;
  const Case cases[] = {
      {"silence", {}}, {"quiet", Chord()}, {"two candidates", {{38 * bin, 0.5}, {75 * bin, 0.5}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PolyFixture f;
    ToneSource chord(kRate, Chord(10));
    f.PlayFrames(chord, 4);
    ASSERT_EQ(f.FoundCount(), 6);
    std::vector<Partial> partials = c.partials;
    if (std::string(c.name) == "quiet")
      for (Partial& p : partials)
        p.amplitude *= 1e-5;
    ToneSource source(kRate, partials);
    f.PlayFrames(source, 8); // the chord's last samples leave the frame
    EXPECT_EQ(f.FoundCount(), 0);
    const double shown = f.poly.GetDeviation(3);
    EXPECT_GT(shown, 0.05); // the chord was 10 cents sharp
    f.PlayFrames(source, 2);
    EXPECT_EQ(f.FoundCount(), 0);
    EXPECT_EQ(f.poly.GetDeviation(3), shown);
  }
}

// A count of 0 is used as 1 (the fundamental alone), 1000 as 16.
TEST(NPolyTuner, HarmonicCountIsUsedWithinOneToSixteen) {
  {
    PolyFixture f;
    f.poly.GetSettings().HarmonicCount = 0;
    f.poly.ApplySettings();
    ToneSource source(kRate, {{NoteHz(45), 0.5}});
    f.PlayFrames(source, 3);
    EXPECT_TRUE(f.poly.IsFound(2));
    EXPECT_NEAR(f.poly.GetDeviation(2), 0, 0.02);
  }
  {
    PolyFixture f;
    f.poly.GetSettings().HarmonicCount = 1000;
    f.poly.ApplySettings();
    ToneSource four(kRate, StringPartials(NoteHz(40), 4, 0.5));
    f.PlayFrames(four, 3);
    EXPECT_EQ(f.FoundCount(), 0);
  }
  {
    PolyFixture f;
    f.poly.GetSettings().HarmonicCount = 1000;
    f.poly.ApplySettings();
    ToneSource sixteen(kRate, StringPartials(NoteHz(40.1), 16, 0.5));
    f.PlayFrames(sixteen, 3);
    EXPECT_TRUE(f.poly.IsFound(1));
    EXPECT_NEAR(f.poly.GetDeviation(1), 0.1, 0.02);
  }
}

// Two slots with one note: the second finds the peaks the first used in
// its second pass and reads the same.
TEST(NPolyTuner, RepeatedNoteReadsTheSame) {
  PolyFixture f;
  f.poly.GetSettings().Note[2] = 40;
  f.poly.ApplySettings();
  ToneSource source(kRate, StringPartials(NoteHz(40.2), 4, 0.5));
  f.PlayFrames(source, 4);
  EXPECT_TRUE(f.poly.IsFound(1));
  EXPECT_TRUE(f.poly.IsFound(2));
  EXPECT_NEAR(f.poly.GetDeviation(1), 0.2, 0.01);
  EXPECT_EQ(f.poly.GetDeviation(1), f.poly.GetDeviation(2));
}

// A busy lock leaves the rate pending until the next tick.
TEST(NPolyTuner, BusyLockLeavesTheRatePending) {
  PolyFixture f;
  {
    LockHolder holder(f.analyzer.GetLock(), true);
    EXPECT_FALSE(f.poly.SetSampleRate(96000));
    EXPECT_FALSE(f.poly.ApplyPending());
    EXPECT_EQ(f.poly.GetFrameLength(), 16384);
  }
  EXPECT_TRUE(f.poly.ApplyPending());
  EXPECT_EQ(f.poly.GetFrameLength(), 32768);
  EXPECT_FALSE(f.poly.HasPending());
}

TEST(NPolyTuner, FeedingAllocatesNothing) {
  PolyFixture f;
  ToneSource source(kRate, Chord(-20));
  const std::vector<float> x = source.Next(5 * 16384);
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int32_t at = 0, i = 0; at + 4096 <= static_cast<int32_t>(x.size()); ++i) {
      const int32_t count = 1 + (i * 613) % 4096;
      f.analyzer.Feed(x.data() + at, count);
      at += count;
    }
  });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_EQ(f.FoundCount(), 6);
}

TEST(FindPeaks, StrictLocalMaximaOverTwoNeighbours) {
  const float m[] = {0, 1, 5, 1, 0, 2, 2, 0, 1, 3, 4, 9, 1, 0, 7};
  int32_t peaks[8] = {}, valleys[8] = {};
  // Bin 14 has no two neighbours on its right; the plateau 5, 6 is no peak.
  EXPECT_EQ(FindPeaks(m, 15, peaks, valleys, 8), 2);
  EXPECT_EQ(peaks[0], 2);
  EXPECT_EQ(peaks[1], 11);
  EXPECT_EQ(valleys[0], 4);
  EXPECT_EQ(FindPeaks(m, 15, peaks, nullptr, 1), 1);
  EXPECT_EQ(FindPeaks(m, 4, peaks, nullptr, 8), 0);
  const float flat[] = {1, 1, 1, 1, 1, 1};
  EXPECT_EQ(FindPeaks(flat, 6, peaks, nullptr, 8), 0);
}
