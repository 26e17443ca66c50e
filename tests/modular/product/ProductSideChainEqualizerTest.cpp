// The dynamics modules' side-chain equaliser bands in the product: their
// parameters in the product's registry under each module's path, a host
// change moving the band, and the bands in the product's state.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "LockHolder.h"
#include "ProductTestSupport.h"

#include "dsp/equalizer/EqBand.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modular/NAudioPluginModular.h"
#include "modules/dynamics/DynamicsModule.h"
#include "multiparams/NMultiParameter.h"
#include "platform/os/NMessageBoxStandIn.h"

namespace {

using Module = NAudioPluginModular::Module;

constexpr const char* kDynamics = "Modular 1 - Dynamics 1 - ";
const char* const kBandNames[] = {"Enable",    "Frequency",          "Gain", "Q", "Type",
                                  "Harmonics", "Harmonics semitones"};

std::string Utf8(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

int32_t SilentBox(const NString&, const NString&, uint32_t) {
  return kNMessageBoxAnswerOk;
}

Module* FindModule(NAudioPluginModular& host, const char* id) {
  for (const auto& hosted : host.GetHostedPlugins())
    if (Utf8(hosted->id) == id) return static_cast<Module*>(hosted.get());
  return nullptr;
}

std::unique_ptr<NAudioPlugin> MakeProduct() {
  auto plugin = producttest::MakeProduct(48000, 512);
  plugin->Setup();
  return plugin;
}

// Blocks of up to 512 samples for a plug-in of stride channels: a sine on
// the first two inputs, the outputs at hand.
struct SineBlocks : producttest::BlockBuffers {
  explicit SineBlocks(int32_t stride) : BlockBuffers(stride, 512) {
    for (int32_t i = 0; i < 512; ++i)
      in[0][static_cast<size_t>(i)] = in[1][static_cast<size_t>(i)] =
          static_cast<float>(0.5 * std::sin(0.1 * i));
  }
};

class ProductSideChainEqualizer : public ::testing::Test {
protected:
  void SetUp() override {
    mPrevious = SetMessageBoxHandler(SilentBox);
    NMultiParameter::InstallCreator();
    plugin = MakeProduct();
  }
  void TearDown() override {
    plugin.reset();
    PluginChildCreators().multiParameter = nullptr;
    SetMessageBoxHandler(mPrevious);
  }

  static DynamicsModule& Dynamics(NAudioPlugin& product) {
    Module* band = FindModule(static_cast<NAudioPluginModular&>(product), "Modular 1");
    if (!band) throw std::runtime_error("no Modular 1");
    Module* dynamics = FindModule(static_cast<NAudioPluginModular&>(*band->plugin), "Dynamics 1");
    if (!dynamics) throw std::runtime_error("no Dynamics 1");
    return static_cast<DynamicsModule&>(*dynamics->plugin);
  }
  static EqBand& Band(NAudioPlugin& product, int32_t index) {
    return Dynamics(product).GetEngine().sideChain.equalizer.GetBands()[index];
  }
  // The registry index of a band parameter of "Dynamics 1"; the look-up
  // forgives near misses, so the name found must be the one asked for.
  static int32_t IndexOf(NAudioPlugin& product, const std::string& name) {
    const std::string full = kDynamics + name;
    const int32_t index = product.FindParameter(NString::FromAnsi(full.c_str()));
    if (index < 0 || Utf8(product.GetRegisteredName(index)) != full)
      throw std::runtime_error("no parameter " + full);
    return index;
  }
  static NParameter& Parameter(NAudioPlugin& product, const std::string& name) {
    return static_cast<NParameter&>(*product.GetParameterRecord(IndexOf(product, name)).parameter);
  }
  static double Plain(NAudioPlugin& product, const std::string& name) {
    NParameter& parameter = Parameter(product, name);
    return parameter.GetValueObject()->Denormalize(parameter.GetNormalized());
  }
  // As the host moves a parameter: the empty block applies the change; the
  // interface's tick follows.
  static void HostApplies(NAudioPlugin& product, const std::string& name, double normalized) {
    product.SetParameterNormalized(0, IndexOf(product, name), normalized);
    product.ProcessBlock(nullptr, nullptr, 0, nullptr);
  }
  // The interface's tick designs the edit; the next block plays it.
  static void HostSets(NAudioPlugin& product, const std::string& name, double normalized) {
    HostApplies(product, name, normalized);
    product.RunMainThreadTasks();
    SineBlocks blocks(product.GetChannelStride());
    product.ProcessBlock(blocks.inputs.data(), blocks.outputs.data(), 64, nullptr);
  }
  // The settings "Dynamics 1" keeps in the product's module states.
  static std::unique_ptr<NXmlElement> Save(NAudioPlugin& product) {
    auto settings = std::make_unique<NXmlElement>(NString("module"));
    Dynamics(product).Store(NStoreContext(NStoreContext::kWrite, settings.get()));
    return settings;
  }
  static void Load(NAudioPlugin& product, NXmlElement& settings) {
    Dynamics(product).Store(NStoreContext(0, &settings));
  }

  std::unique_ptr<NAudioPlugin> plugin;

private:
  NMessageBoxHandler mPrevious = nullptr;
};

// Six bands of seven parameters each, bound to the bands at their default
// positions: evenly spaced in log frequency, only the fourth band on.
TEST_F(ProductSideChainEqualizer, EveryBandsParametersAreInTheRegistryUnderTheModulesPath) {
  for (int32_t number = 1; number <= 6; ++number) {
    const std::string suffix = " " + std::to_string(number);
    for (const char* name : kBandNames)
      EXPECT_NO_THROW(IndexOf(*plugin, name + suffix)) << name << suffix;
    const EqBand& band = Band(*plugin, number - 1);
    EXPECT_NEAR(Plain(*plugin, "Frequency" + suffix), band.x, 1e-9) << number;
    EXPECT_NEAR(band.x, 1.3010299956639813 + 3.0 * number / 7, 1e-9) << number;
    EXPECT_NEAR(Plain(*plugin, "Gain" + suffix), 0.0, 1e-9) << number;
    EXPECT_EQ(Parameter(*plugin, "Enable" + suffix).GetNormalized(), number == 4 ? 1.0 : 0.0)
        << number;
  }
  EXPECT_THROW(IndexOf(*plugin, "Enable 7"), std::runtime_error);
  for (int32_t band = 2; band <= 5; ++band) {
    const std::string path = "Modular " + std::to_string(band) + " - Dynamics 1 - Gain 3";
    EXPECT_GE(plugin->FindParameter(NString::FromAnsi(path.c_str())), 0) << path;
  }
}

TEST_F(ProductSideChainEqualizer, AHostChangeMovesTheSideChainBand) {
  HostSets(*plugin, "Gain 2", 0.75);
  EXPECT_NEAR(Band(*plugin, 1).y, 12.0, 1e-9);
  HostSets(*plugin, "Frequency 5", 1.0);
  EXPECT_NEAR(Band(*plugin, 4).x, 4.301029995663981, 1e-9);
  HostSets(*plugin, "Enable 1", 1.0);
  EXPECT_TRUE(Band(*plugin, 0).enabled);
  // The other bands stay where they were.
  EXPECT_NEAR(Band(*plugin, 0).y, 0.0, 1e-12);
  EXPECT_NEAR(Band(*plugin, 3).x, 1.3010299956639813 + 12.0 / 7, 1e-9);
}

// The blocks run the cascade as built; the interface's tick designs the
// edits and the next block takes the design, so that the blocks allocate
// nothing.
TEST_F(ProductSideChainEqualizer, ABandEditReachesTheSideChainFiltersOnTheNextTick) {
  ASSERT_FALSE(Dynamics(*plugin).GetEngine().bypass);
  NSideChainFilter& filter = Dynamics(*plugin).GetEngine().sideChain;
  filter.SideChainEqEnabled = true;
  HostSets(*plugin, "Enable 1", 1.0);
  NSideChainEqualizer& equalizer = filter.equalizer;
  ASSERT_EQ(equalizer.cascadeCount, 2); // the low shelf of band 1, the peak of band 4
  const double flat = equalizer.cascade[1].filter.b0;
  HostApplies(*plugin, "Gain 4", 0.75);
  EXPECT_EQ(equalizer.cascade[1].filter.b0, flat);
  plugin->RunMainThreadTasks();
  EXPECT_EQ(equalizer.cascade[1].filter.b0, flat);
  SineBlocks blocks(plugin->GetChannelStride());
  float** inputs = blocks.inputs.data();
  float** outputs = blocks.outputs.data();
  plugin->ProcessBlock(inputs, outputs, 1, nullptr);
  EXPECT_NE(equalizer.cascade[1].filter.b0, flat);

  const std::vector<float>& left = blocks.out[0];
  const int32_t lengths[] = {1, 64, 333, 512, 7};
  plugin->ProcessBlock(inputs, outputs, 512, nullptr);
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int32_t block = 0; block < 40; ++block)
      plugin->ProcessBlock(inputs, outputs, lengths[block % 5], nullptr);
  });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  for (float sample : left)
    EXPECT_TRUE(std::isfinite(sample));
}

