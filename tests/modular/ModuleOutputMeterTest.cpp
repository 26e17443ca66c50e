// The detector levels the dynamics and limiter modules report reach their
// entries' "Level detector" meters in the with-FX host, and the metering
// modules' entry meters register.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "RecordingModule.h"
#include "TestText.h"
#include "modular/NAudioPluginWithFX.h"
#include "modules/dynamics/DynamicsModule.h"
#include "modules/limiter/NDynamicsPlugin.h"

namespace {

using MeteredHosted = NAudioPluginWithFX::HostedPlugin;

class MeteredFXHost : public NAudioPluginWithFX {
public:
  MeteredFXHost() : NAudioPluginWithFX(NPluginDescription{nullptr, NString("FX"), NString()}) {
    SetModuleMeters(true);
    Config().multiParameterCount = 0;
    Config().controllerCount = 0;
    InitializePlugin();
    SetSampleRate(48000);
  }
  MeteredHosted& Add(const char* name, ModuleFactory factory) {
    auto hosted = std::make_shared<MeteredHosted>();
    hosted->CreatePlugin(*this, NString::FromAnsi(name), MakeUniqueId(NString::FromAnsi(name)),
                         NString::FromAnsi(name), factory);
    GetHostedPlugins().push_back(hosted);
    return *hosted;
  }
};

// After a second of a -12 dBFS sine through each module, its entry's meter
// (starting at silence) reads the module's detector level: the dynamics
// module's 1 ms RMS, 3 dB below the peak, and the limiter's peak.
TEST(ModuleOutputMeter, EachModulesDetectorLevelReachesItsEntry) {
  MeteredFXHost host;
  MeteredHosted& dynamics = host.Add("Dynamics", DynamicsModule::Create);
  MeteredHosted& limiter = host.Add("Limiter", NDynamicsPlugin::Create);
  host.Setup();
  constexpr int32_t kBlock = 480;
  const float amplitude = std::pow(10.0f, -12.0f / 20.0f);
  std::vector<float> in(2 * kBlock), out(2 * kBlock);
  float* inputs[] = {in.data(), in.data() + kBlock, in.data(), in.data() + kBlock};
  float* outputs[] = {out.data(), out.data() + kBlock};
  for (int32_t offset = 0; offset < 48000; offset += kBlock) {
    for (int32_t i = 0; i < kBlock; ++i)
      in[size_t(i)] = in[size_t(kBlock + i)] =
          amplitude *
          static_cast<float>(std::sin(2 * std::numbers::pi * 1000 * (offset + i) / 48000));
    for (MeteredHosted* entry : {&dynamics, &limiter})
      entry->plugin->ProcessBlock(inputs, outputs, kBlock, nullptr);
  }
  const auto decibels = [](MeteredHosted& entry) {
    return 20 * std::log10(entry.meters[MeteredHosted::kLevelDetector].Value().GetValue());
  };
  EXPECT_NEAR(decibels(dynamics), -15.05, 0.5);
  EXPECT_NEAR(decibels(limiter), -12.0, 0.5);
}

} // namespace

namespace {

int32_t CountEndingIn(NAudioPluginBase& registry, const std::string& suffix) {
  int32_t count = 0;
  for (int32_t i = 0; i < registry.GetParameterCount(); ++i) {
    const std::string name = Printable(registry.GetParameterName(i, true));
    count += name.size() >= suffix.size() &&
             name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  }
  return count;
}

// The metering modules register the entry meters they feed: all three the
// gain reduction, the dynamics module and the limiter the detector level.
TEST(ModuleOutputMeter, TheMetersAModuleFeedsRegisterWithItsEntry) {
  TestModularHost host;
  host.SetModuleMeters(true);
  const char* const types[] = {"Dynamics", "Limiter", "Saturator"};
  for (int32_t row = 0; row < 3; ++row)
    host.Place(*host.FindModuleType(NString::FromAnsi(types[row])), 0, row);
  host.RebuildParameterTable(false);
  EXPECT_EQ(CountEndingIn(host, "Meters - Gain reduction"), 3);
  EXPECT_EQ(CountEndingIn(host, "Meters - Level detector"), 2);
}

} // namespace
