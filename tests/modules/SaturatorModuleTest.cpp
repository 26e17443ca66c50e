// The saturator: parameter sets by kind, the stored settings, the signal
// chain in both paths, the meter feed and the curve layer.

#include "modules/saturator/SaturatorModule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include "AllocationCounter.h"
#include "FakeGraphDrawer.h"
#include "FakeModularParent.h"
#include "TestText.h"
#include "WaitUntil.h"
#include "core/containers/NVariant.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modules/frame/NModuleProductNames.h"

namespace {

// Puts one module under a fake parent, so that a test sets the module's kind by the parent's name,
// its options by the inherited bits and its product by the description. A null name leaves the
// parent's own name in place.
struct Saturator {
  explicit Saturator(const char* parentName = nullptr, uint8_t inherited = 0,
                     const char* description = "Orvela", int32_t channels = 2)
      : parent(6, inherited),
        module(NPluginDescription{nullptr, NString::FromAnsi(description), {}}) {
    if (parentName) parent.SetNameAndCategory(NString::FromAnsi(parentName), "Tools");
    // Name and options both stand before the module is adopted. The tests read the parameter set
    // straight after construction, so a kind or range chosen later would come too late for them.
    constexpr uint8_t inheritable = NModulePlugin::kFineCurve | NModulePlugin::kAlternativeRanges |
                                    NModulePlugin::kModulatableParameters;
    // Clears the three inheritable bits before it sets the wanted ones and keeps all others. With
    // inherited at 0 the three are off whatever the parent started with; a plain OR could only add
    // options.
    parent.Config().optionF =
        static_cast<uint8_t>((parent.Config().optionF & ~inheritable) | inherited);
    parent.Adopt(module, channels);
  }
  // Runs the chain on the module's own state over a constant block, twice so
  // that the ramps of changed values are over.
  ModuleBlock Chain(float level, int32_t samples = 64) {
    // Holds the second pass only, since both passes write the same block. The input is built anew
    // for each pass, so nothing the chain might write into it reaches the next one.
    ModuleBlock out(2, samples);
    for (int k = 0; k < 2; ++k) {
      ModuleBlock in(2, samples, level);
      // GetState hands out a const reference while the chain has to write its running values,
      // hence the cast. The state stays in the module, so a second Chain call on the same fixture
      // carries on from where the first ended.
      module.ProcessChain(const_cast<SaturatorState&>(module.GetState()), in.Channels(),
                          out.Channels(), samples);
    }
    return out;
  }
  // Declared before the module, so the parent is built first and destroyed last. Swapping the two
  // members would destroy the parent while the module adopted by it still exists.
  FakeModularParent parent;
  SaturatorModule module;
};

// Compares addresses, not names: the same parameter can go by another display or storage name in
// another kind of module.
bool Registered(SaturatorModule& module, NParameterBase& parameter) {
  const NArray<NParameterBase*>& own = module.GetOwnParameters();
  for (int32_t i = 0; i < own.Count(); ++i)
    if (own[i] == &parameter) return true;
  return false;
}

// Counts how many of the 22 parameters listed here the module has registered, so 22 means the full
// set. A registered parameter that is missing from the list goes unnoticed; a new one has to be
// added here for the counts to cover it.
int32_t RegisteredCount(SaturatorModule& m) {
  NParameterBase* all[] = {&m.inputGain,
                           &m.outputGain,
                           &m.dryWet,
                           &m.threshold,
                           &m.evenHarmonics,
                           &m.mode,
                           &m.clipping,
                           &m.clipAtEnd,
                           &m.antialiasing,
                           &m.harmonics,
                           &m.harmonicsGain,
                           &m.second,
                           &m.third,
                           &m.fourth,
                           &m.fifth,
                           &m.compander,
                           &m.companderDryWet,
                           &m.companderOutput,
                           &m.companderThreshold,
                           &m.companderRatio,
                           &m.companderAttack,
                           &m.companderRelease};
  int32_t count = 0;
  for (NParameterBase* parameter : all)
    count += Registered(m, *parameter) ? 1 : 0;
  return count;
}

// Mode off, no even term, fully wet: the chain leaves the signal to the
// stages a test switches on.
void Plain(SaturatorModule& m) {
  // The mix is not touched: "fully wet" comes from the dry/wet default. A test that needs another
  // mix sets it after this call.
  SetValue(m.evenHarmonics, 0);
  m.mode.GetValue().SetIndex(SaturatorModule::kDisabledMode);
  m.OnReset();
}

} // namespace

