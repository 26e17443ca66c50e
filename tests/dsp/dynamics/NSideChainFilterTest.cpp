/*
 * Checks the side-chain filter from its coefficient designs to the blocks it filters. The design
 * tests compare its sections with biquads set up here from the same parameters, and the signal
 * tests then trust those sections and look at order, gain, state and recovery. A filter is
 * configured first, SetSampleRate then designs its sections and rebuilds the equaliser, and
 * Process runs blocks through a ChannelState that carries the memory from one block to the next.
 * Init belongs before the settings, because it puts some of them back. Three further tests cover
 * moving a state, filtering while the lock is held and heap use.
 */
#include "dsp/dynamics/NSideChainFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/threads/NSRWLock.h"
#include "dsp/TestSignals.h"
#include "dsp/filters/NBiquadDesign.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "tests/AllocationCounter.h"

namespace {

// A sine of amplitude 1 with the phase in radians. The angle is computed in double and only the
// result is narrowed, so long signals do not drift in phase.
std::vector<float> Sine(int32_t n, double hz, double rate, double phase = 0) {
  std::vector<float> s(n);
  for (int32_t i = 0; i < n; ++i)
    s[i] = static_cast<float>(std::sin(6.283185307179586 * hz * i / rate + phase));
  return s;
}

// The state belongs to the caller: two calls with one state filter a continuous stream, a fresh
// state starts from silence. The output is a separate buffer, so the input can be used again for a
// comparison.
std::vector<float> Filter(NSideChainFilter& filter, NSideChainFilter::ChannelState& state,
                          const std::vector<float>& in, bool allowQuadrature = true) {
  std::vector<float> out(in.size());
  filter.Process(state, in.data(), out.data(), static_cast<int32_t>(in.size()), allowQuadrature);
  return out;
}

// Sections run in series over a block from zero states, as plain biquads.
std::vector<float> Chain(std::vector<float> x,
                         std::initializer_list<const NBiquadFilter*> filters) {
  for (const NBiquadFilter* f : filters) {
    NBiquadFilter copy = *f;
    NBiquadState state{};
    // Input and output are the same buffer, so each section reads what the one before it wrote.
    // The kernel works on a copy of the section, which leaves the filter under test as it was.
    gSimdKernels.BiquadProcessF(&copy, &state, x.data(), x.data(), static_cast<int32_t>(x.size()));
  }
  return x;
}

// A tolerance of 0 demands equal values, and a NaN on either side fails. The ASSERT macros leave
// only this helper, so the calling test goes on after a failure.
void ExpectSamplesNear(const std::vector<float>& a, const std::vector<float>& b, float tolerance) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i)
    ASSERT_NEAR(a[i], b[i], tolerance) << i;
}

void ExpectSameCoefficients(const NBiquadFilter& a, const NBiquadFilter& b) {
  EXPECT_DOUBLE_EQ(a.b0, b.b0);
  EXPECT_DOUBLE_EQ(a.b1, b.b1);
  EXPECT_DOUBLE_EQ(a.b2, b.b2);
  EXPECT_DOUBLE_EQ(a.a1, b.a1);
  EXPECT_DOUBLE_EQ(a.a2, b.a2);
}

// 10^x as the filter computes it.
double FilterHertz(double x) {
  // The constant is the natural logarithm of 10. FilterHertz(3.805944), for example, is about 6397
  // Hz.
  return std::exp(x * 2.302585092994046);
}

NBiquadFilter Designed(BiquadType type, double gain, double hz, double rate, double q) {
  NBiquadFilter f;
  f.Setup(static_cast<int32_t>(type), gain, hz, rate, q);
  return f;
}

// The psycho-acoustic sections with the K-weighting, the band limits of
// 150 Hz to 6 kHz and one equaliser band of +9 dB; the caller refreshes the
// equaliser and sets the rate.
void SwitchEveryFilterStageOn(NSideChainFilter& filter) {
  // Init has to come first: it clears settings such as ThreePhaseFiltering, sets the rate back to
  // 0 and gives the equaliser the six bands of which band 3 is edited below.
  filter.Init(nullptr);
  filter.DynamicsPsychoAcousticPrefiltering = true;
  filter.DynamicsPsychoAcousticPrefilteringITU1770 = true;
  filter.EnabledSideChain = true;
  filter.SideChainMinF = 150;
  filter.SideChainMaxF = 6000;
  filter.SideChainEqEnabled = true;
  filter.equalizer.GetBands()[3].y = 9;
}

} // namespace

