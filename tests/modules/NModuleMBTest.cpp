// The multiband variants: their band instances, the state they store, the
// dynamics variant's temporary-gain compensation and the ratio variant's
// buses.

#include <gtest/gtest.h>

#include "../plugin/PluginChildFakes.h"
#include "FakeModularParent.h"
#include "TestText.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modules/dynamics/DynamicsModule.h"
#include "modules/frame/NModuleMB.h"
#include "modules/mixer/RatioModule.h"
#include "modules/saturator/SaturatorModule.h"
#include "modules/vibrato/VibratoModule.h"
#include "modules/waveshaper/WaveShaperModule.h"

namespace {

// The dynamic_cast checks the concrete class of each band, which the reference returned by GetBand
// doesn't show. The variant is neither initialised nor adopted by a parent, so all six bands must
// already exist when its constructor returns.
template <class Variant, class Band>
void ExpectSixBands() {
  Variant variant{NPluginDescription{}};
  // Asserted, not expected, because the loop below indexes six bands.
  ASSERT_EQ(variant.GetBandSlots(), 6);
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_NE(dynamic_cast<Band*>(&variant.GetBand(i)), nullptr) << i;
    EXPECT_EQ(variant.GetBand(i).GetParent(), &variant);
    EXPECT_NE(variant.GetBand(i).Config().optionA & NModulePlugin::kHostedModule, 0);
  }
}

} // namespace

TEST(NModuleMBTest, SixBandInstancesFromConstruction) {
  ExpectSixBands<WaveShaperModuleMB, WaveShaperModule>();
  ExpectSixBands<DynamicsModuleMB, DynamicsModule>();
  ExpectSixBands<SaturatorModuleMB, SaturatorModule>();
  ExpectSixBands<RatioModuleMB, RatioModule>();
  ExpectSixBands<VibratoModuleMB, VibratoModule>();
}

TEST(NModuleMBTest, VibratoVariantOffersPhaseSyncAndSinc) {
  VibratoModuleMB variant{NPluginDescription{}};
  // Both bits of the mask must be set; comparing with 0xC0 instead of testing for non-zero fails
  // if just one of them is.
  EXPECT_EQ(variant.Config().optionN & 0xC0, 0xC0);
  EXPECT_EQ(Printable(variant.GetCategory()), "Modulation");
}

TEST(NModuleMBTest, DynamicsVariantStoresItsMultiparametersAndModulators) {
  // The creators are shared state, so they are saved here and put back as the last step. Keep to
  // EXPECT in between: a failed ASSERT would return early and leave the fakes installed for later
  // tests.
  const NPluginChildCreators saved = PluginChildCreators();
  PluginChildCreators().multiParameter = [](NAudioPlugin&,
                                            int32_t) -> std::unique_ptr<NPluginMultiParameter> {
    return std::make_unique<pluginfakes::FakeMultiParameter>();
  };
  PluginChildCreators().modulator = [](NAudioPlugin&,
                                       int32_t) -> std::unique_ptr<NPluginModulator> {
    return std::make_unique<pluginfakes::FakeModulator>();
  };
  {
    // The inner block destroys the variant and the plain module while the fake creators are still
    // installed.
    DynamicsModuleMB variant{NPluginDescription{}};
    variant.InitializePlugin();
    EXPECT_EQ(variant.GetMultiParameters().size(), 64u);
    EXPECT_EQ(variant.GetModulators().size(), 4u);
    NXmlElement stored("Module");
    variant.Store(NStoreContext{NStoreContext::kWrite, &stored});
    EXPECT_TRUE(stored.HasAttribute(NString("Version")));

    FakeModularParent parent;
    // The plain module runs under the same installed creators, so its empty lists and missing
    // "Version" come from the module itself and not from a lack of creators.
    auto plain = DynamicsModule::Create(NPluginDescription{});
    parent.Adopt(*plain, 2, 48000);
    EXPECT_TRUE(plain->GetModulators().empty());
    EXPECT_TRUE(plain->GetMultiParameters().empty());
    NXmlElement plainStored("Module");
    plain->Store(NStoreContext{NStoreContext::kWrite, &plainStored});
    EXPECT_FALSE(plainStored.HasAttribute(NString("Version")));
    plain->SetParent(nullptr);
  }
  PluginChildCreators() = saved;
}

