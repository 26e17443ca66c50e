// The product's embedded default graph loaded into the product: its modules
// and nested hosts, the state its multiparameters leave them in, the links
// that every multiparameter drives, and the Vibrato's shape and sample.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "io/NMemoryStream.h"
#include "io/NStoreContext.h"
#include "io/NXmlElement.h"
#include "modular/product/CreatePlugin.h"
#include "modular/product/CustomPlugin.h"
#include "modular/product/DefaultGraphBlock.h"
#include "multiparams/NMultiParameter.h"
#include "multiparams/NParameterLink.h"
#include "platform/os/NMessageBoxStandIn.h"
#include "modules/vibrato/VibratoModule.h"

namespace {

using Module = NAudioPluginModular::Module;

std::string Utf8(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

std::vector<std::string> gBoxes;

int32_t RecordBox(const NString&, const NString& text, uint32_t) {
  gBoxes.push_back(Utf8(text));
  return kNMessageBoxAnswerOk;
}

void LoadGraphDocument(NXmlElement& document) {
  const EmbeddedBlock block = GetDefaultGraphBlock();
  NMemoryStream stream;
  // The stream only reads the constant block.
  stream.Attach(const_cast<uint8_t*>(block.data), block.size);
  document.Load(stream);
}

Module* FindModule(NAudioPluginModular& host, const char* id) {
  for (const auto& hosted : host.GetHostedPlugins())
    if (Utf8(hosted->id) == id) return static_cast<Module*>(hosted.get());
  return nullptr;
}

class DefaultGraph : public ::testing::Test {
protected:
  void SetUp() override {
    gBoxes.clear();
    mPrevious = SetMessageBoxHandler(RecordBox);
    NMultiParameter::InstallCreator();
    plugin = CreatePlugin(NPluginDescription{nullptr, NString("Orvela"), NString()});
    plugin->Initialize();
    NXmlElement document;
    LoadGraphDocument(document);
    plugin->Store(NStoreContext(0, &document));
  }
  void TearDown() override {
    plugin.reset();
    PluginChildCreators().multiParameter = nullptr;
    SetMessageBoxHandler(mPrevious);
  }

  NAudioPluginModular& Host() { return static_cast<NAudioPluginModular&>(*plugin); }
  Module& ModuleNamed(const char* id) {
    Module* module = FindModule(Host(), id);
    if (!module) ADD_FAILURE() << "no module " << id;
    static Module* none = nullptr;
    return module ? *module : *none;
  }
  NParameter& Parameter(const std::string& name) {
    const int32_t index = plugin->FindParameter(NString::FromAnsi(name.c_str()));
    EXPECT_GE(index, 0) << name;
    return static_cast<NParameter&>(*plugin->GetParameterRecord(index).parameter);
  }
  double Plain(const std::string& name) {
    NParameter& parameter = Parameter(name);
    return parameter.GetValueObject()->Denormalize(parameter.GetNormalized());
  }
  NMultiParameter& Multi(int32_t number) {
    return static_cast<NMultiParameter&>(*plugin->GetMultiParameters()[number - 1]);
  }
  // Moves multiparameter number as the host would.
  void SetMulti(int32_t number, double position) {
    Multi(number).GetHostParameter().SetNormalized(position);
  }

  std::unique_ptr<NAudioPlugin> plugin;

private:
  NMessageBoxHandler mPrevious = nullptr;
};

// A near miss would resolve too (the look-up forgives small differences):
// each link must find the very parameter the document names.
TEST_F(DefaultGraph, LoadsWithoutMessagesAndEveryLinkFindsTheParameterItNames) {
  EXPECT_TRUE(gBoxes.empty()) << gBoxes.front();
  ASSERT_GE(plugin->GetMultiParameters().size(), 58u);
  NXmlElement document;
  LoadGraphDocument(document);
  NXmlElement& multis = document.GetRequiredSubItem("MultiParameters");
  for (int32_t number = 1; number <= 58; ++number) {
    NMultiParameter& multi = Multi(number);
    NXmlElement& stored = multis.GetRequiredSubItem(
        NString("MultiParameter").Append(NString::FromInt(number - 1, 10, 0, u' ')));
    NXmlSubItemIterator links;
    int32_t k = 0;
    for (links.Begin(stored, NString("Parameter")); links.Next(); ++k) {
      const std::string named = Utf8(links.Current()->GetAttributeText("ParameterName", NString()));
      ASSERT_LT(k, multi.GetLinkCount()) << number;
      const int32_t target = multi.GetLinkTarget(k);
      ASSERT_GE(target, 0) << number << ": " << named;
      EXPECT_EQ(Utf8(plugin->GetRegisteredName(target)), named) << number;
    }
    EXPECT_EQ(k, multi.GetLinkCount()) << number;
    EXPECT_GT(k, 0) << number;
  }
}

struct ModuleAtRest {
  const char* id;
  bool enabled;
  bool bypassed;
};

// The multiparameters at their stored values: the band modes rest on
// "Magnetic", "AGC" on, "Limiter" off, "Tape Wow" at 0.
TEST_F(DefaultGraph, RestsAsItsMultiparametersLeaveIt) {
  EXPECT_EQ(Host().GetCreatedModuleCount(), 45);
  const ModuleAtRest table[] = {
      {"ms1", false, false},      {"ms2", false, false},        {"ms3", false, false},
      {"ms4", false, false},      {"ms5", false, false},        {"Limiter 1", false, false},
      {"AGC 1", true, false},     {"+10dB", true, true},        {"+10B2", true, true},
      {"+10B3", true, true},      {"+10B4", true, true},        {"+10B5", true, true},
      {"-10dB", true, true},      {"-10B2", true, true},        {"-10B3", true, true},
      {"-10B4", true, true},      {"-10B5", true, true},        {"Vibrato 1", true, true},
      {"Dry/Wet", true, false},   {"Crossover 3", true, false}, {"OUT", true, false},
      {"Modular 1", true, false}, {"Mixer 1", true, false},     {"DRY", true, false},
  };
  for (const ModuleAtRest& row : table) {
    Module& module = ModuleNamed(row.id);
    EXPECT_EQ(module.enabledState != 0, row.enabled) << row.id;
    EXPECT_EQ(module.plugin->GetBypassParameter().GetState(), row.bypassed) << row.id;
  }
  for (int32_t band = 1; band <= 5; ++band) {
    const std::string id = "Modular " + std::to_string(band);
    auto& nested = static_cast<NAudioPluginModular&>(*ModuleNamed(id.c_str()).plugin);
    EXPECT_EQ(nested.GetCreatedModuleCount(), 3) << id;
    Module* shaper = FindModule(nested, "WaveShaper 1");
    ASSERT_NE(shaper, nullptr) << id;
    EXPECT_TRUE(shaper->plugin->GetBypassParameter().GetState()) << id;
    for (const char* inner : {"Dynamics 1", "Saturator 1"})
      EXPECT_NE(FindModule(nested, inner), nullptr) << id << " " << inner;
  }
}

TEST_F(DefaultGraph, OutputAndSplitterFrequenciesRestOnTheirDefaults) {
  EXPECT_NEAR(Plain("OUT - Gain"), -5.0, 1e-6);
  // The crossover keeps its band limits as log10 of Hz.
  const double limits[] = {80, 400, 2500, 10000};
  for (int32_t band = 1; band <= 4; ++band)
    EXPECT_NEAR(std::pow(10.0, Plain("Crossover 3 - Band limit " + std::to_string(band))),
                limits[band - 1], limits[band - 1] * 1e-6)
        << band;
}

} // namespace