TEST(NSideChainFilter, Defaults) {
  NSideChainFilter filter;
  EXPECT_FALSE(filter.EnabledSideChain);
  EXPECT_EQ(filter.SideChainMinF, 20);
  EXPECT_EQ(filter.SideChainMaxF, 20000);
  EXPECT_EQ(filter.SideChainResonance, 0.7071067811865476);
  EXPECT_EQ(filter.SideChainMaxQ, 0.5);
  EXPECT_EQ(filter.SideChainGain, 1);
  EXPECT_EQ(filter.psychoAcousticCount, 4);
  EXPECT_EQ(filter.kWeightingCount, 2);
  EXPECT_EQ(filter.sampleRate, 0);
  // The equaliser starts with a rebuild pending, which the first usable SetSampleRate clears.
  EXPECT_TRUE(filter.equalizer.rebuildPending.load());
}

// A limit is in use only if the side chain is enabled, the limit lies more than about 1 Hz from
// its default, its frequency is below 0.499 of the rate and its design is stable. The two limits
// are judged separately, so one can be on without the other.
TEST(NSideChainFilter, BandLimits) {
  struct Case {
    bool enabled;
    double minF, maxF, resonance, maxQ, rate;
    bool lowPass, highPass;
  };
  const double nan = std::nan("");
  // At 32000 Hz the bound is 0.499 * 32000 = 15968 Hz, so a low-pass at 19000 stays off while the
  // high-pass at 100 runs. At 48000 Hz it is 23952 Hz, which rules out the high-pass at 30000.
  const Case cases[] = {
      {true, 20, 20000, 0.7071, 0.5, 48000, false, false},     // the defaults
      {true, 20.9, 19999.2, 0.7071, 0.5, 48000, false, false}, // within 1 Hz of them
      {true, 100, 19000, 0.7071, 0.5, 32000, false, true},     // 19000 above 0.499 rate
      {true, 100, 5000, 2, 0.9, 48000, true, true},
      {false, 100, 5000, 2, 0.9, 48000, false, false},
      {true, 30000, 5000, 2, 0.9, 48000, true, false}, // high-pass above 0.499 rate
      {true, -50, nan, 2, 0.9, 48000, false, false},   // no stable design
      {true, 100, 5000, 0, -1, 48000, false, false},
      {true, 100, 5000, 2, 0.9, 0, false, false}, // no rate
  };
  for (const Case& c : cases) {
    NSideChainFilter filter;
    filter.EnabledSideChain = c.enabled;
    filter.SideChainMinF = c.minF;
    filter.SideChainMaxF = c.maxF;
    filter.SideChainResonance = c.resonance;
    filter.SideChainMaxQ = c.maxQ;
    // UpdateBand designs both limits by itself and stores the rate even when it designs nothing,
    // as the row with rate 0 shows.
    filter.UpdateBand(c.rate);
    SCOPED_TRACE(c.minF);
    EXPECT_EQ(filter.lowPassActive, c.lowPass);
    EXPECT_EQ(filter.highPassActive, c.highPass);
    EXPECT_EQ(filter.sampleRate, c.rate);
    // The low-pass takes SideChainResonance as its Q and the high-pass takes SideChainMaxQ; the
    // rows with 2 and 0.9 would show a swap.
    if (c.lowPass)
      ExpectSameCoefficients(filter.lowPass,
                             Designed(BiquadType::LowPass, 0, c.maxF, c.rate, c.resonance));
    if (c.highPass)
      ExpectSameCoefficients(filter.highPass,
                             Designed(BiquadType::HighPass, 0, c.minF, c.rate, c.maxQ));
  }
}

