// The crossover module: its band parameters and mute flags, the splitter
// each kind builds with its latency, tail and display, the lanes a block
// writes, flat sums, and the rebuild off the audio thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "FakeModularParent.h"
#include "PoolLockHolder.h"
#include "WaitUntil.h"
#include "core/module/NFrameworkState.h"
#include "dsp/spectral/NFFT.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modules/crossover/CrossoverModule.h"

namespace {

constexpr double kLog10Of20 = 1.3010299956639813;

struct LatencyCounter : NEventTarget {
  void On(NLatencyChangeData& data) {
    (void)data;
    ++events;
  }
  int events = 0;
};

// A crossover of `lanes` host slots writing `bands` output lanes of width 2
// (or the channel count) at rate.
struct Cross {
  explicit Cross(int32_t bands = 2, int32_t channels = 2, double rate = 44100, int32_t lanes = 6,
                 int32_t maxBlock = 1024)
      : parent(lanes), module(NPluginDescription{}) {
    width = std::max(channels, 2);
    if (channels > 2) { // more than a pair: the surround channel mode
      parent.SetChannelMode(11);
      module.SetChannelMode(11);
    }
    parent.SetOutputLaneCount(bands);
    parent.SetLaneWidth(width);
    parent.Adopt(module, channels, rate, maxBlock);
    module.GetLatencyChangedEvent().Connect(latency, &LatencyCounter::On);
  }
  // Set-up again: the splitter is built in place from the parameters.
  void Rebuild() { parent.SetupSubPlugin(module, true); }
  void Kind(int32_t kind, int32_t slope = 3) {
    module.crossover.GetValue().SetIndex(kind);
    module.slope.GetValue().SetIndex(slope);
    Rebuild();
  }
  // One block of in; every lane slot starts at `fill`.
  std::vector<std::vector<float>> Run(ModuleBlock& in, float fill = 0.0f) {
    const int32_t bands = std::max(module.GetBandCount(), 1);
    lanes.assign(static_cast<size_t>(bands * width), std::vector<float>(in.samples, fill));
    std::vector<float*> out;
    for (auto& slot : lanes)
      out.push_back(slot.data());
    module.ProcessBlock(in.Channels(), out.data(), in.samples, nullptr);
    return lanes;
  }
  // The band sum of channel c over the last run.
  std::vector<float> Sum(int32_t c, int32_t only = -1) const {
    std::vector<float> sum(lanes[0].size(), 0.0f);
    for (size_t b = 0; b * width < lanes.size(); ++b)
      if (only < 0 || static_cast<size_t>(only) == b)
        for (size_t i = 0; i < sum.size(); ++i)
          sum[i] += lanes[b * width + c][i];
    return sum;
  }
  // Runs silent blocks until a pool build has been published and taken. No
  // block runs while a build is pending, so their count (the silence fed to
  // the filters) does not grow with the build's time.
  void Settle() {
    ModuleBlock silence(module.GetProcessingChannelCount(), 64);
    const bool settled = WaitUntil([&] {
      if (module.IsBuildPending()) return false;
      Run(silence);
      if (module.IsBuildPending() || module.IsResetPending()) return false;
      Run(silence);
      return !module.IsBuildPending();
    });
    EXPECT_TRUE(settled) << "the pool build never finished";
  }

