/*
 * Checks what a plug-in writes into its settings document and what it takes back from one. Most
 * tests store a configured plug-in into an element, load that element into a fresh instance and
 * compare fields, key order or the text of both documents; others read committed files, make a
 * block fail or hold locks during a save. Options have to be set before InitializePlugin, because
 * it builds the child objects from them. Those children are fakes supplied by the creators the
 * fixture holds, and the accessors of the plug-in below cast to them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/plugin/PluginChildFakes.h"
#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/StoredOptions.h"
#include "TestText.h"
#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "core/threads/NTriedLock.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlDocument.h"
#include "io/xml/NXmlElement.h"
#include "params/kinds/NParameterDouble.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/registry/NParamLock.h"

namespace {

using namespace pluginfakes;

// Two modulators, an arpeggiator, the lock list and every stored option;
// its own parameter "Drive amt" has a blank in its short name.
class StatePlugin : public NAudioPlugin {
public:
  // The options are complete once the constructor ends, yet a test can still change them before it
  // calls InitializePlugin. The arpeggiator bit is added with OR so that the options enabled
  // before it stay.
  StatePlugin() : NAudioPlugin(NString("Orvela")) {
    EnableEveryStoredOption(Config());
    Config().modulatorCount = 2;
    Config().optionM |= 0x20; // an arpeggiator
  }
  void CreateParameters() override {
    NAudioPlugin::CreateParameters();
    // The long name is the one used for lookups and links; the short one gives the document key,
    // without its blank: "#Driveamt".
    drive.Declare(this, NString("Drive amount"), NString("Drive amt"), NString());
  }
  // Counts the announcements of a load. One is expected for each load, although the blocks are
  // read in two passes.
  void OnStateLoading() override { ++loadings; }

  // These accessors use unchecked casts. They hold only for children made by the fixture's
  // creators, and only after InitializePlugin has built them.
  FakeMultiParameter& Multi(size_t i) {
    return static_cast<FakeMultiParameter&>(*GetMultiParameters()[i]);
  }
  FakeModulator& Modulator(size_t i) { return static_cast<FakeModulator&>(*GetModulators()[i]); }
  FakeArpeggiator& Arp() { return static_cast<FakeArpeggiator&>(*GetArpeggiator()); }
  // Dereferences the lock list without a test. A plug-in built as a module may have none, so such
  // a caller has to ask GetParameterLockList first.
  NParamLock& Lock() { return static_cast<NParamLock&>(*GetParameterLockList()); }
  FakeParameterLinkSet& Links() { return static_cast<FakeParameterLinkSet&>(Lock().GetLinks()); }

  // The range is linear in decibels: position 0.5 is 0 dB, 0.75 is 12 dB and 0.25 is -12 dB.
  NDecibelParameter drive{-24, 24};
  int loadings = 0;
};

// The context points at the element and does not own it, so the element must live until the store
// returns.
NStoreContext Saving(NXmlElement& root) {
  return NStoreContext{NStoreContext::kWrite, &root};
}
// A load starts without the key form; "#" decides it.
NStoreContext Loading(NXmlElement& root) {
  return NStoreContext{0, &root};
}

// Keeps the order of the document, duplicates included, because the tests check where a key stands
// and not only that it exists.
std::vector<std::string> KeysOf(const NXmlElement& element) {
  std::vector<std::string> keys;
  for (const NXmlAttribute* a = element.GetAttributes().First(); a; a = a->Next())
    keys.push_back(Printable(a->GetKey().GetName()));
  return keys;
}

std::vector<std::string> SubItemsOf(const NXmlElement& element) {
  std::vector<std::string> names;
  for (const NXmlElement* sub = element.GetSubItems().First(); sub; sub = sub->Next())
    names.push_back(Printable(sub->GetName()));
  return names;
}

// Writes the plain text form, so two documents can be compared as strings. The length is passed
// along because the stream's bytes need not end with a zero.
std::string TextOf(const NXmlElement& element) {
  NMemoryStream stream;
  element.WriteXML(stream, false, true);
  return std::string(reinterpret_cast<const char*>(stream.GetData()),
                     static_cast<size_t>(stream.GetSize()));
}

int32_t IntOf(NXmlElement& element, const char* key) {
  return element.GetRequiredAttribute(NXmlKey(NString::FromAnsi(key))).ToInt();
}

class NAudioPluginStateTest : public PluginTest {
protected:
  // Member of the fixture, so it is in place before a test body builds its first plug-in and goes
  // only after the last one.
  ScopedCreators creators{true};
};

// Everything away from its default, in every object the document holds.
void SetEverything(StatePlugin& plugin) {
  // The shared options come first and the plug-in's own objects after them, so the values set
  // below are the final ones.
  SetEveryOption(plugin);
  plugin.drive.SetNormalized(0.75);
  plugin.Multi(0).inUse = true;
  plugin.Multi(0).mode = 3;
  plugin.Multi(0).amount = 5;
  // Multiparameters 0 and 2 are in use and 1 is not. The gap shows that the document names a block
  // by its index and not by its position.
  plugin.Multi(2).inUse = true;
  plugin.Multi(2).mode = 7;
  plugin.Multi(2).controls = {0};
  // The link marks modulator 1 as used; modulator 0 stays unused and gets no element.
  plugin.Modulator(1).enabledLink = true;
  plugin.Modulator(1).shape = 2;
  plugin.Modulator(1).depth = 4;
  plugin.SetModulatorsEnabled(false);
  plugin.Arp().pattern = 9;
  plugin.Lock().SetEnabled(true);
  plugin.Links().Add(NString("Drive amount"));
  plugin.SetKeepControllersOnPresetLoad(true);
}

TEST_F(NAudioPluginStateTest, EveryAttributeTravelsToASecondInstance) {
  for (const bool text : {false, true}) {
    SCOPED_TRACE(text ? "DisableNBX" : "NBX");
    // A global switch that outlives the plug-ins, hence the reset after the loop.
    DisableNBX = text;
    StatePlugin source;
    source.InitializePlugin();
    SetEverything(source);
    NXmlElement root("Orvelasettings");
    source.StoreSettings(Saving(root));

    const std::vector<std::string> keys = KeysOf(root);
    ASSERT_GE(keys.size(), 4u);
    // The mark of the key form has to be first, since it tells a load how to read the parameter
    // keys that follow.
    EXPECT_EQ(keys[0], "#");
    EXPECT_EQ(keys[1], "#Driveamt");
    EXPECT_EQ(keys[2], "Version");
    EXPECT_EQ(keys[3], "ChannelMode");
    EXPECT_EQ(keys.back(), "SynchronizePhase"); // the engine options come last
    EXPECT_EQ(IntOf(root, "Version"), 66048);
    EXPECT_EQ(SubItemsOf(root), (std::vector<std::string>{"MultiParameters", "LFOs", "Controllers",
                                                          "Arp", "ParamLock"}));
    NXmlElement& multis = root.GetRequiredSubItem(NString("MultiParameters"));
    // The unused multiparameter 1 is missing, and 2 keeps its number.
    EXPECT_EQ(SubItemsOf(multis), (std::vector<std::string>{"MultiParameter0", "MultiParameter2"}));
    EXPECT_EQ(KeysOf(multis.GetRequiredSubItem(NString("MultiParameter0"))),
              (std::vector<std::string>{"Mode", "Amount"})); // settings, then parameters
    NXmlElement& lfos = root.GetRequiredSubItem(NString("LFOs"));
    EXPECT_EQ(SubItemsOf(lfos), std::vector<std::string>{"LFO1"});
    EXPECT_EQ(IntOf(lfos, "Enabled"), 0);
    EXPECT_EQ(SubItemsOf(root.GetRequiredSubItem(NString("ParamLock"))),
              std::vector<std::string>{"Parameter"});

    NMemoryStream stream;
    root.SaveNBX(stream, true);
    ASSERT_GE(stream.GetSize(), 2);
    EXPECT_EQ(stream.GetData()[0], 0x78); // zlib
    // Loading reads from the current position, which is at the end after the save.
    stream.Seek(0, 0);
    NXmlElement loaded;
    loaded.Load(stream);

    StatePlugin copy;
    copy.InitializePlugin();
    // The copy is given values the document does not mention, so the test shows that a load resets
    // them and does not merely leave them alone.
    copy.Multi(1).mode = 4; // not in the document: back to its defaults
    copy.Modulator(0).shape = 6;
    copy.Multi(0).controllers = {9}; // the sets are built again from the links
    copy.Multi(2).controls = {0};
    copy.StoreSettings(Loading(loaded));
    EXPECT_NEAR(copy.drive.GetNormalized(), 0.75, 1e-9);
    EXPECT_EQ(copy.Multi(0).mode, 3);
    EXPECT_EQ(copy.Multi(0).amount, 5);
    EXPECT_EQ(copy.Multi(0).settingsFlags, NStoreContext::kHashKeys);
    EXPECT_EQ(copy.Multi(1).mode, 0);
    EXPECT_EQ(copy.Multi(1).resets, 2); // in both passes
    // The 9 put in above is gone: the set was built anew and not added to.
    EXPECT_EQ(copy.Multi(0).controllers, std::vector<int32_t>{2});
    EXPECT_EQ(copy.Modulator(0).resets, 2);
    EXPECT_EQ(copy.Modulator(1).shape, 2);
    EXPECT_EQ(copy.Modulator(1).depth, 4);
    EXPECT_FALSE(copy.AreModulatorsEnabled());
    EXPECT_EQ(copy.Arp().pattern, 9);
    EXPECT_TRUE(copy.Arp().storedWithParameters);
    EXPECT_TRUE(copy.Lock().IsEnabled());
    ASSERT_EQ(copy.Links().links.size(), 1u);
    EXPECT_EQ(copy.Links().links[0]->index, copy.FindParameter(NString("Drive amount")));
    EXPECT_TRUE(copy.GetKeepControllersOnPresetLoad());
    EXPECT_EQ(copy.GetChannelMode(), 3);
    EXPECT_EQ(copy.GetSharedRecord().maxLFOBlockSize, 64);
    EXPECT_EQ(copy.loadings, 1);
    EXPECT_GT(copy.GetParameterCount(), 0); // the registry is built again

    // The copy's own document is the same, so nothing was lost on the way.
    copy.Multi(0).inUse = copy.Multi(2).inUse = true;
    // The marks of use decide which blocks are written. They are set by hand here, or blocks could
    // be left out and the two texts would differ.
    copy.Modulator(1).enabledLink = true;
    NXmlElement again("Orvelasettings");
    copy.StoreSettings(Saving(again));
    EXPECT_EQ(TextOf(again), TextOf(root));
  }
  DisableNBX = false;
}

TEST_F(NAudioPluginStateTest, FormsWriteOnlyWhatTheyCarry) {
  struct Case {
    const char* name;
    uint8_t moduleFlag;
    bool preset;
    // Keys expected in document order. "ChannelMode" is not listed because the test removes it
    // before comparing.
    std::vector<std::string> keys;
    std::vector<std::string> subItems;
  };
  const std::vector<Case> cases = {
      // Defaults are not written (the MIDI controllers of a new plug-in are
      // off, which a document without the key turns on); the empty elements
      // are removed.
      {"defaults", 0, false, {"#", "Version", "ControllersEnabled"}, {}},
      // The owner builds the table: no "Version" and no elements.
      {"module", 1, false, {"#", "MaxLFOBlockSize"}, {}},
      // A preset carries no global settings; its lock list is written but
      // never read back.
      {"preset", 0, true, {"#", "Version", "ControllersEnabled", "MaxLFOBlockSize"}, {"ParamLock"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatePlugin plugin;
    // Neither phase sync (always written) nor the parallel option (on at construction).
    plugin.Config().optionN &= static_cast<uint8_t>(~0x40);
    // The bit is cleared with a complement, which C++ computes as an int; the cast brings it back
    // to the byte the option is stored in.
    plugin.Config().optionH &= static_cast<uint8_t>(~0x10);
    plugin.Config().optionA |= c.moduleFlag;
    plugin.InitializePlugin();
    // The name is a plain character pointer, so it is compared as a std::string; comparing
    // pointers would not compare the text.
    if (c.name != std::string("defaults")) {
      // Values away from their defaults are needed to see which settings a form carries: 64 is
      // what makes "MaxLFOBlockSize" appear.
      plugin.GetSharedRecord().maxLFOBlockSize = 64;
      plugin.SetChannelMode(3);
      // The module form may come without a lock list, and Lock() would then dereference null.
      if (plugin.GetParameterLockList()) plugin.Lock().SetEnabled(true);
    }
    NXmlElement root("Orvelasettings");
    root.SetFlags(c.preset ? 1 : 0);
    plugin.Store(Saving(root));
    std::vector<std::string> keys = KeysOf(root);
    if (c.moduleFlag) {
      ASSERT_GE(keys.size(), 2u);
      EXPECT_EQ(keys[1], "ChannelMode"); // the global settings stay
    }
    // Removed wherever it occurs, so one expected list for each form is enough; its place in the
    // module form was checked just before.
    std::erase(keys, "ChannelMode");
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(SubItemsOf(root), c.subItems);
  }
}

TEST_F(NAudioPluginStateTest, OlderDocumentsLoadTheirParameterKeys) {
  NXmlElement root("Orvelasettings");
  // The value is in decibels: 12 in the range of -24 to 24 is (12 + 24) / 48 = 0.75.
  root.SetAttribute("parameterDriveamt", NVariant(12.0)); // no "#": the older key form
  StatePlugin plugin;
  plugin.InitializePlugin();
  plugin.Store(Loading(root));
  EXPECT_NEAR(plugin.drive.GetNormalized(), 0.75, 1e-9);
}

TEST_F(NAudioPluginStateTest, CompactFormCarriesTheMultiparameterValues) {
  StatePlugin source;
  // The compact form is an option of the plug-in, not of the document, so the instance that loads
  // needs the same bit.
  source.Config().optionI |= 0x40;
  source.InitializePlugin();
  SetEveryOption(source);
  source.drive.SetNormalized(0.75); // the compact form leaves it out
  const double values[4] = {0.2, 0.9, 0.4, 0.6};
  for (size_t i = 0; i < 4; ++i)
    source.Multi(i).value = values[i];
  NXmlElement root("Orvelasettings");
  source.StoreSettings(Saving(root));
  EXPECT_EQ(SubItemsOf(root), std::vector<std::string>{"MP"});
  EXPECT_EQ(KeysOf(root)[0], "#");
  EXPECT_EQ(KeysOf(root)[1], "ChannelMode");
  NXmlElement& block = root.GetRequiredSubItem(NString("MP"));
  EXPECT_TRUE(block.GetValue().IsCompressed());
  double stored[4] = {};
  // Four doubles of 8 bytes make 32. The block holds bare values in index order, without names, so
  // its length is all a load can check.
  EXPECT_EQ(block.GetValueData(stored, sizeof stored, false, 0), 32);
  // Compared byte by byte: the compressed block must give back the exact values, not just close
  // ones.
  EXPECT_EQ(std::memcmp(stored, values, sizeof stored), 0);

  StatePlugin copy;
  copy.Config().optionI |= 0x40;
  copy.InitializePlugin();
  // Each multiparameter of the copy takes another path: 0 loads 0.2, 1 limits 0.9 to its maximum
  // of 0.5, and 2 and 3 ignore the block and stay at 0.
  copy.Multi(1).maximum = 0.5;    // limited to its range
  copy.Multi(2).storable = false; // keeps its value
  copy.Multi(3).randomizerTrigger = true;
  copy.Multi(0).controls = {1}; // loaded, but neither signalled nor updated
  copy.StoreSettings(Loading(root));
  EXPECT_DOUBLE_EQ(copy.Multi(0).value, 0.2);
  EXPECT_DOUBLE_EQ(copy.Multi(1).value, 0.5);
  EXPECT_EQ(copy.Multi(2).value, 0);
  EXPECT_EQ(copy.Multi(3).value, 0);
  EXPECT_EQ(copy.Multi(1).refreshes, 1);
  EXPECT_EQ(copy.Multi(0).updates, 0);
  EXPECT_EQ(copy.Multi(1).updates, 2);
  EXPECT_EQ(copy.Multi(2).updates, 0);
  EXPECT_EQ(copy.GetChannelMode(), 3);
  // The source had 0.75, but the compact form does not carry the parameter, so the copy stays at
  // its starting position of 0.5.
  EXPECT_NEAR(copy.drive.GetNormalized(), 0.5, 1e-9);

  // A block of fewer values than multiparameters loads none of them.
  block.SetValueData(values, 3 * sizeof(double), true);
  StatePlugin shortened;
  shortened.Config().optionI |= 0x40;
  shortened.InitializePlugin();
  // Three values are 24 bytes where 32 are needed. The length is checked before any value is
  // applied, so even multiparameter 0, whose value is present, stays at 0.
  EXPECT_THROW(shortened.StoreSettings(Loading(root)), NException);
  EXPECT_EQ(shortened.Multi(0).value, 0);

  // A document of the full form loads through it.
  StatePlugin full;
  full.InitializePlugin();
  full.drive.SetNormalized(0.75);
  full.Multi(0).inUse = true;
  full.Multi(0).mode = 3;
  NXmlElement fullRoot("Orvelasettings");
  full.StoreSettings(Saving(fullRoot));
  // The reader is set to the compact form but finds a document without its block, and falls back
  // to the keys and elements of the full form.
  StatePlugin reader;
  reader.Config().optionI |= 0x40;
  reader.InitializePlugin();
  reader.StoreSettings(Loading(fullRoot));
  EXPECT_NEAR(reader.drive.GetNormalized(), 0.75, 1e-9);
  EXPECT_EQ(reader.Multi(0).mode, 3);
}

TEST_F(NAudioPluginStateTest, LockedParametersKeepTheirValuesThroughALoad) {
  StatePlugin source;
  source.InitializePlugin();
  // The document brings 0.8 while the plug-in that loads it holds 0.3, so the final value tells
  // which of the two won.
  source.drive.SetNormalized(0.8);
  NXmlElement root("Orvelasettings");
  source.Store(Saving(root)); // its own lock list is off and empty

  struct Case {
    const char* name;
    double maximum;
    int nesting;
    bool enabled;
    double expected;
  };
  // A held value comes back limited to its link's range: 0.3 with a maximum of 0.25 returns as
  // 0.25. With the switch off nothing is held and the loaded 0.8 stays.
  for (const Case& c : {Case{"locked", 1.0, 1, true, 0.3}, Case{"range", 0.25, 1, true, 0.25},
                        Case{"nested", 1.0, 2, true, 0.3}, Case{"off", 1.0, 1, false, 0.8}}) {
    SCOPED_TRACE(c.name);
    StatePlugin plugin;
    plugin.InitializePlugin();
    plugin.drive.SetNormalized(0.3);
    plugin.Lock().SetEnabled(c.enabled);
    plugin.Links().Add(NString("Drive amount")).maximum = c.maximum;
    // The hold must begin before the load, as this is when the value to be kept is read.
    for (int i = 0; i < c.nesting; ++i)
      plugin.Lock().BeginHold();
    plugin.Store(Loading(root));
    // The hold does not block the load. The parameter takes 0.8 first and gets its old value back
    // only when the outermost hold ends.
    EXPECT_NEAR(plugin.drive.GetNormalized(), 0.8, 1e-9); // loaded meanwhile
    for (int i = 0; i < c.nesting; ++i)
      plugin.Lock().EndHold();
    EXPECT_NEAR(plugin.drive.GetNormalized(), c.expected, 1e-9);
    EXPECT_EQ(plugin.Lock().GetHoldDepth(), 0);
    // The document's list is off and empty and was loaded inside the hold. The old value was
    // restored all the same, so the hold does not depend on the list still being there.
    EXPECT_FALSE(plugin.Lock().IsEnabled()); // the document's list replaced it
  }
}

TEST_F(NAudioPluginStateTest, ASwitchTurnedOffInsideAHoldStillUnwindsIt) {
  StatePlugin plugin;
  plugin.InitializePlugin();
  plugin.drive.SetNormalized(0.3);
  plugin.Lock().SetEnabled(true);
  plugin.Links().Add(NString("Drive amount"));
  plugin.Lock().BeginHold();
  // Turned off between two begins. The depth still has to count both, and the value of the first
  // begin, 0.3, must survive until the last end.
  plugin.Lock().SetEnabled(false);
  plugin.Lock().BeginHold();
  plugin.drive.SetNormalized(0.9);
  plugin.Lock().EndHold();
  plugin.Lock().EndHold();
  EXPECT_NEAR(plugin.drive.GetNormalized(), 0.3, 1e-9);
  EXPECT_EQ(plugin.Lock().GetHoldDepth(), 0);
}

TEST_F(NAudioPluginStateTest, APresetKeepsTheLockListAndLooksItsTargetsUp) {
  StatePlugin source;
  source.InitializePlugin();
  NXmlElement root("Orvelasettings");
  // Flag 1 marks a preset. Its lock list is switched off, so loading that list would turn off the
  // one of the plug-in below.
  root.SetFlags(1);
  source.Store(Saving(root));

  StatePlugin plugin;
  plugin.InitializePlugin();
  plugin.Lock().SetEnabled(true);
  FakeParameterLink& link = plugin.Links().Add(NString("Drive amount"));
  // An index no parameter can have, so the expected one can only come from a fresh lookup by name.
  link.index = -5;
  plugin.Store(Loading(root));
  EXPECT_TRUE(plugin.Lock().IsEnabled());
  EXPECT_EQ(link.index, plugin.FindParameter(NString("Drive amount")));
}

// A save hands no document with a block left out; a load reads on and
// reports the block it could not read.
TEST_F(NAudioPluginStateTest, ABlockThatFailsFailsTheSaveButNotTheLoad) {
  // The arpeggiator fails once with the library's exception and once with a system one; a save has
  // to let both out, so that the caller does not keep the document.
  for (const auto failure : {FakeArpeggiator::kNException, FakeArpeggiator::kSystem}) {
    StatePlugin plugin;
    plugin.InitializePlugin();
    plugin.Arp().failure = failure;
    NXmlElement root("Orvelasettings");
    EXPECT_ANY_THROW(plugin.Store(Saving(root))) << failure;
  }
  StatePlugin source;
  source.InitializePlugin();
  source.Arp().pattern = 9;
  NXmlElement root("Orvelasettings");
  source.Store(Saving(root));
  StatePlugin plugin;
  plugin.InitializePlugin();
  plugin.Arp().failure = FakeArpeggiator::kNException;
  plugin.Store(Loading(root));
  // The load itself does not throw. The text of the exception is collected, one line for each
  // failed block, for the caller to show.
  EXPECT_EQ(plugin.GetLoadMessage(), NString("Arp gone.\n"));
}

TEST_F(NAudioPluginStateTest, ABlockThatThrowsEndsOnlyItself) {
  StatePlugin source;
  source.InitializePlugin();
  source.GetSharedRecord().maxLFOBlockSize = 64;
  source.Modulator(0).enabledLink = true;
  source.Modulator(0).depth = 3;
  NXmlElement root("Orvelasettings");
  source.Store(Saving(root));

  // Static, so the observer lambda can reach it without a capture. It keeps its content when the
  // test is repeated, hence the clear.
  static std::vector<std::string> logged;
  logged.clear();
  // The observer is global. The previous one is kept and put back after the loop, or later
  // failures would still end up in this list.
  const auto previous =
      SetSystemExceptionObserver([](const NString& text) { logged.push_back(Printable(text)); });
  for (const bool system : {false, true}) {
    StatePlugin plugin;
    plugin.InitializePlugin();
    plugin.Arp().failure = system ? FakeArpeggiator::kSystem : FakeArpeggiator::kNException;
    plugin.Store(Loading(root));
    // One value is read before the failing block and one after it; both must arrive, so the
    // failure ends neither the pass nor the load.
    EXPECT_EQ(plugin.Modulator(0).depth, 3);                 // before the block
    EXPECT_EQ(plugin.GetSharedRecord().maxLFOBlockSize, 64); // after it
  }
  SetSystemExceptionObserver(previous);
  // Two loads failed but only one line was logged: the observer hears of system exceptions, not of
  // an NException.
  EXPECT_EQ(logged, std::vector<std::string>{"SYSTEM EXCEPTION! NAudioPlugin::StoreArp"});
}

} // namespace

namespace {

// Committed documents must keep loading as they did when they were written.
std::string DataPath(const char* name) {
  return std::string(PLUGIN_TEST_DATA) + "/" + name;
}

// Loads the committed document name into plugin, as the host's chunk would.
void LoadDocument(StatePlugin& plugin, const char* name) {
  NXmlElement root;
  root.LoadFromFile(NString::FromAnsi(DataPath(name).c_str()));
  // Goes through StoreSettings, so the file is read with the same two passes as the documents
  // built in memory.
  plugin.StoreSettings(Loading(root));
}

// The values are those SetEverything gives. A mismatch here, while the round trip above still
// passes, means that saving and loading changed together and documents already written no longer
// load.
TEST_F(NAudioPluginStateTest, TheCommittedChunkLoadsItsValues) {
  StatePlugin plugin;
  plugin.InitializePlugin();
  LoadDocument(plugin, "OrvelaState.nbx");
  EXPECT_NEAR(plugin.drive.GetNormalized(), 0.75, 1e-9);
  EXPECT_EQ(plugin.Multi(0).mode, 3);
  EXPECT_EQ(plugin.Multi(0).amount, 5);
  EXPECT_EQ(plugin.Multi(2).mode, 7);
  EXPECT_EQ(plugin.Modulator(1).shape, 2);
  EXPECT_EQ(plugin.Modulator(1).depth, 4);
  EXPECT_FALSE(plugin.AreModulatorsEnabled());
  EXPECT_EQ(plugin.Arp().pattern, 9);
  EXPECT_TRUE(plugin.Lock().IsEnabled());
  ASSERT_EQ(plugin.Links().links.size(), 1u);
  EXPECT_EQ(Printable(plugin.Links().links[0]->name), "Drive amount");
  EXPECT_TRUE(plugin.GetKeepControllersOnPresetLoad());
  EXPECT_EQ(plugin.GetChannelMode(), 3);
  EXPECT_TRUE(plugin.IsBypassed());
  EXPECT_FALSE(plugin.GetGlobalOptions().sleepOnSilence);
  EXPECT_EQ(plugin.GetOversamplingNormal().GetValue().GetIndex(), 3);
  EXPECT_EQ(plugin.GetControllerMap()[15], 64);
  EXPECT_TRUE(plugin.GetControllerFlags()[4]);
  EXPECT_EQ(plugin.GetSharedRecord().maxLFOBlockSize, 64);
  EXPECT_FALSE(plugin.IsSampleAccurate());
}

TEST_F(NAudioPluginStateTest, TheCommittedOlderDocumentLoadsItsValues) {
  StatePlugin plugin;
  plugin.InitializePlugin();
  // The file has no settings for this multiparameter, so the 4 has to fall back to 0, as it does
  // with the current form.
  plugin.Multi(0).mode = 4;
  LoadDocument(plugin, "OrvelaOldSettings.xml");
  // A position of 0.25 is (-12 + 24) / 48.
  EXPECT_NEAR(plugin.drive.GetNormalized(), 0.25, 1e-9);              // "parameterDriveamt" -12 dB
  EXPECT_EQ(plugin.GetChannelMode(), 11);                             // "EnableSurroundProcessing"
  EXPECT_EQ(plugin.GetOversamplingNormal().GetValue().GetIndex(), 8); // factor 10 loads 16
  EXPECT_FALSE(plugin.GetGlobalOptions().sleepOnSilence);
  EXPECT_EQ(plugin.GetControllerMap()[1], 74);
  EXPECT_EQ(plugin.GetSharedRecord().maxLFOBlockSize, 128);
  EXPECT_EQ(plugin.Multi(1).mode, 2);
  EXPECT_EQ(plugin.Multi(1).amount, 3);
  EXPECT_EQ(plugin.Multi(1).settingsFlags, 0u); // the older key form
  EXPECT_EQ(plugin.Multi(0).mode, 0);
  EXPECT_EQ(plugin.Modulator(0).shape, 5);
}

} // namespace

namespace {

// Records what the plug-in asks of its window.
struct RecordingWindow : NPluginEditorWindow {
  explicit RecordingWindow(std::vector<std::string>& calls, bool shown)
      : calls(calls), shown(shown) {}
  bool IsShown() const override { return shown; }
  void Repaint() override { calls.push_back("repaint"); }
  void Relayout() override { calls.push_back("relayout"); }
  void HoldRepaints(bool hold) override { calls.push_back(hold ? "hold" : "release"); }
  // Only a reference: the list belongs to the test and must outlive the window, which the plug-in
  // owns.
  std::vector<std::string>& calls;
  bool shown;
};

TEST_F(NAudioPluginStateTest, TheEditorIsAskedOnlyWhileShown) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    // Declared before the plug-in and so destroyed after it, which keeps the window's reference
    // valid to the end.
    std::vector<std::string> calls;
    StatePlugin plugin;
    plugin.InitializePlugin();
    plugin.SetEditorWindow(std::make_unique<RecordingWindow>(calls, shown));
    // A repaint is requested only while the editor is shown. The set-up that follows holds and
    // releases repaints in either case, but asks for a new layout only when shown.
    plugin.UpdateEditor();
    plugin.SetupGUI();
    const std::vector<std::string> expected =
        shown ? std::vector<std::string>{"repaint", "hold", "release", "relayout"}
              : std::vector<std::string>{"hold", "release"};
    EXPECT_EQ(calls, expected);
  }
}

TEST_F(NAudioPluginStateTest, AChildItemIsAnOwnParameter) {
  StatePlugin plugin;
  plugin.InitializePlugin();
  plugin.drive.SetNormalized(0.75);
  NXmlElement root("Orvelasettings");
  EXPECT_TRUE(plugin.StoreChildItem(plugin.drive, Saving(root)));
  // The bypass parameter belongs to the base class and is turned down. Nothing may be written for
  // it, which the single key below confirms.
  EXPECT_FALSE(plugin.StoreChildItem(plugin.GetBypassParameter(), Saving(root)));
  EXPECT_EQ(KeysOf(root), std::vector<std::string>{"#Driveamt"});
}

} // namespace

namespace {

// Audio blocks and edits go on while a host saves: the save waits for
// neither the processing nor the parameter lock, and passes a reader of the
// registry.
TEST_F(NAudioPluginStateTest, ASaveTakesNoLockTheAudioOrTheEditsHold) {
  StatePlugin plugin;
  plugin.InitializePlugin();
  SetEverything(plugin);
  std::promise<void> held, saved;
  std::thread holder([&] {
    NScopedLock processing(plugin.GetProcessingLock(), true, true);
    NScopedLock parameter(plugin.GetParameterLock(), true, true);
    // Reported only after both locks are taken, so the save cannot start before them.
    held.set_value();
    saved.get_future().wait_for(std::chrono::seconds(60));
  });
  held.get_future().wait();
  NXmlElement root("Orvelasettings");
  // This thread keeps the registry lock as a reader while the save runs on another one; a save
  // that wanted it exclusively would never get past.
  NTriedLock registry(plugin.GetRegistryLock());
  // The launch policy matters: a deferred task would run only in wait(), and wait_for would never
  // report it as ready.
  auto save = std::async(std::launch::async, [&] { plugin.StoreSettings(Saving(root)); });
  // Only a save that waits for the holder reaches the deadline; the holder outlasts it.
  EXPECT_EQ(save.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  // Released before the joins: a save that did wait for the holder can then finish, and the test
  // fails on the deadline instead of hanging.
  saved.set_value();
  holder.join();
  save.wait();
  // All five blocks are there, so the save did not get by without the locks by skipping something.
  EXPECT_EQ(SubItemsOf(root).size(), 5u);
}

} // namespace
