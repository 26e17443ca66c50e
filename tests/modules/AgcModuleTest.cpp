// The automatic gain control module: pass-through of equal signals, the
// range, mono, "Set output gain", a change of speed, a missing side-chain,
// side-chain listen, sines at two rates, bypass, allocation-free blocks and
// changes from another thread.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "FakeModularParent.h"
#include "WaitUntil.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modules/agc/AgcModule.h"

namespace {

struct Agc {
  explicit Agc(double rate = 48000, int32_t channels = 2, int32_t maxBlock = 1024)
      : channels(channels) {
    module.SetRequestedMaxBlockLength(maxBlock); // as a multiband parent asks of its bands
    parent.Adopt(module, channels, rate, maxBlock);
    stride = std::max(module.GetChannelStride(), channels);
  }
  // Main bus then side-chain bus, each a sine of 100 Hz at its amplitude.
  ModuleBlock Inputs(double rate, int32_t samples, float main, float side, int32_t offset = 0) {
    ModuleBlock block(2 * stride, samples);
    for (int32_t c = 0; c < channels; ++c)
      for (int32_t i = 0; i < samples; ++i) {
        const auto s = static_cast<float>(std::sin(2 * M_PI * 100 * (i + offset) / rate + 0.7 * c));
        block[c][i] = main * s;
        block[stride + c][i] = side * s;
      }
    return block;
  }
  void Run(ModuleBlock& in, ModuleBlock& out) {
    module.ProcessBlock(in.Channels(), out.Channels(), in.samples, nullptr);
  }
  // Runs seconds of the sines in blocks of 480 and answers the last block's
  // output level over its main input level, in dB.
  double Settle(double rate, double seconds, float main, float side) {
    ModuleBlock out(stride, 480); // the driver writes every channel of the stride
    double gain = 0;
    const auto blocks = static_cast<int32_t>(seconds * rate / 480);
    for (int32_t k = 0; k < blocks; ++k) {
      ModuleBlock in = Inputs(rate, 480, main, side, k * 480);
      Run(in, out);
      double o = 0, m = 0;
      for (int32_t c = 0; c < channels; ++c)
        for (int32_t i = 0; i < 480; ++i) {
          o += double{out[c][i]} * out[c][i];
          m += double{in[c][i]} * in[c][i];
        }
      gain = 10 * std::log10(o / m);
    }
    return gain;
  }
  FakeModularParent parent;
  AgcModule module{NPluginDescription{}};
  int32_t channels;
  int32_t stride = 2;
};

constexpr float kMinus12dB = 0.25118864f;
constexpr float kMinus6dB = 0.50118723f;

} // namespace

// Both windows hold the same history, so the gain is 1 from sample 0.
TEST(AgcModule, OneSignalOnBothInputsPassesFromTheFirstSample) {
  for (bool prefilter : {false, true}) {
    Agc a;
    a.module.prefiltering.SetState(prefilter);
    ModuleBlock in = a.Inputs(48000, 512, 0.5f, 0.5f), out(2, 512);
    a.Run(in, out);
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < 512; ++i)
        ASSERT_NEAR(out[c][i], in[c][i], 1e-6) << prefilter << " " << i;
  }
}

// A main signal 12 dB under the side-chain: +12 dB with range 40, held at
// +6 dB with range 6; mono alike (the plain square, no channel division).
TEST(AgcModule, CorrectionWithinTheRange) {
  struct Case {
    int32_t channels;
    double range, gain;
  };
  for (const Case& c : {Case{2, 40, 12}, Case{2, 6, 6}, Case{1, 40, 12}}) {
    Agc a(48000, c.channels);
    SetValue(a.module.range, c.range);
    EXPECT_NEAR(a.Settle(48000, 1, 0.5f * kMinus12dB, 0.5f), c.gain, 0.1)
        << c.channels << " " << c.range;
  }
}

TEST(AgcModule, SettlesOnTheSideChainAt44And96kHz) {
  for (double rate : {44100.0, 96000.0})
    for (bool prefilter : {false, true}) {
      Agc a(rate);
      a.module.prefiltering.SetState(prefilter);
      EXPECT_NEAR(a.Settle(rate, 1, 0.05f, 0.4f), 20 * std::log10(8.0), 0.1) << rate;
    }
}