  FakeModularParent parent;
  CrossoverModule module;
  LatencyCounter latency;
  int32_t width = 2;
  std::vector<std::vector<float>> lanes;
};

// A change as the host sends it: the value, then the notification. A host
// write of the stored value races a build reading it (the plug-in core's
// known race with readers), so it waits until no build runs.
void WaitForBuild(const CrossoverModule& module) {
  while (module.IsBuildPending())
    std::this_thread::yield();
}
template <class P>
void Change(const CrossoverModule& module, P& parameter, double value) {
  WaitForBuild(module);
  parameter.GetValue().SetValue(value);
  parameter.ApplyNormalized(parameter.GetValue().Normalize(value));
}
void Change(const CrossoverModule& module, NParameterList& parameter, int32_t index) {
  WaitForBuild(module);
  parameter.GetValue().SetIndex(index);
  parameter.ApplyNormalized(parameter.GetValue().Normalize(index));
}

double Hz(const NSplitParameter& limit) {
  return std::pow(10.0, limit.GetValue().GetValue());
}

// Band limit value whose position p = (v - log10 20) / 3.
double LimitAtPosition(double p) {
  return kLog10Of20 + 3 * p;
}

// The largest distance in dB of a response's DFT bins (2^16) from 0 dB.
double LargestDeviationDb(const std::vector<float>& response) {
  constexpr int32_t kPoints = 1 << 16;
  std::vector<float> x(response);
  x.resize(kPoints, 0.0f);
  NFFT fft;
  fft.SetSize(kPoints);
  fft.Forward(x.data());
  double worst = std::max(std::fabs(20 * std::log10(std::fabs(x[0]))),
                          std::fabs(20 * std::log10(std::fabs(x[1]))));
  for (int32_t k = 1; k < kPoints / 2; ++k)
    worst = std::max(
        worst, std::fabs(20 * std::log10(std::hypot(double{x[2 * k]}, double{x[2 * k + 1]}))));
  return worst;
}

// The summed impulse response of channel 0 over `length` samples, in
// blocks of 1024; the leading `skip` samples (the latency) are dropped.
std::vector<float> SummedImpulse(Cross& x, int32_t length, int32_t skip, int32_t only = -1) {
  std::vector<float> response;
  for (int32_t done = 0; done < length + skip; done += 1024) {
    ModuleBlock in(x.module.GetProcessingChannelCount(), 1024);
    if (done == 0)
      for (int32_t c = 0; c < x.module.GetProcessingChannelCount(); ++c)
        in[c][0] = 1.0f;
    x.Run(in);
    const std::vector<float> sum = x.Sum(0, only);
    response.insert(response.end(), sum.begin(), sum.end());
  }
  return std::vector<float>(response.begin() + skip, response.begin() + skip + length);
}

} // namespace

TEST(CrossoverModuleTest, BandParametersFollowTheLaneCount) {
  Cross six(6, 2, 44100, 6);
  const double expected[] = {63.2, 200, 632, 2000, 6320};
  for (int32_t k = 0; k < 5; ++k)
    EXPECT_NEAR(Hz(six.module.GetBandLimit(k)) / expected[k], 1.0, 0.001) << k;
  EXPECT_EQ(six.module.GetLaneCount(), 6);
  EXPECT_EQ(six.module.GetBandLimit(0).GetStorageName(true, false), NString("#BandLimit1"));
  EXPECT_EQ(six.module.GetBandGain(0).GetStorageName(true, false), NString("#BandGain1"));
  EXPECT_EQ(six.module.GetBandGain(5).GetStorageName(true, false), NString("#BandGain6"));

  Cross sixteen(2, 2, 44100, 16);
  EXPECT_EQ(sixteen.module.GetLaneCount(), 16);
  EXPECT_NEAR(Hz(sixteen.module.GetBandLimit(0)), 20 * std::pow(1000.0, 1.0 / 16), 0.01);
  EXPECT_NEAR(Hz(sixteen.module.GetBandLimit(14)), 20 * std::pow(1000.0, 15.0 / 16), 1);
}

TEST(CrossoverModuleTest, LevelValueAloneRequestsNoReset) {
  Cross x;
  ModuleBlock in(2, 64);
  x.Run(in);
  ASSERT_FALSE(x.module.IsResetPending());
  Change(x.module, x.module.levelValue, 0.25);
  EXPECT_FALSE(x.module.IsResetPending());
  Change(x.module, x.module.GetBandGain(1), 3);
  EXPECT_TRUE(x.module.IsResetPending());
}

TEST(CrossoverModuleTest, MuteFlagsStoreAndLoad) {
  Cross x(6, 2, 44100, 6);
  x.module.SetMuted(1, true);
  NXmlElement stored("Crossover");
  x.module.Store(NStoreContext{NStoreContext::kWrite, &stored});
  EXPECT_TRUE(stored.HasAttribute("Mute1"));
  for (const char* key : {"Mute0", "Mute2", "Mute5"})
    EXPECT_FALSE(stored.HasAttribute(NString::FromAnsi(key))) << key;

  struct Case {
    const char* text;
    bool muted;
  } cases[] = {{"0", false}, {"", false}, {"1", true}, {"true", true}, {"x", true}};
  for (const Case& c : cases) {
    NXmlElement element("Crossover");
    element.SetAttribute("Mute2", NVariant(NString::FromAnsi(c.text)));
    x.module.Store(NStoreContext{0, &element});
    EXPECT_EQ(x.module.IsMuted(2), c.muted) << c.text;
    EXPECT_FALSE(x.module.IsMuted(1)) << "a missing attribute unmutes";
  }
  NXmlElement nested("Crossover");
  nested.AddSubItem("Mute3").SetAttribute("value", NVariant(NString::FromAnsi("1")));
  x.module.Store(NStoreContext{0, &nested});
  EXPECT_TRUE(x.module.IsMuted(3));
}

