// The limiter module: parameter sets by kind, the engine set-up at reset,
// latency, the ceiling and the saturation stage, processing states and the
// stored settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AllocationCounter.h"
#include "FakeMeters.h"
#include "FakeModularParent.h"
#include "TestText.h"
#include "WaitUntil.h"
#include "core/containers/NVariant.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "modules/frame/NModuleProductNames.h"
#include "modules/limiter/NDynamicsPlugin.h"

namespace {

// The module is already constructed when this constructor's body runs, so its own constructor
// cannot know the kind. The product name goes into the parent before Adopt, so the module meets a
// parent whose kind is settled. With a null kind the name is left alone and the tests get the full
// limiter rather than the band set.
struct LimiterRig {
  explicit LimiterRig(const char* parentKind = nullptr, double rate = 48000, int32_t channels = 2,
                      uint8_t inheritedF = 0)
      : parent(6, inheritedF) {
    if (parentKind) parent.SetProductName(0, NString::FromAnsi(parentKind));
    parent.Adopt(module, channels, rate);
  }
  // Sets a value as the host does and lets the next block reset the engine.
  void Set(NParameterDouble& parameter, double value) {
    // The value alone reaches what a block reads directly, such as the dry/wet amount. What is
    // derived at reset, such as the threshold level and the latency, also needs the request, and
    // changes only when the next block runs.
    SetValue(parameter, value);
    RequestPluginReset(module);
  }
  // The length comes from the input block, so the output must hold at least as many samples, and
  // both need the module's channel count.
  void Run(ModuleBlock& in, ModuleBlock& out) {
    module.ProcessBlock(in.Channels(), out.Channels(), in.samples, nullptr);
  }
  // Declared before the module on purpose: members are destroyed in reverse order, so the parent
  // outlives the module that points to it.
  FakeModularParent parent;
  NDynamicsPlugin module{NPluginDescription{}};
};

// Pairs the display name with the short id, because neither identifies a parameter alone: the full
// set has two called "Threshold", and the id "saturation" is "Dry/Wet" there but "Saturation" in a
// band.
std::vector<std::pair<std::string, std::string>> NamesAndIds(NDynamicsPlugin& module) {
  std::vector<std::pair<std::string, std::string>> names;
  NArray<NParameterBase*>& parameters = module.GetOwnParameters();
  for (int32_t i = 0; i < parameters.Count(); ++i)
    names.emplace_back(Printable(parameters[i]->GetName(false)),
                       Printable(parameters[i]->GetShortName()));
  return names;
}

bool HasParameter(const std::vector<std::pair<std::string, std::string>>& names, const char* name,
                  const char* id) {
  return std::find(names.begin(), names.end(), std::pair<std::string, std::string>(name, id)) !=
         names.end();
}

// Largest absolute sample over the first channels of the block, which must have at least that
// many. A NaN compares false and so leaves the peak as it was.
float Peak(ModuleBlock& block, int32_t channels) {
  float peak = 0;
  for (int32_t c = 0; c < channels; ++c)
    for (float x : block[c])
      peak = std::max(peak, std::fabs(x));
  return peak;
}

// Counts the latency events that carry the recheck flag and ignores the others. It derives from
// NEventTarget so that it can be connected to the module's event.
struct RecheckCounter : NEventTarget {
  void On(NLatencyChangeData& data) { rechecks += data.recheck ? 1 : 0; }
  int rechecks = 0;
};

} // namespace

