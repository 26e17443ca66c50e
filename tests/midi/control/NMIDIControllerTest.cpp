/*
 * Sends MIDI bytes or ready-made source values into the bindings of a small plug-in and checks
 * where the target parameters end up. Send takes the whole event path, with its channel rules,
 * on/off switches and scaling of data bytes, while Apply starts at the mapping with a source value
 * from 0 to 1. Some effects show only after a further step: a trigger's reset waits in the MIDI
 * queue for ProcessBlock, a glide depends on the time of the last block, and the host hears of a
 * change on Idle. The remaining tests cover storing a binding and the captions of its sources.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "BindingTestSupport.h"
#include "FakeClock.h"
#include "TestText.h"
#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "plugin/FakeHostInterface.h"

namespace {

using namespace bindingtest;

// The clock is declared before the plug-in and so outlives it, even if TearDown does not run.
class NMIDIControllerTest : public BindingTest {
protected:
  void SetUp() override {
    BindingTest::SetUp();
    plugin = MakePlugin(3);
    // A new plug-in has its controllers off; without this call the events sent by the tests would
    // move no parameter.
    plugin->SetControllersEnabled(true);
  }
  // Runs in the reverse order of SetUp, so the plug-in is gone before the base class takes down
  // what it set up.
  void TearDown() override {
    plugin.reset();
    BindingTest::TearDown();
  }
  double Cutoff() const { return plugin->cutoff.GetNormalized(); }
  int32_t CutoffIndex() const { return plugin->GetParameterIndex(&plugin->cutoff); }
  // Controller c's 7-bit value v on channel index ch.
  void CC(int32_t c, int32_t v, int32_t ch = 0) { plugin->Send({0xB0 + ch, c, v}); }

  FakeClock clock;
  std::unique_ptr<BindingPlugin> plugin;
};

TEST_F(NMIDIControllerTest, TheFiveMappingsAndValueForAnyOtherModeEachWithInvert) {
  struct Case {
    int32_t mode;
    double value, range, maxValue, x, expected;
  };
  // Mode 4 runs from value to maxValue: 0.2 + 0.5 * 0.6 = 0.5. Mode 0 swings evenly around the
  // value, with the swing cut at the nearer end: 0.9 leaves 0.1, hence 0.8 to 1. Mode 1 keeps its
  // full width of 0.4 and shifts the centre instead, hence 0.6 to 1. Mode 2 goes up from the value
  // and mode 3 down, stopping at 1 and 0. Another number, such as 7, gives the value itself
  // whatever x is.
  const Case cases[] = {
      {4, 0.2, 1.0, 0.8, 0.0, 0.2}, {4, 0.2, 1.0, 0.8, 0.5, 0.5}, {4, 0.2, 1.0, 0.8, 1.0, 0.8},
      {0, 0.9, 1.0, 1.0, 1.0, 1.0}, {0, 0.9, 1.0, 1.0, 0.0, 0.8}, // swing cut to 0.1
      {1, 0.9, 0.4, 1.0, 1.0, 1.0}, {1, 0.9, 0.4, 1.0, 0.0, 0.6}, // centre moved to 0.8
      {2, 0.7, 0.5, 1.0, 1.0, 1.0}, {2, 0.7, 0.5, 1.0, 0.0, 0.7}, {3, 0.2, 0.5, 1.0, 1.0, 0.0},
      {3, 0.2, 0.5, 1.0, 0.0, 0.2}, {7, 0.3, 0.5, 0.9, 1.0, 0.3}, {7, 0.3, 0.5, 0.9, 0.0, 0.3},
  };
  NMIDIController& binding = Bind(*plugin, 0, "Cutoff", 7);
  binding.SetInterpolated(false);
  for (const Case& c : cases) {
    for (const bool invert : {false, true}) {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << " x " << c.x << " invert " << invert);
      binding.SetFullRange(c.mode);
      binding.Value().GetValue().SetValue(c.value);
      binding.Range().GetValue().SetValue(c.range);
      binding.MaxValue().GetValue().SetValue(c.maxValue);
      binding.Invert().SetState(invert);
      // Invert reverses the source: x inverted gives what 1 - x gives.
      const double x = invert ? 1 - c.x : c.x;
      // No case expects 0.123, so an Apply that left the parameter alone would fail the check.
      plugin->cutoff.SetNormalized(0.123);
      binding.Apply(x, 0, 7);
      EXPECT_NEAR(Cutoff(), c.expected, 1e-12);
    }
  }
}

TEST_F(NMIDIControllerTest, ToggleFlipsOnRisingEdgesAndOnEveryValueWithTrigger) {
  NMIDIController& binding = Bind(*plugin, 0, "Cutoff", 20);
  binding.SetToggle(true);
  // Without trigger, only a move from below 0.5 to above it flips: 0.7 switches on, 0.9 is still
  // high, 0.3 only re-arms, and 0.6 switches off. With trigger all five values flip, even the low
  // 0.2.
  const double values[] = {0.2, 0.7, 0.9, 0.3, 0.6};
  for (const bool trigger : {false, true}) {
    SCOPED_TRACE(trigger ? "with trigger" : "edges");
    binding.SetTrigger(trigger);
    plugin->cutoff.SetNormalized(0);
    std::vector<double> seen;
    for (double x : values) {
      binding.Apply(x, 0, 20);
      seen.push_back(Cutoff());
    }
    const std::vector<double> expected =
        trigger ? std::vector<double>{1, 0, 1, 0, 1} : std::vector<double>{0, 1, 1, 1, 0};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(plugin->GetMIDIQueue().Count(), 0); // a toggle schedules no reset
  }
}

TEST_F(NMIDIControllerTest, ATriggerFallsBackThroughItsScheduledReset) {
  NMIDIController& binding = Bind(*plugin, 0, "Cutoff", 20);
  binding.SetTrigger(true);
  binding.Value().GetValue().SetValue(0);
  binding.MaxValue().GetValue().SetValue(1);
  // Controller values are scaled as (v - 1) / 126, so 64 gives 63/126 and the threshold itself
  // already fires.
  CC(20, 64, 2); // exactly 0.5
  EXPECT_DOUBLE_EQ(Cutoff(), 1);
  NMIDIQueue& queue = plugin->GetMIDIQueue();
  ASSERT_EQ(queue.Count(), 1);
  EXPECT_EQ(queue.PositionAt(0), 1024);
  uint8_t bytes[4];
  queue.BytesAt(0, bytes);
  // The reset is queued as an ordinary controller message with value 0, on the channel index 2
  // that the trigger arrived on, so that it passes the same channel rules on its way back.
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0xB2, 20, 0, 1}));

  // The block has to reach beyond position 1024; a shorter one would leave the reset waiting in
  // the queue.
  std::vector<float> left(2048), right(2048);
  std::vector<float*> channels{left.data(), right.data()};
  plugin->ProcessBlock(channels.data(), channels.data(), 2048, nullptr);
  EXPECT_DOUBLE_EQ(Cutoff(), 0); // the reset came back as controller 20, value 0
  EXPECT_EQ(queue.Count(), 0);

  CC(20, 62); // 61/126, below 0.5: off and nothing scheduled
  EXPECT_DOUBLE_EQ(Cutoff(), 0);
  EXPECT_EQ(queue.Count(), 0);
  binding.Controller().GetValue().SetIndex(NMIDIController::kAftertouch);
  plugin->Send({0xD0, 127});
  EXPECT_DOUBLE_EQ(Cutoff(), 1);
  EXPECT_EQ(queue.Count(), 0); // no controller byte could bring it back
}

// A binding's own channel counts from 1, with 0 for any, while events carry an index from 0.
// SingleChannel narrows only a binding set to any channel, and only once a note-on has named the
// channel to follow.
TEST_F(NMIDIControllerTest, ChannelRules) {
  struct Case {
    const char* name;
    int32_t bindingChannel;
    bool singleChannel;
    int32_t noteOnChannel; // -1: none since the set-up
    int32_t eventChannel;
    bool applied;
  };
  const Case cases[] = {
      {"any channel before a note-on", 0, true, -1, 5, true},
      {"follows the note-on's channel", 0, true, 3, 3, true},
      {"ignores another channel", 0, true, 3, 5, false},
      {"without SingleChannel", 0, false, 3, 5, true},
      {"Channel 4 takes index 3", 4, true, 2, 3, true},
      {"Channel 4 ignores the note-on's", 4, true, 2, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plugin->Setup(); // forgets the last note-on's channel
    NMIDIController& binding = Bind(*plugin, 0, "Cutoff", 7);
    binding.SetChannel(c.bindingChannel);
    binding.SetInterpolated(false);
    plugin->SetSingleChannel(c.singleChannel);
    // Sent before the parameter is zeroed and before the controller event, because the rule
    // compares with the last note-on seen so far.
    if (c.noteOnChannel >= 0) plugin->Send({0x90 + c.noteOnChannel, 60, 100});
    plugin->cutoff.SetNormalized(0);
    CC(7, 127, c.eventChannel);
    EXPECT_DOUBLE_EQ(Cutoff(), c.applied ? 1 : 0);
  }
}

// Only note 127 can give 1, and it arrives on another channel than the note before it, so the
// result shows that the second note was not filtered out.
TEST_F(NMIDIControllerTest, NoteItemsIgnoreSingleChannel) {
  NMIDIController& binding = Bind(*plugin, 0, "Cutoff", NMIDIController::kNoteIndex);
  binding.SetInterpolated(false);
  plugin->Send({0x93, 60, 100});
  plugin->Send({0x95, 127, 100});
  EXPECT_DOUBLE_EQ(Cutoff(), 1);
  EXPECT_EQ(plugin->GetLastNoteOnChannel(), 5);
}

// Note values are scaled as v / 127, so a release velocity of 64 gives 64/127, about 0.504. The
// parameter is put back to 0.5 before each event, and the tolerance of 1e-12 still tells that
// result from an untouched one.
TEST_F(NMIDIControllerTest, TheNoteItems) {
  struct Case {
    int32_t item;
    double onValue, offValue; // what the note-on and the note-off leave; -1: untouched
  };
  // Note 127, velocity 127 on, release velocity 0x40 off.
  const Case cases[] = {
      {NMIDIController::kVelocity, 1.0, 64 / 127.0}, {NMIDIController::kVelocityOn, 1.0, -1},
      {NMIDIController::kNoteOnOff, 1.0, 0.0},       {NMIDIController::kNoteIndex, 1.0, 1.0},
      {NMIDIController::kNoteIndexOn, 1.0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    NMIDIController& binding = Bind(*plugin, 0, "Cutoff", c.item);
    binding.SetInterpolated(false);
    plugin->cutoff.SetNormalized(0.5);
    plugin->Send({0x90, 127, 127});
    EXPECT_NEAR(Cutoff(), c.onValue, 1e-12);
    plugin->cutoff.SetNormalized(0.5);
    plugin->Send({0x80, 127, 64});
    EXPECT_NEAR(Cutoff(), c.offValue < 0 ? 0.5 : c.offValue, 1e-12);
  }
}

// A main item is replaced by the source it stands for a single time. The first leads to controller
// 1; the fourth leads to 135, itself a main item, which is not followed further and so matches no
// event.
TEST_F(NMIDIControllerTest, MainAssignmentsResolveOnce) {
  NMIDIController& first = Bind(*plugin, 0, "Cutoff", NMIDIController::kFirstMain);
  NMIDIController& fourth = Bind(*plugin, 1, "Drive", NMIDIController::kFirstMain + 3);
  first.SetInterpolated(false);
  fourth.SetInterpolated(false);
  CC(1, 127); // the modulation wheel
  EXPECT_DOUBLE_EQ(Cutoff(), 1);
  // Sweeps all controller numbers, then aftertouch, pitch bend and a note-on, so that a wrong
  // match with another kind of source would show up too.
  for (int32_t c = 0; c < 128; ++c)
    CC(c, 127);
  plugin->Send({0xD0, 127});
  plugin->Send({0xE0, 127, 127});
  plugin->Send({0x90, 60, 127});
  EXPECT_DOUBLE_EQ(plugin->drive.GetNormalized(), 0); // 135 stands for nothing
}

// Bend runs from -1 to 1 and is mapped to 0 to 1, so the centre gives 0.5. Aftertouch is scaled as
// (v - 1) / 127, unlike controllers with 126 as the divisor and velocities without the
// subtraction: 1 gives 0, and 127 stays just short of 1.
TEST_F(NMIDIControllerTest, PitchBendAndAftertouch) {
  NMIDIController& bend = Bind(*plugin, 0, "Cutoff", NMIDIController::kPitchBend);
  NMIDIController& pressure = Bind(*plugin, 1, "Drive", NMIDIController::kAftertouch);
  bend.SetInterpolated(false);
  pressure.SetInterpolated(false);
  plugin->Send({0xE0, 0, 0}); // -1
  EXPECT_DOUBLE_EQ(Cutoff(), 0);
  plugin->Send({0xE0, 0, 0x40}); // 0
  EXPECT_DOUBLE_EQ(Cutoff(), 0.5);
  plugin->Send({0xA0, 60, 64}); // polyphonic aftertouch: 63/127
  EXPECT_NEAR(plugin->drive.GetNormalized(), 63 / 127.0, 1e-12);
  plugin->Send({0xD0, 1}); // channel pressure alike
  EXPECT_DOUBLE_EQ(plugin->drive.GetNormalized(), 0);
}

// Both the plug-in's switch and the binding's own must be on for a parameter to move. Neither
// stops the event itself: the last note-on channel, the active notes and the sustain pedal are
// still tracked, and child processors still receive it.
TEST_F(NMIDIControllerTest, DisabledControllersMoveNothingWhileEventsStillPass) {
  NMIDIController& binding = Bind(*plugin, 0, "Cutoff", 64);
  binding.SetInterpolated(false);
  NMIDIProcessorBase child;
  // The plug-in is handed a pointer to a local object and outlives it until TearDown, so the child
  // must be removed again before the test returns.
  plugin->children.Add(&child);
  plugin->SetControllersEnabled(false);
  plugin->Send({0x92, 60, 100});
  CC(64, 127, 2);
  EXPECT_DOUBLE_EQ(Cutoff(), 0);
  EXPECT_EQ(plugin->GetLastNoteOnChannel(), 2);
  EXPECT_EQ(child.totalActive, 1);
  EXPECT_TRUE(child.sustainDown);
  plugin->SetControllersEnabled(true);
  binding.Enabled().SetState(false);
  CC(64, 127, 2);
  EXPECT_DOUBLE_EQ(Cutoff(), 0);
  binding.Enabled().SetState(true);
  CC(64, 127, 2); // used by the binding and still the sustain pedal
  EXPECT_DOUBLE_EQ(Cutoff(), 1);
  EXPECT_TRUE(plugin->sustainDown);
  plugin->RemoveChild(&child);
}

TEST_F(NMIDIControllerTest, RampedWhileBlocksArriveElseAtOnce) {
  NMIDIController& binding = Bind(*plugin, 0, "Cutoff", 7);
  const int32_t index = CutoffIndex();
  // A last block time equal to now counts as blocks arriving, which is what allows a glide. The
  // normalized value jumps to its target at once; only the processing value lags behind.
  plugin->SetLastProcessTime(clock.Now());
  CC(7, 127);
  EXPECT_DOUBLE_EQ(Cutoff(), 1);
  EXPECT_NE(plugin->GetRamps().Find(index), nullptr); // a glide towards it
  EXPECT_LT(plugin->cutoff.GetProcessingValue(), 1);

  // With the last block this far back, nothing would advance a glide, so the new value is set
  // directly and the running ramp is dropped.
  clock.Advance(1025);
  CC(7, 1);
  EXPECT_EQ(plugin->GetRamps().Find(index), nullptr); // the glide gave way
  EXPECT_DOUBLE_EQ(plugin->cutoff.GetProcessingValue(), 0);

  binding.SetInterpolated(false);
  // The block time is fresh again, so the immediate change can only be due to the binding's own
  // setting.
  plugin->SetLastProcessTime(clock.Now());
  CC(7, 127);
  EXPECT_EQ(plugin->GetRamps().Find(index), nullptr);
  EXPECT_DOUBLE_EQ(plugin->cutoff.GetProcessingValue(), 1);
}

TEST_F(NMIDIControllerTest, AnInvalidTargetIsInert) {
  for (const int32_t index : {-1, 100000}) {
    SCOPED_TRACE(index);
    NMIDIController& binding = Bind(*plugin, 0, "Cutoff", 20);
    // Must follow Bind, which sets the target by name. -1 and 100000 lie below and above the valid
    // indices.
    binding.SetTargetIndex(index);
    for (const bool trigger : {false, true}) {
      // Run with trigger as well, because a reset must not be queued for a target that does not
      // exist.
      binding.SetTrigger(trigger);
      CC(20, 127);
    }
    EXPECT_DOUBLE_EQ(Cutoff(), 0);
    EXPECT_EQ(plugin->GetMIDIQueue().Count(), 0);
    EXPECT_TRUE(plugin->GetRamps().IsEmpty());
  }
}

TEST_F(NMIDIControllerTest, StoreRules) {
  NMIDIController& binding = plugin->Controller(0);
  EXPECT_EQ(binding.GetSourceItem(), 0); // a new binding: bank select
  NXmlElement written;
  binding.Store(NStoreContext{NStoreContext::kWrite, &written});
  EXPECT_TRUE(written.IsEmpty()); // no name: only "Enabled", at its default

  // Out-of-range numbers are treated differently: the channel is cut to 16 and the controller to
  // 150, the last source item, while an unknown FullRange is kept as it is.
  NXmlElement stored;
  stored.SetAttribute("ParameterName", NVariant(NString("Cutoff")));
  stored.SetAttribute("Channel", NVariant(int32_t{40}));
  stored.SetAttribute("FullRange", NVariant(int32_t{7}));
  stored.SetAttribute("Interpolated", NVariant(false));
  binding.Store(NStoreContext{0, &stored});
  EXPECT_EQ(binding.GetSourceItem(), 1); // "Controller" absent: the modulation wheel
  EXPECT_EQ(binding.GetChannel(), 16);
  EXPECT_EQ(binding.GetFullRange(), 7); // means Value
  EXPECT_FALSE(binding.IsInterpolated());
  EXPECT_EQ(binding.GetTargetIndex(), CutoffIndex());

  // The same element is loaded again with one attribute added, so a present "Controller" now
  // replaces the value assumed when it was absent.
  stored.SetAttribute("Controller", NVariant(int32_t{999}));
  binding.Store(NStoreContext{0, &stored});
  EXPECT_EQ(binding.GetSourceItem(), 150);

  NXmlElement again;
  binding.Store(NStoreContext{NStoreContext::kWrite, &again});
  EXPECT_EQ(Printable(again.GetAttributeText("ParameterName", NString())), "Cutoff");
  EXPECT_EQ(again.GetRequiredAttribute("Controller").ToInt(), 150);
  // Reset restores the state of a new binding, with source 0, and not the 1 that a load without
  // "Controller" gives.
  binding.Reset();
  EXPECT_EQ(binding.GetSourceItem(), 0);
  EXPECT_EQ(binding.GetTargetIndex(), -1);
  EXPECT_TRUE(binding.IsInterpolated());
}

// A change made on the audio thread is held back and passed to the host from Idle. The second Idle
// shows that delivery also clears it, so the edit is not repeated.
TEST_F(NMIDIControllerTest, TheHostHearsEachChangeOnceAfterTheAudioThread) {
  auto owned = std::make_unique<BindingPlugin>(3);
  // AttachPlugin takes over ownership, so the raw pointer is fetched before the move and is used
  // only while the host exists.
  BindingPlugin* hosted = owned.get();
  FakeHostInterface host;
  host.AttachPlugin(std::move(owned), NString("VST3"));
  hosted->SetSampleRate(48000);
  hosted->Setup();
  hosted->SetControllersEnabled(true);
  Bind(*hosted, 0, "Cutoff", 7).SetInterpolated(false);
  const int32_t index = hosted->GetParameterIndex(&hosted->cutoff);
  std::thread audio([&] {
    // Has to run on the new thread, before the event, so that the change is recognised as coming
    // from the audio thread.
    hosted->MarkAudioThread();
    hosted->Send({0xB0, 7, 127});
  });
  // Joining first means the change has certainly been made, so a count of 0 shows that it was held
  // back and not merely late.
  audio.join();
  EXPECT_EQ(host.Count(FakeHostInterface::Kind::PerformEdit), 0);
  host.Idle();
  host.Idle();
  const auto edits = host.Calls(FakeHostInterface::Kind::PerformEdit);
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0].index, index);
  EXPECT_DOUBLE_EQ(edits[0].value, 1);
}

// Controllers 0 to 127 show their group and a three-digit number, followed by a name where there
// is one. From 128 on the number is dropped, and main items count from 1: item 150 is 150 - 134 =
// 16.
TEST(NMIDIControllerCaptions, TheSourceItems) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "Global 000 Bank select"},
      {3, "Global 003"},
      {14, "User 014"},
      {16, "User 016 Knob 1"},
      {31, "User 031 Ctrl 10"},
      {45, "X 045"},
      {67, "Pedals 067 Soft pedal"},
      {79, "Synth 079 Control 5"},
      {90, "Synth 090 Tone 11"},
      {95, "Effects 095 Phaser"},
      {119, "Utility 119"},
      {124, "Action 124 off"},
      {128, "Special Aftertouch"},
      {130, "Special Velocity (on & off)"},
      {134, "Special Note index (on)"},
      {135, "Main 1"},
      {150, "Main 16"},
  };
  for (const auto& [item, caption] : cases)
    EXPECT_STREQ(NMIDIController::GetItemCaption(item), caption) << item;
}

} // namespace