TEST(CrossoverModuleTest, KindsBuildTheirLatencyTailAndDisplay) {
  struct Case {
    int32_t kind;
    int32_t slope;
    double resolution;
    double rate;
    int32_t effective;
    int32_t latency;
    int32_t tail;
    int display; // 0 none, 1 gain, 2 percent, 3 pan
  } cases[] = {
      {0, 3, 0.5, 44100, 0, 0, 4096, 0},
      {1, 0, 0.5, 44100, 0, 0, 4096, 0}, // "Analog LP" at 6 dB is "Analog"
      {1, 1, 0.5, 44100, 0, 0, 4096, 0},
      {2, 3, 0.5, 44100, 2, 3072, 6144, 0}, // 1882 taps round up to 2048
      {3, 3, 0.5, 48000, 3, 3072, 6144, 0},
      {4, 3, 0.5, 44100, 4, 0, 0, 1},
      {5, 3, 0.5, 44100, 5, 0, 0, 3},
      {6, 3, 0.5, 44100, 6, 0, 0, 2},
      {7, 3, 0.625, 48000, 7, 2048, 4096, 1},  // 4r = 2.5 rounds to 2
      {8, 3, 0.875, 48000, 8, 8192, 16384, 2}, // 3.5 rounds to 4
      {9, 3, 0.5, 48000, 8, 2048, 4096, 2},    // the reserved items act as 8
      {12, 3, 0.5, 48000, 8, 2048, 4096, 2},
  };
  for (const Case& c : cases) {
    Cross x(2, 2, c.rate);
    x.module.spectralResolution.GetValue().SetValue(c.resolution);
    x.Kind(c.kind, c.slope);
    EXPECT_EQ(x.module.GetEffectiveType(), c.effective) << c.kind;
    EXPECT_EQ(x.module.GetInternalLatency(), c.latency) << c.kind;
    EXPECT_EQ(x.module.GetTailSamples(), c.tail) << c.kind;
    const NSplitTemplates& d = x.module.GetDisplayValues();
    const NValue* displays[] = {nullptr, &d.level, &d.percent, &d.panorama};
    EXPECT_EQ(x.module.GetBandLimit(0).GetTemplate(), displays[c.display]) << c.kind;
  }
  EXPECT_EQ(NearestPowerOfTwo(1882), 2048);
  EXPECT_EQ(NearestPowerOfTwo(6144), 4096);
}

TEST(CrossoverModuleTest, OneLatencyEventPerChangeAndStatesKeptWithoutOne) {
  Cross x(2, 2, 48000);
  x.Kind(CrossoverModule::kLinearPhase);
  const int before = x.latency.events;
  x.Kind(CrossoverModule::kLinearPhase);
  EXPECT_EQ(x.latency.events, before) << "unchanged latency fires nothing";

  // A band limit change through a block: the pool build keeps the running
  // convolution states, so the output continues with no restart.
  ModuleBlock sine = SineBlock(2, 1024, 48000, 300);
  for (int i = 0; i < 4; ++i)
    x.Run(sine);
  Change(x.module, x.module.GetBandLimit(0), 3.0);
  x.Settle();
  const int afterLimit = x.latency.events;
  x.Run(sine);
  double energy = 0;
  for (float s : x.Sum(0))
    energy += s * s;
  EXPECT_GT(energy, 100.0) << "the filter states were cleared";
  EXPECT_EQ(afterLimit, before);

  Change(x.module, x.module.spectralResolution, 0.0);
  Change(x.module, x.module.crossover, CrossoverModule::kSpectrum);
  x.Settle();
  EXPECT_EQ(x.latency.events, before + 1);
  EXPECT_EQ(x.module.GetInternalLatency(), 512);
}

