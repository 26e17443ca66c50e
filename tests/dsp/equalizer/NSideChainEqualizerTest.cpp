/*
 * Checks how a side-chain equaliser turns its bands and cut settings into filter sections, and how
 * blocks play them. Update builds and installs a design at once, while PrepareDesign leaves one
 * for TakeDesign to install at the start of a block. Process runs the installed cascade and the
 * cuts, with the filter history in a ChannelState that the caller owns. Allocation counts check
 * that reserved states spare the blocks any allocation. The last group calls AddBandSections
 * directly to pin down which sections one band yields.
 */
#include "dsp/equalizer/NSideChainEqualizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "dsp/TestSignals.h"
#include "dsp/filters/NBiquadDesign.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "params/ParameterTestSupport.h"
#include "tests/AllocationCounter.h"
#include "tests/WaitUntil.h"

namespace {

constexpr int32_t kLowPass = 4;
constexpr int32_t kHighPass = 5;
constexpr int32_t kOnePoleLowPass = 6;
constexpr int32_t kOnePoleHighPass = 7;
constexpr int32_t kBandPass = 8;

// A cut setting as the graph editor's parameters give it.
class FakeSetting : public NEqualizerSetting {
public:
  explicit FakeSetting(double initial) : value(initial) {}
  double GetSettingValue() const override { return value; }
  void SetSettingValue(double v) override { value = v; }
  double value;
};

class FakeGraph : public NEqualizerGraph {
public:
  void Refresh() override { ++refreshes; }
  int refreshes = 0;
};

class UpdateListener : public NEventTarget {
public:
  void OnUpdate(NEqualizerUpdateData&) { ++calls; }
  int calls = 0;
};

// Settings of the four cuts: frequencies in Hz, slopes as indices.
struct Cuts {
  double lowHz, lowSlope, highHz, highSlope;
};

// An equaliser of bandCount default bands at rate, with its cut settings.
struct Equalizer {
  explicit Equalizer(int32_t bandCount = 6, double rate = 48000, int32_t channels = 1) {
    eq.SetBandCount(bandCount);
    eq.UpdateBands(false);
    // The rate comes last, as the limits of the cuts and of the band sections depend on it at the
    // next Update.
    eq.SetSampleRate(channels, rate);
  }
  // Frequencies are stored as log10 of Hz, slopes as plain indices. A test that skips this call
  // runs without cuts.
  void SetCuts(const Cuts& cuts) {
    eq.lowCutFrequency = std::make_unique<FakeSetting>(std::log10(cuts.lowHz));
    eq.lowCutSlope = std::make_unique<FakeSetting>(cuts.lowSlope);
    eq.highCutFrequency = std::make_unique<FakeSetting>(std::log10(cuts.highHz));
    eq.highCutSlope = std::make_unique<FakeSetting>(cuts.highSlope);
  }
  EqBand& Band(int32_t i) { return eq.GetBands()[i]; }
  NSideChainEqualizer eq;
};

// The state belongs to the caller, so a second call with the same one carries on from the filter
// history of the first.
std::vector<float> Process(NSideChainEqualizer& eq, NEqualizer::ChannelState& state,
                           int32_t channel, const std::vector<float>& in) {
  std::vector<float> out(in.size());
  eq.Process(channel, state, in.data(), out.data(), static_cast<int32_t>(in.size()));
  return out;
}

// One section run over a block from a zero state.
std::vector<float> Filtered(NBiquadFilter filter, const std::vector<float>& in) {
  std::vector<float> out(in.size());
  NBiquadState state{};
  gSimdKernels.BiquadProcessF(&filter, &state, in.data(), out.data(),
                              static_cast<int32_t>(in.size()));
  return out;
}

// A failed ASSERT leaves this helper, not the test that called it.
void ExpectNear(const std::vector<float>& a, const std::vector<float>& b, float tolerance) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i)
    ASSERT_NEAR(a[i], b[i], tolerance) << i;
}

struct CutCase {
  Cuts cuts;
  double rate;
  bool lowActive;
  // Count and type are compared only where the cut is expected to be active.
  int32_t lowCount, lowType;
  bool highActive;
  int32_t highCount, highType;
};

} // namespace

