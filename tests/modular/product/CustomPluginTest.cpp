// The product's own operations over its definition and default graph: what
// the host sees, the state keys with the A/B snapshots, presets, the
// definition's error cases, the ceiling's level, the style and the editor.

#include "modular/product/CustomPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "WaitUntil.h"
#include "core/containers/NException.h"
#include "core/module/NModule.h"
#include "graphics/embedded/NImageTable.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modular/NModularModuleType.h"
#include "modular/product/CreatePlugin.h"
#include "multiparams/NMultiParameter.h"
#include "params/kinds/NParameterDouble.h"
#include "platform/os/NMessageBoxStandIn.h"

namespace customplugintest {

std::string Utf8(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

NString Text(const char* text) {
  return NString::FromAnsi(text);
}

std::vector<std::string> gBoxes;

int32_t RecordBox(const NString&, const NString& text, uint32_t) {
  gBoxes.push_back(Utf8(text));
  return kNMessageBoxAnswerOk;
}

// A module whose settings cannot be saved; it loads as any plug-in.
class UnsavableModule : public NAudioPlugin {
public:
  UnsavableModule() : NAudioPlugin(NString("Unsavable")) {}
  // Has the form of a creation function, so that NModularModuleType can take it and CreateModule
  // can build this module like a regular one.
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription&) {
    return std::make_unique<UnsavableModule>();
  }
  void Store(const NStoreContext& context) override {
    // Raises before the base class writes anything. Reading skips this line, so only saves fail.
    if (context.IsWriting()) NException::Raise("Cannot save.");
    NAudioPlugin::Store(context);
  }
};

class CustomPluginTest : public ::testing::Test {
protected:
  void SetUp() override {
    gBoxes.clear();
    mPrevious = SetMessageBoxHandler(RecordBox);
    // Must come before a plug-in is made, because Multi() casts the plug-in's multiparameters to
    // NMultiParameter without a check.
    NMultiParameter::InstallCreator();
  }
  void TearDown() override {
    // The creators are shared by the whole process. Without this reset, the editor creator one
    // test installs would still be there for the next.
    PluginChildCreators() = NPluginChildCreators();
    SetMessageBoxHandler(mPrevious);
  }

  // A product as the host gets it; change edits its definition first.
  template <class Change>
  static std::unique_ptr<CustomPlugin> Make(Change&& change) {
    auto made = CreatePlugin(NPluginDescription{nullptr, Text("Orvela"), NString()});
    std::unique_ptr<CustomPlugin> plugin(static_cast<CustomPlugin*>(made.release()));
    // The edit has to fall between CreatePlugin, which loads the tree, and Initialize, which
    // configures the plug-in from it. A later change to "multi", for example, would miss the
    // configuration.
    change(plugin->Definition().GetRoot());
    plugin->Initialize();
    return plugin;
  }
  static std::unique_ptr<CustomPlugin> Make() {
    return Make([](NXmlElement&) {});
  }
  // A product with a preset system "Finish" over the modules OUT and Limiter 1.
  static std::unique_ptr<CustomPlugin> MakeWithFinishSystem() {
    // The added system comes after the product's own, which has index 0, so tests reach "Finish"
    // as index 1.
    return Make([](NXmlElement& root) {
      NXmlElement& system = root.AddSubItem(Text("presetid"));
      system.SetAttribute("name", NVariant(Text("Finish")));
      system.SetAttribute("Modules", NVariant(Text("OUT, Limiter 1")));
    });
  }