TEST(CrossoverModuleTest, ThreeLanesUseTheFirstTwoEdges) {
  Cross x(3, 2, 44100, 6);
  x.Rebuild();
  ModuleBlock sine = SineBlock(2, 1024, 44100, 1000);
  for (int i = 0; i < 8; ++i)
    x.Run(sine);
  double e[3] = {};
  for (int b = 0; b < 3; ++b)
    for (float s : x.lanes[static_cast<size_t>(b * 2)])
      e[b] += s * s;
  // Edges 63.2 and 200 Hz put 1 kHz in the top band.
  EXPECT_GT(e[2], 1000 * (e[0] + e[1]));
}

TEST(CrossoverModuleTest, OneBandCopiesTheInputWhateverTheKind) {
  for (int32_t kind = 0; kind <= 8; ++kind) {
    Cross x(1);
    x.Kind(kind);
    ModuleBlock in = SineBlock(2, 256, 44100, 440);
    const auto lanes = x.Run(in, 7.0f);
    EXPECT_EQ(lanes[0], in[0]) << kind;
    EXPECT_EQ(lanes[1], in[1]) << kind;
  }
}

TEST(CrossoverModuleTest, LevelBandsFollowTheLevelValue) {
  Cross x(2);
  x.module.GetBandLimit(0).GetValue().SetValue(LimitAtPosition(0.5));
  x.Kind(CrossoverModule::kLevel);
  ModuleBlock ones(2, 256, 1.0f);
  // At the edge (-12.04 dB) both bands carry the input at -6 dB.
  auto lanes = x.Run(ones);
  EXPECT_NEAR(lanes[0][100], 0.5012, 0.0005);
  EXPECT_NEAR(lanes[2][100], 0.5012, 0.0005);

  // Level 0 is -80 dB: the upper band is attenuated, by a finite amount.
  x.module.levelValue.GetValue().SetValue(0.0);
  x.module.levelValue.SetRampStartTo(0.0);
  x.module.levelValue.FollowValue(0.0);
  x.Run(ones);
  lanes = x.Run(ones);
  EXPECT_GT(lanes[2][0], 0.0f);
  EXPECT_LT(lanes[2][0], 1e-3f);
  EXPECT_NEAR(lanes[0][0], 1.0f, 1e-6);

  // A moving level ramps from the last block's value to the new one.
  SetValue(x.module.levelValue, 1.0);
  lanes = x.Run(ones);
  EXPECT_NEAR(lanes[0][0], 1.0f, 1e-6) << "the ramp starts at the old level";
  EXPECT_GT(lanes[2][255], 0.9f) << "and reaches the new one";
  for (size_t i = 1; i < 256; ++i)
    EXPECT_GE(lanes[2][i], lanes[2][i - 1]) << i;
  lanes = x.Run(ones);
  EXPECT_NEAR(lanes[2][0], lanes[2][255], 1e-6) << "steady next block";
}

TEST(CrossoverModuleTest, StereoKindsOnFewChannels) {
  {
    Cross mono(3, 1);
    mono.Kind(CrossoverModule::kPanorama);
    ASSERT_EQ(mono.module.GetProcessingChannelCount(), 1);
    // The input array is a whole bus wide; the module reads its first channel.
    ModuleBlock in = SineBlock(2, 128, 44100, 440);
    const auto lanes = mono.Run(in, 7.0f);
    EXPECT_EQ(lanes[0], in[0]);
    for (size_t slot = 2; slot < lanes.size(); slot += 2)
      EXPECT_EQ(lanes[slot], std::vector<float>(128, 0.0f)) << "lane slot " << slot;
  }
  Cross quad(4, 4);
  quad.Kind(CrossoverModule::kMidSide);
  ASSERT_EQ(quad.module.GetProcessingChannelCount(), 4);
  ModuleBlock in = SineBlock(4, 128, 44100, 440);
  const auto lanes = quad.Run(in);
  for (int32_t b = 0; b < 4; ++b)
    for (int32_t c = 2; c < 4; ++c)
      for (int32_t i = 0; i < 128; ++i)
        ASSERT_FLOAT_EQ(lanes[static_cast<size_t>(b * 4 + c)][i], in[c][i] * 0.25f) << b << c;
  for (int32_t c = 0; c < 2; ++c) {
    const auto sum = quad.Sum(c);
    for (int32_t i = 0; i < 128; ++i)
      ASSERT_NEAR(sum[i], in[c][i], 1e-5) << c;
  }
}