TEST(NSideChainEqualizer, CutsAtTheirLimitsAndSlopes) {
  // Slope 1 gives a single one-pole section; from 2 on the count is slope - 1, so 4 gives 3.
  // Slopes are held within 0 to 11, so 15 gives 10 sections and -3 none. The frequency limit is
  // 0.499 of the rate, 15968 Hz at 32 kHz and 23952 Hz at 48 kHz.
  const CutCase cases[] = {
      {{20, 3, 20000, 2}, 48000, false, 0, 0, false, 0, 0},        // both at the axis ends
      {{21, 3, 19999, 2}, 32000, true, 2, kHighPass, false, 0, 0}, // 19999 above 0.499 rate
      {{100, 1, 5000, 1}, 48000, true, 1, kOnePoleHighPass, true, 1, kOnePoleLowPass},
      {{100, 0, 5000, 0}, 48000, true, 0, 0, true, 0, 0}, // slope 0: active, no section
      {{100, 2, 5000, 4}, 48000, true, 1, kHighPass, true, 3, kLowPass},
      {{100, 15, 5000, -3}, 48000, true, 10, kHighPass, true, 0, 0}, // beyond the table
      {{30000, 2, 5000, 2}, 48000, false, 0, 0, true, 1, kLowPass},  // low cut above 0.499 rate
  };
  for (const CutCase& c : cases) {
    Equalizer e(0, c.rate);
    e.SetCuts(c.cuts);
    e.eq.Update();
    SCOPED_TRACE(c.cuts.lowHz);
    EXPECT_EQ(e.eq.lowCutActive, c.lowActive);
    EXPECT_EQ(e.eq.highCutActive, c.highActive);
    if (c.lowActive) {
      EXPECT_EQ(e.eq.lowCutCount, c.lowCount);
      for (int32_t k = 0; k < c.lowCount; ++k) {
        EXPECT_EQ(e.eq.lowCut[k].type, c.lowType);
        EXPECT_NEAR(e.eq.lowCut[k].frequency, c.cuts.lowHz, 1e-9);
      }
    }
    if (c.highActive) {
      EXPECT_EQ(e.eq.highCutCount, c.highCount);
      for (int32_t k = 0; k < c.highCount; ++k)
        EXPECT_EQ(e.eq.highCut[k].type, c.highType);
    }
    EXPECT_EQ(e.eq.cascadeCount, 0); // no bands: only cuts build
  }
}

TEST(NSideChainEqualizer, CutSectionsTakeTheButterworthQValues) {
  // Without bands, what is built comes from the cuts alone.
  Equalizer e(0);
  e.SetCuts({21, 3, 1000, 11});
  e.eq.Update();
  // Section k of n has Q = 1 / (2 sin((2k + 1) pi / 4n)). For n = 2 that is 1 / (2 sin(pi / 8)) =
  // 1.3066, then 0.5412, so the sharpest section comes first.
  EXPECT_NEAR(e.eq.lowCut[0].q, 1.306563, 1e-6);
  EXPECT_NEAR(e.eq.lowCut[1].q, 0.541196, 1e-6);
  // Slope 11 is the steepest: ten sections, with Q falling from 6.37 to 0.50.
  ASSERT_EQ(e.eq.highCutCount, 10);
  EXPECT_NEAR(e.eq.highCut[0].q, 6.3727, 1e-4);
  EXPECT_NEAR(e.eq.highCut[9].q, 0.5015, 1e-4);
}

TEST(NSideChainEqualizer, SoloBuildsOnlyItsBandWithBothCutsOff) {
  Equalizer e(5);
  e.SetCuts({100, 2, 5000, 2});
  // By default just the middle band is on; with all five on, a cascade of one section can only be
  // the work of the solo.
  for (int32_t i = 0; i < 5; ++i)
    e.Band(i).enabled = true;
  e.eq.soloMode = true;
  e.eq.soloBand = 3;
  e.eq.Update();
  EXPECT_FALSE(e.eq.lowCutActive);
  EXPECT_FALSE(e.eq.highCutActive);
  ASSERT_EQ(e.eq.cascadeCount, 1);
  EXPECT_EQ(e.eq.cascade[0].band, &e.Band(3));
  // A solo index beyond the bands takes the last one.
  e.eq.soloBand = 9;
  e.eq.Update();
  ASSERT_EQ(e.eq.cascadeCount, 1);
  EXPECT_EQ(e.eq.cascade[0].band, &e.Band(4));
  // A negative index is no solo: every band builds, and so do the cuts.
  e.eq.soloBand = -1;
  e.eq.Update();
  EXPECT_EQ(e.eq.cascadeCount, 5);
  EXPECT_TRUE(e.eq.lowCutActive);
}

