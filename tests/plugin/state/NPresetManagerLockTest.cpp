// A preset applied through a preset manager keeps the plug-in's locked
// parameters at their values.

#include <gtest/gtest.h>

#include "tests/plugin/PluginChildFakes.h"
#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/StoredOptions.h"
#include "io/xml/NXmlElement.h"
#include "params/kinds/NParameterDouble.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/registry/NParamLock.h"
#include "presets/manager/NPresetManager.h"
#include "presets/presetable/NPresetStoreCompaction.h"
#include "presets/presetable/NPresetable.h"

namespace {

using namespace pluginfakes;

class LockPlugin : public NAudioPlugin {
public:
  LockPlugin() : NAudioPlugin(NString("Orvela")) { EnableEveryStoredOption(Config()); }
  void CreateParameters() override {
    NAudioPlugin::CreateParameters();
    drive.Declare(this, NString("Drive amount"), NString("Drive amt"), NString());
  }
  // Both casts here are unchecked: the plug-in must really hold an NParamLock whose link set is
  // the fake one.
  NParamLock& Lock() { return static_cast<NParamLock&>(*GetParameterLockList()); }
  FakeParameterLinkSet& Links() { return static_cast<FakeParameterLinkSet&>(Lock().GetLinks()); }

  NDecibelParameter drive{-24, 24};
};

// The editor's view of the plug-in as a preset target: a preset is the
// plug-in's settings, loaded through its state driver.
class PluginPresets : public NPresetable {
public:
  explicit PluginPresets(LockPlugin& plugin) : mPlugin(plugin) {}
  bool LoadPresetInfo(NXmlElement& element) override {
    // Mode 0 lacks kWrite, so the element is read into the plug-in.
    mPlugin.StoreLock(NStoreContext{0, &element}, false, false);
    return true;
  }

private:
  LockPlugin& mPlugin;
};

class NPresetManagerLockTest : public PluginTest {
protected:
  // As a fixture member it is in place before a test body builds its plug-ins and outlasts them.
  ScopedCreators creators{true};
};

TEST_F(NPresetManagerLockTest, ManagerPresetLoadKeepsTheLockedValues) {
  LockPlugin source;
  source.InitializePlugin();
  source.drive.SetNormalized(0.8);
  NXmlElement store("orvelapresets");
  NXmlElement& preset = store.AddSubItem(NString("preset"));
  source.Store(NStoreContext{NStoreContext::kWrite, &preset});
  preset.SetAttribute(NXmlKey("name"), NVariant(NString("Loud")));
  // The manager is thus given the preset in its compacted form, not as Store wrote it.
  CompactPresetStore(store);

  // The unlocked pass is the control: it ends at 0.8, which proves that the preset carries the
  // drive value and that the 0.3 of the locked pass is due to the lock.
  for (const bool locked : {true, false}) {
    LockPlugin plugin;
    plugin.InitializePlugin();
    plugin.drive.SetNormalized(0.3);
    plugin.Lock().SetEnabled(locked);
    // The link uses the name given to Declare and is added in both passes, so the enabled state is
    // the only difference between them.
    plugin.Links().Add(NString("Drive amount"));
    PluginPresets target(plugin);
    NPresetManager manager;
    // The manager is declared after the target it points to and is therefore destroyed before it.
    manager.SetTarget(&target, NString("orvela"), nullptr, NString());
    ASSERT_TRUE(manager.LoadPresetElement(*store.GetSubItems().First(), nullptr));
    EXPECT_NEAR(plugin.drive.GetNormalized(), locked ? 0.3 : 0.8, 1e-9) << locked;
  }
}

} // namespace
