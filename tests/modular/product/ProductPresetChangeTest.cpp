// Preset changes on the UI thread while the audio thread runs blocks: no
// block passes the input through dry, and the new settings arrive.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <thread>
#include <utility>

#include "FakeClock.h"
#include "ProductTestSupport.h"
#include "WaitUntil.h"
#include "io/xml/NXmlElement.h"
#include "modular/NAudioPluginModular.h"
#include "modular/product/CreatePlugin.h"
#include "modular/product/NModularTemplatePlugin.h"
#include "multiparams/NMultiParameter.h"
#include "multiparams/NParameterLink.h"
#include "platform/os/NMillisecondClock.h"
#include "plugin/FakeHostInterface.h"
#include "plugin/HookedLock.h"

namespace productpresettest {

constexpr int32_t kRate = 48000;
constexpr int32_t kBlock = 64;

// The product set up with the hooked locks, its blocks on a thread of their
// own; Watch makes this thread's exclusive takes wait for two blocks.
class ProductBesideBlocks : public ::testing::Test {
protected:
  void SetUp() override {
    NMultiParameter::InstallCreator();
    processing.blocks = parameter.blocks = &blocks;
    plugin = producttest::MakeProduct(kRate, kBlock);
    plugin->UseLocks(processing, parameter);
    plugin->Setup();
    ASSERT_GT(plugin->GetLatency(), 0);
    switched = dynamic_cast<NAudioPluginModular&>(*plugin).FindModule(NString("ms1")).plugin.get();
  }
  void TearDown() override { StopBlocks(); }

  // The dry pass copies the input as it is; the processed signal is delayed
  // by the latency, so no processed block equals its input.
  void StartBlocks() {
    running = true;
    audio = std::thread([this] {
      producttest::BlockBuffers buffers(std::max(plugin->GetChannelStride(), 2), kBlock);
      for (int64_t phase = 0; running.load();) {
        held = hold.load();
        if (held) continue;
        for (int32_t i = 0; i < kBlock; ++i, ++phase) {
          const auto x =
              static_cast<float>(0.25 + 0.5 * std::sin(0.01 * static_cast<double>(phase)));
          buffers.in[0][static_cast<size_t>(i)] = x;
          buffers.in[1][static_cast<size_t>(i)] = -x;
        }
        plugin->ProcessBlock(buffers.inputs.data(), buffers.outputs.data(), kBlock, nullptr);
        if (std::equal(buffers.in[0].begin(), buffers.in[0].end(), buffers.out[0].begin()))
          dryBlocks.fetch_add(1);
        blocks.fetch_add(1);
      }
    });
    WaitForBlocks(50);
  }
  void StopBlocks() {
    running = false;
    if (audio.joinable()) audio.join();
  }
  void WaitForBlocks(int64_t count) {
    const int64_t from = blocks.load();
    WaitUntil([&] { return blocks.load() >= from + count; });
  }
  void Watch(bool on) {
    processing.watched = parameter.watched = on ? std::this_thread::get_id() : std::thread::id();
  }
  NMultiParameter& Multi(size_t index) {
    return static_cast<NMultiParameter&>(*plugin->GetMultiParameters()[index]);
  }

