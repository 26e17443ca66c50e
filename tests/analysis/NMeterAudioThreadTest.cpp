// The audio-thread side of the meters: feeding every source kind and the
// host's per-block step allocate nothing over varied blocks, hostile ones
// included, and a feeder thread runs against GUI refreshes that resize,
// copy and re-phase the rings (run under ThreadSanitizer too).

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "analysis/NGraphSources.h"
#include "analysis/NMeterSource.h"
#include "analysis/NTimeGraph.h"
#include "core/threads/NSRWLock.h"
#include "tests/AllocationCounter.h"
#include "tests/analysis/TimeGraphFakes.h"

using metertest::FakePanel;
using metertest::FakeView;

namespace {

constexpr int32_t kMaxBlock = 512;
constexpr int32_t kLongest = 4 * kMaxBlock + 3;

// A host with one source of every kind, a meter and a graph, attached,
// locked by the owner, 100 samples per point, rings of 64 points.
struct Rig {
  Rig() : graph(NString("Meters")) {
    graph.SetOwnerLock(&lock);
    graph.SetMaxBlockLength(kMaxBlock);
    graph.secondsPerPixel = 100 / 48000.0;
    sources = {new NMeterSourceMulti, new NGainReductionSource, new NLevelGraphSource,
               new NLinearGraphSource, new NSignalGraphSourceMinMax};
    for (NMeterSource* s : sources)
      graph.AddSource(s);
    graph.Attach(NTimeGraph::kLevel, sources[2]);
    graph.AddMeter(meter = new FakeView("In"));
    graph.AddGraph(layer = new FakeView("Out"));
    graph.attached = true;
    graph.processHiddenGraphs = true;
    graph.Setup(8, 48000);
    for (NMeterSource* s : sources)
      EXPECT_TRUE(s->SetHistoryLength(64));
  }

  // One block: per channel, all at once, or by kind, by its number.
  void Feed(int32_t n, const float* const* channels, int32_t count, int32_t channelCount) {
    if (!lock.Acquire(false, true, false)) return; // busy: not measured
    for (NMeterSource* s : sources) {
      switch (n % 3) {
      case 0:
        for (int32_t c = 0; c < s->GetChannelCount(); ++c)
          s->FeedChannel(c, channels && c < channelCount ? channels[c] : nullptr, count);
        break;
      case 1:
        s->ProcessBlock(channels, count, channelCount);
        break;
      default:
        s->FeedChannels(const_cast<float* const*>(channels), count, channelCount);
      }
    }
    graph.Process();
    lock.Release(true);
    (void)graph.IsMeterActive(meter), (void)graph.IsGraphActive(layer);
  }

  NSRWLock lock;
  NTimeGraph graph;
  std::vector<NMeterSource*> sources;
  FakeView* meter;
  FakeView* layer;
};

// Blocks of varied lengths (none, short, the largest, longer than set up)
// and channel counts (none to more than the sources have), with NaN and
// infinite samples and absent channels.
struct Blocks {
  Blocks() : samples(12, std::vector<float>(kLongest)) {
    for (size_t c = 0; c < samples.size(); ++c)
      for (int32_t i = 0; i < kLongest; ++i)
        samples[c][size_t(i)] = 0.9f * std::sin(0.01f * float(i) * float(c + 1));
    samples[3][17] = std::numeric_limits<float>::quiet_NaN();
    samples[5][0] = std::numeric_limits<float>::infinity();
    samples[6][400] = -std::numeric_limits<float>::infinity();
    for (size_t c = 0; c < samples.size(); ++c)
      pointers.push_back(samples[c].data());
    withGaps = pointers;
    withGaps[1] = withGaps[7] = nullptr;
  }
  static int32_t Length(int32_t n) {
    static const int32_t lengths[] = {64,  0,       1, 37, 100, 511, kMaxBlock, kMaxBlock + 1,
                                      999, kLongest};
    return lengths[n % 10];
  }
  static int32_t Channels(int32_t n) {
    static const int32_t counts[] = {2, 8, 1, 0, 12, 5, 8};
    return counts[n % 7];
  }
  const float* const* Pointers(int32_t n) const {
    switch (n % 5) {
    case 0:
      return nullptr;
    case 1:
      return withGaps.data();
    default:
      return pointers.data();
    }
  }
  std::vector<std::vector<float>> samples;
  std::vector<const float*> pointers, withGaps;
};

} // namespace

