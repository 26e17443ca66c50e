// The with-FX layer over recording modules: tails, sleep, block sizes,
// resets, meters and the reports of gain reduction and detector level.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include "../WaitUntil.h"
#include "BaseInstructionSet.h"
#include "RecordingModule.h"
#include "core/threads/NScopedLock.h"

namespace {

using Hosted = NAudioPluginWithFX::HostedPlugin;

class FXHost : public NAudioPluginWithFX {
public:
  FXHost() : NAudioPluginWithFX(NPluginDescription{nullptr, NString("FX"), NString()}) {
    SetModuleMeters(true);
    Config().multiParameterCount = 0;
    Config().controllerCount = 0;
    InitializePlugin();
    SetSampleRate(44100);
  }
  Hosted& Add(ModuleFactory factory = RecordingModule::Create) {
    auto hosted = std::make_shared<Hosted>();
    hosted->CreatePlugin(*this, NString("Rec"), MakeUniqueId(NString("Rec")), NString("Rec"),
                         factory);
    GetHostedPlugins().push_back(hosted);
    return *hosted;
  }
};

double MeterValue(Hosted& hosted, Hosted::Meter meter) {
  return hosted.meters[meter].Value().GetValue();
}

TEST(NAudioPluginWithFX, EmptyHostHasNoTailMaySleepAndIgnoresReports) {
  FXHost host;
  EXPECT_EQ(host.GetTailLength(), 0);
  EXPECT_TRUE(host.CanSleep());
  host.SetRequestedMaxBlockLength(0);
  host.UpdateMaxBlockSize();
  EXPECT_EQ(host.GetMaxBlockLength(), 1);
  RecordingModule stray(NPluginDescription{});
  std::vector<float> gains(16, 0.5f);
  float* channels[] = {gains.data()};
  host.UpdateInputMeterFrom(stray, channels, 1, 16);
  host.UpdateOutputMeterFrom(stray, channels, 1, 16);
}

TEST(NAudioPluginWithFX, TailIsTheLargestOfTheActiveModules) {
  FXHost host;
  Recorder(host.Add()).tail = 100;
  Hosted& second = host.Add();
  Recorder(second).tail = 4000;
  second.plugin->SetInactive(true);
  EXPECT_EQ(host.GetTailLength(), 100);
}

TEST(NAudioPluginWithFX, SleepsUnlessAnEnabledUnbypassedModuleCannot) {
  FXHost host;
  Hosted& hosted = host.Add();
  Recorder(hosted).canSleep = false;
  EXPECT_FALSE(host.CanSleep());
  hosted.plugin->SetBypass(true);
  EXPECT_TRUE(host.CanSleep());
  hosted.plugin->SetBypass(false);
  hosted.enabledState = false;
  EXPECT_TRUE(host.CanSleep());
}

TEST(NAudioPluginWithFX, ModulesLowerTheMaximumBlockSizeToAtLeastOne) {
  struct Case {
    int32_t requested;
    int32_t expected;
  };
  for (const Case& c : {Case{64, 64}, Case{0, 1}, Case{4096, 512}}) {
    FXHost host;
    host.SetRequestedMaxBlockLength(512);
    host.Add().plugin->SetRequestedMaxBlockLength(c.requested);
    host.UpdateMaxBlockSize();
    EXPECT_EQ(host.GetMaxBlockLength(), c.expected) << c.requested;
  }
}

TEST(NAudioPluginWithFX, ResetResetsEveryActiveModuleAndSleepsOnlyWhenAllDo) {
  FXHost host;
  host.Config().optionQ |= 0x04; // intelligent sleep configured
  Hosted& first = host.Add();
  Hosted& second = host.Add();
  Hosted& inactive = host.Add();
  // The first stops sleeping: the second is reset all the same.
  first.plugin->Config().optionQ &= static_cast<uint8_t>(~0x04);
  second.plugin->Config().optionQ |= 0x04;
  inactive.plugin->SetInactive(true);
  host.Reset();
  EXPECT_EQ(host.Config().optionQ & 0x08, 0);
  EXPECT_EQ(Recorder(first).resets, 1);
  EXPECT_EQ(Recorder(second).resets, 1);
  EXPECT_EQ(Recorder(inactive).resets, 0);

  first.plugin->Config().optionQ |= 0x04;
  host.Reset();
  EXPECT_NE(host.Config().optionQ & 0x08, 0);
}

TEST(NAudioPluginWithFX, BlockMetersShowThePeakInLinearAndDecibelForm) {
  FXHost host;
  Hosted& hosted = host.Add();
  EXPECT_DOUBLE_EQ(MeterValue(hosted, Hosted::kInDb), -80);
  hosted.meters[Hosted::kIn].Value().SetValue(0);
  std::vector<float> left(256, 0.1f), right(256, -0.25f);
  float* channels[] = {left.data(), nullptr, right.data()};
  hosted.UpdateInputMeters(channels, 256, 3);
  EXPECT_NEAR(MeterValue(hosted, Hosted::kIn), 0.5, 1e-9);
  EXPECT_NEAR(MeterValue(hosted, Hosted::kInDb), -12.0412, 1e-3);

  float* nullFirst[] = {nullptr, right.data()};
  hosted.UpdateOutputMeters(nullFirst, 256, 2);
  hosted.UpdateOutputMeters(nullptr, 256, 2);
  EXPECT_DOUBLE_EQ(MeterValue(hosted, Hosted::kOutDb), -80);
}

// The peak scan against the plain sample-by-sample maximum: lengths around
// the vector width, the loudest sample in the tail, NaN (passed over), -0 and
// infinities (held to the meter's range).
TEST(NAudioPluginWithFX, MeterPeaksMatchThePlainMaximum) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    int32_t length;
    int32_t at; // where the loud sample goes
    float loud;
    float fill;
  };
  const Case cases[] = {{1, 0, 0.3f, 0.0f},     {7, 6, -0.6f, 0.1f},  {8, 7, 0.7f, -0.2f},
                        {9, 8, -0.45f, 0.05f},  {33, 32, 0.8f, 0.1f}, {64, 5, kNaN, 0.25f},
                        {17, 16, kNaN, -0.35f}, {16, 3, -0.0f, 0.0f}, {12, 11, -kInf, 0.2f},
                        {40, 0, kNaN, kNaN}};
  FXHost host;
  Hosted& hosted = host.Add();
  host.Setup();
  for (const Case& c : cases) {
    std::vector<float> left(static_cast<size_t>(c.length), c.fill);
    std::vector<float> right(static_cast<size_t>(c.length), -0.5f * c.fill);
    left[static_cast<size_t>(c.at)] = c.loud;
    float plain = 0;
    for (const std::vector<float>* channel : {&left, &right})
      for (float x : *channel)
        plain = std::max(plain, std::fabs(x));
    float* channels[] = {left.data(), nullptr, right.data()};
    const auto n = static_cast<uint32_t>(c.length);
    hosted.meters[Hosted::kIn].Value().SetValue(0);
    hosted.meters[Hosted::kLevelDetector].Value().SetValue(0);
    hosted.UpdateInputMeters(channels, n, 3);
    host.UpdateOutputMeterFrom(*hosted.plugin, channels, 3, c.length);
    EXPECT_EQ(MeterValue(hosted, Hosted::kIn), std::min(std::sqrt(double{plain}), 1.0))
        << c.length << " " << c.at;
    EXPECT_EQ(MeterValue(hosted, Hosted::kLevelDetector), std::min(double{plain}, 1.0))
        << c.length << " " << c.at;
  }
}

