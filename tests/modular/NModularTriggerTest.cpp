// The modules' MIDI triggers: note-off, sustain and controller re-triggers,
// their chance and velocity, the host's note tables, and the block path.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "../AllocationCounter.h"
#include "../FakeClock.h"
#include "../WaitUntil.h"
#include "RecordingModule.h"
#include "core/containers/NRandomState.h"

namespace modulartriggertest {

using Module = NAudioPluginModular::Module;

// A recording module that counts the notes its MIDI processor hands it.
class NoteModule : public RecordingModule {
public:
  using RecordingModule::RecordingModule;
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return CreateHosted<NoteModule>(description);
  }
  // Anything that is not a note-on counts as a note-off. The counters are atomic because tests
  // also trigger from a second thread; relaxed order is enough, as totals are read on the thread
  // that wrote them or after a join.
  void ProcessNote(NMIDINoteEvent& event) override {
    (event.kind == kMIDINoteOn ? ons : offs).fetch_add(1, std::memory_order_relaxed);
    lastVelocity.store(event.value, std::memory_order_relaxed);
    lastNote.store(event.note, std::memory_order_relaxed);
  }
  // The -1 starting values are ones no test note carries, so they show that nothing has arrived
  // yet.
  std::atomic<int> ons{0}, offs{0}, lastNote{-1};
  std::atomic<double> lastVelocity{-1.0};
};

// The cast holds only for modules placed with a type whose factory is NoteModule::Create.
NoteModule& Notes(Module& module) {
  return static_cast<NoteModule&>(*module.plugin);
}

// The member order matters: module's initializer calls host.Place(type, ...), so type and host
// must be declared, and so constructed, before it.
struct TriggerFixture {
  TriggerFixture() : module(host.Place(type, 0, 0)) {}
  NModularModuleType type{NString("Notes"),   NString(), NString(), NString("Tools"),
                          NoteModule::Create, 1,         1,         false};
  TestModularHost host;
  Module& module;
};

// The fixed channel index 2 and default position 7 are unusual on purpose: they come back in the
// queued note-off as status 0x82 and position 7.
NMIDINoteEvent Note(bool on, int32_t note, double velocity, int32_t position = 7) {
  return MakeNoteEvent(position, 0.0, 2, note, on ? kMIDINoteOn : kMIDINoteOff, velocity);
}

// The bytes of the note-off a trigger queued for its module.
std::vector<int> QueuedOff(Module& module) {
  NMIDIQueue& queue = module.plugin->GetMIDIQueue();
  // Returns an empty list unless exactly one event is queued, so a missing or a doubled note-off
  // both fail the comparison with five values.
  if (queue.Count() != 1) return {};
  uint8_t bytes[4];
  queue.BytesAt(0, bytes);
  return {bytes[0], bytes[1], bytes[2], bytes[3], queue.PositionAt(0)};
}