TEST(NSideChainFilter, PsychoAcousticSectionsAboveHalfTheRatePass) {
  NSideChainFilter filter;
  // Half of this rate is 4000 Hz. The high shelf at about 6397 Hz cannot be designed there and
  // becomes the identity, b0 = 1 and the rest 0, while the peak at about 1371 Hz keeps its normal
  // design.
  filter.SetSampleRate(8000);
  const NBiquadFilter& shelf = filter.psychoAcoustic[3];
  EXPECT_EQ(shelf.b0, 1);
  EXPECT_EQ(shelf.b1, 0);
  EXPECT_EQ(shelf.b2, 0);
  EXPECT_EQ(shelf.a1, 0);
  EXPECT_EQ(shelf.a2, 0);
  ExpectSameCoefficients(filter.psychoAcoustic[2],
                         Designed(BiquadType::Peak, -3, FilterHertz(3.137128), 8000, 2.248291));
  // The same filter goes back to a higher rate: the shelf must be designed again and not stay a
  // pass-through.
  filter.SetSampleRate(48000);
  ExpectSameCoefficients(filter.psychoAcoustic[0],
                         Designed(BiquadType::HighPass, 0, FilterHertz(1.973123), 48000, 0.273167));
  ExpectSameCoefficients(
      filter.psychoAcoustic[1],
      Designed(BiquadType::LowShelf, -17.494531, FilterHertz(1.347759), 48000, 0.457839));
  ExpectSameCoefficients(filter.psychoAcoustic[3], Designed(BiquadType::HighShelf, 13.152,
                                                            FilterHertz(3.805944), 48000, 0.41));
}

TEST(NSideChainFilter, KWeightingScalesItsHighPass) {
  NSideChainFilter filter;
  filter.SetSampleRate(48000);
  ExpectSameCoefficients(filter.kWeighting[0],
                         Designed(BiquadType::HighShelf, 4, 1501.5, 48000, 0.7072));
  const NBiquadFilter plain = Designed(BiquadType::HighPass, 0, 38.05, 48000, 0.5);
  const double k = 1.0049859725991726;
  // The factor, about +0.04 dB, sits in the numerator alone. Scaling b0, b1 and b2 scales the
  // output; a1 must match the plain design, since changing it would move the poles.
  EXPECT_DOUBLE_EQ(filter.kWeighting[1].b0, plain.b0 * k);
  EXPECT_DOUBLE_EQ(filter.kWeighting[1].b1, plain.b1 * k);
  EXPECT_DOUBLE_EQ(filter.kWeighting[1].b2, plain.b2 * k);
  EXPECT_DOUBLE_EQ(filter.kWeighting[1].a1, plain.a1);
}

TEST(NSideChainFilter, ARateBelowOneDesignsNothing) {
  NSideChainFilter filter;
  filter.SetSampleRate(0.5);
  EXPECT_EQ(filter.sampleRate, 0.5);
  // A b0 of 0 tells an undesigned section from a pass-through one, whose b0 is 1. The rate is
  // stored all the same, and the equaliser's rebuild stays pending.
  EXPECT_EQ(filter.psychoAcoustic[0].b0, 0);
  EXPECT_EQ(filter.quadrature[0].b0, 0);
  EXPECT_TRUE(filter.equalizer.rebuildPending.load());
}

TEST(NSideChainFilter, SetSampleRateRebuildsTheEqualizer) {
  NSideChainFilter filter;
  filter.Init(nullptr);
  filter.SetSampleRate(44100);
  EXPECT_EQ(filter.equalizer.sampleRate, 44100);
  EXPECT_EQ(filter.equalizer.channelCount, 1);
  EXPECT_FALSE(filter.equalizer.rebuildPending.load());
  EXPECT_EQ(filter.equalizer.cascadeCount, 1); // the one enabled default band
  // The quadrature pair stays designed at 44100 Hz.
  filter.SetSampleRate(96000);
  EXPECT_EQ(filter.quadrature[0].sampleRate, 44100);
}

TEST(NSideChainFilter, InitGivesTheEqualizerSixBands) {
  NSideChainFilter filter;
  // These values differ from what Init leaves behind, so the expectations below show that Init
  // really resets them, the rate included.
  filter.ThreePhaseFiltering = true;
  filter.equalizer.parallel = true;
  filter.SetSampleRate(48000);
  filter.Init(nullptr);
  EXPECT_FALSE(filter.ThreePhaseFiltering);
  EXPECT_EQ(filter.equalizer.GetBands().Count(), 6);
  EXPECT_FALSE(filter.equalizer.parallel);
  EXPECT_EQ(filter.sampleRate, 0);
}

