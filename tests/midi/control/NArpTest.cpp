/*
 * Runs a plug-in's arpeggiator over blocks of samples and compares the notes it gives out with
 * exact lists, counts and digests. Keys go in as note events, and Process then moves time on by a
 * number of samples. The notes come out twice: as raw bytes at the plug-in's SendMIDIEvent and as
 * events at the children of its MIDI processor. Positions count from the start of a block, so the
 * block's start has to be set before each Process for the host list to hold run positions. Held
 * keys and the random state live on between calls, so tests with several cases build a new plug-in
 * for each.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <tuple>
#include <vector>

#include "AllocationCounter.h"
#include "LockHolder.h"
#include "core/containers/NVariant.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "midi/control/NArp.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/PluginChildFakes.h"
#include "plugin/children/NPluginChildCreators.h"

namespace arptest {

// One note as a receiver saw it: sample, channel, note, on, velocity.
struct Seen {
  // In the host's list this counts from the start of a Run, since the block's start is added; in a
  // child's list it counts from the start of the block.
  int32_t position;
  int32_t channel;
  int32_t note;
  bool on;
  double value;
  // Velocities are compared exactly. That works for full velocity, as 127 / 127.0 is exactly 1.
  bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Seen.
// Without it a failed list would print as raw bytes.
void PrintTo(const Seen& seen, std::ostream* out) {
  *out << "{" << seen.position << " ch" << seen.channel << " n" << seen.note
       << (seen.on ? " on " : " off ") << seen.value << "}";
}

// A child of the plug-in's MIDI processor that records the notes it gets.
struct RecordingChild : NMIDIProcessorBase {
  void ProcessNote(NMIDINoteEvent& event) override {
    // Counted even with recording off, so a test that must not allocate can still compare totals.
    ++count;
    if (record)
      notes.push_back(
          {event.position, event.channel, event.note, event.kind == kMIDINoteOn, event.value});
  }
  std::vector<Seen> notes;
  int64_t count = 0;
  bool record = true;
};

// A plug-in with an arpeggiator whose host output records raw notes, with
// the block offset added as the host would see it.
class ArpPlugin : public NAudioPlugin {
public:
  // The bit asks for the arpeggiator and is set before InitializePlugin runs, as arp() relies on
  // there being one.
  ArpPlugin() : NAudioPlugin(NString("ArpTest")) { Config().optionM |= 0x20; }
  void SendMIDIEvent(int32_t position, const uint8_t bytes[4]) override {
    ++count;
    // The low four bits of the status are the channel and the high four the kind, so 0x93 is a
    // note-on for index 3. The velocity byte is scaled back to 0 to 1.
    if (record)
      host.push_back({blockStart + position, bytes[0] & 0x0F, bytes[1], (bytes[0] & 0xF0) == 0x90,
                      bytes[2] / 127.0});
  }
  std::vector<Seen> host;
  int64_t count = 0;
  int64_t sounding = 0; // note-ons less note-offs
  bool record = true;   // off where the recording itself would allocate
  int32_t blockStart = 0;
};

// A modulator set to follow the arpeggiator's restarts, counting them.
struct RestartingModulator : pluginfakes::FakeModulator {
  void OnArpeggiatorRestart() override { ++restarts; }
  int restarts = 0;
};

class NArpTest : public ::testing::Test {
protected:
  // Tables of cases run SetUp again for each case.
  void SetUp() override {
    // Frees the plug-in of the case before. On the first run there is none and TearDown returns at
    // once.
    TearDown();
    InstallMIDIControlCreators();
    // The creators are global and are replaced before the plug-in is built, so that its modulators
    // are of the type restarts() casts to.
    PluginChildCreators().modulator = [](NAudioPlugin&,
                                         int32_t) -> std::unique_ptr<NPluginModulator> {
      return std::make_unique<RestartingModulator>();
    };
    plugin = std::make_unique<ArpPlugin>();
    // Read only here, so a test that changes modulators has to call SetUp again.
    plugin->Config().modulatorCount = modulators;
    plugin->InitializePlugin();
    plugin->SetSampleRate(48000);
    plugin->Setup();
    plugin->GetMIDIProcessor().children.Add(&child);
    arp().enabled.SetNormalized(1);
  }
  void TearDown() override {
    // Tests may already have torn down their last case when GoogleTest calls this once more.
    if (!plugin) return;
    child.notes.clear();
    // The child belongs to the fixture and outlives the plug-in, so it is taken out of the
    // processor's list while that processor still exists.
    plugin->GetMIDIProcessor().RemoveChild(&child);
    plugin.reset();
    PluginChildCreators() = NPluginChildCreators();
  }
  NArp& arp() { return *static_cast<NArp*>(plugin->GetArpeggiator()); }
  // The key goes in at sample 0 of channel 0 and plays nothing by itself; notes come from the next
  // Process.
  void Press(int32_t note, bool on = true) {
    NMIDINoteEvent event = MakeNoteEvent(0, 0, 0, note, on ? kMIDINoteOn : kMIDINoteOff, 0.8);
    arp().ProcessNotePerformCore(event, true);
  }
  // The last block is cut to fit: 48000 samples in blocks of 4096 are eleven full ones and one of
  // 2944. Positions start at 0 again with each Run, though the arpeggiator goes on from where it
  // was.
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

  // Valid only when modulators was at least 1 at the last SetUp; by default the plug-in has none.
  int restarts() { return static_cast<RestartingModulator&>(*plugin->GetModulators()[0]).restarts; }

  std::unique_ptr<ArpPlugin> plugin;
  RecordingChild child;
  int32_t modulators = 0;
};

// 120 bpm at 48000 Hz: a quarter note is 24000 samples, an eighth 12000.
TEST_F(NArpTest, DefaultsPlayTheHeldKeysUpOnePerEighth) {
  for (int32_t note : {60, 64, 67})
    Press(note);
  Run(48000, 4096);
  // Each note ends two samples before the next step, so 60 ends at 11998 and 64 starts at 12000.
  // The fourth step wraps round to 60. The velocity is 1 although the keys were pressed at 0.8, so
  // by default it does not come from the key.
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

TEST_F(NArpTest, TheHostGetsHostSamplesWhileTheChildrenGetProcessingSamples) {
  plugin->SetOversamplingPosition(2, 0); // two processing samples a host sample
  Press(60);
  // One block for the whole run, because the child's positions count from the start of their
  // block. A note-off at 11998 for the child is at 5999 for the host.
  Run(24000, 24000);
  ASSERT_EQ(plugin->host.size(), 4u);
  ASSERT_EQ(child.notes.size(), 4u);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(plugin->host[i].position * 2, child.notes[i].position);
  EXPECT_EQ(child.notes[2].position, 12000);
}

TEST_F(NArpTest, BlockLengthsDoNotMoveTheEventsAndLateNoteOffsLandOnTheirSample) {
  std::vector<std::vector<Seen>> lists;
  // None of these lengths divides a step of 12000, so steps fall inside blocks, and a note-off
  // falls due in a later call than its note-on.
  for (int32_t block : {64, 441, 4096}) {
    SetUp();
    arp().shuffle.ApplyNormalized(0.5); // 1: odd steps a third of a step late
    for (int32_t note : {60, 64, 67})
      Press(note);
    Run(96000, block);
    lists.push_back(plugin->host);
    TearDown();
  }
  EXPECT_EQ(lists[0], lists[1]);
  EXPECT_EQ(lists[0], lists[2]);
  ASSERT_GE(lists[0].size(), 4u);
  EXPECT_EQ(lists[0][2], (Seen{16000, 0, 64, true, 1})); // 12000 + 4000
}

TEST_F(NArpTest, OctavesSequenceLengthAndChannel) {
  struct Case {
    int32_t octaves, sequenceLength, channel;
    std::vector<int32_t> notes;
    int32_t channelIndex;
  };
  // Three keys over two octaves give six notes before 60 returns, and a sequence length of 4 cuts
  // that after 72. The channel setting counts from 1, so 16 is index 15, while 0 plays on index 0
  // just as 1 does.
  const Case cases[] = {
      {2, 32, 0, {60, 64, 67, 72, 76, 79, 60, 64}, 0},
      {2, 4, 1, {60, 64, 67, 72, 60, 64, 67, 72}, 0},
      {1, 32, 16, {60, 64, 67, 60, 64, 67, 60, 64}, 15},
  };
  for (const Case& c : cases) {
    SetUp();
    arp().octaves.GetValue().SetValue(c.octaves);
    arp().sequenceLength.GetValue().SetValue(c.sequenceLength);
    arp().channel.GetValue().SetValue(c.channel);
    for (int32_t note : {60, 64, 67})
      Press(note);
    // Exactly eight steps: the ninth would start at sample 96000, one past the end.
    Run(8 * 12000, 441);
    EXPECT_EQ(NotesOn(), c.notes);
    for (const Seen& seen : plugin->host)
      EXPECT_EQ(seen.channel, c.channelIndex);
    TearDown();
  }
}

TEST_F(NArpTest, DisablingMidNoteEndsItAtTheHost) {
  Press(60);
  Run(6000, 441); // the note sounds
  arp().enabled.SetNormalized(0);
  // The switch is served by the next Process, which gives the note-off out well before it was due
  // at 11998.
  Run(441, 441);
  ASSERT_FALSE(plugin->host.empty());
  EXPECT_FALSE(plugin->host.back().on);
  EXPECT_EQ(arp().GetPendingCount(), 0);
  plugin->host.clear();
  // The key is still down, so silence here comes from the switch alone.
  Run(48000, 441);
  EXPECT_TRUE(plugin->host.empty());
}

// The longest hold of the readers below: reached only by a block that waits
// for the lock, which would hang without it, never by a slow one.
constexpr std::chrono::seconds kLongestRead{30};

// Another thread reads under the parameter lock, so the plug-in's MIDI
// handling cannot be had: the call waits whole for the next one. Neither the
// step, nor the owed note-off, nor the switch-off is lost.
TEST_F(NArpTest, ABusyParameterLockHoldsTheCallForTheNext) {
  Press(60);
  // A shared hold by another thread is enough to keep anyone from taking the lock exclusively.
  std::optional<LockHolder> reader(std::in_place, plugin->GetParameterLock(), false, kLongestRead);
  Run(4096, 4096);
  EXPECT_TRUE(plugin->host.empty());
  EXPECT_TRUE(child.notes.empty());
  // Had the call waited for the lock, the reader would have run into its limit and given up.
  EXPECT_FALSE(reader->GaveUp());
  reader.reset();
  Run(4096, 4096);
  // The step lands on sample 0 of the first call that gets the lock.
  const std::vector<Seen> played = {{0, 0, 60, true, 1}};
  EXPECT_EQ(plugin->host, played);
  EXPECT_EQ(child.notes.size(), 1u);

  reader.emplace(plugin->GetParameterLock(), false, kLongestRead);
  // Switched off while the lock is still busy, so the call below can serve neither the switch nor
  // the note-off; the one after the reader has gone must do both.
  arp().enabled.SetNormalized(0);
  Run(441, 441);
  EXPECT_EQ(plugin->host, played);
  EXPECT_FALSE(reader->GaveUp());
  reader.reset();
  Run(441, 441);
  ASSERT_EQ(plugin->host.size(), 2u);
  EXPECT_FALSE(plugin->host.back().on);
  EXPECT_EQ(plugin->host.back().note, 60);
  EXPECT_EQ(arp().GetPendingCount(), 0);
  EXPECT_EQ(plugin->totalActive, 0);
}

// Calls that hand nothing on take no lock: a busy parameter lock between
// the steps and the owed note-off moves none of them.
TEST_F(NArpTest, ABusyLockBetweenStepsDelaysNothing) {
  for (int32_t note : {60, 64})
    Press(note);
  Run(4096, 4096); // the first step and its note-off owed at 11998
  std::optional<LockHolder> reader(std::in_place, plugin->GetParameterLock(), false, kLongestRead);
  // Seven blocks up to sample 11264 in which nothing is due. The note-off at 11998 and the step at
  // 12000 both fall into the block after them, so the reader must be gone by then.
  for (int32_t start = 4096; start < 11264; start += 1024) {
    plugin->blockStart = start;
    arp().Process(1024);
  }
  EXPECT_FALSE(reader->GaveUp());
  reader.reset();
  for (int32_t start = 11264; start < 24000; start += 1024) {
    plugin->blockStart = start;
    // The last block starts at 23552 and is cut to 448 samples, which keeps the step at 24000 out
    // of the list.
    arp().Process(std::min(1024, 24000 - start));
  }
  const std::vector<Seen> expected = {{0, 0, 60, true, 1},
                                      {11998, 0, 60, false, 1},
                                      {12000, 0, 64, true, 1},
                                      {23998, 0, 64, false, 1}};
  // If the held calls had put their time off until later, the events from 11998 on would be late.
  EXPECT_EQ(plugin->host, expected);
}

TEST_F(NArpTest, ProcessingAllocatesNothingInTheWorstCase) {
  arp().tempo.GetValue().SetValue(3200);
  arp().tempo.ApplyStoredValue();
  // A quarter note at 3200 bpm is 900 samples, and this rate plays 24 steps in it, one every 37.5
  // samples.
  arp().rate.GetValue().SetIndex(9);
  NArpStepMatrices& bank = arp().Bank(1);
  // Row 24 and all octave rows are set in every column, so with all 128 keys down each step has a
  // great many notes to give out.
  for (int32_t column = 0; column < NArpStepMatrices::kColumns; ++column) {
    bank.matrix[24][column] = 1;
    for (auto& row : bank.octaveMatrix)
      row[column] = 1;
  }
  for (int32_t note = 0; note < 128; ++note)
    Press(note);
  arp().Process(64); // first call serves the switch
  // The lists would grow inside the counted part, so from here only the totals are kept.
  plugin->record = child.record = false;
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    arp().Process(1 << 20);
    // A key release is counted too, not only the playing of steps.
    NMIDINoteEvent event = MakeNoteEvent(0, 0, 0, 61, kMIDINoteOff, 0);
    arp().ProcessNotePerformCore(event, true);
  });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  // Every note must go both ways, to the host and to the child.
  EXPECT_EQ(plugin->count, child.count);
  EXPECT_GT(plugin->count, 100000); // the 1000 steps played
  EXPECT_LE(arp().GetPendingCount(), NArp::kPendingCapacity);
}

TEST_F(NArpTest, ModulatorsRestartAtEveryStepZeroOnly) {
  modulators = 1;
  SetUp();
  arp().steps.GetValue().SetValue(4);
  Press(60);
  // The run stops 100 samples short of the tenth step. Step 0 comes at samples 0, 48000 and 96000,
  // which makes three restarts in nine steps.
  Run(12000 * 9 - 100, 441); // steps 0..3, 0..3, 0
  EXPECT_EQ(restarts(), 3);
  EXPECT_EQ(NotesOn().size(), 9u);
}

TEST_F(NArpTest, HoldTogglesKeysOnPresses) {
  arp().hold.SetNormalized(1);
  Press(60);
  Press(60, false); // ignored
  Run(24000, 441);
  EXPECT_EQ(NotesOn(), (std::vector<int32_t>{60, 60}));
  Press(60); // the second press releases it
  // Drops the two notes from before the second press, so that the list shows only what follows it.
  plugin->host.clear();
  Run(48000, 441);
  EXPECT_TRUE(NotesOn().empty());
}

TEST_F(NArpTest, APedalHeldNoteOffKeepsTheKey) {
  Press(60);
  NMIDINoteEvent held = MakeNoteEvent(0, 0, 0, 60, kMIDINoteOff, 0);
  // The mark makes this note-off no release, so both steps of the next 24000 samples still play
  // 60.
  held.heldByPedal = true;
  arp().ProcessNote(held);
  Run(24000, 441);
  EXPECT_EQ(NotesOn(), (std::vector<int32_t>{60, 60}));
}

TEST_F(NArpTest, ProbabilityVelocityAndHostileTempo) {
  NArpStepMatrices& bank = arp().Bank(1);
  for (auto& row : bank.probabilityMatrix)
    std::fill(std::begin(row), std::end(row), 0); // one candidate in five
  // Moves the velocity cell from row 0 to row 2 in every column, which plays at 0.5. As a byte,
  // 63.5 rounds to 64, hence the 64 / 127 below.
  std::fill(std::begin(bank.velocityMatrix[0]), std::end(bank.velocityMatrix[0]), 0);
  std::fill(std::begin(bank.velocityMatrix[2]), std::end(bank.velocityMatrix[2]), 1);
  plugin->GetMIDIProcessor().tempo = std::numeric_limits<double>::quiet_NaN(); // counts as 120
  Press(60);
  // With the tempo taken as 120 this is 200 steps, so one in five gives about 40 notes; the bounds
  // leave room for chance on both sides.
  Run(12000 * 200, 4096);
  // The seeded state decides: the same count every run, about a fifth.
  const size_t played = NotesOn().size();
  EXPECT_GT(played, 20u);
  EXPECT_LT(played, 70u);
  for (const Seen& seen : plugin->host) {
    if (seen.on) {
      EXPECT_NEAR(seen.value, 64 / 127.0, 1e-9); // velocity 0.5 at the host
    }
  }
  SetUp();
  // SetUp has destroyed the plug-in that bank refers into, so the matrices are fetched anew. This
  // run has a usable tempo and another block length, yet must play as many notes, as the draws
  // follow the steps and not the calls.
  NArpStepMatrices& again = arp().Bank(1);
  for (auto& row : again.probabilityMatrix)
    std::fill(std::begin(row), std::end(row), 0);
  Press(60);
  Run(12000 * 200, 441);
  EXPECT_EQ(NotesOn().size(), played);
}

// Generator rows over three keys and two octaves (S = 6).
TEST_F(NArpTest, GeneratorRowsPlayTheirOrders) {
  struct Case {
    int32_t row;
    std::vector<int32_t> notes;
  };
  // The six notes are 60, 64, 67, 72, 76 and 79. Row 19 takes every second one from the bottom and
  // then those between, and row 21 is the same order backwards. Row 20 runs down. Rows 22 and 23
  // run up and down: 22 plays the top and bottom once at each turn and repeats after 10 steps, 23
  // plays them twice and repeats after 12.
  const Case cases[] = {
      {19, {60, 67, 76, 64, 72, 79, 60, 67}},
      {20, {79, 76, 72, 67, 64, 60, 79, 76}},
      {21, {79, 72, 64, 76, 67, 60, 79, 72}},
      {22, {60, 64, 67, 72, 76, 79, 76, 72, 67, 64, 60, 64}},
      {23, {60, 64, 67, 72, 76, 79, 79, 76, 72, 67, 64, 60, 60}},
  };
  for (const Case& c : cases) {
    SetUp();
    arp().octaves.GetValue().SetValue(2);
    NArpStepMatrices& bank = arp().Bank(1);
    for (int32_t column = 0; column < NArpStepMatrices::kColumns; ++column) {
      // The default row would otherwise sound together with the row under test.
      bank.matrix[NArpStepMatrices::kDefaultNoteRow][column] = 0;
      bank.matrix[c.row][column] = 1;
    }
    for (int32_t note : {60, 64, 67})
      Press(note);
    // As many steps as the case lists notes, ending 100 samples before the next.
    Run(12000 * static_cast<int32_t>(c.notes.size()) - 100, 441);
    EXPECT_EQ(NotesOn(), c.notes) << "row " << c.row;
  }
}

TEST_F(NArpTest, AFullPendingQueueEndsNotesAtOnceAndNothingHangs) {
  arp().tempo.GetValue().SetValue(3200);
  arp().tempo.ApplyStoredValue();
  arp().rate.GetValue().SetIndex(9); // 37.5 samples a step
  arp().noteLength8 = true;          // each note lasts eight steps
  NArpStepMatrices& bank = arp().Bank(1);
  for (int32_t column = 0; column < NArpStepMatrices::kColumns; ++column) {
    bank.matrix[NArpStepMatrices::kDefaultNoteRow][column] = 0;
    bank.matrix[24][column] = 1;
    for (auto& row : bank.octaveMatrix)
      row[column] = 1;
  }
  // Eight steps of 37.5 samples are 300, far longer than a block of 64, so note-offs are owed
  // faster than they fall due and the queue fills.
  for (int32_t note = 0; note < 128; ++note)
    Press(note);
  plugin->record = child.record = false;
  int32_t fullest = 0;
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int32_t block = 0; block < 40; ++block) {
      arp().Process(64);
      // Taken after each block, since the count goes down again as note-offs are played.
      fullest = std::max(fullest, arp().GetPendingCount());
    }
  });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  // Equal, not just at most: the queue must really have been full, or the test would not reach the
  // case it is for.
  EXPECT_EQ(fullest, NArp::kPendingCapacity);
  arp().enabled.SetNormalized(0);
  // One call has to give out all that is owed, although most of it is not yet due.
  arp().Process(64);
  EXPECT_EQ(arp().GetPendingCount(), 0);
  EXPECT_EQ(plugin->sounding, 0);
  EXPECT_EQ(plugin->totalActive, 0);
}

// A child that folds every note it gets, with its sample, song time, channel,
// kind and velocity, into one FNV-1a digest.
struct DigestChild : NMIDIProcessorBase {
  void ProcessNote(NMIDINoteEvent& event) override {
    Fold(event.position);
    // Time and velocity go in as their exact bits, so even a rounding difference in the last place
    // changes the digest.
    Fold(std::bit_cast<uint64_t>(event.time));
    // Channel, note and kind share one word without overlap: channel 3 and note 60 make 0x33C00,
    // with the kind in the low byte.
    Fold(static_cast<uint64_t>(event.channel) << 16 | static_cast<uint64_t>(event.note) << 8 |
         event.kind);
    Fold(std::bit_cast<uint64_t>(event.value));
    ++notes;
  }
  // Takes the eight bytes lowest first. Each step depends on the digest so far, so the same notes
  // in another order give another result. The product wraps at 64 bits, as the hash expects.
  void Fold(uint64_t word) {
    for (int32_t byte = 0; byte < 8; ++byte)
      digest = (digest ^ (word >> (8 * byte) & 0xFF)) * 0x100000001B3;
  }
  uint64_t digest = 0xCBF29CE484222325;
  int64_t notes = 0;
};

// Does what the fixture's Press does, for the functions of the table below, which are handed only
// the arpeggiator.
void PressKey(NArp& arp, int32_t note, bool on = true) {
  NMIDINoteEvent event = MakeNoteEvent(0, 0, 0, note, on ? kMIDINoteOn : kMIDINoteOff, 0.8);
  arp.ProcessNotePerformCore(event, true);
}

// Calls of every length, mostly ones that play nothing, with the settings,
// the host's transport and the keys changing between them: every note keeps
// its sample, time and order, and the run ends in the same state. Each digest
// is what the general step loop makes of its run.
TEST_F(NArpTest, CallsThatPlayNothingKeepEveryNoteInPlace) {
  struct Case {
    const char* name;
    std::function<void(NArp&, NMIDIProcessor&)> setup;
    // Before the call at sample `at`, the n-th.
    std::function<void(NArp&, NMIDIProcessor&, int32_t n, int32_t at)> between;
    // Depends on every note and on the end state, so it has to be taken anew if the notes are
    // changed on purpose. A mismatch tells that something differs, not what.
    uint64_t expected;
  };
  const auto none = [](NArp&, NMIDIProcessor&, int32_t, int32_t) {};
  const auto chords = [](NArp& arp, NMIDIProcessor&) {
    NArpStepMatrices& bank = arp.Bank(1);
    // These cells come on top of the default rows, which stay set.
    for (int32_t column = 0; column < NArpStepMatrices::kColumns; ++column) {
      bank.matrix[24][column] = column % 3 == 0;
      bank.octaveMatrix[0][column] = column % 2;
    }
    arp.noteLength8 = true; // note-offs owed over many calls
  };
  const Case cases[] = {
      {"defaults", [](NArp&, NMIDIProcessor&) {}, none, 7660237140265009819ull},
      {"fast own tempo, shuffled",
       [](NArp& arp, NMIDIProcessor&) {
         arp.tempo.GetValue().SetValue(3200);
         arp.tempo.ApplyStoredValue();
         arp.rate.GetValue().SetIndex(9);
         arp.shuffle.ApplyNormalized(1);
       },
       none, 17142710304286540645ull},
      {"chords with long notes on changing channels, reset and switched off and on", chords,
       [](NArp& arp, NMIDIProcessor&, int32_t n, int32_t) {
         if (n == 200 || n == 260) arp.channel.GetValue().SetValue(n == 200 ? 4 : 2);
         if (n == 300) arp.ResetNotes(); // owed on three channels, all due at once
         if (n == 500) arp.enabled.SetNormalized(0);
         if (n == 520) arp.enabled.SetNormalized(1);
       },
       4931454632963459305ull},
      {"keys pressed and let go between steps, some just after one", [](NArp&, NMIDIProcessor&) {},
       [](NArp& arp, NMIDIProcessor&, int32_t n, int32_t) {
         // Each key is let go two calls after its press: call 5 presses 45 and call 7 subtracts 2
         // to find 45 again.
         if (n % 5 == 0) PressKey(arp, 40 + n % 24);
         if (n % 5 == 2) PressKey(arp, 40 + (n - 2) % 24, false);
       },
       14222297403858732702ull},
      {"host transport playing, with a jump",
       [](NArp&, NMIDIProcessor& processor) {
         processor.transportFlags = NMIDIProcessor::kPlaying;
       },
       [](NArp&, NMIDIProcessor& processor, int32_t n, int32_t at) {
         // Song position is in quarter notes of 24000 samples at 120 bpm. From call 400 on it is
         // 7.3 quarters ahead, which is no whole number of steps.
         processor.songPosition = at / 24000.0 + (n >= 400 ? 7.3 : 0);
       },
       18214994990308207187ull},
      {"host transport playing without auto reset",
       [](NArp& arp, NMIDIProcessor& processor) {
         arp.autoReset = false;
         processor.transportFlags = NMIDIProcessor::kPlaying;
       },
       [](NArp&, NMIDIProcessor& processor, int32_t, int32_t at) {
         processor.songPosition = at / 24000.0;
       },
       6410694737145670455ull},
      {"hostile host tempo, own tempo changes, fewer steps, a new bank",
       [](NArp&, NMIDIProcessor&) {},
       [](NArp& arp, NMIDIProcessor& processor, int32_t n, int32_t) {
         if (n == 100) processor.tempo = std::numeric_limits<double>::quiet_NaN();
         if (n == 150) processor.tempo = std::numeric_limits<double>::infinity();
         if (n == 200) processor.tempo = 1e-300;
         if (n == 250) processor.tempo = 97.25;
         if (n == 300) arp.steps.GetValue().SetValue(3);
         if (n == 350) arp.bank.GetValue().SetValue(5);
         if (n == 400 || n == 450) {
           arp.tempo.GetValue().SetValue(n == 400 ? 61.5 : 10);
           arp.tempo.ApplyStoredValue();
         }
         if (n == 500) PressKey(arp, 48);
         if (n == 520) arp.hold.SetNormalized(1);
         // Key 64 has been down since the start, so this press meets a held key with hold switched
         // on.
         if (n == 540) PressKey(arp, 64);
       },
       14195655722913510675ull},
  };
  for (const Case& c : cases) {
    SetUp();
    // Local to this case, so it must leave the processor's list before the loop body ends.
    DigestChild digest;
    plugin->GetMIDIProcessor().children.Add(&digest);
    c.setup(arp(), plugin->GetMIDIProcessor());
    for (int32_t note : {60, 64, 67})
      Press(note);
    int32_t at = 0;
    for (int32_t n = 0; n < 700; ++n) {
      c.between(arp(), plugin->GetMIDIProcessor(), n, at);
      // 701 is prime and does not divide 7919, so the 700 calls have 700 different lengths. They
      // begin with -1, 207, 415, 623 and 130.
      const int32_t samples = n * 7919 % 701 - 1; // -1 to 699, none twice in a row
      arp().Process(samples);
      // A length of -1 or 0 moves no time on, so the song position made from at must not move
      // either.
      at += std::max(samples, 0);
    }
    // The end state is folded in as well, so a run that played the same notes but would go on
    // differently is told apart.
    digest.Fold(static_cast<uint64_t>(arp().GetStepIndex()));
    digest.Fold(static_cast<uint64_t>(arp().GetPendingCount()));
    digest.Fold(arp().GetRandomState());
    digest.Fold(arp().HasBank(5));
    // The calls cover some 244000 samples, about 20 steps at the defaults with a note-on and a
    // note-off each. This keeps a digest of a nearly silent run from passing.
    EXPECT_GT(digest.notes, 30) << c.name;
    EXPECT_EQ(digest.digest, c.expected) << c.name;
    plugin->GetMIDIProcessor().RemoveChild(&digest);
    TearDown();
  }
}

class NArpStoreTest : public NArpTest {
protected:
  // The element belongs to the fixture and is replaced by the next call, so a reference from an
  // earlier call must not be used after it.
  NXmlElement& Stored() {
    element = std::make_unique<NStoreContext>(NString("Arp"));
    arp().Store(*element, true);
    return *element->element;
  }
  void Load(NXmlElement& from) { arp().Store(NStoreContext{0, &from}, true); }
  std::unique_ptr<NStoreContext> element;
};

TEST_F(NArpStoreTest, DefaultsBanksAndRepairs) {
  SetUp();
  arp().enabled.SetNormalized(0);
  NXmlElement& fresh = Stored();
  // What is stored is not the index: the default is written as 2, while its index is 4.
  EXPECT_EQ(fresh.GetAttributeText("Rate", NString()), NString("2"));
  EXPECT_EQ(fresh.GetSubItems().Count(), 0);

  // Asking for a bank is enough to create it, and a bank that exists is stored. Bank 2 was never
  // asked for, so it has no item.
  arp().Bank(7);
  std::fill(std::begin(arp().Bank(1).octaveMatrix[2]), std::end(arp().Bank(1).octaveMatrix[2]), 0);
  // Column 3 now has a cell in row 0 while the others have none. Storing gives those others row 2
  // back but leaves column 3 as it is.
  arp().Bank(1).octaveMatrix[0][3] = 1;
  NXmlElement& banks = Stored();
  EXPECT_NE(banks.FindSubItem(NString("Bank7")), nullptr);
  EXPECT_EQ(banks.FindSubItem(NString("Bank2")), nullptr);
  EXPECT_EQ(banks.FindSubItem(NString("Bank1")), nullptr);
  // Every column without a cell set plays without an offset.
  EXPECT_EQ(arp().Bank(1).octaveMatrix[2][0], 1);
  EXPECT_EQ(arp().Bank(1).octaveMatrix[2][3], 0);

  NXmlElement loaded(NString("Arp"));
  loaded.SetAttribute("Rate", NVariant(int32_t{12}));
  loaded.SetAttribute("Steps", NVariant(int32_t{-5}));
  loaded.SetAttribute("Bank", NVariant(int32_t{99}));
  // A single row of cells, with only the first one set, where the note matrix has many rows.
  const uint8_t shortRows[NArpStepMatrices::kColumns] = {1};
  loaded.GetOrAddSubItem(NString("Matrix")).SetValueData(shortRows, sizeof shortRows, true);
  Load(loaded);
  EXPECT_EQ(arp().rate.GetValue().GetIndex(), 9);
  // Numbers out of range go to the nearest end: -5 steps become 1, and bank 99 becomes 64.
  EXPECT_EQ(arp().steps.GetValue().GetValue(), 1);
  EXPECT_EQ(arp().bank.GetValue().GetValue(), 64);
  // Loading drops a bank created earlier that the element does not hold.
  EXPECT_FALSE(arp().HasBank(7));
  EXPECT_EQ(arp().Bank(1).matrix[0][0], 1);
  EXPECT_EQ(arp().Bank(1).matrix[18][0], 0); // the rows it lacks are clear

  NXmlElement empty(NString("Arp"));
  // Nothing is stored here, so the settings and matrices changed by the load above must all return
  // to their defaults.
  Load(empty);
  EXPECT_EQ(arp().rate.GetValue().GetIndex(), 4);
  EXPECT_TRUE(arp().Bank(1).IsNoteMatrixDefault());
  EXPECT_TRUE(arp().Bank(1).IsOctaveMatrixDefault());
}

} // namespace arptest
