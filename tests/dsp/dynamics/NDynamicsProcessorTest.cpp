/*
 * Checks the dynamics processor's gains, envelopes, buffers and stored settings against values
 * worked out by hand or by a small double-precision model. Most tests fill a Rig's settings and
 * engine fields, call Apply to push them through set-up, then Run blocks and look at the returned
 * audio, the returned gains or the channel states. State carries over from one Run to the next,
 * and Apply resets it, so the order of these calls is part of what a test says. Other tests count
 * allocations around set-up and processing, or write a processor to an XML element and read it
 * back. Expected gains follow one formula: curve gain times mix times output gain, plus one minus
 * mix.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TestText.h"
#include "core/containers/NVariant.h"
#include "dsp/TestSignals.h"
#include "dsp/dynamics/NDynamicsProcessor.h"
#include "dsp/dynamics/TransferCurve.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "tests/AllocationCounter.h"
#include "tests/RoundingModes.h"

namespace {

// One period of a 1 kHz sine is exactly 48 samples at this rate. The tests that average a sine
// over whole periods depend on that.
constexpr double kRate = 48000;
using Block = std::vector<std::vector<float>>;
using Channel = NDynamicsProcessor::Channel;

// Replaces the curve's points by straight segments through `points`.
void SetCurve(NEnvelope& curve, std::initializer_list<std::pair<double, double>> points) {
  // Removing index 0 until the count reaches zero clears whatever points the curve had before, so
  // the segments below are the whole curve.
  while (curve.PointCount() > 0)
    curve.RemovePoint(0, false, false);
  // The ranges are widened before the points go in, because the curves used here run up to x =
  // 1000.
  curve.MaxX = curve.MaxY = 1000;
  for (auto [x, y] : points)
    curve.AddPoint(new NEnvelopePoint(x, y, 0));
  // The version is raised once, after the last point, so that it stands for the finished curve.
  curve.BumpVersion();
}

// Points are input level and output level, so the gain at a level is y / x: 1 everywhere on this
// line, and 0.5 everywhere on the next one.
const std::initializer_list<std::pair<double, double>> kIdentity = {{0, 0}, {1000, 1000}};
const std::initializer_list<std::pair<double, double>> kHalf = {{0, 0}, {1000, 500}};
// Unity up to 0.1, then held at 0.1.
const std::initializer_list<std::pair<double, double>> kLimit = {{0, 0}, {0.1, 0.1}, {1000, 0.1}};

// A full-scale or steady level for the detector: the same value in each sample of each channel.
Block Constant(int32_t channels, int32_t n, float value) {
  return Block(size_t(channels), std::vector<float>(size_t(n), value));
}

// Channel c uses seed + c, so the channels differ from each other while a given seed repeats the
// same block on each run.
Block Noise(int32_t channels, int32_t n, unsigned seed) {
  Block block;
  for (int32_t c = 0; c < channels; ++c)
    block.push_back(dsptest::Noise(n, seed + unsigned(c)));
  return block;
}

// A processor with `count` channels, the settings it is set up from and the
// channel pointers its blocks take.
class Rig {
public:
  // Starts from the defaults with a linear-domain identity curve, so a test that changes no curve
  // expects a gain of 1. Nothing reaches the engine until Apply.
  explicit Rig(int32_t channels) : count(channels) {
    settings.SetDefaults();
    settings.sampleRate = kRate;
    settings.curveDomain = kCurveLinear;
    SetCurve(settings.transferCurve, kIdentity);
  }

  // The follower takes every value at once: the envelope is the level.
  void Instant() {
    settings.attack = 0;
    settings.release = 0;
  }

  // Runs the set-up sequence: engine first, then the channel count, then reset and set-up of each
  // channel. Engine fields such as LinkChannels or LookAheadDelay are set directly by the tests
  // before this call. Calling it again starts the channels afresh, so tests use it to put changed
  // settings into effect.
  void Apply() {
    // Setup gets a copy, so the rig's own settings remain as the test wrote them and can be edited
    // and applied again.
    NDynamicsSettings copy(settings);
    engine.Setup(copy);
    engine.channels.SetCount(count);
    // The old pointers are dropped because a change of count can move the channel array. New ones
    // are taken once the count is final and stay good until the array is resized again.
    states.clear();
    for (int32_t c = 0; c < count; ++c) {
      engine.ResetChannel(engine.channels[c]);
      engine.SetupChannel(engine.channels[c]);
      states.push_back(&engine.channels[c]);
    }
  }

  // One block out of place (in place with inPlace); returns the outputs.
  Block Run(const Block& in, bool gainOnly = false, bool inPlace = false,
            const Block* sideChain = nullptr) {
    // The fill of -7 marks samples the engine did not write, which lets a test tell an untouched
    // output from a zero or a unity gain. In place, the output starts as a copy of the input
    // instead, and the caller's block is left alone.
    Block out = inPlace ? in : Block(in.size(), std::vector<float>(in[0].size(), -7.0f));
    std::vector<const float*> inputs, side;
    std::vector<float*> outputs;
    for (size_t c = 0; c < in.size(); ++c) {
      // In place, input and output point at the same buffer, so the engine overwrites the samples
      // it reads.
      inputs.push_back(inPlace ? out[c].data() : in[c].data());
      outputs.push_back(out[c].data());
      if (sideChain) side.push_back((*sideChain)[c].data());
    }
    // The channel number passed is the rig's count, not the size of the block, so a block needs at
    // least count channels. The length comes from channel 0, so the other channels have to be as
    // long, and a side chain has to match both.
    engine.Process(inputs.data(), outputs.data(), sideChain ? side.data() : nullptr,
                   static_cast<int32_t>(in[0].size()), count, states.data(), gainOnly);
    return out;
  }

  int32_t count;
  NDynamicsSettings settings;
  NDynamicsProcessor engine;
  std::vector<Channel*> states;
};

// The extents come from a, so b must be at least as large. A failed ASSERT leaves just this
// function; the calling test goes on.
void ExpectBlocksNear(const Block& a, const Block& b, double tolerance) {
  for (size_t c = 0; c < a.size(); ++c)
    for (size_t i = 0; i < a[c].size(); ++i)
      ASSERT_NEAR(a[c][i], b[c][i], tolerance) << "channel " << c << " sample " << i;
}

struct GainCase {
  const char* name;
  // Copying an initializer_list does not copy its elements. The field works here because the
  // namespace-scope curves keep their points for the whole run.
  std::initializer_list<std::pair<double, double>> curve;
  double mix;
  bool invert;
  double outputGain;
  float expected; // the final gain at a steady level of 0.5
};

// With gainOnly the outputs hold the gain itself instead of audio. The half mixed case is 0.5 *
// 0.5 + 0.5 = 0.75, the output gain case is 0.5 * 2 = 1, and mix 0 leaves just the dry part of 1.
TEST(NDynamicsProcessor, FinalGainFromCurveMixAndInvert) {
  const GainCase cases[] = {
      {"identity", kIdentity, 1, false, 1, 1},
      {"mix 0 whatever the curve", kHalf, 0, false, 1, 1},
      {"invert with identity", kIdentity, 1, true, 1, -1},
      {"halving curve", kHalf, 1, false, 1, 0.5f},
      {"half mixed", kHalf, 0.5, false, 1, 0.75f},
      {"output gain", kHalf, 1, false, 2, 1},
  };
  for (const GainCase& c : cases) {
    Rig rig(1);
    // With no attack or release the envelope is at 0.5 from the first sample, so all 64 gains can
    // be compared with no settling time.
    rig.Instant();
    SetCurve(rig.settings.transferCurve, c.curve);
    rig.settings.mix = c.mix;
    rig.settings.invert = c.invert;
    rig.settings.outputGain = c.outputGain;
    rig.Apply();
    const Block gains = rig.Run(Constant(1, 64, 0.5f), true);
    for (float g : gains[0])
      ASSERT_NEAR(g, c.expected, 1e-5) << c.name;
  }
}

// Attack and release keep their defaults here. Whatever level the envelope has on the way, an
// identity curve gives a gain of 1, so the audio must come out as it went in.
TEST(NDynamicsProcessor, IdentityCurvePassesTheAudio) {
  Rig rig(2);
  rig.Apply();
  const Block x = Noise(2, 300, 1);
  ExpectBlocksNear(rig.Run(x), x, 1e-6);
}

// Bypass leaves out the curve but still applies mix and output gain: 1 * 0.5 * 2 + 0.5 = 1.5. One
// gain serves both channels, so a gain-only run writes channel 0 and leaves the -7 fill in channel
// 1. The kept envelope is 0 and the kept gain is 1, the curve's share before the output gain.
TEST(NDynamicsProcessor, BypassAppliesTheUnitCurveGain) {
  Rig rig(2);
  rig.settings.mix = 0.5;
  rig.settings.outputGain = 2; // wet 1: k = 0.5 + 1
  rig.engine.bypass = true;
  rig.engine.keepEnvelope = rig.engine.keepGain = true;
  rig.Apply();
  const Block x = Noise(2, 40, 2);
  const Block gains = rig.Run(x, true);
  EXPECT_EQ(gains[0], std::vector<float>(40, 1.5f));
  EXPECT_EQ(gains[1], std::vector<float>(40, -7.0f)) << "untouched";
  const Block y = rig.Run(x);
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i = 0; i < 40; ++i)
      ASSERT_FLOAT_EQ(y[c][i], x[c][i] * 1.5f);
  EXPECT_EQ(rig.engine.gainChannelCount, 1);
  const Channel& first = *rig.states[0];
  EXPECT_EQ(std::vector<float>(first.envelopeCopy.Items(), first.envelopeCopy.Items() + 40),
            std::vector<float>(40, 0.0f));
  EXPECT_EQ(std::vector<float>(first.gainCopy.Items(), first.gainCopy.Items() + 40),
            std::vector<float>(40, 1.0f));
}

// The level each channel's detector sees, in double: the own power weighted
// by (1 - link) + link / C, every other by link / C.
std::vector<double> ModelLevels(const Block& x, size_t i, double link, double g) {
  const size_t count = x.size();
  std::vector<double> levels;
  for (size_t c = 0; c < count; ++c) {
    double power = 0;
    for (size_t k = 0; k < count; ++k) {
      // The weights of a channel add up to 1. For three channels and link 0.3 the own weight is
      // 0.7 + 0.1 = 0.8 and the other two have 0.1 each.
      const double weight = k == c ? (1 - link) + link / double(count) : link / double(count);
      power += weight * double(x[k][i]) * x[k][i];
    }
    // The input gain g scales amplitude, so it enters the power squared.
    levels.push_back(std::sqrt(g * g * power));
  }
  return levels;
}

// Instant attack and release make each sample independent of the ones before, so the model needs
// no memory. The curve bends at 0.2, which makes a wrong level show up as a wrong gain.
TEST(NDynamicsProcessor, LinkModesAgainstADoubleModel) {
  // Two channels at 0.5: channel 0 detects 0.75 x0^2 + 0.25 x1^2.
  const std::pair<int32_t, double> cases[] = {{2, 0.5}, {3, 1.0}, {3, 0.5}, {3, 0.3}, {3, 0.0}};
  for (auto [count, link] : cases) {
    Rig rig(count);
    rig.Instant();
    SetCurve(rig.settings.transferCurve, {{0, 0}, {0.2, 0.2}, {2, 0.5}, {1000, 1}});
    rig.settings.inputGain = 1.5;
    rig.engine.LinkChannels = link;
    rig.engine.keepEnvelope = true;
    rig.Apply();
    const Block x = Noise(count, 200, 3);
    const Block y = rig.Run(x);
    const bool full = link == 1.0;
    EXPECT_EQ(rig.engine.gainChannelCount, full ? 1 : count);
    for (size_t i = 0; i < 200; ++i) {
      const std::vector<double> levels = ModelLevels(x, i, link, 1.5);
      for (size_t c = 0; c < size_t(count); ++c) {
        // Fully linked, one detector drives all channels and its level is the same for each, so
        // level 0 stands for them all and just channel 0 has a kept envelope to compare.
        const double level = full ? levels[0] : levels[c];
        // The gain is rebuilt from the engine's own curve lookup, so this compares levels and
        // mixing; the curve values themselves are tested elsewhere.
        const double gain = rig.engine.TransferGain(level) * rig.engine.wetGain + rig.engine.dry;
        ASSERT_NEAR(y[c][i], x[c][i] * gain, 2e-5) << "link " << link << " channel " << c;
        if (!full || c == 0) {
          ASSERT_NEAR(rig.states[c]->envelopeCopy[int32_t(i)], level, 1e-5 + 1e-5 * level);
        }
      }
    }
  }
}

// Equality is exact, not within a tolerance. Three blocks run through the same two rigs, so state
// carried across block borders is compared as well, with a look-ahead of 37 samples that does not
// divide the block length of 128.
TEST(NDynamicsProcessor, InPlaceEqualsSeparateBuffers) {
  for (double link : {1.0, 0.5, 0.0}) {
    for (int32_t lookAhead : {0, 37}) {
      Rig separate(2), inPlace(2);
      for (Rig* rig : {&separate, &inPlace}) {
        SetCurve(rig->settings.transferCurve, kLimit);
        rig->engine.LinkChannels = link;
        rig->engine.LookAheadDelay = lookAhead;
        rig->Apply();
      }
      for (int32_t block = 0; block < 3; ++block) {
        const Block x = Noise(2, 128, 10 + unsigned(block));
        EXPECT_EQ(separate.Run(x), inPlace.Run(x, false, true))
            << "link " << link << " look-ahead " << lookAhead;
      }
    }
  }
}

// Without the detector the envelope is a weighted sum of the sample values, not a root of summed
// powers. For link 0.5 the own weight is 0.75 and the other 0.25, so channel 0 gets 2 * (0.15 +
// 0.025) = 0.35 and channel 1 gets 2 * (0.075 + 0.05) = 0.25.
TEST(NDynamicsProcessor, LevelsWithTheDetectorOffScaleByTheInputGain) {
  const float x0 = 0.2f, x1 = 0.1f;
  // 0.999 sits just below full linking, so each channel still has its own envelope there, with a
  // value close to the shared one.
  for (double link : {1.0, 0.999, 0.5, 0.0}) {
    Rig rig(2);
    rig.settings.inputGain = 2;
    rig.engine.detectorOn = false;
    rig.engine.LinkChannels = link;
    rig.Apply();
    Block x{std::vector<float>(16, x0), std::vector<float>(16, x1)};
    rig.Run(x, true);
    const double own = link == 1.0 ? 0.5 : (1 - link) + link / 2, other = link / 2;
    EXPECT_NEAR(rig.states[0]->envelope, 2 * (own * x0 + other * x1), 1e-6) << link;
    if (link != 1.0) {
      EXPECT_NEAR(rig.states[1]->envelope, 2 * (own * x1 + other * x0), 1e-6);
    }
  }
}

// The step arrives at sample 200 and the gain drops there at once to 0.1 / 0.5 = 0.2. The audio
// follows 64 samples later, at 264, already at 0.5 * 0.2 = 0.1, so no sample of the step gets out
// at the old gain.
TEST(NDynamicsProcessor, LookAheadDelaysTheAudioButNotTheGain) {
  Rig rig(1);
  rig.Instant();
  SetCurve(rig.settings.transferCurve, kLimit);
  rig.engine.LookAheadDelay = 64;
  rig.engine.keepGain = true;
  rig.Apply();
  Block x = Constant(1, 512, 0.0f);
  std::fill(x[0].begin() + 200, x[0].end(), 0.5f);
  const Block y = rig.Run(x);
  const float* gain = rig.states[0]->gainCopy.Items();
  for (int32_t i = 0; i < 512; ++i) {
    ASSERT_NEAR(gain[i], i < 200 ? 1.0f : 0.2f, 1e-5) << i;
    ASSERT_NEAR(y[0][i], i < 264 ? 0.0f : 0.1f, 1e-6) << i;
  }
}

// The floor is worked out at set-up: the threshold while SuperFastAttack is on, and 0 once it is
// off and Apply has run again. Even a block of silence may not take the envelope below it.
TEST(NDynamicsProcessor, SuperFastAttackFloorsTheEnvelopeAtTheThreshold) {
  Rig rig(1);
  rig.engine.SuperFastAttack = true;
  rig.settings.threshold = 0.25;
  rig.Apply();
  EXPECT_EQ(rig.engine.floorLevel, 0.25);
  rig.Run(Constant(1, 256, 0.0f));
  EXPECT_GE(rig.states[0]->envelope, 0.25);
  rig.engine.SuperFastAttack = false;
  rig.Apply();
  EXPECT_EQ(rig.engine.floorLevel, 0);
}

TEST(NDynamicsProcessor, MakeUpRaisesTheCurvesLossAtFullScale) {
  for (double f : {0.0, 0.5, 1.0}) {
    Rig rig(1);
    SetCurve(rig.settings.transferCurve, {{0, 0}, {0.1, 0.1}, {1, 0.25}, {1000, 0.25}});
    rig.settings.makeUpAmount = f;
    rig.settings.outputGain = 2;
    rig.Apply();
    EXPECT_NEAR(rig.engine.outputGain, 2 * (f / 0.25 + (1 - f)), 1e-12) << f;
    EXPECT_NEAR(rig.engine.wetGain, rig.engine.outputGain, 1e-12);
    EXPECT_NEAR(rig.engine.inverseGain, 1 / rig.engine.outputGain, 1e-12);
  }
}

// A reciprocal of a zero gain would be infinite, so the engine has to report 0 in that case.
TEST(NDynamicsProcessor, InverseGainOfZeroIsZero) {
  Rig rig(1);
  rig.settings.gainFactor = 0;
  rig.Apply();
  EXPECT_EQ(rig.engine.inverseGain, 0);
}

// One curve in each domain: the single-value lookups and the block gains
// agree at the curve's points.
TEST(NDynamicsProcessor, TheThreeDomainsAgreeForOneCurve) {
  const double levels[] = {0.01, 0.1, 0.5, 1, 4};
  // Indexed by domain. Entry 0 is the reference the other two are compared with after the loop.
  std::vector<double> gains[3];
  for (int32_t domain = 0; domain < 3; ++domain) {
    Rig rig(1);
    rig.Instant();
    // The tested levels are points of this curve, where the expected gains are 1, 1, 0.4, 0.3 and
    // 0.15. Between points the domains interpolate differently, so agreement is asked for just at
    // the points.
    SetCurve(rig.settings.transferCurve,
             {{0.001, 0.001}, {0.01, 0.01}, {0.1, 0.1}, {0.5, 0.2}, {1, 0.3}, {4, 0.6}, {1000, 1}});
    rig.settings.curveDomain = domain;
    rig.Apply();
    EXPECT_EQ(rig.engine.curveDomain, domain);
    for (double level : levels) {
      gains[domain].push_back(rig.engine.TransferGain(level));
      const Block g = rig.Run(Constant(1, 8, float(level)), true);
      EXPECT_NEAR(g[0][7], gains[domain].back(), 1e-4 * gains[domain].back()) << domain;
    }
  }
  for (size_t i = 0; i < std::size(levels); ++i) {
    EXPECT_NEAR(gains[1][i], gains[0][i], 1e-9) << levels[i];
    EXPECT_NEAR(gains[2][i], gains[0][i], 1e-9) << levels[i];
  }
}

// An empty second curve falls back to the first, which halves, so its gain is 0.5. Once it has
// points of its own it gives 1, and the first curve must still give 0.5.
TEST(NDynamicsProcessor, SecondCurveIsACopyOfTheFirstWhenEmpty) {
  Rig rig(1);
  SetCurve(rig.settings.transferCurve, kHalf);
  rig.settings.secondCurve = true;
  rig.settings.curveDomain = kCurveSquareRoot;
  rig.Apply();
  EXPECT_NEAR(rig.engine.SecondTransferGain(0.3), 0.5, 1e-9);
  SetCurve(rig.settings.secondTransferCurve, kIdentity);
  rig.Apply();
  EXPECT_NEAR(rig.engine.SecondTransferGain(0.3), 1, 1e-9);
  EXPECT_NEAR(rig.engine.TransferGain(0.3), 0.5, 1e-9);
}

// The gain is output over input, which at level 0 would be 0 / 0. The logarithmic domain answers
// exactly 1 for these levels, even though the curve halves; in the other domains the result just
// has to be finite.
TEST(NDynamicsProcessor, LookupsStayFiniteAtTinyLevels) {
  for (int32_t domain = 0; domain < 3; ++domain) {
    Rig rig(1);
    SetCurve(rig.settings.transferCurve, kHalf);
    rig.settings.curveDomain = domain;
    rig.Apply();
    for (double level : {0.0, 1e-20, 1e-10}) {
      const double gain = rig.engine.TransferGain(level);
      EXPECT_TRUE(std::isfinite(gain)) << domain << " " << level;
      if (domain == kCurveLogarithmic) {
        EXPECT_EQ(gain, 1) << level;
      }
    }
    const Block g = rig.Run(Constant(1, 64, 0.0f), true);
    for (float v : g[0])
      ASSERT_TRUE(std::isfinite(v)) << domain;
  }
}

// The kept gain is taken after the mix but before the output gain: 0.5 * 0.5 + 0.5 = 0.75. The
// gain that is returned includes it: 0.5 * (0.5 * 2) + 0.5 = 1.
TEST(NDynamicsProcessor, KeepBuffersHoldTheEnvelopeAndTheMixedGain) {
  Rig rig(1);
  rig.Instant();
  SetCurve(rig.settings.transferCurve, kHalf);
  rig.settings.mix = 0.5;
  rig.settings.outputGain = 2;
  rig.engine.keepEnvelope = rig.engine.keepGain = true;
  rig.Apply();
  const Block g = rig.Run(Constant(1, 100, 0.5f), true);
  const Channel& channel = *rig.states[0];
  ASSERT_EQ(channel.envelopeCopy.Count(), 100);
  ASSERT_EQ(channel.gainCopy.Count(), 100);
  for (int32_t i = 0; i < 100; ++i) {
    ASSERT_NEAR(channel.envelopeCopy[i], 0.5f, 1e-6);
    ASSERT_NEAR(channel.gainCopy[i], 0.5f * 0.5f + 0.5f, 1e-6) << "static gain mixed";
    ASSERT_NEAR(g[0][i], 0.5f * 1.0f + 0.5f, 1e-6) << "wet 0.5 * 2";
  }
  // A shorter block lowers the count to 30 but keeps the capacity reached for 100 samples, so
  // changing block lengths do not lead to new allocations.
  rig.Run(Constant(1, 30, 0.5f), true);
  EXPECT_EQ(channel.envelopeCopy.Count(), 30);
  EXPECT_EQ(channel.envelopeCopy.Capacity(), 128) << "storage kept";
}

// Silent blocks take no audio pointers, yet the release must go on and the kept gain must still be
// filled. Channels are unlinked so that channel 1 has an envelope of its own to follow. With the
// detector off, idling sets the envelope to 0 instead of letting it decay.
TEST(NDynamicsProcessor, SilenceKeepsTheDetectorDecaying) {
  Rig rig(2);
  rig.engine.LinkChannels = 0;
  rig.engine.keepGain = true;
  rig.Apply();
  rig.Run(Constant(2, 256, 0.8f));
  double previous = rig.states[1]->envelope;
  for (int32_t block = 0; block < 4; ++block) {
    rig.engine.ProcessSilence(128, 2, rig.states.data());
    EXPECT_LT(rig.states[1]->envelope, previous);
    previous = rig.states[1]->envelope;
  }
  EXPECT_EQ(rig.engine.gainChannelCount, 2);
  EXPECT_EQ(rig.states[1]->gainCopy[127], 1.0f);
  rig.engine.detectorOn = false;
  rig.engine.IdleChannel(*rig.states[0], 16);
  EXPECT_EQ(rig.states[0]->envelope, 0);
}

// IsQuiet changes state: it compares each envelope with the marker left by the previous call and
// then stores the new one. A channel counts as quiet when its envelope is very small or has not
// fallen since that call, so an extra call in between changes the next answer.
TEST(NDynamicsProcessor, QuietOnceTheTailsStopFalling) {
  Rig rig(2);
  rig.Apply();
  EXPECT_TRUE(rig.engine.IsQuiet(2, rig.states.data())) << "reset channels at 0";
  rig.Run(Constant(2, 256, 0.8f));
  EXPECT_TRUE(rig.engine.IsQuiet(2, rig.states.data())) << "rising, not falling";
  rig.engine.ProcessSilence(16, 2, rig.states.data());
  EXPECT_FALSE(rig.engine.IsQuiet(2, rig.states.data())) << "the tail falls";
  int32_t blocks = 0;
  // The envelope falls between calls here, so the loop can end just when the tail has become very
  // small, which the check below confirms. The bound of 1000 blocks, a third of a second, keeps a
  // stuck envelope from hanging the test.
  do {
    rig.engine.ProcessSilence(16, 2, rig.states.data());
    ++blocks;
  } while (!rig.engine.IsQuiet(2, rig.states.data()) && blocks < 1000);
  EXPECT_GT(blocks, 2);
  EXPECT_LT(rig.states[0]->envelope, 0.00001);

  // A floor holds the envelope high yet not falling: quiet.
  Rig floor(1);
  floor.engine.SuperFastAttack = true;
  floor.Apply();
  floor.Run(Constant(1, 256, 0.8f));
  EXPECT_FALSE(floor.engine.IsQuiet(1, floor.states.data()));
  for (int32_t i = 0; i < 200; ++i)
    floor.engine.ProcessSilence(256, 1, floor.states.data());
  // The result is dropped on purpose. This call stores the settled envelope as the marker, so that
  // after one more silent block the next call finds it not falling.
  floor.engine.IsQuiet(1, floor.states.data());
  floor.engine.ProcessSilence(256, 1, floor.states.data());
  EXPECT_TRUE(floor.engine.IsQuiet(1, floor.states.data()));
  EXPECT_NEAR(floor.states[0]->envelope, 0.3, 1e-9);

  // After a reset the marker is -1 again: a loud envelope keeps the owner awake.
  floor.engine.ResetChannel(*floor.states[0]);
  floor.states[0]->envelope = 0.5;
  // With the marker at -1 there is nothing to compare with, so a loud envelope counts as not
  // quiet. The second call sees the same 0.5 again, not falling, and answers true.
  EXPECT_FALSE(floor.engine.IsQuiet(1, floor.states.data()));
  EXPECT_TRUE(floor.engine.IsQuiet(1, floor.states.data()));
  floor.engine.bypass = true;
  floor.engine.ResetChannel(*floor.states[0]);
  floor.states[0]->envelope = 0.5;
  // Bypassed, even a fresh marker and a loud envelope count as quiet.
  EXPECT_TRUE(floor.engine.IsQuiet(1, floor.states.data()));
  EXPECT_TRUE(rig.engine.IsQuiet(0, rig.states.data()));
}

// Unlinked, the other channels take over the state of channel 0, so the 0.9 in channel 2 becomes
// 0.4. Fully linked, they are reset instead, and channel 0 keeps its state in both cases.
TEST(NDynamicsProcessor, SyncChannelsResetsOrCopiesFromChannelZero) {
  Rig rig(3);
  rig.engine.LinkChannels = 0;
  rig.Apply();
  rig.states[0]->envelope = 0.4;
  rig.states[0]->releaseTime = 123;
  rig.states[2]->envelope = 0.9;
  rig.engine.SyncChannels(3, rig.states.data());
  for (int32_t c = 1; c < 3; ++c) {
    EXPECT_EQ(rig.states[c]->envelope, 0.4);
    EXPECT_EQ(rig.states[c]->releaseTime, 123);
  }
  rig.engine.LinkChannels = 1;
  rig.engine.SyncChannels(3, rig.states.data());
  EXPECT_EQ(rig.states[0]->envelope, 0.4);
  for (int32_t c = 1; c < 3; ++c) {
    EXPECT_EQ(rig.states[c]->envelope, 0);
    EXPECT_EQ(rig.states[c]->quietMarker, -1);
  }
}

TEST(NDynamicsProcessor, ChannelArrayShrinksAndGrowsWithItsBuffers) {
  Rig rig(1);
  rig.engine.keepEnvelope = true;
  rig.engine.LookAheadDelay = 10;
  rig.Apply();
  // Grown one channel at a time: every move keeps the inline RMS rings valid.
  rig.settings.rmsLength = 4 / kRate;
  for (int32_t count = 1; count <= 5; ++count) {
    rig.count = count;
    rig.Apply();
    rig.Run(Noise(count, 64, 20));
  }
  EXPECT_EQ(rig.engine.channels.Capacity(), 8);
  // From here on the array is resized directly, so the rig's state pointers are stale and must not
  // be used before another Apply.
  rig.engine.SetChannelCount(7, false);
  EXPECT_EQ(rig.engine.channels.Count(), 5) << "never grows";
  rig.engine.SetChannelCount(2, false);
  EXPECT_EQ(rig.engine.channels.Count(), 2);
  EXPECT_EQ(rig.engine.channels.Capacity(), 2);
  // A negative count is taken as zero.
  rig.engine.SetChannelCount(-1, true);
  EXPECT_EQ(rig.engine.channels.Count(), 0);
  rig.engine.channels.SetCount(3);
  rig.engine.ClearChannels(false, false);
  EXPECT_EQ(rig.engine.channels.Count(), 0);
  // Clearing without the second flag keeps the storage, here room for 4 after a count of 3. With
  // the flag set, the storage goes too.
  EXPECT_EQ(rig.engine.channels.Capacity(), 4);
  rig.engine.ClearChannels(false, true);
  EXPECT_EQ(rig.engine.channels.Capacity(), 0);
}

TEST(NDynamicsProcessor, FreeStateEmptiesTheChannelsBuffers) {
  Rig rig(1);
  rig.engine.keepEnvelope = rig.engine.keepGain = true;
  rig.engine.LookAheadDelay = 100;
  rig.Apply();
  rig.Run(Noise(1, 64, 4), false, true);
  Channel& channel = *rig.states[0];
  // These two checks come first so that the zeros after FreeState show buffers that were really
  // released, not ones that never grew.
  EXPECT_GT(channel.detectorInput.Capacity(), 0);
  EXPECT_GT(channel.lookAhead.StorageCapacity(), 0);
  channel.FreeState();
  EXPECT_EQ(channel.envelopeCopy.Capacity(), 0);
  EXPECT_EQ(channel.gainCopy.Capacity(), 0);
  EXPECT_EQ(channel.detectorInput.Capacity(), 0);
  EXPECT_EQ(channel.lookAhead.StorageCapacity(), 0);
  EXPECT_EQ(channel.lookAhead.Length(), 0);
  EXPECT_EQ(channel.quietMarker, -1);
}

// A limiting curve with every part that keeps a buffer switched on: linked
// channels, look-ahead, the kept envelope and gain, the prefilter and three
// phases of the side chain, and its equaliser when asked.
void EngageEveryBuffer(Rig& rig, bool equalizer) {
  SetCurve(rig.settings.transferCurve, kLimit);
  rig.engine.LinkChannels = 0.5;
  rig.engine.LookAheadDelay = 48;
  rig.engine.keepEnvelope = rig.engine.keepGain = true;
  rig.engine.sideChain.DynamicsPsychoAcousticPrefiltering = true;
  rig.engine.sideChain.ThreePhaseFiltering = true;
  rig.engine.sideChain.SideChainEqEnabled = equalizer;
  rig.engine.SetSideChainSampleRate(kRate);
}

TEST(NDynamicsProcessor, SteadyBlocksAllocateNothing) {
  // When the counter cannot see every allocation, a count of zero would prove nothing, so the test
  // is skipped.
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP();
  Rig rig(2);
  rig.settings.curveDomain = kCurveSquareRoot;
  EngageEveryBuffer(rig, true);
  rig.Apply();
  Block x = Noise(2, 2000, 5);
  float* buffers[2] = {x[0].data(), x[1].data()};
  // The longest block comes first and again last, with a block of one sample and odd lengths
  // between, so growing back to a length already seen is covered too.
  const int32_t sizes[] = {2000, 1, 64, 1500, 512, 3, 2000};
  auto blocks = [&] {
    for (int32_t n : sizes) {
      for (bool gainOnly : {false, true})
        rig.engine.Process(buffers, buffers, nullptr, n, 2, rig.states.data(), gainOnly);
      rig.engine.ProcessSilence(n, 2, rig.states.data());
    }
  };
  blocks(); // the buffers grow to the longest block
  EXPECT_EQ(allocationtest::AllocationsDuring(blocks), 0);
}

// Set-up sizes the buffers for the announced block, the side-chain
// equaliser's channel states included, bypassed or not, so even the first
// block takes none: a bypassed one, and the reset on the audio thread that
// ends the bypass (a reset without the equaliser design).
TEST(NDynamicsProcessor, TheFirstBlockAfterSetUpAllocatesNothing) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP();
  for (bool equalizer : {false, true})
    for (bool bypassed : {false, true}) {
      SCOPED_TRACE(testing::Message() << "equaliser " << equalizer << " bypassed " << bypassed);
      Rig rig(2);
      // This must be set before Apply, because set-up sizes the buffers from it.
      rig.engine.maxBlockLength = 1024;
      EngageEveryBuffer(rig, equalizer);
      rig.engine.bypass = bypassed;
      rig.Apply();
      Block x = Noise(2, 1024, 5);
      float* buffers[2] = {x[0].data(), x[1].data()};
      // The copy is made outside the counted part, as copying settings with their curves can
      // itself allocate.
      NDynamicsSettings again(rig.settings);
      EXPECT_EQ(allocationtest::AllocationsDuring([&] {
                  rig.engine.Process(buffers, buffers, nullptr, 1024, 2, rig.states.data(), false);
                  rig.engine.bypass = false;
                  rig.engine.Setup(again, false);
                  for (NDynamicsProcessor::Channel* state : rig.states)
                    rig.engine.SetupChannel(*state);
                  for (int32_t n : {1024, 1, 700})
                    rig.engine.Process(buffers, buffers, nullptr, n, 2, rig.states.data(), false);
                }),
                0);
      // The channel's equaliser state exists exactly when the equaliser is enabled. It is looked
      // at in channel 1, so that set-up is seen to reach past the first channel.
      ASSERT_EQ(rig.engine.sideChain.SideChainEqEnabled,
                rig.states[1]->sideChain.equalizer != nullptr);
    }
}

// Driven as its owners drive it, with the side-chain equaliser's six bands
// on: the engine set up for blocks above the stack's work arrays, the
// channels sized, each reset and set up, then one block of the announced
// length on a thread that never ran one (a host's audio thread is not its
// set-up thread), in series and in both parallel modes, with a design handed
// over and not yet taken as well.
TEST(NDynamicsProcessor, OwnersSetUpLeavesTheFirstBlockOnAnAudioThreadNothingToAllocate) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP();
  constexpr int32_t kAnnounced = 4096;
  for (int32_t mode : {0, 1, 2})
    for (bool handedOver : {false, true}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " design handed over " << handedOver);
      NDynamicsSettings settings;
      settings.SetDefaults();
      settings.sampleRate = kRate;
      SetCurve(settings.transferCurve, kLimit);
      NDynamicsProcessor engine;
      engine.maxBlockLength = kAnnounced;
      engine.keepEnvelope = engine.keepGain = true;
      // The side chain is reset before the equaliser is touched, and the bands are switched on
      // before the sample rate and set-up are applied.
      engine.ResetSideChain(nullptr);
      engine.sideChain.SideChainEqEnabled = true;
      engine.sideChain.ThreePhaseFiltering = true;
      NSideChainEqualizer& equalizer = engine.sideChain.equalizer;
      equalizer.parallel = mode != 0;
      equalizer.combinationMode = mode;
      NEqBandList& bands = equalizer.GetBands();
      ASSERT_EQ(bands.Count(), 6);
      for (int32_t i = 0; i < bands.Count(); ++i)
        bands[i].enabled = true;
      engine.SetSideChainSampleRate(kRate);
      engine.Setup(settings);
      engine.channels.SetCount(2);
      Channel* states[2] = {&engine.channels[0], &engine.channels[1]};
      for (Channel* state : states) {
        engine.ResetChannel(*state);
        engine.SetupChannel(*state);
      }
      // The design is prepared after set-up, so the audio thread meets it in its first block and
      // has to take it over without allocating.
      if (handedOver) equalizer.PrepareDesign();
      Block x = Noise(2, kAnnounced, 9);
      float* buffers[2] = {x[0].data(), x[1].data()};
      // The start value of -1 can never pass as a result, so the check fails if the thread did not
      // store a count.
      int64_t allocations = -1;
      std::thread audio([&] {
        // Counting starts inside the thread, which leaves the cost of creating the thread out. The
        // join makes the count readable afterwards.
        allocations = allocationtest::AllocationsDuring([&] {
          engine.Process(buffers, buffers, nullptr, kAnnounced, 2, states, false);
          engine.ProcessSilence(kAnnounced, 2, states);
        });
      });
      audio.join();
      EXPECT_EQ(allocations, 0);
      // All six enabled bands must have reached the running filter; otherwise the zero above would
      // hold for less work than intended.
      EXPECT_EQ(equalizer.cascadeCount, 6);
    }
}

// With no samples, neither the null channel pointers nor the envelope may be touched. The envelope
// is set again after the warm-up block because that block moves it away from 0.3.
TEST(NDynamicsProcessor, EmptyBlocksChangeNothing) {
  Rig rig(1);
  rig.engine.detectorOn = false;
  rig.Apply();
  rig.states[0]->envelope = 0.3;
  rig.Run(Constant(1, 1, 0.5f)); // warm up, then n = 0 through every entry
  rig.states[0]->envelope = 0.3;
  float* out = nullptr;
  const float* in = nullptr;
  rig.engine.Process(&in, &out, nullptr, 0, 1, rig.states.data(), false);
  rig.engine.ProcessSilence(0, 1, rig.states.data());
  rig.engine.ComputeGain(*rig.states[0], out, 0);
  EXPECT_EQ(rig.states[0]->envelope, 0.3);
}

// "key=value" for every attribute, in the order written.
std::vector<std::string> Attributes(const NXmlElement& element) {
  std::vector<std::string> out;
  for (const NXmlAttribute* a = element.GetAttributes().First(); a; a = a->Next())
    out.push_back(Printable(a->GetKey().GetName()) + "=" + Printable(a->GetValue().ToString()));
  return out;
}

TEST(NDynamicsProcessor, FreshProcessorWritesItsAlwaysKeys) {
  NDynamicsProcessor engine;
  NXmlElement element;
  engine.Store(NStoreContext{NStoreContext::kWrite, &element}, true);
  const std::vector<std::string> attributes = Attributes(element);
  // Guards the begin() + 4 below, which would run past the end of a shorter list.
  ASSERT_GE(attributes.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(attributes.begin(), attributes.begin() + 4),
            (std::vector<std::string>{"LinkChannels=1", "SideChainPlay=0",
                                      "SideChainSecondaryChannel=0", "LookAheadDelay=0"}));
  // These two keys are left out while they have their default values, which fits how reading
  // treats their absence: TrueRMS on, SuperFastAttack off.
  for (const std::string& a : attributes) {
    EXPECT_EQ(a.find("TrueRMS"), std::string::npos);
    EXPECT_EQ(a.find("SuperFastAttack"), std::string::npos);
  }
}

// Reading limits the stored 1e300 to 1e15. The square of that is 1e30, still inside the float
// range of about 3.4e38, while 1e300 squared would overflow even a double.
TEST(NDynamicsProcessor, AHugeSideChainGainCannotOverflowTheDetector) {
  NXmlElement element;
  element.SetAttribute("SideChainGain", NVariant(1e300));
  Rig rig(2);
  rig.engine.Store(NStoreContext{0, &element}, true);
  EXPECT_EQ(rig.engine.sideChain.SideChainGain, 1e15);
  rig.Instant();
  rig.engine.LinkChannels = 0;
  rig.engine.SetSideChainSampleRate(kRate);
  rig.Apply();
  Block x = Noise(2, 256, 50);
  x[0][10] = x[1][20] = 0; // a zero would meet an infinite envelope
  for (const std::vector<float>& channel : rig.Run(x))
    for (float v : channel)
      ASSERT_TRUE(std::isfinite(v));
}

// Without the band the frequency limit is neither written nor read, so the reader keeps its
// default of 20. The switch itself is stored either way.
TEST(NDynamicsProcessor, SideChainKeysFollowTheProcessorsWithBand) {
  for (bool withBand : {true, false}) {
    NDynamicsProcessor engine;
    engine.sideChain.EnabledSideChain = true;
    engine.sideChain.SideChainMinF = 150;
    NXmlElement element;
    engine.Store(NStoreContext{NStoreContext::kWrite, &element}, withBand);
    EXPECT_TRUE(element.HasAttribute("EnabledSideChain"));
    EXPECT_EQ(element.HasAttribute("SideChainMinF"), withBand);
    NDynamicsProcessor read;
    read.Store(NStoreContext{0, &element}, withBand);
    EXPECT_TRUE(read.sideChain.EnabledSideChain);
    EXPECT_EQ(read.sideChain.SideChainMinF, withBand ? 150 : 20);
  }
}

TEST(NDynamicsProcessor, StoreRoundTripAndAbsentKeys) {
  NDynamicsProcessor written;
  written.LinkChannels = 0.25;
  written.SideChainPlay = true;
  written.SideChainSecondaryChannel = true;
  written.LookAheadDelay = 480;
  written.TrueRMS = false;
  written.SuperFastAttack = true;
  NXmlElement element;
  written.Store(NStoreContext{NStoreContext::kWrite, &element}, true);
  NDynamicsProcessor read;
  read.Store(NStoreContext{0, &element}, true);
  EXPECT_EQ(read.LinkChannels, 0.25);
  EXPECT_TRUE(read.SideChainPlay);
  EXPECT_TRUE(read.SideChainSecondaryChannel);
  EXPECT_EQ(read.LookAheadDelay, 480);
  EXPECT_FALSE(read.TrueRMS);
  EXPECT_TRUE(read.SuperFastAttack);

  // Reading an empty element does not treat all keys alike. The four keys that are written each
  // time leave the current value as it is when absent, while TrueRMS and SuperFastAttack go back
  // to their defaults, because absence is how those defaults are stored.
  NXmlElement empty;
  read.Store(NStoreContext{0, &empty}, true);
  EXPECT_EQ(read.LinkChannels, 0.25) << "unchanged";
  EXPECT_TRUE(read.SideChainPlay);
  EXPECT_TRUE(read.SideChainSecondaryChannel);
  EXPECT_EQ(read.LookAheadDelay, 480);
  EXPECT_TRUE(read.TrueRMS) << "absent reads as on";
  EXPECT_FALSE(read.SuperFastAttack);
}

// A stored look-ahead in samples rounds halves to even whatever the
// rounding mode.
TEST(NDynamicsProcessor, TheStoredLookAheadIgnoresTheRoundingMode) {
  UnderEveryRoundingMode([] {
    // The tie 12.5 goes to the even 12. Rounding by the current mode would also turn 12.3 into 13
    // when rounding up and 12.7 into 12 when rounding down.
    for (const auto& [stored, delay] : {std::pair{12.3, 12}, {12.7, 13}, {12.5, 12}}) {
      NXmlElement element;
      element.SetAttribute("LookAheadDelay", NVariant(stored));
      NDynamicsProcessor engine;
      engine.Store(NStoreContext{0, &element}, true);
      EXPECT_EQ(engine.LookAheadDelay, delay) << stored << " " << std::fegetround();
    }
  });
}

TEST(NDynamicsProcessor, HostileValuesLoadWithinBounds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    NVariant link, delay;
    double expectedLink;
    int32_t expectedDelay;
  };
  // Out-of-range numbers are pulled to the nearest bound, 0 or 1 for the link and 0 or 4194304 for
  // the delay. NaN leaves the preset 0.5 and 77 alone, numbers in strings are parsed first, and
  // 12.6 rounds to 13.
  const Case cases[] = {
      {NVariant(5.0), NVariant(1e12), 1, 4194304},
      {NVariant(-3.0), NVariant(-5), 0, 0},
      {NVariant(nan), NVariant(nan), 0.5, 77},
      {NVariant(NString(u"0.75")), NVariant(NString(u"99999999")), 0.75, 4194304},
      {NVariant(int32_t{1}), NVariant(int32_t{1000}), 1, 1000},
      {NVariant(0.4), NVariant(12.6), 0.4, 13},
  };
  for (const Case& c : cases) {
    NXmlElement element;
    element.SetAttribute("LinkChannels", c.link);
    element.SetAttribute("LookAheadDelay", c.delay);
    NDynamicsProcessor engine;
    engine.LinkChannels = 0.5;
    engine.LookAheadDelay = 77;
    engine.Store(NStoreContext{0, &element}, true);
    EXPECT_EQ(engine.LinkChannels, c.expectedLink) << Printable(c.link.ToString());
    EXPECT_EQ(engine.LookAheadDelay, c.expectedDelay) << Printable(c.delay.ToString());
  }
}

} // namespace

namespace {

// With the band limits on, the output is the side-chain source at its gain of 2. With them off,
// the normal path runs and the halving curve gives 0.5. The detector sees the source at twice its
// level in both cases, which the kept envelope shows.
TEST(NDynamicsProcessor, SideChainPlayOutputsTheFilteredSourceOnlyWithTheBandLimitsOn) {
  for (bool enabled : {true, false}) {
    Rig rig(2);
    rig.Instant();
    SetCurve(rig.settings.transferCurve, kHalf);
    rig.engine.SideChainPlay = true;
    rig.engine.sideChain.EnabledSideChain = enabled;
    rig.engine.sideChain.SideChainGain = 2;
    rig.engine.sideChain.ThreePhaseFiltering = true; // skipped while listening
    rig.engine.keepEnvelope = true;
    rig.engine.LinkChannels = 0;
    rig.engine.SetSideChainSampleRate(kRate);
    rig.Apply();
    const Block x = Noise(2, 256, 30);
    const Block y = rig.Run(x);
    for (int32_t c = 0; c < 2; ++c) {
      for (size_t i = 0; i < 256; ++i) {
        ASSERT_NEAR(y[c][i], x[c][i] * (enabled ? 2.0f : 0.5f), 1e-6) << enabled;
        ASSERT_NEAR(rig.states[c]->envelopeCopy[int32_t(i)], std::fabs(2 * x[c][i]), 1e-5)
            << "the detector hears the unrectified source";
      }
    }
  }
}

TEST(NDynamicsProcessor, SecondaryChannelDetectsTheSideChainInput) {
  Rig rig(1);
  rig.Instant();
  SetCurve(rig.settings.transferCurve, kLimit);
  rig.engine.SideChainSecondaryChannel = true;
  rig.Apply();
  const Block side = Constant(1, 64, 0.5f);
  const Block y = rig.Run(Constant(1, 64, 0.05f), false, false, &side);
  for (float v : y[0])
    ASSERT_NEAR(v, 0.05f * 0.2f, 1e-6);
  rig.engine.SideChainSecondaryChannel = false; // in use only from the next set-up
  EXPECT_NEAR(rig.Run(Constant(1, 64, 0.05f), false, false, &side)[0][63], 0.01f, 1e-6);
  rig.Apply();
  EXPECT_NEAR(rig.Run(Constant(1, 64, 0.05f), false, false, &side)[0][63], 0.05f, 1e-6);
}

TEST(NDynamicsProcessor, SilenceClearsTheSideChainStagesThatAreOn) {
  Rig rig(1);
  rig.engine.sideChain.DynamicsPsychoAcousticPrefiltering = true;
  rig.engine.SetSideChainSampleRate(kRate);
  rig.Apply();
  rig.Run(Noise(1, 256, 40));
  // The reference points into the channel itself, so the channel array must not be resized between
  // the two comparisons.
  const auto& state = rig.states[0]->sideChain.psychoAcoustic[0];
  const NBiquadState zero{};
  // The noise must first leave something in the filter; otherwise finding zeros after the silence
  // would show nothing.
  ASSERT_NE(std::memcmp(&state, &zero, sizeof state), 0);
  rig.engine.ProcessSilence(64, 1, rig.states.data());
  EXPECT_EQ(std::memcmp(&state, &zero, sizeof state), 0);
}

// A 4:1 curve built on power levels, read in the square-root domain, on a
// steady sine whose RMS the detector averages over whole periods.
TEST(NDynamicsProcessor, SteadySineSettlesAtTheCurvesStaticLevel) {
  // The bend of the curve lies at an amplitude of 0.01, or -40 dB. An RMS of 1 is 40 dB above it
  // and leaves 40 / 4 = 10 dB, giving -30 dB. At the bend, and 20 dB below it, the level stays as
  // it was.
  const std::pair<double, double> cases[] = {{1.0, -30.0}, {0.01, -40.0}, {0.001, -60.0}};
  for (auto [rms, expectedDb] : cases) {
    Rig rig(2);
    rig.settings.curveDomain = kCurveSquareRoot;
    rig.settings.rmsLength = 0.02; // 20 periods of 1 kHz
    while (rig.settings.transferCurve.PointCount() > 0)
      rig.settings.transferCurve.RemovePoint(0, false, false);
    const TransferSegment segment{0.01, 4, 0, 96, true};
    BuildTransferCurve(&segment, 1, nullptr, rig.settings.transferCurve, 0, false);
    rig.Apply();
    const int32_t n = 512;
    double power = 0;
    // 94 blocks of 512 samples are about one second, which gives the detector time to settle
    // before the last block is measured.
    for (int32_t block = 0; block < 94; ++block) {
      Block x(2, std::vector<float>(n));
      // The factor sqrt(2) turns the wanted RMS into the sine's peak. The phase runs on from block
      // * n + i, so there is no jump between blocks.
      for (int32_t i = 0; i < n; ++i)
        x[0][i] = x[1][i] = float(rms * std::numbers::sqrt2 *
                                  std::sin(2 * std::numbers::pi * 1000 * (block * n + i) / kRate));
      const Block y = rig.Run(x);
      // Just the last 480 samples count, exactly ten periods, so the mean power does not depend on
      // the phase at which the window starts.
      if (block == 93)
        for (int32_t i = n - 480; i < n; ++i)
          power += double(y[0][i]) * y[0][i] / 480;
    }
    EXPECT_NEAR(10 * std::log10(power), expectedDb, 0.1) << rms;
  }
}

} // namespace

namespace {

// A 0.5 sine at 1 kHz in both channels, one NaN or +Inf in channel 0, then
// clean blocks: the gains are finite throughout and within 0.1 dB of a clean
// run's once one release time and the RMS length have passed, for every law
// with the RMS stage off, averaging or smoothing, and with the detector off.
TEST(NDynamicsProcessor, ABadSampleIsForgottenWithinOneReleaseTime) {
  constexpr double kRelease = 0.05;
  constexpr int32_t kBad = 300;
  constexpr int32_t kBlock = 512;
  struct Case {
    int32_t law;
    double rmsLength;
    bool trueRMS;
    bool detectorOn;
  };
  // The detector-off case stands alone with one law. The loop adds three RMS settings for each
  // law: length 0 for off, then 0.01 s averaged and 0.01 s smoothed.
  std::vector<Case> cases = {{kLawFast, 0, true, false}};
  for (int32_t law = 0; law < kDetectorLawCount; ++law)
    for (auto [length, average] : {std::pair{0.0, true}, {0.01, true}, {0.01, false}})
      cases.push_back({law, length, average, true});
  Block x(2, std::vector<float>(8192));
  for (size_t i = 0; i < x[0].size(); ++i)
    x[0][i] = x[1][i] = float(0.5 * std::sin(2 * std::numbers::pi * 1000 * double(i) / kRate));
  for (const Case& c : cases)
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), HUGE_VALF}) {
      SCOPED_TRACE(::testing::Message()
                   << "law " << c.law << ", RMS " << c.rmsLength << " " << c.trueRMS
                   << ", detector " << c.detectorOn << ", " << bad);
      Rig clean(2), dirty(2);
      for (Rig* rig : {&clean, &dirty}) {
        SetCurve(rig->settings.transferCurve, kLimit);
        rig->settings.release = kRelease;
        rig->settings.rmsLength = c.rmsLength;
        rig->settings.attackMode = rig->settings.releaseMode = c.law;
        rig->engine.TrueRMS = c.trueRMS;
        rig->engine.detectorOn = c.detectorOn;
        rig->Apply();
      }
      // The bad sample's position plus release and RMS length in samples: 300 + 2400 = 2700
      // without RMS, and 300 + 2880 = 3180 with 0.01 s of it.
      const int32_t settled = kBad + int32_t((kRelease + c.rmsLength) * kRate);
      for (int32_t start = 0; start < 8192; start += kBlock) {
        Block in(2);
        for (int32_t k = 0; k < 2; ++k)
          in[k].assign(x[k].begin() + start, x[k].begin() + start + kBlock);
        // The clean rig must run before the bad sample is written, because both rigs read the same
        // block. kBad lies inside the first block, so the block at start 0 is the one that gets
        // it.
        const Block want = clean.Run(in, true);
        if (start == 0) in[0][kBad] = bad;
        const Block got = dirty.Run(in, true);
        for (int32_t i = 0; i < kBlock; ++i) {
          ASSERT_TRUE(std::isfinite(got[1][i])) << start + i;
          if (start + i >= settled) {
            ASSERT_LE(std::fabs(20 * std::log10(got[1][i] / want[1][i])), 0.1) << start + i;
          }
        }
        ASSERT_TRUE(std::isfinite(dirty.states[0]->envelope));
      }
    }
}

// Apply has already sized the tables, so a second Setup with curves of the same size must fit into
// them. The make-up amount is set so that its part of the set-up is counted too.
TEST(NDynamicsProcessor, RepeatedSetupWithCurvesOfTheSameSizeAllocatesNothing) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP();
  for (int32_t domain = 0; domain < 3; ++domain) {
    Rig rig(2);
    SetCurve(rig.settings.transferCurve, {{0, 0}, {0.1, 0.1}, {1, 0.25}, {1000, 0.25}});
    rig.settings.curveDomain = domain;
    rig.settings.makeUpAmount = 0.5;
    rig.Apply();
    NDynamicsSettings again(rig.settings);
    EXPECT_EQ(allocationtest::AllocationsDuring([&] { rig.engine.Setup(again); }), 0) << domain;
  }
}

} // namespace

// A reset forgets the delayed audio but keeps the line's storage, so that a
// line reserved at set-up is reused by every later reset without allocating.
TEST(NDynamicsProcessor, ResetKeepsTheLookAheadStorageAndSilencesIt) {
  Rig rig(1);
  rig.engine.LookAheadDelay = 100;
  rig.Apply();
  Channel& channel = *rig.states[0];
  // The reserve goes well beyond the current delay of 100, which leaves room for the 3000 asked
  // for after the reset.
  channel.lookAhead.Reserve(4000);
  rig.Run(Constant(1, 256, 0.5f));
  const int64_t blocks = allocationtest::AllocationsDuring([&] {
    rig.engine.ResetChannel(channel);
    rig.engine.LookAheadDelay = 3000;
    rig.engine.SetupChannel(channel);
  });
  // Just the count depends on the counter seeing every allocation, so the checks below still run
  // when it does not.
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(blocks, 0);
  }
  EXPECT_GE(channel.lookAhead.StorageCapacity(), 4000);
  // The block of 256 samples is shorter than the new delay of 3000, so what comes out is purely
  // what the line held after the reset. Any 0.5 left from the earlier run would show up as a
  // non-zero sample.
  const Block out = rig.Run(Constant(1, 256, 0.5f));
  for (int32_t i = 0; i < 256; ++i)
    ASSERT_EQ(out[0][i], 0.0f) << "the reset line delays silence, sample " << i;
}
