#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestText.h"
#include "multiband/crossover/NBandArray.h"
#include "tests/multiband/MultibandTestBands.h"

using namespace mbtest;

namespace {

std::string IdOf(NParameterBase& parameter) {
  return Printable(NString(parameter.GetValueObject()->GetId()));
}

} // namespace

TEST(MultibandParameters, BandParametersCountIdsFromZeroAndNamesFromOne) {
  TestMultiband mb;
  mb.InitializePlugin();
  EXPECT_EQ(mb.GetSplitCount(), 5);
  for (int32_t i = 0; i < 6; ++i) {
    const std::string n = std::to_string(i + 1), id = std::to_string(i);
    EXPECT_EQ(Printable(mb.GetBandGain(i).GetName(false)), "Band gain " + n);
    EXPECT_EQ(IdOf(mb.GetBandGain(i)), "Gain" + id);
    EXPECT_EQ(Printable(mb.GetBandPanorama(i).GetName(false)), "Band panorama " + n);
    EXPECT_EQ(IdOf(mb.GetBandPanorama(i)), "Pan" + id);
    EXPECT_EQ(Printable(mb.GetBandMute(i).GetShortName()), "Mute" + id);
    EXPECT_EQ(Printable(mb.GetBandBypass(i).GetName(false)), "Band bypass " + n);
    EXPECT_EQ(mb.GetBandMute(i).GetFlags(0) & NParameterBase::kPublic, 0);
    EXPECT_NE(mb.GetBandMute(i).GetFlags(0) & NParameterBase::kDiscrete, 0);
    EXPECT_NE(mb.GetBandGain(i).GetFlags(0) & NParameterBase::kPublic, 0);
  }
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Printable(mb.GetSplit(i).GetName(false)), "Band limit " + std::to_string(i + 1));
    EXPECT_EQ(IdOf(mb.GetSplit(i)), "Limit" + std::to_string(i));
  }
  EXPECT_EQ(Printable(mb.GetCrossoverTone().GetName(false)), "Crossover tone");
  EXPECT_EQ(IdOf(mb.GetCrossoverTone()), "CSSlope");
  EXPECT_EQ(Printable(mb.GetCrossoverTone().GetCaption()), "Tone");
  EXPECT_EQ(mb.GetCrossoverType().GetValue().GetItemCount(), 14);
  EXPECT_EQ(Printable(mb.GetCrossoverType().GetDisplayText(NValueList::PositionOfIndex(9, 14))),
            "Tonal/Transient");
  EXPECT_EQ(mb.GetCrossoverAnalogMode().GetValue().GetIndex(), 3);
  EXPECT_EQ(mb.GetCrossoverTransientResolution().GetValue().GetMax(), 0.2);
  EXPECT_EQ(mb.GetCrossoverTransientRelease().GetValue().GetValue(), 0.05);
}

TEST(MultibandParameters, DryWetNamesAndDefaultsFollowTheFeatures) {
  struct Case {
    uint8_t features;
    bool child;
    const char* first;
    bool second;
    double secondDefault;
  };
  const Case cases[] = {{0x68, false, "Dry/Wet", false, 0},
                        {0x78, false, "Wet", true, 1},
                        {0x78, true, "Wet", true, 0}};
  for (const Case& c : cases) {
    TestMultiband mb(BandKind::kTransparent, c.features);
    if (c.child) mb.SetObjectFlag(0, NPluginObject::kChildFlag, true);
    mb.InitializePlugin();
    SCOPED_TRACE(testing::Message() << int(c.features) << " " << c.child);
    EXPECT_EQ(Printable(mb.GetDryWet().GetName(false)), c.first);
    EXPECT_EQ(mb.Index("Dry") >= 0, c.second);
    if (c.second) {
      EXPECT_EQ(mb.GetDryWet2().GetValue().GetValue(), c.secondDefault);
    }
    EXPECT_EQ(mb.GetDryWet().GetValue().GetValue(), 1);
  }
}

TEST(MultibandParameters, GainHelpTextsAreExact) {
  TestMultiband mb(BandKind::kTransparent, 0xE8);
  mb.InitializePlugin();
  EXPECT_EQ(Printable(mb.GetInputGain().GetHelp()),
            "<name>Input gain</name> defines the power modification applied to the incoming "
            "signal, before it is split into bands.");
  EXPECT_EQ(Printable(mb.GetOutputGain().GetHelp()),
            "<name>Output gain</name> defines the power modification applied to the output "
            "signal, right after it is summed from the bands.");
  EXPECT_EQ(Printable(mb.GetTempGain().GetHelp()),
            "<name>Temp gain</name> defines a temporary power modification applied to the input "
            "signal and then reversed on the output. You can achieve the same effect by setting "
            "<reference>Input gain</reference> to a value <value>G</value> and "
            "<reference>Output gain</reference> to value <value>-G</value>.");
  EXPECT_EQ(Printable(mb.GetInputGain().GetCaption()), "Input");
  EXPECT_EQ(Printable(mb.GetTempGain().GetName(false)), "Temporary gain");
  EXPECT_TRUE(mb.GetCrossoverTone().GetHelp().IsEmpty());
}

