// The plug-in options each module's constructor sets (meter capture, the
// plug-in-level options it offers, what the dynamics module asks for when
// it builds its own table), the output meter the dynamics blocks feed and
// the input meter a multiband variant merges from its bands' gains.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "../plugin/PluginChildFakes.h"
#include "FakeModularParent.h"
#include "modules/dynamics/DynamicsModule.h"
#include "modules/frame/LimiterModuleMB.h"
#include "modules/frame/NModuleMB.h"
#include "modules/limiter/NDynamicsPlugin.h"
#include "modules/saturator/SaturatorModule.h"
#include "modules/waveshaper/WaveShaperModule.h"

namespace {

struct ModuleOptionsCase {
  const char* name;
  std::function<std::unique_ptr<NAudioPlugin>()> make;
  bool offersAudition;
  bool offersLimiter;
};

template <class Module>
std::function<std::unique_ptr<NAudioPlugin>()> MakeModule() {
  return [] { return std::make_unique<Module>(NPluginDescription{}); };
}

TEST(ModuleOptions, MeterCaptureAndTheOfferedPlugInOptions) {
  const ModuleOptionsCase cases[] = {
      {"Dynamics", MakeModule<DynamicsModule>(), true, true},
      {"Saturator", MakeModule<SaturatorModule>(), true, true},
      {"Limiter", MakeModule<NDynamicsPlugin>(), true, false},
      {"WaveShaper", MakeModule<WaveShaperModule>(), true, true},
      {"DynamicsMB", MakeModule<DynamicsModuleMB>(), false, true},
      {"SaturatorMB", MakeModule<SaturatorModuleMB>(), false, true},
      {"WaveShaperMB", MakeModule<WaveShaperModuleMB>(), false, true},
      {"LimiterMB", MakeModule<LimiterModuleMB>(), false, false},
  };
  for (const ModuleOptionsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<NAudioPlugin> module = c.make();
    EXPECT_TRUE(module->CapturesMeters());
    EXPECT_EQ((module->Config().optionL & NPluginConfig::kOffersAuditionDiff) != 0,
              c.offersAudition);
    EXPECT_EQ((module->Config().optionL & NPluginConfig::kOffersLimiter) != 0, c.offersLimiter);
  }
}

// Counts the children the plug-in core makes, with fakes in place of the
// real multiparameters and modulators.
class FakeChildren {
public:
  FakeChildren()
      : mSaved(PluginChildCreators()), mFakes(std::make_unique<pluginfakes::ScopedCreators>()) {}
  ~FakeChildren() {
    mFakes.reset();
    PluginChildCreators() = mSaved;
  }

private:
  NPluginChildCreators mSaved;
  std::unique_ptr<pluginfakes::ScopedCreators> mFakes;
};

TEST(ModuleOptions, DynamicsExMakesSixtyFourMultiparametersAndFourHighIdModulators) {
  FakeChildren children;
  const std::unique_ptr<NAudioPlugin> module = DynamicsModule::CreateEx(NPluginDescription{});
  module->InitializePlugin();
  EXPECT_EQ(module->GetMultiParameters().size(), 64u);
  EXPECT_EQ(module->GetModulators().size(), 4u);
  EXPECT_EQ(pluginfakes::gMade.highIdModulators, 4) << "the modulator limit is 0";
}

TEST(ModuleOptions, TheDynamicsVariantsModulatorsAllTakeTheHighIdBase) {
  FakeChildren children;
  DynamicsModuleMB variant{NPluginDescription{}};
  variant.InitializePlugin();
  EXPECT_EQ(variant.GetModulators().size(), 4u);
  EXPECT_EQ(pluginfakes::gMade.highIdModulators, 4);
}

// A parent that records what its module hands to the two meters, in order.
class MeterRecordingParent : public FakeModularParent {
public:
  void UpdateOutputMeterFrom(NAudioPlugin& source, float** channels, int32_t count,
                             int32_t samples) noexcept override {
    (void)source;
    order.push_back('o');
    outputPeak = 0;
    for (int32_t c = 0; c < count; ++c)
      for (int32_t i = 0; channels[c] && i < samples; ++i)
        outputPeak = std::max(outputPeak, std::fabs(channels[c][i]));
  }
  void CopyInputMeter(NAudioPlugin* source, float** channels, int32_t count,
                      int32_t samples) noexcept override {
    if (source) order.push_back('i');
    FakeModularParent::CopyInputMeter(source, channels, count, samples);
  }

  std::string order;
  float outputPeak = 0;
};

// One second of a -12 dBFS sine through the module in blocks of 512.
// level: what the module's detector reads of it, in dB.
template <class Module>
void ExpectOutputMeterBeforeGains(const char* name, double level) {
  SCOPED_TRACE(name);
  MeterRecordingParent parent;
  Module module{NPluginDescription{}};
  parent.Adopt(module, 2, 48000);
  const float amplitude = std::pow(10.0f, -12.0f / 20.0f);
  for (int32_t offset = 0; offset < 48000; offset += 512) {
    ModuleBlock in = SineBlock(4, 512, 48000, 1000, offset);
    for (auto& channel : in.data)
      for (float& x : channel)
        x *= 2 * amplitude; // SineBlock peaks at 0.5
    ModuleBlock out(2, 512);
    parent.order.clear();
    module.ProcessBlock(in.Channels(), out.Channels(), 512, nullptr);
  }
  EXPECT_EQ(parent.order, "oi") << "the levels go up before the gains";
  EXPECT_NEAR(20 * std::log10(parent.outputPeak), level, 0.5);
}

TEST(ModuleMeters, DynamicsAndLimiterBlocksFeedTheOutputMeterBeforeTheGains) {
  // The dynamics module's detector takes the RMS over 1 ms, 3 dB below the
  // peak of a sine; the limiter's follows the peak.
  ExpectOutputMeterBeforeGains<DynamicsModule>("Dynamics", -15.05);
  ExpectOutputMeterBeforeGains<NDynamicsPlugin>("Limiter", -12.0);
}


// A second of a 0 dBFS sine through a dynamics variant whose first band
// compresses hard and whose second is left plain: the variant's input meter,
// the bands' gain curves merged, shows the first band's reduction.
TEST(ModuleMeters, AVariantsBandsGainCurvesReachItsInputMeter) {
  FakeModularParent parent;
  DynamicsModuleMB variant{NPluginDescription{}};
  parent.Adopt(variant, 2, 48000);
  variant.SetBandCount(2);
  auto& band = static_cast<DynamicsModule&>(variant.GetBand(0));
  band.processor1.SetState(true);
  SetValue(band.threshold1, 0.01);
  SetValue(band.ratio1, 20);
  RequestPluginReset(band);
  NChannelBuffers& meter = variant.GetInputMeter();
  ASSERT_GE(meter.ChannelCount(), 1);
  float lowest = 1;
  for (int32_t offset = 0; offset < 48000; offset += 512) {
    ModuleBlock in = SineBlock(4, 512, 48000, 1000, offset);
    for (auto& channel : in.data)
      for (float& x : channel)
        x *= 2;
    ModuleBlock out(2, 512);
    if (meter.Capacity() >= 512) std::fill_n(meter.Pointers()[0], 512, 2.0f);
    variant.ProcessBlock(in.Channels(), out.Channels(), 512, nullptr);
    if (offset >= 24000)
      lowest = std::min(lowest, *std::min_element(meter.Pointers()[0], meter.Pointers()[0] + 512));
  }
  EXPECT_LT(lowest, 0.5f) << "the first band's gain curve";
  EXPECT_GT(lowest, 0.0f);
  variant.SetParent(nullptr);
}

} // namespace