TEST(NDynamicsPlugin, ParameterSetsByKind) {
  LimiterRig full;
  const auto f = NamesAndIds(full.module);
  EXPECT_FALSE(full.module.IsBandSet());
  for (const auto& [name, id] :
       std::vector<std::pair<const char*, const char*>>{{"Input gain", "gain"},
                                                        {"Ceiling", "ceiling"},
                                                        {"Threshold", "threshold1"},
                                                        {"Knee size", "kneesize1"},
                                                        {"Attack", "attack"},
                                                        {"Look-ahead", "LookAheadRatio"},
                                                        {"Character", "character"},
                                                        {"Dry/Wet", "saturation"},
                                                        {"Threshold", "saturationthreshold"},
                                                        {"Mode", "saturationmode"}})
    EXPECT_TRUE(HasParameter(f, name, id)) << name << " " << id;
  // These two belong to the band set. The full limiter has a ceiling and an input gain where a
  // band has an output gain and a plain "threshold".
  EXPECT_FALSE(HasParameter(f, "Output gain", "outputgain"));
  EXPECT_FALSE(HasParameter(f, "Threshold", "threshold"));
  EXPECT_EQ(full.module.saturationMode.GetValue().GetItemCount(), 9);

  // Both product names must select the same band set, so every check runs for each of them.
  for (const char* kind : {kMultibandLimiterProductName, kMaximizerProductName}) {
    LimiterRig band(kind);
    const auto b = NamesAndIds(band.module);
    EXPECT_TRUE(band.module.IsBandSet()) << kind;
    EXPECT_TRUE(HasParameter(b, "Threshold", "threshold")) << kind;
    EXPECT_TRUE(HasParameter(b, "Output gain", "outputgain")) << kind;
    EXPECT_TRUE(HasParameter(b, "Saturation", "saturation")) << kind;
    EXPECT_FALSE(HasParameter(b, "Ceiling", "ceiling")) << kind;
    EXPECT_FALSE(HasParameter(b, "Dry/Wet", "saturation")) << kind;
    EXPECT_FALSE(HasParameter(b, "Input gain", "gain")) << kind;
  }
}

TEST(NDynamicsPlugin, ResetSetsThresholdMaximizeAndLatency) {
  LimiterRig l;
  // Asked before any block has run, so this is the latency of a fresh module, not one left by a
  // reset.
  EXPECT_EQ(l.module.GetInternalLatency(), 0) << "attack and hold 0";
  l.Set(l.module.limitThreshold, 0.5);
  l.Set(l.module.attack, 0.1);
  l.Set(l.module.lookAhead, 4);
  ModuleBlock in(2, 64), out(2, 64);
  // Set only requested the reset. It is carried out inside this block, so the checks below have to
  // come after it.
  l.Run(in, out);
  // A parameter value of 0.5 gives a level of 0.25, and the make-up gain is its inverse, 1 / 0.25
  // = 4.
  EXPECT_DOUBLE_EQ(l.module.GetThresholdLevel(), 0.25);
  EXPECT_NEAR(l.module.GetEngine().outputGain, 4, 1e-9) << "the threshold made up to full scale";
  // Attack times look-ahead times rate, with the hold still 0: 0.1 x 4 x 48000 = 19200 samples.
  EXPECT_EQ(l.module.GetInternalLatency(), 19200);

  LimiterRig at441(nullptr, 44100);
  at441.Set(at441.module.peakHold, 0.01);
  at441.Run(in, out);
  // The hold counts at the module's own rate: 0.01 x 44100 = 441, where 48000 would give 480.
  EXPECT_EQ(at441.module.GetInternalLatency(), 441);
}

TEST(NDynamicsPlugin, LookAheadParametersAskForOneLatencyRecheckEach) {
  LimiterRig l;
  RecheckCounter counter;
  l.module.GetLatencyChangedEvent().Connect(counter, &RecheckCounter::On);
  // The values are applied directly, with no reset request and no block, so the events counted
  // come from the parameter changes themselves. Release is in the list to show that moving it asks
  // for nothing.
  for (NParameterDouble* p : std::initializer_list<NParameterDouble*>{
           &l.module.attack, &l.module.peakHold, &l.module.lookAhead, &l.module.release})
    p->ApplyNormalized(0.5);
  EXPECT_EQ(counter.rechecks, 3) << "attack, peak hold and look-ahead; not release";
}

TEST(NDynamicsPlugin, BandThresholdAboveFullScaleLimitsInsteadOfBoosting) {
  LimiterRig band(kMultibandLimiterProductName);
  band.Set(band.module.threshold, 12);
  ModuleBlock in = SineBlock(2, 512, 48000, 1000), out(2, 512);
  band.Run(in, out);
  // About 3.98, well above the sine's peak of 0.5, so the limiter has nothing to reduce. Made up
  // to full scale as in the full limiter, the block would shrink to about a quarter, far outside
  // the tolerance of 1e-4.
  const double c = std::exp(12 * 0.11512925464970228);
  EXPECT_NEAR(band.module.GetThresholdLevel(), c, 1e-9);
  for (int32_t i = 0; i < 512; ++i)
    ASSERT_NEAR(out[0][i], in[0][i], 1e-4) << "below the threshold level the band is unchanged";
}