  std::atomic<int64_t> blocks{0};
  std::atomic<int64_t> dryBlocks{0};
  std::atomic<bool> running{true};
  std::atomic<bool> hold{false}, held{false}; // the blocks paused, and seen paused
  HookedLock processing, parameter;
  std::unique_ptr<NAudioPlugin> plugin;
  NAudioPlugin* switched = nullptr; // the module "Mode LRMS 1" switches the bank of
  std::thread audio;
};

TEST_F(ProductBesideBlocks, BlocksBesideAPresetChangePlayProcessedAndTheNewSettingsArrive) {
  auto& presets = dynamic_cast<NModularTemplatePlugin&>(*plugin);
  // "Dry/wet" moved, and "Mode LRMS 1" switching its module's bank.
  NXmlElement before(NString("preset")), after(NString("preset"));
  presets.StorePresetDocument(before, NString());
  presets.StorePresetDocument(after, NString());
  after.SetAttribute(NXmlKey("1"), NVariant(0.9));
  after.SetAttribute(NXmlKey("46"), NVariant(0.3));
  const int32_t modeBefore = switched->GetChannelMode();
  NMultiParameter& input = Multi(0);
  ASSERT_FALSE(input.GetLinks().empty());
  NParameterBase& target = *input.GetLinks().front()->GetTarget();
  const double targetBefore = target.GetNormalized();

  StartBlocks();
  Watch(true);
  for (int32_t change = 0; change < 4; ++change) {
    presets.ApplyPresetDocument(change % 2 == 0 ? after : before, NString());
    // The blocks drive the preset's values; the bank they switch, and the
    // module the switch enables, reach the module at the interface's tick.
    WaitForBlocks(2);
    plugin->RunMainThreadTasks();
  }
  Watch(false);
  presets.ApplyPresetDocument(after, NString());
  WaitForBlocks(4);
  plugin->RunMainThreadTasks();
  StopBlocks();

  EXPECT_EQ(dryBlocks.load(), 0);
  EXPECT_NE(target.GetNormalized(), targetBefore);
  EXPECT_NE(switched->GetChannelMode(), modeBefore);
}

// The limiter's switch clicked in the editor, on and off: the blocks beside
// play processed, and the switch arrives.
TEST_F(ProductBesideBlocks, ASwitchClickedBesideTheBlocksPlaysProcessedAndArrives) {
  NMultiParameter& limiter = Multi(44); // "Limiter"
  ASSERT_FALSE(limiter.GetLinks().empty());
  NParameterBase& limiterOn = *limiter.GetLinks().front()->GetTarget();
  const double limiterBefore = limiterOn.GetNormalized();

  StartBlocks();
  Watch(true);
  for (int32_t click = 0; click < 3; ++click) {
    limiter.OnButtonClick();
    WaitForBlocks(2);
    plugin->RunMainThreadTasks();
  }
  Watch(false);
  WaitForBlocks(4);
  StopBlocks();

  EXPECT_EQ(dryBlocks.load(), 0);
  EXPECT_NE(limiterOn.GetNormalized(), limiterBefore);
}

// A drive left to the blocks, which then stopped: blocks that resume
// between the interface's look for them and its hold of the processing lock
// keep the drive, and none passes dry for the tick.
TEST_F(ProductBesideBlocks, BlocksResumingAsTheTickLooksKeepTheWaitingDrive) {
  FakeClock clock;
  NMultiParameter& limiter = Multi(44); // "Limiter"
  NParameterBase& limiterOn = *limiter.GetLinks().front()->GetTarget();
  const double limiterBefore = limiterOn.GetNormalized();
  StartBlocks();
  hold = true;
  WaitUntil([&] { return held.load(); });
  parameter.refuseTries = true; // the drive waits past the blocks' tries
  limiter.OnButtonClick();
  ASSERT_TRUE(plugin->IsAnyDriveWaiting());
  clock.Advance(5000); // no block for longer than blocks are said to arrive
  processing.beforeExclusive = [&] {
    hold = false;
    WaitForBlocks(2);
  };
  processing.beforeThread = std::this_thread::get_id();
  parameter.watched = std::this_thread::get_id(); // a drive under the hold meets blocks
  plugin->CompleteWaitingDrives();
  parameter.watched = std::thread::id();
  EXPECT_EQ(dryBlocks.load(), 0);
  parameter.refuseTries = false;
  EXPECT_TRUE(WaitUntil([&] { return limiterOn.GetNormalized() != limiterBefore; }))
      << "the blocks did not run the drive";
  StopBlocks();
}

// A host change waiting for the next block when the tick loads a bank the
// blocks switched: the bank's load is the module's own, and leaves the
// change waiting for the block.
TEST_F(ProductBesideBlocks, AHostChangeWaitingBesideABankLoadStaysQueued) {
  auto& presets = dynamic_cast<NModularTemplatePlugin&>(*plugin);
  NXmlElement preset(NString("preset"));
  presets.StorePresetDocument(preset, NString());
  preset.SetAttribute(NXmlKey("46"), NVariant(0.3)); // "Mode LRMS 1"
  const int32_t index = plugin->GetParameterIndex(&Multi(0).GetHostParameter());
  ASSERT_GE(index, 0);
  const int32_t modeBefore = switched->GetChannelMode();

  StartBlocks();
  presets.ApplyPresetDocument(preset, NString());
  WaitForBlocks(2); // the blocks drove the preset: the bank waits for the tick
  hold = true;
  WaitUntil([&] { return held.load(); });
  plugin->SetParameterFromController(index, 0.25);
  ASSERT_EQ(plugin->GetChangeQueue().Count(), 1);
  plugin->RunMainThreadTasks();
  EXPECT_NE(switched->GetChannelMode(), modeBefore);
  EXPECT_EQ(plugin->GetChangeQueue().Count(), 1);
  hold = false;
  WaitForBlocks(2);
  EXPECT_EQ(plugin->GetChangeQueue().Count(), 0);
}

// "Mode LRMS 1" moved beside the blocks to M by an edit of its host
// parameter (0.3, taken as its nearest step, 0.25), which glides over the
// controller ramp (20 ms), then to L by a preset: the blocks drive the
// step, the tick loads the bank it switches, and the band plays the step,
// its panorama the step's and not the loaded bank's, no block passed dry.
TEST_F(ProductBesideBlocks, TheModeMovedBesideTheBlocksSwitchesTheBandToItsStep) {
  auto& presets = dynamic_cast<NModularTemplatePlugin&>(*plugin);
  NParameterBase& mode = Multi(45).GetHostParameter();
  const auto& band = dynamic_cast<NAudioPluginModular&>(*plugin).FindModule(NString("ms1"));
  const int32_t panorama = plugin->FindParameter(NString("ms1 - Panorama"));
  ASSERT_GE(panorama, 0);
  NXmlElement preset(NString("preset"));
  presets.StorePresetDocument(preset, NString());
  preset.SetAttribute(NXmlKey("46"), NVariant(0.75));
  struct Way {
    const char* what;
    std::function<void()> move;
    double step;
    int32_t bank;
  };
  const Way ways[] = {{"host parameter",
                       [&] {
                         mode.SetNormalized(0.3);
                         mode.SignalChange(true, false, true);
                       },
                       0.25, 0},
                      {"preset", [&] { presets.ApplyPresetDocument(preset, NString()); }, 0.75, 1}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    StartBlocks();
    way.move();
    WaitForBlocks(kRate / 50 / kBlock + 2);
    Watch(true);
    plugin->RunMainThreadTasks();
    Watch(false);
    WaitForBlocks(2);
    StopBlocks();
    EXPECT_EQ(dryBlocks.load(), 0);
    EXPECT_EQ(mode.GetNormalized(), way.step);
    EXPECT_EQ(band.currentBank, way.bank);
    EXPECT_EQ(plugin->GetParameterRecord(panorama).parameter->GetNormalized(), 0.0);
  }
}

} // namespace productpresettest

