// Modules placed in the product's grid as the editor places them, with the
// creators the product's library installs at start-up.

#include <gtest/gtest.h>

#include <memory>

#include "modular/NModularModuleType.h"
#include "modular/product/CreatePlugin.h"
#include "modular/product/CustomPlugin.h"
#include "modular/product/ProductCreators.h"
#include "platform/os/NMessageBoxStandIn.h"

namespace {

int32_t NoBox(const NString&, const NString&, uint32_t) {
  return kNMessageBoxAnswerOk;
}

class ProductModulesTest : public ::testing::Test {
protected:
  void SetUp() override {
    mPrevious = SetMessageBoxHandler(NoBox);
    InstallProductCreators();
    auto made = CreatePlugin(NPluginDescription{nullptr, NString("Orvela"), NString()});
    plugin.reset(static_cast<CustomPlugin*>(made.release()));
    plugin->Initialize();
  }
  void TearDown() override {
    plugin.reset();
    PluginChildCreators() = NPluginChildCreators();
    SetMessageBoxHandler(mPrevious);
  }
  // Into the first empty cell of the grid, as the editor drops a module.
  NAudioPlugin& Place(const char* type) {
    const NModularModuleType* found = plugin->FindModuleType(NString::FromAnsi(type));
    EXPECT_NE(found, nullptr) << type;
    for (int32_t row = 0;; ++row)
      for (int32_t lane = 0; lane < plugin->GetModuleSlotCount(); ++lane)
        if (!plugin->GetCell(lane, row))
          return *plugin->CreateModule({lane, row}, *found, true).plugin;
  }

  std::unique_ptr<CustomPlugin> plugin;

private:
  NMessageBoxHandler mPrevious = nullptr;
};

} // namespace

TEST_F(ProductModulesTest, ANestedMultibandModuleHasItsMultiparametersAndModulators) {
  for (const char* type : {"DynamicsMB", "SaturatorMB", "LimiterMB"}) {
    NAudioPlugin& module = Place(type);
    EXPECT_EQ(module.GetMultiParameters().size(), 64u) << type;
    EXPECT_EQ(module.GetModulators().size(), 4u) << type;
  }
  // The product's own counts come from its definition: "mod" is 0.
  EXPECT_TRUE(plugin->GetModulators().empty());
}
