// A hosted module's settings in its module element: defaults, what a store
// writes, the round trip of every key in both MIDI groups, the older and the
// clamped keys, banks and the bank switch's multiparameter updates.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <string>
#include <vector>

#include "../AllocationCounter.h"
#include "../multiparams/FakeMultiParameter.h"
#include "RecordingModule.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlAttribute.h"
#include "io/xml/NXmlElement.h"

namespace {

using Module = NAudioPluginModular::Module;

// The attribute keys, then the sub-items' names, in order.
std::string Layout(const NXmlElement& element) {
  // Every key and name is followed by a space, so a string compared with the whole result has to
  // end in one: "Name FullName <Bank0> ".
  std::string text;
  for (const NXmlAttribute* a = element.GetAttributes().First(); a; a = a->Next())
    text += Printable(a->GetKey().GetName()) + " ";
  for (const NXmlElement* e = element.GetSubItems().First(); e; e = e->Next())
    text += "<" + Printable(e->GetName()) + "> ";
  return text;
}

// Store handles both directions, and the flag in the context decides which. With kWrite the module
// fills the element.
void Save(Module& module, NXmlElement& element) {
  module.Store(NStoreContext(NStoreContext::kWrite, &element));
}
// Without the write flag the same Store call reads the element into the module. A key the element
// lacks is set to its default if the host's mode reads that key's group.
void Load(Module& module, NXmlElement& element) {
  module.Store(NStoreContext(0, &element));
}

// Every host-side key away from its default.
void ChangeEverything(Module& m) {
  m.enabledState = false;
  m.mute = m.skipWhenBypassed = 1;
  m.bankCount = 3;
  m.currentBank = 2;
  // Setting bankCount alone makes no bank elements. This call creates them, and the round-trip
  // test relies on it when it writes into bankElements[1].
  m.UpdateBanks(true);
  m.bankUpdateMP = NString("1,4");
  m.bankUpdateLevel = 1;
  // The bank parameter is set to match currentBank. The two are separate values, and the
  // round-trip test checks the parameter after a load.
  m.bank.GetValue().SetValue(2);
  m.inputCount = 2;
  m.maskIn = 0b110;
  m.maskInSteal = 0b100;
  m.inputIndex[0] = 1;
  m.inputIndex[1] = 2;
  m.inputSteal[1] = 1;
  m.outputCount = 3;
  m.maskOut = 0b1000;
  m.outputIndex[0] = 3;
  m.outputIndex[1] = 4;
  m.feedbackChannel = 5;
  m.feedbackGain = 0.5;
  m.enableMIDIInput = 1;
  m.midiChannel = 3;
  m.noteMin = 10;
  m.noteMax = 90;
  // This setting is held by the plug-in and not by the module, yet it is expected to reset and
  // round-trip with the module's own keys.
  m.plugin->SetPhaseSyncSlot(2);
  m.notes = NString("kick");
  m.triggerNoteOn = 0;
  m.triggerNoteOff = m.triggerSustainOn = m.triggerSustainOff = 1;
  m.triggerControllerOn = m.triggerControllerOff = m.triggerVelocityOverride = 1;
  m.triggerController = 11;
  m.triggerProbability = 0.25;
  m.triggerVelocityPerSecond = 0.3;
  m.triggerVelocityBy = 2;
  m.velocityMin = 20;
  m.velocityMax = 100;
  m.acceptWhileHeld = m.acceptWhileReleased = 0;
  m.nameChanged = true;
}

// Every setting is moved off its default first, so a value that reads as default afterwards was
// really reset by the load. The id is the exception: an element without one leaves the module's id
// alone.
TEST(NModularSettings, AnElementWithoutAttributesLoadsTheDefaults) {
  TestModularHost host;
  RecordingTypes types;
  Module& m = host.Place(types.variable, 0, 0);
  ChangeEverything(m);
  const NString id = m.id;
  NXmlElement empty("Plugin");
  Load(m, empty);
  EXPECT_TRUE(m.enabledState);
  // The fields hold 0 or 1 here, so a sum of 0 shows in one check that all of them were cleared.
  EXPECT_EQ(m.mute + m.skipWhenBypassed + m.enableMIDIInput, 0);
  EXPECT_EQ(m.bankCount, 1);
  EXPECT_EQ(m.currentBank, 0);
  EXPECT_TRUE(m.bankUpdateMP.IsEmpty());
  EXPECT_EQ(m.bankUpdateLevel, 0);
  EXPECT_EQ(m.bank.GetValue().GetValue(), 0);
  EXPECT_EQ(m.inputCount, 2);
  EXPECT_EQ(m.maskIn, 1u);
  EXPECT_EQ(m.maskInSteal, 0u);
  EXPECT_EQ(m.maskOut, 1u);
  EXPECT_EQ(m.outputCount, 3); // a fixed output count is not read
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(m.inputIndex[i], -1);
    EXPECT_EQ(m.inputSteal[i], 0);
    EXPECT_EQ(m.outputIndex[i], 0);
  }
  EXPECT_EQ(m.feedbackChannel, -1);
  EXPECT_EQ(m.feedbackGain, 1.0);
  EXPECT_EQ(m.midiChannel, 0);
  EXPECT_EQ(m.noteMin, 0);
  EXPECT_EQ(m.noteMax, 127);
  EXPECT_EQ(m.plugin->GetPhaseSyncSlot(), -1);
  EXPECT_TRUE(m.notes.IsEmpty());
  EXPECT_EQ(m.triggerNoteOn, 1);
  EXPECT_EQ(m.triggerNoteOff + m.triggerSustainOn + m.triggerSustainOff, 0);
  EXPECT_EQ(m.triggerControllerOn + m.triggerControllerOff + m.triggerVelocityOverride, 0);
  EXPECT_EQ(m.triggerController, 66);
  EXPECT_EQ(m.triggerProbability, 1.0);
  EXPECT_EQ(m.triggerVelocityPerSecond, -0.1);
  EXPECT_EQ(m.triggerVelocityBy, 0);
  EXPECT_FALSE(m.nameChanged);
  EXPECT_EQ(m.id, id);
  EXPECT_EQ(Printable(m.name), "Var");
  // The velocity group was not read.
  EXPECT_EQ(m.velocityMin, 20);
}

