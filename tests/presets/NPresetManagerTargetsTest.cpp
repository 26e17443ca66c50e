// The manager behind a panel's presets and the preset stores of the signal
// generator and the ADSR.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "PresetStoreFixture.h"
#include "core/FakeHomeEnvironment.h"
#include "core/threads/NGlobalLock.h"
#include "core/containers/NVariant.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "params/kinds/NPanelParameter.h"
#include "presets/manager/NPresetManager.h"
#include "signal/adsr/NADSR.h"
#include "signal/generator/NSignalGenerator.h"

namespace {

namespace fs = std::filesystem;

// A store file of the user data folder, with nothing left from other runs.
std::string FreshStoreFile(const std::string& store) {
  const std::string path = FakeHomeEnvironment::gUser + "/" + store + ".presets";
  fs::create_directories(fs::path(path).parent_path());
  fs::remove(path);
  // The copy in the global folder goes too, since a manager reads it when the user's folder has no
  // store.
  fs::remove(FakeHomeEnvironment::gGlobal + "/" + store + ".presets");
  return path;
}

// A store of one preset written by source's Store, named "Pad".
template <class Target>
void WriteOnePresetStore(const std::string& store, Target& source) {
  const std::string path = FreshStoreFile(store);
  // The root is named after the store, for example "NADSRpresets", as in the files a manager
  // saves.
  NXmlElement root(NString::FromAnsi((store + "presets").c_str()));
  NXmlElement& preset = root.AddSubItem(NString("preset"));
  source.Store(NStoreContext(NStoreContext::kWrite, &preset));
  // The name is added after Store has written the settings, so it sits beside them as one more
  // attribute.
  preset.SetAttribute(NXmlKey("name"), NVariant(NString("Pad")));
  root.SaveToFile(NString::FromAnsi(path.c_str()), false);
}

// Switches the global lock to running for the length of each test and back off afterwards, so the
// state does not leak into other tests.
class NPresetManagerTargets : public ::testing::Test {
protected:
  void SetUp() override { NGlobalLock::SetRunning(true); }
  void TearDown() override { NGlobalLock::SetRunning(false); }
};

// Adds nothing to NPresetable: the panel test needs a target to bind to, but looks at the
// manager's current preset and not at loaded settings.
struct Listed : NPresetable {};

TEST_F(NPresetManagerTargets, APanelReloadsItsManagerAndKeepsItsCurrentPreset) {
  std::ofstream(FreshStoreFile("panelslot"))
      << "<r><Directory Name=\"F\"><preset name=\"C\"/></Directory><preset name=\"A\"/></r>";
  Listed target;
  NPanelParameter panel;
  RegisterPanelParameter(panel, nullptr, NString("Panel"), NString("panel"), NString(), false,
                         false);
  auto owned = std::make_unique<NPresetManager>();
  // Taken before the pointer is moved into the panel; the object stays where it is, so the
  // reference remains usable while the panel holds it.
  NPresetManager& manager = *owned;
  manager.SetTarget(&target, NString("panelslot"), nullptr, NString());
  panel.SetPresets(std::move(owned));

  panel.ReloadPresets();
  NPresetManager::PresetList list;
  NPresetManager::ListPresets(manager.GetRoot(), list, true);
  EXPECT_EQ(list.Count(), 2);
  // Presets at the top level are listed before those in folders, although the folder comes first
  // in the file. Two steps from no current preset therefore reach F~C.
  manager.StepPreset(nullptr, 2); // A, then F~C

  NXmlElement document("settings");
  panel.Store(NStoreContext{NStoreContext::kWrite | NStoreContext::kHashKeys, &document}, false);
  // The element is named "#", then the parameter's name "panel", then "PresetManager".
  NXmlElement* info = document.FindSubItem(NString("#panelPresetManager"));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(Attribute(*info, "CurrentPresetID"), "F~C");

  // A second panel with a manager of its own, bound to the same store. It never steps, so its
  // current preset can only come from the document.
  NPanelParameter loaded;
  RegisterPanelParameter(loaded, nullptr, NString("Panel"), NString("panel"), NString(), false,
                         false);
  auto other = std::make_unique<NPresetManager>();
  NPresetManager& reader = *other;
  reader.SetTarget(&target, NString("panelslot"), nullptr, NString());
  loaded.SetPresets(std::move(other));
  // Without kWrite the same call reads from the document instead of writing to it.
  loaded.Store(NStoreContext{NStoreContext::kHashKeys, &document}, false);
  EXPECT_EQ(Printable(reader.GetCurrentPresetPath()), "F~C");
  EXPECT_EQ(Printable(reader.GetCurrentPresetName()), "C");
}

TEST_F(NPresetManagerTargets, TheADSRStoreLoadsAPresetIntoTheEnvelope) {
  NADSR source;
  source.ImmediateRelease = false;
  source.TremoloSync = 16;
  source.ADSRTempoSync = 4;
  WriteOnePresetStore("NADSR", source);

  NADSR adsr;
  NPresetManager manager;
  manager.SetTarget(&adsr, NString("NADSR"), nullptr, NString());
  // With no current preset, a step of 1 loads the first preset of the store, here the only one.
  ASSERT_TRUE(manager.StepPreset(nullptr, 1));
  EXPECT_FALSE(adsr.ImmediateRelease);
  EXPECT_EQ(adsr.TremoloSync, 16);
  EXPECT_EQ(adsr.ADSRTempoSync, 4);
  EXPECT_EQ(Printable(manager.GetCurrentPresetName()), "Pad");
}

TEST_F(NPresetManagerTargets, TheGeneratorStoreSavesAndLoadsTheGeneratorsSettings) {
  NSignalGenerator source;
  source.Invert = 1;
  source.EditShape.Shape = 7.25;
  // The edited shape is committed before the store is written from this generator.
  source.CommitEdit();
  WriteOnePresetStore("NSignalGenerator", source);

  NSignalGenerator generator;
  NPresetManager manager;
  manager.SetTarget(&generator, NString("NSignalGenerator"), nullptr, NString());
  ASSERT_TRUE(manager.StepPreset(nullptr, 1));
  EXPECT_EQ(generator.Invert, 1);
  EXPECT_DOUBLE_EQ(generator.EditShape.Shape, 7.25);

  // A new preset is the generator's own Store.
  NXmlElement preset("preset");
  NString name("Keys");
  // Fills the bare element directly, with no manager or store file involved. Loading it into
  // another generator shows that the settings are complete enough to restore both values.
  ASSERT_TRUE(generator.EditNewPresetInfo(preset, 0, nullptr, true, name));
  NSignalGenerator copy;
  copy.LoadPresetInfo(preset);
  EXPECT_EQ(copy.Invert, 1);
  EXPECT_DOUBLE_EQ(copy.EditShape.Shape, 7.25);
}

} // namespace