TEST(MeterAudioThread, NoAllocationOverVariedBlocks) {
  Rig rig;
  const Blocks blocks;
  for (int32_t n = 0; n < 30; ++n) // warm every path once
    rig.Feed(n, blocks.Pointers(n), Blocks::Length(n), Blocks::Channels(n));
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int32_t n = 0; n < 1000; ++n)
      rig.Feed(n, blocks.Pointers(n), Blocks::Length(n), Blocks::Channels(n));
  });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_GT(rig.meter->displays, 0);
  for (NMeterSource* s : rig.sources) {
    SCOPED_TRACE(s->ToGraphScale(0.5));
    EXPECT_TRUE(std::isfinite(s->GetLevel()));
    EXPECT_TRUE(std::isfinite(s->GetPeak()));
    EXPECT_TRUE(std::isfinite(s->GetMaximum()));
    NAlignedFloatArray floats;
    int32_t position = 0;
    for (int32_t which = 0; which < 2; ++which) {
      s->GetHistory(which, floats, position);
      for (int32_t i = 0; i < floats.Count(); ++i)
        EXPECT_TRUE(std::isfinite(floats[i]));
    }
  }
}

// The feeder takes the owner's lock by trying and feeds; the GUI side
// resizes, copies and clears the rings, re-phases them, changes the time
// scale, resets and refreshes. Nothing may tear, and the rings keep their
// lengths and finite points.
TEST(MeterAudioThread, FeederAgainstGuiRefreshes) {
  Rig rig;
  FakePanel panel;
  rig.graph.graphView = true;
  rig.graph.SetPanel(&panel);
  const Blocks blocks;
  std::atomic<bool> stop{false};
  std::atomic<int32_t> fed{0};
  std::thread feeder([&] {
    for (int32_t n = 0; !stop.load(std::memory_order_relaxed); ++n) {
      rig.Feed(n, blocks.Pointers(n), Blocks::Length(n), Blocks::Channels(n));
      fed.fetch_add(1, std::memory_order_relaxed);
    }
  });
  NAlignedFloatArray floats;
  int32_t position = 0;
  for (int32_t round = 0; round < 400 || fed.load() < 200; ++round) {
    const int32_t length = 16 + (round * 37) % 300;
    for (NMeterSource* s : rig.sources) {
      s->SetHistoryLength(length); // busy: the next round tries again
      for (int32_t which = 0; which < 2; ++which) {
        s->GetHistory(which, floats, position);
        EXPECT_TRUE(position == 0 || (position > 0 && position < floats.Count()));
        for (int32_t i = 0; i < floats.Count(); ++i)
          EXPECT_TRUE(std::isfinite(floats[i]));
      }
    }
    rig.graph.RefreshViews();
    if (round % 7 == 0) {
      rig.graph.mode = (round / 7) % 2 == 0;
      rig.graph.timeGraphStatic = (round / 14) % 2 == 0;
      rig.graph.processHiddenGraphs = false; // graph mode then re-phases the rings
      rig.graph.UpdateViews();
    }
    if (round % 11 == 0) {
      rig.graph.secondsPerPixel = (50 + round % 300) / 48000.0;
      rig.graph.ApplySettings();
    }
    if (round % 13 == 0) rig.graph.Reset();
    if (round % 17 == 0) rig.sources[round % 5]->ClearHistory();
  }
  stop = true;
  feeder.join();
  rig.graph.SetPanel(nullptr);
  EXPECT_GT(fed.load(), 0);
}