// A band switched on by the host between blocks: the blocks that follow
// allocate nothing and play the cascade built before until the new one is
// ready; the interface's tick designs the new band, and the block after it
// plays it, allocating nothing either.
TEST_F(ProductSideChainEqualizer, ABandSwitchedOnBetweenBlocksAllocatesNothingInTheBlocks) {
  NSideChainFilter& filter = Dynamics(*plugin).GetEngine().sideChain;
  filter.SideChainEqEnabled = true;
  HostSets(*plugin, "Gain 4", 0.75);
  NSideChainEqualizer& equalizer = filter.equalizer;
  ASSERT_EQ(equalizer.cascadeCount, 1); // the peak of band 4

  SineBlocks blocks(plugin->GetChannelStride());
  float** inputs = blocks.inputs.data();
  float** outputs = blocks.outputs.data();
  const std::vector<float>& left = blocks.out[0];
  plugin->ProcessBlock(inputs, outputs, 512, nullptr);
  for (const char* name : {"Enable 1", "Enable 2", "Enable 6"}) {
    SCOPED_TRACE(name);
    const int32_t before = equalizer.cascadeCount;
    plugin->SetParameterNormalized(0, IndexOf(*plugin, name), 1.0);
    const int64_t allocations = allocationtest::AllocationsDuring([&] {
      for (int32_t block = 0; block < 4; ++block)
        plugin->ProcessBlock(inputs, outputs, 512, nullptr);
    });
    if (allocationtest::CountsEveryBlock()) {
      EXPECT_EQ(allocations, 0);
    }
    EXPECT_EQ(equalizer.cascadeCount, before);
    plugin->RunMainThreadTasks();
    EXPECT_EQ(equalizer.cascadeCount, before);
    const int64_t taking = allocationtest::AllocationsDuring(
        [&] { plugin->ProcessBlock(inputs, outputs, 512, nullptr); });
    EXPECT_EQ(equalizer.cascadeCount, before + 1);
    if (allocationtest::CountsEveryBlock()) {
      EXPECT_EQ(taking, 0);
    }
  }
  for (float sample : left)
    EXPECT_TRUE(std::isfinite(sample));
}