// The smallest gain a module reports against the plain sample-by-sample
// minimum: lengths around the scan's eight lanes, the deepest gain in a lane
// or in the tail, NaN passed over, a null channel between two.
TEST(NAudioPluginWithFX, ReportedReductionIsTheSmallestGain) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    int32_t length;
    int32_t at; // where the deepest gain goes, in the second channel
    float deepest;
    float fill;
  };
  const Case cases[] = {{1, 0, 0.3f, 0.9f},  {7, 6, 0.6f, 0.95f}, {8, 7, 0.2f, kNaN},
                        {9, 8, 0.45f, 0.8f}, {17, 3, 0.7f, kNaN}, {33, 32, 0.25f, 1.0f},
                        {40, 20, 1.0f, kNaN}};
  FXHost host;
  host.Add();
  Hosted& reporter = host.Add();
  host.Setup();
  for (const Case& c : cases) {
    std::vector<float> first(static_cast<size_t>(c.length), 0.99f);
    std::vector<float> second(static_cast<size_t>(c.length), c.fill);
    first[0] = kNaN;
    second[static_cast<size_t>(c.at)] = c.deepest;
    float* curves[] = {first.data(), nullptr, second.data()};
    reporter.meters[Hosted::kGainReduction].Value().SetValue(0);
    host.UpdateInputMeterFrom(*reporter.plugin, curves, 3, c.length);
    const double plain =
        std::min({double{0.99f}, double{c.deepest}, std::isnan(c.fill) ? 1.0 : c.fill});
    EXPECT_NEAR(MeterValue(reporter, Hosted::kGainReduction), 20 * std::log10(plain), 1e-9)
        << c.length << " " << c.at;
  }
}

