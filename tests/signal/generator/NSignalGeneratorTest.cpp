/*
 * Drives one NSignalGenerator on a single thread and compares its wavetable, settings and events
 * with exact expectations. Settings edited in the Edit copies go to the Active copies by
 * CommitEdit, and Update then renders the Active copies into the table, so the tests call them in
 * that order. Integrate, ShapeToHarmonics, Assign and Reset are checked for what they change and
 * what they leave alone. The event test posts through the process-wide queue, which it has to
 * empty by hand.
 */
#include "signal/generator/NSignalGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/events/NEventQueue.h"
#include "signal/generator/NShapeCatalogue.h"

namespace {

constexpr int32_t kCycleLength = 8192;

// Copies the cycle, so a snapshot stays valid while later Update or Integrate calls rewrite the
// table. The guard entries at -1, 8192 and 8193 are left out and need checks of their own.
std::vector<float> CycleOf(const NSignalGenerator& g) {
  return std::vector<float>(g.Wavetable.Cycle(), g.Wavetable.Cycle() + kCycleLength);
}

std::vector<float> SineCycle() {
  const float* sine = BuildShapeCatalogue().Shapes[kShapeSine];
  return std::vector<float>(sine, sine + kCycleLength);
}

struct Counter : NEventTarget {
  int32_t calls = 0;
  void OnEvent(NEventData&) { ++calls; }
};

} // namespace

TEST(SignalGenerator, NewGeneratorHoldsOneSineCycleWithCyclicGuards) {
  NSignalGenerator g;
  const float* e = g.Wavetable.Cycle();
  EXPECT_EQ(g.Wavetable.Table.entries, e);
  EXPECT_EQ(CycleOf(g), SineCycle());
  // A quarter of 8192 is 2048, the crest of the sine, and 6144 is three quarters, its trough.
  EXPECT_EQ(e[2048], 1.0f);
  EXPECT_EQ(e[6144], -1.0f);
  // The guards let an interpolation read beside the cycle without wrapping its index: -1 repeats
  // the last entry, 8192 and 8193 the first two.
  EXPECT_EQ(e[-1], e[8191]);
  EXPECT_EQ(e[8192], e[0]);
  EXPECT_EQ(e[8193], e[1]);
  EXPECT_EQ(g.Wavetable.IndexScale, 8192.0);
  EXPECT_EQ(g.Wavetable.CycleRatio, 1.0);
  EXPECT_EQ(g.LockReference, &g.OwnLock);
  EXPECT_EQ(GetShapeMorphText(g.ActiveShape.Shape), NString("Sine"));
}

TEST(SignalGenerator, ValueAtWrapsEveryPhaseIntoTheCycle) {
  NSignalGenerator g;
  const NWavetable& t = g.Wavetable;
  const float* e = t.Cycle();
  EXPECT_EQ(t.ValueAt(0.25), 1.0);
  EXPECT_EQ(t.ValueAt(1.25), t.ValueAt(0.25));
  EXPECT_EQ(t.ValueAt(-0.75), t.ValueAt(0.25));
  // The last interval runs from entry 8191 to the guard, entry 0.
  const double nearEnd = (8191 + 0.5) / 8192;
  EXPECT_FLOAT_EQ(static_cast<float>(t.ValueAt(nearEnd)), e[8191] + (e[8192] - e[8191]) * 0.5f);
  // NaN, the infinities and huge values have no usable fraction. -1e-300 is the subtle one:
  // wrapped by adding 1 it rounds to exactly 1.0, just past the last valid phase.
  for (double hostile :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 1e300, -1e300, -1e-300})
    EXPECT_TRUE(std::isfinite(t.ValueAt(hostile))) << hostile;
  EXPECT_EQ(t.ValueAt(std::numeric_limits<double>::quiet_NaN()), e[0]);
}

// With Interpolate10 at 0 the guards repeat the nearest end of the cycle instead of wrapping to
// the other end.
TEST(SignalGenerator, ClearedInterpolate10HoldsTheEnds) {
  NSignalGenerator g;
  g.EditShape.Shape = kShapeSaw;
  g.Interpolate10 = 0;
  g.CommitEdit();
  g.Update();
  const float* e = g.Wavetable.Cycle();
  EXPECT_EQ(e[-1], e[0]);
  EXPECT_EQ(e[8192], e[8191]);
  EXPECT_EQ(e[8193], e[8191]);
}

