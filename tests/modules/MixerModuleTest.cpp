// The mixer: solo and mute, volume, the merge modes with their dry/wet law
// and ramps, the stored keys, the exact one-input and bypassed paths, and a
// block path that allocates nothing across mode and bus changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "FakeModularParent.h"
#include "SampleBits.h"
#include "WaitUntil.h"
#include "core/threads/NScopedLock.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "modules/mixer/MixerModule.h"

namespace {

struct Mixer {
  explicit Mixer(int32_t buses, double rate = 44100, uint8_t inheritedF = 0, int32_t slots = 6)
      : parent(slots, inheritedF), module(NPluginDescription{}) {
    module.SetBusCounts(slots, 1);
    module.SetActiveInputBusCount(buses);
    parent.Adopt(module, 2, rate, 1024);
  }
  // Bus k holds level[k] in both channels.
  ModuleBlock Run(std::initializer_list<float> levels, int32_t samples = 64) {
    ModuleBlock in(2 * module.GetInputBusCount(), samples), out(2, samples, 9.0f);
    int32_t k = 0;
    for (float level : levels) {
      std::fill(in[2 * k].begin(), in[2 * k].end(), level);
      std::fill(in[2 * k + 1].begin(), in[2 * k + 1].end(), level);
      ++k;
    }
    module.ProcessBlock(in.Channels(), out.Channels(), samples, nullptr);
    return out;
  }
  FakeModularParent parent;
  MixerModule module;
};

TEST(MixerModuleTest, SoloAndMute) {
  struct Case {
    const char* what;
    bool mute[3], solo[3];
    float expected;
  } cases[] = {
      {"all in", {}, {}, 111},
      {"solo 3", {}, {false, false, true}, 100},
      {"solo 1 and 3", {}, {true, false, true}, 101},
      {"mute 2", {false, true, false}, {}, 101},
      {"mute 1", {true, false, false}, {}, 110},
      {"mute and solo 2", {false, true, false}, {false, true, false}, 0},
  };
  for (const Case& c : cases) {
    Mixer m(3);
    for (int32_t k = 0; k < 3; ++k) {
      m.module.GetInput(k).mute.SetState(c.mute[k]);
      m.module.GetInput(k).solo.SetState(c.solo[k]);
    }
    EXPECT_EQ(m.Run({1, 10, 100})[0][5], c.expected) << c.what;
  }
  Mixer none(0);
  EXPECT_EQ(none.Run({1})[1][5], 0.0f);
}

TEST(MixerModuleTest, VolumeTwoIsFourTimes) {
  Mixer m(2);
  SetValue(*m.module.GetInput(1).volume, 2);
  SetValue(*m.module.GetInput(0).volume, 0);
  m.Run({1, 1});
  const ModuleBlock out = m.Run({1, 0.5f});
  EXPECT_FLOAT_EQ(out.data[0][3], 2.0f);
  EXPECT_FLOAT_EQ(out.data[1][3], 2.0f);
}

TEST(MixerModuleTest, RingModulationFollowsTheDryWetLaw) {
  const float a = 0.5f, b = 0.25f;
  for (double w : {2.0, 1.0, 0.0, -1.0}) {
    Mixer m(2);
    MixerInput& second = m.module.GetInput(1);
    second.mode.GetValue().SetIndex(3);
    SetValue(second.dryWet, w);
    m.Run({a, b});
    const double expected = a * std::min(2 - std::abs(w), 1.0) + a * b * std::clamp(w, -1.0, 1.0);
    EXPECT_NEAR(m.Run({a, b})[0][9], expected, 1e-6) << w;
  }
  // A change ramps over the next merged block from the old value.
  Mixer m(2);
  MixerInput& second = m.module.GetInput(1);
  second.mode.GetValue().SetIndex(3);
  SetValue(second.dryWet, 0);
  m.Run({a, b});
  SetValue(second.dryWet, 2);
  const ModuleBlock ramp = m.Run({a, b}, 100);
  for (int32_t i : {0, 25, 75}) {
    const double w = 2.0 * i / 100;
    EXPECT_NEAR(ramp.data[0][i], a * std::min(2 - w, 1.0) + a * b * std::min(w, 1.0), 1e-5) << i;
  }
}

// An input at unity gain mixes its bus directly, one with a gain through
// the gain stage; the sum is the same either way, also when an input bus is
// the output the mix writes (it then holds the first input's copy).
TEST(MixerModuleTest, UnityAndGainedInputsSumAlikeAlsoInPlace) {
  for (const bool inPlace : {false, true}) {
    for (const double decibels : {0.0, 6.0}) {
      SCOPED_TRACE(testing::Message() << (inPlace ? "in place, " : "") << decibels << " dB");
      Mixer m(3);
      SetValue(m.module.GetInput(2).gain, decibels);
      ModuleBlock in(6, 64), out(2, 64);
      for (int32_t c = 0; c < 6; ++c)
        std::fill(in[c].begin(), in[c].end(), c < 2 ? 1.0f : c < 4 ? 0.5f : 0.25f);
      float** outputs = inPlace ? in.Channels() + 2 : out.Channels();
      for (int32_t block = 0; block < 2; ++block)
        m.module.ProcessBasicPlugin(in.Channels(), outputs, 64);
      const double gain = std::pow(10, decibels / 20);
      const double expected = inPlace ? 2.0 + 0.25 * gain : 1.5 + 0.25 * gain;
      for (int32_t c = 0; c < 2; ++c)
        EXPECT_NEAR(outputs[c][10], expected, 1e-5) << c;
    }
  }
}

// An input mixed or merged at unity volume, centre pan and 0 dB skips the
// stages that would only copy or add it (a merge that clamps its input
// still copies it first). A pan a hair off the centre counts as the centre,
// so that twin always goes through every stage.
TEST(MixerModuleTest, InputsAtRestEqualInputsThroughEveryStage) {
  constexpr int32_t kLargest = 1024;
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float hostile[] = {std::numeric_limits<float>::quiet_NaN(), kInf, -kInf, -0.0f, 1e-40f};
  for (int32_t mode : {0, 3, 5, 1}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    Mixer direct(3), staged(3);
    for (Mixer* m : {&direct, &staged})
      for (int32_t k = 1; k < 3; ++k)
        m->module.GetInput(k).mode.GetValue().SetIndex(mode);
    for (int32_t k = 1; k < 3; ++k)
      SetValue(staged.module.GetInput(k).panorama, 1e-300);
    ModuleBlock in = SineBlock(2 * direct.module.GetInputBusCount(), kLargest, 44100, 997);
    for (int32_t k = 0; k < 5; ++k)
      in[2 + k][k * 3] = hostile[k];
    in[4][40] = 3; // beyond what mode 1 clamps its input to
    const ModuleBlock original = in;
    struct Step {
      int32_t samples;
      double gain;
    } steps[] = {{1, 0}, {7, 0}, {kLargest, 0}, {33, 6}, {0, 6}, {5, 0}, {31, 0}, {kLargest, 0}};
    for (const Step& step : steps) {
      SetValue(direct.module.GetInput(1).gain, step.gain);
      SetValue(staged.module.GetInput(1).gain, step.gain);
      ModuleBlock a(2, kLargest, 9.0f), b(2, kLargest, 9.0f);
      direct.module.ProcessBasicPlugin(in.Channels(), a.Channels(), step.samples);
      staged.module.ProcessBasicPlugin(in.Channels(), b.Channels(), step.samples);
      EXPECT_EQ(SampleBits(a.data), SampleBits(b.data)) << step.samples << " at " << step.gain;
    }
    EXPECT_EQ(SampleBits(in.data), SampleBits(original.data));
  }
}

// Ring merges at full mix, with inputs at unity volume and the centre and a
// gain that holds still, are made together in one pass over the mix that
// also takes the first input's copy; they equal the merges made in turn
// bit for bit. The twin pans every input a hair off the centre, so that each
// goes through every stage and merges by itself. The steps move and hold
// gains, take one input below full mix, turn one to "Mix" and leave a
// channel of the first input out.
TEST(MixerModuleTest, RingRunsEqualRingMergesInTurn) {
  constexpr int32_t kLargest = 1024;
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float hostile[] = {std::numeric_limits<float>::quiet_NaN(), kInf, -kInf, -0.0f, 1e-40f};
  // Six inputs, and more than a run holds back at once.
  for (int32_t slots : {6, 21}) {
    SCOPED_TRACE(testing::Message() << slots << " inputs");
    const int32_t channels = 2 * slots;
    Mixer fused(slots, 44100, 0, slots), staged(slots, 44100, 0, slots);
    for (Mixer* m : {&fused, &staged})
      for (int32_t k = 1; k < slots; ++k)
        m->module.GetInput(k).mode.GetValue().SetIndex(3);
    for (int32_t k = 0; k < slots; ++k)
      SetValue(staged.module.GetInput(k).panorama, 1e-300);
    ModuleBlock in = SineBlock(channels, kLargest, 44100, 997);
    // Non-finite samples meeting each other across the inputs.
    for (int32_t c = 0; c < channels; ++c)
      for (int32_t i = 0; i < 12; ++i)
        if ((i + c) % 3 != 0) in[c][i] = hostile[(i + c / 2) % 5];
    const std::vector<std::vector<float>> original = in.data;
    struct Step {
      int32_t samples;
      double gain;   // inputs 0, 2 and 5
      double dryWet; // input 3
      int32_t mode;  // input 4
      bool missing;  // the first input's right channel
    } steps[] = {
        {1, 0, 1, 3, false},   {7, 0, 1, 3, false},    {kLargest, 1, 1, 3, false},
        {33, 1, 1, 3, false},  {31, 1, 0.5, 3, false}, {64, 1, 0.5, 3, false},
        {65, -2, 1, 0, false}, {97, -2, 1, 0, true},   {kLargest, -2, 1, 3, false},
        {0, 0, 1, 3, false},   {5, 0, 1, 3, false},    {kLargest - 1, 0, 1, 3, false},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(testing::Message() << step.samples << " samples, " << step.gain << " dB");
      for (Mixer* m : {&fused, &staged}) {
        for (int32_t k : {0, 2, 5})
          SetValue(m->module.GetInput(k).gain, step.gain);
        SetValue(m->module.GetInput(3).dryWet, step.dryWet);
        m->module.GetInput(4).mode.GetValue().SetIndex(step.mode);
      }
      std::vector<float*> inputs(in.Channels(), in.Channels() + channels);
      if (step.missing) inputs[1] = nullptr;
      ModuleBlock a(2, kLargest, 9.0f), b(2, kLargest, 9.0f);
      fused.module.ProcessBasicPlugin(inputs.data(), a.Channels(), step.samples);
      staged.module.ProcessBasicPlugin(inputs.data(), b.Channels(), step.samples);
      EXPECT_EQ(SampleBits(a.data), SampleBits(b.data));
    }
    EXPECT_EQ(SampleBits(in.data), SampleBits(original));
  }
}

TEST(MixerModuleTest, DirectPathMixesWithoutMergingOrAllocating) {
  Mixer m(3, 44100, NModulePlugin::kModulatableParameters);
  m.module.GetInput(1).solo.SetState(true);
  m.module.GetInput(2).solo.SetState(true);
  SetValue(m.module.GetInput(2).gain, 6);
  SetValue(*m.module.GetInput(1).volume, 2);
  ModuleBlock in(6, 64), out(2, 64);
  for (int32_t c = 0; c < 6; ++c)
    std::fill(in[c].begin(), in[c].end(), c < 2 ? 1.0f : c < 4 ? 0.5f : 0.25f);
  NModulationContext context;
  const auto block = [&] {
    m.module.PrepareBlock(64);
    return m.module.ProcessModule(reinterpret_cast<intptr_t>(&context), nullptr, in.Channels(),
                                  out.Channels(), 64, false);
  };
  EXPECT_EQ(block(), 0);
  int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int32_t k = 0; k < 100; ++k)
      block();
  });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  // Input 1 is left out by the solos; 0.5 x 4 + 0.25 x 2 (6 dB).
  EXPECT_NEAR(out[0][10], 2.0 + 0.25 * std::pow(10, 0.3), 1e-5);
  EXPECT_NEAR(out[1][10], 2.0 + 0.25 * std::pow(10, 0.3), 1e-5);
}