TEST(NDynamicsPlugin, BandSaturationOffPassesTheEngineUnclamped) {
  LimiterRig band(kMultibandLimiterProductName);
  band.Set(band.module.outputGain, 12);
  ModuleBlock in = SineBlock(2, 256, 48000, 500), out(2, 256);
  // The first block carries out the reset. The second overwrites the output, so the peak is
  // measured on a block that ran wholly with the new gain.
  band.Run(in, out);
  band.Run(in, out);
  EXPECT_GT(Peak(out, 2), 1.0f) << "no clamp and no ceiling after a band";
}

TEST(NDynamicsPlugin, CeilingIsTheMeterLevelAndIsNeverExceeded) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-4, 4);
  // All of these go far beyond the ceiling. The fs/48 sine repeats every 48 samples and lands
  // exactly on its crest, for instance at sample 12; the bursts alternate 300 quiet samples with
  // 300 loud ones. The noise ignores the index and draws anew at each call, so its two channels
  // differ, while the fixed seed keeps runs repeatable.
  struct Signal {
    const char* what;
    std::function<float(int32_t)> sample;
  } signals[] = {
      {"sine", [](int32_t i) { return static_cast<float>(3 * std::sin(i * 0.05)); }},
      {"sine at fs/48", [](int32_t i) { return static_cast<float>(3 * std::sin(i * M_PI / 24)); }},
      {"bursts",
       [](int32_t i) { return (i / 300) % 2 ? static_cast<float>(8 * std::sin(i * 0.3)) : 0.01f; }},
      {"noise", [&](int32_t) { return noise(random); }},
      {"impulses", [](int32_t i) { return i % 997 == 0 ? 20.0f : 0.0f; }},
  };
  for (double rate : {48000.0, 44100.0, 96000.0}) {
    for (const Signal& s : signals) {
      for (double lookAhead : {0.0, 1.0}) {
        LimiterRig l(nullptr, rate);
        l.Set(l.module.ceiling, -6);
        l.Set(l.module.attack, 0.002);
        l.Set(l.module.lookAhead, lookAhead);
        l.Set(l.module.saturation, 0.7);
        float peak = 0;
        // The index runs on across blocks, so the signal has no seam at block edges. 20 x 256 =
        // 5120 samples take in six impulses, at 0, 997 and so on to 4985. The first block counts
        // towards the peak too, so the ceiling has to hold right from the reset.
        for (int32_t block = 0; block < 20; ++block) {
          ModuleBlock in(2, 256), out(2, 256);
          for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < 256; ++i)
              in[c][i] = s.sample(block * 256 + i);
          l.Run(in, out);
          peak = std::max(peak, Peak(out, 2));
        }
        EXPECT_FLOAT_EQ(static_cast<float>(l.module.GetMeterLevel()), 0.5011872f);
        // Compared without a tolerance: -6 dB is 10^(-6/20) = 0.5011872, and not even a rounding
        // step above it is accepted.
        EXPECT_LE(peak, 0.5011872f) << s.what << " look-ahead " << lookAhead << " at " << rate;
      }
    }
  }
}

// A band (no clamp after it) with and without look-ahead: the gain is down
// by the time the delayed burst arrives.
TEST(NDynamicsPlugin, LookAheadReducesABurstsFirstDelayedPeak) {
  // Indexed by the look-ahead used, 0 or 1.
  float first[2];
  for (int32_t k = 0; k < 2; ++k) {
    LimiterRig l(kMultibandLimiterProductName);
    l.Set(l.module.attack, 0.001);
    l.Set(l.module.lookAhead, k);
    ModuleBlock silence(2, 256), out(2, 256);
    // Takes the reset and fills the delay with silence, so the burst in the next block meets an
    // engine that already has its look-ahead and a gain that nothing has pulled down.
    l.Run(silence, out);
    ModuleBlock burst(2, 256, 3.0f), hit(2, 256);
    l.Run(burst, hit);
    // The burst's first sample leaves the module after the latency: at index 0 without look-ahead,
    // and at 0.001 x 1 x 48000 = 48 with it. The index must stay below the block's 256 samples,
    // which limits how far attack and look-ahead can be raised here.
    first[k] = std::fabs(hit[0][l.module.GetInternalLatency()]);
  }
  EXPECT_GT(first[0], 2.0f) << "without look-ahead the attack lets the first peak through";
  EXPECT_LT(first[1], first[0] * 0.75f);
}

