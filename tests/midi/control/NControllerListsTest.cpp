// The binding lists in the plug-in's state and presets, with their flags,
// and their parameters in the registry.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BindingTestSupport.h"
#include "TestText.h"
#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"

namespace {

using namespace bindingtest;

// Siblings are followed from First() through Next(), so the names come out in document order and
// an element without sub-items gives an empty vector. Comparing the whole vector catches a surplus
// element as well as a missing one.
std::vector<std::string> SubItemsOf(const NXmlElement& element) {
  std::vector<std::string> names;
  for (const NXmlElement* sub = element.GetSubItems().First(); sub; sub = sub->Next())
    names.push_back(Printable(sub->GetName()));
  return names;
}

// Builds the documents in memory and loads them back, so a test can inspect, edit or reuse what
// was saved between the two steps.
class NControllerListsTest : public BindingTest {
protected:
  // The preset mark is a flag on the root element and not an argument of Store, so it has to be
  // set before the call. It then stays with the document, which is why Load needs no preset
  // parameter.
  static std::unique_ptr<NXmlElement> Save(BindingPlugin& plugin, bool preset = false) {
    auto root = std::make_unique<NXmlElement>("Bindingssettings");
    root->SetFlags(preset ? 1 : 0);
    plugin.Store(NStoreContext{NStoreContext::kWrite, root.get()});
    return root;
  }
  // The root is not const: reading may add a group to the document for a while and take it out
  // again, as the last test here checks.
  static void Load(BindingPlugin& plugin, NXmlElement& root) {
    plugin.Store(NStoreContext{0, &root});
  }
  // Every binding of both lists away from its defaults, on "Drive".
  static void Scramble(BindingPlugin& plugin) {
    // One index serves both lists, so the note controllers must be at least as many as the MIDI
    // ones.
    for (size_t i = 0; i < plugin.GetMIDIControllers().size(); ++i) {
      Bind(plugin, i, "Drive", 90).SetFullRange(2);
      BindNote(plugin, i, "Drive", NNoteController::kSwitch);
    }
  }
};

// Bindings are stored sparsely, under their index: with only binding 1 targeted, "Controller1" is
// written and 0 and 2 leave no trace. Loading must therefore reset whatever the document does not
// mention, or old bindings would survive beside the loaded one.
TEST_F(NControllerListsTest, OnlyATargetedBindingIsWritten) {
  auto source = MakePlugin(3);
  Bind(*source, 1, "Cutoff", 7).SetChannel(5);
  const auto saved = Save(*source);
  NXmlElement& root = *saved;
  // The note controllers get no group of their own here, since none of them has a target.
  EXPECT_EQ(SubItemsOf(root), std::vector<std::string>{"Controllers"});
  NXmlElement& group = root.GetRequiredSubItem(NString("Controllers"));
  EXPECT_EQ(SubItemsOf(group), std::vector<std::string>{"Controller1"});
  EXPECT_EQ(group.GetAttributes().First(), nullptr); // both flags at their defaults

  auto copy = MakePlugin(3);
  Scramble(*copy);
  Load(*copy, root);
  // Scramble had put these on "Drive" with source 90, so -1 and 0 can only come from the reset
  // during the load.
  EXPECT_EQ(copy->Controller(0).GetTargetIndex(), -1);
  EXPECT_EQ(copy->Controller(2).GetTargetIndex(), -1);
  EXPECT_EQ(copy->Controller(2).GetSourceItem(), 0);
  EXPECT_EQ(copy->Controller(1).GetTargetIndex(), copy->GetParameterIndex(&copy->cutoff));
  EXPECT_EQ(copy->Controller(1).GetChannel(), 5);
  EXPECT_EQ(copy->NoteController(0).GetTargetIndex(), -1);
  EXPECT_EQ(copy->NoteController(0).GetMode(), NNoteController::kLogarithmic);
}

// The two switches sit on the root and are written even when off, unlike the flags on the
// "Controllers" group, which are left out at their defaults.
TEST_F(NControllerListsTest, WithoutBindingsOnlyTheTwoSwitchesAreWritten) {
  auto plugin = MakePlugin(0);
  plugin->SetNoteControllersEnabled(true);
  const auto saved = Save(*plugin);
  NXmlElement& root = *saved;
  EXPECT_TRUE(SubItemsOf(root).empty());
  EXPECT_EQ(root.GetRequiredAttribute("ControllersEnabled").ToInt(), 0);
  EXPECT_EQ(root.GetRequiredAttribute("NoteControllersEnabled").ToInt(), 1);
}

// The default depends on where it is applied: a new plug-in starts with controllers off, but a
// document that lacks the attribute switches them on. Using one default for both would silence the
// bindings of such documents.
TEST_F(NControllerListsTest, ControllersEnabledIsOffWhenNewAndOnFromADocumentWithoutIt) {
  auto plugin = MakePlugin(3);
  EXPECT_FALSE(plugin->AreControllersEnabled());
  EXPECT_TRUE(plugin->IsSingleChannel());
  const auto saved = Save(*plugin);
  NXmlElement& root = *saved;
  EXPECT_EQ(root.GetRequiredAttribute("ControllersEnabled").ToInt(), 0);
  root.RemoveAttribute("ControllersEnabled");
  // Both flags are moved away from the expected result first, so the load has to set them and
  // cannot pass by leaving them alone.
  plugin->SetSingleChannel(false);
  plugin->SetNoteControllersEnabled(true);
  Load(*plugin, root);
  EXPECT_TRUE(plugin->AreControllersEnabled());
  EXPECT_TRUE(plugin->IsSingleChannel());
  EXPECT_FALSE(plugin->AreNoteControllersEnabled());
}

// The number of bindings and the number of registered parameters are separate limits: all 40
// bindings are stored and work, while parameters exist for numbers 1 to 32 of each list.
TEST_F(NControllerListsTest, FortyBindingsStoreAndThirtyTwoOfEachRegister) {
  auto source = MakePlugin(40);
  const NString group("MIDI controllers - ");
  const int32_t enabled = source->FindParameter(NString("MIDI controllers - 32 Enabled"));
  ASSERT_GE(enabled, 0);
  EXPECT_EQ(source->GetParameterRecord(enabled).parameter->GetHostOrder(), 73);
  const int32_t controller = source->FindParameter(NString("MIDI controllers - 1 Controller"));
  ASSERT_GE(controller, 0);
  EXPECT_EQ(source->GetParameterRecord(controller).parameter->GetHostOrder(), 121100);
  // Order within a binding, then the note controllers after all MIDI ones.
  const char* const order[] = {"MIDI controllers - 1 Enabled",  "MIDI controllers - 1 Value",
                               "MIDI controllers - 1 MaxValue", "MIDI controllers - 1 Range",
                               "MIDI controllers - 1 Invert",   "MIDI controllers - 1 Controller",
                               "MIDI controllers - 2 Enabled"};
  // Each name must have the index right after the one before it. The last step goes from binding
  // 1's "Controller" to binding 2's "Enabled", so there is no gap between bindings either.
  for (int32_t i = 1; i < 7; ++i)
    EXPECT_EQ(source->FindParameter(NString::FromAnsi(order[i])),
              source->FindParameter(NString::FromAnsi(order[i - 1])) + 1)
        << order[i];
  const int32_t shift = source->FindParameter(NString("MIDI note controllers - 32 Shift"));
  ASSERT_GE(shift, 0);
  EXPECT_EQ(source->GetParameterRecord(shift).parameter->GetHostOrder(), 110000);
  EXPECT_GT(source->FindParameter(NString("MIDI note controllers - 1 Enabled")),
            source->FindParameter(NString("MIDI controllers - 32 Controller")));
  // A name of an older version still finds its parameter.
  EXPECT_EQ(source->TranslateOldParameterName(
                NString("MIDI note controllers - Note controller 1 Enabled")),
            source->FindParameter(NString("MIDI note controllers - 1 Enabled")));
  // 33 is the first number past the limit; a negative index means that no such parameter was
  // found.
  for (const char* missing : {"MIDI controllers - 33 Enabled", "MIDI note controllers - 33 Shift"})
    EXPECT_LT(source->FindParameter(NString::FromAnsi(missing)), 0) << missing;

  // Index 39 is the fortieth binding, which has no parameters of its own, so its settings can come
  // back only through the stored bindings.
  Bind(*source, 39, "Cutoff", 74);
  BindNote(*source, 39, "Drive", NNoteController::kVelocity);
  const auto saved = Save(*source);
  NXmlElement& root = *saved;
  auto copy = MakePlugin(40);
  Load(*copy, root);
  EXPECT_EQ(copy->Controller(39).GetSourceItem(), 74);
  EXPECT_EQ(copy->Controller(39).GetTargetIndex(), copy->GetParameterIndex(&copy->cutoff));
  EXPECT_EQ(copy->NoteController(39).GetMode(), NNoteController::kVelocity);
  copy->SetControllersEnabled(true);
  copy->Send({0xB0, 74, 127});
  EXPECT_DOUBLE_EQ(copy->cutoff.GetNormalized(), 1); // bindings past 32 work
}

// The keep flag that counts is the one in the loading plug-in, and it holds back only the MIDI
// controllers, and only for a document marked as a preset.
TEST_F(NControllerListsTest, KeptControllersSurviveAPresetButNotAState) {
  auto source = MakePlugin(3);
  Bind(*source, 0, "Drive", 20);
  BindNote(*source, 0, "Drive", NNoteController::kOnOff);
  source->SetControllersEnabled(true);
  const auto presetDocument = Save(*source, true);
  NXmlElement& preset = *presetDocument;
  const auto stateDocument = Save(*source, false);
  NXmlElement& state = *stateDocument;

  auto plugin = MakePlugin(3);
  Bind(*plugin, 0, "Cutoff", 7);
  Bind(*plugin, 2, "Cutoff", 9);
  plugin->SetKeepControllersOnPresetLoad(true);
  plugin->SetControllersEnabled(false);
  // Kept bindings are not read from the preset, yet their target index is looked up again by
  // parameter name. Without that step, the -5 would remain and the binding would move nothing.
  plugin->Controller(0).SetTargetIndex(-5); // refreshed from its name
  Load(*plugin, preset);
  EXPECT_EQ(plugin->Controller(0).GetSourceItem(), 7);
  EXPECT_EQ(plugin->Controller(0).GetTargetIndex(), plugin->GetParameterIndex(&plugin->cutoff));
  EXPECT_EQ(plugin->Controller(2).GetSourceItem(), 9);
  // The preset was saved with controllers on, so staying off shows that the switch is kept
  // together with the bindings.
  EXPECT_FALSE(plugin->AreControllersEnabled());
  EXPECT_TRUE(plugin->GetKeepControllersOnPresetLoad());
  // The note controllers are the preset's.
  EXPECT_EQ(plugin->NoteController(0).GetMode(), NNoteController::kOnOff);
  EXPECT_EQ(plugin->NoteController(0).GetTargetIndex(), plugin->GetParameterIndex(&plugin->drive));

  Load(*plugin, state); // a whole state replaces them, and the flag with them
  EXPECT_EQ(plugin->Controller(0).GetSourceItem(), 20);
  EXPECT_EQ(plugin->Controller(2).GetTargetIndex(), -1);
  EXPECT_TRUE(plugin->AreControllersEnabled());
  EXPECT_FALSE(plugin->GetKeepControllersOnPresetLoad());

  plugin->SetKeepControllersOnPresetLoad(false);
  // The preset holds only binding 0, so binding 2 is set again to give the load something to
  // clear.
  Bind(*plugin, 2, "Cutoff", 9);
  Load(*plugin, preset); // without the flag a preset replaces them too
  EXPECT_EQ(plugin->Controller(2).GetTargetIndex(), -1);
}

// The flag is written on the "Controllers" group but is also accepted on the root, so both places
// must stay readable.
TEST_F(NControllerListsTest, TheKeepFlagTravelsInsideControllersAndLoadsFromOlderStates) {
  auto plugin = MakePlugin(3);
  plugin->SetKeepControllersOnPresetLoad(true);
  plugin->SetSingleChannel(false);
  const auto saved = Save(*plugin);
  NXmlElement& root = *saved;
  EXPECT_FALSE(root.HasAttribute("DoNotLoadFromPresets"));
  NXmlElement& group = root.GetRequiredSubItem(NString("Controllers"));
  EXPECT_EQ(group.GetRequiredAttribute("DoNotLoadFromPresets").ToInt(), 1);
  EXPECT_EQ(group.GetRequiredAttribute("SingleChannel").ToInt(), 0);

  // Set the other way before loading, so that true can only have come from the document.
  plugin->SetKeepControllersOnPresetLoad(false);
  Load(*plugin, root);
  EXPECT_TRUE(plugin->GetKeepControllersOnPresetLoad());
  EXPECT_FALSE(plugin->IsSingleChannel());

  NXmlElement older("Bindingssettings"); // saved before the flag moved
  older.SetAttribute("DoNotLoadFromPresets", NVariant(true));
  plugin->SetKeepControllersOnPresetLoad(false);
  Load(*plugin, older);
  EXPECT_TRUE(plugin->GetKeepControllersOnPresetLoad());
  EXPECT_TRUE(older.GetSubItems().First() == nullptr); // the empty group went again
}

} // namespace