// "Set" freezes +6 dB into "Gain Out", then passes the input through with
// that output gain; switching it off returns "Gain Out" to 0.
TEST(AgcModule, SetOutputGainFreezesTheCorrection) {
  Agc a;
  ASSERT_NEAR(a.Settle(48000, 1, kMinus6dB * 0.5f, 0.5f), 6, 0.1);
  a.module.setOutputGain.SetState(true);
  a.Settle(48000, 0.01, kMinus6dB * 0.5f, 0.5f);
  EXPECT_NEAR(a.module.gainOut.Value().GetValue(), 6, 0.1);
  EXPECT_NEAR(a.module.gainOut.GetProcessingValue(), 6, 0.1);
  // The ramp to the new output gain done, the input passes at +6 dB only.
  a.Settle(48000, 0.02, 0.1f, 0.5f);
  EXPECT_NEAR(a.Settle(48000, 0.01, 0.1f, 0.5f), a.module.gainOut.GetProcessingValue(), 1e-4);
  a.module.setOutputGain.SetState(false);
  a.Settle(48000, 0.01, 0.1f, 0.5f);
  EXPECT_EQ(a.module.gainOut.Value().GetValue(), 0);
}

// A set-up with "Set" on starts in the pass-through state and leaves "Gain
// Out" as it was.
TEST(AgcModule, SetUpTakesTheSwitchAsItIs) {
  Agc a;
  SetValue(a.module.gainOut, 3);
  a.module.setOutputGain.SetState(true);
  a.module.Setup();
  ModuleBlock in = a.Inputs(48000, 480, 0.1f, 0.5f), out(2, 480);
  for (int32_t k = 0; k < 3; ++k)
    a.Run(in, out);
  EXPECT_EQ(a.module.gainOut.Value().GetValue(), 3);
  EXPECT_NEAR(out[0][100], in[0][100] * std::pow(10.0f, 3 / 20.0f), 1e-5);
}

// 0.3 s to 0.6 s at 48 kHz: the 14400-value history is stretched to 28800
// values, so the level estimate and the gain carry on.
TEST(AgcModule, SpeedChangeKeepsTheEstimate) {
  Agc a;
  const double before = a.Settle(48000, 1, kMinus12dB, 0.5f);
  const NMovingAverage& window = a.module.GetMainWindow();
  ASSERT_EQ(window.Length(), 14400);
  const double mean = window.Sum() / window.Length();
  SetValue(a.module.speed, 0.6);
  RequestPluginReset(a.module);
  ModuleBlock in = a.Inputs(48000, 1, kMinus12dB, 0.5f), out(2, 1);
  a.Run(in, out);
  EXPECT_EQ(window.Length(), 28800);
  EXPECT_EQ(a.module.GetSideWindow().Length(), 28800);
  EXPECT_NEAR(window.Sum() / window.Length(), mean, 0.02 * mean);
  EXPECT_NEAR(a.Settle(48000, 0.05, kMinus12dB, 0.5f), before, 0.1);
}

// No side-chain bus connected, or null side-chain buffers: silence, so the
// gain sits at -Range.
TEST(AgcModule, MissingSideChainGivesMinusRange) {
  for (int32_t variant = 0; variant < 2; ++variant) {
    Agc a;
    SetValue(a.module.range, 20);
    ModuleBlock in = a.Inputs(48000, 480, 0.5f, 0.5f), out(2, 480);
    if (variant == 0)
      a.module.SetActiveInputBusCount(1);
    else
      in.pointers[a.stride] = in.pointers[a.stride + 1] = nullptr;
    for (int32_t k = 0; k < 4; ++k)
      a.Run(in, out);
    for (int32_t i = 0; i < 480; i += 37)
      ASSERT_NEAR(out[0][i], 0.1f * in[0][i], 1e-6) << variant;
  }
}

TEST(AgcModule, SideChainListenOutputsTheSideChainExactly) {
  Agc a;
  a.module.sideChainListen.SetState(true);
  SetValue(a.module.gainIn, 7);
  SetValue(a.module.gainOut, -5);
  ModuleBlock in = a.Inputs(48000, 480, 0.2f, 0.3f), out(2, 480);
  a.Run(in, out);
  EXPECT_EQ(out.data[0], in.data[a.stride]);
  EXPECT_EQ(out.data[1], in.data[a.stride + 1]);
}

TEST(AgcModule, BypassIsBitTransparent) {
  Agc a;
  a.module.SetBypass(true);
  ModuleBlock in = a.Inputs(48000, 512, 0.1f, 0.5f), out(2, 512);
  for (int32_t k = 0; k < 20; ++k)
    a.Run(in, out);
  EXPECT_EQ(out.data[0], in.data[0]);
  EXPECT_EQ(out.data[1], in.data[1]);
}