TEST(NSideChainEqualizer, AuditionIsOneBandPass) {
  struct Case {
    double width, frequency, q, centre;
  };
  // The width maps to Q as 20 - 19.95 * width^0.25, so 0 gives 20 and 1 gives 0.05. A q of 0 in
  // the table means it is not compared. The last case asks for 40 kHz and is held at 0.499 of the
  // rate, 23952 Hz.
  const Case cases[] = {{0, 1000, 20, 1000}, {1, 1000, 0.05, 1000}, {0.5, 40000, 0, 0.499 * 48000}};
  for (const Case& c : cases) {
    Equalizer e(6);
    e.SetCuts({100, 2, 5000, 2});
    e.eq.audition = true;
    e.eq.auditionWidth = c.width;
    e.eq.auditionFrequency = c.frequency;
    e.eq.Update();
    // Six bands are present, but the audition replaces them all with its own section.
    ASSERT_EQ(e.eq.cascadeCount, 1);
    const EqFilterSection& section = e.eq.cascade[0];
    EXPECT_EQ(section.filter.type, kBandPass);
    EXPECT_NEAR(section.filter.frequency, c.centre, 1e-9);
    if (c.q > 0) {
      EXPECT_NEAR(section.filter.q, c.q, 1e-12);
    }
    EXPECT_TRUE(section.enabled[0] && section.enabled[1]);
    EXPECT_FALSE(e.eq.lowCutActive || e.eq.highCutActive);
  }
}

TEST(NSideChainEqualizer, GainScaleZeroBuildsOnlyTheCuts) {
  Equalizer e(6);
  e.SetCuts({100, 2, 5000, 2});
  // A scale of zero drops the band sections altogether instead of building them at 0 dB.
  e.eq.gainScale = 0;
  e.eq.Update();
  EXPECT_EQ(e.eq.cascadeCount, 0);
  EXPECT_TRUE(e.eq.lowCutActive && e.eq.highCutActive);
}

TEST(NSideChainEqualizer, ARateBelowOneChangesNothing) {
  Equalizer e(6, 0.5);
  e.SetCuts({100, 2, 5000, 2});
  e.eq.Update();
  EXPECT_FALSE(e.eq.lowCutActive);
  EXPECT_EQ(e.eq.cascadeCount, 0);
  EXPECT_FALSE(e.eq.Changed().load());
  // The rebuild stays owed, since Update returned without making a design.
  EXPECT_TRUE(e.eq.rebuildPending.load());
}

TEST(NSideChainEqualizer, PerChannelBandsNotesAOneSidedBandOfAPair) {
  struct Case {
    int32_t channels;
    bool left, right, tracking, expected;
  };
  // The mark needs all three at once: two channels, tracking on, and L differing from R. Each of
  // the other rows breaks one of them.
  const Case cases[] = {{2, true, false, true, true},
                        {2, true, true, true, false},
                        {1, false, true, true, false},
                        {2, false, true, false, false}};
  for (const Case& c : cases) {
    Equalizer e(6, 48000, c.channels);
    e.eq.perChannelTracking = c.tracking;
    e.Band(3).L = c.left;
    e.Band(3).R = c.right;
    e.eq.Update();
    EXPECT_EQ(e.eq.perChannelBands, c.expected) << c.channels << c.left << c.right;
  }
}

TEST(NSideChainEqualizer, MutedAndDisabledBandsBuildNothing) {
  Equalizer e(6);
  // Band 3 is the one enabled by default, so muting it must take it out even though it stays
  // enabled.
  e.Band(3).mute = true;
  e.Band(1).enabled = true;
  e.eq.Update();
  ASSERT_EQ(e.eq.cascadeCount, 1);
  EXPECT_EQ(e.eq.cascade[0].band, &e.Band(1));
}

// The global lock active and an empty pending queue.
using NSideChainEqualizerEvents = parametertest::SignalTest;

TEST_F(NSideChainEqualizerEvents, OnePostWhilePendingNoneWithoutATarget) {
  Equalizer e(6);
  UpdateListener listener;
  e.eq.Update();
  Drain();
  EXPECT_EQ(listener.calls, 0); // no target: nothing was posted
  e.eq.UpdateEvent().Connect(listener, &UpdateListener::OnUpdate);
  // The second Update finds a post still waiting and adds none, so the two give one call.
  e.eq.Update();
  e.eq.Update();
  Drain();
  EXPECT_EQ(listener.calls, 1);
  // Delivery has freed the way for a new post; without that the listener would be told once and
  // then no more.
  e.eq.Update();
  Drain();
  EXPECT_EQ(listener.calls, 2);
}

TEST(NSideChainEqualizer, NotifyGraphRefreshesOncePerChange) {
  Equalizer e(6);
  FakeGraph graph;
  e.eq.NotifyGraph(); // nothing changed yet
  e.eq.graph = &graph;
  // Update raises the changed mark and NotifyGraph lowers it. Two updates before a notice merge
  // into one refresh, and the second notice finds nothing to do.
  e.eq.Update();
  e.eq.Update();
  e.eq.NotifyGraph();
  e.eq.NotifyGraph();
  EXPECT_EQ(graph.refreshes, 1);
  EXPECT_FALSE(e.eq.Changed().load());
  e.eq.Update();
  e.eq.NotifyGraph();
  EXPECT_EQ(graph.refreshes, 2);
  // Without a graph the mark is cleared all the same.
  e.eq.graph = nullptr;
  e.eq.Update();
  e.eq.NotifyGraph();
  EXPECT_FALSE(e.eq.Changed().load());
}

