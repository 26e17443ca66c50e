// The entry, the record a host reads and the instance's pins.

#include <gtest/gtest.h>

#include <cstring>

#include "AllocationCounter.h"
#include "TestText.h"
#include "Vst2Fixture.h"
#include "formats/vst2/NVST2Dispatch.h"

namespace vst2test {
namespace {

TEST_F(Vst2Test, RecordCarriesTheSheetsValues) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(effect->magic, kEffectMagic);
  const unsigned char magic[4] = {0x50, 0x74, 0x73, 0x56}; // "PtsV" in memory
  // Compares from the record's first byte, so it also checks that magic is the first field.
  EXPECT_EQ(std::memcmp(effect, magic, 4), 0);
  const uint32_t id = static_cast<uint32_t>(effect->uniqueID);
  // Takes the highest byte first, so 'O' sits in the top eight bits of the number.
  EXPECT_EQ(std::string({char(id >> 24), char(id >> 16), char(id >> 8), char(id)}), "Orvl");
  EXPECT_EQ(effect->version, 1);
  EXPECT_EQ(effect->numPrograms, 1);
  EXPECT_EQ(effect->numParams, 3);
  EXPECT_EQ(effect->numInputs, 2);
  EXPECT_EQ(effect->numOutputs, 2);
  EXPECT_EQ(effect->flags & (effFlagsCanReplacing | effFlagsProgramChunks),
            effFlagsCanReplacing | effFlagsProgramChunks);
  EXPECT_EQ(effect->flags & (effFlagsCanDoubleReplacing | effFlagsIsSynth), 0);
  EXPECT_EQ(effect->ioRatio, 1.0f);
  // Goes through AudioEffectX before becoming void*: the pointer kept is that of the base, whose
  // address may differ from the adapter's, and a void* comparison would not adjust it.
  EXPECT_EQ(effect->object, static_cast<void*>(static_cast<AudioEffectX*>(&Adapter())));
  EXPECT_EQ(effect->user, nullptr);
  EXPECT_TRUE(effect->dispatcher && effect->setParameter && effect->getParameter &&
              effect->processReplacing && effect->process);
  EXPECT_EQ(Dispatch(effGetVstVersion), 2400);
  EXPECT_EQ(Dispatch(effGetVendorVersion), 66048);
  EXPECT_EQ(Dispatch(effGetProgram), 0);
  // Program 3 does not exist when numPrograms is 1; the request is ignored and the current program
  // stays 0.
  Dispatch(effSetProgram, 0, 3);
  EXPECT_EQ(Dispatch(effGetProgram), 0);
  EXPECT_EQ(Text(effGetEffectName), "Orvela");
  EXPECT_EQ(Text(effGetProductString), "Orvela");
  EXPECT_EQ(Text(effGetVendorString), "Vantorix");
}

// The plug-in's tail is its sleep-on-silence countdown, not the output a
// host may cut after the input ends, so the tail size stays the default 0.
TEST_F(Vst2Test, TheTailSizeIsTheDefaultWhateverThePluginsTail) {
  for (const int32_t tail : {0, 4800}) {
    // Set before Open(), so that the new instance is made with this tail.
    gOptions.tail = tail;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Dispatch(effGetTailSize), 0) << tail;
  }
}

TEST_F(Vst2Test, HostVersionZeroGetsNoInstanceAndNoPlugin) {
  host.version = 0;
  EXPECT_EQ(Open(), nullptr);
  // The version is checked before the plug-in is built, so a refused host costs no construction.
  EXPECT_EQ(gCreated, 0);
}

// For a host of version 50 the record claims two inputs, while the adapter still knows the real
// count of 0. The instrument flag follows the real count, or this effect would lose it. The same
// plug-in under version 2400 reports 0.
TEST_F(Vst2Test, VeryOldHostSeesTwoInputsOfAnEffectWithout) {
  gOptions.inputBuses = 0;
  gOptions.takesMIDI = true;
  host.version = 50;
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(effect->numInputs, 2);
  EXPECT_EQ(Adapter().GetHostInputChannels(), 0);
  // Without inputs and with MIDI in it is an instrument.
  EXPECT_NE(effect->flags & effFlagsIsSynth, 0);
  host.version = 2400;
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(effect->numInputs, 0);
}

