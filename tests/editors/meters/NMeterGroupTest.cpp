/*
 * Covers a gain-reduction group, which ties a source, a meter and a graph layer together, and the
 * NGainReductionMeters that a module receives from the installed creator. Create makes the parts,
 * Register connects them to the host, and only then do setters and feeds have an effect. Fed gains
 * go to the source, and Process on the timer's side brings them to the meter's bars. Further tests
 * check that feeding allocates nothing and can run on its own thread beside the refreshes.
 */
#include "editors/meters/NMeterGroup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "WaitUntil.h"
#include "analysis/NMeterSource.h"
#include "controls/menus/NMenuItem.h"
#include "core/threads/NSRWLock.h"
#include "editor/NEditorDisplayCreators.h"
#include "editors/meters/MeterFixture.h"
#include "editors/meters/MeteredLimiter.h"
#include "editors/meters/NGainReductionMeters.h"
#include "editors/meters/NMeterDisplays.h"
#include "editors/meters/NMeterLayer.h"
#include "modules/FakeModularParent.h"
#include "modules/frame/NMeters.h"
#include "modules/frame/NModulePlugin.h"
#include "modules/limiter/NDynamicsPlugin.h"

namespace {

// Notes the pieces and channel counts the group hands on.
class CountingSource : public NGainReductionSource {
public:
  // Notes the piece and then forwards it, so the source still works as a real one. The notes go
  // into growing vectors, which allocate, so this class does not suit the allocation test.
  void FeedChannel(int32_t channel, const float* samples, int32_t count) noexcept override {
    pieces.push_back(count);
    NGainReductionSource::FeedChannel(channel, samples, count);
  }
  void ProcessBlock(const float* const* channels, int32_t count,
                    int32_t channelCount) noexcept override {
    blockChannels.push_back(channelCount);
    NGainReductionSource::ProcessBlock(channels, count, channelCount);
  }
  std::vector<int32_t> pieces;
  std::vector<int32_t> blockChannels;
};

class NMeterGroupTest : public MeterTest {
protected:
  // The group registered with a source of its kind that counts.
  CountingSource& RegisterCounting() {
    group.Create(NString("Reduction"), NString("Reduction"));
    group.Register(host);
    auto* counting = new CountingSource();
    host.AddSource(counting);
    host.Setup(12, 48000);
    // From here the group's feeds go to the counter instead of the source that Create made.
    group.source = counting;
    return *counting;
  }