TEST(SignalGenerator, EditCopiesReachTheTableOnlyThroughCommitAndUpdate) {
  NSignalGenerator g;
  g.EditShape.Shape = kShapeSaw;
  g.EditShape.Phase = 0.1;
  EXPECT_EQ(g.ActiveShape.Shape, 5.0);
  g.CommitEdit();
  EXPECT_EQ(g.ActiveShape.Shape, kShapeSaw);
  EXPECT_EQ(g.ActiveShape.Phase, 0.1);
  // The commit has changed the active settings, but the table keeps the sine until Update runs.
  EXPECT_EQ(CycleOf(g), SineCycle());
  g.Update();
  EXPECT_NE(CycleOf(g), SineCycle());

  const std::vector<float> saw = CycleOf(g);
  // Reset follows the same rule: both copies are back at shape 5, the sine, while the table still
  // holds the saw.
  g.Reset(false);
  EXPECT_EQ(g.EditShape.Shape, 5.0);
  EXPECT_EQ(g.ActiveShape.Shape, 5.0);
  EXPECT_EQ(CycleOf(g), saw);
  g.Update();
  EXPECT_EQ(CycleOf(g), SineCycle());
}

TEST(SignalGenerator, ResetRestoresTheDefaultsAndANewSeed) {
  NSignalGenerator g;
  const int64_t seed = g.Seed;
  g.StepCount = 3;
  g.Mode = 1;
  g.HarmonicCount = 200;
  g.Normalize = 0;
  g.EditHarmonics.Slope = 0.9;
  g.Reset(true);
  EXPECT_EQ(g.Mode, 0);
  EXPECT_EQ(g.StepCount, 8);
  EXPECT_EQ(g.HarmonicCount, 32);
  EXPECT_EQ(g.Normalize, 0); // kept
  EXPECT_EQ(g.EditHarmonics.Slope, -0.5);
  EXPECT_EQ(g.ActiveHarmonics.Magnitudes[0], 1.0f);
  EXPECT_EQ(g.ActiveHarmonics.Magnitudes[1], 0.0f);
  EXPECT_NE(g.Seed, seed);
  EXPECT_EQ(g.EditShape.StepValues[0], 1.0);
  EXPECT_EQ(g.EditShape.StepValues[1], -1.0);
  // The default custom shape: 0, 1 at a quarter, -1 at three quarters, 0.
  ASSERT_EQ(g.CustomShape.PointCount(), 4);
  EXPECT_EQ(g.CustomShape.Point(1).X, 0.25);
  EXPECT_EQ(g.CustomShape.Point(1).Y, 1.0);
  EXPECT_EQ(g.CustomShape.Point(2).X, 0.75);
  EXPECT_EQ(g.CustomShape.Point(2).Y, -1.0);
  EXPECT_EQ(g.CustomShape.MinY, -1.0);
  EXPECT_EQ(g.AmplitudeTransform.MinX, -1.0);
  EXPECT_EQ(g.AmplitudeTransform.Point(0).Y, -1.0);
}

TEST(SignalGenerator, IntegrateMakesTheNormalisedRunningSum) {
  NSignalGenerator g;
  g.Integrate(false);
  EXPECT_EQ(g.Integrated, 1);
  const std::vector<float> once = CycleOf(g);
  // Both starts lie outside -1 to 1, so the first entry replaces them.
  float low = 2, high = -2;
  for (float v : once)
    low = std::min(low, v), high = std::max(high, v);
  EXPECT_EQ(low, -1.0f);
  EXPECT_FLOAT_EQ(high, 1.0f);
  // The sum of a sine is a cosine shape: lowest at the start, highest at the half.
  EXPECT_EQ(once[0], -1.0f);
  EXPECT_NEAR(once[4096], 1.0f, 1e-6);
  g.Integrate(false); // starts again from the rendered shape
  EXPECT_EQ(CycleOf(g), once);
  g.Update();
  EXPECT_EQ(g.Integrated, 0);
  EXPECT_EQ(CycleOf(g), SineCycle());
}

TEST(SignalGenerator, IntegrateLeavesZerosAndClosesAnOpenCycle) {
  NSignalGenerator g;
  g.Mode = 2; // the entries stay as written
  std::fill_n(g.Wavetable.Cycle(), kCycleLength, 0.0f);
  // In mode 2 Update keeps the zeros written by hand. Their sum has no range to normalise by, and
  // the result must stay zero rather than turn into NaN.
  g.Update();
  g.Integrate(true);
  EXPECT_EQ(CycleOf(g), std::vector<float>(kCycleLength, 0.0f));

  // A constant sums to a ramp from -1 to 1, which does not close.
  std::fill_n(g.Wavetable.Cycle(), kCycleLength, 0.5f);
  // With the flag cleared, Integrate sums the entries just written instead of an earlier source.
  g.Integrated = 0;
  g.Integrate(true);
  const float* e = g.Wavetable.Cycle();
  EXPECT_EQ(e[8191], e[0]);
  EXPECT_EQ(e[8192], e[0]);
  EXPECT_EQ(e[-1], e[8191]);
  // Entry i of the ramp is -1 + 2i / 8191, about -0.0001 here. Closing the cycle pulls entry 8191
  // from 1 down to entry 0, so the correction has to lie in the second half.
  EXPECT_NEAR(e[4095], -1 + 2 * 4095.0 / 8191, 1e-5); // the first half untouched
}