// The name is compared as a whole and without regard to case: "dREAM ii" matches, while "Dream II
// Pro" and "Dream" do not.
TEST_F(Vst2Test, OfflineDetectionIsOffOnlyForOneHostName) {
  const struct {
    const char* product;
    bool detection;
  } cases[] = {{"Dream II", false}, {"dREAM ii", false}, {"Dream II Pro", true},
               {"Dream", true},     {"", true},          {"Fake Host", true}};
  for (const auto& c : cases) {
    host.product = c.product;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Adapter().IsOfflineDetectionOn(), c.detection) << c.product;
    EXPECT_EQ(Printable(Adapter().GetText(NAudioPluginInterface::kHostName)), c.product);
  }
}

TEST_F(Vst2Test, AFailingPluginGivesNullAfterOneBox) {
  gOptions.failInitialize = true;
  EXPECT_EQ(Open(), nullptr);
  // Unlike the version check, this failure comes after the plug-in was built, and it has to end in
  // null with exactly one message.
  EXPECT_EQ(gCreated, 1);
  ASSERT_EQ(gBoxes.size(), 1u);
  EXPECT_EQ(gBoxes[0], "The test effect failed.");
}

// With one or two buses a pin is the bus name and the channel number; from three the buses are
// numbered and "ch" is added. Each bus has two channels, so with three buses pin 3 is bus 3 / 2 +
// 1 = 2, channel 3 % 2 + 1 = 2, "In 2 ch 2".
TEST_F(Vst2Test, PinsAreNamedByBusAndChannel) {
  const struct {
    int32_t buses;
    std::vector<std::string> names;
  } cases[] = {
      {1, {"In 1", "In 2"}},
      {2, {"In 1", "In 2", "Sidechain 1", "Sidechain 2"}},
      {3, {"In 1 ch 1", "In 1 ch 2", "In 2 ch 1", "In 2 ch 2", "In 3 ch 1", "In 3 ch 2"}},
  };
  for (const auto& c : cases) {
    gOptions.inputBuses = c.buses;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(effect->numInputs, 2 * c.buses);
    EXPECT_EQ(effect->numOutputs, 2);
    for (int32_t pin = 0; pin < effect->numInputs; ++pin) {
      VstPinProperties properties{};
      ASSERT_EQ(Dispatch(effGetInputProperties, pin, 0, &properties), 1);
      EXPECT_EQ(properties.label, c.names[static_cast<size_t>(pin)]);
      EXPECT_EQ(properties.flags, kVstPinIsActive | kVstPinIsStereo);
      EXPECT_EQ(properties.arrangementType, kSpeakerArrStereo);
    }
    VstPinProperties untouched;
    // A pattern other than zero, so that even a write of zeros by a refused call would show.
    std::memset(&untouched, 0x5A, sizeof untouched);
    VstPinProperties beyond = untouched;
    // One past the last pin and one before the first, the two edges of the valid range.
    EXPECT_EQ(Dispatch(effGetInputProperties, effect->numInputs, 0, &beyond), 0);
    EXPECT_EQ(Dispatch(effGetInputProperties, -1, 0, &beyond), 0);
    EXPECT_EQ(std::memcmp(&beyond, &untouched, sizeof beyond), 0);
    VstPinProperties out{};
    ASSERT_EQ(Dispatch(effGetOutputProperties, 1, 0, &out), 1);
    // Labels count from 1 while pins count from 0.
    EXPECT_STREQ(out.label, "Out 2");
    EXPECT_EQ(Dispatch(effGetOutputProperties, 2, 0, &out), 0);
  }
}