  NGainReductionMeterGroup group;
};

TEST_F(NMeterGroupTest, BeforeRegisterNothingReachesTheParts) {
  group.Create(NString("Reduction"), NString("Reduction"));
  ASSERT_NE(group.meter, nullptr);
  ASSERT_NE(group.layer, nullptr);
  // The parts already exist, yet setters, feeds and the menu command must all be without effect
  // until Register. The expectations below therefore name the untouched state: visible, enabled,
  // no caption, colour 0 and a source without a host.
  group.SetVisible(false);
  group.SetColor(0xFF00FF00u);
  group.SetCaption(NString("Gain"));
  group.SetEnabled(false);
  const float samples[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  group.FeedChannel(0, samples, 4);
  group.FeedConstant(0, 0.5f, 100);
  NPopupMenu menu(window, NString("Menu"));
  EXPECT_FALSE(group.OnMenuCommand(menu, NMeterView::kMaximumCommand, nullptr));
  EXPECT_TRUE(group.meter->visible);
  EXPECT_TRUE(group.meter->enabled);
  EXPECT_TRUE(group.meter->caption.IsEmpty());
  EXPECT_EQ(static_cast<NMeterLayer*>(group.layer)->color, 0u);
  EXPECT_EQ(group.source->GetHost(), nullptr);
}

TEST_F(NMeterGroupTest, RegisteredPartsTakeTheSettersAndTheHostOwnsThem) {
  group.Create(NString("Reduction"), NString("Curve"));
  group.Register(host);
  EXPECT_TRUE(group.IsRegistered());
  EXPECT_EQ(host.GetSourceCount(), 1);
  EXPECT_EQ(host.GetMeterAt(0), group.meter);
  EXPECT_EQ(host.GetGraphAt(0), group.layer);
  EXPECT_EQ(group.source->neutral, 1.0f);
  group.SetVisible(false);
  group.SetColor(0xFF00FF00u);
  group.SetColorStored(false);
  group.SetEnabled(false);
  auto& layer = static_cast<NMeterLayer&>(*group.layer);
  EXPECT_FALSE(group.meter->visible);
  // The setters move the defaults along with the current state, as seen here for the visibility
  // and below for the layer's colour.
  EXPECT_FALSE(group.meter->defaultVisible);
  EXPECT_FALSE(layer.visible);
  EXPECT_EQ(layer.defaultColor, 0xFF00FF00u);
  EXPECT_FALSE(layer.colorStored);
  EXPECT_FALSE(layer.enabled);
  NPopupMenu menu(window, NString("Menu"));
  EXPECT_TRUE(group.OnMenuCommand(menu, NMeterView::kMaximumCommand, nullptr));
  EXPECT_TRUE(group.meter->displayMaximum);
  // Detach clears the group's pointers but takes nothing out of the host, so the group must not
  // delete the parts.
  group.Detach();
  EXPECT_EQ(group.meter, nullptr);
  EXPECT_EQ(host.GetMeterCount(), 1); // still the host's
}

TEST_F(NMeterGroupTest, ARightClickOnTheMeterOpensItsMenuWhoseChoiceReachesTheMeter) {
  group.Create(NString("Reduction"), NString("Curve"));
  group.Register(host);
  // The bars come into being with the panel, so channelControls[0] can be used only after this
  // call.
  host.SetPanel(panel.get());
  NMeterControl& bar = *group.meter->channelControls[0];
  NControlEventData click;
  click.control = &bar;
  bar.OnRightClick.ExecuteImmediately(click);
  ASSERT_NE(group.Menu, nullptr);
  EXPECT_EQ(group.OwnerControl, &bar);
  ASSERT_NE(group.Menu->GetMenuItem(0), nullptr);
  EXPECT_EQ(group.Menu->GetMenuItem(0)->Value, NMeterView::kMaximumCommand);
  group.OnContextMenuChoice(*group.Menu, NMeterView::kMaximumCommand, &bar);
  EXPECT_TRUE(group.meter->displayMaximum);
  // The choice before left displayMaximum on; -1 matches no command and must leave it that way.
  group.OnContextMenuChoice(*group.Menu, -1, &bar); // closed without a choice
  EXPECT_TRUE(group.meter->displayMaximum);
  // The menu is a window of the GUI module, which the fixture ends first.
  delete group.Menu;
  // The group outlives this line and would otherwise keep a pointer to the deleted menu.
  group.Menu = nullptr;
}

TEST_F(NMeterGroupTest, ConstantsGoInPiecesAndBlocksAtMostTheHostsChannels) {
  CountingSource& source = RegisterCounting();
  group.FeedConstant(0, 0.5f, 150);
  // A constant is cut into pieces of at most 64 samples: 150 = 64 + 64 + 22.
  EXPECT_EQ(source.pieces, (std::vector<int32_t>{64, 64, 22}));
  std::vector<float> block(64, 0.5f);
  // All twelve channels share one buffer, since only the channel count that arrives matters here.
  std::vector<const float*> channels(12, block.data());
  group.FeedBlock(channels.data(), 64, 12);
  EXPECT_EQ(source.blockChannels, (std::vector<int32_t>{NTimeGraph::kMaxChannelCount}));
  // A host that measures nothing gets nothing.
  host.enabled = false;
  group.FeedConstant(0, 0.5f, 10);
  group.FeedBlock(channels.data(), 64, 2);
  // Both counts stay where they were before the host was disabled. The block fed earlier is not
  // among the pieces, because it arrived through ProcessBlock.
  EXPECT_EQ(source.pieces.size(), 3u);
  EXPECT_EQ(source.blockChannels.size(), 1u);
}

TEST_F(NMeterGroupTest, AVisibleLayerKeepsTheFeedGoingInGraphMode) {
  CountingSource& source = RegisterCounting();
  host.graphView = true;
  host.SetPanel(panel.get());
  host.RefreshViews();
  host.mode = true;
  EXPECT_FALSE(host.IsMeterActive(group.meter));
  group.FeedConstant(0, 0.5f, 10);
  EXPECT_EQ(source.pieces.size(), 1u);
  // The meter is already inactive in graph mode, so the visible layer was the last reader of the
  // data. Once it is hidden, the next constant is not forwarded and the count stays at 1.
  group.layer->visible = false;
  group.FeedConstant(0, 0.5f, 10);
  EXPECT_EQ(source.pieces.size(), 1u);
}

TEST_F(NMeterGroupTest, TheInstalledCreatorMakesAModulesMetersThatShowItsGains) {
  InstallMeterDisplays();
  std::unique_ptr<NMeters> meters = CreateMeters();
  // Both global creators are cleared before the first ASSERT, which would leave the test early and
  // let them reach later tests.
  SetMetersCreator(nullptr);
  EditorDisplayCreators().meter = nullptr;
  ASSERT_NE(meters, nullptr);
  auto& made = dynamic_cast<NGainReductionMeters&>(*meters);
  meters->Setup(2, 48000);
  meters->Reset();
  EXPECT_TRUE(meters->HasGainSource());
  EXPECT_EQ(meters->GetGraphChannelCount(), 2);
  EXPECT_TRUE(meters->IsSourceActive());
  std::vector<float> gains(480, 0.5f);
  const float* channels[2] = {gains.data(), gains.data()};
  meters->FeedGain(channels, 480, 2);
  // The gains were fed before there was a panel; the source keeps them, and Process then brings
  // them to the new bars.
  made.host.SetPanel(panel.get());
  meters->Process();
  NMeter& meter = *made.group.meter;
  // Half the gain: the bar hangs from the top down to 0.5.
  EXPECT_DOUBLE_EQ(meter.levelBars[0].fromStorage, 0.5);
  EXPECT_DOUBLE_EQ(meter.levelBars[0].toStorage, 1.01);
  // The host ends with this scope while the fixture's panel lives on, so the two are parted first.
  made.host.SetPanel(nullptr);
}

TEST_F(NMeterGroupTest, FeedingAllocatesNothingOverVariedBlocks) {
  NGainReductionMeters meters;
  meters.Setup(8, 48000);
  std::vector<float> gains(NTimeGraph::kDefaultBlockLength, 0.7f);
  // Buffers and pointers are made ahead of the measured section, where their own allocations would
  // be counted.
  std::vector<const float*> channels(8, gains.data());
  std::mt19937 random(5);
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int32_t block = 0; block < 1000; ++block) {
      // The count runs from 0 to one less than the buffer's length, so empty blocks occur and no
      // read passes the end of gains.
      const int32_t count = static_cast<int32_t>(random() % NTimeGraph::kDefaultBlockLength);
      const int32_t used = 1 + static_cast<int32_t>(random() % 12);
      // Blocks 0, 7, 14 and so on pass a null channel array, which the feed has to accept.
      std::vector<const float*>::const_pointer pointers = block % 7 ? channels.data() : nullptr;
      // used is drawn from 1 to 12 but held to 8, the number of pointers in channels.
      meters.FeedGain(pointers, count, std::min<int32_t>(used, 8));
      meters.group.FeedConstant(0, 0.5f, count);
    }
  });
  // A count of zero proves something only where the counter sees every allocation.
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
}