TEST(MixerModuleTest, ModeChangesStartWithEmptyLines) {
  const double rate = 44100;
  ModuleBlock in = SineBlock(12, 256, rate, 220), out(2, 256);
  auto runMode = [&](MixerModule& mixer, int32_t mode) {
    mixer.GetInput(1).mode.GetValue().SetIndex(mode);
    mixer.ProcessBlock(in.Channels(), out.Channels(), 256, nullptr);
    return out.data;
  };
  Mixer switched(2, rate), fresh(2, rate), kept(2, rate);
  // Lines that kept their history give another block than empty ones.
  const auto first = runMode(kept.module, 1);
  EXPECT_NE(runMode(kept.module, 1), first);
  runMode(switched.module, 1);
  runMode(switched.module, 7);
  runMode(switched.module, 7);
  EXPECT_EQ(runMode(switched.module, 1), runMode(fresh.module, 1));
  EXPECT_EQ(runMode(switched.module, 7), [&] {
    Mixer other(2, rate);
    return runMode(other.module, 7);
  }());
}

TEST(MixerModuleTest, ModulatableParentGetsNoMergeParametersOrKeys) {
  Mixer m(2, 44100, NModulePlugin::kModulatableParameters, 16);
  EXPECT_EQ(m.module.GetInputCount(), 16);
  MixerInput& second = m.module.GetInput(1);
  EXPECT_EQ(second.volume, &second.directVolume);
  EXPECT_NE(second.volume->GetModulation(), nullptr);
  EXPECT_EQ(second.dryWet.GetOwner(), nullptr); // never declared
  EXPECT_EQ(second.mode.GetOwner(), nullptr);
  SetValue(*second.volume, 1.5);
  SetValue(second.gain, 3);
  SetValue(second.panorama, -0.5);
  second.mute.SetState(true);
  NXmlElement element;
  m.module.StoreSettings(NStoreContext{NStoreContext::kWrite | NStoreContext::kHashKeys, &element});
  for (const char* key : {"#Volume2", "#Gain2", "#Panorama2", "#Mute2"})
    EXPECT_TRUE(element.HasAttribute(NXmlKey(NString::FromAnsi(key)))) << key;
  for (const char* key : {"#DryWet2", "#Depth2", "#Mode2", "#Version", "Version"})
    EXPECT_FALSE(element.HasAttribute(NXmlKey(NString::FromAnsi(key)))) << key;

  Mixer plain(2);
  EXPECT_EQ(plain.module.GetInput(1).dryWet.Value().GetMin(), -2);
  EXPECT_EQ(plain.module.GetInput(0).dryWet.GetOwner(), nullptr); // the first input has none
}