TEST(NDynamicsPlugin, ResizeFollowsTheCapacityRuleAndResetsEveryChannel) {
  LimiterRig l;
  NDynamicsProcessor engine;
  LimiterProcessingState state;
  struct Step {
    int32_t count, capacity;
  };
  // One state goes through both lists, so the counts run 2, 3, 5, 2. The capacity is rounded up, 3
  // to 4 and 5 to 8, and comes back down to 2 at the last step.
  for (const auto& steps : {std::vector<Step>{{2, 2}, {3, 4}}, std::vector<Step>{{5, 8}, {2, 2}}}) {
    for (const Step& step : steps) {
      // Dirties the channels left by the step before, so that a Resize which kept old contents
      // would show in the envelope check.
      for (int32_t c = 0; c < state.ChannelCount(); ++c)
        state.channels[c].envelope = 0.5;
      state.Resize(step.count, engine);
      EXPECT_EQ(state.channels.Capacity(), step.capacity) << step.count;
      EXPECT_EQ(state.pointers.Count(), step.count);
      for (int32_t c = 0; c < step.count; ++c) {
        // The pointers refer into the channel array, so they have to be rebuilt whenever its
        // storage moves.
        EXPECT_EQ(state.pointers[c], &state.channels[c]);
        EXPECT_EQ(state.channels[c].envelope, 0) << "reset";
        EXPECT_EQ(state.channels[c].quietMarker, -1);
      }
    }
  }
}

TEST(NDynamicsPlugin, VoiceStatesEachRampAndFeedNoMeter) {
  LimiterRig l;
  std::vector<unsigned char> memory[2];
  LimiterProcessingState* states[2];
  for (int32_t v = 0; v < 2; ++v) {
    // With null the call only tells how many bytes a state needs. It is then called on the memory
    // itself, before InitProcessingState prepares the state for use.
    memory[v].resize(l.module.GetProcessingStateSize(nullptr));
    states[v] = reinterpret_cast<LimiterProcessingState*>(memory[v].data());
    ASSERT_EQ(l.module.GetProcessingStateSize(states[v]),
              static_cast<int32_t>(sizeof(LimiterProcessingState)));
    ASSERT_TRUE(l.module.InitProcessingState(NMIDINoteEvent(), states[v]));
    EXPECT_EQ(states[v]->ChannelCount(), 2);
  }
  // Set without a reset request, so the voices meet the new amount as a change to ramp to, each
  // from its own previousAmount. If the ramp were kept in the module, the first voice would use it
  // up for the second.
  SetValue(l.module.saturation, 1);
  NModulationContext context;
  for (int32_t v = 0; v < 2; ++v) {
    ModuleBlock in = SineBlock(2, 64, 48000, 300), out(2, 64);
    l.module.ProcessState(context, states[v], in.Channels(), out.Channels(), 64, false);
    EXPECT_EQ(states[v]->previousAmount, 1) << "voice " << v << " ramped to the new amount";
  }
  EXPECT_EQ(l.module.GetState().previousAmount, 0) << "the module's own state did not move";
  // The states live in plain byte vectors, which free the memory without running a destructor, so
  // it is called by hand while the bytes still exist.
  for (LimiterProcessingState* state : states)
    state->~LimiterProcessingState();
}

