#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "params/kinds/NParameterDouble.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/registry/NAudioPluginInterface.h"
#include "tests/LockHolder.h"
#include "tests/plugin/FakeHostInterface.h"
#include "tests/plugin/PluginTestSupport.h"

namespace {

// A gain whose next read on one thread, once armed, runs a step after it
// has read the value and before it hands the value on.
class ReadHookedGain : public NDecibelGainParameter {
public:
  ReadHookedGain() : NDecibelGainParameter(-24, 24) {}
  double GetNormalized() const override {
    const double value = NDecibelGainParameter::GetNormalized();
    if (std::this_thread::get_id() == hookThread) {
      hookThread = std::thread::id();
      std::exchange(afterRead, nullptr)();
    }
    return value;
  }
  mutable std::function<void()> afterRead;
  mutable std::thread::id hookThread;
};

class ReadHookedPlugin : public NAudioPlugin {
public:
  ReadHookedPlugin() : NAudioPlugin(NString("Orvela")) {}
  void CreateParameters() override {
    NAudioPlugin::CreateParameters();
    gain.Declare(this, NString("Gain"), NString("Gain"), NString());
  }
  ReadHookedGain gain;
};

using HostValuesTest = PluginTest;

// Another host thread sets a value while a read-back has read the one
// before and not yet kept it: once the plug-in has taken the set, a read
// past a busy parameter lock answers the set value, not the one read.
TEST_F(HostValuesTest, AReadBackOverlappingASetKeepsTheSetValue) {
  FakeHostInterface host;
  auto owned = std::make_unique<ReadHookedPlugin>();
  ReadHookedPlugin& plugin = *owned;
  host.AttachPlugin(std::move(owned), NString("VST3"));
  plugin.SetSampleRate(48000);
  host.SetHostParameter(0, 0.25);
  plugin.gain.afterRead = [&] {
    std::thread other([&] { host.SetHostParameter(0, 0.75); });
    other.join();
  };
  plugin.gain.hookThread = std::this_thread::get_id();
  EXPECT_EQ(host.GetHostParameter(0), 0.25);
  EXPECT_EQ(host.GetHostParameter(0), 0.75); // the set, waiting
  // A block without samples takes the set.
  std::thread audio([&] { host.ProcessAudio(nullptr, nullptr, 0); });
  audio.join();
  EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.75);
  const LockHolder busy(plugin.GetParameterLock(), true);
  EXPECT_EQ(host.GetHostParameter(0), 0.75);
}

} // namespace