// The ratios 2, 4 and 6 have the mean 4, and the factor is its inverse, 1 / 4 = 0.25. Averaging
// the inverses instead would give about 0.306, so the numbers tell the two formulas apart.
TEST(NModuleMBTest, TemporaryGainCompensationIsTheMeanRatio) {
  FakeModularParent parent;
  DynamicsModuleMB variant{NPluginDescription{}};
  parent.Adopt(variant, 2, 48000);
  variant.SetBandCount(3);
  const double ratios[] = {2, 4, 6};
  for (int32_t i = 0; i < 3; ++i) {
    auto& band = static_cast<DynamicsModule&>(variant.GetBand(i));
    // The ratios are set on bands whose first processor is on; the end of the test switches these
    // off again to check the fallback.
    band.processor1.SetState(true);
    band.ratio1.FollowValue(ratios[i]);
  }
  struct Case {
    double tempGain;
    double factor;
  } cases[] = {{6, 0.25}, {0, 0.25}, {-1, 1}};
  // A temporary gain of 6 and one of 0 give the same factor, so its size doesn't enter the result.
  // The negative value turns the compensation off, which leaves a factor of 1.
  for (const Case& c : cases) {
    variant.GetTempGain().FollowValue(c.tempGain);
    // The factor is read after this call, once for each new gain, since the block preparation is
    // what brings it up to date.
    variant.PrepareModulation();
    EXPECT_DOUBLE_EQ(variant.GetTempGainCompensation(), c.factor) << c.tempGain;
  }
  for (int32_t i = 0; i < 3; ++i)
    static_cast<DynamicsModule&>(variant.GetBand(i)).processor1.SetState(false);
  // Back to 6, which gave 0.25 above, so the 1 expected now can't come from a negative gain left
  // over from the last case.
  variant.GetTempGain().FollowValue(6);
  variant.PrepareModulation();
  EXPECT_DOUBLE_EQ(variant.GetTempGainCompensation(), 1) << "no first processor on";
  variant.SetParent(nullptr);
}

// The family's spectral dynamics product shows its own name on the variant
// it is built on, whatever the letter case it is described with; any other
// description keeps the variant's name. Only the display name changes.
TEST(NModuleMBTest, DynamicsVariantShowsTheSpectralProductsNameAsItsDisplayName) {
  // The third row adds a suffix to the product's name and must not match: the whole description is
  // compared, not its beginning. The empty row covers a plug-in created without a description.
  struct Case {
    const char* description;
    const char* shown;
  } cases[] = {{"Spectral Dynamics", "Spectral Dynamics"},
               {"spectral DYNAMICS", "Spectral Dynamics"},
               {"Spectral Dynamics 2", "Multiband Dynamics"},
               {"", "Multiband Dynamics"}};
  for (const Case& c : cases) {
    DynamicsModuleMB variant{NPluginDescription{nullptr, NString::FromAnsi(c.description), {}}};
    EXPECT_EQ(Printable(variant.GetName()), c.shown) << c.description;
    EXPECT_EQ(Printable(variant.GetPluginName()), "Multiband Dynamics") << c.description;
    EXPECT_EQ(Printable(variant.GetProductName()), "Multiband Dynamics") << c.description;
  }
  // The same description on the saturator variant changes nothing, so the renaming isn't shared by
  // the two variants.
  SaturatorModuleMB other{NPluginDescription{nullptr, NString("Spectral Dynamics"), {}}};
  EXPECT_EQ(Printable(other.GetName()), "Multiband Saturator");
}

TEST(NModuleMBTest, RatioVariantHasTwoBusesEachWayAndNoOversampling) {
  FakeModularParent parent;
  RatioModuleMB variant{NPluginDescription{}};
  parent.Adopt(variant, 2, 48000);
  EXPECT_EQ(variant.GetInputBusCount(), 2);
  EXPECT_EQ(variant.GetOutputBusCount(), 2);
  EXPECT_EQ(variant.FindParameter(NString("Oversampling (normal)")), -1);
  variant.SetParent(nullptr);
  FakeModularParent other;
  // The saturator is the counter-check: it finds a parameter under the same text, so the -1 above
  // means that the ratio variant lacks it and not that the name is misspelt.
  SaturatorModuleMB saturator{NPluginDescription{}};
  other.Adopt(saturator, 2, 48000);
  EXPECT_GE(saturator.FindParameter(NString("Oversampling (normal)")), 0);
  saturator.SetParent(nullptr);
}