// The tick designs a band edit under the parameter lock held shared, as
// the blocks hold it: another holder (a block, an editor's read) does not
// hold it up, and the blocks go on playing the module meanwhile.
TEST_F(ProductSideChainEqualizer, TheTicksDesignLeavesTheParameterLockToTheBlocks) {
  NSideChainFilter& filter = Dynamics(*plugin).GetEngine().sideChain;
  filter.SideChainEqEnabled = true;
  HostSets(*plugin, "Gain 4", 0.75);
  const int32_t before = filter.equalizer.cascadeCount;
  HostApplies(*plugin, "Enable 2", 1.0);
  {
    const LockHolder reader(Dynamics(*plugin).GetParameterLock(), false, std::chrono::seconds(5));
    plugin->RunMainThreadTasks();
    EXPECT_FALSE(reader.GaveUp());
  }
  SineBlocks blocks(plugin->GetChannelStride());
  plugin->ProcessBlock(blocks.inputs.data(), blocks.outputs.data(), 64, nullptr);
  EXPECT_EQ(filter.equalizer.cascadeCount, before + 1);
}

// The bands travel with the module's settings in the side-chain filter's
// "SideChainEq" element, one "point" per band, as they always have: the
// parameters add no key of their own.
TEST_F(ProductSideChainEqualizer, TheBandsComeBackWithTheState) {
  Dynamics(*plugin).GetEngine().sideChain.SideChainEqEnabled = true;
  HostSets(*plugin, "Gain 2", 0.75);
  HostSets(*plugin, "Frequency 5", 0.25);
  HostSets(*plugin, "Enable 4", 0.0);
  const auto state = Save(*plugin);

  NXmlElement& graph = state->GetRequiredSubItem("SideChainEq").GetRequiredSubItem("Graph");
  EXPECT_EQ(graph.CountSubItems(NString("point")), 6);
  for (const char* name : kBandNames)
    EXPECT_FALSE(state->HasAttribute(NString::FromAnsi(name).Append(NString(" 2")))) << name;

  const auto second = MakeProduct();
  Load(*second, *state);
  EXPECT_TRUE(Dynamics(*second).GetEngine().sideChain.SideChainEqEnabled);
  EXPECT_NEAR(Plain(*second, "Gain 2"), 12.0, 1e-9);
  EXPECT_NEAR(Band(*second, 1).y, 12.0, 1e-9);
  EXPECT_NEAR(Parameter(*second, "Frequency 5").GetNormalized(), 0.25, 1e-9);
  EXPECT_EQ(Parameter(*second, "Enable 4").GetNormalized(), 0.0);
  EXPECT_NEAR(Plain(*second, "Gain 1"), 0.0, 1e-12);
}