// On the processor's own level and on the base one, the reduction shown for
// a block is the one shown for its plain smallest gain alone: lengths on
// both sides of each lane block, the deepest gain at every place, NaN and a
// zero of either sign among the others.
TEST(NAudioPluginWithFX, ReductionOnEitherInstructionSetIsThatOfThePlainMinimum) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  FXHost host;
  host.Add();
  Hosted& reporter = host.Add();
  host.Setup();
  const auto shown = [&](float** curves, int32_t count, int32_t length) {
    reporter.meters[Hosted::kGainReduction].Value().SetValue(0);
    host.UpdateInputMeterFrom(*reporter.plugin, curves, count, length);
    return MeterValue(reporter, Hosted::kGainReduction);
  };
  for (const bool base : {false, true}) {
    std::optional<BaseInstructionSet> level;
    if (base) level.emplace();
    for (const int32_t length : {1, 15, 16, 17, 31, 32, 33, 47, 64, 65, 100})
      for (int32_t at = 0; at < length; ++at)
        for (const float deepest : {0.05f, -0.0f, 0.0f, 1.5f}) {
          std::vector<float> first(static_cast<size_t>(length)), second(first);
          for (int32_t i = 0; i < length; ++i) {
            first[static_cast<size_t>(i)] = i % 5 == 0 ? kNaN : 0.5f + 0.4f * std::sin(0.3f * i);
            second[static_cast<size_t>(i)] = 0.95f;
          }
          second[static_cast<size_t>(at)] = deepest;
          float plain = 1.0f;
          for (const float x : first)
            plain = std::min(plain, x);
          plain = std::min(plain, deepest);
          float* curves[] = {first.data(), nullptr, second.data()};
          float* alone[] = {&plain};
          ASSERT_EQ(shown(curves, 3, length), shown(alone, 1, 1))
              << base << " " << length << " " << at << " " << deepest;
        }
  }
}

TEST(NAudioPluginWithFX, ReportsReachTheReportingModulesMeters) {
  FXHost host;
  host.Add();
  Hosted& reporter = host.Add();
  host.Setup();
  ASSERT_EQ(reporter.plugin->GetPluginIndex(), 1);
  std::vector<float> gains(64, 0.9f);
  gains[10] = 0.5f;
  float* curves[] = {gains.data()};
  host.UpdateInputMeterFrom(*reporter.plugin, curves, 1, 64);
  EXPECT_NEAR(MeterValue(reporter, Hosted::kGainReduction), -6.0206, 1e-3);
  EXPECT_DOUBLE_EQ(MeterValue(*host.GetHostedPlugins()[0], Hosted::kGainReduction), 0);

  host.UpdateInputMeterFrom(*reporter.plugin, nullptr, 0, 64);
  reporter.meters[Hosted::kLevelDetector].Value().SetValue(0);
  std::vector<float> level(64, 0.0f);
  level[3] = -0.3f;
  float* detector[] = {nullptr, level.data()};
  host.UpdateOutputMeterFrom(*reporter.plugin, detector, 2, 64);
  EXPECT_NEAR(MeterValue(reporter, Hosted::kLevelDetector), 0.3, 1e-6);
}

TEST(NAudioPluginWithFX, MakeUniqueIdTakesTheFirstFreeNumberIgnoringCase) {
  FXHost host;
  host.Add().id = NString("saturator 1");
  host.Add().id = NString("Saturator 2");
  EXPECT_EQ(Printable(host.MakeUniqueId(NString("Saturator"))), "Saturator 3");
  EXPECT_EQ(Printable(host.MakeUniqueId(NString("Volume & Panorama"))), "Volume & Panorama 1");
}

// Counts the update steps the host passes on.
class UpdateCounter : public RecordingModule {
public:
  using RecordingModule::RecordingModule;
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return CreateHosted<UpdateCounter>(description);
  }
  void ProcessUpdate() override { updates.fetch_add(1); }
  std::atomic<int> updates{0};
};

// A creation holds the registry lock while it changes the list: the update
// step leaves the list alone then, never waits, and reaches the modules on
// the next call.
TEST(NAudioPluginWithFX, TheUpdateStepLeavesTheListToACreationInProgress) {
  FXHost host;
  auto& counter = static_cast<UpdateCounter&>(*host.Add(UpdateCounter::Create).plugin);
  std::atomic<bool> held{false}, release{false};
  std::thread creation([&] {
    NScopedLock registry(host.GetRoot().GetRegistryLock(), true, true);
    held.store(true);
    while (!release.load())
      std::this_thread::yield();
  });
  while (!held.load())
    std::this_thread::yield();
  host.ProcessUpdate();
  EXPECT_EQ(counter.updates.load(), 0);
  release.store(true);
  creation.join();
  host.ProcessUpdate();
  EXPECT_EQ(counter.updates.load(), 1);

  // Creations and removals under the lock beside a stream of update steps.
  std::atomic<bool> done{false};
  std::atomic<int32_t> steps{0};
  std::thread changer([&] {
    // 200 changes at least, and changes until 50 update steps ran beside them.
    const int32_t stepsBefore = steps.load();
    int step = 0;
    const auto change = [&] {
      NScopedLock registry(host.GetRoot().GetRegistryLock(), true, true);
      if (step % 3 == 2)
        host.GetHostedPlugins().pop_back();
      else
        host.Add();
      ++step;
    };
    while (step < 200)
      change();
    WaitUntil([&] {
      change();
      return steps.load() >= stepsBefore + 50;
    });
    done.store(true);
  });
  while (!done.load()) {
    host.ProcessUpdate();
    ++steps;
  }
  changer.join();
  EXPECT_GE(counter.updates.load(), 1);
}

} // namespace
