// What reaches the plug-in's children, its own note handling and its
// arpeggiator, and the binding loops on the audio thread.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "BindingTestSupport.h"
#include "text/strings/NSettingsKeywords.h"

namespace {

using namespace bindingtest;

// A child of the plug-in's processor that records the notes it gets.
struct RecordingChild : NMIDIProcessorBase {
  // Equality over all three fields lets a test compare whole recorded sequences, order included.
  struct Note {
    int32_t channel, note;
    bool on;
    bool operator==(const Note&) const = default;
  };
  // The base handler is not called, so the child records notes without doing anything else with
  // them.
  void ProcessNote(NMIDINoteEvent& event) override {
    notes.push_back({event.channel, event.note, event.kind == kMIDINoteOn});
  }
  std::vector<Note> notes;
};

// Gives each test a plug-in with a recording child attached, so a test can tell what was passed on
// from what the plug-in or its arpeggiator kept.
class NPluginMIDIEntryTest : public BindingTest {
protected:
  void SetUp() override {
    BindingTest::SetUp();
    plugin = MakePlugin(3, true);
    plugin->children.Add(&child);
  }
  void TearDown() override {
    // The plug-in refers to the child but does not own it. The child is declared later and so
    // would be destroyed first; it has to be detached while both still exist.
    plugin->RemoveChild(&child);
    plugin.reset();
    BindingTest::TearDown();
  }
  // Channel 0 means no channel of its own; other settings count from 1. Clearing the record at the
  // end makes a test's first recorded note one that it caused itself.
  void StartArpeggiator(int32_t channel) {
    plugin->Arp().enabled.SetNormalized(1);
    plugin->Arp().channel.GetValue().SetValue(channel);
    RunBlock(); // serves the switch
    child.notes.clear();
  }
  void RunBlock(int32_t samples = 512) {
    std::vector<float> left(samples), right(samples);
    std::vector<float*> channels{left.data(), right.data()};
    // Input and output are the same buffers, so the block is processed in place, starting from
    // silence.
    plugin->ProcessBlock(channels.data(), channels.data(), samples, nullptr);
  }