TEST(SaturatorModuleTest, ParameterSetsByKind) {
  Saturator plain;
  EXPECT_EQ(RegisteredCount(plain.module), 22);
  EXPECT_TRUE(plain.module.HasCurveDisplay());
  EXPECT_EQ(plain.module.inputGain.GetStorageName(false, true), NString("parameterGain"));
  EXPECT_EQ(plain.module.mode.GetValue().GetItemCount(), 10);
  EXPECT_EQ(plain.module.outputGain.GetValue().GetMax(), 24);

  Saturator limiter(kMultibandLimiterProductName);
  SaturatorModule& l = limiter.module;
  EXPECT_TRUE(l.IsLimiterKind());
  EXPECT_EQ(RegisteredCount(l), 5);
  EXPECT_EQ(l.outputGain.GetName(false), NString("Ceiling"));
  EXPECT_EQ(l.dryWet.GetValue().GetDefault(), 0.2);
  EXPECT_EQ(l.mode.GetValue().GetItemCount(), 9);
  // No block has run yet, so this is the meter's resting value: a ratio of 1, meaning no
  // reduction.
  EXPECT_EQ(l.GetMeterLevel(), 1.0);

  Saturator fine(kMaximizerProductName,
                 NModulePlugin::kFineCurve | NModulePlugin::kAlternativeRanges);
  EXPECT_EQ(RegisteredCount(fine.module), 7)
      << fine.module.IsLimiterKind(); // the two clipping switches join
  EXPECT_EQ(fine.module.outputGain.GetValue().GetMin(), -48);
  EXPECT_EQ(fine.module.outputGain.GetValue().GetMax(), 0);

  Saturator band(kMultibandSaturatorProductName);
  EXPECT_EQ(RegisteredCount(band.module), 22);
  // The same stored key means different parameters by kind. A plain saturator keeps its input gain
  // under "parameterGain"; here that key belongs to the harmonics gain and the input gain moves to
  // "parameterGainIn". Mixing them up would load one gain into the other.
  EXPECT_EQ(band.module.inputGain.GetStorageName(false, true), NString("parameterGainIn"));
  EXPECT_EQ(band.module.harmonicsGain.GetStorageName(false, true), NString("parameterGain"));

  Saturator wide(nullptr, NModulePlugin::kAlternativeRanges);
  EXPECT_EQ(wide.module.inputGain.GetValue().GetMin(), -48);
  EXPECT_EQ(wide.module.harmonicsGain.GetValue().GetMax(), 48);
}

// The doubled value is clamped to the range in force: 20 becomes 40, which ends at 24 in the
// normal range but stays 40 in the wide one, and -15 becomes -30 and ends at -24. The marker
// counts by being there, not by its value: the last case stores false and its 3 still loads as 3.
TEST(SaturatorModuleTest, ADrumStateWithoutTheMarkerLoadsItsInputGainDoubled) {
  struct Case {
    double stored;
    bool wide;
    bool marker;
    double loaded;
  } cases[] = {{3, false, false, 6},     {20, false, false, 24}, {20, true, false, 40},
               {-15, false, false, -24}, {0, false, false, 0},   {3, false, true, 3}};
  for (const Case& c : cases) {
    Saturator s(nullptr, c.wide ? NModulePlugin::kAlternativeRanges : 0, "Drum Machine");
    ASSERT_TRUE(s.module.IsDrumProduct());
    NXmlElement element;
    element.SetAttribute(NXmlKey("#"), NVariant(true));
    element.SetAttribute(NXmlKey("#Gain"), NVariant(c.stored));
    if (c.marker) element.SetAttribute(NXmlKey("halfgain"), NVariant(false));
    s.module.StoreSettings(NStoreContext{0, &element});
    EXPECT_EQ(s.module.inputGain.GetProcessingValue(), c.loaded) << c.stored;
  }
  // The lower-case description is taken for a drum product as well, so the marker is written. It
  // is written as false, in line with the load, which looks only for its presence.
  Saturator drum(nullptr, 0, "drum");
  NXmlElement written;
  drum.module.StoreSettings(
      NStoreContext{NStoreContext::kWrite | NStoreContext::kHashKeys, &written});
  ASSERT_TRUE(written.HasAttribute(NXmlKey("halfgain")));
  EXPECT_FALSE(written.GetAttribute().ToBool());
  Saturator other;
  NXmlElement plain;
  other.module.StoreSettings(
      NStoreContext{NStoreContext::kWrite | NStoreContext::kHashKeys, &plain});
  EXPECT_FALSE(plain.HasAttribute(NXmlKey("halfgain")));
}

