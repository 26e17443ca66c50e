/*
 * Plays notes at a MIDI trigger and counts how often it fires, then checks its gate level, how its
 * settings are stored and that notes allocate nothing. Raw bytes reach the trigger through a
 * parent processor, while exact velocities go straight to it. Both ways return how far one running
 * counter grew during the call, but the keys held down carry over from one call to the next. Tests
 * of first and last keys therefore depend on the order of their calls.
 */
#include "midi/NMIDITrigger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AllocationCounter.h"
#include "core/containers/NVariant.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "midi/NMIDIProcessor.h"

namespace {

// The override does not call the base, so firing does nothing here but raise the count.
class CountingTrigger : public NMIDITrigger {
public:
  void OnTrigger() override { ++triggers; }
  int triggers = 0;
};

// A trigger under a parent processor, as a plug-in lists it.
struct Keyboard {
  // The trigger starts out disabled, so it is switched on here, or nothing would fire.
  Keyboard() {
    parent.children.Add(&trigger);
    trigger.settings.Enabled = true;
  }
  // A note on (velocity 1..127) or off (velocity 0) on channel index ch.
  int Play(int ch, int note, int velocity) {
    // The status byte takes the channel in its low four bits, so ch must be 0 to 15: channel 5 at
    // velocity 64 gives 0x95, at velocity 0 it gives 0x85.
    const int before = trigger.triggers;
    const uint8_t bytes[4] = {static_cast<uint8_t>((velocity ? 0x90 : 0x80) | ch),
                              static_cast<uint8_t>(note), static_cast<uint8_t>(velocity), 1};
    parent.ProcessMIDIEvent(0, bytes);
    return trigger.triggers - before;
  }
  // A note-on of an exact velocity, straight to the trigger.
  int Strike(double velocity) {
    // A velocity byte has only 128 levels, too coarse to tell 0.2499 from 0.25, so the event is
    // made here with a double.
    const int before = trigger.triggers;
    NMIDINoteEvent event = MakeNoteEvent(0, 0, 0, 60, kMIDINoteOn, velocity);
    trigger.ProcessNotePerform(event, true);
    return trigger.triggers - before;
  }
  NMIDIProcessor parent;
  CountingTrigger trigger;
};

// The context only points at the element, which must outlive it.
NStoreContext Writing(NXmlElement& element) {
  return NStoreContext{NStoreContext::kWrite, &element};
}

NStoreContext Reading(NXmlElement& element) {
  return NStoreContext{0, &element};
}

} // namespace

TEST(NMIDITrigger, DefaultsTriggerOnEveryNoteOnOnceEnabled) {
  Keyboard k;
  EXPECT_EQ(k.trigger.name, NString("MIDI reset - (Re)Trigger"));
  k.trigger.settings.Enabled = false;
  EXPECT_EQ(k.Play(0, 60, 100), 0);
  k.trigger.settings.Enabled = true;
  int triggers = 0;
  // Channels 0, 5, 10 and 15 with three velocities each make 12. The notes 21, 84 and 47 are not
  // released, so later ones fire with others still down.
  for (int ch = 0; ch < 16; ch += 5)
    for (int velocity : {1, 64, 127})
      triggers += k.Play(ch, 20 + velocity % 100, velocity);
  EXPECT_EQ(triggers, 12);
  EXPECT_EQ(k.Play(0, 60, 0), 0); // note-offs do not
}

