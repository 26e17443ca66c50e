#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "FakeClock.h"
#include "Vst3TestSupport.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

using namespace vst3test;
using Kind = TestEffectPlugin::Received::Kind;
constexpr ParamID kBypass = NAudioPluginVST3Adapter::kBypassId;

class Vst3ParametersTest : public Vst3Test {
protected:
  int32_t IndexOf(TestEffectPlugin& plugin, NParameterBase& parameter) {
    return plugin.GetParameterIndex(&parameter);
  }
  // The output of 40 blocks after an automation step of the gain from 0 to
  // 1, with sync the host's UI thread setting the controller to 0 after it,
  // and with a state there a save from that thread right after.
  std::vector<float> PlayAfterAStep(bool sync, FakeStream* state) {
    Instance instance;
    instance.Start();
    const auto gain = static_cast<ParamID>(IndexOf(*instance.plugin, instance.plugin->gain));
    Block block(64);
    for (auto& channel : block.in)
      std::fill(channel.begin(), channel.end(), 0.5f);
    FakeChanges low, step;
    low.Add(gain, {{0, 0.0}});
    step.Add(gain, {{0, 1.0}});
    for (FakeChanges* changes : {&low, &step}) {
      block.data.inputParameterChanges = changes;
      instance.processor->process(&block.data);
    }
    block.data.inputParameterChanges = nullptr;
    if (sync) {
      std::thread ui([&] {
        instance.controller->setParamNormalized(gain, 0.0);
        EXPECT_EQ(instance.controller->getParamNormalized(gain), 0.0);
        if (state) {
          EXPECT_EQ(instance.component->getState(state), kResultOk);
        }
      });
      ui.join();
    }
    std::vector<float> out;
    for (int32_t k = 0; k < 40; ++k) {
      instance.processor->process(&block.data);
      out.insert(out.end(), block.out[0].begin(), block.out[0].end());
    }
    EXPECT_DOUBLE_EQ(instance.controller->getParamNormalized(gain), 1.0);
    instance.Stop();
    return out;
  }
  // One block of 64 samples with the change points.
  void Run(Instance& instance, FakeChanges& changes, int32_t samples = 64) {
    Block block(samples);
    block.data.inputParameterChanges = &changes;
    instance.processor->process(&block.data);
  }
};

TEST_F(Vst3ParametersTest, TheListHoldsThePlugInsParametersBypassThenOneChannelOfControllers) {
  Instance instance;
  instance.Start();
  IEditController& controller = *instance.controller;
  TestEffectPlugin& plugin = *instance.plugin;
  const int32_t n = plugin.GetHostParameterCount();
  ASSERT_GT(n, 1);
  ASSERT_EQ(controller.getParameterCount(), n + 1 + 130);
  ParameterInfo info{};
  for (int32_t i = 0; i < n; ++i) {
    ASSERT_EQ(controller.getParameterInfo(i, &info), kResultOk);
    EXPECT_EQ(info.id, static_cast<ParamID>(i));
    EXPECT_EQ(Utf8(info.title), Printable(plugin.GetParameterName(i, true)));
    EXPECT_EQ(info.shortTitle[0], 0);
    EXPECT_EQ(info.flags, kCanAutomate);
    EXPECT_EQ(info.unitId, 0);
  }
  ASSERT_EQ(controller.getParameterInfo(n, &info), kResultOk);
  EXPECT_EQ(info.id, kBypass);
  EXPECT_EQ(Utf8(info.title), "Bypass");
  EXPECT_EQ(info.stepCount, 1);
  EXPECT_EQ(info.flags, 0x10001);
  for (int32_t c = 0; c < 130; ++c) {
    ASSERT_EQ(controller.getParameterInfo(n + 1 + c, &info), kResultOk);
    EXPECT_EQ(info.id, static_cast<ParamID>(10000 + c));
    EXPECT_EQ(Utf8(info.title), "MIDI CC " + std::to_string(c));
    EXPECT_EQ(info.flags, 0);
  }
  EXPECT_EQ(controller.getParameterInfo(n + 131, &info), kResultFalse);
  EXPECT_EQ(controller.getParameterInfo(-1, &info), kResultFalse);
}

