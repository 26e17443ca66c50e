#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "FakeClock.h"
#include "io/streams/NMemoryStream.h"
#include "params/kinds/NParameterDouble.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/registry/NAudioPluginInterface.h"
#include "tests/LockHolder.h"
#include "tests/plugin/FakeHostInterface.h"
#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/RampHookedGain.h"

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

class RampHookedPlugin : public NAudioPlugin {
public:
  RampHookedPlugin() : NAudioPlugin(NString("Orvela")) {}
  void CreateParameters() override {
    NAudioPlugin::CreateParameters();
    gain.Declare(this, NString("Gain"), NString("Gain"), NString());
  }
  RampHookedGain gain;
};

using HostValuesTest = PluginTest;

// A host's change while blocks arrive waits for the next block, which ramps
// the gain from 0.25 to it across the block. A save beside that block finds
// the queue empty and counts the change as taken; the host's read-back then
// answers the change, not a point the value passes on its way, at the
// ramp's start and at its end before the value has the last point.
TEST_F(HostValuesTest, AReadBackBesideARampToTheHostsChangeAnswersTheChange) {
  for (const RampHookPoint& point : kRampHookPoints) {
    SCOPED_TRACE(point.name);
    const FakeClock clock; // blocks keep arriving however slow the machine
    FakeHostInterface host;
    auto owned = std::make_unique<RampHookedPlugin>();
    RampHookedPlugin& plugin = *owned;
    host.AttachPlugin(std::move(owned), NString("VST"));
    host.SetSampleRate(48000);
    host.SetChannelCounts(2, 2);
    host.ApplySetup(false);
    host.SetHostParameter(0, 0.25);
    std::vector<float> channels[4];
    for (std::vector<float>& channel : channels)
      channel.assign(64, 0.5f); // loud: a silent plug-in sleeps, and asleep nothing ramps
    float* inputs[2] = {channels[0].data(), channels[1].data()};
    float* outputs[2] = {channels[2].data(), channels[3].data()};
    const auto block = [&](bool hooked) {
      std::thread audio([&] {
        if (hooked) plugin.gain.hookThread = std::this_thread::get_id();
        host.ProcessAudio(inputs, outputs, 64);
      });
      audio.join();
    };
    block(false);
    host.SetHostParameter(0, 0.75);
    ASSERT_EQ(host.GetHostParameter(0), 0.75); // the change, waiting
    double read = -1;
    plugin.gain.Arm(point, [&] {
      std::thread other([&] {
        NMemoryStream stream;
        host.SaveState(stream);
        read = host.GetHostParameter(0);
      });
      other.join();
    });
    block(true);
    EXPECT_EQ(read, 0.75);
  }
}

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