// Varied blocks with speed changes and resets, Set switching, loads between
// runs, a NaN and a block longer than announced: no heap block.
TEST(AgcModule, VariedBlocksResetsAndLoadsAllocateNothing) {
  Agc a;
  ModuleBlock in = a.Inputs(48000, 2048, 0.2f, 0.4f), out(2, 2048);
  a.Run(in, out); // the one growth of the pooled work arrays
  NXmlElement saved;
  a.module.Store(NStoreContext{NStoreContext::kWrite, &saved});
  std::mt19937 random(9);
  int64_t allocations = 0;
  for (int32_t run = 0; run < 10; ++run) {
    a.module.Store(NStoreContext{0, &saved});
    allocations += allocationtest::AllocationsDuring([&] {
      for (int32_t k = 0; k < 100; ++k) {
        if (k % 9 == 0) {
          SetValue(a.module.speed, 0.001 + (k % 11));
          RequestPluginReset(a.module);
        }
        a.module.setOutputGain.SetState(k % 13 < 3);
        a.module.prefiltering.SetState(k % 4 == 0);
        a.module.sideChainListen.SetState(k % 17 == 0);
        SetValue(a.module.range, k % 60);
        SetValue(a.module.gainIn, (k % 7) - 3.0);
        a.module.SetActiveInputBusCount(k % 5 == 0 ? 1 : 2);
        if (k % 50 == 0) in[0][k] = std::nanf("");
        a.module.ProcessBlock(in.Channels(), out.Channels(),
                              1 + static_cast<int32_t>(random() % 2048), nullptr);
      }
    });
  }
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  for (float x : out[0])
    ASSERT_TRUE(std::isfinite(x));
}

// A host's audio thread holds no scratch blocks: the first blocks up to the
// announced 4096 samples run there on what set-up reserved, prefiltered or
// not.
TEST(AgcModule, LongBlocksOnAFreshThreadAllocateNothing) {
  Agc a(48000, 2, 4096);
  a.module.prefiltering.SetState(true);
  ModuleBlock in = a.Inputs(48000, 4096, 0.2f, 0.4f), out(a.stride, 4096);
  int64_t allocations = -1;
  std::thread audio([&] {
    allocations = allocationtest::AllocationsDuring([&] {
      for (int32_t n : {4096, 1025, 3000}) {
        a.module.prefiltering.SetState(n != 1025);
        a.module.ProcessBlock(in.Channels(), out.Channels(), n, nullptr);
      }
    });
  });
  audio.join();
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  for (float x : out[0])
    ASSERT_TRUE(std::isfinite(x));
  EXPECT_NE(out[0][2000], in[0][2000]); // corrected, not passed
}

// The audio thread switches Set through the host entry and writes "Gain
// Out" itself while a control thread reads it, resets and sets up.
TEST(AgcModule, ChangesAndSetUpsFromAnotherThread) {
  Agc a;
  std::atomic<bool> stop{false};
  std::atomic<int32_t> rounds{0};
  std::thread audio([&] {
    a.module.MarkAudioThread();
    ModuleBlock in = a.Inputs(48000, 512, 0.1f, 0.4f), out(2, 512);
    // 400 blocks at least, and blocks until 50 control rounds ran beside them.
    const int32_t roundsBefore = rounds.load();
    int32_t k = 0;
    const auto block = [&] {
      a.module.SetParameterNormalized(0, a.module.setOutputGain.GetRegistryIndex(), k % 4 < 2);
      a.module.SetParameterNormalized(0, a.module.speed.GetRegistryIndex(), (k % 50) / 49.0);
      a.module.ProcessBlock(in.Channels(), out.Channels(), 1 + (k * 37) % 512, nullptr);
      ++k;
    };
    while (k < 400)
      block();
    WaitUntil([&] {
      block();
      return rounds.load() >= roundsBefore + 50;
    });
    stop = true;
  });
  double g = 0;
  for (int32_t k = 0; !stop; ++k) {
    RequestPluginReset(a.module);
    if (k % 16 == 0) a.module.Setup();
    g = a.module.gainOut.Value().GetValue();
    EXPECT_TRUE(g >= -24 && g <= 24);
    ++rounds;
    std::this_thread::yield();
  }
  audio.join();
}