TEST(SaturatorModuleTest, DisabledModeSkipsGainShapeAndClipButNotTheHarmonics) {
  Saturator s;
  Plain(s.module);
  // A gain of 6 dB would bring 0.5 to about 1, so an output still at 0.5 shows that the gain stage
  // was skipped.
  SetValue(s.module.inputGain, 6);
  EXPECT_NEAR(s.Chain(0.5f)[0][10], 0.5f, 1e-6);
  // Harmonics at drive 1: a 2nd of 1 turns 0.5 into 0.5 + (2 x 0.25); a 3rd
  // of 1 into 0.5 + (4 x 0.125 - 3 x 0.5).
  s.module.harmonics.SetState(true);
  SetValue(s.module.second, 1);
  EXPECT_NEAR(s.Chain(0.5f)[0][10], 1.0f, 1e-6);
  // Back to 0 so that the 3rd harmonic is measured alone; otherwise the 2nd would add its 0.5 to
  // the next result.
  SetValue(s.module.second, 0);
  SetValue(s.module.third, 1);
  EXPECT_NEAR(s.Chain(0.5f)[1][10], -0.5f, 1e-6);
  // The amounts scale with the mix.
  SetValue(s.module.dryWet, 0.5);
  // At full mix the 3rd adds 4 x 0.125 - 3 x 0.5 = -1. Half the mix leaves -0.5 of it, so 0.5
  // comes out as 0.
  EXPECT_NEAR(s.Chain(0.5f)[1][10], 0.5f - 0.5f * 0.5f * 2, 1e-6);
}

// The gain of 2 turns the input 1 into 2 and the shape brings that down to 1. At a mix of 0.99 the
// sum is 0.99 x 1 + 0.01 x 2 = 1.01, so the dry share is the signal after the input gain; taken
// before it, the sum would be 1 and there would be nothing to clip. Fully wet, the shape alone
// stays at 1 even with the clip off.
TEST(SaturatorModuleTest, TheClipAfterTheSaturationRunsOnlyWhereTheShapeCanOvershoot) {
  struct Case {
    double wet;
    bool clip;
    float expected;
  } cases[] = {{0.99, true, 1.0f}, {0.99, false, 1.01f}, {1.0, false, 1.0f}};
  for (const Case& c : cases) {
    Saturator s;
    SetValue(s.module.evenHarmonics, 0);
    s.module.mode.GetValue().SetIndex(4); // Clip 1: full scale at and above 1
    // The exact decibel value of a factor of 2. A round 6 dB gives about 1.995, and the expected
    // 1.01 would then miss the tolerance of 1e-5.
    SetValue(s.module.inputGain, 20 * std::log10(2.0));
    SetValue(s.module.dryWet, c.wet);
    s.module.clipping.SetState(c.clip);
    s.module.OnReset();
    EXPECT_NEAR(s.Chain(1.0f)[0][20], c.expected, 1e-5) << c.wet << " " << c.clip;
  }
}

