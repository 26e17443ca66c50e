#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "core/threads/NScopedLock.h"
#include "dsp/spectral/NTunerFeed.h"
#include "modular/product/NPluginDefinition.h"
#include "multiband/analyzer/NAnalyzerSizing.h"
#include "multiband/analyzer/NSpectrumAnalyzer.h"
#include "plugin/object/NAudioPlugin.h"
#include "tests/AllocationCounter.h"
#include "tests/LockHolder.h"
#include "tests/WaitUntil.h"
#include "tests/multiband/AnalyzerProbes.h"

namespace {

constexpr double kRate = 48000;
constexpr int32_t kBlock = 1024;

class PlainPlugin : public NAudioPlugin {
public:
  PlainPlugin() : NAudioPlugin(NString::FromAnsi("Plain")) {}
};

// A plug-in owning a definition with an analyzer and a tuner in slot 4, a
// tuner alone in slot 9, and capture records of a stereo block for every
// slot.
struct DisplaysFixture {
  DisplaysFixture() {
    plugin.InitializePlugin();
    plugin.SetSampleRate(kRate);
    plugin.Setup();
    auto owned = std::make_unique<NPluginDefinition>();
    definition = owned.get();
    plugin.SetDefinition(std::move(owned));
    analyzer = new NSpectrumAnalyzer;
    analyzer->FFTSizePow = 10;
    analyzer->EnableWhenHidden = true;
    analyzer->GetGraph(0).AddListener(frames);
    analyzer->Setup(kRate, true, 4 * kBlock);
    definition->GetAnalyzers().Replace(4, analyzer);
    for (int32_t slot : {4, 9}) {
      tuners[slot] = new NTunerFeed;
      NTunerAnalyzer& first = tuners[slot]->GetFirstAnalyzer();
      first.frameLength = 4 * kBlock;
      first.Setup();
      first.Reset();
      tuners[slot]->SetTunerOn(true);
      definition->GetTuners().Replace(slot, tuners[slot]);
    }
    for (NAnalyzerCaptureRecord& record : records) {
      record.channels.Add(left.data());
      record.channels.Add(right.data());
    }
    plugin.GetSharedRecord().analyzerCaptures = records;
    definition->SetEnginesPresent(true);
  }
  ~DisplaysFixture() {
    plugin.GetSharedRecord().analyzerCaptures = nullptr;
    analyzer->GetGraph(0).RemoveListener(frames);
  }
  void Capture(int32_t count) {
    for (NAnalyzerCaptureRecord& record : records)
      record.count = count;
  }
  int32_t TunerFill(int32_t slot) { return tuners[slot]->GetFirstAnalyzer().fillPosition; }

  std::vector<float> left = analyzertest::Sine(1000, 4 * kBlock, kRate);
  std::vector<float> right = left;
  NAnalyzerCaptureRecord records[NPluginDefinition::kEngineSlots];
  PlainPlugin plugin;
  NPluginDefinition* definition = nullptr;
  NSpectrumAnalyzer* analyzer = nullptr;
  NTunerFeed* tuners[NPluginDefinition::kEngineSlots] = {};
  analyzertest::FrameCounter frames;
};

} // namespace

// A host rate change with the displays present sets the analyzers up for
// the new rate: a 1 kHz sine captured at 44.1 kHz and then at 96 kHz peaks
// at 1 kHz both times.
TEST(DefinitionDisplays, ASetUpAtANewRateReachesTheAnalyzers) {
  DisplaysFixture f;
  for (const double rate : {44100.0, 96000.0}) {
    SCOPED_TRACE(rate);
    f.plugin.SetSampleRate(rate);
    f.plugin.Setup();
    const std::vector<float> sine = analyzertest::Sine(1000, 4 * kBlock, rate);
    std::copy(sine.begin(), sine.end(), f.left.begin()); // the records point at both
    std::copy(sine.begin(), sine.end(), f.right.begin());
    for (int32_t i = 0; i < 8; ++i) {
      f.Capture(4 * kBlock);
      f.plugin.FeedAnalyzers();
    }
    std::vector<float> curve(kAnalyzerDisplayPoints);
    f.analyzer->RenderSpectrum(f.analyzer->GetGraph(0), curve.data(), 0, 0);
    const auto peak = std::max_element(curve.begin(), curve.end()) - curve.begin();
    EXPECT_NEAR(std::log(AnalyzerDisplayFrequency(static_cast<int32_t>(peak))), std::log(1000.0),
                0.05);
  }
}