// A key is written only when its value differs from the key's default, whatever the type or the
// position would start with. That is why the MIDI input, the indices and the masks are first set
// to the key defaults by hand.
TEST(NModularSettings, AModuleAtItsDefaultsStoresOnlyItsNamesAndBankZero) {
  TestModularHost host;
  RecordingTypes types;
  Module& m = host.Place(types.one, 0, 0);
  m.enableMIDIInput = 0; // the type's default may differ from the key's
  m.inputIndex.assign(m.inputIndex.size(), -1);
  m.outputIndex.assign(m.outputIndex.size(), 0);
  m.maskIn = m.maskOut = 1;
  NXmlElement element("Plugin");
  Save(m, element);
  const std::string layout = Layout(element);
  EXPECT_TRUE(layout == "Name FullName <Bank0> " ||
              layout == "Name FullName <Bank0> <PluginSettings> ")
      << layout;
}

// Stores a changed module, loads it into a fresh one and stores that again.
void ExpectRoundTrip(TestModularHost& host, const NModularModuleType& type) {
  // Comparing the two stored elements covers every key at once, including any without a check of
  // its own. The checks after it look at the values inside the copy, because a key dropped on
  // every store would leave the two elements equal.
  Module& source = host.Place(type, 0, 0);
  ChangeEverything(source);
  // Puts something into a bank that is not the current one, so the test also shows that the
  // contents of inactive banks survive.
  source.bankElements[1]->SetAttribute("kept", NVariant(7));
  NXmlElement first("Plugin");
  Save(source, first);
  Module& copy = host.Place(type, 1, 0);
  Load(copy, first);
  NXmlElement second("Plugin");
  Save(copy, second);
  EXPECT_EQ(first.Compare(second), 0) << Layout(first) << "\n" << Layout(second);
  EXPECT_EQ(copy.id, source.id);
  EXPECT_EQ(copy.bank.GetValue().GetValue(), 2);
  EXPECT_EQ(copy.bankElements[1]->GetAttributeText("kept", NString()), NString("7"));
}

TEST(NModularSettings, EveryKeyRoundTripsInBothMIDIGroups) {
  RecordingTypes types;
  {
    TestModularHost host;
    ExpectRoundTrip(host, types.variable);
    NXmlElement element("Plugin");
    // Source and copy have the same id after the round trip, so it makes no difference which of
    // them FindModule returns: both store the same settings.
    Save(host.FindModule(host.GetCell(1, 0)->id), element);
    EXPECT_EQ(element.GetAttributeText("TVOBy", NString()), NString("Length"));
    EXPECT_FALSE(element.HasAttribute("TVelocityOn"));
  }
  {
    TestModularHost host;
    host.SetInactive(true); // runs its modules per voice
    ExpectRoundTrip(host, types.variable);
    NXmlElement element("Plugin");
    Save(*host.GetCell(1, 0), element);
    // In the per-voice group the velocity range is written, here velocityMin as 20, and the
    // note-off and velocity-override keys are left out. The first half of the test finds the
    // reverse for the range and the override.
    EXPECT_EQ(element.GetAttributeText("TVelocityOn", NString()), NString("20"));
    EXPECT_FALSE(element.HasAttribute("TNoteOff"));
    EXPECT_FALSE(element.HasAttribute("TVOBy"));
  }
}