TEST(MixerModuleTest, OneInputAndBypassAreExactAndVariedBlocksAllocateNothing) {
  for (double rate : {44100.0, 96000.0}) {
    Mixer m(1, rate);
    ModuleBlock sine = SineBlock(12, 512, rate, 997), out(2, 512);
    m.module.ProcessBlock(sine.Channels(), out.Channels(), 512, nullptr);
    EXPECT_EQ(out.data[0], sine.data[0]) << rate;
    EXPECT_EQ(out.data[1], sine.data[1]) << rate;

    m.module.SetActiveInputBusCount(3);
    SetValue(m.module.GetInput(0).gain, 6);
    m.module.SetBypass(true);
    for (int32_t k = 0; k < 40; ++k)
      m.module.ProcessBlock(sine.Channels(), out.Channels(), 512, nullptr);
    EXPECT_EQ(out.data[0], sine.data[0]) << rate;
    m.module.SetBypass(false);

    // Modes and bus counts change between blocks; the first block longer
    // than announced grows the buffers once.
    ModuleBlock wide = SineBlock(12, 2048, rate, 300), wideOut(2, 2048);
    m.module.ProcessBlock(wide.Channels(), wideOut.Channels(), 2048, nullptr);
    const int64_t allocations = allocationtest::AllocationsDuring([&] {
      for (int32_t k = 0; k < 1000; ++k) {
        m.module.SetActiveInputBusCount(k % 7);
        for (int32_t i = 1; i < 6; ++i) {
          MixerInput& input = m.module.GetInput(i);
          input.mode.GetValue().SetIndex((k / 3 + i) % 8);
          SetValue(input.depth, (k % 10) / 9.0);
          SetValue(input.dryWet, ((k % 5) - 2) * 0.9);
        }
        m.module.GetInput(k % 6).solo.SetState(k % 13 == 0);
        m.module.ProcessBlock(wide.Channels(), wideOut.Channels(), 1 + (k * 67) % 2048, nullptr);
      }
    });
    if (allocationtest::CountsEveryBlock()) {
      EXPECT_EQ(allocations, 0) << rate;
    }
    for (float sample : wideOut.data[0])
      ASSERT_TRUE(std::isfinite(sample));
  }
}

} // namespace

