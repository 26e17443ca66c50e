#include <gtest/gtest.h>

#include <thread>

#include "AaxTestSupport.h"
#include "core/threads/NScopedLock.h"
#include "plugin/object/NAudioPlugin.h"
#include "tests/FakeClock.h"
#include "tests/LockHolder.h"
#include "tests/plugin/RampHookedGain.h"

namespace {

using namespace aaxtest;

constexpr const char* kBypass = "MasterBypassID";

// The test plug-in with one more parameter whose name is 40 characters long.
class LongNamePlugin : public TestEffectPlugin {
public:
  using TestEffectPlugin::TestEffectPlugin;
  void CreateParameters() override {
    TestEffectPlugin::CreateParameters();
    DeclareValue(drive, "Saturation Drive Amount For Both Channels", "", NString(), 0, 10, 5,
                 false);
  }
  NDecibelGainParameter drive{0.0, 10.0};
};
std::unique_ptr<NAudioPlugin> LongNameCreate(const NPluginDescription& description) {
  return std::make_unique<LongNamePlugin>(description, TestEffectPlugin::Options{});
}

// The test plug-in with one more gain, whose ramp a test steps into.
class RampHookedEffect : public TestEffectPlugin {
public:
  using TestEffectPlugin::TestEffectPlugin;
  void CreateParameters() override {
    TestEffectPlugin::CreateParameters();
    DeclareValue(hooked, "Hooked", "", NString(), -24, 24, 0, false);
  }
  RampHookedGain hooked;
};
std::unique_ptr<NAudioPlugin> RampHookedCreate(const NPluginDescription& description) {
  return std::make_unique<RampHookedEffect>(description, TestEffectPlugin::Options{});
}

class AaxParametersTest : public AaxTest {
protected:
  // An instance started at 48000 Hz.
  Instance& Started() {
    mInstance = std::make_unique<Instance>();
    EXPECT_TRUE(mInstance->Start());
    return *mInstance;
  }

private:
  std::unique_ptr<Instance> mInstance;
};

std::string Name(Instance& instance, const std::string& id, int32_t limit) {
  std::string name = "unset";
  EXPECT_EQ(instance.adapter->GetParameterNameOfLength(id.c_str(), &name, limit), kSuccess);
  return name;
}

std::string ValueText(Instance& instance, const std::string& id, double value, int32_t limit) {
  std::string text = "unset";
  EXPECT_EQ(instance.adapter->GetParameterStringFromValue(id.c_str(), value, &text, limit),
            kSuccess);
  return text;
}

TEST_F(AaxParametersTest, DeclaredBypassThenEveryHostParameterInOrder) {
  Instance& instance = Started();
  std::string name;
  ASSERT_EQ(instance.adapter->GetParameterName(kBypass, &name), kSuccess);
  EXPECT_EQ(name, "Master Bypass");
  double value = -1;
  ASSERT_EQ(instance.adapter->GetParameterNormalizedValue(kBypass, &value), kSuccess);
  EXPECT_EQ(value, 0.0);
  const int32_t count = instance.plugin->GetHostParameterCount();
  ASSERT_GE(count, 2);
  ASSERT_EQ(instance.adapter->GetParameterName(instance.IdOf(instance.plugin->gain).c_str(), &name),
            kSuccess);
  EXPECT_EQ(name,
            Text(instance.plugin->GetParameterName(instance.IndexOf(instance.plugin->gain), true)));
}

TEST_F(AaxParametersTest, StepsTypesAndTheThreeDecimalDisplay) {
  Instance& instance = Started();
  struct Probe : NAudioPluginAAXAdapter {
    static aax::ParameterManager& Of(NAudioPluginAAXAdapter& adapter) {
      // Through a member pointer: the adapter is no Probe, so a cast to one
      // would be undefined.
      return (adapter.*(&Probe::Parameters))();
    }
  };
  aax::ParameterManager& manager = Probe::Of(*instance.adapter);
  ASSERT_EQ(manager.Count(), instance.plugin->GetHostParameterCount() + 1);
  const aax::Parameter& bypass = manager.At(0);
  EXPECT_EQ(bypass.Id(), kBypass);
  EXPECT_EQ(bypass.GetType(), aax::Parameter::Type::Bool);
  EXPECT_EQ(std::make_pair(bypass.GetNumberOfSteps(), bypass.IsDiscrete()),
            std::make_pair(2, true));
  EXPECT_EQ(bypass.GetValueString(0, 31), "bypass");
  EXPECT_EQ(bypass.GetValueString(1, 31), "on");
  const aax::Parameter* mode = manager.Find(instance.IdOf(instance.plugin->mode).c_str());
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(std::make_pair(mode->GetNumberOfSteps(), mode->IsDiscrete()), std::make_pair(5, true));
  const aax::Parameter* gain = manager.Find(instance.IdOf(instance.plugin->gain).c_str());
  ASSERT_NE(gain, nullptr);
  EXPECT_EQ(std::make_pair(gain->GetNumberOfSteps(), gain->IsDiscrete()),
            std::make_pair(aax::Parameter::kDefaultSteps, false));
  EXPECT_EQ(gain->GetType(), aax::Parameter::Type::Float);
  EXPECT_NEAR(gain->GetDefaultNormalizedValue(), instance.plugin->gain.GetNormalized(), 1e-12);
  EXPECT_TRUE(gain->IsAutomatable());
  // Three decimals, cut to the limit; a cut that ends in the point loses it.
  const std::pair<int32_t, const char*> cuts[] = {
      {31, "0.125"}, {5, "0.125"}, {4, "0.12"}, {2, "0"}, {1, "0"}, {0, ""}, {-3, ""}};
  for (const auto& [limit, text] : cuts)
    EXPECT_EQ(gain->GetValueString(0.125, limit), text) << limit;
  EXPECT_EQ(gain->GetValueFromString("0.375"), 0.375);
  EXPECT_EQ(gain->GetValueFromString("loud"), 0.0);
}

TEST_F(AaxParametersTest, BypassNamesAndTextsByLimit) {
  Instance& instance = Started();
  const std::pair<int32_t, const char*> names[] = {
      {5, "MByp"},      {6, "MstByp"},         {7, "MstByp"}, {8, "Mast Byp"},
      {12, "Mast Byp"}, {13, "Master Bypass"}, {-1, "MByp"}};
  for (const auto& [limit, name] : names)
    EXPECT_EQ(Name(instance, kBypass, limit), name) << limit;
  EXPECT_EQ(ValueText(instance, kBypass, 1, 7), "Byp");
  EXPECT_EQ(ValueText(instance, kBypass, 1, 31), "Bypassed");
  EXPECT_EQ(ValueText(instance, kBypass, 0.2, 8), "Bypassed");
  EXPECT_EQ(ValueText(instance, kBypass, 0, 31), "Off");
}

TEST_F(AaxParametersTest, PlugInNamesAndTextsAreShortenedToTheLimit) {
  SetFormatPluginCreator(&LongNameCreate);
  Instance instance;
  ASSERT_TRUE(instance.Start());
  auto* plugin = static_cast<LongNamePlugin*>(instance.plugin);
  const std::string id = instance.IdOf(plugin->drive);
  const NString full = plugin->GetParameterName(instance.IndexOf(plugin->drive), true);
  ASSERT_GT(full.Length(), 32);
  struct Probe : NAudioPluginAAXAdapter {
    static aax::ParameterManager& Of(NAudioPluginAAXAdapter& adapter) {
      // Through a member pointer: the adapter is no Probe, so a cast to one
      // would be undefined.
      return (adapter.*(&Probe::Parameters))();
    }
  };
  // Declared cut to 32; named in the shortened form of 32.
  EXPECT_EQ(Probe::Of(*instance.adapter).Find(id.c_str())->Name(), Text(full.Mid(0, 32)));
  std::string name;
  ASSERT_EQ(instance.adapter->GetParameterName(id.c_str(), &name), kSuccess);
  EXPECT_EQ(name, Text(NString::Abbreviate(full, 32)));
  EXPECT_LE(name.size(), 32u);
  for (int32_t limit : {3, 8, 16})
    EXPECT_EQ(Name(instance, id, limit), Text(NString::Abbreviate(full, limit))) << limit;
  const std::string gain = instance.IdOf(plugin->gain);
  const NString shown = plugin->gain.GetDisplayText(0.75);
  ASSERT_GT(shown.Length(), 2);
  EXPECT_EQ(ValueText(instance, gain, 0.75, 31), Text(shown));
  EXPECT_EQ(ValueText(instance, gain, 0.75, 2), Text(shown.Mid(0, 2)));
}

TEST_F(AaxParametersTest, IdentifiersBeyondTheParametersReadAsNothing) {
  Instance& instance = Started();
  const int32_t count = instance.plugin->GetHostParameterCount();
  for (const std::string& id :
       {std::to_string(count), std::to_string(count + 2), std::string("99999999999999")}) {
    double value = -1;
    EXPECT_EQ(instance.adapter->GetParameterNormalizedValue(id.c_str(), &value), kSuccess);
    EXPECT_EQ(value, 0.0) << id;
    EXPECT_EQ(Name(instance, id, 31), "") << id;
    EXPECT_EQ(ValueText(instance, id, 0.5, 31), "") << id;
    EXPECT_EQ(instance.adapter->SetParameterNormalizedValue(id.c_str(), 0.5), kSuccess);
  }
  // A text without leading digits names parameter 0.
  for (const char* id : {"abc", "-1"}) {
    std::string zero;
    ASSERT_EQ(instance.adapter->GetParameterName(id, &zero), kSuccess);
    EXPECT_EQ(zero, Name(instance, "0", 32));
  }
}

TEST_F(AaxParametersTest, ReadsGiveWayToABusyParameterLock) {
  Instance& instance = Started();
  const std::string gain = instance.IdOf(instance.plugin->gain);
  instance.plugin->gain.SetNormalized(0.6);
  double value = -1;
  EXPECT_EQ(instance.adapter->GetParameterNormalizedValue(gain.c_str(), &value), kSuccess);
  EXPECT_NEAR(value, 0.6, 1e-9);
  const std::string name = Name(instance, gain, 31);
  const std::string text = ValueText(instance, gain, 0.5, 31);
  ASSERT_NE(name, "");
  ASSERT_NE(text, "");
  {
    const LockHolder busy(instance.plugin->GetParameterLock(), true);
    instance.plugin->gain.SetNormalized(0.2);
    // The value and the texts last read.
    value = -1;
    EXPECT_EQ(instance.adapter->GetParameterNormalizedValue(gain.c_str(), &value), kSuccess);
    EXPECT_NEAR(value, 0.6, 1e-9);
    EXPECT_EQ(Name(instance, gain, 31), name);
    EXPECT_EQ(ValueText(instance, gain, 0.5, 31), text);
  }
  EXPECT_EQ(instance.adapter->GetParameterNormalizedValue(gain.c_str(), &value), kSuccess);
  EXPECT_NEAR(value, 0.2, 1e-9);
}

// A block, a set-up or a load holds the parameter lock: a relative change
// made meanwhile starts from the value the host set, and the host reads the
// new value back.
TEST_F(AaxParametersTest, ARelativeChangeBesideAHeldParameterLockStartsFromTheHostsValue) {
  Instance& instance = Started();
  const std::string gain = instance.IdOf(instance.plugin->gain);
  ASSERT_EQ(instance.adapter->SetParameterNormalizedValue(gain.c_str(), 0.6), kSuccess);
  double value = -1;
  {
    const LockHolder load(instance.plugin->GetParameterLock(), true);
    ASSERT_EQ(instance.adapter->SetParameterNormalizedRelative(gain.c_str(), 0.1), kSuccess);
    EXPECT_EQ(instance.adapter->GetParameterNormalizedValue(gain.c_str(), &value), kSuccess);
    EXPECT_NEAR(value, 0.7, 1e-9);
  }
  Block block(16);
  instance.Process(block);
  EXPECT_NEAR(instance.plugin->gain.GetNormalized(), 0.7, 1e-9);
  EXPECT_EQ(instance.adapter->GetParameterNormalizedValue(gain.c_str(), &value), kSuccess);
  EXPECT_NEAR(value, 0.7, 1e-9);
}

// A host's change while blocks arrive waits for the next block, which ramps
// the gain from 0.25 to it across the block. A save beside that block finds
// the change taken; the host's read then answers the change, not a point
// the value passes on its way, at the ramp's start and at its end before
// the value has the last point.
TEST_F(AaxParametersTest, AReadBesideABlockThatRampsToTheHostsChangeAnswersTheChange) {
  SetFormatPluginCreator(&RampHookedCreate);
  for (const RampHookPoint& point : kRampHookPoints) {
    SCOPED_TRACE(point.name);
    const FakeClock clock; // blocks keep arriving however slow the machine
    Instance instance;
    ASSERT_TRUE(instance.Start());
    RampHookedGain& gain = static_cast<RampHookedEffect*>(instance.plugin)->hooked;
    const std::string id = instance.IdOf(gain);
    instance.adapter->SetParameterNormalizedValue(id.c_str(), 0.25);
    Block block(64);
    for (std::vector<float>& channel : block.in)
      std::fill(channel.begin(), channel.end(), 0.5f);
    const auto process = [&](bool hooked) {
      std::thread audio([&] {
        if (hooked) gain.hookThread = std::this_thread::get_id();
        instance.Process(block);
      });
      audio.join();
    };
    process(false);
    instance.adapter->SetParameterNormalizedValue(id.c_str(), 0.75);
    double read = -1;
    ASSERT_EQ(instance.adapter->GetParameterNormalizedValue(id.c_str(), &read), kSuccess);
    ASSERT_EQ(read, 0.75); // the change, waiting
    read = -1;
    gain.Arm(point, [&] {
      std::thread other([&] {
        uint32_t size = 0;
        instance.adapter->GetChunkSize(NAudioPluginAAXAdapter::kStateChunkId, &size);
        instance.adapter->GetParameterNormalizedValue(id.c_str(), &read);
      });
      other.join();
    });
    process(true);
    EXPECT_EQ(gain.hook, nullptr); // the block reached the point
    EXPECT_EQ(read, 0.75);
  }
}

TEST_F(AaxParametersTest, ValuesTheHostSetsAndChangesRelatively) {
  Instance& instance = Started();
  const std::string gain = instance.IdOf(instance.plugin->gain);
  Block block(16);
  ASSERT_EQ(instance.adapter->SetParameterNormalizedValue(gain.c_str(), 0.9), kSuccess);
  instance.Process(block);
  EXPECT_NEAR(instance.plugin->gain.GetNormalized(), 0.9, 1e-9);
  ASSERT_EQ(instance.adapter->SetParameterNormalizedRelative(gain.c_str(), 0.3), kSuccess);
  instance.Process(block);
  EXPECT_NEAR(instance.plugin->gain.GetNormalized(), 1.0, 1e-9);
  instance.adapter->SetParameterNormalizedRelative(gain.c_str(), -2);
  instance.Process(block);
  EXPECT_NEAR(instance.plugin->gain.GetNormalized(), 0.0, 1e-9);
  // Out of range and NaN: limited or ignored.
  instance.adapter->SetParameterNormalizedValue(gain.c_str(), 7);
  instance.Process(block);
  EXPECT_NEAR(instance.plugin->gain.GetNormalized(), 1.0, 1e-9);
  instance.adapter->SetParameterNormalizedValue(gain.c_str(), std::nan(""));
  instance.adapter->UpdateParameterNormalizedValue(gain.c_str(), std::nan(""));
  instance.Process(block);
  EXPECT_NEAR(instance.plugin->gain.GetNormalized(), 1.0, 1e-9);
  // The bypass: set by value, not by a relative change.
  EXPECT_EQ(instance.adapter->SetParameterNormalizedRelative(kBypass, 0.9), kSuccess);
  EXPECT_FALSE(instance.plugin->IsBypassed());
  instance.adapter->SetParameterNormalizedValue(kBypass, 0.5);
  EXPECT_TRUE(instance.plugin->IsBypassed());
  instance.adapter->UpdateParameterNormalizedValue(kBypass, 0.2);
  EXPECT_FALSE(instance.plugin->IsBypassed());
  double value = -1;
  instance.adapter->GetParameterValue(kBypass, &value);
  EXPECT_EQ(value, 0.0);
}

TEST_F(AaxParametersTest, HostUpdatesReachThePlugInButTheEchoOfItsOwnAutomationDoesNot) {
  Instance& instance = Started();
  const std::string gain = instance.IdOf(instance.plugin->gain);
  Block block(16);
  instance.adapter->UpdateParameterNormalizedValue(gain.c_str(), 0.3);
  instance.Process(block);
  EXPECT_NEAR(instance.plugin->gain.GetNormalized(), 0.3, 1e-9);
  // While the plug-in sends, the host's update is its own value coming back.
  instance.plugin->RaiseAutomationSuppression();
  EXPECT_EQ(instance.adapter->UpdateParameterNormalizedValue(gain.c_str(), 0.8), kSuccess);
  instance.plugin->LowerAutomationSuppression();
  instance.Process(block);
  EXPECT_NEAR(instance.plugin->gain.GetNormalized(), 0.3, 1e-9);
  // The SDK parameter took the value either way, and its packet is marked.
  double shown = 0;
  struct Probe : NAudioPluginAAXAdapter {
    static aax::ParameterManager& Of(NAudioPluginAAXAdapter& adapter) {
      // Through a member pointer: the adapter is no Probe, so a cast to one
      // would be undefined.
      return (adapter.*(&Probe::Parameters))();
    }
  };
  shown = Probe::Of(*instance.adapter).Find(gain.c_str())->GetNormalizedValue();
  EXPECT_NEAR(shown, 0.8, 1e-9);
  EXPECT_EQ(instance.adapter->UpdateParameterNormalizedValue("nothing", 0.5),
            kErrorInvalidParameterId);
  instance.controller.packets.clear();
  instance.adapter->UpdateParameterNormalizedValue(kBypass, 1);
  instance.adapter->GenerateCoefficients();
  ASSERT_EQ(instance.controller.packets.size(), 1u);
  EXPECT_EQ(instance.controller.packets[0], std::make_pair(int32_t{kFieldBypassPacket}, 1.0f));
}

TEST_F(AaxParametersTest, GesturesAndBypassAutomationGoToTheHost) {
  Instance& instance = Started();
  const int32_t gain = instance.IndexOf(instance.plugin->gain);
  const std::string id = std::to_string(gain);
  instance.automation.requests.clear();
  instance.adapter->BeginEdit(gain);
  instance.adapter->PerformEdit(gain, 0.25);
  instance.adapter->EndEdit(gain);
  instance.adapter->SendBypassAutomation(true);
  EXPECT_EQ(instance.automation.Requests(),
            (std::vector<std::string>{"touch " + id, "set " + id + " 0.250000", "release " + id,
                                      "set MasterBypassID 1.000000"}));
  // The host's echo of the bypass came while the count was raised: dropped,
  // and the count is back at 0.
  EXPECT_FALSE(instance.plugin->IsBypassed());
  EXPECT_EQ(instance.plugin->GetAutomationSuppression(), 0);
  double value = 0;
  instance.adapter->GetParameterNormalizedValue(kBypass, &value);
  EXPECT_EQ(value, 1.0);
  // The plug-in's own automation, echoed by the host, leaves the plug-in's value alone.
  instance.plugin->gain.SetNormalized(0.5);
  instance.adapter->SendAutomation(gain, 0.75);
  Block block(16);
  instance.Process(block);
  EXPECT_NEAR(instance.plugin->gain.GetNormalized(), 0.5, 1e-9);
}

} // namespace