// The element holds keys of both groups, and the host's mode decides which are read. "TSustainOn"
// belongs to both: per voice it sets acceptWhileHeld, otherwise triggerSustainOn.
TEST(NModularSettings, TheMIDIGroupFollowsTheVoiceOption) {
  TestModularHost host;
  RecordingTypes types;
  Module& m = host.Place(types.one, 0, 0);
  NXmlElement element("Plugin");
  element.SetAttribute("TNoteOff", NVariant(true));
  element.SetAttribute("TSustainOn", NVariant(false));
  element.SetAttribute("TVelocityOn", NVariant(30));
  host.SetInactive(true);
  Load(m, element);
  // "TNoteOff" is true in the element, but the per-voice load does not read it. The released flag
  // has no key here and takes its default of 1.
  EXPECT_EQ(m.triggerNoteOff, 0);
  EXPECT_EQ(m.acceptWhileHeld, 0);
  EXPECT_EQ(m.acceptWhileReleased, 1);
  EXPECT_EQ(m.velocityMin, 30);
  host.SetInactive(false);
  // Set back to 1 so that the second load has something to spoil: if it still applied "TSustainOn"
  // to this field, the value would drop to 0.
  m.acceptWhileHeld = 1;
  Load(m, element);
  EXPECT_EQ(m.triggerNoteOff, 1);
  EXPECT_EQ(m.triggerSustainOn, 0);
  EXPECT_EQ(m.acceptWhileHeld, 1);
}

// Turns a member pointer into a plain function, so that fields of different types fit the one
// function pointer in the table of cases.
template <int32_t Module::*F>
int32_t StoredField(const Module& m) {
  return m.*F;
}

// The same for atomic fields, which need a load and have a member pointer type of their own.
template <std::atomic<int32_t> Module::*F>
int32_t StoredSharedField(const Module& m) {
  return (m.*F).load();
}

int32_t StoredBankCount(const Module& m) {
  return m.bankCount.load();
}

TEST(NModularSettings, StoredKeysLoadByTheirRules) {
  // An empty key2 means that the case sets a single attribute. Otherwise both are present before
  // the load, which is needed where one key changes how the other is read.
  struct Case {
    const char* key;
    NVariant value;
    const char* key2;
    NVariant value2;
    int32_t (*field)(const Module&);
    int32_t expected;
  };
  // The bank count is held to 1 through 64. "BankUpdateRoot" overrides the stored level: true
  // gives INT_MAX, the topmost plug-in, and false gives 0 even with a level of 3. The override
  // mode is matched by name without regard to case, and an unknown or empty name gives 0. A
  // current bank past the end becomes the last one, so 9 of 3 banks loads as 2.
  const Case cases[] = {
      {"BankCount", NVariant(100), "", NVariant(), &StoredBankCount, 64},
      {"BankCount", NVariant(0), "", NVariant(), &StoredBankCount, 1},
      {"BankCount", NVariant(-5), "", NVariant(), &StoredBankCount, 1},
      {"BankCount", NVariant(2), "", NVariant(), &StoredBankCount, 2},
      {"BankUpdateLevel", NVariant(3), "BankUpdateRoot", NVariant(true), &StoredField<&Module::bankUpdateLevel>,
       INT_MAX},
      {"BankUpdateLevel", NVariant(3), "BankUpdateRoot", NVariant(false), &StoredField<&Module::bankUpdateLevel>,
       0},
      {"TVOBy", NVariant(NString("CONSTANT")), "", NVariant(), &StoredSharedField<&Module::triggerVelocityBy>, 1},
      {"TVOBy", NVariant(NString("length")), "", NVariant(), &StoredSharedField<&Module::triggerVelocityBy>, 2},
      {"TVOBy", NVariant(NString("Sideways")), "", NVariant(), &StoredSharedField<&Module::triggerVelocityBy>, 0},
      {"TVOBy", NVariant(NString()), "", NVariant(), &StoredSharedField<&Module::triggerVelocityBy>, 0},
      {"CurrentBank", NVariant(9), "BankCount", NVariant(3), &StoredField<&Module::currentBank>, 2},
      // Indices outside their tables load as the key's default.
      {"MIDIChannel", NVariant(40), "", NVariant(), &StoredSharedField<&Module::midiChannel>, 0},
      {"NoteMin", NVariant(-3), "", NVariant(), &StoredSharedField<&Module::noteMin>, 0},
      {"NoteMax", NVariant(200), "", NVariant(), &StoredSharedField<&Module::noteMax>, 127},
  };
  // Each case gets a new host and module, so no value can be left over from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    TestModularHost host;
    RecordingTypes types;
    Module& m = host.Place(types.one, 0, 0);
    NXmlElement element("Plugin");
    element.SetAttribute(NString::FromAnsi(c.key), c.value);
    if (*c.key2) element.SetAttribute(NString::FromAnsi(c.key2), c.value2);
    Load(m, element);
    EXPECT_EQ(c.field(m), c.expected);
  }
}

