// Continuous settings of the arpeggiator changed by the host on another
// thread while blocks run: they reach its processing values through the
// plug-in's change path, so the block reads each one whole.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "midi/control/NArp.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/children/NPluginChildCreators.h"

namespace {

class ThreadArpPlugin : public NAudioPlugin {
public:
  ThreadArpPlugin() : NAudioPlugin(NString("ArpThreads")) { Config().optionM |= 0x20; }
  void SendMIDIEvent(int32_t, const uint8_t bytes[4]) override {
    const int32_t kind = bytes[0] & 0xF0;
    sounding += kind == 0x90 ? 1 : kind == 0x80 ? -1 : 0;
    noteOns += kind == 0x90 ? 1 : 0;
  }
  int64_t sounding = 0; // audio thread only
  int64_t noteOns = 0;
};

TEST(NArpThreadTest, SettingsChangeBesideProcessing) {
  InstallMIDIControlCreators();
  auto plugin = std::make_unique<ThreadArpPlugin>();
  plugin->InitializePlugin();
  plugin->SetSampleRate(48000);
  plugin->Setup();
  NArp& arp = *static_cast<NArp*>(plugin->GetArpeggiator());
  for (int32_t note : {60, 64, 67}) {
    NMIDINoteEvent event = MakeNoteEvent(0, 0, 0, note, kMIDINoteOn, 1);
    arp.ProcessNotePerformCore(event, true);
  }
  const int32_t enabled = plugin->GetParameterIndex(&arp.enabled);
  const int32_t others[] = {plugin->GetParameterIndex(&arp.tempo),
                            plugin->GetParameterIndex(&arp.shuffle),
                            plugin->GetParameterIndex(&arp.noteLength)};
  ASSERT_GE(enabled, 0);
  plugin->SetParameterNormalized(0, enabled, 1);

  std::vector<float> left(512), right(512);
  std::vector<float*> buffers{left.data(), right.data()};
  std::atomic<bool> done{false};
  std::atomic<int64_t> blocks{0};
  std::thread audio([&] {
    while (!done.load()) {
      plugin->ProcessBlock(buffers.data(), buffers.data(), 512, nullptr);
      ++blocks;
    }
  });
  for (int32_t i = 0; i < 2000; ++i) {
    // A few changes per block, so that blocks play between them.
    for (const int64_t seen = blocks.load(); i % 4 == 0 && blocks.load() == seen;)
      std::this_thread::yield();
    plugin->SetParameterNormalized(0, others[i % 3], (i % 7) / 6.0);
  }
  done = true;
  audio.join();
  plugin->SetParameterNormalized(0, enabled, 0);
  for (int i = 0; i < 4; ++i) // the last change and the note-offs it owes
    plugin->ProcessBlock(buffers.data(), buffers.data(), 512, nullptr);
  EXPECT_FALSE(arp.enabled.GetState());
  EXPECT_EQ(arp.GetPendingCount(), 0);
  EXPECT_EQ(plugin->sounding, 0);
  EXPECT_GT(plugin->noteOns, 0);
  plugin.reset();
  PluginChildCreators() = NPluginChildCreators();
}

} // namespace