TEST_F(NMeterGroupTest, AFeederRunsBesideTheTimersRefreshes) {
  NGainReductionMeters meters;
  NSRWLock lock;
  meters.lock = &lock;
  meters.Setup(2, 48000);
  meters.host.SetPanel(panel.get());
  auto& layer = static_cast<NMeterLayer&>(*meters.group.layer);
  std::vector<float> gains(256, 0.5f);
  const float* channels[2] = {gains.data(), gains.data()};
  std::atomic<bool> done{false};
  std::atomic<int32_t> refreshes{0};
  std::thread feeder([&] {
    int32_t fed = 0;
    const auto feed = [&] {
      // If the lock is not granted the block is skipped, and fed counts only the blocks that got
      // through.
      if (!lock.Acquire(false, true, false)) return;
      meters.FeedGain(channels, 256, 2);
      lock.Release(true);
      ++fed;
    };
    // 2000 blocks, then blocks until one was fed and 50 refreshes ran beside them.
    const int32_t refreshesBefore = refreshes.load();
    for (int32_t block = 0; block < 2000; ++block)
      feed();
    // The 2000 attempts could all miss the lock, or end before the other thread has refreshed
    // much; going on until both counts are reached makes sure that the two sides really
    // overlapped.
    WaitUntil([&] {
      feed();
      return fed > 0 && refreshes.load() >= refreshesBefore + 50;
    });
    // Set last, because the loop below is what raises refreshes: if it stopped sooner, the feeder
    // would wait for refreshes that no longer come.
    done = true;
  });
  while (!done) {
    meters.Process();
    layer.UpdateHistory(64);
    ++refreshes;
  }
  feeder.join();
  // The feeder has ended, so this pass has no competitor for the lock and shows the last fed gain
  // of 0.5.
  meters.Process();
  EXPECT_DOUBLE_EQ(meters.group.meter->levelBars[0].fromStorage, 0.5);
  meters.host.SetPanel(nullptr);
}

TEST_F(NMeterGroupTest, ALimiterModuleShowsItsGainReductionThroughTheInstalledCreator) {
  MeteredLimiter l;
  auto* meters = l.Meters();
  ASSERT_NE(meters, nullptr);
  EXPECT_EQ(meters->GetGraphChannelCount(), 2);
  meters->host.SetPanel(panel.get());
  SetValue(l.module.limitThreshold, 0.5);
  RequestPluginReset(l.module);
  ModuleBlock in = SineBlock(2, 1024, 48000, 500), out(2, 1024);
  // Only the left channel is raised, to push it over the threshold set above.
  for (float& x : in[0])
    x *= 4;
  // The same input runs eight times, 8192 samples or about 171 ms at 48000 Hz, so that the limiter
  // has time to act.
  for (int32_t block = 0; block < 8; ++block)
    l.module.ProcessBlock(in.Channels(), out.Channels(), in.samples, nullptr);
  meters->Process();
  NMeter& meter = *meters->group.meter;
  // The left channel is reduced: its bar hangs from the top down below 1.
  EXPECT_LT(meter.levelBars[0].fromStorage, 1.0);
  EXPECT_DOUBLE_EQ(meter.levelBars[0].toStorage, 1.01);
  meters->host.SetPanel(nullptr);
}

} // namespace