// A bad index is replaced by its default and not moved to the nearest lane: input 64 and -7 become
// -1, and output 6 becomes 0 because the lanes end at 5. The valid neighbours, 4 and 5, are kept,
// so one bad key does not spoil the rest.
TEST(NModularSettings, HostileRoutingKeysLoadAsDefaultsInsideTheTables) {
  TestModularHost host; // six lanes
  RecordingTypes types;
  Module& m = host.Place(types.variable, 0, 0);
  NXmlElement element("Plugin");
  element.SetAttribute("InputCount", NVariant(1000));
  element.SetAttribute("InputIndex0", NVariant(64));
  element.SetAttribute("InputIndex1", NVariant(-7));
  element.SetAttribute("InputIndex2", NVariant(4));
  element.SetAttribute("OutputIndex0", NVariant(6));
  element.SetAttribute("OutputIndex1", NVariant(5));
  element.SetAttribute("InputIndex999", NVariant(1));
  element.SetAttribute("MaskIn", NVariant(int64_t{-1}));
  element.SetAttribute("MaskOut", NVariant(int64_t{1} << 40));
  element.SetAttribute("FeedbackGain", NVariant(NString("nan")));
  element.SetAttribute("FeedbackChannel", NVariant(99));
  Load(m, element);
  EXPECT_EQ(m.inputIndex, (std::vector<int32_t>{-1, -1, 4, -1, -1, -1}));
  EXPECT_EQ(m.outputIndex[0], 0);
  EXPECT_EQ(m.outputIndex[1], 5);
  // The masks keep only the bits of the six lanes. A value of -1 has all bits set and becomes
  // 0x3F, while bit 40 lies outside and leaves nothing.
  EXPECT_EQ(m.maskIn, 0x3Fu);
  EXPECT_EQ(m.maskOut, 0u);
  EXPECT_EQ(m.feedbackGain.load(), 1.0);
  EXPECT_EQ(m.feedbackChannel.load(), -1);
  host.SetUp();
  host.Rebuild(); // the masks and lists work out inside their tables
  // The stored count of 1000 ends at the number of lanes, which is also the length of the index
  // list.
  EXPECT_EQ(m.inputCount, 6);
}

// A file's output count outside the lanes would hand the crossover more
// buses than the routing has tables for.
TEST(NModularSettings, ALoadedOutputCountIsHeldToTheLanes) {
  // The stored counts of 99, 0, -3 and 4 become 6, 1, 1 and 4.
  for (const int32_t stored : {99, 0, -3, 4}) {
    SCOPED_TRACE(stored);
    TestModularHost host; // six lanes
    Module& m = host.Place(*host.FindModuleType("Cross"), 0, 0);
    NXmlElement element("Plugin");
    element.SetAttribute("OutputCount", NVariant(stored));
    Load(m, element);
    EXPECT_EQ(m.outputCount, std::clamp(stored, 1, 6));
    host.SetUp();
    // A real block is run, since only then does it show that the plug-in took over the limited
    // count and that its buses match the module's.
    BusBlock block(host, 1, 1, 256);
    block.Run(host);
    EXPECT_EQ(m.plugin->GetOutputBusCount(), m.outputCount);
  }
}