TEST(CrossoverModuleTest, PanoramaBandsAddUpToTheInput) {
  Cross x(6);
  x.Kind(CrossoverModule::kPanorama);
  ModuleBlock in = SineBlock(2, 512, 44100, 700);
  x.Run(in);
  for (int32_t c = 0; c < 2; ++c) {
    const auto sum = x.Sum(c);
    for (int32_t i = 0; i < 512; ++i)
      ASSERT_NEAR(sum[i], in[c][i], 1e-5) << c;
  }
}

TEST(CrossoverModuleTest, MutedBandZeroStillDrivesTheSpectralSplit) {
  Cross plain(3, 2, 48000), muted(3, 2, 48000);
  plain.Kind(CrossoverModule::kSpectrum);
  muted.module.SetMuted(0, true);
  muted.Kind(CrossoverModule::kSpectrum);
  for (int i = 0; i < 12; ++i) {
    ModuleBlock in = SineBlock(2, 512, 48000, 200 + 900 * (i % 3), i * 512);
    const auto a = plain.Run(in);
    const auto b = muted.Run(in);
    EXPECT_EQ(b[0], std::vector<float>(512, 0.0f));
    EXPECT_EQ(a[2], b[2]);
    EXPECT_EQ(a[4], b[4]);
  }
}

TEST(CrossoverModuleTest, AnalogBandResumesItsRunningStateAfterAMute) {
  Cross plain(3), muted(3);
  plain.Rebuild();
  muted.Rebuild();
  for (int i = 0; i < 6; ++i) {
    ModuleBlock in = SineBlock(2, 300, 44100, 120, i * 300);
    muted.module.SetMuted(1, i == 2 || i == 3);
    const auto a = plain.Run(in);
    const auto b = muted.Run(in);
    if (i == 2 || i == 3)
      EXPECT_EQ(b[2], std::vector<float>(300, 0.0f));
    else
      EXPECT_EQ(a[2], b[2]) << "block " << i;
  }
}

TEST(CrossoverModuleTest, BandGainScalesItsBand) {
  Cross plain(2), louder(2);
  louder.module.GetBandGain(1).FollowValue(6);
  plain.Kind(CrossoverModule::kPanorama);
  louder.Kind(CrossoverModule::kPanorama);
  ModuleBlock in(2, 64, 1.0f);
  const auto a = plain.Run(in);
  const auto b = louder.Run(in);
  const auto factor = static_cast<float>(std::pow(10.0, 6.0 / 20));
  for (size_t slot : {0u, 1u})
    EXPECT_EQ(a[slot], b[slot]);
  for (size_t slot : {2u, 3u})
    for (int32_t i = 0; i < 64; ++i)
      ASSERT_FLOAT_EQ(b[slot][i], a[slot][i] * factor);
}

TEST(CrossoverModuleTest, FrequencyKindsSumFlat) {
  struct Case {
    int32_t kind;
    int32_t slope;
    int32_t bands;
  };
  std::vector<Case> cases;
  for (int32_t slope = 0; slope < 8; ++slope)
    for (int32_t bands : {2, 6})
      cases.push_back({CrossoverModule::kAnalog, slope, bands});
  cases.push_back({CrossoverModule::kAnalogLP, 3, 6});
  cases.push_back({CrossoverModule::kLinearPhase, 3, 2});
  cases.push_back({CrossoverModule::kHybrid, 3, 2});
  for (double rate : {44100.0, 96000.0})
    for (const Case& c : cases) {
      Cross x(c.bands, 2, rate);
      x.Kind(c.kind, c.slope);
      const int32_t latency = x.module.GetInternalLatency();
      const auto response = SummedImpulse(x, 1 << 16, latency);
      EXPECT_LT(LargestDeviationDb(response), 0.01)
          << "kind " << c.kind << " slope " << c.slope << " bands " << c.bands << " at " << rate;
      Cross alone(c.bands, 2, rate);
      alone.Kind(c.kind, c.slope);
      EXPECT_GT(LargestDeviationDb(SummedImpulse(alone, 1 << 16, latency, 0)), 3.0)
          << "band 0 alone is a low band";
    }
}