namespace productpresetreporttest {

constexpr int32_t kRate = 48000;
constexpr int32_t kBlock = 64;

std::atomic<uint32_t> gClockOffset{0};
uint32_t ShiftedClock() {
  ReplaceMillisecondClock(nullptr);
  const uint32_t now = GetMillisecondTime();
  ReplaceMillisecondClock(&ShiftedClock);
  return now + gClockOffset.load();
}

// The product behind a host, its blocks run on a thread of their own.
struct Hosted {
  Hosted() {
    NMultiParameter::InstallCreator();
    plugin = producttest::AttachProduct(host, kRate, kBlock);
  }
  void RunBlocks(int32_t count) {
    std::thread audio([&] {
      producttest::BlockBuffers buffers(std::max(plugin->GetChannelStride(), 2), kBlock, 0.25f);
      for (int32_t i = 0; i < count; ++i)
        plugin->ProcessBlock(buffers.inputs.data(), buffers.outputs.data(), kBlock, nullptr);
    });
    audio.join();
  }
  // The value last sent to the host for index, NaN for none.
  double LastSent(int32_t index) const {
    double value = std::nan("");
    for (const auto& call : host.Calls())
      if ((call.kind == FakeHostInterface::Kind::PerformEditDirect ||
           call.kind == FakeHostInterface::Kind::PerformEdit) &&
          call.index == index)
        value = call.value;
    return value;
  }
  FakeHostInterface host;
  NAudioPlugin* plugin = nullptr;
};

// The host hears the preset's values once the blocks drove them; blocks
// that stop right after the apply leave the drives to the tick or a save.
TEST(ProductPresetChange, TheHostHearsTheDrivenValuesWhetherBlocksGoOnOrStop) {
  ReplaceMillisecondClock(&ShiftedClock);
  Hosted hosted;
  NAudioPlugin& plugin = *hosted.plugin;
  auto& presets = dynamic_cast<NModularTemplatePlugin&>(plugin);
  NXmlElement before(NString("preset")), after(NString("preset"));
  presets.StorePresetDocument(before, NString());
  presets.StorePresetDocument(after, NString());
  after.SetAttribute(NXmlKey("1"), NVariant(0.9));
  auto& input = static_cast<NMultiParameter&>(*plugin.GetMultiParameters()[0]);
  NParameterBase& target = *input.GetLinks().front()->GetTarget();
  const int32_t hostIndex = plugin.GetParameterIndex(&input.GetHostParameter());
  ASSERT_GE(hostIndex, 0);
  ASSERT_LT(hostIndex, plugin.GetHostParameterCount());
  const double targetBefore = target.GetNormalized();

  for (const bool blocksGoOn : {true, false}) {
    SCOPED_TRACE(blocksGoOn ? "blocks go on" : "blocks stop");
    const double was = target.GetNormalized();
    hosted.RunBlocks(8);
    hosted.host.Clear();
    presets.ApplyPresetDocument(blocksGoOn ? after : before, NString());
    if (blocksGoOn) {
      hosted.RunBlocks(2);
    } else {
      gClockOffset += 5000; // no block for longer than blocks are said to arrive
      NXmlElement saved(NString("preset"));
      presets.StorePresetDocument(saved, NString());
    }
    hosted.host.Idle();
    EXPECT_NE(target.GetNormalized(), was);
    EXPECT_EQ(hosted.LastSent(hostIndex), input.GetHostParameter().GetNormalized());
  }
  EXPECT_NEAR(target.GetNormalized(), targetBefore, 1e-9);
  ReplaceMillisecondClock(nullptr);
}

// An editor's click beside arriving blocks leaves its drive to them; when
// they stop right after it, the interface's tick drives it.
TEST(ProductPresetChange, AnEditLeftToTheBlocksArrivesAtTheTickOnceTheyStop) {
  ReplaceMillisecondClock(&ShiftedClock);
  Hosted hosted;
  auto& limiter = static_cast<NMultiParameter&>(*hosted.plugin->GetMultiParameters()[44]);
  NParameterBase& limiterOn = *limiter.GetLinks().front()->GetTarget();
  const double before = limiterOn.GetNormalized();
  hosted.RunBlocks(8);
  limiter.OnButtonClick();
  EXPECT_EQ(limiterOn.GetNormalized(), before) << "driven beside the blocks";
  hosted.host.Idle();
  EXPECT_EQ(limiterOn.GetNormalized(), before) << "driven while blocks may still come";
  gClockOffset += 5000; // no block for longer than blocks are said to arrive
  hosted.host.Idle();
  EXPECT_NE(limiterOn.GetNormalized(), before);
  ReplaceMillisecondClock(nullptr);
}

} // namespace productpresetreporttest