// Each slot's captured block reaches its analyzer (as all three sources)
// and its tuner; slots with a display are emptied, the others keep theirs;
// nothing is fed while the displays are marked absent.
TEST(DefinitionDisplays, CapturedBlocksReachTheirSlotsDisplays) {
  DisplaysFixture f;
  ASSERT_EQ(f.plugin.GetProcessingChannelCount(), 2);
  f.definition->SetEnginesPresent(false);
  f.Capture(kBlock);
  f.plugin.FeedAnalyzers();
  EXPECT_EQ(f.TunerFill(4), 0);
  EXPECT_EQ(f.records[4].count, kBlock);

  f.definition->SetEnginesPresent(true);
  f.plugin.FeedAnalyzers();
  EXPECT_EQ(f.frames.frames.load(), 1);
  EXPECT_EQ(f.TunerFill(4), kBlock);
  EXPECT_EQ(f.TunerFill(9), kBlock);
  for (int32_t slot = 0; slot < NPluginDefinition::kEngineSlots; ++slot)
    EXPECT_EQ(f.records[slot].count, slot == 4 || slot == 9 ? 0 : kBlock) << slot;
}

// A held display lock skips the block for every display; a held analyzer
// graph lock only for the analyzer, the tuner takes the block.
TEST(DefinitionDisplays, HeldLocksSkipTheirDisplays) {
  DisplaysFixture f;
  f.Capture(kBlock);
  {
    LockHolder holder(f.definition->GetEngineLock(), true);
    f.plugin.FeedAnalyzers();
  }
  EXPECT_EQ(f.frames.frames.load(), 0);
  EXPECT_EQ(f.TunerFill(4), 0);
  EXPECT_EQ(f.records[4].count, kBlock);
  {
    LockHolder holder(f.analyzer->GetGraph(0).GetLock(), true);
    f.plugin.FeedAnalyzers();
  }
  EXPECT_EQ(f.frames.frames.load(), 0);
  EXPECT_EQ(f.TunerFill(4), kBlock);
}

TEST(DefinitionDisplays, FeedsAllocateNothing) {
  DisplaysFixture f;
  f.Capture(kBlock);
  f.plugin.FeedAnalyzers();
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int32_t i = 0; i < 1000; ++i) {
      f.Capture(1 + (i * 733) % (4 * kBlock));
      f.plugin.FeedAnalyzers();
    }
  });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_GT(f.frames.frames.load(), 100);
}

// The GUI replaces a slot's tuner under the display lock while blocks feed:
// a block meets either the old display, the new one or a busy lock.
TEST(DefinitionDisplays, ReplacingDisplaysBesideRunningFeeds) {
  DisplaysFixture f;
  std::atomic<bool> done{false};
  std::atomic<int32_t> feeds{0};
  std::thread gui([&] {
    // 200 replacements at least, and on until 50 feeds ran beside them.
    const int32_t feedsBefore = feeds.load();
    int32_t i = 0;
    const auto replace = [&] {
      auto* tuner = new NTunerFeed;
      tuner->SetTunerOn(true);
      tuner->SetPolyTunerOn(i % 2 == 0);
      NScopedLock hold(f.definition->GetEngineLock(), true, true);
      f.definition->GetTuners().Replace(9, tuner);
      ++i;
    };
    while (i < 200)
      replace();
    WaitUntil([&] {
      replace();
      return feeds.load() >= feedsBefore + 50;
    });
    done = true;
  });
  while (!done) {
    f.Capture(256);
    f.plugin.FeedAnalyzers();
    ++feeds;
  }
  gui.join();
  EXPECT_NE(f.definition->GetTuners().Get(9), nullptr);
}