  // Numbers start at 1 as in the definition, while the vector starts at 0: number 57 is element
  // 56.
  static NMultiParameter& Multi(NAudioPlugin& plugin, int32_t number) {
    return static_cast<NMultiParameter&>(*plugin.GetMultiParameters()[number - 1]);
  }
  // Looks the parameter up by its full name on each call. The parameter belongs to a module, so
  // fetch it again after a preset load, which may replace the modules.
  static NParameterDouble& Ceiling(NAudioPlugin& plugin) {
    const int32_t index = plugin.FindParameter(Text("Limiter 1 - Ceiling"));
    EXPECT_GE(index, 0);
    return dynamic_cast<NParameterDouble&>(*plugin.GetParameterRecord(index).parameter);
  }
  // The factor the oversampling parameter selects; set-up takes it.
  static int32_t OversamplingFactor(NAudioPlugin& plugin) {
    // The parameter holds an index into the table, not the factor itself: index 2 gives 4.
    return NAudioPlugin::kOversamplingFactors[plugin.GetOversamplingNormal().GetValue().GetIndex()];
  }
  // A kWrite context makes Store save into the element. The tests load through the same method by
  // passing 0 instead.
  static std::unique_ptr<NXmlElement> Save(CustomPlugin& plugin) {
    auto state = std::make_unique<NXmlElement>(Text("state"));
    plugin.Store(NStoreContext(NStoreContext::kWrite, state.get()));
    return state;
  }

private:
  NMessageBoxHandler mPrevious = nullptr;
};

TEST_F(CustomPluginTest, TheDefinitionConfiguresThePluginAndTheHostSeesItsPublicMultiparameters) {
  const auto plugin = Make();
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(gBoxes.empty()) << gBoxes.front();
  const NAudioPlugin::Configuration& config = plugin->Config();
  EXPECT_EQ(config.minChannels, 1);
  EXPECT_EQ(config.maxChannels, 2);
  EXPECT_EQ(config.multiParameterCount, 58);
  EXPECT_EQ(config.modulatorCount, 0);
  EXPECT_EQ(config.controllerCount, 0);
  EXPECT_FALSE(config.resetOnPreset);
  EXPECT_TRUE(config.resizableEditor);
  EXPECT_EQ(plugin->GetInputBusCount(), 1);
  EXPECT_EQ(plugin->GetSharedRecord().maxLFOBlockSize, 256);
  // The snapshots cover the 56 multiparameters the host sees. The two meters, numbers 57 and 58,
  // are left out.
  EXPECT_EQ(plugin->Definition().GetSnapshot(0).Count(), 56);
  EXPECT_FALSE(plugin->IsBypassed());

  ASSERT_EQ(plugin->GetMultiParameters().size(), 58u);
  EXPECT_EQ(plugin->GetHostParameterCount(), 56);
  for (int32_t number = 1; number <= 58; ++number) {
    const bool shown =
        (Multi(*plugin, number).GetHostParameter().GetFlags(0) & NParameterBase::kPublic) != 0;
    EXPECT_EQ(shown, number <= 56) << number;
  }
  EXPECT_EQ(Utf8(Multi(*plugin, 57).Name()), "Meter In");
  EXPECT_EQ(Utf8(Multi(*plugin, 58).Name()), "Meter Out");
}

// A "publicmulti" above the count: every multiparameter stays public.
TEST_F(CustomPluginTest, APublicCountAboveTheMultiparametersShowsThemAll) {
  const auto plugin = Make([](NXmlElement& root) {
    root.SetAttribute("publicmulti", NVariant(Text("70")));
    root.SetAttribute("multi", NVariant(Text("58")));
  });
  EXPECT_EQ(plugin->GetHostParameterCount(), 58);
}

TEST_F(CustomPluginTest, TheDefinitionsErrorsEndInitialize) {
  struct Case {
    const char* what;
    void (*change)(NXmlElement& root);
    const char* message;
  };
  // With 58 multiparameters the valid numbers are 1 to 58. "3,0" shows that a valid number ahead
  // does not excuse a bad one, and 59 is the first number past the end.
  const Case cases[] = {
      {"ignore 0",
       [](NXmlElement& root) {
         root.AddSubItem(Text("ignoremultiparameters")).GetValue() = NVariant(Text("3,0"));
       },
       "Incorrect ignore multiparameters settings."},
      {"ignore 59",
       [](NXmlElement& root) {
         root.AddSubItem(Text("ignoremultiparameters")).GetValue() = NVariant(Text("59"));
       },
       "Incorrect ignore multiparameters settings."},
      {"ceiling",
       [](NXmlElement& root) {
         root.SetAttribute("CeilingParam", NVariant(Text("Limiter 1 - None")));
       },
       "Ceiling parameter has not been found."},
      {"storemodule",
       [](NXmlElement& root) {
         root.AddSubItem(Text("storemodule")).GetValue() = NVariant(Text("Nowhere 9"));
       },
       "Module with id Nowhere 9 has not been found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built by hand instead of through Make, which would call Initialize itself. This way only
    // Initialize stands inside the try, and an exception from creation is not mistaken for the
    // expected one.
    auto made = CreatePlugin(NPluginDescription{nullptr, Text("Orvela"), NString()});
    auto& plugin = static_cast<CustomPlugin&>(*made);
    c.change(plugin.Definition().GetRoot());
    try {
      plugin.Initialize();
      ADD_FAILURE() << "no exception";
    } catch (NException& error) {
      EXPECT_EQ(Utf8(error.GetMessage()), c.message);
    }
  }
}

TEST_F(CustomPluginTest, IgnoredMultiparametersStayOutOfTheStateAndTheABSwitch) {
  const auto plugin = Make([](NXmlElement& root) {
    root.AddSubItem(Text("ignoremultiparameters")).GetValue() = NVariant(Text("2, 4"));
  });
  for (int32_t number = 1; number <= 5; ++number) {
    const bool ignored = number == 2 || number == 4;
    EXPECT_EQ(Multi(*plugin, number).StorableFlag(), !ignored) << number;
    EXPECT_EQ(Multi(*plugin, number).StorableInPresets(), !ignored) << number;
  }
  const auto state = Save(*plugin);
  const double kept = Multi(*plugin, 2).GetValue();
  // Picks a value well away from the current one, 0.3 becoming 0.9 and 0.7 becoming 0.1, so that a
  // load which wrongly restored the old value would show.
  Multi(*plugin, 2).LoadValue(kept < 0.5 ? 0.9 : 0.1);
  const double moved = Multi(*plugin, 2).GetValue();
  // The state was saved before the move, so the value may stay moved only if the load leaves
  // number 2 alone.
  plugin->Store(NStoreContext(0, state.get()));
  EXPECT_DOUBLE_EQ(Multi(*plugin, 2).GetValue(), moved);
}

// Every key of the state reaches a second instance.
TEST_F(CustomPluginTest, TheStateCarriesEveryKeyToASecondInstance) {
  const auto first = Make([](NXmlElement& root) {
    root.AddSubItem(Text("presetid")).SetAttribute("name", NVariant(Text("Drums")));
  });
  NPluginDefinition& definition = first->Definition();
  ASSERT_EQ(definition.GetPresetSystemCount(), 2);
  first->SetBypass(true);
  definition.GetOversamplingChoice().SetValue(2);
  first->SetGUISize(1700, 700);
  // The first argument chooses folder (true) or name (false), the second the slot (0 for A, 1 for
  // B), the third the preset system. (true, 1, 1) is therefore stored under "PresetFolderBDrums",
  // while system 0 adds no name to its keys.
  definition.SetPresetText(true, 0, 0, Text("Mine/Deep"));
  definition.SetPresetText(false, 0, 0, Text("Warm"));
  definition.SetPresetText(true, 1, 1, Text("Kits"));
  definition.SetPresetText(false, 1, 1, Text("Snare"));
  Multi(*first, 2).LoadValue(0.25);
  Multi(*first, 2).Update(true, true);
  first->ToggleAB(); // B, seeded from A
  // Slot A keeps 0.25 while the live value, now belonging to B, becomes 0.75. The different
  // numbers let the second instance show which slot each came from.
  Multi(*first, 2).LoadValue(0.75);
  Multi(*first, 2).Update(true, true);
  const auto state = Save(*first);
  EXPECT_TRUE(state->HasAttribute("PresetFolderBDrums"));
  EXPECT_EQ(Utf8(state->GetAttributeText("EditorSize2", NString())), "1700.000000,700.000000");

  // The second product needs the same extra system, because the keys of that system carry its
  // name.
  const auto second = Make([](NXmlElement& root) {
    root.AddSubItem(Text("presetid")).SetAttribute("name", NVariant(Text("Drums")));
  });
  second->Store(NStoreContext(0, state.get()));
  NPluginDefinition& loaded = second->Definition();
  EXPECT_TRUE(second->IsBypassed());
  EXPECT_EQ(loaded.GetOversamplingChoice().GetValue(), 2);
  EXPECT_EQ(OversamplingFactor(*second), 4);
  EXPECT_EQ(loaded.GetCurrentSlot(), 1);
  EXPECT_TRUE(loaded.GetButtonValue(1).GetValue() != 0);
  EXPECT_EQ(second->GetGUIWidth(), 1700);
  EXPECT_EQ(second->GetGUIHeight(), 700);
  EXPECT_EQ(Utf8(loaded.CopyPresetText(true, 0, 0)), "Mine/Deep");
  EXPECT_EQ(Utf8(loaded.CopyPresetText(false, 0, 0)), "Warm");
  EXPECT_EQ(Utf8(loaded.CopyPresetText(true, 1, 1)), "Kits");
  EXPECT_EQ(Utf8(loaded.CopyPresetText(false, 1, 1)), "Snare");
  EXPECT_TRUE(loaded.AreSnapshotsInitialised());
  EXPECT_NEAR(Multi(*second, 2).GetValue(), 0.75, 1e-9);
  // Index 1 is multiparameter 2. The state was saved in slot B, so 0.75 is live and A's 0.25 waits
  // in its snapshot until the toggle below.
  EXPECT_NEAR(loaded.GetSnapshot(0)[1], 0.25, 1e-9);
  second->ToggleAB();
  EXPECT_NEAR(Multi(*second, 2).GetValue(), 0.25, 1e-9);
}

// Absent blocks take the current values; a short one the current values for
// the rest; a cut value keeps the current one.
TEST_F(CustomPluginTest, ShortAndMissingSnapshotsTakeTheCurrentValues) {
  const auto plugin = Make();
  std::vector<double> current;
  for (int32_t number = 1; number <= 56; ++number)
    current.push_back(Multi(*plugin, number).GetProcessingValue());
  struct Case {
    const char* what;
    int32_t bytes; // of the "a" block; -1: no block
  };
  // The cases give 0, 24 and 21 bytes. The array holds 24 bytes, so a longer case would read past
  // its end.
  for (const Case& c : {Case{"missing", -1}, Case{"short", 3 * 8}, Case{"cut", 2 * 8 + 5}}) {
    SCOPED_TRACE(c.what);
    NXmlElement state(Text("state"));
    const double stored[3] = {0.5, 0.125, 0.625};
    if (c.bytes >= 0) state.AddSubItem(Text("a")).SetValueData(stored, c.bytes, true);
    plugin->Store(NStoreContext(0, &state));
    const auto& a = plugin->Definition().GetSnapshot(0);
    const auto& b = plugin->Definition().GetSnapshot(1);
    // Only complete doubles count: 21 bytes hold two values and five bytes of a third, 21 / 8 = 2,
    // so index 2 must keep its current value.
    const int32_t whole = c.bytes < 0 ? 0 : c.bytes / 8;
    for (int32_t i = 0; i < 56; ++i) {
      EXPECT_DOUBLE_EQ(a[i], i < whole ? stored[i] : current[static_cast<size_t>(i)]) << i;
      // No case stores a "b" block, so B takes the current values throughout.
      EXPECT_DOUBLE_EQ(b[i], current[static_cast<size_t>(i)]) << i;
    }
    // Loading "a" moved the live multiparameters. They go back to the starting values, since the
    // next case compares with the same list.
    for (int32_t i = 0; i < 56; ++i)
      Multi(*plugin, i + 1).LoadValue(current[static_cast<size_t>(i)]);
  }
}

TEST_F(CustomPluginTest, HostileStateValuesLoadInRange) {
  const auto plugin = Make();
  // An unusual size set beforehand shows that the bad "EditorSize2" below is ignored as a whole,
  // rather than clamped or replaced by a default.
  plugin->SetGUISize(1691, 691);
  NXmlElement state(Text("state"));
  state.SetAttribute("Oversampling", NVariant(40));
  state.SetAttribute("AB", NVariant(7));
  state.SetAttribute("EditorSize2", NVariant(Text("-5,99999")));
  state.SetAttribute("PresetFolderA", NVariant(Text("../x")));
  state.SetAttribute("PresetFolderB", NVariant(Text("/etc")));
  // Goes to multiparameters 1 and 2. The block is short as well, so the remaining ones take their
  // current values.
  const double hostile[2] = {std::nan(""), 1e300};
  state.AddSubItem(Text("a")).SetValueData(hostile, sizeof hostile, true);
  plugin->Store(NStoreContext(0, &state));
  NPluginDefinition& definition = plugin->Definition();
  const NValueInt& choice = definition.GetOversamplingChoice();
  // Too large a choice is clamped to the maximum, whereas the out-of-range slot 7 below falls back
  // to 0, slot A.
  EXPECT_EQ(choice.GetValue(), choice.GetMax());
  EXPECT_EQ(OversamplingFactor(*plugin), 1 << choice.GetMax());
  EXPECT_EQ(definition.GetCurrentSlot(), 0);
  EXPECT_EQ(plugin->GetGUIWidth(), 1691);
  EXPECT_EQ(plugin->GetGUIHeight(), 691);
  // Both folders are dropped: one climbs out with "..", the other is an absolute path.
  EXPECT_TRUE(definition.CopyPresetText(true, 0, 0).IsEmpty());
  EXPECT_TRUE(definition.CopyPresetText(true, 1, 0).IsEmpty());
  for (int32_t number = 1; number <= 2; ++number) {
    const double value = Multi(*plugin, number).GetValue();
    EXPECT_TRUE(std::isfinite(value)) << number;
  }

  NXmlElement semicolon(Text("state"));
  // A semicolon separates width and height just as a comma does.
  semicolon.SetAttribute("EditorSize2", NVariant(Text("1200;500")));
  // "..x" merely begins with two dots and is an ordinary folder name, so a check that looked for
  // ".." anywhere in the text would refuse too much.
  semicolon.SetAttribute("PresetFolderA", NVariant(Text("Mine/..x/y")));
  plugin->Store(NStoreContext(0, &semicolon));
  EXPECT_EQ(plugin->GetGUIWidth(), 1200);
  EXPECT_EQ(plugin->GetGUIHeight(), 500);
  EXPECT_EQ(Utf8(definition.CopyPresetText(true, 0, 0)), "Mine/..x/y");
}

TEST_F(CustomPluginTest, WithoutPresetFoldersOnlyTheNamesAreStored) {
  const auto plugin =
      Make([](NXmlElement& root) { root.SetAttribute("presetfolders", NVariant(Text("0"))); });
  plugin->Definition().SetPresetText(true, 0, 0, Text("Mine"));
  plugin->Definition().SetPresetText(false, 0, 0, Text("Warm"));
  const auto state = Save(*plugin);
  EXPECT_FALSE(state->HasAttribute("PresetFolderA"));
  EXPECT_EQ(Utf8(state->GetAttributeText("PresetNameA", NString())), "Warm");
  // No name was set for slot B, so it is stored with the default name.
  EXPECT_EQ(Utf8(state->GetAttributeText("PresetNameB", NString())), "INIT");
}

// A preset is the modular host's settings; loading it may replace the
// modules, and the stored modules and the meter source follow.
TEST_F(CustomPluginTest, APresetCarriesTheGraphAndNoneOfTheStateKeys) {
  const auto plugin = Make([](NXmlElement& root) {
    root.AddSubItem(Text("storemodule")).GetValue() = NVariant(Text("OUT"));
  });
  plugin->SetBypass(true);
  plugin->SetGUISize(1700, 700);
  NXmlElement preset(Text("Settings"));
  plugin->StorePreset(NStoreContext(NStoreContext::kWrite, &preset));
  EXPECT_TRUE(preset.HasSubItem(Text("Plugins")));
  EXPECT_TRUE(preset.HasSubItem(Text("MultiParameters")));
  // These keys belong to Store. A preset that carried them would change the bypass-level settings,
  // slot and editor size of whoever loads it.
  for (const char* key : {"Oversampling", "AB", "EditorSize2", "PresetNameA", "PresetFolderA"})
    EXPECT_FALSE(preset.HasAttribute(Text(key))) << key;
  // The snapshots and the separately stored module are part of the state too, even though this
  // product lists OUT as a stored module.
  for (const char* item : {"a", "b", "OUT"})
    EXPECT_EQ(preset.FindSubItem(Text(item)), nullptr) << item;

  plugin->StorePreset(NStoreContext(0, &preset));
  // Taken after the load, because the limiter that owned the earlier parameter may be gone. The
  // plug-in's own ceiling pointer must have moved to the same new object.
  NParameterDouble& ceiling = Ceiling(*plugin);
  EXPECT_EQ(plugin->GetCeilingParameter(), &ceiling);
  ceiling.ApplyNormalized(ceiling.GetValueObject()->Normalize(-6.0));
  plugin->GetMeterLevel();
  EXPECT_NEAR(plugin->GetMeterLevel(), std::pow(10.0, -6.0 / 20), 1e-6);
  const auto& entries = plugin->Definition().GetStoredModules();
  ASSERT_EQ(entries.size(), 1u);
  // Compares addresses: the entry must point at the module now in the graph, not at the one found
  // when the product was initialized.
  EXPECT_EQ(entries[0].module, plugin->FindModule(Text("OUT")).plugin.get());
  const auto state = Save(*plugin);
  EXPECT_NE(state->FindSubItem(Text("OUT")), nullptr);
}

// The preset systems' lists follow the modules a preset brings; a system's
// own preset then reads the live ones (ASan reports a replaced one).
TEST_F(CustomPluginTest, APresetLoadLeavesThePresetSystemsWithTheLiveModules) {
  const auto plugin = MakeWithFinishSystem();
  NXmlElement preset(Text("Settings"));
  plugin->StorePreset(NStoreContext(NStoreContext::kWrite, &preset));
  // The second round replaces modules that themselves came from a preset, not only those of the
  // default graph.
  for (int load = 0; load < 2; ++load) {
    plugin->StorePreset(NStoreContext(0, &preset));
    const auto& modules = plugin->Definition().GetPresetSystemModules(1);
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules[0].module, plugin->FindModule(Text("OUT")).plugin.get());
    EXPECT_EQ(modules[1].module, plugin->FindModule(Text("Limiter 1")).plugin.get());
    NXmlElement systemPreset(Text("Settings"));
    // Saving and applying the system's preset goes through the listed pointers, so an entry left
    // over from before the load would be used here.
    plugin->StorePresetDocument(systemPreset, Text("Finish"));
    EXPECT_NE(systemPreset.FindSubItem(Text("OUT")), nullptr);
    plugin->ApplyPresetDocument(systemPreset, Text("Finish"));
  }

  // A preset without one of them leaves it out of the list.
  NXmlElement& plugins = preset.GetRequiredSubItem("Plugins");
  NXmlSubItemIterator it;
  for (it.Begin(plugins, NString("Plugin")); it.Next();)
    if (it.Current()->GetAttributeText("FullName", NString()) == Text("OUT"))
      it.Current()->SetAttribute("FullName", NVariant(Text("Elsewhere")));
  plugin->StorePreset(NStoreContext(0, &preset));
  const auto& modules = plugin->Definition().GetPresetSystemModules(1);
  ASSERT_EQ(modules.size(), 1u);
  EXPECT_EQ(modules[0].module, plugin->FindModule(Text("Limiter 1")).plugin.get());
}

// Preset loads replace the preset systems' lists and modules while another
// thread saves a system's preset from them: each walk sees whole lists of
// live modules.
TEST_F(CustomPluginTest, PresetLoadsBesideASystemPresetSaveOnAnotherThread) {
  const auto plugin = MakeWithFinishSystem();
  NXmlElement preset(Text("Settings"));
  plugin->StorePreset(NStoreContext(NStoreContext::kWrite, &preset));
  std::atomic<bool> done{false};
  std::atomic<int32_t> saves{0};
  std::thread saver([&] {
    while (!done.load()) {
      NXmlElement systemPreset(Text("Settings"));
      plugin->StorePresetDocument(systemPreset, Text("Finish"));
      EXPECT_NE(systemPreset.FindSubItem(Text("OUT")), nullptr);
      ++saves;
    }
  });
  // 20 loads, each beside a save. Back to back, the loads would hold the
  // registry lock all but an instant and could shut the saves out: each
  // waits until the saves are at most two behind.
  for (int32_t load = 0; load < 20; ++load) {
    // For load 5 at least three saves must be done; the first three loads do not wait. On a
    // timeout the loop is left by break, not by an assertion that returns, because the thread must
    // still be joined: destroying a joinable std::thread ends the process.
    if (!WaitUntil([&] { return saves.load() >= load - 2; })) break;
    plugin->StorePreset(NStoreContext(0, &preset));
  }
  // Has to be set before the join, since the saver loops until it sees the flag.
  done.store(true);
  saver.join();
  EXPECT_EQ(plugin->Definition().GetPresetSystemModules(1).size(), 2u);
}

// A preset whose multiparameter switches a module's bank, applied on the UI
// thread, beside a bank load on another main thread: both take the locks in
// one order, so both end.
TEST_F(CustomPluginTest, APresetSwitchingABankBesideABankLoadOnAnotherThreadEnds) {
  const auto plugin = Make();
  NXmlElement both(Text("preset")), mid(Text("preset"));
  NXmlElement* presets[] = {&both, &mid};
  // Makes two presets of the same product that differ in the value under key "46", so applying
  // them in turn moves that multiparameter each time.
  for (int32_t i = 0; i < 2; ++i) {
    plugin->StorePresetDocument(*presets[i], NString());
    presets[i]->SetAttribute(NXmlKey("46"), NVariant(i == 0 ? 0.0 : 0.3)); // "Mode LRMS 1"
  }
  auto& other = plugin->FindModule(Text("ms2"));
  std::atomic<bool> done{false};
  std::atomic<int32_t> bankLoads{0};
  std::thread banks([&] {
    while (!done.load()) {
      other.ApplyCurrentBank();
      ++bankLoads;
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  // Runs for at least a second and until ten bank loads have happened, so a slow start of the
  // other thread cannot empty the test. Locks taken in opposite orders would show as a hang here,
  // not as a failed check.
  for (int32_t round = 0; std::chrono::steady_clock::now() < deadline || bankLoads.load() < 10;
       ++round)
    plugin->ApplyPresetDocument(*presets[round % 2], NString());
  done.store(true);
  banks.join();
  EXPECT_GE(bankLoads.load(), 10);
}

// The copy a load takes to undo itself is no condition of loading: a
// product with a module whose save fails still takes a valid state.
TEST_F(CustomPluginTest, AProductWhoseSaveFailsStillLoadsAState) {
  // Outlives the product, whose module refers to it.
  const NModularModuleType unsavable(Text("Unsavable"), NString(), NString(), Text("Tools"),
                                     UnsavableModule::Create, 1, 1, false);
  const auto plugin = Make();
  // The state is saved with bypass on and before the unsavable module is added, while saving still
  // works. Bypass then goes off, so that a successful load is visible.
  plugin->SetBypass(true);
  NXmlElement state(Text("state"));
  plugin->StoreLock(NStoreContext(NStoreContext::kWrite, &state), true, true);
  plugin->SetBypass(false);

  int32_t lane = 0;
  // Walks row 0 to the first lane with an empty cell, so the new module displaces none of the
  // default graph.
  while (plugin->GetCell(lane, 0))
    ++lane;
  NAudioPlugin& module = *plugin->CreateModule({lane, 0}, unsavable, false).plugin;
  // Lists the module among the stored ones by hand, as a "storemodule" entry in the definition
  // would, so that saving the state reaches its failing Store.
  plugin->Definition().GetStoredModules().push_back({Text("Unsavable"), &module, 1});
  NXmlElement failed(Text("state"));
  // Confirms that saving really fails now. Otherwise the load below would succeed without proving
  // anything.
  EXPECT_THROW(plugin->StoreLock(NStoreContext(NStoreContext::kWrite, &failed), true, true),
               NException);

  plugin->StoreLock(NStoreContext(0, &state), true, true);
  EXPECT_TRUE(plugin->IsBypassed());
}

// What a load could not place stays on the product for its editor until
// the next load of the product.
TEST_F(CustomPluginTest, TheProductKeepsItsLoadReportUntilItsNextLoad) {
  const auto plugin = Make();
  NXmlElement preset(Text("Settings"));
  plugin->StorePreset(NStoreContext(NStoreContext::kWrite, &preset));
  NXmlElement& stray = preset.GetRequiredSubItem("Plugins").AddSubItem(Text("Plugin"));
  // Lane 99 lies off the grid while the rest of the preset stays valid. The load goes through and
  // reports the module instead of raising.
  stray.SetAttribute("X", NVariant(99));
  stray.SetAttribute("Y", NVariant(0));
  stray.SetAttribute("Name", NVariant(Text("VolPan")));
  plugin->StorePreset(NStoreContext(0, &preset));
  EXPECT_EQ(Utf8(plugin->GetLoadMessage()),
            "Module VolPan at lane 99, row 0 lies outside the grid.");
  EXPECT_EQ(Utf8(plugin->GetLoadMessageTitle()), "Plugin");

  // Saving must leave the report in place; only the load that follows clears it.
  const auto state = Save(*plugin);
  EXPECT_FALSE(plugin->GetLoadMessage().IsEmpty());
  plugin->StoreLock(NStoreContext(0, state.get()), true, true);
  EXPECT_TRUE(plugin->GetLoadMessage().IsEmpty());
}

TEST_F(CustomPluginTest, TheMeterLevelFollowsTheCeiling) {
  const auto plugin = Make();
  NParameterDouble& ceiling = Ceiling(*plugin);
  EXPECT_EQ(plugin->GetCeilingParameter(), &ceiling);
  // The level is the linear gain of the ceiling: 0 dB gives 1, -6 dB about 0.501 and -24 dB about
  // 0.063.
  for (const double db : {0.0, -6.0, -24.0}) {
    ceiling.ApplyNormalized(ceiling.GetValueObject()->Normalize(db));
    plugin->GetMeterLevel(); // the first answer after a change still ramps from the last
    EXPECT_NEAR(plugin->GetMeterLevel(), std::pow(10.0, db / 20), 1e-6) << db;
  }
  const auto plain = Make([](NXmlElement& root) { root.RemoveAttribute("CeilingParam"); });
  EXPECT_EQ(plain->GetCeilingParameter(), nullptr);
  // Without a ceiling parameter the answer is -1, which cannot be mistaken for a level, as those
  // are powers of ten and so positive.
  EXPECT_EQ(plain->GetMeterLevel(), -1);
}

// The module object the host's library made, with a style of its own.
class StyledModule : public NModule {
public:
  void InitializeGui(NXmlElement& settings) override {
    if (fail) NException::Raise("No style.");
    for (int32_t i = 0; i < 4; ++i) {
      // Builds the keys "MainColor0" to "MainColor3". A missing attribute is recorded as an empty
      // text, so the list keeps four entries and a gap shows in its place.
      const NString key = NString("MainColor").Append(NString::FromInt(i, 10, 0, u' '));
      colours.push_back(Utf8(settings.GetAttributeText(key, NString())));
    }
  }
  bool fail = false;
  std::vector<std::string> colours;
};

TEST_F(CustomPluginTest, TheStyleTakesTheDefinitionsColours) {
  auto module = std::make_unique<StyledModule>();
  auto made = CreatePlugin(NPluginDescription{module.get(), Text("Orvela"), NString()});
  auto& plugin = static_cast<CustomPlugin&>(*made);
  plugin.SetModule(module.get());
  plugin.Initialize();
  EXPECT_EQ(Utf8(module->GetProductName()), "Orvela");
  EXPECT_TRUE(plugin.SetupStyle());
  EXPECT_EQ(module->colours,
            (std::vector<std::string>{"44718FFF", "0C1B24FF", "575D60FF", "0C1B24FF"}));
  EXPECT_TRUE(gBoxes.empty());

  module->fail = true;
  // The exception stops inside SetupStyle, which turns it into a false result and one message box
  // with a general text. "No style." does not reach the user.
  EXPECT_FALSE(plugin.SetupStyle());
  ASSERT_EQ(gBoxes.size(), 1u);
  EXPECT_EQ(gBoxes[0], "Could not load the required resources. The software hasn't been installed "
                       "correctly. Please reinstall the software and contact our support if that "
                       "doesn't help.");
  // Destroys the plug-in while the module it was given still exists.
  made.reset();
}

// The editor subsystem's editor, recording its build.
struct RecordingEditor : NPluginEditor {
  // Counts the build before it may raise, so a failed attempt is counted too.
  void BuildGUI() override {
    ++builds;
    if (fail) NException::Raise("Control attached to multiparameter 99 (mp count is 58).");
  }
  // Static because CreateEditorWindow makes the editor and builds it in one call, leaving a test
  // no chance to set a flag on the object in between.
  static inline bool fail = false;
  int32_t builds = 0;
  NAudioPlugin* owner = nullptr;
  NString name;
};

TEST_F(CustomPluginTest, TheEditorIsBuiltFromTheDefinition) {
  const auto plugin = Make();
  // No editor creator is installed yet, and the answer is then a null window, not an exception.
  EXPECT_EQ(plugin->CreateEditorWindow(nullptr, Text("Orvela")), nullptr);
  PluginChildCreators().editor = [](NAudioPlugin& owner, NControl*,
                                    const NString& name) -> std::unique_ptr<NPluginEditor> {
    auto editor = std::make_unique<RecordingEditor>();
    // Records what the creator was called with, so the test can check that the plug-in passed
    // itself and the given name.
    editor->owner = &owner;
    editor->name = name;
    return editor;
  };
  RecordingEditor::fail = false;
  const auto window = plugin->CreateEditorWindow(nullptr, Text("Orvela"));
  // The background and the controls' images are registered by then.
  EXPECT_NE(GetImageTable().Find(Text("plugin")), nullptr);
  const auto* editor = dynamic_cast<const RecordingEditor*>(window.get());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->builds, 1);
  EXPECT_EQ(editor->owner, plugin.get());
  EXPECT_EQ(Utf8(editor->name), "Orvela");

  RecordingEditor::fail = true;
  // Unlike a style failure, an error while building the editor passes through to the caller.
  EXPECT_THROW(plugin->CreateEditorWindow(nullptr, Text("Orvela")), NException);
  // The flag outlives this test, so it is put back for later editors.
  RecordingEditor::fail = false;
}

} // namespace customplugintest