// Every stage on: the block passes the psycho-acoustic sections, the
// K-weighting, the low-pass, the high-pass, the equaliser and the gain, in
// that order.
TEST(NSideChainFilter, StagesRunInOrder) {
  NSideChainFilter filter;
  SwitchEveryFilterStageOn(filter);
  filter.SideChainGain = 0.5;
  // The edited band is refreshed before SetSampleRate rebuilds the cascade from it; the other
  // users of SwitchEveryFilterStageOn keep the same order.
  filter.equalizer.RefreshAppliedCopies();
  filter.SetSampleRate(48000);
  // The expected chain names cascade[0] only, so a second equaliser section would be missing from
  // it. The assertion also stops the test before an empty cascade is indexed.
  ASSERT_EQ(filter.equalizer.cascadeCount, 1);
  const std::vector<float> in = dsptest::Noise(600, 7);
  // The reference uses the filter's own coefficients, so this checks how the stages are connected
  // and not how they are designed.
  std::vector<float> expected =
      Chain(in, {&filter.psychoAcoustic[0], &filter.psychoAcoustic[1], &filter.psychoAcoustic[2],
                 &filter.psychoAcoustic[3], &filter.kWeighting[0], &filter.kWeighting[1],
                 &filter.lowPass, &filter.highPass, &filter.equalizer.cascade[0].filter});
  for (float& v : expected)
    v *= 0.5f;
  NSideChainFilter::ChannelState state;
  ExpectSamplesNear(Filter(filter, state, in), expected, 1e-4f);
  // The equaliser state is made by the first block that needs it, so it must exist by now.
  ASSERT_NE(state.equalizer, nullptr);
  // In place, after a reset, the same.
  filter.ResetChannel(state);
  // Process accepts one buffer as input and output. The match also depends on ResetChannel, as
  // leftover memory from the first run would change the opening samples.
  std::vector<float> inPlace = in;
  filter.Process(state, inPlace.data(), inPlace.data(), 600, true);
  ExpectSamplesNear(inPlace, expected, 1e-4f);
}

TEST(NSideChainFilter, GainAndIsActive) {
  struct Case {
    bool psycho, itu, threePhase, eq, band;
    double gain;
    bool active;
    float outputScale; // the output is the input times this (stages off)
  };
  // An outputScale of -1 marks rows where a filter stage is on and only IsActive is checked. A
  // gain of 0 counts as active because it silences the signal, while 1 + 1e-11 is close enough to
  // 1 to count as no gain.
  const Case cases[] = {
      {false, false, false, false, false, 1, false, 1},
      {false, false, false, false, false, 0, true, 0},
      {false, false, false, false, false, 2.5, true, 2.5f},
      {false, false, false, false, false, 1 + 1e-11, false, 1},
      {true, false, false, false, false, 1, true, -1},
      {false, true, false, false, false, 1, true, -1},
      {false, false, true, false, false, 1, true, -1},
      {false, false, false, true, false, 1, true, -1},
      {false, false, false, false, true, 1, true, -1},
  };
  const std::vector<float> in = dsptest::Noise(256, 8);
  for (const Case& c : cases) {
    NSideChainFilter filter;
    filter.Init(nullptr);
    filter.DynamicsPsychoAcousticPrefiltering = c.psycho;
    filter.DynamicsPsychoAcousticPrefilteringITU1770 = c.itu;
    filter.ThreePhaseFiltering = c.threePhase;
    filter.SideChainEqEnabled = c.eq;
    filter.EnabledSideChain = c.band;
    // Set in each row but used only where the band is enabled. With the default limits of 20 and
    // 20000 neither band section would run.
    filter.SideChainMaxF = 5000;
    filter.SideChainGain = c.gain;
    filter.SetSampleRate(48000);
    SCOPED_TRACE(c.gain);
    EXPECT_EQ(filter.IsActive(), c.active);
    if (c.outputScale < 0) continue;
    NSideChainFilter::ChannelState state;
    const std::vector<float> out = Filter(filter, state, in);
    for (size_t i = 0; i < in.size(); ++i)
      ASSERT_EQ(out[i], in[i] * c.outputScale) << i;
  }
}