TEST(SaturatorModuleTest, TheEndClipRunsInBothPathsWhenBothSwitchesAskForIt) {
  for (bool direct : {false, true}) {
    for (bool atEnd : {false, true}) {
      Saturator s(nullptr, direct ? NModulePlugin::kModulatableParameters : 0);
      Plain(s.module);
      s.module.harmonics.SetState(true);
      SetValue(s.module.harmonicsGain, 20 * std::log10(4.0)); // 0.5 -> 2, unclamped
      s.module.clipAtEnd.SetState(atEnd);
      ModuleBlock in(2, 64, 0.5f), out(2, 64);
      for (int k = 0; k < 2; ++k) {
        if (direct) {
          // Context and voice state are new in each pass, so whatever has settled by the second
          // pass lives in the module, not in the voice. PrepareBlock comes before ProcessState and
          // gets the same length.
          NModulationContext context;
          SaturatorState state;
          s.module.InitProcessingState(NMIDINoteEvent(), &state);
          s.module.PrepareBlock(64);
          EXPECT_EQ(
              s.module.ProcessState(context, &state, in.Channels(), out.Channels(), 64, false), 0);
        } else {
          s.module.ProcessBlock(in.Channels(), out.Channels(), 64, nullptr);
        }
      }
      EXPECT_NEAR(out[0][30], atEnd ? 1.0f : 2.0f, 1e-5) << direct << atEnd;
    }
  }
}

// The limit itself belongs to the "off" side: 0.5e-5 still runs with anti-aliasing, 1e-5 no longer
// does.
TEST(SaturatorModuleTest, EvenHarmonicsFromOneHundredThousandthStopAntiAliasing) {
  for (double even : {0.0, 0.5e-5, 1e-5, 0.5}) {
    Saturator s;
    SetValue(s.module.evenHarmonics, even);
    // The flag is read from the processing state, so a chain run has to come between setting the
    // value and looking at it.
    s.Chain(0.3f);
    EXPECT_EQ(s.module.GetState().shaper.antialiasing != 0, even < 1e-5) << even;
  }
  Saturator off;
  SetValue(off.module.evenHarmonics, 0);
  off.module.antialiasing.SetState(false);
  off.Chain(0.3f);
  EXPECT_EQ(off.module.GetState().shaper.antialiasing, 0);
}

TEST(SaturatorModuleTest, TheCompanderIsUndoneAfterTheSaturationAndDividesByNoZero) {
  Saturator s;
  Plain(s.module);
  s.module.compander.SetState(true);
  s.module.OnReset();
  ModuleBlock out = s.Chain(0.7f, 256);
  EXPECT_NEAR(out[0][200], 0.7f, 1e-5);
  // Runs on the state the 0.7 block left behind, so the level follower comes from a loud signal
  // into silence. The exact comparison below also catches a 0 / 0, because NaN equals nothing.
  ModuleBlock silent = s.Chain(0.0f, 256);
  EXPECT_EQ(silent[0][200], 0.0f);
}

// A 2nd harmonic of 1 maps the compressed c to c + 2c^2, and the expander
// divides by the compander's gain g: out = in + 2 in^2 g, so the compressed
// level in g is (out - in) / (2 in).
TEST(SaturatorModuleTest, CompanderRatio20IsAnInfiniteRatio) {
  const auto compressed = [](double ratio, float level) {
    Saturator s;
    Plain(s.module);
    s.module.harmonics.SetState(true);
    SetValue(s.module.second, 1);
    s.module.compander.SetState(true);
    // Below both test levels, 0.3 and 0.9, so that the ratio acts on each of them.
    SetValue(s.module.companderThreshold, 0.1);
    SetValue(s.module.companderRatio, ratio);
    s.module.OnReset();
    // The last sample of the second pass, 16384 samples into a constant level, so attack and
    // release have settled and only the static curve is left.
    const float out = s.Chain(level, 8192)[0][8191];
    return (out - level) / (2 * level);
  };
  // Above the threshold an infinite ratio holds one level whatever comes in;
  // just below 20 three times the input still comes out louder.
  EXPECT_NEAR(compressed(20, 0.9f) / compressed(20, 0.3f), 1, 1e-4);
  // With the usual power law, three times the input leaves a ratio of 3^(1/19.9), about 1.057,
  // just above the limit of 1.05. A finite ratio of 20 would give nearly the same and fail the
  // check before this one, so the two together tell infinite from merely large.
  EXPECT_GT(compressed(19.9, 0.9f) / compressed(19.9, 0.3f), 1.05);
}