// In VST2 1 means yes, -1 no and 0 that the plug-in does not know the text. The MIDI texts turn
// from -1 to 1 with the flags, the others stay fixed. Matching is exact: "bypass" is a firm no,
// while "Bypass" is merely unknown.
TEST_F(Vst2Test, CanDoAnswersByTheTableAndTheMIDIFlags) {
  const struct {
    const char* text;
    int32_t plain;
    int32_t withMIDI;
  } cases[] = {
      {"receiveVstEvents", -1, 1},
      {"receiveVstEvent", -1, 1},
      {"receiveVstMidiEvents", -1, 1},
      {"receiveVstMidiEvent", -1, 1},
      {"sendVstEvents", -1, 1},
      {"sendVstEvent", -1, 1},
      {"sendVstMidiEvents", -1, 1},
      {"sendVstMidiEvent", -1, 1},
      {"midiProgramNames", 1, 1},
      {"plugAsChannelInsert", 1, 1},
      {"canMono", 1, 1},
      {"plugAsSend", 1, 1},
      {"receiveVstTimeInfo", 1, 1},
      {"bypass", -1, -1},
      {"offline", 0, 0},
      {"Bypass", 0, 0},
      {"", 0, 0},
  };
  for (bool midi : {false, true}) {
    gOptions.takesMIDI = gOptions.sendsMIDI = midi;
    ASSERT_NE(Open(), nullptr);
    for (const auto& c : cases) {
      // The dispatcher takes a writable pointer, so the literal is copied first.
      std::string text = c.text;
      EXPECT_EQ(Dispatch(effCanDo, 0, 0, text.data()), midi ? c.withMIDI : c.plain) << c.text;
    }
  }
}

// The cut at the last tilde comes before the limit of 23 characters. In the last case the other
// order would keep "x~" within the 23 and leave only 21 letters, ending at 'u' instead of 'w'.
TEST_F(Vst2Test, ProgramNameKeepsTheTextAfterTheLastTildeAnd23Characters) {
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {{"", ""},
               {"Factory~Drums~Punchy", "Punchy"},
               {"Trailing~", ""},
               {"abcdefghijklmnopqrstuvwxyz1234", "abcdefghijklmnopqrstuvw"},
               {"x~abcdefghijklmnopqrstuvwxyz1234", "abcdefghijklmnopqrstuvw"}};
  for (const auto& c : cases) {
    gOptions.programName = c.name;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Text(effGetProgramName), c.expected) << c.name;
  }
}

TEST_F(Vst2Test, MidiKeyNamesComeShortenedWhenThePluginHasThem) {
  ASSERT_NE(Open(), nullptr);
  MidiKeyName key{};
  key.thisKeyNumber = 60;
  // Without a name the answer is 0 and the caller's empty text is left alone.
  EXPECT_EQ(Dispatch(effGetMidiKeyName, 0, 0, &key), 0);
  EXPECT_STREQ(key.keyName, "");
  gOptions.keyName = "a very long key name that says far more than any host could show in its "
                     "key list";
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Dispatch(effGetMidiKeyName, 0, 0, &key), 1);
  // 63 characters and the terminator fill the 64 bytes of the field.
  EXPECT_EQ(std::strlen(key.keyName), 63u);
  // The shortening also turns the first letter into a capital.
  EXPECT_EQ(key.keyName[0], 'A');
}

} // namespace
} // namespace vst2test

namespace vst2test {
namespace {

// Every allocation of the entry failing in turn: the host gets a whole
// instance or null, never a crash or a leak.
TEST_F(Vst2Test, AllocationFailureAnywhereInTheEntryGivesNullOrAWholeInstance) {
  AEffect* made = nullptr;
  const int64_t runs = allocationtest::SweepAllocationFailures(
      [&] { made = nullptr; }, [&] { made = NVST2CreateEffect(FakeVstHost::Callback()); },
      [&](int64_t n, std::exception_ptr error) {
        // An allocation failure must be turned into null inside the entry; no exception may reach
        // the host.
        EXPECT_FALSE(error) << "request " << n;
        if (!made) return;
        EXPECT_EQ(made->magic, kEffectMagic);
        // The fixture does not know these instances, so each one is closed here or it would leak.
        made->dispatcher(made, effClose, 0, 0, nullptr, 0);
      });
  // Fails if the sweep ends after a single run, which would have tested next to nothing.
  EXPECT_GT(runs, 1);
}

} // namespace
} // namespace vst2test