TEST(NDynamicsPlugin, StoreRules) {
  LimiterRig l;
  NXmlElement written("limiter");
  l.module.Store(NStoreContext{NStoreContext::kWrite, &written});
  EXPECT_FALSE(written.HasAttribute("TrueHold")) << "written only when off";
  ASSERT_TRUE(written.HasAttribute("AttackMode"));
  // GetAttribute takes no name: it reads the attribute that the HasAttribute call just before it
  // found. A lookup of another name between the two would change what is read here.
  EXPECT_EQ(Printable(written.GetAttribute().ToString()), "Fast");
  EXPECT_EQ(written.FindSubItem("CustomShapes"), nullptr) << "both modes below Custom";

  // An absent attribute gives each mode its own result, Fast for attack and Slow for release,
  // while an unknown name such as "nonsense" reads as Fast. Names match whatever their case.
  struct Case {
    const char* attack; // null: absent
    const char* release;
    int32_t attackMode, releaseMode;
  } cases[] = {
      {nullptr, nullptr, kLawFast, kLawSlow},
      {"", "", kLawFast, kLawFast},
      {"Slowest", "Extreme", kLawSlowest, kLawExtreme},
      {"custom (LOGARITHMIC)", "nonsense", kLawCustomLogarithmic, kLawFast},
  };
  // All cases load into the same module, and the custom one has to stay last: the earlier ones
  // expect a shape that was never loaded, and the write after the loop relies on the custom attack
  // mode and the TrueHold of false that the last load leaves behind.
  for (const Case& c : cases) {
    NXmlElement element("limiter");
    if (c.attack) element.SetAttribute("AttackMode", NVariant(NString::FromAnsi(c.attack)));
    if (c.release) element.SetAttribute("ReleaseMode", NVariant(NString::FromAnsi(c.release)));
    element.SetAttribute("TrueHold", NVariant(false));
    NXmlElement& stored = element.AddSubItem("CustomShapes").AddSubItem("CustomAttackShape");
    stored.SetAttribute("ENVPRESET", NVariant(int32_t{1}));
    l.module.Store(NStoreContext{0, &element});
    EXPECT_EQ(l.module.AttackMode, c.attackMode) << (c.attack ? c.attack : "absent");
    EXPECT_EQ(l.module.ReleaseMode, c.releaseMode) << (c.release ? c.release : "absent");
    EXPECT_FALSE(l.module.TrueHold);
    // The custom laws come after kLawExtreme in the enumeration, so one comparison tells them from
    // the built-in ones.
    const bool custom = c.attackMode > kLawExtreme;
    const NEnvelope& shape = l.module.GetEngine().attackShape;
    // Compared for equality, not just truth, so it checks both ways: the stored preset, two points
    // with the first at mid-height, must appear with a custom mode and must not appear without
    // one.
    EXPECT_EQ(shape.PointCount() == 2 && shape.Point(0).Y == (shape.MinY + shape.MaxY) / 2, custom)
        << "the custom shape is read only with a custom mode";
  }
  NXmlElement again("limiter");
  l.module.Store(NStoreContext{NStoreContext::kWrite, &again});
  EXPECT_TRUE(again.HasAttribute("TrueHold"));
  EXPECT_FALSE(again.GetAttribute().ToBool());
  ASSERT_NE(again.FindSubItem("CustomShapes"), nullptr) << "the attack mode is custom";
}

// Varied blocks with resets between them: the block path, the resets and the
// idle step take no heap block.
TEST(NDynamicsPlugin, VariedBlocksAndResetsAllocateNothing) {
  // A zero count proves something only where the counter sees every heap block, so elsewhere the
  // test is skipped.
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP();
  LimiterRig l;
  l.Set(l.module.attack, 0.01);
  l.Set(l.module.saturation, 0.5);
  ModuleBlock in = SineBlock(2, 1024, 48000, 440), out(2, 1024);
  l.Run(in, out); // warms the pooled work arrays
  std::mt19937 random(3);
  const int64_t blocks = allocationtest::AllocationsDuring([&] {
    for (int32_t k = 0; k < 1000; ++k) {
      const int32_t n = 1 + static_cast<int32_t>(random() % 1024);
      // 7 shares no factor with the moduli below, so the 143 passes through here take each
      // parameter through all its listed values, for instance the ceiling from 0 to -12. The reset
      // itself happens in the ProcessBlock that follows.
      if (k % 7 == 0) {
        SetValue(l.module.attack, (k % 11) / 110.0);
        SetValue(l.module.peakHold, (k % 5) / 100.0);
        SetValue(l.module.lookAhead, (k % 9) / 2.0);
        SetValue(l.module.kneeSize, (k % 3) / 2.0);
        SetValue(l.module.saturation, (k % 4) / 3.0);
        SetValue(l.module.ceiling, -(k % 13));
        RequestPluginReset(l.module);
      }
      // The index goes up to 950 and stays inside the 1024 samples. The NaNs are not cleared
      // again, so later blocks keep meeting them; the one at index 0 is in every block, since n is
      // at least 1.
      if (k % 50 == 0) in[0][k] = std::nanf("");
      l.module.ProcessBlock(in.Channels(), out.Channels(), n, nullptr);
      if (k % 100 == 0) l.module.ProcessIdle(n);
    }
  });
  EXPECT_EQ(blocks, 0);
}