  std::unique_ptr<BindingPlugin> plugin;
  RecordingChild child;
};

TEST_F(NPluginMIDIEntryTest, WithTheArpeggiatorOffNotesTakeTheDefaultPath) {
  plugin->Send({0x93, 60, 100});
  EXPECT_EQ(child.notes, (std::vector<RecordingChild::Note>{{3, 60, true}}));
  EXPECT_EQ(plugin->GetLastNoteOnChannel(), 3);
  // The note reached the child, and the arpeggiator must not have collected it as well.
  EXPECT_EQ(plugin->Arp().totalActive, 0);
}

TEST_F(NPluginMIDIEntryTest, ArpeggiatorChannelOffTakesThePlayedNotesAlone) {
  StartArpeggiator(0);
  plugin->Send({0x93, 60, 100});
  EXPECT_TRUE(child.notes.empty());
  EXPECT_EQ(plugin->totalActive, 0);
  EXPECT_EQ(plugin->GetLastNoteOnChannel(), -1);
  EXPECT_EQ(plugin->Arp().totalActive, 1);
  RunBlock(); // the first step plays at once
  ASSERT_FALSE(child.notes.empty());
  // The key was played on channel 3 but the step comes out on channel 0, so this is the
  // arpeggiator's note and not the input passed on.
  EXPECT_EQ(child.notes[0], (RecordingChild::Note{0, 60, true}));
  EXPECT_EQ(plugin->GetLastNoteOnChannel(), 0); // the plug-in hears the played note

  plugin->Send({0xB0, 64, 127}); // the sustain pedal
  // The pedal follows the same route as the notes: the arpeggiator takes it and the child does not
  // see it, though the plug-in still tracks it.
  EXPECT_FALSE(child.sustainDown);
  EXPECT_TRUE(plugin->Arp().sustainDown);
  EXPECT_TRUE(plugin->sustainDown);
}

TEST_F(NPluginMIDIEntryTest, ArpeggiatorOnItsOwnChannelLetsThePlayedNotesPass) {
  StartArpeggiator(5);
  plugin->Send({0x93, 60, 100});
  EXPECT_EQ(child.notes, (std::vector<RecordingChild::Note>{{3, 60, true}}));
  EXPECT_EQ(plugin->GetLastNoteOnChannel(), 3);
  EXPECT_EQ(plugin->Arp().totalActive, 1);
  RunBlock();
  // Stops the test here if no step was played, since the next line reads the second entry.
  ASSERT_GE(child.notes.size(), 2u);
  // The setting 5 counts from 1 and the event from 0, hence channel 4. The first entry is the key
  // as played, on channel 3.
  EXPECT_EQ(child.notes[1], (RecordingChild::Note{4, 60, true}));

  plugin->Send({0xB0, 64, 127});
  EXPECT_TRUE(child.sustainDown);
  EXPECT_TRUE(plugin->Arp().sustainDown);
  plugin->Send({0xB0, 64, 0});
  EXPECT_FALSE(child.sustainDown);
  EXPECT_FALSE(plugin->Arp().sustainDown);
}

TEST_F(NPluginMIDIEntryTest, ValuesThatAreNoNumbersLeaveTheTargetsInRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  plugin->SetControllersEnabled(true);
  plugin->SetNoteControllersEnabled(true);
  Bind(*plugin, 0, "Cutoff", NMIDIController::kVelocity);
  BindNote(*plugin, 0, "Drive", NNoteController::kVelocity);
  plugin->cutoff.SetNormalized(0.5);
  plugin->drive.SetNormalized(0.5);
  // A container's forwarding hands the note on as it got it.
  for (const double value : {nan, std::numeric_limits<double>::infinity(), -7.0}) {
    // The event is built directly because a 7-bit velocity byte could not carry NaN, infinity or
    // -7.
    NMIDINoteEvent event = MakeNoteEvent(0, 0, 0, 60, kMIDINoteOn, value);
    plugin->ProcessNotePerform(event, true);
    // Drives the Cutoff binding a second way, without a note event around it.
    plugin->ApplyMIDIController(*plugin->GetMIDIControllers()[0], value, 0, 7);
    for (NPercentParameter* target : {&plugin->cutoff, &plugin->drive}) {
      // Any comparison with NaN is false, so this pair of checks catches NaN as well as values out
      // of range.
      EXPECT_GE(target->GetNormalized(), 0);
      EXPECT_LE(target->GetNormalized(), 1);
      EXPECT_TRUE(std::isfinite(target->GetProcessingValue()));
    }
  }
  RunBlock();
  for (NPercentParameter* target : {&plugin->cutoff, &plugin->drive})
    EXPECT_TRUE(std::isfinite(target->GetProcessingValue()));
}

// The host edits the bindings' own parameters from its thread while blocks
// play events through them (ThreadSanitizer watches).
TEST(NPluginMIDIEntryThreads, HostEditsOfBindingParametersBesideRunningBlocks) {
  // This test has no fixture, so it installs the shared creators itself and puts empty ones back
  // at the end, after the plug-in is gone.
  InstallMIDIControlCreators();
  auto plugin = std::make_unique<BindingPlugin>(3);
  plugin->InitializePlugin();
  plugin->SetSampleRate(48000);
  plugin->Setup();
  plugin->SetControllersEnabled(true);
  plugin->SetNoteControllersEnabled(true);
  NXmlElement element;
  element.SetAttribute("ParameterName", NVariant(NString("Cutoff")));
  plugin->Controller(0).Store(NStoreContext{0, &element});
  plugin->NoteController(0).Store(NStoreContext{0, &element});
  const int32_t edited[] = {
      plugin->FindParameter(NString("MIDI controllers - 1 Enabled")),
      plugin->FindParameter(NString("MIDI controllers - 1 Controller")),
      plugin->FindParameter(NString("MIDI controllers - 1 Value")),
      plugin->FindParameter(NString("MIDI note controllers - 1 Enabled")),
      plugin->FindParameter(NString("MIDI note controllers - 1 Shift")),
  };
  // A name that was not found would leave the edits below without a real parameter, and the test
  // would pass without exercising anything.
  for (const int32_t index : edited)
    ASSERT_GE(index, 0);
  std::atomic<bool> done{false};
  std::atomic<int32_t> blocks{0};
  std::thread audio([&] {
    std::vector<float> left(256), right(256);
    std::vector<float*> channels{left.data(), right.data()};
    for (int32_t n = 0; !done.load(); ++n) {
      // Even passes send note-on and odd ones note-off for the same key, so the note does not pile
      // up.
      const uint8_t note[4] = {static_cast<uint8_t>(n % 2 ? 0x80 : 0x90), 60, 100, 1};
      const uint8_t cc[4] = {0xB0, static_cast<uint8_t>(n % 3), static_cast<uint8_t>(n % 128), 1};
      // Both offsets stay below the block length of 256: at most 199 for the note and 99 for the
      // controller.
      plugin->ScheduleMIDIEvent(n % 200, note);
      plugin->ScheduleMIDIEvent(n % 100, cc);
      plugin->ProcessBlock(channels.data(), channels.data(), 256, nullptr);
      ++blocks;
    }
  });
  // 5 and 11 share no factor, so every 55 edits give each of the five parameters all eleven values
  // from 0.0 to 1.0.
  for (int32_t i = 0; i < 3000; ++i)
    plugin->SetParameterNormalized(0, edited[i % 5], (i % 11) / 10.0);
  // The edits may be finished before the audio thread gets going, so the test waits until at least
  // 20 blocks have run.
  while (blocks.load() < 20)
    std::this_thread::yield();
  done = true;
  // The thread uses the plug-in and local variables by reference, so it has to end before the
  // target is read and the plug-in destroyed.
  audio.join();
  // The final value depends on how the threads interleave, so the range is all that can be
  // checked.
  EXPECT_GE(plugin->cutoff.GetNormalized(), 0);
  EXPECT_LE(plugin->cutoff.GetNormalized(), 1);
  plugin.reset();
  PluginChildCreators() = NPluginChildCreators();
}

// Every binding of both lists on a source of its own, and a mix of every
// kind of event scheduled into blocks on a marked audio thread.
TEST(NPluginMIDIEntryAllocations, TenThousandEventsThroughFortyBindingsAllocateNothing) {
  InstallMIDIControlCreators();
  auto plugin = std::make_unique<BindingPlugin>(40);
  plugin->InitializePlugin();
  plugin->SetSampleRate(48000);
  plugin->Setup();
  plugin->SetControllersEnabled(true);
  plugin->SetNoteControllersEnabled(true);
  for (int32_t i = 0; i < 40; ++i) {
    NMIDIController& controller = plugin->Controller(static_cast<size_t>(i));
    NXmlElement element;
    element.SetAttribute("ParameterName", NVariant(NString::FromAnsi(i % 2 ? "Cutoff" : "Drive")));
    element.SetAttribute("Enabled", NVariant(true));
    element.SetAttribute("Controller", NVariant(int32_t{i < 35 ? i * 4 % 151 : 125 + i % 26}));
    element.SetAttribute("FullRange", NVariant(int32_t{i % 6}));
    // The periods 3, 5 and 7 mix the flags across the bindings: number 16 has all three set,
    // number 0 has none.
    element.SetAttribute("Interpolated", NVariant(i % 3 != 0));
    element.SetAttribute("Trigger", NVariant(i % 5 == 1));
    element.SetAttribute("Toggle", NVariant(i % 7 == 2));
    controller.Store(NStoreContext{0, &element});
    NXmlElement note;
    // The targets are swapped against the controller above, so both lists write to both
    // parameters.
    note.SetAttribute("ParameterName", NVariant(NString::FromAnsi(i % 2 ? "Drive" : "Cutoff")));
    note.SetAttribute("Enabled", NVariant(true));
    // Indices 0 to 10 repeat over the forty bindings, so each of these eleven keywords is used at
    // least three times.
    note.SetAttribute("Mode",
                      NVariant(NString::FromAnsi(kNoteControllerModeKeywords.Keyword(i % 11))));
    plugin->NoteController(static_cast<size_t>(i)).Store(NStoreContext{0, &note});
  }
  const uint8_t kinds[] = {0x90, 0x80, 0xB0, 0xA0, 0xD0, 0xE0, 0x90, 0xB0};
  std::vector<float> left(256), right(256);
  std::vector<float*> channels{left.data(), right.data()};
  // Starts at -1 so that a count that was never taken cannot pass for zero.
  int64_t allocations = -1;
  int32_t events = 0;
  std::thread audio([&] {
    plugin->MarkAudioThread();
    const auto round = [&](int32_t block) {
      for (int32_t k = 0; k < 50; ++k, ++events) {
        const int32_t n = block * 50 + k;
        // The kind changes with every event and the channel after every eight. Event 10 is 0xB0 on
        // channel 1, so 0xB1, with data bytes 370 % 128 = 114 and 530 % 128 = 18.
        const uint8_t bytes[4] = {static_cast<uint8_t>(kinds[n % 8] | (n / 8 % 3)),
                                  static_cast<uint8_t>(n * 37 % 128),
                                  static_cast<uint8_t>(n * 53 % 128), 1};
        // The offset wraps inside a block: events 50, 51 and 52 land at 250, 255 and 4, so events
        // also arrive out of time order.
        plugin->ScheduleMIDIEvent(n * 5 % 256, bytes);
      }
      plugin->ProcessBlock(channels.data(), channels.data(), 256, nullptr);
    };
    // The first round runs uncounted, so that anything set up on first use is not held against the
    // steady state.
    round(0);
    allocations = allocationtest::AllocationsDuring([&] {
      for (int32_t block = 1; block < 200; ++block)
        round(block);
    });
  });
  // The counters are plain variables written by the thread; joining it first is what makes reading
  // them here valid.
  audio.join();
  // 200 rounds of 50 events, the uncounted one included, make exactly 10000.
  EXPECT_GE(events, 10000);
  // Where the counter cannot see every allocation, a zero would prove nothing, so the check is
  // left out.
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  plugin.reset();
  PluginChildCreators() = NPluginChildCreators();
}

} // namespace