// The ratio is output over the input after its gain, limited to 1. A gain of 1.5 takes 0.5 to
// 0.75, a ratio of 1.5 that reads as 1. A level of 1 raised by 12 dB is about 3.98 and is shaped
// back to 1, which reads as 1 / 3.98 = 0.2512. Silence reads as 1 instead of 0 / 0.
TEST(SaturatorModuleTest, TheMeterReportsTheClampedLevelRatio) {
  struct Case {
    const char* what;
    float level;
    double gain;
    float expected;
  } cases[] = {{"silence", 0.0f, 0, 1.0f},
               {"a chain that adds level", 0.5f, 20 * std::log10(1.5), 1.0f},
               {"a compressed peak of 12 dB", 1.0f, 0, 0.25118864f}};
  for (const Case& c : cases) {
    Saturator s;
    Plain(s.module);
    s.module.harmonics.SetState(true);
    SetValue(s.module.harmonicsGain, c.gain);
    // Only the 12 dB case has this level. It needs a shape that limits, so it leaves the disabled
    // mode that Plain set and resets again.
    if (c.level == 1.0f) {
      s.module.mode.GetValue().SetIndex(4);
      SetValue(s.module.inputGain, 12);
      s.module.OnReset();
    }
    ModuleBlock in(2, 256, c.level), out(2, 256);
    for (int k = 0; k < 3; ++k)
      s.module.ProcessBlock(in.Channels(), out.Channels(), 256, nullptr);
    // An assertion that ends the test, since the next lines read through this pointer.
    ASSERT_GE(s.module.GetInputMeter().Pointers()[0] != nullptr, true);
    EXPECT_LE(s.module.GetInputMeter().Pointers()[0][255], c.expected + 1e-6f) << c.what;
    EXPECT_GE(s.module.GetInputMeter().Pointers()[0][255], c.expected - 1e-6f) << c.what;
  }
}

TEST(SaturatorModuleTest, SinesGiveOddHarmonicsWithoutTheEvenTermAndASecondWithIt) {
  for (double rate : {44100.0, 96000.0}) {
    for (double even : {0.0, 1.0}) {
      Saturator s;
      s.module.SetSampleRate(rate);
      SetValue(s.module.evenHarmonics, even);
      SetValue(s.module.inputGain, 6);
      const int32_t n = 4800; // 100 periods of fs / 48
      ModuleBlock warm = SineBlock(2, n, rate, rate / 48);
      // The last argument starts this block where the warm-up block ended, so the sine runs on
      // without a jump and the ramps of the settings fall into the scratch output.
      ModuleBlock in = SineBlock(2, n, rate, rate / 48, n), out(2, n);
      ModuleBlock scratch(2, n);
      s.module.ProcessBlock(warm.Channels(), scratch.Channels(), n, nullptr);
      s.module.ProcessBlock(in.Channels(), out.Channels(), n, nullptr);
      // Correlates the output with the k-th harmonic and returns its amplitude whatever its phase.
      // The block holds 100 whole periods of 48 samples, so the harmonics do not leak into one
      // another and limits as low as 1e-5 can be tested.
      auto magnitude = [&](int32_t k) {
        double re = 0, im = 0;
        for (int32_t i = 0; i < n; ++i) {
          re += out[0][i] * std::cos(2 * M_PI * k * (i + n) / 48.0 + 0);
          im += out[0][i] * std::sin(2 * M_PI * k * (i + n) / 48.0);
        }
        return 2 * std::hypot(re, im) / n;
      };
      const double first = magnitude(1), second = magnitude(2), third = magnitude(3);
      EXPECT_GT(third, 1e-3 * first) << rate; // the shape adds odd harmonics
      if (even == 0)
        EXPECT_LT(second, 1e-5 * first) << rate; // 100 dB down
      else
        EXPECT_GT(second, 1e-3 * first) << rate;
    }
  }
}

