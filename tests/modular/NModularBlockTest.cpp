// The modular host's whole blocks: the empty host, pass-through, the output
// mixes over the buses, an in-place host, lanes aligned behind a module's
// latency, and the latency refresh of the main-thread tick.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "../AllocationCounter.h"
#include "RecordingModule.h"
#include "core/threads/NScopedLock.h"

namespace modularblocktest {

using Module = NAudioPluginModular::Module;

// Delays its input by its latency, so that what it reports is true.
class DelayModule : public RecordingModule {
public:
  using RecordingModule::RecordingModule;
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return CreateHosted<DelayModule>(description);
  }
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override {
    for (int32_t c = 0; c < 2; ++c) {
      std::vector<float>& line = lines[c];
      if (!outputs[c] || line.empty()) continue;
      for (int32_t i = 0; i < samples; ++i) {
        const float in = inputs && inputs[c] ? inputs[c][i] : 0.0f;
        outputs[c][i] = line[position[c]];
        line[position[c]] = in;
        position[c] = (position[c] + 1) % line.size();
      }
    }
  }
  void SetDelay(int32_t samples) {
    latency = samples;
    for (int32_t c = 0; c < 2; ++c) {
      lines[c].assign(static_cast<size_t>(samples), 0.0f);
      position[c] = 0;
    }
  }
  std::vector<float> lines[2];
  size_t position[2] = {};
};

enum class Layout { kEmpty, kUnreached, kDisabled, kLane3, kLatency };

struct BlockCase {
  const char* name;
  Layout layout;
  int32_t inputBuses;
  int32_t outputBuses;
  // Expected channel-0 value per output bus; kIn copies that input bus.
  std::vector<float> expected;
};
constexpr float kIn0 = -1.0f, kIn1 = -2.0f;

TEST(NModularBlock, OutputBusesCarryWhatTheRoutingGivesThemAndNothingElse) {
  const BlockCase cases[] = {
      {"empty host, one output bus", Layout::kEmpty, 2, 1, {kIn0}},
      {"empty host, three output buses", Layout::kEmpty, 2, 3, {kIn0, kIn1, 0.0f}},
      {"processors empty, pass-through clear", Layout::kUnreached, 1, 2, {0.0f, 0.0f}},
      {"processors empty, pass-through set", Layout::kDisabled, 1, 2, {kIn0, 0.0f}},
      // Lane 0 written by nothing passes the input, as with one bus.
      {"output lane 3 on two buses", Layout::kLane3, 1, 2, {kIn0, 0.5f}},
      {"latency: only the mixes on bus 0", Layout::kLatency, 1, 1, {0.5f}},
  };
  for (const BlockCase& test : cases) {
    SCOPED_TRACE(test.name);
    TestModularHost host(6, test.inputBuses, test.outputBuses);
    RecordingTypes types;
    host.SetUp();
    if (test.layout != Layout::kEmpty) {
      Module& module = host.Place(types.one, test.layout == Layout::kLane3 ? 3 : 0, 0);
      Recorder(module).gain = 0.0f;
      Recorder(module).offset = 0.5f;
      if (test.layout == Layout::kUnreached)
        std::fill(host.GetOutputLanes().begin(), host.GetOutputLanes().end(), 0);
      if (test.layout == Layout::kDisabled) module.enabled.SetNormalized(0.0);
      if (test.layout == Layout::kLatency) Recorder(module).latency = 10;
    }
    host.Rebuild();
    if (test.layout == Layout::kLatency) {
      ASSERT_EQ(host.GetInternalLatency(), 10);
    }
    BusBlock block(host, test.inputBuses, test.outputBuses, 64);
    block.Run(host);
    for (int32_t b = 0; b < test.outputBuses; ++b)
      for (int32_t c = 0; c < 2; ++c) {
        const float want = test.expected[static_cast<size_t>(b)];
        const float expected = want == kIn0 ? block.In(0, c) : want == kIn1 ? block.In(1, c) : want;
        EXPECT_FLOAT_EQ(block.Out(b, c), expected) << "bus " << b << " channel " << c;
      }
  }
}

// A module writing the host output directly reads the host input first, also
// when the host hands the same buffers for both.
TEST(NModularBlock, AnInPlaceHostKeepsTheInputForAModuleThatWritesTheOutput) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  Recorder(host.Place(types.one, 0, 0)).gain = 2.0f;
  host.Rebuild();
  std::vector<float> left(64, 0.25f), right(64, -0.5f);
  float* channels[] = {left.data(), right.data()};
  host.ProcessBasicPlugin(channels, channels, 64);
  EXPECT_FLOAT_EQ(left[63], 0.5f);
  EXPECT_FLOAT_EQ(right[0], -1.0f);
}