TEST(CrossoverModuleTest, LinearPhaseSumIsTheDelayedInput) {
  for (int32_t kind : {CrossoverModule::kLinearPhase, CrossoverModule::kHybrid}) {
    Cross x(2, 2, 44100);
    x.Kind(kind);
    const int32_t latency = x.module.GetInternalLatency();
    std::vector<float> input, output;
    for (int i = 0; i < 12; ++i) {
      ModuleBlock in = SineBlock(2, 1024, 44100, 150 + 3000 * (i % 2), i * 1024);
      x.Run(in);
      input.insert(input.end(), in[0].begin(), in[0].end());
      const auto sum = x.Sum(0);
      output.insert(output.end(), sum.begin(), sum.end());
    }
    for (size_t i = static_cast<size_t>(latency); i < output.size(); ++i)
      ASSERT_NEAR(output[i], input[i - static_cast<size_t>(latency)], 2e-3) << kind << " " << i;
  }
}

TEST(CrossoverModuleTest, HostileBlocks) {
  Cross x(3, 2, 44100, 6, 256);
  x.Rebuild();
  // A block longer than announced runs in pieces; a null input is silence.
  ModuleBlock in = SineBlock(2, 1000, 44100, 300);
  Cross y(3, 2, 44100, 6, 256);
  y.Rebuild();
  const auto whole = x.Run(in);
  std::vector<float> pieces;
  for (int32_t start = 0; start < 1000; start += 250) {
    ModuleBlock part(2, 250);
    for (int32_t c = 0; c < 2; ++c)
      std::copy_n(in[c].begin() + start, 250, part[c].begin());
    const auto lanes = y.Run(part);
    pieces.insert(pieces.end(), lanes[2].begin(), lanes[2].end());
  }
  for (size_t i = 0; i < 1000; ++i)
    ASSERT_NEAR(whole[2][i], pieces[i], 1e-6) << i;

  ModuleBlock silent(2, 64);
  silent.pointers[1] = nullptr;
  const auto lanes = x.Run(silent);
  EXPECT_TRUE(
      std::all_of(lanes[3].begin(), lanes[3].end(), [](float s) { return std::isfinite(s); }));
  x.module.ProcessBlock(nullptr, nullptr, 64, nullptr);
}

TEST(CrossoverModuleTest, BlocksAllocateNothingInAnyKindWhileLimitsMove) {
  Cross x(6, 2, 48000);
  for (int32_t kind = 0; kind <= 8; ++kind) {
    x.Kind(kind);
    int64_t allocations = 0;
    for (int i = 0; i < 1000 / 9 + 1; ++i) {
      ModuleBlock in = SineBlock(2, 32 + (i * 97) % 990, 48000, 100 + 40 * i);
      if (i % 10 == 5) Change(x.module, x.module.GetBandLimit(i % 5), 1.5 + 0.02 * i);
      if (i % 7 == 3) SetValue(x.module.levelValue, (i % 5) / 5.0);
      std::vector<std::vector<float>> lanes(12, std::vector<float>(in.samples));
      std::vector<float*> out;
      for (auto& l : lanes)
        out.push_back(l.data());
      allocations += allocationtest::AllocationsDuring(
          [&] { x.module.ProcessBlock(in.Channels(), out.data(), in.samples, nullptr); });
    }
    EXPECT_EQ(allocations, 0) << "kind " << kind;
    x.Settle();
  }
}

TEST(CrossoverModuleTest, BusyDesignerLeavesTheOldSetRunning) {
  Cross x(2, 2, 48000);
  x.Kind(CrossoverModule::kLinearPhase);
  std::atomic<bool> release{false};
  std::atomic<bool> entered{false};
  struct Hold {
    std::atomic<bool>* release;
    std::atomic<bool>* entered;
  } hold{&release, &entered};
  x.module.SetBuildHook(
      [](void* context) {
        auto* h = static_cast<Hold*>(context);
        h->entered->store(true);
        while (!h->release->load())
          std::this_thread::yield();
      },
      &hold);
  Change(x.module, x.module.crossover, CrossoverModule::kAnalog);
  ModuleBlock in = SineBlock(2, 256, 48000, 500);
  x.Run(in);
  while (!entered.load())
    std::this_thread::yield();
  for (int i = 0; i < 20; ++i) {
    x.Run(in);
    EXPECT_EQ(x.module.GetInternalLatency(), 3072) << "old set";
  }
  release.store(true);
  x.Settle();
  EXPECT_EQ(x.module.GetEffectiveType(), CrossoverModule::kAnalog);
  EXPECT_EQ(x.module.GetInternalLatency(), 0);
  x.module.SetBuildHook(nullptr, nullptr);
}