TEST(NMIDITrigger, NoteTests) {
  struct Case {
    const char* what;
    // Keys are counted per channel: 62 is the second key of channel 0, but 64 is the first of
    // channel 1. In the same way releasing 62 is the last release of channel 0 although 64 still
    // sounds on channel 1.
    void (*set)(NMIDITrigger::Settings&);
    // Two keys on channel 0 (and one on channel 1), then releases.
    int firstOn, secondOn, otherChannelOn, firstOff, secondOff;
  } const cases[] = {
      {"only first", [](NMIDITrigger::Settings& s) { s.NoteOnOnlyFirst = true; }, 1, 0, 1, 0, 0},
      {"offs, only last",
       [](NMIDITrigger::Settings& s) {
         s.NoteOn = false;
         s.NoteOff = s.NoteOffOnlyLast = true;
       },
       0, 0, 0, 0, 1},
      {"every off",
       [](NMIDITrigger::Settings& s) {
         s.NoteOn = false;
         s.NoteOff = true;
       },
       0, 0, 0, 1, 1},
      {"channel 2", [](NMIDITrigger::Settings& s) { s.Channel = 2; }, 0, 0, 1, 0, 0},
      {"notes 61..127", [](NMIDITrigger::Settings& s) { s.MinNote = 61; }, 0, 1, 1, 0, 0},
      {"inverted notes",
       [](NMIDITrigger::Settings& s) {
         // The keys 60, 62 and 64 all lie between 50 and 70, so they would fire if the bounds were
         // swapped into order.
         s.MinNote = 70;
         s.MaxNote = 50;
       },
       0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A new trigger for each case, as key 64 is left down at the end and would count in the next.
    Keyboard k;
    c.set(k.trigger.settings);
    EXPECT_EQ(k.Play(0, 60, 100), c.firstOn) << c.what;
    EXPECT_EQ(k.Play(0, 62, 100), c.secondOn) << c.what;
    EXPECT_EQ(k.Play(1, 64, 100), c.otherChannelOn) << c.what;
    EXPECT_EQ(k.Play(0, 60, 0), c.firstOff) << c.what;
    EXPECT_EQ(k.Play(0, 62, 0), c.secondOff) << c.what;
  }
}

TEST(NMIDITrigger, VelocitiesAtTheBoundsTrigger) {
  Keyboard k;
  k.trigger.settings.MinVelocity = 0.25;
  k.trigger.settings.MaxVelocity = 0.75;
  EXPECT_EQ(k.Strike(0.25), 1);
  EXPECT_EQ(k.Strike(0.75), 1);
  EXPECT_EQ(k.Strike(0.2499), 0);
  EXPECT_EQ(k.Strike(0.7501), 0);
  // 0.77 lies between 0.75 and 0.8, so it would fire if the bounds were swapped.
  k.trigger.settings.MinVelocity = 0.8; // inverted: never
  EXPECT_EQ(k.Strike(0.77), 0);
}

TEST(NMIDITrigger, GateLevel) {
  CountingTrigger trigger;
  EXPECT_EQ(trigger.GetGateLevel(), 1.0);
  trigger.settings.SingleShotReset = false;
  // This is 1 - 1/8192, which a double holds exactly, so an exact comparison works.
  EXPECT_EQ(trigger.GetGateLevel(), 0.9998779296875);
}

TEST(NMIDITrigger, StoreWritesWhatDiffersAndLoadsDefaultsForTheRest) {
  CountingTrigger written;
  NXmlElement defaults("MIDIReset");
  written.Store(Writing(defaults));
  EXPECT_EQ(defaults.GetAttributes().Count(), 0);

  NMIDITrigger::Settings& s = written.settings;
  s.Enabled = s.NoteOff = s.SingleShot = true;
  s.NoteOn = s.SingleShotReset = false;
  s.MinVelocity = 0.125;
  s.Channel = 3;
  s.MaxNote = 90;
  s.Phase = 0.5;
  NXmlElement element("MIDIReset");
  written.Store(Writing(element));
  // One attribute for each of the nine settings changed above, and none for those left at their
  // defaults.
  EXPECT_EQ(element.GetAttributes().Count(), 9);
  CountingTrigger read;
  read.Store(Reading(element));
  EXPECT_TRUE(read.settings.Enabled && read.settings.NoteOff && read.settings.SingleShot);
  EXPECT_FALSE(read.settings.NoteOn || read.settings.SingleShotReset);
  EXPECT_EQ(read.settings.MinVelocity, 0.125);
  EXPECT_EQ(read.settings.Channel, 3);
  EXPECT_EQ(read.settings.MaxNote, 90);
  EXPECT_EQ(read.settings.Phase, 0.5);

  // The same object is read into again while it still holds the changed values, so an absent
  // attribute must reset its setting and not just leave it alone.
  read.Store(Reading(defaults));
  EXPECT_FALSE(read.settings.Enabled);
  EXPECT_TRUE(read.settings.NoteOn);
  EXPECT_EQ(read.settings.MaxNote, 127);
  EXPECT_EQ(read.settings.Phase, 0.0);

  // A stored number that is not one loads the default.
  NXmlElement hostile("MIDIReset");
  hostile.SetAttribute(NXmlKey(NString("Phase")),
                       NVariant(std::numeric_limits<double>::quiet_NaN()));
  hostile.SetAttribute(NXmlKey(NString("MaxVelocity")),
                       NVariant(std::numeric_limits<double>::infinity()));
  read.Store(Reading(hostile));
  EXPECT_EQ(read.settings.Phase, 0.0);
  EXPECT_EQ(read.settings.MaxVelocity, 1.0);
}

TEST(NMIDITrigger, NotesAllocateNothing) {
  // One note on and off beforehand keeps anything allocated on first use out of the count.
  Keyboard k;
  k.Play(0, 60, 100);
  k.Play(0, 60, 0);
  const int64_t blocks = allocationtest::AllocationsDuring([&] {
    for (int i = 0; i < 1000; ++i)
      k.Play(i % 16, i % 128, i % 2 ? 0 : 1 + i % 127);
  });
  // A count of zero proves something only where the counter sees every block.
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(blocks, 0);
  }
}