TEST(NModularBlock, AnImpulseThroughALatentLaneAndADryLaneArrivesAtOneSample) {
  TestModularHost host;
  NModularModuleType delaying{NString("Delay"),    NString(), NString(), NString("Tools"),
                              DelayModule::Create, 1,         1,         false};
  host.SetUp();
  Module& module = host.Place(delaying, 1, 0);
  static_cast<DelayModule&>(*module.plugin).SetDelay(64);
  host.Rebuild();
  EXPECT_EQ(host.GetInternalLatency(), 64);

  BusBlock block(host, 1, 1, 256);
  for (auto& channel : block.in)
    std::fill(channel.begin(), channel.end(), 0.0f);
  block.in[0][0] = 1.0f;
  block.Run(host);
  for (int32_t i = 0; i < 256; ++i)
    EXPECT_FLOAT_EQ(block.Out(0, 0, i), i == 64 ? 2.0f : 0.0f) << i;
}

// The routing gives modules their bus counts after their set-ups (more
// outputs, a variable input count): the set-up still sizes what their
// blocks route, so the first block takes no memory.
TEST(NModularBlock, TheFirstBlockAfterASetUpAllocatesNothing) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "the heap is the sanitizer's";
  RecordingTypes types;
  const struct {
    const char* name;
    const NModularModuleType* top;
    int32_t outputs;
  } kCases[] = {{"three outputs", &types.three, 3}, {"a crossover of five", nullptr, 5}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TestModularHost host;
    Module& top = host.Place(c.top ? *c.top : *host.FindModuleType("Cross"), 0, 0);
    top.outputCount = c.outputs;
    Module& mix = host.Place(types.variable, 0, 1);
    mix.maskIn = (uint64_t{1} << c.outputs) - 1;
    host.SetUp();
    BusBlock block(host, 1, 1, 1024);
    EXPECT_EQ(allocationtest::AllocationsDuring([&] { block.Run(host); }), 0);
    EXPECT_EQ(mix.plugin->GetInputBusCount(), c.outputs);
  }
}

// A rebuild while blocks run gives a module other bus counts (a module
// enabled, a changed input mask): they reach it, with the set-up that sizes
// its buffers for them, together with the set made for them, so its next
// block takes no memory.
TEST(NModularBlock, ARebuildThatChangesAModulesBusesAllocatesNothingInItsNextBlock) {
  RecordingTypes types;
  for (const bool enable : {true, false}) {
    SCOPED_TRACE(enable ? "a module enabled" : "a changed input mask");
    TestModularHost host;
    Module& mix = host.Place(types.variable, 0, 0);
    mix.maskIn = enable ? 0b111 : 0b1;
    mix.enabledState = !enable;
    host.SetUp();
    BusBlock block(host, 1, 1, 1024);
    block.Run(host);
    std::thread([&] {
      if (enable) {
        mix.enabled.SetNormalized(1.0);
      } else {
        mix.maskIn = 0b111;
        host.UpdateRouting();
      }
    }).join();
    const int64_t allocations = allocationtest::AllocationsDuring([&] { block.Run(host); });
    if (allocationtest::CountsEveryBlock()) {
      EXPECT_EQ(allocations, 0);
    }
    EXPECT_EQ(mix.plugin->GetInputBusCount(), 3);
    EXPECT_FLOAT_EQ(block.Out(0, 0, 10), block.In(0, 0));
  }
}

// Blocks hold the processing lock: a rebuild that would change a running
// module's bus counts meanwhile leaves them and the old set as they are and
// asks again from the main-thread tick.
TEST(NModularBlock, ABusyProcessingLockLeavesNewBusCountsToTheTick) {
  RecordingTypes types;
  TestModularHost host;
  Module& mix = host.Place(types.variable, 0, 0);
  mix.maskIn = 0b1;
  host.SetUp();
  BusBlock block(host, 1, 1, 256);
  block.Run(host);
  const int32_t generation = host.GetRoutingGeneration();
  std::atomic<bool> held{false}, release{false};
  std::thread blocks([&] {
    NScopedLock processing(host.GetProcessingLock(), true, false);
    held.store(true);
    while (!release.load())
      std::this_thread::yield();
  });
  while (!held.load())
    std::this_thread::yield();
  mix.maskIn = 0b111;
  host.UpdateRouting();
  EXPECT_EQ(mix.plugin->GetInputBusCount(), 1);
  EXPECT_EQ(host.GetRoutingGeneration(), generation);
  release.store(true);
  blocks.join();
  host.RunMainThreadTasks();
  block.Run(host);
  EXPECT_EQ(mix.plugin->GetInputBusCount(), 3);
  EXPECT_GT(host.GetRoutingGeneration(), generation);
}

