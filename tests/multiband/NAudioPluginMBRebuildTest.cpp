#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/module/NFrameworkState.h"
#include "multiband/plugin/NAudioPluginMB.h"
#include "tests/AllocationCounter.h"
#include "tests/PoolLockHolder.h"
#include "tests/WaitUntil.h"
#include "tests/multiband/MultibandRig.h"

using namespace mbtest;

namespace {

// Holds the builder inside its build until released.
struct HeldBuild {
  static void Hold(void* context) {
    auto& self = *static_cast<HeldBuild*>(context);
    self.builder = std::this_thread::get_id();
    self.entered = true;
    while (!self.released.load())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::atomic<bool> entered{false};
  std::atomic<bool> released{false};
  std::thread::id builder;
};

struct Blocks {
  explicit Blocks(NAudioPluginMB& plugin) : mb(plugin), l(256, 0.25f), r(256, -0.25f) {}
  void Run(int32_t count = 1) {
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {outL.data(), outR.data()};
    for (int32_t k = 0; k < count; ++k)
      mb.ProcessBlock(in, out, 256, nullptr);
  }
  NAudioPluginMB& mb;
  std::vector<float> l, r, outL = std::vector<float>(256), outR = std::vector<float>(256);
};

} // namespace

// A change the audio thread applies is built on a pool thread: blocks run
// the old set meanwhile, the new one (five bands, a longer frame) is taken at
// the next block start once it is ready, the old one is freed by the
// builder, and the host hears the new latency from the tick.
TEST(MultibandRebuild, AHeldBuildLeavesBlocksOnTheOldSet) {
  MultibandRig rig(3, kCrossoverSpectrum);
  Blocks blocks(rig.mb);
  blocks.Run();
  NCrossoverSet* old = rig.mb.TakeCrossover();
  ASSERT_EQ(old->bandCount, 3);
  const int32_t oldSetLatency = old->latency; // the set goes once let go
  rig.mb.UpdateLatency();                     // what the host was told
  const int32_t oldLatency = rig.mb.GetKeptLatency();
  ASSERT_EQ(oldLatency, rig.mb.GetLatency());
  HeldBuild held;
  rig.mb.SetBuildHook(&HeldBuild::Hold, &held);
  // On the audio thread, as a queued host change would arrive.
  rig.mb.SetBandCount(5);
  NParameterDouble& resolution = rig.mb.GetCrossoverSpectralResolution();
  resolution.Value().SetValue(1.0);
  resolution.ApplyStoredValue();
  resolution.SignalChange(false, true, false);
  EXPECT_TRUE(rig.mb.IsCrossoverDirty());
  // A block asks for the build; the next asks again if a worker held the
  // pool's lock just then.
  int64_t allocations = 0;
  ASSERT_TRUE(WaitUntil([&] {
    allocations += allocationtest::AllocationsDuring([&] { blocks.Run(); });
    return held.entered.load();
  }));
  // Held: every block runs at once on the old set.
  allocations += allocationtest::AllocationsDuring([&] { blocks.Run(20); });
  EXPECT_EQ(rig.mb.TakeCrossover(), old);
  held.released = true;
  ASSERT_TRUE(WaitUntil([&] { return !rig.mb.IsCrossoverBuildPending(); }));
  allocations += allocationtest::AllocationsDuring([&] { blocks.Run(); });
  NCrossoverSet* taken = rig.mb.TakeCrossover();
  EXPECT_NE(taken, old);
  EXPECT_EQ(taken->bandCount, 5);
  EXPECT_GT(taken->latency, oldSetLatency);
  EXPECT_GT(rig.mb.GetCrossoverLatency(), oldLatency);
  EXPECT_NE(held.builder, std::this_thread::get_id());
  // The set let go goes on the builder's thread, which blocks ask for until
  // the pool takes the request.
  ASSERT_TRUE(WaitUntil([&] {
    if (!rig.mb.IsCrossoverBuildPending() && !rig.mb.HasRetiredCrossover()) return true;
    allocations += allocationtest::AllocationsDuring([&] { blocks.Run(); });
    return false;
  }));
  EXPECT_FALSE(rig.mb.HasRetiredCrossover());
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  // The re-check counts down in the blocks; the tick tells the host.
  EXPECT_EQ(rig.mb.GetKeptLatency(), oldLatency);
  blocks.Run();
  rig.mb.RunDueLatencyCheck();
  EXPECT_EQ(rig.mb.GetKeptLatency(), rig.mb.GetLatency());
  EXPECT_NE(rig.mb.GetKeptLatency(), oldLatency);
  rig.mb.SetBuildHook(nullptr, nullptr);
}

// A change a block applies while a pool worker is inside the pool's lock:
// the block asks for the build without waiting, keeps the old set, and a
// later block asks again once the pool is free.
TEST(MultibandRebuild, ABusyPoolIsAskedAgainNextBlock) {
  MultibandRig rig(3, kCrossoverSpectrum);
  Blocks blocks(rig.mb);
  blocks.Run();
  NCrossoverSet* old = rig.mb.TakeCrossover();
  std::atomic<bool> returned{false};
  std::thread audio;
  {
    const PoolLockHolder busy(GetFrameworkState().GetThreadPool());
    rig.mb.SetBandCount(5);
    NParameterDouble& resolution = rig.mb.GetCrossoverSpectralResolution();
    resolution.Value().SetValue(1.0);
    resolution.ApplyStoredValue();
    resolution.SignalChange(false, true, false);
    audio = std::thread([&] {
      blocks.Run();
      returned = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return returned.load(); })) << "the block waited for the pool";
    EXPECT_FALSE(rig.mb.IsCrossoverBuildPending());
  }
  audio.join();
  ASSERT_TRUE(WaitUntil([&] {
    blocks.Run();
    return !rig.mb.IsCrossoverDirty() && !rig.mb.IsCrossoverBuildPending();
  }));
  blocks.Run();
  EXPECT_NE(rig.mb.TakeCrossover(), old);
  EXPECT_EQ(rig.mb.TakeCrossover()->bandCount, 5);
}

