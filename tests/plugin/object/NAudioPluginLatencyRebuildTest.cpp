// A latency that changes from another thread while blocks run: the audio
// thread only counts down, the GUI tick builds the new lines and tells the
// host, and the next block takes the lines whole.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "tests/plugin/FakeHostInterface.h"
#include "tests/plugin/PluginTestSupport.h"
#include "WaitUntil.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

using Kind = FakeHostInterface::Kind;

constexpr int32_t kBlock = 64;
constexpr int kBlocks = 1000;
constexpr int kChangeBlock = 200; // the look-ahead changes after this many blocks
constexpr int kBlocksPerTick = 8;
constexpr int32_t kOldLatency = 16;
constexpr int32_t kNewLatency = 40;

// Notes the host calls that arrive on the audio thread.
class WatchingHost : public FakeHostInterface {
public:
  void ReportLatency(int32_t latency) override {
    if (std::this_thread::get_id() == audioThread.load()) ++callsFromAudio;
    FakeHostInterface::ReportLatency(latency);
  }
  std::atomic<std::thread::id> audioThread{};
  std::atomic<int> callsFromAudio{0};
};

// Like a module with a look-ahead: another thread changes it and asks for a
// re-check.
class LookAheadPlugin : public NAudioPlugin {
public:
  LookAheadPlugin() : NAudioPlugin(NString("Orvela")) {}
  int32_t GetInternalLatency() override { return lookAhead.load(); }
  void ChangeLookAhead(int32_t samples) {
    lookAhead.store(samples);
    NLatencyChangeData data;
    data.recheck = true;
    GetLatencyChangedEvent().ExecuteImmediately(data);
  }

  std::atomic<int32_t> lookAhead{kOldLatency};
};

class LatencyRebuildTest : public PluginTest {};

TEST_F(LatencyRebuildTest, TheTickBuildsAndReportsAndTheNextBlockSwitchesTheDelay) {
  WatchingHost host;
  auto owned = std::make_unique<LookAheadPlugin>();
  LookAheadPlugin& plugin = *owned;
  host.AttachPlugin(std::move(owned), NString("VST"));
  host.SetSampleRate(48000);
  host.SetChannelCounts(2, 2);
  host.ApplySetup(false);
  // Bypassed, the output is the input delayed by the latency.
  plugin.SetBypass(true);
  ASSERT_EQ(host.GetReportedLatency(), kOldLatency);
  host.Idle(); // serves the set-up's latency mark
  host.Clear();

  // Block b's delay, from the ramp its input carries.
  std::vector<int32_t> delays(kBlocks, -1);
  std::atomic<int> done{0};
  std::atomic<bool> changed{false};
  std::atomic<int> ticks{0};
  // Blocks done before the tick that published the new lines, and after it.
  int publishing = 0;
  std::atomic<int> readyAt{kBlocks};
  int64_t audioAllocations = 0;
  std::thread audio([&] {
    host.audioThread = std::this_thread::get_id();
    std::vector<float> in[2], out[2];
    for (int c = 0; c < 2; ++c)
      in[c].resize(kBlock), out[c].resize(kBlock);
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    float ramp = 0;
    // Until the new lines are ready the blocks keep pace with the ticks, and
    // the last blocks wait for them.
    const auto paced = [&](int b) {
      if (readyAt.load() != kBlocks) return true;
      return b < kBlocks - 100 && ticks.load() * kBlocksPerTick >= b - kChangeBlock;
    };
    audioAllocations = allocationtest::AllocationsDuring([&] {
      for (int b = 0; b < kBlocks; ++b) {
        // The change comes after the first blocks, however late its thread runs.
        if (b == kChangeBlock && !WaitUntil([&] { return changed.load(); })) break;
        for (int32_t k = 0; k < kBlock; ++k)
          in[0][k] = in[1][k] = ramp++;
        host.ProcessAudio(inputs, outputs, kBlock);
        delays[b] = static_cast<int32_t>(in[1][kBlock - 1] - out[1][kBlock - 1]);
        done.store(b + 1);
        if (!WaitUntil([&] { return paced(b); })) break;
      }
    });
  });

  WaitUntil([&] { return done.load() >= kChangeBlock; });
  plugin.ChangeLookAhead(kNewLatency);
  changed.store(true);
  WaitUntil([&] {
    publishing = done.load();
    host.Idle();
    ticks.fetch_add(1);
    if (host.GetReportedLatency() != kNewLatency) return false;
    readyAt.store(done.load());
    return true;
  });
  audio.join();

  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(audioAllocations, 0);
  }
  EXPECT_EQ(host.callsFromAudio.load(), 0);
  // The check reports, and so does the tick's compare after it.
  const std::vector<double> reports = host.Values(Kind::ReportLatency);
  ASSERT_FALSE(reports.empty());
  for (double latency : reports)
    EXPECT_EQ(latency, kNewLatency);
  ASSERT_LT(readyAt.load(), kBlocks - 2);
  // The crossfade into bypass is over by block 100. No block passed
  // undelayed, as one that found a lock held would; the block after the
  // one running when the lines were ready has the new delay.
  for (int b = 100; b < kBlocks; ++b) {
    if (b < publishing)
      EXPECT_EQ(delays[b], kOldLatency) << b;
    else if (b > readyAt.load())
      EXPECT_EQ(delays[b], kNewLatency) << b;
    else
      EXPECT_TRUE(delays[b] == kOldLatency || delays[b] == kNewLatency) << b;
  }
}

} // namespace
