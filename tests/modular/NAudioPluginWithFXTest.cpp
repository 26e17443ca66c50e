// The with-FX layer over recording modules: tails, sleep, block sizes,
// resets, meters and the reports of gain reduction and detector level.

#include <gtest/gtest.h>

#include <vector>

#include "RecordingModule.h"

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
  Hosted& Add() {
    auto hosted = std::make_shared<Hosted>();
    hosted->CreatePlugin(*this, NString("Rec"), MakeUniqueId(NString("Rec")), NString("Rec"),
                         RecordingModule::Create);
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

} // namespace