// Host changes arrive on the audio thread (type and tone, as a VST3 host
// sends them) and are built by the pool; a host thread sets the plug-in up,
// runs the main-thread tick and asks for latency and tail; an editor reads
// texts.
TEST(MultibandRebuild, ThreadsEditWhileBlocksRun) {
  MultibandRig rig(4, kCrossoverAnalog, 48000, kAnalogMode24db, BandKind::kTransparent, 0xe8, 0x48);
  std::atomic<bool> stop{false};
  std::atomic<int32_t> hostRounds{0}, texts{0};
  std::thread host([&] {
    while (!stop.load()) {
      rig.mb.Setup();
      rig.mb.RunDueLatencyCheck();
      rig.mb.GetInternalLatency();
      rig.mb.GetHostTailSamples();
      ++hostRounds;
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
  });
  std::thread editor([&] {
    for (int32_t i = 0; !stop.load(); ++i) {
      rig.mb.GetSplit(i % 3).GetValueText();
      rig.mb.GetBandGain(i % 4).GetValueText();
      ++texts;
    }
  });
  Blocks blocks(rig.mb);
  const int32_t type = rig.mb.Index("Crossover type");
  const int32_t tone = rig.mb.Index("Crossover tone");
  ASSERT_GE(type, 0);
  ASSERT_GE(tone, 0);
  // A change is sent while no build reads the settings: a host change writes
  // the stored value plainly (the plug-in core's known race with readers).
  const int32_t hostRoundsBefore = hostRounds.load(), textsBefore = texts.load();
  int32_t k = 0;
  const auto block = [&] {
    if (!rig.mb.IsCrossoverBuildPending()) {
      if (k % 20 == 0)
        rig.mb.SetParameterNormalized(0, type, (k / 20 % 11) / 13.0);
      else
        rig.mb.SetParameterNormalized(0, tone, (k % 10) / 10.0);
    }
    blocks.Run();
    ++k;
  };
  while (k < 400)
    block();
  // Then blocks until the host and the editor both ran beside them.
  WaitUntil([&] {
    block();
    return hostRounds.load() >= hostRoundsBefore + 10 && texts.load() >= textsBefore + 100;
  });
  stop = true;
  host.join();
  editor.join();
  ASSERT_TRUE(WaitUntil([&] { return !rig.mb.IsCrossoverBuildPending(); }));
  for (float v : blocks.outL)
    ASSERT_TRUE(std::isfinite(v));
}