TEST(NSideChainFilter, ThreePhaseSumIsNearlyConstantForASine) {
  NSideChainFilter filter;
  filter.ThreePhaseFiltering = true;
  filter.SetSampleRate(44100);
  for (double phase : {0.0, 0.7, 2.0}) {
    NSideChainFilter::ChannelState state;
    const std::vector<float> out = Filter(filter, state, Sine(8192, 1000, 44100, phase));
    // The first 4096 samples are left out while the filters settle. The rest covers about 93
    // cycles of the tone, enough for the extremes to show the ripple.
    const auto [low, high] = std::minmax_element(out.begin() + 4096, out.end());
    EXPECT_GT(*low, 0.8536f - 0.02f);
    EXPECT_LT(*high, 0.9239f + 0.02f);
    // The two bounds above would together allow a swing of about 0.11, so this one is the tighter
    // limit on the ripple.
    EXPECT_LT(*high - *low, 0.09f); // a plain rectifier would swing from 0 to 1
  }
  // Without quadrature the stage is skipped: the gain of 1 only copies.
  NSideChainFilter::ChannelState state;
  const std::vector<float> in = Sine(512, 1000, 44100);
  ExpectSamplesNear(Filter(filter, state, in, false), in, 0);
}

TEST(NSideChainFilter, ThreePhaseBeyondTheStackArrays) {
  NSideChainFilter filter;
  filter.ThreePhaseFiltering = true;
  filter.SetSampleRate(44100);
  const std::vector<float> in = Sine(3000, 500, 44100);
  // One state takes the 3000 samples as a single block, the other as three blocks of 1000. The
  // results must agree, so the block length may not affect the output and the state must carry
  // over between blocks.
  NSideChainFilter::ChannelState whole, pieces;
  const std::vector<float> expected = Filter(filter, whole, in);
  std::vector<float> out(in.size());
  for (int32_t at = 0; at < 3000; at += 1000)
    filter.Process(pieces, in.data() + at, out.data() + at, 1000, true);
  ExpectSamplesNear(out, expected, 1e-6f);
}

TEST(NSideChainFilter, ResetChannelZeroesEveryState) {
  NSideChainFilter filter;
  filter.Init(nullptr);
  filter.DynamicsPsychoAcousticPrefiltering = filter.ThreePhaseFiltering = true;
  filter.SideChainEqEnabled = true;
  filter.SetSampleRate(48000);
  NSideChainFilter::ChannelState state;
  const std::vector<float> in = dsptest::Noise(200, 9);
  const std::vector<float> first = Filter(filter, state, in);
  // The same noise must give identical samples again, with no tolerance. Any memory that survived
  // the reset would show at the start of the second run.
  filter.ResetChannel(state);
  ExpectSamplesNear(Filter(filter, state, in), first, 0);
}

TEST(NSideChainFilter, ChannelStateMovesItsEqualizerState) {
  NSideChainFilter filter;
  filter.Init(nullptr);
  filter.SideChainEqEnabled = true;
  filter.SetSampleRate(48000);
  NSideChainFilter::ChannelState state;
  // A block has to run first, since Process is what makes the equaliser state whose move is
  // checked.
  Filter(filter, state, dsptest::Noise(32, 10));
  NEqualizer::ChannelState* owned = state.equalizer;
  // The pointer itself changes hands and the source is left null, so the two channel states never
  // refer to the same equaliser state.
  NSideChainFilter::ChannelState moved(std::move(state));
  EXPECT_EQ(moved.equalizer, owned);
  EXPECT_EQ(state.equalizer, nullptr);
}

// The audio thread takes no lock: a block finding a rebuild pending filters
// with the cascade as it is, even while another thread reads under the
// owner's lock.
TEST(NSideChainFilter, ABlockDoesNotWaitForTheOwnersLock) {
  // Declared before the filter, so it is destroyed after it: the equaliser keeps a pointer to this
  // lock.
  NSRWLock lock;
  NSideChainFilter filter;
  filter.Init(nullptr);
  filter.equalizer.lock = &lock;
  filter.SideChainEqEnabled = true;
  filter.SetSampleRate(48000);
  // SetSampleRate has just cleared the flag. Setting it again makes the block below meet a pending
  // rebuild while the lock is taken.
  filter.equalizer.rebuildPending.store(true);
  // The first promise reports that the reader has the lock, the second keeps it there until the
  // block has finished or timed out.
  std::promise<void> held, release;
  std::thread reader([&] {
    lock.Acquire(true, false, false);
    held.set_value();
    release.get_future().wait();
    lock.Release(false);
  });
  held.get_future().wait();
  auto block = std::async(std::launch::async, [&] {
    NSideChainFilter::ChannelState state;
    Filter(filter, state, dsptest::Noise(128, 11));
  });
  // The wait is bounded because the reader lets go only after this line. A block that waited for
  // the lock would otherwise hang the test; this way it ends as a failure after 30 seconds.
  const bool finished = block.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  // The lock is released whatever the result, so that both the join and the wait for the block can
  // end.
  release.set_value();
  reader.join();
  block.wait();
  EXPECT_TRUE(finished);
}