// Two rules are covered. A gain very close to 1 counts as the default, so 5e-11 above it is not
// stored while 1e-7 above it is. The output indices are stored and read only up to the input
// count, which is one here in spite of the three outputs.
TEST(NModularSettings, FeedbackGainAndOutputIndicesAreWrittenByTheirRules) {
  TestModularHost host;
  RecordingTypes types;
  Module& m = host.Place(types.three, 0, 0); // one input, three outputs
  m.outputIndex.assign(m.outputIndex.size(), 2);
  m.feedbackGain = 1.00000000005;
  NXmlElement element("Plugin");
  Save(m, element);
  EXPECT_FALSE(element.HasAttribute("FeedbackGain"));
  EXPECT_TRUE(element.HasAttribute("OutputIndex0"));
  EXPECT_FALSE(element.HasAttribute("OutputIndex1"));
  m.feedbackGain = 1.0000001;
  NXmlElement again("Plugin");
  Save(m, again);
  EXPECT_TRUE(again.HasAttribute("FeedbackGain"));
  // The key is added by hand because a store would not write it. The load has to ignore it, so
  // index 1 keeps the 2 it had.
  again.SetAttribute("OutputIndex1", NVariant(4));
  Load(m, again);
  EXPECT_EQ(m.outputIndex[0], 2);
  EXPECT_EQ(m.outputIndex[1], 2); // not read past the input count
}

TEST(NModularSettings, BanksAreStoredBeforeThePluginSettingsAndAMissingOneLoadsEmpty) {
  TestModularHost host;
  RecordingTypes types;
  Module& m = host.Place(types.one, 0, 0);
  m.bankCount = 3;
  m.UpdateBanks(true);
  m.bankElements[2]->SetAttribute("gain", NVariant(0.5));
  // Without a setting off its default the plug-in might store nothing, and the order check below
  // needs its element to be there.
  m.plugin->GetBypassParameter().SetState(true); // the plug-in stores something
  NXmlElement element("Plugin");
  Save(m, element);
  EXPECT_NE(Layout(element).find("<Bank0> <Bank1> <Bank2> <PluginSettings>"), std::string::npos)
      << Layout(element);

  NXmlElement two("Plugin");
  // Announces two banks but supplies only the first. The second must still get an element, an
  // empty one, so that the list always matches the count.
  two.SetAttribute("BankCount", NVariant(2));
  two.AddSubItem("Bank0").SetAttribute("gain", NVariant(0.25));
  Load(m, two);
  ASSERT_EQ(m.bankElements.size(), 2u);
  EXPECT_EQ(m.bankElements[0]->GetAttributeText("gain", NString()), NString("0.25"));
  EXPECT_TRUE(m.bankElements[1]->IsEmpty());
  EXPECT_FALSE(two.HasSubItem("PluginSettings")); // a load leaves no empty one behind
}

// The older key is applied to the plug-in's own bypass. The module is still bypassed when it is
// saved again, so the missing key shows that the state is no longer written in that place.
TEST(NModularSettings, AnOlderBypassKeyBypassesThePluginAndIsNeverWritten) {
  TestModularHost host;
  RecordingTypes types;
  Module& m = host.Place(types.one, 0, 0);
  NXmlElement element("Plugin");
  element.SetAttribute("Bypass", NVariant(true));
  Load(m, element);
  EXPECT_TRUE(m.plugin->IsBypassed());
  NXmlElement saved("Plugin");
  Save(m, saved);
  EXPECT_FALSE(saved.HasAttribute("Bypass"));
}

// The bank parameter moved as a host change moves it: value, then notification.
void SwitchBank(Module& module, double position) {
  // The position is normalized over the banks: with two of them, 0.0 is the first and 1.0 the
  // second.
  module.bank.SetNormalized(position);
  module.bank.ApplyNormalized(position);
}

// A multiparameter that counts its updates.
struct CountingMultiParameter : linktest::FakeMultiParameter {
  CountingMultiParameter() : FakeMultiParameter(0.0) {}
  // Adds 1 only when both arguments are true and 100 otherwise, so a call with the wrong flags
  // fails the same comparison as a wrong number of calls.
  void Update(bool first, bool second) override { updates += first && second ? 1 : 100; }
  int updates = 0;
};

// The plug-in's list takes ownership, and the returned pointers are for looking only. They stay
// valid when the list grows, because the objects themselves do not move, but not beyond the life
// of the plug-in.
std::vector<CountingMultiParameter*> AddMultiParameters(NAudioPlugin& plugin, int count) {
  std::vector<CountingMultiParameter*> made;
  for (int i = 0; i < count; ++i) {
    auto mp = std::make_unique<CountingMultiParameter>();
    made.push_back(mp.get());
    plugin.GetMultiParameters().push_back(std::move(mp));
  }
  return made;
}

