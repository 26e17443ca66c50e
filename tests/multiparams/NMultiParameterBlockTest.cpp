#include <atomic>
#include <thread>

#include "AllocationCounter.h"
#include "MultiParameterTestSupport.h"
#include "WaitUntil.h"
#include "core/threads/NCriticalSection.h"

using namespace multitest;

namespace {

constexpr int32_t kCount = 58;

// 58 multiparameters over the eight targets in every working mode: smoothing,
// switches, triggers (some random), banks, XY pads with their axes, meters,
// and a ring of dependents.
struct MultiParameterBlockTest : ::testing::Test {
  MultiPlugin plugin{kCount};

  void SetUp() override {
    const char* targets[] = {"T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8"};
    for (int32_t i = 0; i < kCount; ++i) {
      NMultiParameter& multi = plugin.Multi(i);
      LoadLinks(multi, {targets[i % 8], targets[(i + 3) % 8]});
      switch (i % 7) {
      case 0:
        multi.Speed().GetValue().SetValue(0.01 * (1 + i % 3));
        break;
      case 1:
        multi.ModeField() = NMultiParameter::kSwitch;
        multi.SwitchTime().GetValue().SetValue(0.005);
        break;
      case 2:
        multi.ModeField() = NMultiParameter::kTrigger;
        multi.RandomizerField() = i % 2 == 0;
        multi.SwitchTime().GetValue().SetValue(i % 3 == 0 ? 0 : 0.002);
        break;
      case 3:
        multi.ModeField() = NMultiParameter::kBanks;
        multi.Speed().GetValue().SetValue(0.02);
        multi.BankCount() = 3 + i % 6;
        multi.CyclicMode() = i % 2 == 0;
        multi.XYPad4Banks() = i % 4 == 1;
        break;
      case 5:
        multi.ModeField() = NMultiParameter::kMeter;
        break;
      default:
        multi.StepCount().GetValue().SetValue(5);
        break;
      }
      multi.AddDependent((i + 1) % kCount);
      multi.RefreshStepCount();
    }
    plugin.UpdateMultiParameterActivity();
    // Every lazily made structure once, before anything is counted.
    for (int32_t block = 0; block < 4; ++block)
      RunBlock(plugin, 64);
  }

  // A block whose length and host changes vary with its number; the
  // changes run inside the block, on the audio thread.
  void VariedBlock(int32_t block) {
    const double value = (block * 7919 % 1000) / 999.0;
    HostSets(plugin.Multi(block % kCount), value);
    plugin.Target(block % 8).SetNormalized(1 - value);
    RunBlock(plugin, 1 + block * 37 % 512);
  }
};

TEST_F(MultiParameterBlockTest, AThousandVariedBlocksAllocateNothing) {
  plugin.MarkAudioThread();
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int32_t block = 0; block < 1000; ++block)
      VariedBlock(block);
  });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  for (int32_t i = 0; i < 8; ++i) {
    const double value = plugin.Target(i).GetNormalized();
    EXPECT_TRUE(value >= 0 && value <= 1) << i;
  }
}

TEST(MultiParameterBusyLock, OnTheAudioThreadItLeavesTheUpdateForTheNextBlock) {
  MultiPlugin plugin{1};
  NMultiParameter& multi = plugin.Multi(0);
  LoadLinks(multi, {"T7"});
  plugin.MarkAudioThread();
  std::atomic<int> stage{0};
  std::thread holder([&] {
    multi.GetOwnerLock().Acquire(true, true, false);
    stage = 1;
    while (stage.load() != 2)
      std::this_thread::yield();
    multi.GetOwnerLock().Release(true);
    stage = 3;
  });
  while (stage.load() != 1)
    std::this_thread::yield();
  HostSets(multi, 0.3);
  EXPECT_NE(plugin.Target(6).GetNormalized(), 0.3);
  EXPECT_TRUE(multi.PrepareBlock());
  stage = 2;
  while (stage.load() != 3)
    std::this_thread::yield();
  holder.join();
  RunBlock(plugin, 64);
  EXPECT_DOUBLE_EQ(plugin.Target(6).GetNormalized(), 0.3);
}

TEST_F(MultiParameterBlockTest, HostEditorAndAudioThreadsUpdateTogether) {
  std::atomic<bool> stop{false};
  std::atomic<int32_t> blocks{0};
  std::thread audio([&] {
    plugin.MarkAudioThread();
    for (int32_t block = 0; !stop.load(); ++block) {
      RunBlock(plugin, 1 + block * 37 % 512);
      ++blocks;
    }
  });
  // Each of the host and the editor makes 2000 changes, then changes until
  // 100 blocks ran beside its own.
  const auto changes = [&](const auto& change) {
    const int32_t blocksBefore = blocks.load();
    int32_t k = 0;
    while (k < 2000)
      change(k++);
    WaitUntil([&] {
      change(k++);
      return blocks.load() >= blocksBefore + 100;
    });
  };
  std::thread host([&] {
    changes([&](int32_t k) { HostSets(plugin.Multi(k % 7 == 0 ? 0 : 7), (k % 101) / 100.0); });
  });
  std::thread editor([&] {
    changes([&](int32_t k) {
      NMultiParameter& multi = plugin.Multi(k % 2 == 0 ? 0 : 14);
      multi.Value().SetNormalized((k % 89) / 88.0);
      multi.Value().SignalChange(true, false, true);
    });
  });
  host.join();
  editor.join();
  stop = true;
  audio.join();
  // Once the threads are done, a last change reaches its links at once.
  plugin.Multi(7).Speed().GetValue().SetValue(0);
  HostSets(plugin.Multi(7), 0.25);
  EXPECT_DOUBLE_EQ(plugin.Target(7).GetNormalized(), 0.25);
}

} // namespace