TEST(NSideChainEqualizer, GraphScales) {
  NSideChainEqualizer eq;
  EXPECT_TRUE(eq.frequencyScale.logarithmic);
  EXPECT_EQ(eq.frequencyScale.min, 20);
  EXPECT_EQ(eq.frequencyScale.max, 20000);
  EXPECT_FALSE(eq.levelScale.logarithmic);
  EXPECT_EQ(eq.levelScale.min, -24);
  EXPECT_EQ(eq.levelScale.max, 24);
  EXPECT_EQ(eq.levelScale.markCount, 6);
  EXPECT_TRUE(eq.levelScale.unit == NString("dB"));
  EXPECT_EQ(eq.gainScale, 1.0f);
  // On by default, so a band switched off for one side is noted without further set-up.
  EXPECT_TRUE(eq.perChannelTracking);
}

// A band at +12 dB on one side of a pair, built once as the stage's only
// section; side 0 filters, side 1 passes.
TEST(NSideChainEqualizer, SerialSectionOffForASidePasses) {
  Equalizer e(6, 48000, 2);
  e.Band(3).y = 12;
  e.Band(3).R = false;
  // The design reads the gain from the band's process copy. Without this call the section would
  // still be built at 0 dB.
  e.eq.RefreshAppliedCopies();
  e.eq.Update();
  ASSERT_EQ(e.eq.cascadeCount, 1);
  const std::vector<float> in = dsptest::Noise(300, 1);
  NEqualizer::ChannelState left, right;
  ExpectNear(Process(e.eq, left, 0, in), Filtered(e.eq.cascade[0].filter, in), 1e-5f);
  // Tolerance 0: the side that is off gets its input back bit for bit, not merely filtered at 0
  // dB.
  ExpectNear(Process(e.eq, right, 1, in), in, 0);
  // Channel 2 is the left side of the next pair.
  NEqualizer::ChannelState third;
  ExpectNear(Process(e.eq, third, 2, in), Filtered(e.eq.cascade[0].filter, in), 1e-5f);
}

TEST(NSideChainEqualizer, SerialRunsTheSectionsInOrderThenTheCuts) {
  Equalizer e(6);
  // Slope 2 gives one low cut section and slope 3 two high cut sections, which are the three
  // filters chained below.
  e.SetCuts({200, 2, 3000, 3});
  e.Band(1).enabled = true;
  e.Band(1).y = -6;
  e.Band(3).y = 9;
  e.eq.RefreshAppliedCopies();
  e.eq.Update();
  ASSERT_EQ(e.eq.cascadeCount, 2);
  const std::vector<float> in = dsptest::Noise(700, 2);
  std::vector<float> expected =
      Filtered(e.eq.cascade[1].filter, Filtered(e.eq.cascade[0].filter, in));
  for (const NBiquadFilter* cut : {&e.eq.lowCut[0], &e.eq.highCut[0], &e.eq.highCut[1]})
    expected = Filtered(*cut, expected);
  NEqualizer::ChannelState state;
  ExpectNear(Process(e.eq, state, 0, in), expected, 2e-4f);
  // In place, from a reset state, gives the same.
  e.eq.ResetChannelState(state);
  std::vector<float> inPlace = in;
  e.eq.Process(0, state, inPlace.data(), inPlace.data(), 700);
  ExpectNear(inPlace, expected, 2e-4f);
}

TEST(NSideChainEqualizer, ParallelAveragesOrSums) {
  for (int32_t mode : {1, 2}) {
    Equalizer e(6, 48000, 2);
    e.Band(1).enabled = true;
    e.Band(1).y = -6;
    e.Band(3).y = 9;
    // The second section is off for channel 1 only, so the two channels expect different sums from
    // one design.
    e.Band(3).R = false;
    e.eq.parallel = true;
    e.eq.combinationMode = mode;
    e.eq.RefreshAppliedCopies();
    e.eq.Update();
    ASSERT_EQ(e.eq.cascadeCount, 2);
    const std::vector<float> in = dsptest::Noise(2000, 3); // beyond the stack arrays
    for (int32_t channel : {0, 1}) {
      const std::vector<float> a = Filtered(e.eq.cascade[0].filter, in);
      // In parallel a section that is off contributes the dry input, and it still counts in the
      // average.
      const std::vector<float> b = channel == 0 ? Filtered(e.eq.cascade[1].filter, in) : in;
      std::vector<float> expected(in.size());
      for (size_t i = 0; i < in.size(); ++i)
        expected[i] = (a[i] + b[i]) * (mode == 2 ? 1.0f : 0.5f);
      NEqualizer::ChannelState state;
      std::vector<float> inPlace = in;
      // In place is the hard case: both sections need the original input, so it must outlast the
      // writing of the output.
      e.eq.Process(channel, state, inPlace.data(), inPlace.data(), 2000);
      ExpectNear(inPlace, expected, 1e-4f);
    }
  }
}