// An amount of 0.5 adds 0.5 x 2 x^2 = x^2, and sin^2 is 0.5 - 0.5 cos of twice the angle: a 2nd
// harmonic of 0.5 plus a constant, which the correlation over whole periods ignores. This holds
// for a full-scale sine only, as the added term grows with the square of the amplitude.
TEST(SaturatorModuleTest, DisabledWithASecondOfHalfAddsASecondOfHalf) {
  Saturator s;
  Plain(s.module);
  s.module.harmonics.SetState(true);
  SetValue(s.module.second, 0.5);
  const int32_t n = 4800;
  ModuleBlock in(2, n), out(2, n);
  for (int32_t i = 0; i < n; ++i)
    in[0][i] = in[1][i] = static_cast<float>(std::sin(2 * M_PI * i / 48.0));
  for (int k = 0; k < 2; ++k)
    s.module.ProcessBlock(in.Channels(), out.Channels(), n, nullptr);
  double re = 0, im = 0;
  for (int32_t i = 0; i < n; ++i) {
    re += out[0][i] * std::cos(2 * M_PI * 2 * i / 48.0);
    im += out[0][i] * std::sin(2 * M_PI * 2 * i / 48.0);
  }
  EXPECT_NEAR(2 * std::hypot(re, im) / n, 0.5, 1e-4);
}

// Both paths: the module's own blocks, and a voice's state in the direct path.
TEST(SaturatorModuleTest, VariedBlocksAndResetsAllocateNothing) {
  for (bool direct : {false, true}) {
    Saturator s(nullptr, direct ? NModulePlugin::kModulatableParameters : 0);
    s.module.harmonics.SetState(true);
    s.module.compander.SetState(true);
    s.module.OnReset();
    ModuleBlock in = SineBlock(2, 1024, 44100, 441), out(2, 1024);
    // The bad samples stay in the input for the whole run, so the blocks also meet them without
    // allocating. Only allocations are checked here, not the output.
    in[0][5] = std::nanf("");
    in[1][9] = INFINITY;
    int32_t sizes[] = {1, 17, 64, 1024, 0, 333, 512};
    NModulationContext context;
    SaturatorState voice;
    s.module.InitProcessingState(NMIDINoteEvent(), &voice);
    const auto block = [&](int32_t samples) {
      if (!direct) {
        s.module.ProcessBlock(in.Channels(), out.Channels(), samples, nullptr);
        return;
      }
      s.module.PrepareBlock(samples);
      s.module.ProcessState(context, &voice, in.Channels(), out.Channels(), samples, false);
    };
    // One block of the largest size before the count starts, so that memory taken on first use is
    // not charged to the loop.
    block(1024);
    const int64_t allocations = allocationtest::AllocationsDuring([&] {
      for (int32_t k = 0; k < 1000; ++k) {
        SetValue(s.module.dryWet, (k % 7) / 6.0);
        SetValue(s.module.evenHarmonics, (k % 3) * 0.5);
        SetValue(s.module.inputGain, (k % 5) - 2.0);
        s.module.mode.GetValue().SetIndex(k % 10);
        if (k % 50 == 0) s.module.RequestReset();
        block(sizes[k % 7]);
      }
    });
    // The count proves something only where the counter sees every heap block; in other builds the
    // loop still runs, without the check.
    if (allocationtest::CountsEveryBlock()) {
      EXPECT_EQ(allocations, 0) << direct;
    }
  }
}

