// The modulator's self-contained rules: the randomizer's hash and curves,
// the transient detector, the follower mappings, the envelope's gate, action
// table and note rules, and the pitch follower's frame length and forms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/containers/NRandomState.h"
#include "modulation/NLFOEnvelopeRules.h"
#include "modulation/NLFOFollowerMapping.h"
#include "modulation/NLFOPitchMapping.h"
#include "modulation/NLFORandomValues.h"
#include "modulation/NLFOTransients.h"
#include "signal/adsr/NADSR.h"

namespace {

TEST(LFORandom, SeededDrawsAndHash) {
  NRandomState::Seed(0);
  EXPECT_EQ(NLFORandom::Draw(), 0u);
  EXPECT_EQ(NLFORandom::Draw(), 4232237u);
  EXPECT_EQ(NLFORandom::Draw(), 178803790u);
  EXPECT_EQ(NLFORandom::Hash(1), 63007u);
  EXPECT_DOUBLE_EQ(NLFORandom::Hashed(1), 63007 / 65535.0);
  // The all-ones draw reads as 0: the state whose successor's top bits are all set.
  NRandomState::Seed(0);
  EXPECT_LT(NLFORandom::DrawDouble(), 1.0);
}

TEST(LFORandom, RoundsHalvesAwayFromZero) {
  const struct {
    double x;
    int64_t rounded;
  } cases[] = {{0.5, 1}, {1.5, 2}, {2.5, 3}, {-0.5, -1}, {-2.5, -3}, {0.49, 0}, {NAN, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(NLFORandom::RoundHalfAway(c.x), c.rounded) << c.x;
}

TEST(LFORandom, SmoothRunsFromLineToCatmullRom) {
  const uint64_t points[4] = {10, 11, 12, 13};
  const double y0 = NLFORandom::Hashed(10), y1 = NLFORandom::Hashed(11);
  const double y2 = NLFORandom::Hashed(12), y3 = NLFORandom::Hashed(13);
  // The curve passes through the middle points whatever the smoothness.
  EXPECT_DOUBLE_EQ(NLFORandom::Smooth(points, 0, 0, 1), y1);
  EXPECT_NEAR(NLFORandom::Smooth(points, 0, 1, 1), y2, 1e-12);
  const double t = 0.3;
  EXPECT_NEAR(NLFORandom::Smooth(points, 0, t, 0), y1 + t * (y2 - y1), 1e-15);
  const double catmull = y1 + 0.5 * t * (y2 - y0) + t * t * (y0 - 2.5 * y1 + 2 * y2 - 0.5 * y3) +
                         0.5 * t * t * t * (3 * y1 - 3 * y2 + y3 - y0);
  EXPECT_NEAR(NLFORandom::Smooth(points, 0, t, 1), std::max(catmull, 0.0), 1e-15);
  // The offset moves every point: another target reads other values.
  const uint64_t moved[4] = {10 + 256, 11 + 256, 12 + 256, 13 + 256};
  EXPECT_DOUBLE_EQ(NLFORandom::Smooth(points, 256, t, 1), NLFORandom::Smooth(moved, 0, t, 1));
}

TEST(LFORandom, StepsQuantise) {
  for (uint64_t point = 0; point < 40; ++point) {
    const double raw = NLFORandom::Hashed(point);
    EXPECT_EQ(NLFORandom::Steps(point, 1), raw);
    // 0.02 and below: one step, 0 or 1.
    const double single = NLFORandom::Steps(point, 0.02);
    EXPECT_TRUE(single == 0 || single == 1) << point;
    EXPECT_EQ(NLFORandom::Steps(point, 0), single);
    // 0.05: round(5) - 1 = 4 steps.
    const double quarter = NLFORandom::Steps(point, 0.05) * 4;
    EXPECT_EQ(quarter, std::round(raw * 4)) << point;
  }
}

TEST(LFOTransients, LimitGainAndWindows) {
  EXPECT_NEAR(NLFOTransients::LimitFor(0.05), 0.0039149, 5e-8);
  NLFOTransients transients;
  transients.Setup(88200);
  EXPECT_EQ(transients.GetGain(), 2);
  EXPECT_EQ(transients.GetLimit(), NLFOTransients::LimitFor(0.05));
}

// A squared signal: quiet, loud for 10000 samples, quiet again.
std::vector<float> StepSignal() {
  std::vector<float> signal(30000, 1e-4f);
  for (size_t i = 10000; i < 20000; ++i)
    signal[i] = 0.5f;
  return signal;
}

TEST(LFOTransients, StateCarriesAcrossBlocks) {
  const std::vector<float> signal = StepSignal();
  for (const bool attack : {false, true}) {
    NLFOTransients whole, pieces;
    whole.Setup(44100);
    pieces.Setup(44100);
    std::vector<float> a(signal.size()), b(signal.size());
    const auto run = [&](NLFOTransients& t, const float* src, float* dst, int32_t n) {
      attack ? t.ProcessAttack(src, dst, n, true) : t.Process(src, dst, n, true);
    };
    run(whole, signal.data(), a.data(), 30000);
    int32_t done = 0;
    for (const int32_t n : {1, 63, 1000, 9936, 19000})
      run(pieces, signal.data() + done, b.data() + done, n), done += n;
    ASSERT_EQ(done, 30000);
    EXPECT_EQ(a, b) << attack;
  }
}

TEST(LFOTransients, RisesAndFalls) {
  const std::vector<float> signal = StepSignal();
  NLFOTransients both, attack;
  both.Setup(44100);
  attack.Setup(44100);
  std::vector<float> a(signal.size()), b(signal.size());
  both.Process(signal.data(), a.data(), 30000, false);
  attack.ProcessAttack(signal.data(), b.data(), 30000, false);
  // A steady level gives nothing once the windows are full.
  for (const int32_t i : {9999, 19999, 29999}) {
    EXPECT_NEAR(a[i], 0, 1e-3) << i;
    EXPECT_NEAR(b[i], 0, 1e-3) << i;
  }
  // The rise drives both alike; the fall only the two-way one.
  EXPECT_GT(a[10500], 0.5f);
  EXPECT_EQ(a[10500], b[10500]);
  EXPECT_GT(a[22000], 0.05f);
  EXPECT_EQ(b[22000], 0);
  for (float v : a) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 1);
  }
  // Times the input: the quiet part scales down with it.
  NLFOTransients scaled;
  scaled.Setup(44100);
  std::vector<float> c(signal.size());
  scaled.Process(signal.data(), c.data(), 30000, true);
  EXPECT_FLOAT_EQ(c[22000], a[22000] * 1e-4f);
}

TEST(LFOFollowerMapping, FourModesBetweenMinus50And0dB) {
  using namespace NLFOFollowerMapping;
  const double low = DecibelsToGain(-50), mid = DecibelsToGain(-25);
  EXPECT_NEAR(low, 0.0031622776601683794, 1e-15);
  const struct {
    int32_t mode;
    double level, mapped;
  } cases[] = {
      {kLinear, low, 0},
      {kLinear, 1, 1},
      {kLinear, 2, 1},
      {kLinear, mid, (mid - low) / (1 - low)},
      {kSquared, mid, std::sqrt((mid - low) / (1 - low))},
      {kSquared, 0, 0},
      {kLogarithmic, mid, 0.5},
      {kLogarithmic, 0, 0},
      {kLogarithmic, 5, 1},
      {kDirect, -low, 0},
      {kDirect, 0, low / (1 + low)},
      {kDirect, 1, 1},
      {7, 0.3, 0.3},
      {kLinear, NAN, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Map(c.mode, c.level, -50, 0), c.mapped, 1e-12) << c.mode << " " << c.level;
}

TEST(LFOFollowerMapping, MaximumAtLeastOneDecibelAboveMinimum) {
  using namespace NLFOFollowerMapping;
  // Level max -40 below Level min -30: the top becomes -29 dB.
  EXPECT_NEAR(Map(kLogarithmic, DecibelsToGain(-29.5), -30, -40), 0.5, 1e-12);
  EXPECT_NEAR(Map(kLinear, DecibelsToGain(-29), -30, -40), 1, 1e-12);
}

TEST(LFOEnvelopeRules, GateOpensAboveOnAndClosesBelowOff) {
  using NLFOEnvelopeRules::ScanGate;
  const float levels[] = {0.1f, 0.5f, 0.05f};
  const struct {
    int32_t n, gate, after;
    double on, off;
  } cases[] = {
      {3, 0, 1, 0.4, 0.01}, // opens at 0.5
      {3, 0, 0, 0.5, 0.01}, // on is strict
      {3, 1, 1, 0.4, 0.01}, // nothing below off
      {3, 1, 0, 0.4, 0.08}, // closes at 0.05
      {1, 1, 1, 0.4, 0.1},  // 0.1 is not below 0.1
      {0, 1, 1, 0.4, 0.9},  // no levels: no change
      {3, 1, 0, 0.0, 0.2},  // at most one change: 0.1 closes, 0.5 does not reopen
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScanGate(levels, c.n, c.gate, c.on, c.off), c.after)
        << c.n << " " << c.gate << " " << c.on << " " << c.off;
  const float noise[] = {NAN, INFINITY};
  EXPECT_EQ(ScanGate(noise, 1, 0, 0.1, 0.01), 0);
  EXPECT_EQ(ScanGate(noise + 1, 1, 0, 0.1, 0.01), 1);
}

TEST(LFOEnvelopeRules, ActionTableDrivesTheVoice) {
  using namespace NLFOEnvelopeRules;
  NADSR adsr;
  adsr.SampleRate = 1000;
  adsr.Update();
  NADSRVoice voice;
  ApplyAction(adsr, voice, kIgnore, 0);
  ApplyAction(adsr, voice, 99, 0);
  EXPECT_LE(voice.Time, -1e10);
  ApplyAction(adsr, voice, kStart, 0);
  EXPECT_GT(voice.Time, -1e10);
  adsr.NextValue(voice, 100);
  ApplyAction(adsr, voice, kStop, 0);
  EXPECT_TRUE(voice.ReleasePending || voice.Finished);
  // Forced: reset first, so a stopped voice starts from its beginning again.
  ApplyAction(adsr, voice, kStartForced, 5);
  EXPECT_FALSE(voice.ReleasePending);
  NADSRVoice fresh;
  adsr.ProcessVoice(fresh, 5);
  EXPECT_EQ(voice.Time, fresh.Time);
}

TEST(LFOEnvelopeRules, SingleLegatoAndPlainNotes) {
  using namespace NLFOEnvelopeRules;
  int32_t counter = 0;
  // Single: the first of two notes starts, only the last release stops.
  EXPECT_TRUE(NoteReachesAction(true, kStartSingle, 1, counter));
  EXPECT_FALSE(NoteReachesAction(true, kStartSingle, 2, counter));
  EXPECT_FALSE(NoteReachesAction(false, kStopSingle, 1, counter));
  EXPECT_TRUE(NoteReachesAction(false, kStopSingle, 0, counter));
  EXPECT_EQ(counter, 0);
  // Legato: a single held note does nothing; a second starts, counter kept.
  counter = 3;
  EXPECT_FALSE(NoteReachesAction(true, kStartLegato, 1, counter));
  EXPECT_TRUE(NoteReachesAction(true, kStartLegato, 2, counter));
  EXPECT_EQ(counter, 3);
  // Any other action always goes on and clears the counter.
  EXPECT_TRUE(NoteReachesAction(true, kStartForced, 4, counter));
  EXPECT_EQ(counter, 0);
  counter = 2;
  EXPECT_TRUE(NoteReachesAction(false, kStop, 3, counter));
  EXPECT_EQ(counter, 0);
}

TEST(LFOPitchMapping, FrameLengths) {
  const struct {
    int32_t exponent;
    double rate;
    int32_t length;
  } cases[] = {{12, 44100, 4096}, {12, 32000, 2048}, {12, 48000, 4096}, {14, 96000, 32768},
               {8, 48000, 256},   {12, 36000, 2048}, // 3072: a tie takes the half
               {12, 0, 0},        {0, 48000, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(NLFOPitchMapping::FrameLength(c.exponent, c.rate), c.length)
        << c.exponent << " " << c.rate;
}

TEST(LFOPitchMapping, FormsShiftAndRange) {
  using namespace NLFOPitchMapping;
  const double lo = kDefaultMinimum, hi = kDefaultMaximum;
  EXPECT_NEAR(LogForm(440, lo, hi), 2 * (std::log10(440.0) - lo) / 3 - 1, 1e-12);
  EXPECT_EQ(LogForm(10, lo, hi), -1);
  EXPECT_EQ(LogForm(30000, lo, hi), 1);
  EXPECT_NEAR(Shift(440, 1, 0, 0), 880, 1e-9);
  EXPECT_NEAR(Shift(440, 0, 12, 0), 880, 1e-9);
  EXPECT_NEAR(Shift(440, -1, 12, 1200), 880, 1e-9);
  EXPECT_NEAR(LinearForm(20, lo, hi), 1e-4, 1e-9);
  EXPECT_NEAR(LinearForm(20000, lo, hi), 1, 1e-6);
  EXPECT_EQ(LinearForm(5, lo, hi), 0);
  double a = 2, b = 2;
  FixRange(a, b);
  EXPECT_EQ(a, lo);
  EXPECT_EQ(b, hi);
  EXPECT_NEAR(NoteOf(440), 69, 1e-12);
  EXPECT_NEAR(NoteOf(880), 81, 1e-12);
  EXPECT_NEAR(FrequencyOf(57), 220, 1e-9);
}

} // namespace