TEST(NSideChainEqualizer, SectionStatesFollowTheCascade) {
  Equalizer e(6);
  for (int32_t i = 0; i < 6; ++i)
    e.Band(i).enabled = true;
  e.eq.Update();
  NEqualizer::ChannelState state;
  const std::vector<float> in = dsptest::Noise(64, 4);
  Process(e.eq, state, 0, in);
  EXPECT_EQ(state.sectionCount, 6);
  EXPECT_EQ(state.sections.Capacity(), 8); // exact up to 4, powers of two above
  // Bands 0 and 1 stay on, so the cascade shrinks from six sections to two.
  for (int32_t i = 2; i < 6; ++i)
    e.Band(i).enabled = false;
  e.eq.Update();
  Process(e.eq, state, 0, in);
  EXPECT_EQ(state.sectionCount, 2);
  // The dropped sections are cleared, so that one coming back later starts from silence and not
  // from old history.
  for (int32_t k = 2; k < 6; ++k)
    for (double v : state.sections[k].v)
      EXPECT_EQ(v, 0) << k;
  e.eq.ResetChannelState(state);
  for (double v : state.sections[0].v)
    EXPECT_EQ(v, 0);
}

// A design handed over is played from the next block start on, the last
// one handed over winning; a set-up rebuild withdraws one not yet taken.
// The states reserved at set-up hold any design, so no block allocates.
TEST(NSideChainEqualizer, AHandedOverDesignIsPlayedFromTheNextBlockStart) {
  Equalizer e(6);
  e.eq.Update();
  ASSERT_EQ(e.eq.cascadeCount, 1); // the fourth band
  NEqualizer::ChannelState state;
  // Reserving comes before the measured blocks; MostSections is the upper bound for the present
  // band count.
  ASSERT_TRUE(e.eq.ReserveState(state));
  EXPECT_GE(state.sections.Count(), e.eq.MostSections());
  const std::vector<float> in = dsptest::Noise(64, 6);
  std::vector<float> out(in.size());
  // The order within a block matters: the design is taken first, so the whole block runs on one
  // set of filters.
  const auto block = [&] {
    e.eq.TakeDesign();
    e.eq.Process(0, state, in.data(), out.data(), static_cast<int32_t>(in.size()));
  };

  e.Band(0).enabled = true;
  e.eq.PrepareDesign();
  // Preparing alone leaves the playing cascade untouched.
  EXPECT_EQ(e.eq.cascadeCount, 1);
  e.Band(1).enabled = true;
  e.eq.PrepareDesign();
  int64_t allocations = allocationtest::AllocationsDuring(block);
  // Bands 0, 1 and 3 give three sections. The first design, with bands 0 and 3 alone, was replaced
  // before a block could take it.
  EXPECT_EQ(e.eq.cascadeCount, 3);
  EXPECT_EQ(state.sectionCount, 3);
  allocations += allocationtest::AllocationsDuring(block);
  // Nothing new was handed over, so the second block goes on with the same design.
  EXPECT_EQ(e.eq.cascadeCount, 3);

  // Every band a low-pass of the highest order, every further section on.
  constexpr int32_t kLongestBand = EqBand::kHarmonicItems + 1;
  for (int32_t i = 0; i < 6; ++i) {
    e.Band(i).enabled = true;
    e.Band(i).type = kLowPass;
    e.Band(i).order = kLongestBand;
    for (bool& item : e.Band(i).harmonics)
      item = true;
  }
  e.eq.PrepareDesign();
  allocations += allocationtest::AllocationsDuring(block);
  EXPECT_EQ(e.eq.cascadeCount, e.eq.MostSections());
  // The total says something only where the counter sees every allocation, so it is checked under
  // that condition.
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }

  for (int32_t i = 0; i < 6; ++i)
    e.Band(i).enabled = i == 3;
  e.eq.PrepareDesign();
  e.Band(2).enabled = true;
  // The design prepared above holds band 3 alone. Update installs one with bands 2 and 3 and must
  // discard the other, or the next block would fall back to half the sections.
  e.eq.Update();
  block();
  EXPECT_EQ(e.eq.cascadeCount, 2 * kLongestBand);
}

