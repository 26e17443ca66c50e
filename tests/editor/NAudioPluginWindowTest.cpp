// The window base's hook into the GUI timer: the plug-in's per-tick update
// runs while the window lives, and not after.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/NAudioPluginEditor.h"
#include "platform/ui/NHeadlessDisplay.h"
#include "plugin/object/NAudioPlugin.h"
#include "windows/FakeStyles.h"
#include "windows/GuiSettingsFixture.h"
#include "windows/NWindowSystem.h"
#include "windows/NWindowsModule.h"

namespace {

// Counts the update calls so that a test can compare them with the ticks it fired.
class UpdatedPlugin : public NAudioPlugin {
public:
  UpdatedPlugin() : NAudioPlugin(NString("Updated")) {}
  void ProcessUpdateWithEditor() override { ++updates; }
  int updates = 0;
};

// Builds a headless GUI module for each test. The windows are children of its root control, so a
// test destroys them before the module goes.
class WindowTickTest : public GuiSettingsTest {
protected:
  void SetUp() override {
    GuiSettingsTest::SetUp();
    NHeadlessDisplay::Reset();
    module = std::make_unique<NWindowsModule>();
    module->InitializeGui(nullptr, new FakeStyle(log), nullptr);
  }
  // The module goes before the display is reset, in the reverse order of SetUp.
  void TearDown() override {
    module.reset();
    NHeadlessDisplay::Reset();
    GuiSettingsTest::TearDown();
  }

  std::vector<std::string> log;
  std::unique_ptr<NWindowsModule> module;
  UpdatedPlugin plugin;
};

TEST_F(WindowTickTest, ThePluginsUpdateRunsOnEveryTickWhileTheWindowLives) {
  auto window = std::make_unique<NAudioPluginWindow>(
      static_cast<NControl*>(module->GetRootControl()), NString("Window"), plugin);
  module->GetWindows().Fire();
  module->GetWindows().Fire();
  EXPECT_EQ(plugin.updates, 2);
  // Destroying the window has to end its hook on the timer; the third Fire then leaves the count
  // at 2.
  window.reset();
  module->GetWindows().Fire();
  EXPECT_EQ(plugin.updates, 2);
}

// Only a top-level plug-in's window fits the per-product style.
TEST_F(WindowTickTest, PreparingATopLevelWindowSetsTheModulesStyleFitState) {
  plugin.SetModule(module.get());
  // The window is local to the test, so it is gone before TearDown releases the module that holds
  // its parent.
  NAudioPluginWindow window(static_cast<NControl*>(module->GetRootControl()), NString("Window"),
                            plugin);
  const struct {
    bool topLevel, perProduct;
    int32_t state;
  } kCases[] = {{false, true, 0}, {true, false, 0}, {true, true, 1}};
  for (const auto& test : kCases) {
    // Cleared for each case, so that a state left by an earlier one cannot pass as this one's
    // result.
    module->StyleFitState = 0;
    module->PerProductSettings = test.perProduct;
    window.PrepareForHost(test.topLevel, false);
    EXPECT_EQ(module->StyleFitState, test.state) << test.topLevel << test.perProduct;
  }
}

} // namespace