TEST(MultibandParameters, DefaultLayoutsOfOneToSixBands) {
  const std::vector<std::vector<double>> splits = {{},
                                                   {1000},
                                                   {200, 2000},
                                                   {200, 1000, 5000},
                                                   {100, 500, 2000, 8000},
                                                   {100, 300, 1000, 3000, 8000}};
  TestMultiband mb;
  mb.InitializePlugin();
  // Three bands by default; the later split points keep 440 Hz.
  EXPECT_EQ(mb.GetBandCount(), 3);
  EXPECT_NEAR(mb.GetSplit(2).GetValue().GetValue(), std::log10(440.0), 1e-12);
  for (int32_t n = 1; n <= 6; ++n) {
    mb.GetBandGain(0).GetValue().SetValue(6);
    mb.GetBandMute(0).SetState(true);
    mb.SetDefaultBandLayout(n);
    EXPECT_EQ(mb.GetBandCount(), n);
    for (size_t i = 0; i < splits[n - 1].size(); ++i) {
      const NSplitValue& value = mb.GetSplit(static_cast<int32_t>(i)).GetValue();
      EXPECT_NEAR(value.GetValue(), std::log10(splits[n - 1][i]), 1e-12) << n << " " << i;
      EXPECT_NEAR(value.GetDefault(), std::log10(440.0), 1e-12);
    }
    EXPECT_EQ(mb.GetBandGain(0).GetValue().GetValue(), 0);
    EXPECT_FALSE(mb.GetBandMute(0).GetState());
  }
  // Bands beyond the layout keep what they had.
  mb.GetBandPanorama(5).GetValue().SetValue(0.5);
  mb.SetDefaultBandLayout(4);
  EXPECT_EQ(mb.GetBandPanorama(5).GetValue().GetValue(), 0.5);
  EXPECT_NEAR(mb.GetSplit(4).GetValue().GetValue(), std::log10(8000.0), 1e-12);
}

TEST(MultibandParameters, ListSizingGrowsAndCutsOnlyWhenAsked) {
  TestMultiband mb;
  mb.InitializePlugin();
  NDecibelParameter* first = &mb.GetBandGain(0);
  mb.ResizeBandGainParameters(8, false);
  mb.ResizeSplitParameters(3, false);
  EXPECT_EQ(mb.GetSplitCount(), 5);
  mb.ResizeSplitParameters(3, true);
  EXPECT_EQ(mb.GetSplitCount(), 3);
  EXPECT_EQ(&mb.GetBandGain(0), first);
  EXPECT_EQ(mb.GetBandGain(7).GetValue().GetMax(), 24);
}

TEST(MultibandParameters, NamePrefixKeepsTheNameAsShortName) {
  NPercentParameter p{0.0, 1.0};
  p.Declare(nullptr, "Depth", NString(), NString());
  p.AddNamePrefix("Band 2");
  EXPECT_EQ(Printable(p.GetName(false)), "Band 2 - Depth");
  EXPECT_EQ(Printable(p.GetShortName()), "Depth");
  p.AddNamePrefix("LFO - ");
  EXPECT_EQ(Printable(p.GetName(false)), "LFO - Band 2 - Depth");
  EXPECT_EQ(Printable(p.GetShortName()), "Depth");
}

TEST(BandArray, TruncateAndClearFreeOrKeepBlocks) {
  NBandArray array;
  array.Resize(5);
  EXPECT_EQ(array.Capacity(), 8);
  for (int32_t i = 0; i < 5; ++i) {
    array[i].sections[0] = std::make_unique<double[]>(4);
    array[i].count = 2;
  }
  array.Truncate(6, false); // fewer records than asked: nothing
  EXPECT_EQ(array.Count(), 5);
  array.Truncate(3, true);
  EXPECT_EQ(array.Count(), 3);
  EXPECT_EQ(array.Capacity(), 4);
  EXPECT_NE(array[2].sections[0], nullptr);
  array.Truncate(2, false);
  EXPECT_EQ(array.Capacity(), 2);
  array.Clear(true, false);
  EXPECT_EQ(array.Count(), 0);
  EXPECT_NE(array[0].sections[0], nullptr);
  EXPECT_EQ(array[0].count, 0);
  array.Clear(false, true);
  EXPECT_EQ(array.Capacity(), 0);
}