TEST_F(Vst3ParametersTest, StepsAndDefaultsComeFromTheParameters) {
  Instance instance;
  instance.Start();
  TestEffectPlugin& plugin = *instance.plugin;
  ParameterInfo info{};
  instance.controller->getParameterInfo(IndexOf(plugin, plugin.mode), &info);
  EXPECT_EQ(info.stepCount, 4); // five items
  EXPECT_EQ(info.defaultNormalizedValue, static_cast<float>(0.25));
  instance.controller->getParameterInfo(IndexOf(plugin, plugin.gain), &info);
  EXPECT_EQ(info.stepCount, 0);
  EXPECT_EQ(info.defaultNormalizedValue,
            static_cast<double>(static_cast<float>(plugin.gain.GetDefaultNormalized())));
}

TEST_F(Vst3ParametersTest, WithoutAudioInputsSixteenChannelsOfControllers) {
  Instance instance({.noInputs = true});
  instance.Start();
  const int32_t n = instance.plugin->GetHostParameterCount();
  EXPECT_EQ(instance.controller->getParameterCount(), n + 1 + 2080);
  ParameterInfo info{};
  // Controller 7 on channel 2 (counted from 1): controllers go channel by
  // channel, so it is entry 7 x 16 + 1 after bypass.
  ASSERT_EQ(instance.controller->getParameterInfo(n + 1 + 7 * 16 + 1, &info), kResultOk);
  EXPECT_EQ(info.id, 10137u);
  EXPECT_EQ(Utf8(info.title), "MIDI CC 7 channel 2");
}

TEST_F(Vst3ParametersTest, ControllerAssignments) {
  Instance effect;
  effect.Start();
  Instance instrument({.noInputs = true});
  instrument.Start();
  auto* effectMapping = QueryInterface<IMidiMapping>(effect.component);
  auto* instrumentMapping = QueryInterface<IMidiMapping>(instrument.component);
  ParamID id = 0;
  EXPECT_EQ(effectMapping->getMidiControllerAssignment(0, 3, 74, &id), kResultOk);
  EXPECT_EQ(id, 10074u);
  EXPECT_EQ(instrumentMapping->getMidiControllerAssignment(0, 3, 74, &id), kResultOk);
  EXPECT_EQ(id, 10464u);
  EXPECT_EQ(instrumentMapping->getMidiControllerAssignment(0, 0, kPitchBend, &id), kResultOk);
  EXPECT_EQ(id, 10129u);
  // Numbers that name no controller parameter.
  for (auto [channel, number] : {std::pair<int16_t, int16_t>{0, 130}, {0, -1}, {16, 7}, {-1, 7}})
    EXPECT_EQ(instrumentMapping->getMidiControllerAssignment(0, channel, number, &id),
              kResultFalse);
  effectMapping->release();
  instrumentMapping->release();
}

// A value the host sets on the edit controller reaches the plug-in, and
// reads back so through the blocks that follow (which need not carry it).
TEST_F(Vst3ParametersTest, AValueTheHostSetsReachesThePlugInAndReadsBack) {
  Instance instance;
  instance.Start();
  TestEffectPlugin& plugin = *instance.plugin;
  const auto gain = static_cast<ParamID>(IndexOf(plugin, plugin.gain));
  ASSERT_NE(plugin.gain.GetNormalized(), 0.25);
  EXPECT_EQ(instance.controller->setParamNormalized(gain, 0.25), kResultOk);
  EXPECT_EQ(instance.controller->getParamNormalized(gain), 0.25);
  EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.25);
  FakeChanges none;
  Run(instance, none, 0);
  EXPECT_EQ(instance.controller->getParamNormalized(gain), 0.25);
  instance.controller->setParamNormalized(gain, 0.75);
  instance.controller->setParamNormalized(gain, 0.8);
  EXPECT_DOUBLE_EQ(instance.controller->getParamNormalized(gain), 0.8);
  Run(instance, none);
  EXPECT_DOUBLE_EQ(instance.controller->getParamNormalized(gain), 0.8);
  EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.8);
  // Bypass follows the plug-in, which takes it from the blocks.
  instance.controller->setParamNormalized(kBypass, 1.0);
  EXPECT_EQ(instance.controller->getParamNormalized(kBypass), 0.0);
  EXPECT_EQ(instance.controller->getParamNormalized(10007), 0.0);
  EXPECT_EQ(instance.controller->getParamNormalized(5000), 0.0);
}

