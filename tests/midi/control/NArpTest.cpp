#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <tuple>
#include <vector>

#include "AllocationCounter.h"
#include "io/NStoreContext.h"
#include "io/NXmlElement.h"
#include "midi/control/NArp.h"
#include "plugin/NAudioPlugin.h"
#include "plugin/children/NPluginChildCreators.h"

namespace {

// One note as a receiver saw it: sample, channel, note, on, velocity.
struct Seen {
  int32_t position;
  int32_t channel;
  int32_t note;
  bool on;
  double value;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* out) {
  *out << "{" << seen.position << " ch" << seen.channel << " n" << seen.note
       << (seen.on ? " on " : " off ") << seen.value << "}";
}

// A child of the plug-in's MIDI processor that records the notes it gets.
struct RecordingChild : NMIDIProcessorBase {
  void ProcessNote(NMIDINoteEvent& event) override {
    notes.push_back(
        {event.position, event.channel, event.note, event.kind == kMIDINoteOn, event.value});
  }
  std::vector<Seen> notes;
};

// A plug-in with an arpeggiator whose host output records raw notes, with
// the block offset added as the host would see it.
class ArpPlugin : public NAudioPlugin {
public:
  ArpPlugin() : NAudioPlugin(NString("ArpTest")) { Config().optionM |= 0x20; }
  void SendMIDIEvent(int32_t position, const uint8_t bytes[4]) override {
    host.push_back({blockStart + position, bytes[0] & 0x0F, bytes[1], (bytes[0] & 0xF0) == 0x90,
                    bytes[2] / 127.0});
  }
  std::vector<Seen> host;
  int32_t blockStart = 0;
};

class NArpTest : public ::testing::Test {
protected:
  void SetUp() override {
    InstallMIDIControlCreators();
    plugin = std::make_unique<ArpPlugin>();
    plugin->InitializePlugin();
    plugin->SetSampleRate(48000);
    plugin->Setup();
    plugin->GetMIDIProcessor().children.Add(&child);
    arp().enabled.SetNormalized(1);
  }
  void TearDown() override {
    plugin->GetMIDIProcessor().RemoveChild(&child);
    plugin.reset();
    PluginChildCreators() = NPluginChildCreators();
  }
  NArp& arp() { return *static_cast<NArp*>(plugin->GetArpeggiator()); }
  void Press(int32_t note, bool on = true) {
    NMIDINoteEvent event = MakeNoteEvent(0, 0, 0, note, on ? kMIDINoteOn : kMIDINoteOff, 0.8);
    arp().ProcessNotePerformCore(event, true);
  }
  void Run(int32_t total, int32_t block) {
    for (int32_t done = 0; done < total; done += block) {
      plugin->blockStart = done;
      arp().Process(std::min(block, total - done));
    }
  }
  std::vector<int32_t> NotesOn() const {
    std::vector<int32_t> notes;
    for (const Seen& seen : plugin->host)
      if (seen.on) notes.push_back(seen.note);
    return notes;
  }

  std::unique_ptr<ArpPlugin> plugin;
  RecordingChild child;
};

// 120 bpm at 48000 Hz: a quarter note is 24000 samples, an eighth 12000.
TEST_F(NArpTest, DefaultsPlayTheHeldKeysUpOnePerEighth) {
  for (int32_t note : {60, 64, 67})
    Press(note);
  Run(48000, 4096);
  const std::vector<Seen> expected = {{0, 0, 60, true, 1},     {11998, 0, 60, false, 1},
                                      {12000, 0, 64, true, 1}, {23998, 0, 64, false, 1},
                                      {24000, 0, 67, true, 1}, {35998, 0, 67, false, 1},
                                      {36000, 0, 60, true, 1}, {47998, 0, 60, false, 1}};
  EXPECT_EQ(plugin->host, expected);
  EXPECT_EQ(child.notes.size(), expected.size());
  for (int32_t note : {60, 64, 67})
    Press(note, false);
  Run(48000, 4096);
  EXPECT_EQ(plugin->totalActive, 0);
  EXPECT_EQ(arp().GetPendingCount(), 0);
}

} // namespace