TEST(NSideChainFilter, SteadyBlocksAllocateNothing) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "the sanitizer hides heap blocks";
  NSideChainFilter filter;
  filter.Init(nullptr);
  filter.DynamicsPsychoAcousticPrefiltering = true;
  filter.DynamicsPsychoAcousticPrefilteringITU1770 = true;
  filter.ThreePhaseFiltering = true;
  filter.EnabledSideChain = true;
  filter.SideChainMinF = 80;
  filter.SideChainEqEnabled = true;
  filter.SideChainGain = 2;
  // The equaliser settings are made before SetSampleRate, so the rebuild and its allocations fall
  // outside the counted run.
  filter.equalizer.parallel = true;
  filter.equalizer.combinationMode = 1;
  filter.equalizer.GetBands()[1].enabled = true;
  filter.SetSampleRate(48000);
  std::vector<float> buffer = dsptest::Noise(4096, 12);
  NSideChainFilter::ChannelState state;
  const auto blocks = [&] {
    // The sizes go up and down and include an empty block. The counted run repeats the same list,
    // so no size in it is new to the scratch blocks.
    for (int32_t n : {0, 1, 3, 64, 257, 1024, 4096, 2000, 5})
      filter.Process(state, buffer.data(), buffer.data(), n, true);
  };
  blocks(); // makes the equaliser state and the scratch blocks of each size
  const int64_t steady = allocationtest::AllocationsDuring(blocks);
  EXPECT_EQ(steady, 0);
}

// Every stage on, one NaN in a sine: the states let it go, and the output is
// back on a clean run's 200 ms later.
TEST(NSideChainFilter, EveryStageRecoversFromANaN) {
  NSideChainFilter filter;
  SwitchEveryFilterStageOn(filter);
  // Set after SwitchEveryFilterStageOn, whose call to Init would clear it.
  filter.ThreePhaseFiltering = true;
  filter.equalizer.RefreshAppliedCopies();
  filter.SetSampleRate(48000);
  std::vector<float> x = Sine(14400, 1000, 48000);
  NSideChainFilter::ChannelState clean, dirty;
  // The clean run has to come before the NaN is written into x.
  const std::vector<float> want = Filter(filter, clean, x);
  x[100] = std::nanf("");
  const std::vector<float> got = Filter(filter, dirty, x);
  // 9600 samples are 200 ms at 48000 Hz. What happens in between is not checked; the last 4700
  // samples are, and a NaN there fails the comparison.
  for (size_t i = 100 + 9600; i < x.size(); ++i)
    ASSERT_NEAR(got[i], want[i], 1e-5) << i;
}

// One NaN or infinity in a block, in the middle or last: the next block is
// back within the range of a unit sine's, at every stage.
TEST(NSideChainFilter, ANonFiniteSampleLeavesTheNextBlockInRange) {
  NSideChainFilter filter;
  SwitchEveryFilterStageOn(filter);
  filter.ThreePhaseFiltering = true;
  filter.equalizer.RefreshAppliedCopies();
  filter.SetSampleRate(48000);
  const float infinity = std::numeric_limits<float>::infinity();
  for (float bad : {std::nanf(""), infinity, -infinity})
    for (int32_t at : {200, 511}) {
      SCOPED_TRACE(std::to_string(bad) + " at " + std::to_string(at));
      NSideChainFilter::ChannelState state;
      std::vector<float> first = Sine(512, 1000, 48000);
      first[static_cast<size_t>(at)] = bad;
      // The output of the damaged block is ignored; only the state it leaves behind matters for
      // the next block.
      Filter(filter, state, first);
      const std::vector<float> next = Filter(filter, state, Sine(512, 1000, 48000, 0.3));
      for (float y : next)
        ASSERT_LT(std::fabs(y), 4.0f); // false for NaN
    }
}