// A load that raises the band count (a points layer's) rebuilds under the
// owner's lock: the states reserved for six bands are sized there for the
// new count, so the blocks after it allocate nothing. A state destroyed
// first has left the list, and one that outlives the equaliser is off it.
TEST(NSideChainEqualizer, ARebuildWithMoreBandsSizesTheReservedStates) {
  // Declared before the equaliser, so it is destroyed after it; that order is what tests a state
  // outliving its equaliser.
  NEqualizer::ChannelState outliving;
  Equalizer e(6);
  e.eq.Update();
  NEqualizer::ChannelState state;
  auto destroyed = std::make_unique<NEqualizer::ChannelState>();
  for (NEqualizer::ChannelState* reserved : {&outliving, &state, destroyed.get()})
    ASSERT_TRUE(e.eq.ReserveState(*reserved));
  // Gone before the rebuild, which must then not try to size it.
  destroyed.reset();
  const int32_t reservedFor = state.sections.Count();

  // More than the six bands reserved for. With every item on, each band yields its longest run, so
  // the new cascade cannot fit the old reservation.
  constexpr int32_t kLoadedBands = 9;
  e.eq.SetBandCount(kLoadedBands);
  e.eq.UpdateBands(false);
  for (int32_t i = 0; i < kLoadedBands; ++i) {
    e.Band(i).enabled = true;
    e.Band(i).type = kLowPass;
    e.Band(i).order = EqBand::kHarmonicItems;
    for (bool& item : e.Band(i).harmonics)
      item = true;
  }
  e.eq.Update();
  ASSERT_EQ(e.eq.cascadeCount, e.eq.MostSections());
  // Confirms that the old reservation really was too small; otherwise the allocation check below
  // would prove nothing.
  ASSERT_GT(e.eq.cascadeCount, reservedFor);
  const std::vector<float> in = dsptest::Noise(64, 8);
  std::vector<float> out(in.size());
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    // Both surviving states are played, as each must have been sized by the rebuild.
    for (NEqualizer::ChannelState* played : {&state, &outliving}) {
      e.eq.TakeDesign();
      e.eq.Process(0, *played, in.data(), out.data(), static_cast<int32_t>(in.size()));
    }
  });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  // The state runs every section of the larger cascade.
  EXPECT_EQ(state.sectionCount, e.eq.cascadeCount);
}

// A builder on another thread hands designs over while the blocks take and
// play them: each block plays one whole design (ThreadSanitizer checks the
// hand-over) and allocates nothing.
TEST(NSideChainEqualizer, DesignsHandedOverFromAnotherThreadBesideBlocks) {
  Equalizer e(6);
  e.eq.Update();
  NEqualizer::ChannelState state;
  ASSERT_TRUE(e.eq.ReserveState(state));
  std::atomic<bool> done{false};
  std::atomic<int32_t> blocks{0};
  std::thread builder([&] {
    int32_t step = 0;
    WaitUntil([&] {
      // Steps 0 to 5 switch the six bands on one by one and steps 6 to 11 switch them off again,
      // so successive designs differ in length. While the thread runs, it alone writes to the
      // bands.
      e.Band(step % 6).enabled = step % 12 < 6;
      e.eq.PrepareDesign();
      ++step;
      // Both counts must reach 200, so neither side can finish before the other has really run.
      return step >= 200 && blocks.load() >= 200;
    });
    done.store(true);
  });
  const std::vector<float> in = dsptest::Noise(64, 7);
  std::vector<float> out(in.size());
  int64_t allocations = 0;
  bool finite = true;
  while (!done.load()) {
    allocations += allocationtest::AllocationsDuring([&] {
      e.eq.TakeDesign();
      e.eq.Process(0, state, in.data(), out.data(), static_cast<int32_t>(in.size()));
    });
    // A mix of two designs, or coefficients read half written, could send the output to infinity
    // or NaN.
    finite =
        finite && std::all_of(out.begin(), out.end(), [](float x) { return std::isfinite(x); });
    // The count is read on the thread that takes the designs, so it cannot change between the
    // block and this check.
    EXPECT_LE(e.eq.cascadeCount, e.eq.MostSections());
    ++blocks;
  }
  // Joined before the equaliser goes out of scope, as the builder holds references to it and to
  // the atomics.
  builder.join();
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_TRUE(finite);
}