// A host gathers the change points of its next block, and only then sets the
// controller from its UI thread: that block cannot carry the value, and the
// controller answers it through the block until the one after, which does.
TEST_F(Vst3ParametersTest, AValueSetAfterTheHostGatheredTheNextBlockReadsBackUntilItArrives) {
  const FakeClock clock; // the blocks keep arriving
  Instance instance;
  instance.Start();
  const auto gain = static_cast<ParamID>(IndexOf(*instance.plugin, instance.plugin->gain));
  FakeChanges none, carrying;
  carrying.Add(gain, {{0, 0.25}});
  Run(instance, none);
  ASSERT_NE(instance.plugin->gain.GetNormalized(), 0.25);
  const auto readFromUi = [&] {
    double value = -1;
    std::thread ui([&] { value = instance.controller->getParamNormalized(gain); });
    ui.join();
    return value;
  };
  std::thread ui([&] { instance.controller->setParamNormalized(gain, 0.25); });
  ui.join();
  Run(instance, none);
  EXPECT_EQ(readFromUi(), 0.25);
  Run(instance, carrying);
  EXPECT_EQ(readFromUi(), 0.25);
  EXPECT_DOUBLE_EQ(instance.plugin->gain.GetNormalized(), 0.25);
  instance.Stop();
}

// A host's UI thread syncs its controller late, with the value it showed
// before an automation step: the controller answers that value until the
// next block, then the processor's, and the blocks that follow (without
// points while the lane is flat) sound as in an instance that only got the
// automation.
TEST_F(Vst3ParametersTest, ALateControllerSyncLeavesTheProcessorOnTheAutomation) {
  const FakeClock clock; // the blocks keep arriving
  EXPECT_EQ(PlayAfterAStep(true, nullptr), PlayAfterAStep(false, nullptr));
}

// A save right after that sync hands the synced value to nobody: the blocks
// still sound as in the instance that only got the automation, and the
// saved state holds the value the controller answered when it was taken.
TEST_F(Vst3ParametersTest, ASaveAfterALateControllerSyncLeavesTheProcessorOnTheAutomation) {
  const FakeClock clock;
  FakeStream state;
  EXPECT_EQ(PlayAfterAStep(true, &state), PlayAfterAStep(false, nullptr));
  Instance fresh;
  fresh.Start();
  ASSERT_EQ(fresh.component->setState(&state), kResultOk);
  const auto gain = static_cast<ParamID>(IndexOf(*fresh.plugin, fresh.plugin->gain));
  EXPECT_EQ(fresh.controller->getParamNormalized(gain), 0.0);
  fresh.Stop();
}