// The list counts from 1, so "3" updates the entry at index 2. The empty parts, 0, -2 and 99,
// which is more than the 58 present, are passed over without an effect on the others.
TEST(NModularSettings, ABankSwitchLoadsTheBankAndUpdatesTheListedMultiParameters) {
  TestModularHost host;
  RecordingTypes types;
  const auto mps = AddMultiParameters(host, 58);
  Module& m = host.Place(types.one, 0, 0);
  m.bankCount = 2;
  m.UpdateBanks(true);
  NXmlElement& second = *m.bankElements[1];
  NXmlElement& settings = second;
  // The plug-in's state is stored in the second bank while bypassed, and the bypass is then taken
  // off. Finding it bypassed later therefore proves that the bank was loaded.
  m.plugin->GetBypassParameter().SetState(true);
  m.plugin->StoreNested(NStoreContext(NStoreContext::kWrite, &settings));
  m.plugin->GetBypassParameter().SetState(false);
  m.bankUpdateMP = NString(",3,,0,-2,99");

  SwitchBank(m, 0.0); // the current bank: nothing loads
  EXPECT_FALSE(m.plugin->IsBypassed());
  SwitchBank(m, 1.0);
  EXPECT_EQ(m.currentBank, 1);
  EXPECT_TRUE(m.plugin->IsBypassed());
  for (int i = 0; i < 58; ++i)
    EXPECT_EQ(mps[static_cast<size_t>(i)]->updates, i == 2 ? 1 : 0) << i;
}

// The level says how many hosts to go up from the module. Level 0 is the host that holds it, here
// the nested plug-in, and 99 is more than there are, so the climb ends at the top one. The list
// "2" means index 1 in either case.
TEST(NModularSettings, ALevelDeeperThanTheNestingUpdatesTheTopPlugin) {
  TestModularHost host;
  RecordingTypes types;
  const auto top = AddMultiParameters(host, 2);
  Module& nested = host.Place(*host.FindModuleType("Modular"), 0, 0);
  auto& inner = static_cast<NAudioPluginModular&>(*nested.plugin);
  const auto own = AddMultiParameters(inner, 2);
  Module& m = inner.CreateModule({0, 0}, types.one, false);
  m.bankCount = 2;
  m.bankUpdateMP = NString("2");
  m.bankUpdateLevel = 99;
  SwitchBank(m, 1.0);
  EXPECT_EQ(top[1]->updates, 1);
  EXPECT_EQ(own[1]->updates, 0);
  m.bankUpdateLevel = 0;
  // Goes back to the first bank because choosing the current one again would do nothing.
  SwitchBank(m, 0.0);
  EXPECT_EQ(own[1]->updates, 1);
}

// The bank count raised since the elements were made: the audio thread's
// change neither loads nor makes the missing elements; the tick does both.
TEST(NModularSettings, ABankChangeOnTheAudioThreadWaitsForTheTick) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  const auto mps = AddMultiParameters(host, 1);
  Module& m = host.Place(types.one, 0, 0);
  // Raised without UpdateBanks, so the element of the second bank does not exist yet when the
  // switch comes.
  m.bankCount = 2;
  m.bankUpdateMP = NString("1");
  host.UpdateRouting();
  std::vector<float> buffer(64, 0.0f);
  float* channels[] = {buffer.data(), buffer.data()};
  host.ProcessBlock(channels, channels, 64, nullptr); // this thread is the audio thread now
  // The two halves of SwitchBank are called separately, so that only the notification is inside
  // the allocation count.
  m.bank.SetNormalized(1.0);
  const int64_t allocations =
      allocationtest::AllocationsDuring([&] { m.bank.ApplyNormalized(1.0); });
  // A count of 0 means something only if the counter sees every allocation, so the check is left
  // out where it does not.
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  // The bank number changes at once, while the multiparameter update is left pending for the main
  // thread.
  EXPECT_EQ(m.currentBank, 1);
  EXPECT_EQ(mps[0]->updates, 0);
  host.RunMainThreadTasks();
  EXPECT_EQ(m.bankElements.size(), 2u);
  EXPECT_EQ(mps[0]->updates, 1);
  // The pending change was used up by the first tick, so a second one must not repeat the update.
  host.RunMainThreadTasks();
  EXPECT_EQ(mps[0]->updates, 1);
}

} // namespace