TEST(NSideChainEqualizer, ProcessingSwitchOffLeavesOnlyTheCuts) {
  Equalizer e(6);
  e.Band(3).y = 12;
  e.eq.RefreshAppliedCopies();
  e.eq.Update();
  // Switched off after the build: the section of +12 dB is still in the cascade but is passed
  // over. No cuts are set, so the output equals the input exactly.
  e.eq.processingEnabled = false;
  const std::vector<float> in = dsptest::Noise(100, 5);
  NEqualizer::ChannelState state;
  ExpectNear(Process(e.eq, state, 0, in), in, 0);
}

// ---- The band sections ----

namespace {

// Calls AddBandSections for a band outside any equaliser's list. The rate is written straight into
// the equaliser, so no rebuild takes part.
struct SectionsOf {
  SectionsOf(double rate = 48000) {
    eq.sampleRate = rate;
    band.x = 3; // 1 kHz
    band.RefreshAppliedCopy();
  }
  int32_t Build(float scale = 1) {
    // The count restarts at zero and the sections are written from the front again, so one list
    // serves several builds. Entries past count may be left from an earlier one.
    count = 0;
    eq.AddBandSections(band, list, count, 0, scale);
    return count;
  }
  void Expect(const std::vector<double>& hz, const std::vector<double>& db) {
    ASSERT_EQ(count, static_cast<int32_t>(hz.size()));
    for (int32_t k = 0; k < count; ++k) {
      EXPECT_NEAR(list[k].filter.frequency, hz[k], 0.05) << k;
      EXPECT_NEAR(list[k].filter.gainDb, db[k], 1e-9) << k;
      EXPECT_EQ(list[k].band, &band);
    }
  }
  NEqualizer eq;
  EqBand band;
  EqFilterSectionList list;
  int32_t count = 0;
};

} // namespace

TEST(NEqualizerBandSections, HarmonicSeriesBelowNyquist) {
  SectionsOf s;
  s.band.y = 12;
  s.band.harmonicsDepth = 0.5;
  s.band.RefreshAppliedCopy();
  s.Build();
  // Each step is 12 semitones up, so the frequency doubles, and the gain is multiplied by the
  // depth: 12, 6, 3 dB. The next step, 32 kHz, lies above Nyquist and ends the series.
  s.Expect({1000, 2000, 4000, 8000, 16000}, {12, 6, 3, 1.5, 0.75});
  s.band.harmonicsDepth = -0.5;
  s.Build();
  // A negative depth flips the sign at every step: 12 * -0.5 = -6, then 3.
  s.Expect({1000, 2000, 4000, 8000, 16000}, {12, -6, 3, -1.5, 0.75});
  // The default depth builds the band's own section only.
  s.band.harmonicsDepth = 0;
  EXPECT_EQ(s.Build(), 1);
}

TEST(NEqualizerBandSections, LinearAndWiderSeries) {
  SectionsOf s(192000);
  s.band.x = 2; // 100 Hz
  s.band.y = 12;
  s.band.harmonicsDepth = 1;
  // The maximum counts the further sections, so 3 gives four in all with the main one.
  s.band.harmonicsMaxCount = 3;
  s.band.harmonicsLinear = true;
  s.band.RefreshAppliedCopy();
  s.Build();
  // In the linear series section k lies at f * (k + 1)^(semitones / 12). With 12 semitones that is
  // 100, 200, 300, 400.
  s.Expect({100, 200, 300, 400}, {12, 12, 12, 12});
  s.band.harmonicsSemitones = 24;
  s.Build();
  // With 24 semitones the exponent is 2, so the factors are 1, 4, 9 and 16.
  s.Expect({100, 400, 900, 1600}, {12, 12, 12, 12});
  s.band.harmonicsLinear = false;
  s.Build();
  // Otherwise the factor is 2^(k * semitones / 12), here 4 at each step.
  s.Expect({100, 400, 1600, 6400}, {12, 12, 12, 12});
  // An item switched off skips its section but the series goes on.
  s.band.harmonics[1] = false;
  s.Build();
  s.Expect({100, 400, 6400}, {12, 12, 12});
}

TEST(NEqualizerBandSections, CascadeOrderGatedByTheItems) {
  SectionsOf s;
  s.band.type = kLowPass;
  s.band.order = 3;
  // For a cut type the order adds equal sections to the main one: order 3 gives four filters with
  // the same coefficients.
  EXPECT_EQ(s.Build(), 4);
  for (int32_t k = 1; k < 4; ++k)
    EXPECT_EQ(s.list[k].filter.b0, s.list[0].filter.b0);
  s.band.harmonics[1] = false;
  EXPECT_EQ(s.Build(), 3);
  // An order beyond the 16 items builds no more than 17 sections.
  s.band.harmonics[1] = true;
  s.band.order = 40;
  EXPECT_EQ(s.Build(), 17);
}