// A load of drawn custom shapes or of a side-chain equaliser: the shapes are
// compiled and the equaliser's channel states made by the load itself, so
// the reset of the next block, on the audio thread, takes no heap block.
TEST(NDynamicsPlugin, TheFirstBlockAfterALoadAllocatesNothing) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP();
  NXmlElement shapes("limiter");
  {
    // Both modes must be custom, or the load would leave the drawn shapes unread.
    shapes.SetAttribute("AttackMode", NVariant(NString("Custom")));
    shapes.SetAttribute("ReleaseMode", NVariant(NString("Custom (logarithmic)")));
    NEnvelope drawn;
    drawn.MinY = 0, drawn.MaxY = 4;
    // 24 points from x = 0 to 1, with heights stepping through 0.5 to 3.3, inside the range of 0
    // to 4 set above.
    for (int32_t i = 0; i < 24; ++i)
      drawn.AddNewPoint(i / 23.0, 0.5 + (i % 5) * 0.7, 0);
    NXmlElement& stored = shapes.AddSubItem("CustomShapes");
    drawn.Store(NStoreContext{NStoreContext::kWrite, &stored.AddSubItem("CustomAttackShape")},
                true);
    drawn.Store(NStoreContext{NStoreContext::kWrite, &stored.AddSubItem("CustomReleaseShape")},
                true);
  }
  NXmlElement equalizer("limiter");
  equalizer.SetAttribute("EnabledSideChain", NVariant(true));
  equalizer.SetAttribute("SideChainEqEnabled", NVariant(true));
  const struct {
    const char* name;
    NXmlElement* loaded;
  } cases[] = {{"custom shapes", &shapes}, {"side-chain equaliser", &equalizer}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case, so that nothing made by one load can hide an allocation that the
    // other needs.
    LimiterRig l;
    ModuleBlock in = SineBlock(2, 1024, 48000, 440), out(2, 1024);
    l.Run(in, out); // warms the pooled work arrays
    // Loaded after the warm-up and outside the counted section: whatever the load allocates is
    // allowed, and only the block after it must take nothing.
    l.module.Store(NStoreContext{0, c.loaded});
    EXPECT_EQ(allocationtest::AllocationsDuring([&] { l.Run(in, out); }), 0);
    const NDynamicsProcessor& engine = l.module.GetEngine();
    EXPECT_NEAR(engine.attackShapeCurve.ValueAtWithoutCache(0.5), engine.attackShape.ValueAt(0.5),
                1e-9)
        << "the loaded shape is the one the laws read";
  }
}

// Bypassed, once the crossfade is over, the output is the input delayed by
// the look-ahead, sample for sample: the dry lines built for the latency at
// set-up, not a pass through the limiter.
TEST(NDynamicsPlugin, BypassIsTheInputDelayedByTheLatencyBitForBit) {
  // The latency is the hold alone, 0.01 x 44100 = 441.
  constexpr int32_t kBlock = 256, kLatency = 441;
  LimiterRig l(nullptr, 44100);
  l.Set(l.module.attack, 0.005);
  l.Set(l.module.peakHold, 0.01);
  std::mt19937 random(11);
  std::uniform_real_distribution<float> noise(-3, 3);
  std::vector<float> history[2];
  // Each noise sample goes into the input and the history in the same step, so the history holds
  // the whole input since the first block and can be compared at any delay.
  const auto run = [&](ModuleBlock& out) {
    ModuleBlock in(2, kBlock);
    for (int32_t c = 0; c < 2; ++c)
      for (float& x : in[c])
        history[c].push_back(x = noise(random));
    l.Run(in, out);
  };
  ModuleBlock out(2, kBlock);
  run(out); // the reset sets the look-ahead
  ASSERT_EQ(l.module.GetInternalLatency(), kLatency);
  // Has to follow the first block: only that block's reset gives the latency of 441, and the dry
  // lines take their length from the latency found here.
  l.module.Setup(); // a hosted module's lines follow its latency at set-up
  ASSERT_EQ(l.module.GetLatency(), kLatency);
  l.module.SetBypass(true);
  // The crossfade lasts 44100 / 20 = 2205 samples, so ten blocks of 256 cover it and nine would
  // too, but eight would not.
  for (int32_t k = 0; k < 10; ++k) // 2560 samples: past the 1/20 s crossfade
    run(out);
  for (int32_t k = 0; k < 8; ++k) {
    run(out);
    // The block just run began kBlock samples before the end of the history, and its output lies
    // kLatency further back. At the first check the history holds 12 x 256 = 3072 samples, so
    // start is 3072 - 256 - 441 = 2375.
    const auto start = static_cast<int32_t>(history[0].size()) - kBlock - kLatency;
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(out[c][i], history[c][start + i]) << "channel " << c << " sample " << i;
  }
}