// A host moving a band limit while a pool worker is inside the pool's lock:
// the block's reset asks for the build without waiting, and a later block
// asks again once the pool is free.
TEST(CrossoverModuleTest, BlockResetNeverWaitsForABusyPool) {
  Cross x(2, 2, 48000);
  x.Kind(CrossoverModule::kLinearPhase);
  std::atomic<int> builds{0};
  x.module.SetBuildHook([](void* count) { ++*static_cast<std::atomic<int>*>(count); }, &builds);
  ModuleBlock in = SineBlock(2, 256, 48000, 500);
  std::atomic<bool> returned{false};
  std::thread audio;
  {
    const PoolLockHolder busy(GetFrameworkState().GetThreadPool());
    Change(x.module, x.module.GetBandLimit(0), 3.0);
    audio = std::thread([&] {
      x.Run(in);
      returned = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return returned.load(); })) << "the block waited for the pool";
    EXPECT_EQ(builds.load(), 0);
  }
  audio.join();
  x.Settle();
  EXPECT_EQ(builds.load(), 1);
  x.module.SetBuildHook(nullptr, nullptr);
}

// The editor and the host read the display bindings, latency and tail while
// blocks run, changes arrive and pool builds publish new sets.
TEST(CrossoverModuleTest, ReadersOnOtherThreadsWhileBuildsPublish) {
  Cross x(4, 2, 48000);
  // The editor reads the band limits; the host moves other parameters (a
  // host write races a reader of the same stored value in the plug-in core).
  const int32_t limit = x.module.FindParameter(NString("Level slope"));
  const int32_t kind = x.module.FindParameter(NString("Crossover"));
  ASSERT_GE(limit, 0);
  ASSERT_GE(kind, 0);
  std::atomic<bool> stop{false};
  std::atomic<int32_t> edited{0}, asked{0};
  std::thread editor([&] {
    for (int i = 0; !stop.load(); ++i) {
      x.module.GetBandLimit(i % 3).GetValueText();
      x.module.GetBandLimit(i % 3).GetTemplate();
      ++edited;
    }
  });
  std::thread host([&] {
    while (!stop.load()) {
      x.module.GetInternalLatency();
      x.module.GetTailSamples();
      ++asked;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  // 400 blocks at least, and blocks until both readers have read beside them.
  const int32_t editedBefore = edited.load(), askedBefore = asked.load();
  int i = 0;
  const auto block = [&] {
    if (i % 10 == 0) {
      // Host changes through the plug-in's entry, while no build reads.
      WaitForBuild(x.module);
      x.module.SetParameterNormalized(0, limit, (i % 20) / 20.0);
      x.module.SetParameterNormalized(0, kind, ((i / 10) % 9) / 12.0);
    }
    ModuleBlock in = SineBlock(2, 128, 48000, 200, i * 128);
    x.Run(in);
    ++i;
  };
  while (i < 400)
    block();
  WaitUntil([&] {
    block();
    return edited.load() >= editedBefore + 100 && asked.load() >= askedBefore + 50;
  });
  stop.store(true);
  editor.join();
  host.join();
  x.Settle();
}

// Bypassed, lane 0 is the input exactly, held back by the latency the host
// was told.
TEST(CrossoverModuleTest, BypassIsBitTransparent) {
  for (int32_t kind : {CrossoverModule::kAnalog, CrossoverModule::kLinearPhase}) {
    Cross x(4, 2, 48000);
    x.Kind(kind);
    x.module.SetBypass(true);
    const auto latency = static_cast<size_t>(x.module.GetLatency());
    std::vector<float> input, output;
    for (int i = 0; i < 12; ++i) {
      ModuleBlock in = SineBlock(2, 512, 48000, 300 + 200 * (i % 3), i * 512);
      const auto lanes = x.Run(in);
      input.insert(input.end(), in[0].begin(), in[0].end());
      output.insert(output.end(), lanes[0].begin(), lanes[0].end());
    }
    // The bypass fades in over the first blocks.
    for (size_t i = 4096 + latency; i < output.size(); ++i)
      ASSERT_EQ(output[i], input[i - latency]) << kind << " " << i;
  }
}
