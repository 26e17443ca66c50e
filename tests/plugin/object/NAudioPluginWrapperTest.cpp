/*
 * Drives a plug-in through routed blocks, module blocks, meters, analyzers and editor updates,
 * with fakes that count calls and keep the last arguments. The fixture initializes the plug-in,
 * gives it a sample rate and sets it up, in that order; tests that need other options build their
 * own or repeat Setup. Several tests hold one lock, expect the block to be skipped, then repeat
 * the call with the lock free. Objects reached through raw pointers, such as parents and capture
 * records, are locals that the fixture's plug-in outlives, so those tests unlink them before
 * returning.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "tests/plugin/PluginChildFakes.h"
#include "tests/plugin/PluginTestSupport.h"
#include "core/containers/NException.h"
#include "plugin/object/NAudioPlugin.h"
#include "tests/LockHolder.h"

namespace {

using namespace pluginfakes;

// A plug-in that records when its reset, DSP, meters and module block run.
class WrappedPlugin : public NAudioPlugin {
public:
  WrappedPlugin() : NAudioPlugin(NString("Wrapped")) {}

  // Runs once per sub-block, so the count tells how often a block was split. The outputs stay
  // untouched.
  void ProcessBasicPlugin(float**, float**, int32_t) noexcept override { ++dspRuns; }
  // Keeps the DSP count seen at the latest reset: 0 means no sub-block had run before it, and the
  // initial -1 means no reset came at all.
  void OnReset() override {
    ++resets;
    dspRunsAtReset = dspRuns;
  }
  void ProcessBlockMeters(int32_t channels, int32_t samples) noexcept override {
    meterChannels = channels;
    meterSamples = samples;
  }
  // Records its arguments before it may throw, so a failed block still shows what it was given.
  // The flagged count has to be read in here, because ProcessModule has brought it back to 0 by
  // the time it returns. The result 3 differs from the 0 that a silent or failed block gives.
  int32_t ProcessModuleBlock(intptr_t value, void* state, float**, float** outputs, int32_t,
                             bool) override {
    moduleValue = value;
    moduleState = state;
    flaggedDuringBlock = GetFlaggedModuleBlocks();
    if (throwInModule) throw NException(NString("Module"), NString("failed"), 0);
    outputs[0][0] = 5.0f;
    return 3;
  }
  // The cast is unchecked: it holds only while the plug-in's modulators are built as fakes, and
  // the index must lie below the configured modulator count.
  FakeModulator& Modulator(int32_t i) { return static_cast<FakeModulator&>(*GetModulators()[i]); }
  FakeMultiParameter& Multi(int32_t i) {
    return static_cast<FakeMultiParameter&>(*GetMultiParameters()[i]);
  }

  int dspRuns = 0, resets = 0, dspRunsAtReset = -1;
  // Starts at -1 so that a meter run that never happened differs from one with 0 samples.
  int32_t meterChannels = -1, meterSamples = -1;
  intptr_t moduleValue = 0;
  void* moduleState = nullptr;
  int32_t flaggedDuringBlock = -1;
  bool throwInModule = false;
};

struct FakeLayer : NAnalyzerLayer {
  void Refresh() override { ++refreshes; }
  int refreshes = 0;
};

struct FakeDisplay : NAnalyzerDisplay {
  void Refresh() override { ++refreshes; }
  // Keeps the address and not the samples, so a test can tell which channel it was handed. The
  // sample count adds up over calls.
  void Feed(const float* channel, int32_t samples) override {
    first = channel;
    fed += samples;
  }
  int refreshes = 0;
  const float* first = nullptr;
  int32_t fed = 0;
};

struct FakeAnalyzer : NAnalyzer {
  // Sums the samples over all feeds but keeps only the latest channel array, which must still
  // exist when a test reads through it.
  void Feed(float** channels, int32_t samples, int32_t count) override {
    fedChannels = channels;
    fed += samples;
    channelCount = count;
  }
  bool IsEnabled() const override { return enabled; }
  // Stays false throughout, so the feeds and layer refreshes the tests expect cannot depend on it.
  bool IsVisible() const override { return false; }
  // Must match the size of the layer array, since GetLayer indexes it without a check.
  int32_t GetLayerCount() const override { return 2; }
  NAnalyzerLayer& GetLayer(int32_t index) override { return layers[index]; }
  FakeLayer layers[2];
  bool enabled = true;
  float** fedChannels = nullptr;
  int32_t fed = 0, channelCount = 0;
};

class NAudioPluginWrapperTest : public PluginTest {
protected:
  void SetUp() override {
    PluginTest::SetUp();
    plugin.InitializePlugin();
    plugin.SetSampleRate(48000);
    plugin.Setup();
  }
  // Queues a note-on for key 60 with velocity 100 at a sample offset in the next block.
  // ProcessRouted splits the block there, which is how the tests obtain sub-blocks.
  void QueueNote(int32_t position) {
    const uint8_t bytes[4] = {0x90, 60, 100, 0};
    plugin.ScheduleMIDIEvent(position, bytes);
  }
  void Route(int32_t samples) {
    plugin.ProcessRouted(block.inputs.data(), block.outputs.data(), samples);
  }

  // Inputs and outputs point at the same two buffers, so processing is in place. The sample
  // vectors must be declared before the pointer vectors, whose initializers take their addresses.
  // A copy of a Block would still point into the original.
  struct Block {
    std::vector<float> left = std::vector<float>(1024, 0.5f), right = std::vector<float>(1024);
    std::vector<float*> inputs{left.data(), right.data()}, outputs{left.data(), right.data()};
  };

  // Declared before the plug-in, so it is constructed first and destroyed last.
  ScopedCreators creators;
  WrappedPlugin plugin;
  Block block;
};

TEST_F(NAudioPluginWrapperTest, AResetRequestRunsOnceBeforeTheFirstSubBlock) {
  // Taken as a baseline because setup may already have reset the plug-in.
  const int resetsAtSetup = plugin.resets;
  plugin.RequestReset();
  QueueNote(10);
  QueueNote(20);
  Route(64);
  // Notes at 10 and 20 cut the 64 samples into runs of 10, 10 and 44.
  EXPECT_EQ(plugin.dspRuns, 3);
  EXPECT_EQ(plugin.resets, resetsAtSetup + 1);
  EXPECT_EQ(plugin.dspRunsAtReset, 0);
  EXPECT_FALSE(plugin.IsResetPending());
  // A second block without a new request shows that the first one used the request up.
  Route(64);
  EXPECT_EQ(plugin.resets, resetsAtSetup + 1);
}

TEST_F(NAudioPluginWrapperTest, CaptureBuffersGrowWithTheBlockAndKeepTheirSize) {
  plugin.Config().optionJ[1] |= 0x10;
  plugin.SetHostMaxBlockLength(16);
  plugin.Setup();
  NChannelBuffers& capture = plugin.GetMeterCapture();
  EXPECT_EQ(capture.Capacity(), 16);
  plugin.ProcessAudio(nullptr, block.outputs.data(), 64);
  ASSERT_EQ(capture.ChannelCount(), 2);
  EXPECT_EQ(capture.Capacity(), 64);
  // Marks the old contents: after growth to 512, sample 63 must still be 1 and samples 64 to 511
  // must be 0.
  for (int32_t c = 0; c < 2; ++c)
    std::fill(capture.Pointers()[c], capture.Pointers()[c] + 64, 1.0f);
  plugin.ProcessAudio(nullptr, block.outputs.data(), 512);
  EXPECT_EQ(capture.Capacity(), 512);
  EXPECT_EQ(capture.Length(), 512);
  for (int32_t c = 0; c < 2; ++c) {
    EXPECT_EQ(capture.Pointers()[c][63], 1.0f);
    for (int32_t i = 64; i < 512; ++i)
      ASSERT_EQ(capture.Pointers()[c][i], 0.0f) << c << " " << i;
  }
  // An unchanged address after the shorter block shows that the storage was reused; only the
  // length drops, from 512 to 64, while the capacity stays.
  float* first = capture.Pointers()[0];
  const int64_t allocations = allocationtest::AllocationsDuring(
      [&] { plugin.ProcessAudio(nullptr, block.outputs.data(), 64); });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(capture.Capacity(), 512);
  EXPECT_EQ(capture.Length(), 64);
  EXPECT_EQ(capture.Pointers()[0], first);
  // The meter channel limit caps the count.
  plugin.Config().meterValues[3] = 1;
  plugin.ProcessAudio(nullptr, block.outputs.data(), 64);
  EXPECT_EQ(capture.ChannelCount(), 1);
}

TEST_F(NAudioPluginWrapperTest, BandMetersRunUnlessTheMeterLockIsBusy) {
  plugin.Config().optionJ[1] |= 0x20;
  plugin.ProcessAudio(nullptr, block.outputs.data(), 32);
  EXPECT_EQ(plugin.meterSamples, -1); // not a band instance
  plugin.SetBandInstance(true);
  {
    LockHolder holder(plugin.GetMeterLock(), true);
    plugin.ProcessAudio(nullptr, block.outputs.data(), 32);
    // The plug-in is a band instance by now, so the held lock alone explains the missing run. The
    // holder lets go only after the call, so the block has to skip and not wait.
    EXPECT_EQ(plugin.meterSamples, -1);
  }
  plugin.ProcessAudio(nullptr, block.outputs.data(), 32);
  EXPECT_EQ(plugin.meterChannels, 2);
  EXPECT_EQ(plugin.meterSamples, 32);
}

TEST_F(NAudioPluginWrapperTest, ModulatorsMultiparametersAndTheArpeggiatorRunPerSubBlock) {
  // A plug-in of its own, because the modulator count has to be configured before InitializePlugin
  // builds the modulators.
  WrappedPlugin modulated;
  modulated.Config().modulatorCount = 2;
  modulated.Config().optionM |= 0x20;
  modulated.InitializePlugin();
  modulated.SetSampleRate(48000);
  modulated.Modulator(0).enabled = modulated.Modulator(0).perBlock = true;
  modulated.Modulator(0).links = {0};
  // Left without the enabled flag and links that the first modulator has, so it must render
  // nothing.
  modulated.Modulator(1).perBlock = true;
  modulated.Multi(0).activeLink = true;
  modulated.Setup();
  modulated.PrepareModulation();
  const uint8_t bytes[4] = {0x90, 60, 100, 0};
  modulated.ScheduleMIDIEvent(40, bytes);
  modulated.ProcessRouted(block.inputs.data(), block.outputs.data(), 100);
  // The note at 40 splits the 100 samples into 40 and 60. Sample counts therefore add up to 100,
  // while per-sub-block calls such as the meter updates come to 2.
  EXPECT_EQ(modulated.dspRuns, 2);
  EXPECT_EQ(modulated.Modulator(0).rendered, 100);
  EXPECT_EQ(modulated.Modulator(0).blockChannels, 2);
  EXPECT_EQ(modulated.Modulator(1).rendered, 0);
  EXPECT_EQ(modulated.Multi(1).advanced, 100);
  EXPECT_EQ(modulated.Multi(1).meterUpdates, 2);
  EXPECT_EQ(static_cast<FakeArpeggiator*>(modulated.GetArpeggiator())->processed, 100);
}

TEST_F(NAudioPluginWrapperTest, AnalyzersAreFedUnlessTheirLockIsBusy) {
  auto support = std::make_unique<NPluginEditorSupport>();
  FakeAnalyzer analyzer;
  FakeDisplay display;
  support->slots[3] = {&analyzer, &display};
  // A slot with a display but no analyzer. It shares the display of slot 3, so anything fed from
  // here would show in that display's total.
  support->slots[5].display = &display;
  // Taken before the move: ownership passes to the plug-in, but the object keeps its address.
  NPluginEditorSupport& editor = *support;
  plugin.SetEditorSupport(std::move(support));
  // One record per slot, matched by index: record 3 feeds slot 3.
  NAnalyzerCaptureRecord records[NPluginEditorSupport::kSlots];
  float left[8] = {}, right[8] = {};
  records[3].channels.Add(left);
  records[3].channels.Add(right);
  records[3].count = 8;
  records[3].pending = 2;
  records[5].count = 4; // no channels: nothing to feed, but cleared
  plugin.GetSharedRecord().analyzerCaptures = records;

  plugin.FeedAnalyzers();
  EXPECT_EQ(analyzer.fed, 0); // not active
  editor.active = true;
  {
    LockHolder holder(editor.lock, true);
    plugin.FeedAnalyzers();
    EXPECT_EQ(analyzer.fed, 0);
    // A skipped feed leaves the record as it was, so its samples wait for a later block.
    EXPECT_EQ(records[3].count, 8);
  }
  plugin.ProcessAudio(nullptr, block.outputs.data(), 16);
  // The amount comes from the record's 8 samples, not from the 16 samples of the processed block.
  EXPECT_EQ(analyzer.fed, 8);
  EXPECT_EQ(analyzer.channelCount, 2);
  EXPECT_EQ(analyzer.fedChannels[1], right);
  EXPECT_EQ(display.fed, 8);
  // The analyzer gets the whole channel array, the display just the first channel.
  EXPECT_EQ(display.first, left);
  EXPECT_EQ(records[3].count, 0);
  EXPECT_EQ(records[3].pending, 0);
  EXPECT_EQ(records[5].count, 0);
  // The records live on this stack frame, so the pointer is cleared before they go.
  plugin.GetSharedRecord().analyzerCaptures = nullptr;
}

// While the definition's engines exist, the GUI may hold its engine lock to
// replace one: every block then skips the feed at once, allocating nothing.
TEST_F(NAudioPluginWrapperTest, ABusyDefinitionEngineLockSkipsTheFeedWithoutWaiting) {
  auto support = std::make_unique<NPluginEditorSupport>();
  FakeAnalyzer analyzer;
  support->slots[2].analyzer = &analyzer;
  support->active = true;
  plugin.SetEditorSupport(std::move(support));
  auto owned = std::make_unique<NPluginDefinitionBase>();
  NPluginDefinitionBase& definition = *owned;
  plugin.SetDefinition(std::move(owned));
  NAnalyzerCaptureRecord records[NPluginEditorSupport::kSlots];
  float left[1024] = {}, right[1024] = {};
  records[2].channels.Add(left);
  records[2].channels.Add(right);
  plugin.GetSharedRecord().analyzerCaptures = records;

  records[2].count = 16;
  {
    LockHolder holder(definition.GetEngineLock(), true);
    plugin.ProcessAudio(nullptr, block.outputs.data(), 16);
    EXPECT_EQ(analyzer.fed, 16); // no engines yet: the engine lock plays no part
    // From here on the engine lock, already held, decides whether the feed runs.
    definition.SetEnginesPresent(true);
    const int64_t allocations = allocationtest::AllocationsDuring([&] {
      for (int32_t i = 0; i < 1000; ++i) {
        // Gives 1000 different lengths from 0 to 1024, as 37 and 1025 share no factor. None
        // exceeds the 1024 samples of the channel arrays.
        const int32_t samples = (i * 37) % 1025;
        records[2].count = samples;
        plugin.ProcessAudio(nullptr, block.outputs.data(), samples);
      }
    });
    EXPECT_EQ(analyzer.fed, 16);
    // 999 * 37 is 36963, which leaves 63 after 36 * 1025.
    EXPECT_EQ(records[2].count, (999 * 37) % 1025); // kept for the next feed
    // The zero is meaningful only where the counter sees every allocation.
    if (allocationtest::CountsEveryBlock()) {
      EXPECT_EQ(allocations, 0);
    }
  }
  records[2].count = 8;
  plugin.ProcessAudio(nullptr, block.outputs.data(), 8);
  // The 16 from before the engines existed plus these 8; the 1000 skipped blocks added nothing.
  EXPECT_EQ(analyzer.fed, 24);
  EXPECT_EQ(records[2].count, 0);
  plugin.GetSharedRecord().analyzerCaptures = nullptr;
}

TEST_F(NAudioPluginWrapperTest, TheUpdateServesTheEditorOnlyWhileItIsShown) {
  WrappedPlugin modulated;
  modulated.Config().modulatorCount = 1;
  modulated.InitializePlugin();
  modulated.SetSampleRate(48000);
  modulated.Setup();
  auto support = std::make_unique<NPluginEditorSupport>();
  FakeAnalyzer analyzer;
  FakeDisplay display;
  support->slots[0] = {&analyzer, &display};
  support->active = true;
  modulated.SetEditorSupport(std::move(support));
  modulated.RequestEditorRefresh(NAudioPlugin::kEditorRefresh | NAudioPlugin::kEditorRebuild);

  // Closed: nothing, and the flags wait.
  modulated.ProcessUpdateWithEditor();
  EXPECT_EQ(modulated.GetEditorRefreshFlags(), 3);
  EXPECT_EQ(analyzer.layers[0].refreshes, 0);

  auto window = std::make_unique<FakeWindow>();
  FakeWindow& shown = *window;
  modulated.SetEditorWindow(std::move(window));
  // A window that exists but is hidden counts as closed, so the flags must survive this update
  // too.
  shown.shown = false;
  modulated.ProcessUpdateWithEditor();
  EXPECT_EQ(modulated.GetEditorRefreshFlags(), 3);
  shown.shown = true;
  modulated.ProcessUpdateWithEditor();
  EXPECT_EQ(modulated.GetEditorRefreshFlags(), 0);
  // A rebuild also serves the refresh it clears.
  EXPECT_EQ(shown.relayouts, 1);
  EXPECT_EQ(shown.repaints, 0);
  EXPECT_EQ(modulated.Modulator(0).updates, 1);
  EXPECT_EQ(analyzer.layers[0].refreshes, 1);
  EXPECT_EQ(analyzer.layers[1].refreshes, 1);
  EXPECT_EQ(display.refreshes, 1);
  // A disabled analyzer keeps its layers from being refreshed, while the display in the same slot
  // still is.
  analyzer.enabled = false;
  modulated.RequestEditorRefresh(NAudioPlugin::kEditorRefresh);
  modulated.ProcessUpdate();
  EXPECT_EQ(shown.repaints, 1);
  EXPECT_EQ(analyzer.layers[0].refreshes, 1);
  EXPECT_EQ(display.refreshes, 2);
}

TEST_F(NAudioPluginWrapperTest, AModuleWhoseProcessingLockIsHeldIsSilent) {
  int state = 0;
  // Assigning the size the vector already has keeps its storage, so the block's channel pointers
  // stay valid.
  block.right.assign(1024, 3.0f);
  {
    LockHolder holder(plugin.GetProcessingLock(), true);
    EXPECT_EQ(plugin.ProcessModule(7, &state, nullptr, block.outputs.data(), 64, true), 0);
    EXPECT_EQ(plugin.moduleState, nullptr);
    EXPECT_EQ(block.left[0], 0.0f);
    EXPECT_EQ(block.right[63], 0.0f);
    // Silence covers just the 64 samples asked for: sample 63 is cleared and sample 64 keeps its
    // 3.
    EXPECT_EQ(block.right[64], 3.0f);
    // A container that holds the module's locks runs it all the same.
    plugin.GetSharedRecord().moduleLocksHeld = true;
    EXPECT_EQ(plugin.ProcessModule(7, &state, nullptr, block.outputs.data(), 64, false), 3);
    plugin.GetSharedRecord().moduleLocksHeld = false;
  }
  EXPECT_EQ(plugin.ProcessModule(9, &state, nullptr, block.outputs.data(), 64, true), 3);
  EXPECT_EQ(plugin.moduleValue, 9);
  EXPECT_EQ(plugin.moduleState, &state);
  // The last argument flags the block, and the count is raised only while the block runs.
  EXPECT_EQ(plugin.flaggedDuringBlock, 1);
  EXPECT_EQ(plugin.GetFlaggedModuleBlocks(), 0);
  EXPECT_EQ(block.left[0], 5.0f);
  plugin.throwInModule = true;
  // The exception does not leave ProcessModule: it becomes the result 0, and the flagged count
  // still returns to 0.
  EXPECT_EQ(plugin.ProcessModule(9, &state, nullptr, block.outputs.data(), 64, true), 0);
  EXPECT_EQ(plugin.GetFlaggedModuleBlocks(), 0);
  // The locks were given back.
  EXPECT_TRUE(plugin.GetProcessingLock().Acquire(false, true, false));
  plugin.GetProcessingLock().Release(true);
}

TEST_F(NAudioPluginWrapperTest, TheInputMeterCopiesTheBlockAndPassesItToTheParent) {
  WrappedPlugin parent;
  parent.Config().optionA |= 0x20;
  parent.InitializePlugin();
  parent.SetSampleRate(48000);
  parent.Setup();
  plugin.Config().optionA |= 0x20;
  plugin.Setup();
  plugin.SetParent(&parent);
  float left[4] = {1, 2, 3, 4};
  float* channels[2] = {left, nullptr};
  // A leftover value in the parent, which the 1.0 for the missing channel must overwrite.
  parent.GetInputMeter().Pointers()[1][0] = 9.0f;
  const int64_t allocations =
      allocationtest::AllocationsDuring([&] { plugin.UpdateInputMeter(channels, 4); });
  EXPECT_EQ(allocations, 0);
  for (NAudioPlugin* meter :
       {static_cast<NAudioPlugin*>(&plugin), static_cast<NAudioPlugin*>(&parent)}) {
    NChannelBuffers& buffers = meter->GetInputMeter();
    ASSERT_EQ(buffers.ChannelCount(), 2);
    EXPECT_EQ(buffers.Length(), 4);
    EXPECT_EQ(buffers.Pointers()[0][3], 4.0f);
    // A missing channel reads as 1.0 (a gain meter's "no reduction").
    EXPECT_EQ(buffers.Pointers()[1][0], 1.0f);
    EXPECT_EQ(buffers.Pointers()[1][3], 1.0f);
  }
  // So does every channel of a missing array.
  EXPECT_EQ(allocationtest::AllocationsDuring([&] { plugin.UpdateInputMeter(nullptr, 4); }), 0);
  EXPECT_EQ(parent.GetInputMeter().Pointers()[0][3], 1.0f);
  // The parent is a local and the plug-in outlives it, so the link is cut first.
  plugin.SetParent(nullptr);
}

TEST_F(NAudioPluginWrapperTest, TheMetersForwardNoBlockTheyCouldOnlyTakeByAllocating) {
  WrappedPlugin parent;
  parent.Config().optionA |= 0x20;
  parent.InitializePlugin();
  parent.SetSampleRate(48000);
  parent.Setup();
  plugin.Config().optionA |= 0x20;
  plugin.SetHostMaxBlockLength(64);
  plugin.Setup();
  plugin.SetParent(&parent);
  NChannelBuffers& own = plugin.GetInputMeter();
  // Read back rather than assumed to be 64, so that one sample more is sure to exceed it.
  const int32_t capacity = own.Capacity();
  std::vector<float> block(static_cast<size_t>(capacity) + 1, 3.0f);
  float* channels[2] = {block.data(), block.data()};
  // A mark that survives only if none of the refused blocks reaches the parent.
  parent.GetInputMeter().Pointers()[0][0] = 9.0f;
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    // Longer than set up for, then counts below 0.
    plugin.UpdateInputMeter(channels, capacity + 1);
    plugin.UpdateInputMeter(channels, -1);
    plugin.UpdateInputMeterFrom(plugin, channels, -2, 4);
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(own.Capacity(), capacity);
  EXPECT_EQ(own.Pointers()[0][0], 0.0f);
  // Not forwarded either.
  EXPECT_EQ(parent.GetInputMeter().Pointers()[0][0], 9.0f);
  // A block of exactly the capacity is still taken and forwarded, which fixes the limit.
  plugin.UpdateInputMeter(channels, capacity);
  EXPECT_EQ(parent.GetInputMeter().Pointers()[0][0], 3.0f);
  plugin.SetParent(nullptr);
}

// A parent that counts the detector blocks its children hand up.
class CountingParent : public WrappedPlugin {
public:
  // Does not call the base method, so the chain ends here and each forwarded block counts once.
  void UpdateOutputMeterFrom(NAudioPlugin& source, float**, int32_t, int32_t) noexcept override {
    ++forwarded;
    lastSource = &source;
  }
  int forwarded = 0;
  NAudioPlugin* lastSource = nullptr;
};

TEST_F(NAudioPluginWrapperTest, TheOutputMeterSkipsABlockWhileTheLockIsBusy) {
  CountingParent parent;
  plugin.SetParent(&parent);
  float detector[4] = {1, 2, 3, 4};
  float* channels[1] = {detector};
  int64_t allocations = 0;
  {
    LockHolder holder(plugin.GetGUILock(), true);
    allocations +=
        allocationtest::AllocationsDuring([&] { plugin.UpdateOutputMeter(channels, 1, 4); });
  }
  // A block skipped for the busy lock is not handed to the parent either.
  EXPECT_EQ(parent.forwarded, 0);
  allocations += allocationtest::AllocationsDuring([&] {
    plugin.UpdateOutputMeter(channels, -1, 4);
    plugin.UpdateOutputMeter(channels, 1, -4);
    plugin.UpdateOutputMeter(channels, 1, 4);
  });
  EXPECT_EQ(allocations, 0);
  // The calls with -1 channels and -4 samples are dropped; the valid third one alone arrives.
  EXPECT_EQ(parent.forwarded, 1);
  EXPECT_EQ(parent.lastSource, &plugin);
  // The lock was given back.
  EXPECT_TRUE(plugin.GetGUILock().Acquire(false, true, false));
  plugin.GetGUILock().Release(true);
  plugin.SetParent(nullptr);
}

// The top of a chain of plug-ins: records the requests relayed to it.
class RelayTop : public WrappedPlugin {
public:
  // Overrides the climb without continuing it, so the request stops here with its arguments kept.
  void RelayToParent(int32_t code, intptr_t value, void* data) override {
    ++relayed;
    lastCode = code;
    lastValue = value;
    lastData = data;
  }
  int relayed = 0;
  int32_t lastCode = 0;
  intptr_t lastValue = 0;
  void* lastData = nullptr;
};

TEST(NAudioPluginRelay, ARequestClimbsUnchangedToThePlugInWithoutAParent) {
  RelayTop top;
  WrappedPlugin middle, child, alone;
  middle.SetParent(&top);
  child.SetParent(&middle);
  int data = 0;
  // Passes through two links, child to middle to top, and must arrive once with the same code,
  // value and pointer.
  child.RelayToParent(7, 9, &data);
  EXPECT_EQ(top.relayed, 1);
  EXPECT_EQ(top.lastCode, 7);
  EXPECT_EQ(top.lastValue, 9);
  EXPECT_EQ(top.lastData, &data);
  alone.RelayToParent(1, 2, nullptr); // ends there
  child.SetParent(nullptr);
  middle.SetParent(nullptr);
}

TEST(NAudioPluginRefreshEditor, LaysOutOnlyAShownEditorWindow) {
  WrappedPlugin plugin;
  plugin.RefreshEditor(); // no window: nothing
  auto owned = std::make_unique<FakeWindow>();
  FakeWindow& window = *owned;
  plugin.SetEditorWindow(std::move(owned));
  window.shown = false;
  plugin.RefreshEditor();
  EXPECT_EQ(window.relayouts, 0);
  window.shown = true;
  plugin.RefreshEditor();
  EXPECT_EQ(window.relayouts, 1);
}

} // namespace
