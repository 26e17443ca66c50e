// The product with the creators its library installs at start-up: the
// objects its plug-ins and the modules placed in its grid make through them.

#include <gtest/gtest.h>

#include <memory>

#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modular/NModularModuleType.h"
#include "modular/product/CreatePlugin.h"
#include "modular/product/CustomPlugin.h"
#include "modular/product/ProductCreators.h"
#include "params/parameters/NParameterBase.h"
#include "platform/os/NMessageBoxStandIn.h"
#include "plugin/registry/NParamLock.h"

namespace {

int32_t NoBox(const NString&, const NString&, uint32_t) {
  return kNMessageBoxAnswerOk;
}

class ProductCreatorsTest : public ::testing::Test {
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

TEST_F(ProductCreatorsTest, ANestedMultibandModuleHasItsMultiparametersAndModulators) {
  for (const char* type : {"DynamicsMB", "SaturatorMB", "LimiterMB"}) {
    NAudioPlugin& module = Place(type);
    EXPECT_EQ(module.GetMultiParameters().size(), 64u) << type;
    EXPECT_EQ(module.GetModulators().size(), 4u) << type;
  }
  // The product's own counts come from its definition: "mod" is 0.
  EXPECT_TRUE(plugin->GetModulators().empty());
}

// The product's state carries no list: the editor fills it, and a load of
// the host's state holds what it names.
TEST_F(ProductCreatorsTest, TheParameterLockKeepsALockedMultiparameterThroughAStateLoad) {
  auto* list = static_cast<NParamLock*>(plugin->GetParameterLockList());
  ASSERT_NE(list, nullptr);
  NParameterBase& first = plugin->GetMultiParameters()[0]->GetHostParameter();
  first.SetNormalized(0.8);
  NXmlElement state;
  plugin->StoreLock(NStoreContext(NStoreContext::kWrite, &state), true, false);

  NXmlElement links;
  NXmlElement& link = links.AddSubItem(NString("Parameter"));
  const int32_t index = plugin->GetParameterIndex(&first);
  ASSERT_GE(index, 0);
  link.SetAttribute("ParameterName",
                    NVariant(NString::FromAnsi(plugin->GetParameterRecord(index).name)));
  link.SetAttribute("Value", NVariant(0.0));
  link.SetAttribute("MaxValue", NVariant(1.0));
  list->GetLinks().StoreLinks(NStoreContext(0, &links));
  list->ResolveTargets();
  list->SetEnabled(true);

  first.SetNormalized(0.3);
  plugin->StoreLock(NStoreContext(0, &state), true, false);
  EXPECT_NEAR(first.GetNormalized(), 0.3, 1e-6);
}

} // namespace