namespace {

// Set-ups that change the bus count and reset requests come from a control
// thread while the audio thread runs blocks; a block that meets a set-up
// passes without the mixer.
TEST(MixerModuleTest, SetUpsAndResetsFromAnotherThreadMidBlock) {
  Mixer m(3);
  for (int32_t i = 1; i < 6; ++i)
    m.module.GetInput(i).mode.GetValue().SetIndex(i);
  std::atomic<bool> stop{false};
  std::atomic<int32_t> setUps{0};
  std::thread audio([&] {
    ModuleBlock in = SineBlock(12, 512, 44100, 440), out(2, 512);
    // 400 blocks at least, and blocks until 50 set-ups ran beside them.
    const int32_t setUpsBefore = setUps.load();
    int32_t k = 0;
    const auto block = [&] {
      m.module.ProcessBlock(in.Channels(), out.Channels(), 1 + (k * 31) % 512, nullptr);
      ++k;
    };
    while (k < 400)
      block();
    WaitUntil([&] {
      block();
      return setUps.load() >= setUpsBefore + 50;
    });
    stop = true;
  });
  for (int32_t k = 0; !stop; ++k) {
    {
      NScopedLock lock(m.module.GetProcessingLock(), true, true);
      m.module.SetActiveInputBusCount(k % 7);
    }
    m.module.Setup();
    RequestPluginReset(m.module);
    ++setUps;
    std::this_thread::yield();
  }
  audio.join();
  EXPECT_LE(m.module.GetMergerCount(), 6);
}

} // namespace