TEST(NEqualizerBandSections, CountsAndFrequencyLimits) {
  struct Case {
    double x;
    int32_t maxCount, order, type;
    int32_t sections;
    double hz;
  };
  // Frequencies are held between 20 Hz and Nyquist - 1, 23999 Hz at this rate. A count or order of
  // 0 still leaves the main section, whereas a negative one removes that too.
  const Case cases[] = {
      {1, 16, 0, 0, 1, 20},        // 10 Hz raised to 20 Hz
      {4.5, 16, 0, 0, 1, 23999},   // above Nyquist - 1
      {3, 0, 0, 0, 1, 1000},       // max count 0: the main section
      {3, -2, 0, 0, 0, 0},         // negative max count: nothing
      {3, 16, -2, kLowPass, 0, 0}, // negative order: nothing
      {3, 16, 0, 11, 0, 0},        // types from 11 on build nothing
  };
  for (const Case& c : cases) {
    SectionsOf s;
    s.band.x = c.x;
    s.band.y = 6;
    s.band.harmonicsMaxCount = c.maxCount;
    s.band.order = c.order;
    s.band.type = c.type;
    s.band.RefreshAppliedCopy();
    ASSERT_EQ(s.Build(), c.sections) << c.x << " " << c.maxCount;
    if (c.sections > 0) {
      EXPECT_NEAR(s.list[0].filter.frequency, c.hz, 1e-6);
    }
  }
}

TEST(NEqualizerBandSections, SoloFormPassesOnlyWhatTheBandChanges) {
  SectionsOf s;
  s.eq.soloMode = true;
  s.eq.soloBand = 0;
  s.band.y = -12;
  s.band.RefreshAppliedCopy();
  ASSERT_EQ(s.Build(), 1);
  const NBiquadFilter& solo = s.list[0].filter;
  // The gain becomes 20 log10(1 + 10^(y / 20)): for -12 dB, 1 + 0.2512 gives 1.95 dB. Once the dry
  // signal is subtracted, 0.2512 is left at the centre, which is the band's own -12 dB.
  EXPECT_NEAR(solo.gainDb, 1.95, 0.01);
  NBiquadFilter plain;
  plain.Setup(0, solo.gainDb, solo.frequency, 48000, solo.q);
  // This is H - 1 over the same denominator, 1 - a1 z^-1 - a2 z^-2. Subtracting that from the
  // numerator lowers b0 by 1 and adds a1 and a2 to b1 and b2.
  EXPECT_DOUBLE_EQ(solo.b0, plain.b0 - 1);
  EXPECT_DOUBLE_EQ(solo.b1, plain.b1 + plain.a1);
  EXPECT_DOUBLE_EQ(solo.b2, plain.b2 + plain.a2);
  // The complementary type, order + 1 sections of it.
  s.band.type = kOnePoleHighPass;
  s.band.order = 1;
  ASSERT_EQ(s.Build(), 2);
  // For a cut, what the band changes is the part it removes, so soloing a high-pass plays the
  // matching low-pass.
  EXPECT_EQ(s.list[0].filter.type, kOnePoleLowPass);
  EXPECT_EQ(s.list[1].filter.type, kOnePoleLowPass);
  EXPECT_EQ(s.list.Count(), 2);
}

TEST(NEqualizerBandSections, ParallelModeFoldsHighHarmonics) {
  SectionsOf s;
  s.eq.parallel = true;
  s.eq.combinationMode = 1;
  s.band.x = std::log10(15000.0);
  s.band.y = 12;
  s.band.harmonicsDepth = 0.5;
  s.band.harmonicsMaxCount = 2;
  s.band.RefreshAppliedCopy();
  // The further sections would lie at 30 and 60 kHz, above Nyquist, where a serial series ends. In
  // parallel they are kept and moved down.
  ASSERT_EQ(s.Build(), 3);
  // Both are lowered by nine octaves: 30000 / 512 = 58.6 and 60000 / 512 = 117.2, so their spacing
  // of one octave stays.
  EXPECT_NEAR(s.list[1].filter.frequency, 58.6, 0.05);
  EXPECT_NEAR(s.list[2].filter.frequency, 117.2, 0.1);
}

TEST(NEqualizerBandSections, SectionsTakeTheBandsChannelsAndScale) {
  SectionsOf s;
  s.band.y = 10;
  s.band.L = false;
  s.band.RefreshAppliedCopy();
  s.Build(0.5f);
  ASSERT_EQ(s.count, 1);
  EXPECT_FALSE(s.list[0].enabled[0]);
  EXPECT_TRUE(s.list[0].enabled[1]);
  // The scale multiplies the gain in dB, 10 * 0.5 = 5, not the linear factor.
  EXPECT_NEAR(s.list[0].filter.gainDb, 5, 1e-9);
}