// Resets, set-ups and the curve display come from other threads while the
// audio thread runs blocks with the compander on and the shape changing.
TEST(SaturatorModuleTest, ChangesFromOtherThreadsMidBlock) {
  // The audio thread decides the length of the test: it alone sets stop, after its own blocks and
  // enough rounds of the other two. The display thread and the control loop below run until then.
  Saturator s;
  s.module.compander.SetState(true);
  s.module.harmonics.SetState(true);
  s.module.OnReset();
  std::atomic<bool> stop{false};
  std::atomic<int32_t> paints{0}, resets{0};
  std::thread audio([&] {
    s.module.MarkAudioThread();
    ModuleBlock in = SineBlock(2, 1024, 44100, 441), out(2, 1024);
    // 400 blocks at least, and blocks until the display and the control
    // thread each made 50 rounds beside them.
    const int32_t paintsBefore = paints.load(), resetsBefore = resets.load();
    int32_t k = 0;
    const auto block = [&] {
      // Host changes through the host entry on the audio thread (they wait
      // for the next block while a set-up runs): the shape the display reads
      // moves.
      s.module.SetParameterNormalized(0, s.module.mode.GetRegistryIndex(), (k % 10) / 9.0);
      s.module.SetParameterNormalized(0, s.module.threshold.GetRegistryIndex(), (k % 4) * 0.2);
      // Lengths run from 1 to 1024, never 0 and never past the buffers. As 37 and 1024 share no
      // factor, each length comes up once in 1024 blocks.
      s.module.ProcessBlock(in.Channels(), out.Channels(), 1 + (k * 37) % 1024, nullptr);
      ++k;
    };
    while (k < 400)
      block();
    // Blocks keep running inside the condition, so the rounds that are counted really happen
    // beside audio work.
    WaitUntil([&] {
      block();
      return paints.load() >= paintsBefore + 50 && resets.load() >= resetsBefore + 50;
    });
    // EXPECT and not ASSERT: a failed ASSERT would return from the lambda before stop is set, and
    // the other two threads would loop forever.
    for (float sample : out[0])
      EXPECT_TRUE(std::isfinite(sample));
    stop = true;
  });
  std::thread display([&] {
    FakeGraphControl control;
    control.rect = {0, 0, 64, 64};
    control.horizontal = {-1, 1};
    FakeDrawer drawer;
    while (!stop) {
      s.module.GetCurveLayer().Update(control);
      s.module.GetCurveLayer().Paint(control, drawer);
      // The fake records each call, so without this the list would grow with every round.
      drawer.calls.clear();
      EXPECT_GE(s.module.GetLevelMarker().GetMarkerValue(), 0);
      ++paints;
    }
  });
  for (int32_t k = 0; !stop; ++k) {
    if (k % 16 == 0) RequestPluginReset(s.module);
    if (k % 64 == 0) s.module.Setup();
    ++resets;
    std::this_thread::yield();
  }
  // Audio is joined first because the display thread ends only after the audio thread has set
  // stop.
  audio.join();
  display.join();
}

TEST(SaturatorCurveLayerTest, TheCurveFollowsTheModulesShapeClampedToTheUnitRange) {
  Saturator s;
  FakeGraphControl control;
  control.rect = {10, 0, 110, 100};
  control.horizontal = {-1, 1};
  FakeDrawer drawer;
  SaturatorCurveLayer& layer = s.module.GetCurveLayer();
  s.module.mode.GetValue().SetIndex(4); // Clip 1
  s.module.OnReset();
  layer.Update(control);
  layer.Paint(control, drawer);
  ASSERT_EQ(drawer.calls.size(), 2u);
  EXPECT_EQ(drawer.calls[0].what, "fill");
  EXPECT_EQ(drawer.calls[1].what, "line");
  // One point for each pixel column, both edges included: 100 pixels give 101 points. Point i
  // stands for the value -1 + 2i / 100, so point 75 is 0.5.
  const std::vector<NDrawPoint>& curve = drawer.calls[1].points;
  ASSERT_EQ(curve.size(), 101u);
  EXPECT_EQ(curve[0].x, 10);
  EXPECT_EQ(curve[0].y, 100); // value -1 clamps to 0: the bottom
  NShaper clip1;
  clip1.SetShape(4, 0, false);
  // A new state for each sample keeps earlier samples from influencing the result, as a static
  // curve requires.
  const auto shape = [&](double x) {
    NShaperState state;
    return clip1.ProcessSample(state, static_cast<float>(x));
  };
  EXPECT_NEAR(curve[75].y, 100 - 100 * shape(0.5), 1e-4); // value 0.5
  EXPECT_EQ(curve[100].y, 0);
  EXPECT_EQ(drawer.calls[1].pen.width, 2);
  // The layer sets the clip twice: its own for the drawing, then the one it found.
  ASSERT_EQ(drawer.clipsSet.size(), 2u);
  EXPECT_EQ(drawer.clipsSet[1].left, -1000); // restored

  layer.barCount = 4;
  drawer.calls.clear();
  // The new axis takes effect through the Update that follows; it has to come before Paint.
  control.horizontal = {0, 1};
  layer.Update(control);
  layer.Paint(control, drawer);
  ASSERT_EQ(drawer.calls.size(), 4u);
  EXPECT_EQ(drawer.calls[0].rect.left, 10);
  // Four bars share 100 pixels, 25 each, and the second starts 2 pixels after the first ends,
  // which leaves a gap. A bar takes its height from the middle of its span: the first covers 0 to
  // 0.25, hence 0.125.
  EXPECT_EQ(drawer.calls[0].rect.right, 35);
  EXPECT_EQ(drawer.calls[1].rect.left, 37);
  EXPECT_EQ(drawer.calls[0].rect.top, static_cast<int32_t>(100 - 100 * shape(0.125)));
}

