/*
 * Checks what a plug-in tells its host about latency and MIDI, using a fake host that records
 * calls by kind. Tests set the latency the plug-in claims, call a latency or MIDI method and
 * compare the recorded values. The latency the plug-in last kept carries over between calls, so
 * their order within a test matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "tests/plugin/FakeHostInterface.h"
#include "tests/plugin/PluginTestSupport.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

using Kind = FakeHostInterface::Kind;

// Latency and readiness are plain fields for the tests to set; Setup_Locked counts its runs and
// still calls the base, so the real set-up takes place.
class LatencyPlugin : public NAudioPlugin {
public:
  LatencyPlugin() : NAudioPlugin(NString("Orvela")) {}
  void Setup_Locked() override {
    ++setups;
    NAudioPlugin::Setup_Locked();
  }
  int32_t GetInternalLatency() override { return latency; }
  bool CanCheckLatency() override { return canCheck; }
  int setups = 0;
  int32_t latency = 0;
  bool canCheck = true;
};

class HostLinkTest : public PluginTest {
protected:
  void SetUp() override {
    PluginTest::SetUp();
    auto owned = std::make_unique<LatencyPlugin>();
    plugin = owned.get();
    // The host takes ownership here, so the raw pointer is good only while the host keeps the
    // plug-in.
    host.AttachPlugin(std::move(owned), NString("VST"));
    plugin->SetSampleRate(48000);
  }

  FakeHostInterface host;
  LatencyPlugin* plugin = nullptr;
};

TEST_F(HostLinkTest, CheckLatencyReportsChangesOrWhenForced) {
  struct Case {
    bool viaSetup, force, canCheck;
    int32_t latency;
    bool result;
    std::vector<double> reports;
  };
  // The rows share one plug-in, so their order counts. The second keeps 48, which is why the third
  // needs force to report it again; the refused fourth does not keep its 96, so 96 is still a
  // change in the fifth.
  const Case cases[] = {
      {false, false, true, 0, true, {}},     // unchanged
      {false, false, true, 48, true, {48}},  // changed
      {false, true, true, 48, true, {48}},   // forced
      {true, true, false, 96, false, {}},    // the plug-in cannot check now
      {false, false, false, 96, true, {96}}, // only the set-up road asks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.viaSetup << c.force << c.canCheck << " " << c.latency);
    host.Clear();
    plugin->latency = c.latency;
    plugin->canCheck = c.canCheck;
    EXPECT_EQ(plugin->CheckLatency(c.viaSetup, c.force), c.result);
    EXPECT_EQ(host.Values(Kind::ReportLatency), c.reports);
    if (c.result) {
      EXPECT_EQ(plugin->GetKeptLatency(), c.latency);
    }
  }
}

// The new lines wait for the next block; the current ones run until then.
TEST_F(HostLinkTest, CheckLatencyViaSetupPublishesLinesTheNextBlockTakes) {
  host.ApplySetup(false);
  EXPECT_TRUE(plugin->GetDryLines().empty());
  plugin->latency = 32;
  EXPECT_TRUE(plugin->CheckLatency(true, false));
  EXPECT_TRUE(plugin->GetDryLines().empty());
  std::vector<float> left(64, 0.5f), right(64, 0.5f);
  float* channels[2] = {left.data(), right.data()};
  // Input and output are the same buffers; the block takes over the waiting lines, one for each of
  // the two channels.
  plugin->ProcessBlock(channels, channels, 64, nullptr);
  EXPECT_EQ(plugin->GetDryLines().size(), 2u);
  EXPECT_EQ(plugin->GetLatencyRecheckCountdown(), -1);
}

TEST_F(HostLinkTest, SetupAndReportLatencyAndUpdateLatencyTellTheHost) {
  plugin->latency = 20;
  // Cleared first so that the check below proves the set-up raised it.
  plugin->SetRegistryFlag(NAudioPluginBase::kInterpolationReset, false);
  plugin->SetupAndReportLatency();
  EXPECT_EQ(plugin->setups, 1);
  EXPECT_EQ(host.Values(Kind::ReportLatency), (std::vector<double>{20}));
  EXPECT_NE(plugin->GetRegistryFlags() & NAudioPluginBase::kInterpolationReset, 0);
  EXPECT_EQ(host.GetLatencyChangedFlag(), NAudioPluginInterface::kLatencyUnchanged);

  // With reporting off the host is told 0, while the plug-in still keeps its real latency of 20.
  plugin->SetLatencyReporting(false);
  plugin->UpdateLatency();
  EXPECT_EQ(plugin->setups, 2);
  EXPECT_EQ(host.Values(Kind::ReportLatency), (std::vector<double>{20, 0}));
  EXPECT_EQ(plugin->GetKeptLatency(), 20);
  EXPECT_EQ(host.GetLatencyChangedFlag(), NAudioPluginInterface::kLatencyMayHaveChanged);
}

TEST_F(HostLinkTest, MIDIGoesToTheHostMovedByTheChannelOffset) {
  const uint8_t event[4] = {0x90, 60, 100, 1};
  plugin->SetMIDIChannelOffset(16);
  plugin->SendMIDIEvent(5, event);
  // Position 7 plus the offset 16 gives 23; channel 1 and a note-off make the status byte 0x81,
  // and velocity 1.0 becomes 127.
  plugin->SendNote(7, 1, 64, 1.0, false);
  const auto calls = host.Calls(Kind::GenerateMIDIEvent);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].index, 21);
  EXPECT_EQ(std::memcmp(calls[0].bytes, event, 4), 0);
  EXPECT_EQ(calls[1].index, 23);
  EXPECT_EQ(calls[1].bytes[0], 0x81);
  EXPECT_EQ(calls[1].bytes[2], 127);

  // The audio thread's road to the host allocates nothing.
  EXPECT_EQ(allocationtest::AllocationsDuring([&] {
              for (int32_t position = 0; position < 256; ++position)
                plugin->SendMIDIEvent(position, event);
            }),
            0);

  LatencyPlugin detached; // without an interface nothing happens
  detached.SendMIDIEvent(0, event);
  EXPECT_EQ(host.Count(Kind::GenerateMIDIEvent), 2 + 256);
}

} // namespace