// The host's UI thread sets a value while blocks arrive, one block follows,
// the blocks stop (a host that stops processing with its transport, or a
// set-up waiting for the next block), and the host sets the value again:
// the plug-in takes that value at once, the controller answers it, a save
// holds it and so does an instance that loads the save; blocks that come
// back keep it.
TEST_F(Vst3ParametersTest, ASetOnceTheBlocksStoppedOutdatesTheValueSetWhileTheyArrived) {
  FakeClock clock;
  struct Case {
    const char* what;
    std::function<void(Instance&)> stop;
  };
  const Case cases[] = {
      {"transport stopped", [&](Instance&) { clock.Advance(5000); }},
      {"a set-up pending",
       [](Instance& instance) {
         ProcessSetup setup{kRealtime, kSample32, 256, 44100};
         ASSERT_EQ(instance.processor->setupProcessing(&setup), kResultOk);
       }},
  };
  const auto onUi = [](const std::function<void()>& step) { std::thread(step).join(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Instance instance;
    instance.Start();
    const auto gain = static_cast<ParamID>(IndexOf(*instance.plugin, instance.plugin->gain));
    IEditController& controller = *instance.controller;
    FakeChanges none;
    Run(instance, none);
    onUi([&] { controller.setParamNormalized(gain, 0.25); });
    Run(instance, none);
    c.stop(instance);
    double read = -1;
    FakeStream state;
    onUi([&] {
      controller.setParamNormalized(gain, 0.75);
      read = controller.getParamNormalized(gain);
      EXPECT_EQ(instance.component->getState(&state), kResultOk);
    });
    EXPECT_EQ(read, 0.75);
    EXPECT_DOUBLE_EQ(instance.plugin->gain.GetNormalized(), 0.75);
    Instance fresh;
    fresh.Start();
    ASSERT_EQ(fresh.component->setState(&state), kResultOk);
    EXPECT_DOUBLE_EQ(fresh.controller->getParamNormalized(gain), 0.75);
    fresh.Stop();
    Run(instance, none);
    Run(instance, none);
    onUi([&] { read = controller.getParamNormalized(gain); });
    EXPECT_DOUBLE_EQ(read, 0.75);
    EXPECT_DOUBLE_EQ(instance.plugin->gain.GetNormalized(), 0.75);
    instance.Stop();
  }
}

TEST_F(Vst3ParametersTest, ChangePointsBypassAndProgram) {
  Instance instance;
  instance.Start();
  struct Case {
    ParamID id;
    double value;
    bool bypassed;
    int32_t program; // -1: none
  };
  const Case cases[] = {
      {kBypass, 0.51, true, -1}, {kBypass, 0.5, false, -1}, {kBypass, 1.0, true, -1},
      {kBypass, 0.0, false, -1}, {32766, 1.0, false, 127},  {32766, 0.5, false, 64},
      {32766, 0.0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.value);
    instance.plugin->received.clear();
    FakeChanges changes;
    changes.Add(c.id, {{0, c.value}});
    Run(instance, changes);
    EXPECT_EQ(instance.plugin->IsBypassed(), c.bypassed);
    EXPECT_EQ(instance.controller->getParamNormalized(kBypass), c.bypassed ? 1.0 : 0.0);
    if (c.program < 0) continue;
    ASSERT_EQ(instance.plugin->received.size(), 1u);
    EXPECT_EQ(instance.plugin->received[0].kind, Kind::Program);
    EXPECT_EQ(instance.plugin->received[0].number, c.program);
    EXPECT_EQ(instance.plugin->received[0].channel, 0);
  }
}

TEST_F(Vst3ParametersTest, ControllerParametersBecomeMIDI) {
  Instance instance;
  instance.Start();
  struct Case {
    ParamID id;
    double value;
    Kind kind;
    int32_t number;
    double decoded;
  };
  const Case cases[] = {
      // Pitch bend: 1.0 is 16383 (0x7F 0x7F), 0.5 rounds 8191.5 to 8192, the centre.
      {10129, 1.0, Kind::PitchBend, 0, 8191.0 / 8192.0},
      {10129, 0.5, Kind::PitchBend, 0, 0.0},
      // Data bytes 64 and 127, as the plug-in's MIDI part reads them.
      {10007, 0.5, Kind::Controller, 7, 64.0 / 128.0},
      {10007, 1.0, Kind::Controller, 7, 1.0},
      {10128, 1.0, Kind::Aftertouch, -1, 127.0 / 128.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.value);
    instance.plugin->received.clear();
    FakeChanges changes;
    changes.Add(c.id, {{10, c.value}});
    Run(instance, changes);
    ASSERT_EQ(instance.plugin->received.size(), 1u);
    const auto& received = instance.plugin->received[0];
    EXPECT_EQ(received.kind, c.kind);
    EXPECT_EQ(received.channel, 0);
    if (c.kind == Kind::Controller) {
      EXPECT_EQ(received.number, c.number);
    }
    // Within half a data step: the byte sent, whatever scale the MIDI part reads it in.
    EXPECT_NEAR(received.value, c.decoded, 0.5 / 128);
  }
}

TEST_F(Vst3ParametersTest, PlugInParameterPointsAndTheEchoOfOwnAutomation) {
  Instance instance;
  instance.Start();
  TestEffectPlugin& plugin = *instance.plugin;
  const auto mode = static_cast<ParamID>(IndexOf(plugin, plugin.mode));
  FakeChanges changes;
  changes.Add(mode, {{0, 0.75}});
  Run(instance, changes);
  EXPECT_EQ(plugin.mode.GetNormalized(), 0.75);
  // While the plug-in sends automation the host's echo is dropped.
  plugin.RaiseAutomationSuppression();
  FakeChanges echo;
  echo.Add(mode, {{0, 0.25}});
  Run(instance, echo);
  plugin.LowerAutomationSuppression();
  EXPECT_EQ(plugin.mode.GetNormalized(), 0.75);
  // Values outside 0..1 are held to it; NaN and infinities change nothing.
  FakeChanges hostile;
  hostile.Add(mode, {{0, std::nan("")}, {1, INFINITY}, {2, 7.0}});
  Run(instance, hostile);
  EXPECT_EQ(plugin.mode.GetNormalized(), 1.0);
}

TEST_F(Vst3ParametersTest, ValueTexts) {
  Instance instance;
  instance.Start();
  TestEffectPlugin& plugin = *instance.plugin;
  const auto mode = static_cast<ParamID>(IndexOf(plugin, plugin.mode));
  String128 text{};
  struct Case {
    ParamID id;
    double value;
    const char* expected;
  };
  const Case cases[] = {{kBypass, 1.0, "On"},   {kBypass, 0.5, "Off"}, {10007, 0.5, "0.5000"},
                        {mode, 0.25, "Warm"},   {mode, 1.0, "Loud"},   {9999, 0.5, ""},
                        {32766, 0.25, "0.2500"}};
  for (const Case& c : cases) {
    ASSERT_EQ(instance.controller->getParamStringByValue(c.id, c.value, text), kResultOk);
    EXPECT_EQ(Utf8(text), c.expected) << c.id;
  }
  double value = -1;
  ASSERT_EQ(instance.controller->getParamValueByString(mode, u"Bright", &value), kResultOk);
  EXPECT_EQ(value, 0.5);
  ASSERT_EQ(instance.controller->getParamValueByString(10007, u"0.5", &value), kResultOk);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(instance.controller->getParamStringByValue(mode, 0.5, nullptr), kResultFalse);
}

TEST_F(Vst3ParametersTest, ReadsGiveWayToABusyParameterLock) {
  Instance instance;
  instance.Start();
  TestEffectPlugin& plugin = *instance.plugin;
  const auto mode = static_cast<ParamID>(IndexOf(plugin, plugin.mode));
  String128 text{};
  ASSERT_EQ(instance.controller->getParamStringByValue(mode, 0.25, text), kResultOk);
  const std::string before = Utf8(text);
  ASSERT_NE(before, "");
  std::atomic<bool> held{false};
  std::atomic<bool> done{false};
  std::thread holder([&] {
    plugin.GetParameterLock().Acquire(true, true, false);
    held = true;
    while (!done)
      std::this_thread::yield();
    plugin.GetParameterLock().Release(true);
  });
  while (!held)
    std::this_thread::yield();
  // The value last known, the text last read.
  EXPECT_EQ(instance.controller->getParamNormalized(mode), plugin.mode.GetNormalized());
  text[0] = 0;
  EXPECT_EQ(instance.controller->getParamStringByValue(mode, 0.25, text), kResultOk);
  EXPECT_EQ(Utf8(text), before);
  double value = -1;
  EXPECT_EQ(instance.controller->getParamValueByString(mode, u"Bright", &value), kResultOk);
  EXPECT_EQ(value, 0.0);
  done = true;
  holder.join();
}

TEST_F(Vst3ParametersTest, EditsBypassAutomationAndNamesGoToTheHandler) {
  Instance instance;
  instance.Start();
  RecordingHandler handler;
  instance.controller->setComponentHandler(&handler);
  EXPECT_EQ(handler.refs.load(), 2u);
  NAudioPluginVST3Adapter& adapter = *instance.adapter;
  adapter.BeginEdit(3);
  adapter.PerformEdit(3, 0.5);
  adapter.EndEdit(3);
  int32_t suppression = -1;
  handler.onRestart = nullptr;
  adapter.SendBypassAutomation(true);
  suppression = instance.plugin->GetAutomationSuppression();
  adapter.UpdateParameterNames();
  ASSERT_EQ(handler.calls.size(), 5u);
  EXPECT_EQ(handler.calls[0].kind, 'b');
  EXPECT_EQ(handler.calls[1].kind, 'p');
  EXPECT_EQ(handler.calls[1].value, 0.5);
  EXPECT_EQ(handler.calls[2].kind, 'e');
  EXPECT_EQ(handler.calls[3].kind, 'p');
  EXPECT_EQ(handler.calls[3].id, kBypass);
  EXPECT_EQ(handler.calls[3].value, 1.0);
  EXPECT_EQ(suppression, 0);
  EXPECT_EQ(handler.calls[4].kind, 'r');
  EXPECT_EQ(handler.calls[4].value, 20.0);
  // Titles stay those of the plug-in.
  ParameterInfo info{};
  instance.controller->getParameterInfo(0, &info);
  EXPECT_EQ(Utf8(info.title), Printable(instance.plugin->GetParameterName(0, true)));
  instance.controller->setComponentHandler(nullptr);
  EXPECT_EQ(handler.refs.load(), 1u);
}

} // namespace