// TriggerNote returns whether the caller may pass the event on. The note-on returns true without
// reaching ProcessNote, so the single counted note-on is the one the note-off triggered.
TEST(NModularTrigger, NoteOffTriggersTakeTheirVelocityByRule) {
  struct Case {
    const char* what;
    int32_t by;
    bool override;
    double offVelocity;
    uint32_t start;
    int32_t held; // ms between note-on and note-off
    double expected;
  };
  // The velocity source applies when override is set or the note-off's velocity is 0. By length,
  // the velocity falls from 1.0 by 0.1 a second: 2 s gives 0.8, and 12 s would give -0.2 and is
  // held at 0. In the wrap row the clock ends at 1499, but the unsigned difference is still 2000
  // ms.
  const Case cases[] = {
      {"the note-off's own velocity", 0, false, 0.5, 1000, 100, 0.5},
      {"a silent note-off takes the note-on's", 0, false, 0.0, 1000, 100, 0.75},
      {"override takes a constant", 1, true, 0.5, 1000, 100, 1.0},
      {"length after 2 s", 2, false, 0.0, 1000, 2000, 0.8},
      {"length after 12 s, limited", 2, false, 0.0, 1000, 12000, 0.0},
      {"length across the clock's wrap", 2, true, 0.3, 0xFFFFFFFFu - 500, 2000, 0.8},
      {"an unknown source keeps the note-off's", 7, true, 0.25, 1000, 100, 0.25},
      {"a rate that is not finite gives silence", 2, true, 0.5, 1000, 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeClock clock(c.start);
    TriggerFixture f;
    f.module.triggerNoteOff = 1;
    f.module.triggerVelocityBy = c.by;
    f.module.triggerVelocityOverride = c.override;
    // A held time of 0 doubles as the mark of the row that tests a rate of NaN.
    if (c.held == 0) f.module.triggerVelocityPerSecond = std::nan("");
    EXPECT_TRUE(f.module.TriggerNote(Note(true, 64, 0.75)));
    clock.Advance(c.held);
    EXPECT_FALSE(f.module.TriggerNote(Note(false, 64, c.offVelocity)));
    NoteModule& notes = Notes(f.module);
    EXPECT_EQ(notes.ons.load(), 1);
    EXPECT_NEAR(notes.lastVelocity.load(), c.expected, 1e-9);
    // Rounds to nearest as the queue's byte does: 0.75 x 127 = 95.25 gives 95, and 0.5 x 127 =
    // 63.5 goes to the even 64.
    const int velocityByte = static_cast<int>(std::nearbyint(c.expected * 127));
    EXPECT_EQ(QueuedOff(f.module), (std::vector<int>{0x82, 64, velocityByte, 1, 7}));
  }
}

// A note-on that is not passed on must still fill the host's tables, since a later note-off takes
// its velocity and length from there.
TEST(NModularTrigger, ClearedNoteOnsStillRecordVelocityAndTime) {
  FakeClock clock(5000);
  TriggerFixture f;
  f.module.triggerNoteOn = 0;
  EXPECT_FALSE(f.module.TriggerNote(Note(true, 70, 0.4)));
  auto& table = f.host.GetNoteOnTable();
  EXPECT_FLOAT_EQ(table.velocity[70].load(), 0.4f);
  EXPECT_EQ(table.time[70].load(), 5000u);
  // A note-off without its trigger passes unchanged.
  EXPECT_TRUE(f.module.TriggerNote(Note(false, 70, 0.0)));
  EXPECT_EQ(Notes(f.module).ons.load(), 0);
}

TEST(NModularTrigger, ProbabilityOneDrawsNothingAndZeroDropsNotes) {
  TriggerFixture f;
  NRandomState::Seed(12345);
  EXPECT_TRUE(f.module.TriggerNote(Note(true, 60, 0.5)));
  // The first draw after the seed must still be Next(12345). Had the trigger drawn a number, this
  // would be the second one of the sequence.
  EXPECT_EQ(NRandomState::Draw(), NRandomState::Next(12345));

  f.module.triggerProbability = 0.0;
  f.module.triggerNoteOff = 1;
  for (int i = 0; i < 20; ++i) {
    // At probability 0 the note-on is dropped, and the note-off is dropped as well, with neither a
    // re-trigger nor a queued note-off.
    EXPECT_FALSE(f.module.TriggerNote(Note(true, 60, 0.5)));
    EXPECT_FALSE(f.module.TriggerNote(Note(false, 60, 0.5)));
  }
  EXPECT_EQ(Notes(f.module).ons.load(), 0);
  EXPECT_EQ(f.module.plugin->GetMIDIQueue().Count(), 0);
}

TEST(NModularTrigger, ControllerAndSustainTriggersFireOnChangesOnly) {
  TriggerFixture f;
  NoteModule& notes = Notes(f.module);
  f.module.triggerControllerOn = 1;
  // Only crossings count: 0.3 leaves the controller off, 0.6 switches it on, 0.7 changes nothing
  // and 0.2 switches it off, so one note-on and one note-off. The calls return true throughout, so
  // the controller itself is passed on.
  for (double value : {0.3, 0.6, 0.7, 0.2})
    EXPECT_TRUE(f.module.TriggerController(0, 0.0, 0, 66, value));
  EXPECT_TRUE(f.module.TriggerController(0, 0.0, 0, 1, 0.9)); // another controller
  EXPECT_EQ(notes.ons.load(), 1);
  EXPECT_EQ(notes.offs.load(), 1);
  // A controller carries no key, so its trigger plays note 60.
  EXPECT_EQ(notes.lastNote.load(), 60);

  f.module.triggerControllerOff = 1; // both: each change a note-on and a note-off
  f.module.TriggerController(0, 0.0, 0, 66, 0.8);
  EXPECT_EQ(notes.ons.load(), 2);
  EXPECT_EQ(notes.offs.load(), 2);

  f.module.triggerSustainOff = 1;
  f.module.TriggerSustain(0, 0.0, 0, true); // the reverse: pressing ends the note
  // A second press without a release is no change and fires nothing, so offs rises only from 2 to
  // 3.
  f.module.TriggerSustain(0, 0.0, 0, true);
  EXPECT_EQ(notes.offs.load(), 3);
  f.module.TriggerSustain(0, 0.0, 0, false);
  EXPECT_EQ(notes.ons.load(), 3);
  f.module.triggerSustainOff = 0;
  f.module.triggerSustainOn = 1;
  f.module.TriggerSustain(0, 0.0, 0, true);
  EXPECT_EQ(notes.ons.load(), 4);
  EXPECT_DOUBLE_EQ(notes.lastVelocity.load(), 1.0);
}

// Blocks of a set-up host whose module takes MIDI input.
struct BlockFixture : TriggerFixture {
  // The MIDI switch is set before the routing is built. Blocks may then be up to 256 samples,
  // which is also the length of buffer.
  BlockFixture() {
    module.enableMIDIInput = 1;
    host.SetUp(2, 256);
    host.UpdateRouting();
  }
  // Runs in place, with both channels sharing one buffer; these tests look at notes, not at audio.
  void Block(int32_t samples) { host.ProcessBlock(channels, channels, samples, nullptr); }
  void Send(int32_t position, uint8_t status, uint8_t data1, uint8_t data2) {
    const uint8_t bytes[4] = {status, data1, data2, 0};
    host.ScheduleMIDIEvent(position, bytes);
  }
  std::vector<float> buffer = std::vector<float>(256, 0.0f);
  float* channels[2] = {buffer.data(), buffer.data()};
};

TEST(NModularTrigger, ANoteOffReTriggersOnceOverManyBlocks) {
  BlockFixture f;
  f.module.triggerNoteOff = 1;
  f.Send(3, 0x90, 64, 100);
  f.Send(10, 0x80, 64, 0);
  // The blocks after the first give the queued note-off time to arrive. If it fired the trigger
  // again, each round would queue another and ons would keep growing past 2.
  for (int i = 0; i < 50; ++i)
    f.Block(128);
  NoteModule& notes = Notes(f.module);
  EXPECT_EQ(notes.ons.load(), 2);  // the key and the note-off's re-trigger
  EXPECT_EQ(notes.offs.load(), 1); // the re-trigger's own note-off
  EXPECT_EQ(f.module.plugin->GetMIDIQueue().Count(), 0);
}

TEST(NModularTrigger, VariedBlocksFiringEveryTriggerAllocateNothing) {
  BlockFixture f;
  Module& m = f.module;
  m.triggerNoteOff = m.triggerSustainOn = m.triggerControllerOn = m.triggerControllerOff = 1;
  m.triggerVelocityBy = 2;
  m.triggerProbability = 0.7;
  f.Block(64); // this thread is the audio thread now
  const int32_t lengths[] = {1, 17, 64, 255, 256, 3, 128, 200};
  int64_t allocations = 0;
  for (int block = 0; block < 1000; ++block) {
    const int32_t samples = lengths[block % 8];
    const auto note = static_cast<uint8_t>(block % 128);
    f.Send(0, 0x90 | (block % 16), note, 90);
    f.Send(samples / 2, 0x80 | (block % 16), note, block % 3 == 0 ? 0 : 40);
    f.Send(samples - 1, 0xB0, 64, block % 2 == 0 ? 127 : 0);
    // The value runs 100, 100, 10, 10, so this controller changes every second block, while the
    // sustain pedal above changes in every block.
    f.Send(samples - 1, 0xB0, 66, block % 4 < 2 ? 100 : 10);
    // Only the block is measured; scheduling the events happens outside the count.
    allocations += allocationtest::AllocationsDuring([&] { f.Block(samples); });
  }
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  // The 1000 keys alone could not exceed 1000 note-ons, so passing it proves that re-triggers
  // fired too.
  EXPECT_GT(Notes(m).ons.load(), 1000);
}

// Both modules read and write the same host's note tables, and the threads use the same note
// numbers, so the accesses really collide.
TEST(NModularTrigger, TwoThreadsTriggerTheirModulesAtOnce) {
  TriggerFixture f;
  Module& second = f.host.Place(f.type, 1, 0);
  for (Module* m : {&f.module, &second}) {
    m->triggerNoteOff = 1;
    m->triggerProbability = 0.5;
  }
  // Each thread plays 2000 notes at least, and on until the other did too.
  std::atomic<int32_t> played[2] = {0, 0};
  auto play = [&](Module& m, int32_t mine) {
    int i = 0;
    const auto note = [&] {
      m.TriggerNote(Note(true, i % 128, 0.5));
      m.TriggerNote(Note(false, i % 128, 0.0));
      // No block runs here to empty the queue, so it is cleared after each note.
      m.plugin->GetMIDIQueue().Clear();
      played[mine] = ++i;
    };
    while (i < 2000)
      note();
    // Playing goes on while waiting, so the thread that finishes first keeps the load up until the
    // other has reached 2000 as well.
    WaitUntil([&] {
      note();
      return played[1 - mine].load() >= 2000;
    });
  };
  std::thread other([&] { play(second, 1); });
  play(f.module, 0);
  other.join();
  EXPECT_GT(Notes(f.module).ons.load() + Notes(second).ons.load(), 0);
}

} // namespace modulartriggertest
