/*
 * Drives NAudioPlugin::ProcessRouted with a recording plug-in and checks how the base class routes
 * host channels around the DSP, cuts a block at events and keeps its latency and difference paths
 * aligned. A test builds a plug-in, queues automation or notes where it needs them, hands over the
 * pointer arrays of a HostBlock and then compares the output with values computed from the
 * untouched input. RoutedPlugin's counters and arrays accumulate over calls, so the exact counts
 * hold only for a freshly made plug-in. The last two tests count heap allocations around the
 * processing calls instead of looking at samples alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "tests/plugin/ChannelModeCases.h"
#include "tests/plugin/RampTestSupport.h"
#include "core/threads/NScopedLock.h"
#include "dsp/buffers/NDelayLine.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

using channelmodes::kModes;
using channelmodes::ModeCase;

// Limits the stored entries only: subBlockCount and noteCount keep rising past it, so an index
// must be checked against both.
constexpr int32_t kMaxRecorded = 16;

// A plug-in whose DSP multiplies its channels by gain after a delay of
// latency samples (a transparent DSP at gain 1 and latency 0), and records
// its sub-blocks and the notes it receives.
class RoutedPlugin : public NAudioPlugin {
public:
  // Also used for notes, where samples holds the note number instead of a length.
  struct SubBlock {
    int32_t offset, samples;
  };

  RoutedPlugin(float gain, int32_t latency)
      : NAudioPlugin(NString("Routed")), level(this, "Level"), gain(gain), latency(latency) {
    // The lines start out zeroed, so the first latency output samples are silence, which is what
    // HostBlock::Delayed expects.
    for (auto& line : lines) {
      line.SetLength(latency);
      std::fill(line.Storage(), line.Storage() + line.Length(), 0.0f);
    }
  }

  // Runs once per sub-block, with samples being that sub-block's length. Null inputs give silence
  // instead of a read through the delay lines.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override {
    if (subBlockCount < kMaxRecorded) subBlocks[subBlockCount] = {GetSubBlockOffset(), samples};
    ++subBlockCount;
    for (int32_t c = 0; c < GetProcessingChannelCount(); ++c) {
      if (inputs)
        lines[c].Process(inputs[c], outputs[c], samples);
      else
        std::fill(outputs[c], outputs[c] + samples, 0.0f);
      for (int32_t i = 0; i < samples; ++i)
        outputs[c][i] *= gain;
    }
    // Writes the whole length of every capture channel the base class offers, not just the current
    // sub-block; the loop does nothing when there are none.
    NChannelBuffers& capture = GetMeterCapture();
    for (int32_t c = 0; c < capture.ChannelCount(); ++c)
      std::fill(capture.Pointers()[c], capture.Pointers()[c] + capture.Length(), 1.0f);
  }
  int32_t GetInternalLatency() override { return latency; }
  void OnReset() override { ++resets; }
  void ProcessNote(NMIDINoteEvent& event) override {
    if (noteCount < kMaxRecorded) notes[noteCount] = {GetSubBlockOffset(), event.note};
    ++noteCount;
  }
  // Counts only calls made in place, with the same pointer array for input and output, and with at
  // least one sample. A call of any other form leaves the counter alone and would fail the test
  // that expects 1.
  void ProcessBypassed(float** inputs, float** outputs, int32_t samples) noexcept override {
    bypassed += inputs == outputs && samples > 0;
  }

  RampParameter level;
  float gain;
  int32_t latency;
  // Indexed by processing channel, so GetProcessingChannelCount() must not exceed 8; the tests
  // here go up to 6.
  NDelayLine lines[8];
  SubBlock subBlocks[kMaxRecorded] = {};
  int32_t subBlockCount = 0;
  SubBlock notes[kMaxRecorded] = {};
  int32_t noteCount = 0;
  int resets = 0;
  int bypassed = 0;
};

// Host buffers of one bus: channel c sample i is (c + 1) (i + 1) / 64, the
// right channel negated, so that no two channels are equal.
struct HostBlock {
  // Outputs start at 7 so that a sample the plug-in fails to write shows up. As an example of the
  // input, channel 1 at sample 63 is -(2 * 64) / 64 = -2.
  HostBlock(int32_t channels, int32_t samples) : samples(samples) {
    for (int32_t c = 0; c < channels; ++c) {
      in.emplace_back(samples);
      out.emplace_back(samples, 7.0f);
      for (int32_t i = 0; i < samples; ++i)
        in[c][i] = (c == 1 ? -1.0f : 1.0f) * static_cast<float>((c + 1) * (i + 1)) / 64.0f;
    }
    for (int32_t c = 0; c < channels; ++c) {
      inputs.push_back(in[c].data());
      outputs.push_back(out[c].data());
    }
  }
  // The input of channel c at sample i delayed by latency samples.
  float Delayed(int32_t c, int32_t i, int32_t latency) const {
    // Assumes silence before the block, so it fits only the first block a plug-in processes after
    // its delays were cleared.
    return i < latency ? 0.0f : in[c][i - latency];
  }

  int32_t samples;
  std::vector<std::vector<float>> in, out;
  // These point into in and out, so a copied HostBlock would still refer to the samples of the
  // original.
  std::vector<float*> inputs, outputs;
};

class NAudioPluginRoutingTest : public PluginTest {
protected:
  // Everything is configured before Setup. Tests that must change settings between
  // InitializePlugin and Setup repeat these steps by hand.
  std::unique_ptr<RoutedPlugin> MakePlugin(int32_t mode, float gain = 1.0f, int32_t latency = 0,
                                           int32_t channels = 2) {
    auto plugin = std::make_unique<RoutedPlugin>(gain, latency);
    plugin->InitializePlugin();
    plugin->SetSampleRate(48000);
    plugin->SetHostChannelCount(channels);
    plugin->SetChannelMode(mode);
    plugin->Setup();
    return plugin;
  }
  // The position is a sample offset into the next processed block, and the event is queued while
  // the parameter lock is held.
  static void Schedule(RoutedPlugin& plugin, int32_t position, double value) {
    NScopedLock lock(plugin.GetParameterLock(), true, true);
    plugin.ScheduleAutomationEvent(position, plugin.GetParameterIndex(&plugin.level), value);
  }
  static void QueueNote(RoutedPlugin& plugin, int32_t position, uint8_t note) {
    // A note-on for the first MIDI channel with velocity 100.
    const uint8_t bytes[4] = {0x90, note, 100, 0};
    plugin.ScheduleMIDIEvent(position, bytes);
  }
};

TEST_F(NAudioPluginRoutingTest, StereoModesRouteTheChannels) {
  for (const ModeCase& c : kModes) {
    for (const float gain : {1.0f, 2.0f}) {
      for (const int32_t latency : {0, 5}) {
        auto plugin = MakePlugin(c.mode, gain, latency);
        // Makes sure the requested mode is really in effect, since a fallback to another one would
        // make the expected values meaningless.
        ASSERT_EQ(plugin->GetEffectiveChannelMode(), c.mode);
        HostBlock block(2, 64);
        plugin->ProcessRouted(block.inputs.data(), block.outputs.data(), 64);
        for (int32_t i = 0; i < 64; ++i) {
          // Both the processed and the unprocessed terms are computed from the delayed input, so a
          // channel that skips the DSP must still arrive latency samples late.
          const float l = block.Delayed(0, i, latency), r = block.Delayed(1, i, latency);
          ASSERT_NEAR(block.out[0][i], c.left(l, r, gain, l, r), 1e-5)
              << c.name << " gain " << gain << " latency " << latency << " sample " << i;
          ASSERT_NEAR(block.out[1][i], c.right(l, r, gain, l, r), 1e-5)
              << c.name << " gain " << gain << " latency " << latency << " sample " << i;
        }
        // The caller's inputs are read, never rewritten.
        EXPECT_FLOAT_EQ(block.in[1][63], -2.0f * 64 / 64.0f) << c.name;
        EXPECT_EQ(block.inputs[0], block.in[0].data()) << c.name;
        EXPECT_EQ(block.outputs[0], block.out[0].data()) << c.name;
      }
    }
  }
}

TEST_F(NAudioPluginRoutingTest, ModesThatLeaveAChannelOutPassItToTheBypassHook) {
  // No event is queued, so the block stays whole and the hook is expected once per ProcessRouted
  // call.
  for (const int32_t mode : {1, 2, 3, 4, 7, 8, 9, 10}) {
    auto plugin = MakePlugin(mode);
    HostBlock block(2, 16);
    plugin->ProcessRouted(block.inputs.data(), block.outputs.data(), 16);
    EXPECT_EQ(plugin->bypassed, 1) << mode;
  }
  auto plugin = MakePlugin(0);
  HostBlock block(2, 16);
  plugin->ProcessRouted(block.inputs.data(), block.outputs.data(), 16);
  EXPECT_EQ(plugin->bypassed, 0);
}

TEST_F(NAudioPluginRoutingTest, SurroundPacksTheEnabledChannelsAndPassesTheOthers) {
  struct Case {
    int32_t mode;
    std::vector<int32_t> disabled;
    int32_t processed;
  };
  // Six host channels each time: two disabled leaves 4 processed, mode 12 processes 4 with none
  // disabled, and mode 11 with none disabled processes all 6.
  for (const Case& c : {Case{11, {2, 3}, 4}, Case{12, {}, 4}, Case{11, {}, 6}}) {
    for (const int32_t latency : {0, 3}) {
      auto plugin = std::make_unique<RoutedPlugin>(2.0f, latency);
      plugin->InitializePlugin();
      for (const int32_t channel : c.disabled)
        plugin->GetSurround().GetEnabled()[channel] = 0;
      // The gains apply to passed channels too. Channel 4 comes out at 2 * 0.5 = 1 times its input
      // when processed and at 0.5 when passed; channel 2 is silent either way.
      plugin->GetSurround().GetGains()[4] = 0.5;
      plugin->GetSurround().GetGains()[2] = 0.0;
      plugin->SetSampleRate(48000);
      plugin->SetHostChannelCount(6);
      plugin->SetChannelMode(c.mode);
      plugin->Setup();
      ASSERT_EQ(plugin->GetProcessingChannelCount(), c.processed) << c.mode;
      HostBlock block(6, 32);
      plugin->ProcessRouted(block.inputs.data(), block.outputs.data(), 32);
      int32_t packed = 0;
      for (int32_t channel = 0; channel < 6; ++channel) {
        bool enabled = std::find(c.disabled.begin(), c.disabled.end(), channel) == c.disabled.end();
        // Enabled channels beyond the processed count pass through as well. In mode 12, channels 0
        // to 3 bring packed to 4, so 4 and 5 count as not enabled.
        enabled = enabled && packed < c.processed;
        packed += enabled;
        const float gain = channel == 4 ? 0.5f : channel == 2 ? 0.0f : 1.0f;
        for (int32_t i = 0; i < 32; ++i) {
          const float expected =
              (enabled ? 2.0f : 1.0f) * gain * block.Delayed(channel, i, latency);
          ASSERT_NEAR(block.out[channel][i], expected, 1e-5)
              << "mode " << c.mode << " latency " << latency << " channel " << channel;
        }
      }
    }
  }
}

TEST_F(NAudioPluginRoutingTest, RampBreakpointsAndMIDIEventsCutSubBlocks) {
  {
    auto plugin = MakePlugin(0);
    // The breakpoint at 100 splits 256 samples into 100 and 156.
    Schedule(*plugin, 100, 0.9);
    HostBlock block(2, 256);
    plugin->ProcessRouted(block.inputs.data(), block.outputs.data(), 256);
    ASSERT_EQ(plugin->subBlockCount, 2);
    EXPECT_EQ(plugin->subBlocks[0].offset, 0);
    EXPECT_EQ(plugin->subBlocks[0].samples, 100);
    EXPECT_EQ(plugin->subBlocks[1].offset, 100);
    EXPECT_EQ(plugin->subBlocks[1].samples, 156);
    EXPECT_DOUBLE_EQ(plugin->level.applied, 0.9);
    for (int32_t i = 0; i < 256; ++i)
      ASSERT_FLOAT_EQ(block.out[1][i], block.in[1][i]);
  }
  auto plugin = MakePlugin(0);
  plugin->GetTransport().samplePosition = 1000;
  plugin->GetTransport().tempo = 120;
  plugin->GetTransport().position = 4;
  // Queued out of order on purpose: the notes must come out by position, 61 at 32 before 60 at 64,
  // cutting 128 samples into 32, 32 and 64.
  QueueNote(*plugin, 64, 60);
  QueueNote(*plugin, 32, 61);
  HostBlock block(2, 128);
  plugin->ProcessRouted(block.inputs.data(), block.outputs.data(), 128);
  ASSERT_EQ(plugin->subBlockCount, 3);
  const int32_t lengths[3] = {32, 32, 64};
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(plugin->subBlocks[i].samples, lengths[i]) << i;
  ASSERT_EQ(plugin->noteCount, 2);
  EXPECT_EQ(plugin->notes[0].offset, 32);
  EXPECT_EQ(plugin->notes[0].samples, 61);
  EXPECT_EQ(plugin->notes[1].offset, 64);
  EXPECT_EQ(plugin->notes[1].samples, 60);
  // The transport moved to the last sub-block's start.
  EXPECT_EQ(plugin->GetTransport().samplePosition, 1064);
  // 120 beats per minute are 2 per second, so 64 samples at 48000 Hz advance the position by 64 *
  // 2 / 48000 beats.
  EXPECT_DOUBLE_EQ(plugin->GetTransport().position, 4 + 64 * 2.0 / 48000);
  EXPECT_DOUBLE_EQ(NAudioPlugin::GetCurrentTempo(), 120);
  for (int32_t i = 0; i < 128; ++i)
    ASSERT_FLOAT_EQ(block.out[0][i], block.in[0][i]);
}

TEST_F(NAudioPluginRoutingTest, ABlockWithoutSamplesCompletesTheRampsAndKeepsTheMIDI) {
  auto plugin = MakePlugin(0);
  Schedule(*plugin, 100, 0.75);
  QueueNote(*plugin, 10, 60);
  // Null pointers are passed because there is nothing to read or write. The ramp jumps to its
  // target although its position, 100, was never reached, while the note waits for a later block.
  plugin->ProcessRouted(nullptr, nullptr, 0);
  EXPECT_DOUBLE_EQ(plugin->level.applied, 0.75);
  EXPECT_TRUE(plugin->GetRamps().IsEmpty());
  EXPECT_EQ(plugin->subBlockCount, 0);
  EXPECT_EQ(plugin->GetMIDIQueue().Count(), 1);
}

TEST_F(NAudioPluginRoutingTest, AuditionDifferenceOfATransparentDSPIsSilent) {
  for (const int32_t latency : {0, 7}) {
    auto plugin = std::make_unique<RoutedPlugin>(1.0f, latency);
    plugin->InitializePlugin();
    plugin->SetAuditionDifference(true);
    plugin->SetSampleRate(48000);
    plugin->Setup();
    // One delay line per channel holds back the dry signal until the DSP output catches up;
    // without latency none is needed.
    EXPECT_EQ(plugin->GetDifferenceLines().size(), latency != 0 ? 2u : 0u);
    // Both blocks go through the same plug-in, so the second one also checks that the delays carry
    // over the end of the first.
    for (const int32_t samples : {64, 100}) {
      HostBlock block(2, samples);
      plugin->ProcessRouted(block.inputs.data(), block.outputs.data(), samples);
      for (int32_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < samples; ++i)
          ASSERT_NEAR(block.out[c][i], 0.0f, 1e-6) << latency << " " << c << " " << i;
    }
  }
  // A DSP that doubles leaves the signal itself.
  auto plugin = MakePlugin(0, 2.0f);
  // Set after Setup here, with latency 0. Doubled minus dry is the input: at sample 15 of channel
  // 1, -1 - (-0.5) = -0.5.
  plugin->SetAuditionDifference(true);
  HostBlock block(2, 16);
  plugin->ProcessRouted(block.inputs.data(), block.outputs.data(), 16);
  EXPECT_FLOAT_EQ(block.out[1][15], block.in[1][15]);
}

TEST_F(NAudioPluginRoutingTest, ChangingBlocksRampsMIDIAndModesAllocateNothing) {
  for (const int32_t mode : {0, 3, 6, 10, 11}) {
    auto plugin = MakePlugin(mode, 2.0f, 4, mode == 11 ? 6 : 2);
    plugin->GetSurround().GetEnabled()[1] = 0;
    plugin->SetAuditionDifference(true);
    plugin->Config().optionJ[1] |= 0x10;
    // MakePlugin has already run Setup, so it runs again to take in the settings changed since.
    plugin->Setup();
    // Built outside the counted section because its vectors allocate. Stereo modes use only the
    // first two of its six channels.
    HostBlock block(6, 4096);
    const int64_t allocations = allocationtest::AllocationsDuring([&] {
      for (const int32_t samples : {64, 17, 512, 1, 4096, 300}) {
        // Both events fall inside the block for every length, at offset 0 when samples is 1, and
        // the values stay between 0.1 and 0.6.
        Schedule(*plugin, samples / 3, 0.1 * (samples % 7));
        QueueNote(*plugin, samples / 2, 60);
        plugin->RequestReset();
        plugin->ProcessRouted(block.inputs.data(), block.outputs.data(), samples);
        plugin->ProcessRouted(block.inputs.data(), block.outputs.data(), 0);
      }
    });
    EXPECT_EQ(allocations, 0) << mode;
  }
}

TEST_F(NAudioPluginRoutingTest, ABlockLongerThanAnnouncedGrowsTheBuffersOnce) {
  // The growth check below expects a count above zero, which needs a counter that sees every heap
  // block.
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "the heap is not counted here";
  auto plugin = std::make_unique<RoutedPlugin>(2.0f, 3);
  plugin->InitializePlugin();
  plugin->SetAuditionDifference(true);
  plugin->Config().optionJ[1] |= 0x10;
  // Announces 64 samples, so the block of 1000 has to enlarge the buffers; a second one of equal
  // length must find them large enough.
  plugin->SetHostMaxBlockLength(64);
  plugin->SetSampleRate(48000);
  plugin->SetChannelMode(4);
  plugin->Setup();
  HostBlock block(2, 1000);
  const int64_t growth = allocationtest::AllocationsDuring(
      [&] { plugin->ProcessRouted(block.inputs.data(), block.outputs.data(), 1000); });
  EXPECT_GT(growth, 0);
  HostBlock again(2, 1000);
  const int64_t allocations = allocationtest::AllocationsDuring(
      [&] { plugin->ProcessRouted(again.inputs.data(), again.outputs.data(), 1000); });
  EXPECT_EQ(allocations, 0);
  // Stereo mode: the side doubled, the mid delayed, then the difference; the
  // delays carry the end of the first block.
  auto delayed = [&](int32_t c, int32_t i) { return again.in[c][i < 3 ? 997 + i : i - 3]; };
  for (int32_t i = 0; i < 1000; ++i) {
    const float l = delayed(0, i), r = delayed(1, i);
    // With l = 1 and r = -2 the mid is -0.5 and the doubled side 3, and taking off l leaves 1.5.
    // The tolerance is wider than elsewhere because inputs reach about 31 in size.
    ASSERT_NEAR(again.out[0][i], (l + r) / 2 + (l - r) - l, 1e-4) << i;
  }
}

} // namespace