TEST(SaturatorCurveLayerTest, NothingIsDrawnForAnEmptyRectangleOrWithoutItsModule) {
  Saturator s;
  FakeGraphControl control;
  FakeDrawer drawer;
  // A clip far from the origin. The layer must leave it alone too, not only draw nothing.
  drawer.clip = {200, 200, 300, 300};
  s.module.GetCurveLayer().Paint(control, drawer);
  EXPECT_TRUE(drawer.calls.empty());
  EXPECT_TRUE(drawer.clipsSet.empty());
  SaturatorCurveLayer alone;
  FakeDrawer other;
  alone.Paint(control, other);
  EXPECT_TRUE(other.calls.empty());
}

// The software drawer paints the curve as the calls the fake records would
// paint it, one after the other, inside the clip the layer set.
TEST(SaturatorCurveLayerTest, PaintsOnTheSoftwareDrawerAsItsRecordedCallsDo) {
  for (const bool twoSided : {false, true}) {
    SCOPED_TRACE(twoSided);
    Saturator s;
    FakeGraphControl control;
    control.rect = {10, 0, 110, 100};
    control.horizontal = {-1, 1};
    SaturatorCurveLayer& layer = s.module.GetCurveLayer();
    layer.twoSided = twoSided;
    s.module.mode.GetValue().SetIndex(4); // Clip 1
    s.module.OnReset();
    layer.Update(control);
    FakeDrawer fake;
    fake.clip = {0, 0, 120, 110};
    layer.Paint(control, fake);
    ASSERT_EQ(fake.calls.size(), 2u);
    ASSERT_FALSE(fake.clipsSet.empty());

    // Both bitmaps start from the same opaque black, so a pixel that differs can only come from
    // the drawing.
    NBitmap painted(120, 110), replayed(120, 110);
    painted.Fill(0xFF000000u);
    replayed.Fill(0xFF000000u);
    NDrawerToNBitmap drawer(&painted);
    drawer.Parent = &fake; // the style's colours
    layer.Paint(control, drawer);
    EXPECT_EQ(painted.Clip, (NRect{0, 0, 119, 109})) << "the clip is restored";

    NDrawerToNBitmap replay(&replayed);
    // The first recorded clip is the one the layer set for its drawing; the later one only
    // restores the old clip.
    replay.SetClipRect(ToRect(fake.clipsSet[0]));
    for (const FakeDrawer::Call& call : fake.calls) {
      const auto n = static_cast<int32_t>(call.points.size());
      if (call.what == "fill")
        replay.PaintHorizontalGraph(call.points.data(), n, call.base, call.pen);
      else if (call.what == "interval")
        replay.PaintHorizontalIntervalGraph(call.points.data(), call.lower.data(), n, call.pen);
      else
        replay.PaintHorizontalPolyLine(call.points.data(), n, call.pen);
    }
    int32_t changed = 0;
    for (int32_t y = 0; y < 110; ++y)
      for (int32_t x = 0; x < 120; ++x) {
        ASSERT_EQ(*painted.Pixel(x, y), *replayed.Pixel(x, y)) << x << "," << y;
        changed += *painted.Pixel(x, y) != 0xFF000000u;
      }
    // The area under the curve is filled: most of the lower half.
    EXPECT_GT(changed, 2500);
    // Column 100 is the value 0.8, where the curve runs high, so a pixel next to the bottom edge
    // lies in the filled area.
    EXPECT_NE(*painted.Pixel(100, 99), 0xFF000000u);
    EXPECT_EQ(*painted.Pixel(5, 50), 0xFF000000u) << "outside the control";
  }
}