// A module that writes the host output directly while a later module still
// reads the host input: on an in-place host the later one must read the
// input, not what the first one wrote over it.
TEST(NModularBlock, AnInPlaceHostKeepsTheInputForALaterRowThatReadsIt) {
  for (const int32_t outputBuses : {1, 2}) {
    SCOPED_TRACE(outputBuses);
    TestModularHost host(6, 1, outputBuses);
    RecordingTypes types;
    host.SetUp();
    Recorder(host.Place(types.one, 0, 0)).gain = 2.0f;
    host.Place(types.one, 1, 1);
    host.Rebuild();
    std::vector<float> left(64, 0.25f), right(64, -0.5f), spare(64, 7.0f), spare2(64, 7.0f);
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {left.data(), right.data(), spare.data(), spare2.data()};
    host.ProcessBasicPlugin(inputs, outputs, 64);
    // One bus: 2 x in + in; two: 2 x in on bus 0, in on bus 1.
    EXPECT_FLOAT_EQ(left[63], outputBuses == 1 ? 0.75f : 0.5f);
    EXPECT_FLOAT_EQ(right[0], outputBuses == 1 ? -1.5f : -1.0f);
    if (outputBuses == 2) {
      EXPECT_FLOAT_EQ(spare[10], 0.25f);
      EXPECT_FLOAT_EQ(spare2[10], -0.5f);
    }
  }
}

struct LatencyListener : NEventTarget {
  void OnChanged(NLatencyChangeData& data) {
    (void)data;
    ++events;
  }
  int events = 0;
};

// The host's blocks through the driver until the re-check is due; none of
// them rebuilds.
void RunBlocksFor(TestModularHost& host, int32_t samples) {
  std::vector<float> buffer(512, 0.0f);
  float* channels[] = {buffer.data(), buffer.data()};
  const int32_t generation = host.GetRoutingGeneration();
  for (int32_t done = 0; done < samples; done += 512)
    host.ProcessBlock(channels, channels, 512, nullptr);
  EXPECT_EQ(host.GetRoutingGeneration(), generation);
}

TEST(NModularBlock, AModulesLatencyChangeIsReportedByTheTickWithOneEvent) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  Module& module = host.Place(types.one, 0, 0);
  host.UpdateRouting();
  LatencyListener listener;
  Recorder(module).latency = 64;
  NLatencyChangeData change;
  change.recheck = true;
  module.plugin->GetLatencyChangedEvent().ExecuteImmediately(change);
  host.GetLatencyChangedEvent().Connect(listener, &LatencyListener::OnChanged);
  EXPECT_EQ(host.GetInternalLatency(), 0);

  RunBlocksFor(host, 44100 / 4 + 512);
  EXPECT_EQ(host.GetInternalLatency(), 0); // the audio thread left it to the tick
  host.RunDueLatencyCheck();
  EXPECT_EQ(host.GetInternalLatency(), 64);
  EXPECT_EQ(host.GetKeptLatency(), 64);
  EXPECT_EQ(listener.events, 1);

  // A refresh that keeps the latency rebuilds and fires nothing.
  const int32_t generation = host.GetRoutingGeneration();
  EXPECT_TRUE(host.PrepareLatencyUpdate());
  EXPECT_EQ(host.GetRoutingGeneration(), generation + 1);
  EXPECT_EQ(listener.events, 1);
}

TEST(NModularBlock, TheLatencyRefreshGivesUpWhileAnotherThreadHoldsTheProcessingLock) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  Module& module = host.Place(types.one, 0, 0);
  host.UpdateRouting();
  Recorder(module).latency = 64;
  LatencyListener listener;
  host.GetLatencyChangedEvent().Connect(listener, &LatencyListener::OnChanged);

  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    host.GetProcessingLock().Acquire(true, false, false);
    held.store(true);
    while (!release.load())
      std::this_thread::yield();
    host.GetProcessingLock().Release(false);
  });
  while (!held.load())
    std::this_thread::yield();
  const int32_t generation = host.GetRoutingGeneration();
  EXPECT_FALSE(host.PrepareLatencyUpdate());
  EXPECT_EQ(host.GetRoutingGeneration(), generation);
  EXPECT_EQ(host.GetInternalLatency(), 0);
  EXPECT_EQ(listener.events, 0);
  release.store(true);
  holder.join();

  EXPECT_TRUE(host.PrepareLatencyUpdate());
  EXPECT_EQ(host.GetInternalLatency(), 64);
  EXPECT_EQ(listener.events, 1);
}

} // namespace modularblocktest