// A dry limiter, a wet one and one moved from dry to wet after a block see
// the same input: in the block after the change the moved one's depth rises
// by 1/64 per sample from 0, and in the block after that it is wet.
TEST(NDynamicsPlugin, DryWetChangeRampsOverTheNextBlockSampleBySample) {
  constexpr int32_t kBlock = 64;
  LimiterRig dry, wet, moved;
  wet.Set(wet.module.saturation, 1);
  const auto run = [&](int32_t offset, ModuleBlock* outs) {
    ModuleBlock in = SineBlock(2, kBlock, 48000, 900, offset);
    for (int32_t c = 0; c < 2; ++c)
      for (float& x : in[c])
        x *= 1.8f;
    LimiterRig* limiters[] = {&dry, &wet, &moved};
    for (int32_t k = 0; k < 3; ++k)
      limiters[k]->Run(in, outs[k]);
  };
  ModuleBlock outs[3] = {ModuleBlock(2, kBlock), ModuleBlock(2, kBlock), ModuleBlock(2, kBlock)};
  run(0, outs); // the wet one ramps in its first block
  // No reset is requested, unlike for the wet one: the change must be taken up by the running
  // block as a ramp.
  SetValue(moved.module.saturation, 1);
  run(kBlock, outs);
  float widest = 0;
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i = 0; i < kBlock; ++i) {
      const float d = outs[0][c][i], w = outs[1][c][i];
      widest = std::max(widest, std::fabs(w - d));
      // The dry and wet limiters give the two ends, so the expected depth can be read sample by
      // sample: sample 0 is still fully dry, sample 16 is a quarter of the way, and sample 63
      // stands at 63/64.
      ASSERT_NEAR(outs[2][c][i], d + (w - d) * static_cast<float>(i) / kBlock, 1e-6)
          << "channel " << c << " sample " << i;
    }
  // Were wet and dry alike, the check above would pass for any ramp.
  ASSERT_GT(widest, 0.05f) << "the shape must differ from the dry signal";
  run(2 * kBlock, outs);
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i = 0; i < kBlock; ++i)
      ASSERT_NEAR(outs[2][c][i], outs[1][c][i], 1e-6) << "channel " << c << " sample " << i;
}

// With meters enabled the block path hands the gains to the meter set and
// the input meter; a voice's ProcessState touches neither.
TEST(NDynamicsPlugin, OnlyTheBlockPathFeedsTheMeters) {
  // Declared before the rig, so the fakes are in place when the module is built and are still
  // there when it is destroyed. The cast of GetMeters to FakeMeters below depends on this.
  FakeMetersScope scope;
  LimiterRig l(nullptr, 48000, 2, NModulePlugin::kFineCurve);
  ASSERT_TRUE(l.module.MetersEnabled());
  auto* meters = static_cast<FakeMeters*>(l.module.GetMeters());
  l.Set(l.module.limitThreshold, 0.5);
  ModuleBlock in = SineBlock(2, 256, 48000, 500), out(2, 256);
  l.Run(in, out);
  EXPECT_EQ(meters->feeds, 1);
  EXPECT_EQ(meters->fedCount, 256);
  NChannelBuffers& inputMeter = l.module.GetInputMeter();
  ASSERT_EQ(inputMeter.ChannelCount(), 2);
  // A threshold of 0.5 gives a level of 0.25 and the sine peaks at 0.5, so the gain is still
  // reduced at the block's last sample.
  EXPECT_LT(inputMeter.Pointers()[0][255], 1.0f) << "the last call hands over the gains";

  std::vector<unsigned char> memory(l.module.GetProcessingStateSize(nullptr));
  auto* state = reinterpret_cast<LimiterProcessingState*>(memory.data());
  l.module.GetProcessingStateSize(state);
  ASSERT_TRUE(l.module.InitProcessingState(NMIDINoteEvent(), state));
  // A marker no gain would leave behind: if the voice wrote to the input meter, the 42 would be
  // gone.
  for (int32_t c = 0; c < 2; ++c)
    std::fill_n(inputMeter.Pointers()[c], 256, 42.0f);
  NModulationContext context;
  l.module.ProcessState(context, state, in.Channels(), out.Channels(), 256, false);
  EXPECT_EQ(meters->feeds, 1);
  for (int32_t c = 0; c < 2; ++c)
    EXPECT_EQ(inputMeter.Pointers()[c][0], 42.0f) << c;
  state->~LimiterProcessingState();
}