TEST(SignalGenerator, ShapeTextNamesAndMorphs) {
  struct Case {
    double shape;
    const char* text;
  };
  // The whole part picks the first shape and the fraction is the share of the next, so 5.3 gives
  // 70% of shape 5 and 30% of shape 6. Shares round to whole percents: 5.996 is 100% of shape 6
  // and 2.004 is 0% of shape 3, which leaves a single name. Values outside 0 to 15 are clamped,
  // and NaN counts as 0.
  for (const Case c : {Case{5, "Sine"}, Case{15, "Mess"}, Case{5.996, "Harmonics"},
                       Case{5.3, "70% Sine, 30% Harmonics"}, Case{-2, "Exponential"},
                       Case{99, "Mess"}, Case{14.5, "50% Noise, 50% Mess"},
                       Case{2.5, "50% Sine power 8, 50% Sine power 4"}, Case{2.004, "Sine power 8"},
                       Case{std::numeric_limits<double>::quiet_NaN(), "Exponential"}})
    EXPECT_EQ(GetShapeMorphText(c.shape), NString::FromAnsi(c.text)) << c.shape;
}

TEST(SignalGenerator, ShapeToHarmonicsRoundTripsASine) {
  NSignalGenerator g;
  g.Mode = 1;
  g.ShapeToHarmonics(); // nothing in harmonics mode
  EXPECT_EQ(g.HarmonicCount, 32);
  g.Mode = 0;
  g.Update();
  g.ShapeToHarmonics();
  EXPECT_EQ(g.Mode, 1);
  EXPECT_EQ(g.HarmonicCount, 256);
  EXPECT_FLOAT_EQ(g.EditHarmonics.Magnitudes[0], 1.0f);
  EXPECT_NEAR(g.EditHarmonics.Magnitudes[1], 0.0f, 1e-3);
  EXPECT_EQ(g.ActiveHarmonics.Magnitudes[0], g.EditHarmonics.Magnitudes[0]);
  const std::vector<float> sine = SineCycle();
  const float* e = g.Wavetable.Cycle();
  // A step of 31 samples 265 entries across the whole cycle.
  for (int32_t i = 0; i < kCycleLength; i += 31)
    ASSERT_NEAR(e[i], sine[i], 1e-4) << i;
}

TEST(SignalGenerator, AssignCopiesTheSettingsButNotTheBinding) {
  NSignalGenerator a, b;
  a.EditShape.Shape = kShapeSaw;
  a.StepCount = 5;
  a.CommitEdit();
  a.Update();
  a.Integrate(false);
  NSRWLock owner;
  b.LockReference = &owner;
  b.Assign(a);
  EXPECT_EQ(CycleOf(b), CycleOf(a));
  EXPECT_EQ(b.Integrated, 1);
  EXPECT_EQ(b.StepCount, 5);
  EXPECT_EQ(b.ActiveShape.Shape, kShapeSaw);
  EXPECT_EQ(b.LockReference, &owner);
  // The entries are equal but the storage is separate, so rendering one generator leaves the
  // other's table alone.
  EXPECT_NE(b.Wavetable.Table.entries, a.Wavetable.Table.entries);
  b.Integrate(false); // from the assigned shape again
  EXPECT_EQ(CycleOf(b), CycleOf(a));
}

TEST(SignalGenerator, EditsWhileACallIsPendingQueueOneCall) {
  // The queue is shared by the process, so calls left by earlier tests are run before anything is
  // counted.
  NEventQueue::ProcessQueue().ExecutePending();
  auto g = std::make_unique<NSignalGenerator>();
  Counter counter;
  g->EditChanged.Connect(counter, &Counter::OnEvent);
  NEventData data;
  g->OnPresetLoaded(data);
  EXPECT_TRUE(g->TableDirty.load());
  EXPECT_TRUE(g->HarmonicsDirty.load());
  // The first call is still pending, so this one must not queue a second. Once the queue has run,
  // the next edit posts again.
  g->OnPresetLoaded(data);
  NEventQueue::ProcessQueue().ExecutePending();
  EXPECT_EQ(counter.calls, 1);
  g->OnPresetLoaded(data);
  NEventQueue::ProcessQueue().ExecutePending();
  EXPECT_EQ(counter.calls, 2);
}
