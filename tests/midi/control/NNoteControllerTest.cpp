/*
 * Sends notes, pitch bends and pedal messages to a small plug-in and checks what note bindings do
 * to the parameter they target. Raw MIDI bytes go in through Send, and the result is read back as
 * a normalized value. ComputePitchValue is first checked against worked figures and later gives
 * the reference for bends. The last test covers loading, writing and resetting a binding's
 * settings. Several steps first put the target at a known value, because an ignored event leaves
 * the former value standing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BindingTestSupport.h"
#include "FakeClock.h"
#include "TestText.h"
#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"

namespace {

using namespace bindingtest;
using Mode = NNoteController::Mode;

class NNoteControllerTest : public BindingTest {
protected:
  void SetUp() override {
    BindingTest::SetUp();
    plugin = MakePlugin(3);
    plugin->SetNoteControllersEnabled(true);
  }
  void TearDown() override {
    // Test members outlive TearDown, so without this reset the plug-in would still exist while the
    // base fixture takes down its own state.
    plugin.reset();
    BindingTest::TearDown();
  }
  double Cutoff() const { return plugin->cutoff.GetNormalized(); }
  // The channel counts from 0 and is added to the status byte: channel 2 sends 0x92. It has to
  // stay within 0 to 15, or the sum would name another kind of message.
  void On(int32_t note, int32_t velocity = 100, int32_t channel = 0) {
    plugin->Send({0x90 + channel, note, velocity});
  }
  void Off(int32_t note, int32_t velocity = 0, int32_t channel = 0) {
    plugin->Send({0x80 + channel, note, velocity});
  }
  // bend -1..1 as the decoder makes it from the 14-bit value.
  void Bend(double bend) {
    // The 14-bit centre is 8192, so 0.5 gives 4096 + 8192 = 12288, sent as low seven bits 0 and
    // high seven bits 96; -1 gives 0.
    const int32_t v = static_cast<int32_t>(std::lround(bend * 8192)) + 8192;
    plugin->Send({0xE0, v & 0x7F, v >> 7});
  }

  FakeClock clock;
  std::unique_ptr<BindingPlugin> plugin;
};

TEST_F(NNoteControllerTest, PitchValues) {
  struct Case {
    const char* name;
    int32_t mode, noteMin, noteMax, shift;
    bool fonr;
    int32_t note;
    bool applies;
    double expected;
  };
  // Position of 440 Hz on a logarithmic scale from 20 Hz to 20 kHz: log10(440 / 20) over
  // log10(1000), about 0.447.
  const double log440 = std::log10(22.0) / 3;
  // Key mode divides by the range width: (60 - 36) / 48 = 0.5. The full range maps frequency over
  // 20 Hz to 20 kHz, so linear 440 Hz gives 420 / 19980. A narrower range uses its end notes'
  // frequencies: 57 to 81 is 220 to 880 Hz, so 440 Hz gives 220 / 660. A range of no width must
  // give 0, not a division by zero.
  const Case cases[] = {
      {"key in range", Mode::kKey, 36, 84, 0, false, 60, true, 0.5},
      {"key below the range", Mode::kKey, 36, 84, 0, false, 30, false, 0},
      {"key below the range with FONR", Mode::kKey, 36, 84, 0, true, 30, true, 0},
      {"key of no width", Mode::kKey, 60, 60, 0, false, 60, true, 0},
      {"every C", Mode::kKeyInOctave, 0, 127, 0, false, 48, true, 0},
      {"every B", Mode::kKeyInOctave, 0, 127, 0, false, 59, true, 1},
      {"logarithmic 440 Hz", Mode::kLogarithmic, 0, 127, 0, false, 69, true, log440},
      {"logarithmic note 0", Mode::kLogarithmic, 0, 127, 0, false, 0, true, 0},
      {"linear 440 Hz", Mode::kLinear, 0, 127, 0, false, 69, true, 420 / 19980.0},
      {"linear note 0", Mode::kLinear, 0, 127, 0, false, 0, true, 0},
      {"shift 12 reads 57 as 440 Hz", Mode::kLogarithmic, 0, 127, 12, false, 57, true, log440},
      {"linear shift 12", Mode::kLinear, 0, 127, 12, false, 57, true, 420 / 19980.0},
      {"logarithmic in a range", Mode::kLogarithmic, 57, 81, 0, false, 69, true, 0.5},
      {"linear in a range", Mode::kLinear, 57, 81, 0, false, 69, true, 220 / 660.0},
      {"frequency of no width", Mode::kLinear, 60, 60, 0, false, 60, true, 0},
  };
  // One binding serves all cases, so the loop sets mode, range, FONR and shift anew on every pass.
  NNoteController& binding = BindNote(*plugin, 0, "Cutoff", Mode::kKey);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    binding.SetMode(c.mode);
    binding.SetNoteRange(c.noteMin, c.noteMax);
    binding.SetFONR(c.fonr);
    binding.Shift().GetValue().SetValue(c.shift);
    // No expected result is negative, so -1 makes an output that was reported as applied but not
    // written fail the comparison.
    double value = -1;
    ASSERT_EQ(binding.ComputePitchValue(c.note, 0, value), c.applies);
    if (!c.applies) continue;
    EXPECT_NEAR(value, c.expected, 1e-12);
    // Value and MaxValue span the target values (the full range's frequency
    // positions below 20 Hz are negative: only the final clamp holds them).
    if (c.expected == 0) continue;
    // With these ends a position of 0.5 becomes 0.2 + 0.4 * 0.5 = 0.4.
    binding.Value().GetValue().SetValue(0.2);
    binding.MaxValue().GetValue().SetValue(0.6);
    ASSERT_TRUE(binding.ComputePitchValue(c.note, 0, value));
    EXPECT_NEAR(value, 0.2 + 0.4 * c.expected, 1e-12);
    // Back to the full span, or the next case would be compared against a scaled value.
    binding.Value().GetValue().SetValue(0);
    binding.MaxValue().GetValue().SetValue(1);
  }
}

TEST_F(NNoteControllerTest, OnOffAndSwitch) {
  NNoteController& binding = BindNote(*plugin, 0, "Cutoff", Mode::kOnOff);
  binding.SetNote(60);
  binding.Value().GetValue().SetValue(0.25);
  binding.MaxValue().GetValue().SetValue(0.75);
  On(60);
  EXPECT_DOUBLE_EQ(Cutoff(), 0.75);
  Off(60);
  EXPECT_DOUBLE_EQ(Cutoff(), 0.25);
  On(72);
  EXPECT_DOUBLE_EQ(Cutoff(), 0.25); // another key
  // 72 is 60 plus an octave, so the key ignored a moment ago now matches.
  binding.SetMode(Mode::kOnOffAllOctaves);
  On(72);
  EXPECT_DOUBLE_EQ(Cutoff(), 0.75);

  binding.SetMode(Mode::kSwitch);
  binding.Value().GetValue().SetValue(0);
  binding.MaxValue().GetValue().SetValue(1);
  // The switch result depends on where the target stands, so the run needs a known start.
  plugin->cutoff.SetNormalized(0);
  std::vector<double> seen;
  for (int i = 0; i < 3; ++i) {
    On(60);
    Off(60); // note-offs do nothing
    seen.push_back(Cutoff());
  }
  EXPECT_EQ(seen, (std::vector<double>{1, 0, 1}));
  binding.Value().GetValue().SetValue(0.7);
  binding.MaxValue().GetValue().SetValue(0.9);
  plugin->cutoff.SetNormalized(0);
  seen.clear();
  for (int i = 0; i < 3; ++i) {
    On(60);
    seen.push_back(Cutoff());
  }
  // The switch goes by the target's present value, not by a remembered state: from 0 it goes to
  // 0.9, from 0.9 to 0.7, and from 0.7 to 0.7 again. A remembered state would have given 0.9 a
  // second time.
  EXPECT_EQ(seen, (std::vector<double>{0.9, 0.7, 0.7}));
  binding.SetMode(Mode::kSwitchAllOctaves);
  plugin->cutoff.SetNormalized(0);
  On(84);
  EXPECT_DOUBLE_EQ(Cutoff(), 0.9);
}

TEST_F(NNoteControllerTest, VelocityModes) {
  struct Case {
    int32_t mode;
    bool byOn, byOff;
  };
  const Case cases[] = {{Mode::kVelocity, true, true},
                        {Mode::kVelocityOn, true, false},
                        {Mode::kVelocityOff, false, true}};
  NNoteController& binding = BindNote(*plugin, 0, "Cutoff", Mode::kVelocity);
  binding.SetNoteRange(40, 80);
  // With the upper end at 1, velocity 127 writes 1.0 and velocity 0 writes 0.5. Both differ from
  // the 0 put in before each event, so a release at velocity 0 can be told from an event that was
  // ignored.
  binding.Value().GetValue().SetValue(0.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    binding.SetMode(c.mode);
    plugin->cutoff.SetNormalized(0);
    On(60, 127);
    EXPECT_DOUBLE_EQ(Cutoff(), c.byOn ? 1.0 : 0.0);
    plugin->cutoff.SetNormalized(0);
    Off(60, 0); // release velocity 0
    EXPECT_DOUBLE_EQ(Cutoff(), c.byOff ? 0.5 : 0.0);
    plugin->cutoff.SetNormalized(0);
    On(90, 127); // outside the range
    Off(90, 127);
    EXPECT_DOUBLE_EQ(Cutoff(), 0);
  }
}

TEST_F(NNoteControllerTest, ChannelAndEnabled) {
  NNoteController& binding = BindNote(*plugin, 0, "Cutoff", Mode::kKey);
  // The binding counts channels from 1 while the message counts from 0, so 3 here matches the
  // helper's channel 2.
  binding.SetChannel(3);
  On(127, 100, 0);
  EXPECT_DOUBLE_EQ(Cutoff(), 0);
  On(127, 100, 2);
  EXPECT_DOUBLE_EQ(Cutoff(), 1);
  binding.Enabled().SetState(false);
  // Note 0 would pull the cutoff down to 0, so a value still at 1 shows that the disabled binding
  // did nothing.
  On(0, 100, 2);
  EXPECT_DOUBLE_EQ(Cutoff(), 1);
  // The binding is enabled again first, so that the plug-in's own switch is the one thing that can
  // stop the next note.
  binding.Enabled().SetState(true);
  plugin->SetNoteControllersEnabled(false);
  On(0, 100, 2);
  EXPECT_DOUBLE_EQ(Cutoff(), 1);
}

TEST_F(NNoteControllerTest, PitchBendFollowsTheLastNoteWhileNotesAreHeld) {
  NNoteController& binding = BindNote(*plugin, 0, "Cutoff", Mode::kLogarithmic);
  BindNote(*plugin, 1, "Drive", Mode::kOnOff).SetNote(64); // ignores bend
  On(60);
  On(64);
  double expected = 0;
  // The reference is computed for 64, the later of the two held notes, with the same bend that is
  // sent below.
  ASSERT_TRUE(binding.ComputePitchValue(64, 0.5, expected));
  // Set after the note-on has already written Drive, to a value between the two ends, so a write
  // caused by the bend would show.
  plugin->drive.SetNormalized(0.3);
  Bend(0.5);
  EXPECT_NEAR(Cutoff(), expected, 1e-12);
  EXPECT_DOUBLE_EQ(plugin->drive.GetNormalized(), 0.3);
  Off(60);
  Off(64);
  EXPECT_EQ(plugin->GetHeldNoteCount(), 0);
  plugin->cutoff.SetNormalized(0);
  Bend(-0.5);
  EXPECT_DOUBLE_EQ(Cutoff(), 0); // nothing held
}

TEST_F(NNoteControllerTest, APedalHeldNoteOffCountsOnceWhenReleased) {
  NNoteController& binding = BindNote(*plugin, 0, "Cutoff", Mode::kLogarithmic);
  plugin->Send({0xB0, 64, 127}); // sustain down
  On(60);
  Off(60); // held by the pedal
  EXPECT_EQ(plugin->GetHeldNoteCount(), 1);
  plugin->Send({0xB0, 64, 0}); // the release sends the real note-off
  EXPECT_EQ(plugin->GetHeldNoteCount(), 0);
  Off(60); // a stray note-off
  EXPECT_EQ(plugin->GetHeldNoteCount(), 0);
  On(67);
  EXPECT_EQ(plugin->GetHeldNoteCount(), 1);
  double expected = 0;
  // Had the stray note-off taken the count to -1, this note would have brought it to 0 and the
  // bend would have been ignored.
  ASSERT_TRUE(binding.ComputePitchValue(67, 0.25, expected));
  Bend(0.25);
  EXPECT_NEAR(Cutoff(), expected, 1e-12); // the count never went below 0
  // Note 67 is still held here, so Setup itself has to clear the last channel and the count.
  plugin->Setup();
  EXPECT_EQ(plugin->GetLastNoteOnChannel(), -1);
  EXPECT_EQ(plugin->GetHeldNoteCount(), 0);
}

TEST_F(NNoteControllerTest, NoHeldNoteLeavesTheNoteControllersButNotAPitchBendBinding) {
  BindNote(*plugin, 0, "Cutoff", Mode::kLogarithmic);
  NMIDIController& bend = Bind(*plugin, 0, "Drive", NMIDIController::kPitchBend);
  // Drive is compared right after each message with no block run in between, so smoothing is
  // switched off.
  bend.SetInterpolated(false);
  plugin->SetControllersEnabled(true);
  Bend(-1);
  EXPECT_DOUBLE_EQ(plugin->drive.GetNormalized(), 0);
  Bend(0);
  EXPECT_DOUBLE_EQ(plugin->drive.GetNormalized(), 0.5);
  EXPECT_DOUBLE_EQ(Cutoff(), 0);
}

TEST_F(NNoteControllerTest, StoreRules) {
  NNoteController& binding = plugin->NoteController(0);
  // Builds a fresh element per call holding the target name and the given attributes, so an
  // attribute left out is truly absent and its default rule applies.
  const auto load = [&](std::initializer_list<std::pair<const char*, NVariant>> attributes) {
    NXmlElement element;
    element.SetAttribute("ParameterName", NVariant(NString("Cutoff")));
    for (const auto& [key, value] : attributes)
      element.SetAttribute(NXmlKey(NString::FromAnsi(key)), value);
    binding.Store(NStoreContext{0, &element});
  };
  load({});
  EXPECT_EQ(binding.GetMode(), Mode::kLogarithmic);
  load({{"Logarithmic", NVariant(false)}});
  EXPECT_EQ(binding.GetMode(), Mode::kLinear);
  // Logarithmic set to true wins over a Mode that says otherwise.
  load({{"Mode", NVariant(NString("Key"))}, {"Logarithmic", NVariant(true)}});
  EXPECT_EQ(binding.GetMode(), Mode::kLogarithmic);
  // Mode names match without regard to case.
  load({{"Mode", NVariant(NString("key (IN octave)"))}});
  EXPECT_EQ(binding.GetMode(), Mode::kKeyInOctave);
  // An unknown name falls back to Key, whereas a missing Mode gave Logarithmic above.
  load({{"Mode", NVariant(NString("Wobble"))}});
  EXPECT_EQ(binding.GetMode(), Mode::kKey);
  load({{"Mode", NVariant(NString(""))}});
  EXPECT_EQ(binding.GetMode(), Mode::kKey);
  // Out-of-range numbers are held to the nearest limit, not refused: note 300 becomes 127 and
  // shift 99 becomes 48.
  load({{"Channel", NVariant(int32_t{-3})},
        {"Note", NVariant(int32_t{300})},
        {"NoteMin", NVariant(int32_t{-1})},
        {"NoteMax", NVariant(int32_t{128})},
        {"Shift", NVariant(int32_t{99})}});
  EXPECT_EQ(binding.GetChannel(), 0);
  EXPECT_EQ(binding.GetNote(), 127);
  EXPECT_EQ(binding.GetNoteMin(), 0);
  EXPECT_EQ(binding.GetNoteMax(), 127);
  EXPECT_EQ(binding.Shift().GetValue().GetValue(), 48);

  binding.SetMode(Mode::kLogarithmic);
  NXmlElement written;
  binding.Store(NStoreContext{NStoreContext::kWrite, &written});
  EXPECT_EQ(Printable(written.GetAttributeText("Mode", NString())), "Logarithmic"); // always
  // The channel was clamped to 0 by the load above, and at that value it is left out of the
  // element.
  EXPECT_FALSE(written.HasAttribute("Channel"));
  binding.Reset();
  EXPECT_EQ(binding.GetTargetIndex(), -1);
  EXPECT_EQ(binding.GetNote(), 48);
  EXPECT_EQ(binding.Shift().GetValue().GetValue(), 0);
}

} // namespace