// A host thread moves the parameters, asks for resets and sets the module up
// again while the audio thread runs blocks, and the tick re-checks the
// latency meanwhile; blocks that meet a set-up pass without the limiter.
// ThreadSanitizer checks the hand-overs.
TEST(NDynamicsPlugin, HostChangesResetsAndSetUpsFromAnotherThreadWhileBlocksRun) {
  LimiterRig l;
  // All of these but the knee, saturation, ceiling and threshold bear on the latency, so the host
  // loop keeps moving it while the blocks run.
  NParameterDouble* moved[] = {&l.module.attack,        &l.module.peakHold,   &l.module.lookAhead,
                               &l.module.kneeSize,      &l.module.saturation, &l.module.ceiling,
                               &l.module.limitThreshold};
  std::atomic<bool> started{false}, stop{false};
  std::atomic<int32_t> changes{0};
  // A plain bool is enough: only the audio thread touches it while both run, and it is read here
  // after the join.
  bool finite = true;
  std::thread audio([&] {
    ModuleBlock in = SineBlock(2, 1024, 48000, 440), out(2, 1024);
    for (int32_t c = 0; c < 2; ++c)
      for (float& x : in[c])
        x *= 4;
    // Holds the blocks back until the host thread is about to enter its loop, so that the two
    // really overlap.
    while (!started)
      std::this_thread::yield();
    // 2000 blocks at least, and blocks until 100 changes came beside them.
    const int32_t changesBefore = changes.load();
    int32_t k = 0;
    const auto block = [&] {
      const int32_t n = 1 + (k * 97) % 1024;
      l.module.ProcessBlock(in.Channels(), out.Channels(), n, nullptr);
      for (int32_t i = 0; i < n; ++i)
        finite = finite && std::isfinite(out[0][i]);
      ++k;
    };
    while (k < 2000)
      block();
    // The predicate runs a block each time it is asked, so the audio side stays busy while it
    // waits for a slow host thread to make its 100 changes.
    WaitUntil([&] {
      block();
      return changes.load() >= changesBefore + 100;
    });
    stop = true;
  });
  started = true;
  // The host also asks the latency and the tail, and the side-chain
  // equaliser's editor reads its lock, beside the blocks' resets.
  const NLockable* setUp = &l.module.GetMeterLock();
  bool lockKept = true, latencyKnown = true;
  // The audio thread decides when this ends, by setting stop. The different strides make the
  // resets, set-ups, latency checks and saves fall together in changing combinations; at k = 0 all
  // of them come in one pass.
  for (int32_t k = 0; !stop; ++k) {
    NParameterDouble& p = *moved[k % 7];
    l.module.SetParameterNormalized(0, p.GetRegistryIndex(), (k % 10) / 9.0);
    if (k % 5 == 0) l.module.RunDueLatencyCheck();
    if (k % 20 == 0) l.module.Setup();
    if (k % 3 == 0) RequestPluginReset(l.module);
    if (k % 4 == 0) {
      NXmlElement saved("limiter");
      l.module.Store(NStoreContext{NStoreContext::kWrite, &saved});
    }
    lockKept = lockKept && l.module.GetEngine().sideChain.equalizer.lock == setUp;
    latencyKnown =
        latencyKnown && l.module.GetInternalLatency() >= 0 && l.module.GetTailSamples() >= 0;
    ++changes;
    std::this_thread::yield();
  }
  // Must come before the checks: the join makes the audio thread's last write to finite visible
  // here.
  audio.join();
  EXPECT_TRUE(finite);
  EXPECT_TRUE(lockKept);
  EXPECT_TRUE(latencyKnown);
}