// Settings as the module has always written them: two points for six bands
// set the first two and leave the others off.
TEST_F(ProductSideChainEqualizer, StoredPointsLoadIntoTheParameters) {
  NXmlElement settings(NString("module"));
  settings.SetAttribute("SideChainEqEnabled", NVariant(true));
  NXmlElement& graph = settings.AddSubItem(NString("SideChainEq")).AddSubItem(NString("Graph"));
  NXmlElement& first = graph.AddSubItem(NString("point"));
  first.SetAttribute("X", NVariant(3.0));
  first.SetAttribute("Y", NVariant(-6.0));
  graph.AddSubItem(NString("point")).SetAttribute("Y", NVariant(40.0));
  Load(*plugin, settings);
  EXPECT_NEAR(Plain(*plugin, "Frequency 1"), 3.0, 1e-12);
  EXPECT_NEAR(Plain(*plugin, "Gain 1"), -6.0, 1e-12);
  EXPECT_EQ(Parameter(*plugin, "Enable 1").GetNormalized(), 1.0);
  EXPECT_NEAR(Plain(*plugin, "Gain 2"), 24.0, 1e-12);
  for (int32_t number = 3; number <= 6; ++number)
    EXPECT_EQ(Parameter(*plugin, "Enable " + std::to_string(number)).GetNormalized(), 0.0)
        << number;
}

// Settings without the equaliser (saved with it off, as every earlier
// state was by default) leave the bands and their parameters as they were.
TEST_F(ProductSideChainEqualizer, AStateWithoutTheEqualizerLeavesTheBands) {
  const auto state = Save(*plugin);
  const auto second = MakeProduct();
  HostSets(*second, "Gain 3", 0.25);
  Load(*second, *state);
  EXPECT_FALSE(Dynamics(*second).GetEngine().sideChain.SideChainEqEnabled);
  EXPECT_NEAR(Plain(*second, "Gain 3"), -12.0, 1e-9);
  EXPECT_NEAR(Band(*second, 2).y, -12.0, 1e-9);
  EXPECT_EQ(Parameter(*second, "Enable 4").GetNormalized(), 1.0);
}

} // namespace
