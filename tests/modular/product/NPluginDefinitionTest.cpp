/*
 * Builds definitions in memory, sets attributes on their root element and checks what reading them
 * yields. The reads go two ways: ReadProductOptions and the one-attribute readers take settings
 * from the root itself, while ReadPresetSystems walks "presetid" elements and asks a callback for
 * the modules they name. Preset system 0 exists before anything is read, so declared systems start
 * at index 1. The remaining tests cover deletion of the engines a definition holds and the
 * separate feature options, which read from an element of the same kind.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/containers/NException.h"
#include "dsp/spectral/NTunerFeed.h"
#include "modular/product/NPluginDefinition.h"
#include "multiband/analyzer/NSpectrumAnalyzer.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/object/NProductFeatureOptions.h"

namespace plugindefinitiontest {

NString Text(const char* text) {
  return NString::FromAnsi(text);
}

// The length comes from the buffer's size, so the copy doesn't depend on a terminating zero. The
// buffer is held in a local because the string constructor copies from its data.
std::string Utf8(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

// The message of the NException f raises ("" when it raises none).
template <class F>
std::string RaisedMessage(F&& f) {
  // Another exception type passes through and fails the calling test. A call that raises nothing
  // yields "", which differs from the messages the tests expect.
  try {
    f();
  } catch (NException& error) {
    return Utf8(error.GetMessage());
  }
  return "";
}

// A plug-in with nothing but a name. It receives configuration in the option tests and serves as a
// lookup target, told apart by address, in the preset system tests.
class PlainPlugin : public NAudioPlugin {
public:
  PlainPlugin() : NAudioPlugin(Text("Plain")) {}
};

TEST(NPluginDefinitionTest, AFreshDefinitionHoldsTheDefaultPresetSystemAlone) {
  NPluginDefinition definition;
  EXPECT_EQ(Utf8(definition.GetRoot().GetName()), "plugin");
  // An assertion rather than an expectation, since the lines below index system 0.
  ASSERT_EQ(definition.GetPresetSystemCount(), 1);
  EXPECT_TRUE(definition.GetPresetSystemId(0).IsEmpty());
  for (int32_t slot = 0; slot < 2; ++slot) {
    EXPECT_EQ(Utf8(definition.CopyPresetText(false, slot, 0)), "INIT");
    EXPECT_TRUE(definition.CopyPresetText(true, slot, 0).IsEmpty());
    // Index 1 is one past the sole system, so both the folder and the name lookup must raise.
    for (const bool folder : {false, true})
      EXPECT_THROW(definition.CopyPresetText(folder, slot, 1), NException);
    EXPECT_EQ(definition.GetSnapshot(slot).Count(), 0);
    EXPECT_EQ(Utf8(definition.GetButtonValue(slot).GetId()), "value");
  }
  EXPECT_EQ(definition.GetCurrentSlot(), 0);
  EXPECT_FALSE(definition.AreSnapshotsInitialised());
  EXPECT_FALSE(definition.AreEnginesPresent());
  EXPECT_EQ(definition.GetOversamplingChoice().GetMin(), 0);
  EXPECT_EQ(definition.GetOversamplingChoice().GetValue(), 0);
  for (int32_t i = 0; i < NPluginDefinition::kEngineSlots; ++i) {
    EXPECT_EQ(definition.GetAnalyzers().Get(i), nullptr);
    EXPECT_EQ(definition.GetTuners().Get(i), nullptr);
  }
  EXPECT_TRUE(definition.GetStoredModules().empty());
}

// Adds one to an outside counter when deleted. The destructor overrides the one of Display, so a
// delete through a base pointer still counts. The counter must outlive the object.
template <class Display>
struct Counted : Display {
  explicit Counted(int* deletions) : deletions(deletions) {}
  ~Counted() override { ++*deletions; }
  int* deletions;
};
using CountedAnalyzer = Counted<NSpectrumAnalyzer>;
using CountedTuner = Counted<NTunerFeed>;

// The filled slots lie apart with empty ones between them, so the clean-up has to cope with null
// entries as well as engines.
TEST(NPluginDefinitionTest, PartlyFilledEngineTablesAreDeletedOnceEach) {
  int analyzerDeletions = 0, tunerDeletions = 0;
  {
    // The inner scope ends the definition before the totals are checked; the counters stand
    // outside it because the destructors write to them.
    NPluginDefinition definition;
    definition.GetAnalyzers().Replace(0, new CountedAnalyzer(&analyzerDeletions));
    definition.GetAnalyzers().Replace(7, new CountedAnalyzer(&analyzerDeletions));
    definition.GetAnalyzers().Replace(15, new CountedAnalyzer(&analyzerDeletions));
    definition.GetTuners().Replace(3, new CountedTuner(&tunerDeletions));
    // A replaced engine goes at once.
    definition.GetTuners().Replace(3, new CountedTuner(&tunerDeletions));
    // The first tuner is gone while its successor is still held. The end of the scope deletes that
    // one, which makes 2.
    EXPECT_EQ(tunerDeletions, 1);
  }
  EXPECT_EQ(analyzerDeletions, 3);
  EXPECT_EQ(tunerDeletions, 2);
}

// The highest choice is the rounded-down base 2 logarithm of the maximum: 24 lies between 16 and
// 32 and gives 4, 5 lies between 4 and 8 and gives 2. Zero and negative maxima have no logarithm
// and give 0.
TEST(NPluginDefinitionTest, TheOversamplingChoiceRunsToTheWholePartOfLog2) {
  const std::pair<const char*, int32_t> cases[] = {{"1", 0},  {"2", 1},  {"5", 2}, {"8", 3},
                                                   {"16", 4}, {"24", 4}, {"0", 0}, {"-4", 0}};
  for (const auto& [maximum, choices] : cases) {
    NPluginDefinition definition;
    definition.GetRoot().SetAttribute("maxoversampling", NVariant(Text(maximum)));
    PlainPlugin plugin;
    // Asks for 4 before the read, so a smaller new maximum must also bring the value down: with
    // "5" it may be at most 2 afterwards.
    definition.GetOversamplingChoice().SetValue(4);
    definition.ReadProductOptions(plugin);
    EXPECT_EQ(definition.GetOversamplingChoice().GetMax(), choices) << maximum;
    EXPECT_EQ(definition.GetOversamplingChoice().GetMin(), 0) << maximum;
    EXPECT_LE(definition.GetOversamplingChoice().GetValue(), choices) << maximum;
  }
}

TEST(NPluginDefinitionTest, ProductOptionsSizeTheSnapshotsAndReadTheirDefaults) {
  NPluginDefinition definition;
  PlainPlugin plugin;
  // A leftover entry, so that a count of 0 after the read proves the list was emptied and not
  // merely left alone.
  definition.GetSnapshot(0).Add(5.0);
  definition.ReadProductOptions(plugin);
  EXPECT_EQ(definition.GetSnapshot(0).Count(), 0); // no "publicmulti": 0
  // Without "maxoversampling" the top choice is 3, the same as an explicit "8" gives.
  EXPECT_EQ(definition.GetOversamplingChoice().GetMax(), 3);
  EXPECT_TRUE(plugin.Config().resizableEditor);

  definition.GetRoot().SetAttribute("publicmulti", NVariant(Text("56")));
  definition.GetRoot().SetAttribute("resizable", NVariant(Text("0")));
  // Stands at index 0 when the list grows to 56 entries. The loop below expects 0.0 there too, so
  // growing must clear old values and not just append.
  definition.GetSnapshot(1).Add(7.0);
  definition.ReadProductOptions(plugin);
  for (int32_t slot = 0; slot < 2; ++slot) {
    ASSERT_EQ(definition.GetSnapshot(slot).Count(), 56);
    for (int32_t i = 0; i < 56; ++i)
      EXPECT_EQ(definition.GetSnapshot(slot)[i], 0.0);
  }
  EXPECT_FALSE(plugin.Config().resizableEditor);
}

// The attributes change between the two groups of checks with no ReadProductOptions call, so these
// readers must look at the root at the time of the call.
TEST(NPluginDefinitionTest, TheOneAttributeReadersHaveTheirDefaults) {
  NPluginDefinition definition;
  NXmlElement& root = definition.GetRoot();
  EXPECT_EQ(ReadPublicMultiCount(root), 0);
  EXPECT_EQ(ReadPresetFoldersOption(root), 1);
  EXPECT_TRUE(definition.UsesPresetFolders());
  EXPECT_FALSE(definition.GetPresetFoldersShow());
  root.SetAttribute("publicmulti", NVariant(Text("56")));
  root.SetAttribute("presetfolders", NVariant(Text("0")));
  root.SetAttribute("presetfoldersshow", NVariant(Text("1")));
  EXPECT_EQ(ReadPublicMultiCount(root), 56);
  EXPECT_EQ(ReadPresetFoldersOption(root), 0);
  EXPECT_FALSE(definition.UsesPresetFolders());
  EXPECT_TRUE(definition.GetPresetFoldersShow());
}

// Reading overwrites the starting values even where the element has no attribute: 4 and 32 become
// 1 and 0, and the flags go off. Starting values therefore don't survive as defaults.
TEST(NProductFeatureOptionsTest, ReadReplacesTheBaseValuesByTheDefinitionOrItsDefaults) {
  NProductFeatureOptions options; // the plug-in core's values
  EXPECT_TRUE(options.oscAutomateStepSequencer);
  EXPECT_EQ(options.modularExMods, 4);
  EXPECT_EQ(options.modularExMPs, 32);
  NXmlElement definition(Text("plugin"));
  options.Read(definition);
  for (const bool on : {options.oscAutomateStepSequencer, options.oscAutomateCustomShape,
                        options.oscAutomateTransform, options.oscAutomateShapeHarmonics,
                        options.oscAutomateHarmonics, options.modulatorAutomateShape,
                        options.dynamicsAutomateCustomShape, options.dynamicsAutomateEq})
    EXPECT_FALSE(on);
  EXPECT_EQ(options.modularExMods, 1);
  EXPECT_EQ(options.modularExMPs, 0);

  definition.SetAttribute("OscAutomateTransform", NVariant(Text("1")));
  // A "2" switches the flag on as "1" does.
  definition.SetAttribute("DynamicsAutomateEq", NVariant(Text("2")));
  definition.SetAttribute("ModularExMods", NVariant(Text("3")));
  // Negative counts pass through unchanged; a user of this value must expect them.
  definition.SetAttribute("ModularExMPs", NVariant(Text("-5")));
  options.Read(definition);
  EXPECT_TRUE(options.oscAutomateTransform);
  EXPECT_TRUE(options.dynamicsAutomateEq);
  EXPECT_FALSE(options.oscAutomateHarmonics);
  EXPECT_EQ(options.modularExMods, 3);
  EXPECT_EQ(options.modularExMPs, -5);
}

// A definition with "presetid" elements and a finder over named fake modules.
class PresetSystemsTest : public ::testing::Test {
protected:
  // Adds one preset system to the root. A null name or null modules leaves that attribute out
  // altogether, which differs from an empty one; the numbers become the element's own value.
  NXmlElement& Declare(const char* name, const char* numbers, const char* modules = nullptr) {
    NXmlElement& system = definition.GetRoot().AddSubItem(Text("presetid"));
    if (name) system.SetAttribute("name", NVariant(Text(name)));
    system.GetValue() = NVariant(Text(numbers));
    if (modules) system.SetAttribute("Modules", NVariant(Text(modules)));
    return system;
  }
  // The count is the highest parameter number a declaration may use, so 12 is accepted and 13
  // raises. The callback compares ids without case and counts lookups before it knows whether they
  // succeed.
  void Read(int32_t multiParameterCount = 12) {
    definition.ReadPresetSystems(multiParameterCount, [this](const NString& id) -> NAudioPlugin& {
      ++lookups;
      if (EqualsNoCase(id, Text("Saturator 1"))) return saturator;
      if (EqualsNoCase(id, Text("Limiter 1"))) return limiter;
      NString message = Text("Module with id ");
      message.Append(id).Append(Text(" has not been found."));
      // Raising is the sole way out for an unknown id, since the callback returns a reference and
      // has no null to give back.
      NException::Raise(message);
    });
  }
  std::vector<int32_t> Numbers(int32_t system) const {
    const auto& list = definition.GetPresetSystemMultiParameters(system);
    return std::vector<int32_t>(list.Items(), list.Items() + list.Count());
  }

  NPluginDefinition definition;
  PlainPlugin saturator, limiter;
  int lookups = 0;
};

// Numbers are declared from 1 and stored from 0, so "3, 5 ,,12" becomes 2, 4, 11. Trailing letters
// after the digits are ignored: "12a" counts as 12 and is stored as 11.
TEST_F(PresetSystemsTest, PiecesAreTrimmedBlankOnesSkippedAndModulesFound) {
  Declare("Drive", "3, 5 ,,12", " Saturator 1 , limiter 1");
  Declare("Ends", "1,12a");
  Read();
  ASSERT_EQ(definition.GetPresetSystemCount(), 3);
  EXPECT_EQ(Utf8(definition.GetPresetSystemId(1)), "Drive");
  EXPECT_EQ(Numbers(1), (std::vector<int32_t>{2, 4, 11}));
  EXPECT_EQ(Numbers(2), (std::vector<int32_t>{0, 11}));
  const auto& modules = definition.GetPresetSystemModules(1);
  ASSERT_EQ(modules.size(), 2u);
  EXPECT_EQ(Utf8(modules[0].name), "Saturator 1");
  EXPECT_EQ(modules[0].module, &saturator);
  EXPECT_EQ(modules[0].presets, 1);
  // The stored name keeps the spelling of the declaration, although the lookup matched it to
  // "Limiter 1".
  EXPECT_EQ(Utf8(modules[1].name), "limiter 1");
  EXPECT_EQ(modules[1].module, &limiter);
  EXPECT_TRUE(definition.GetPresetSystemModules(2).empty());
  for (int32_t slot = 0; slot < 2; ++slot) {
    EXPECT_EQ(Utf8(definition.CopyPresetText(false, slot, 2)), "INIT");
    EXPECT_TRUE(definition.CopyPresetText(true, slot, 2).IsEmpty());
  }
}

// Both systems are added, at indexes 1 and 2, but a search by name stops at 1 whatever the
// spelling. The empty id finds the default system.
TEST_F(PresetSystemsTest, IdsAreFoundWithoutCaseTheFirstOfEqualsWinning) {
  Declare("Drive", "1");
  Declare("DRIVE", "2");
  Read();
  EXPECT_EQ(definition.FindPresetSystem(Text("drive")), 1);
  EXPECT_EQ(definition.FindPresetSystem(Text("DRIVE")), 1);
  EXPECT_EQ(definition.FindPresetSystem(NString()), 0);
  // One letter too few and one character too many both raise, so the whole id is compared and not
  // a prefix.
  EXPECT_EQ(RaisedMessage([&] { definition.FindPresetSystem(Text("Driv")); }),
            "Unknown preset ID.");
  EXPECT_EQ(RaisedMessage([&] { definition.FindPresetSystem(Text("Drive2")); }),
            "Unknown preset ID.");
}

// With 12 parameters the numbers 0, -3 and 13 are out of range and "x" has no digits. Blank pieces
// are skipped among numbers but are an error among modules, in the middle as well as at the end.
TEST_F(PresetSystemsTest, BadDeclarationsRaiseAndAddNoSystem) {
  const struct {
    const char* name;
    const char* numbers;
    const char* modules;
    const char* message;
  } cases[] = {
      {"S", "0", nullptr, "Incorrect preset system settings."},
      {"S", "-3", nullptr, "Incorrect preset system settings."},
      {"S", "13", nullptr, "Incorrect preset system settings."},
      {"S", "x", nullptr, "Incorrect preset system settings."},
      {"S", "1", "Saturator 1,,Limiter 1", "Incorrect preset system settings."},
      {"S", "1", "Saturator 1, ", "Incorrect preset system settings."},
      {"S", "1", "Delay 1", "Module with id Delay 1 has not been found."},
      {nullptr, "1", nullptr, "Could not find required attribute (name)."},
  };
  for (const auto& c : cases) {
    // Drops the declaration of the previous case, which would otherwise raise first and hide the
    // one under test.
    definition.GetRoot().DeleteSubItems();
    Declare(c.name, c.numbers, c.modules);
    EXPECT_EQ(RaisedMessage([&] { Read(); }), c.message) << c.numbers << " " << c.modules;
    // What remains is the default system, so a failed read leaves no half-made entry behind.
    EXPECT_EQ(definition.GetPresetSystemCount(), 1);
  }
}

TEST_F(PresetSystemsTest, NoDeclarationLeavesTheDefaultSystemAlone) {
  Read();
  EXPECT_EQ(definition.GetPresetSystemCount(), 1);
  // The callback must not run when no modules are declared.
  EXPECT_EQ(lookups, 0);
}

} // namespace plugindefinitiontest
