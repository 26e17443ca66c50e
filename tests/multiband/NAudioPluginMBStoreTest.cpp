/*
 * Checks two things about a multiband plug-in: how its settings pass through an XML element, and
 * how its bands' curves combine into one input meter. The store tests drive one Store call in both
 * directions, then compare attributes of the element or values of the plug-in, often one changed
 * beforehand so that a kept value and a default can be told apart. The meter tests feed curves
 * band by band from band 0 up, because that band starts the merge and later ones only lower it.
 * Each test builds its own fixtures, so nothing carries over between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestText.h"
#include "core/containers/NVariant.h"
#include "io/streams/NMemoryStream.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "tests/AllocationCounter.h"
#include "tests/multiband/MultibandTestBands.h"

using namespace mbtest;

namespace {

// Saving and loading go through the same Store method; only the context's flags differ, kWrite for
// a save and 0 for a load. The plug-in is initialized first, so a fresh fixture has three bands.
struct StoreFixture {
  StoreFixture() { mb.InitializePlugin(); }
  void Save(NXmlElement& element) { mb.Store(NStoreContext(NStoreContext::kWrite, &element)); }
  void Load(NXmlElement& element) { mb.Store(NStoreContext(0, &element)); }
  std::string Attribute(NXmlElement& element, const char* key) {
    // The fallback text lets a test tell a missing attribute from one stored as empty or "0".
    return Printable(element.GetAttributeText(NXmlKey(NString::FromAnsi(key)), "<absent>"));
  }
  int32_t Type() { return mb.GetCrossoverType().GetValue().GetIndex(); }
  int32_t Mode() { return mb.GetCrossoverAnalogMode().GetValue().GetIndex(); }

  TestMultiband mb;
};

// Takes a variant because documents hold both texts, such as a crossover type, and integers, such
// as a band count or a switch.
void Set(NXmlElement& element, const char* key, const NVariant& value) {
  element.SetAttribute(NXmlKey(NString::FromAnsi(key)), value);
}

} // namespace

// A CrossoverType text decides the type, whatever its letter case, and an unknown or empty one
// gives 0. Without that text the switches decide: CrossoverDisabled wins over the linear-phase
// pair (7), CrossoverLevel wins over LinearPhaseCrossover (4), and the fixed-Q switch turns 2 into
// 3. A mode that is missing or not recognized gives 3.
TEST(AudioPluginMBStore, CrossoverChoiceFromTextsAndTheOlderSwitches) {
  struct Case {
    std::vector<std::pair<const char*, NVariant>> attributes;
    int32_t type;
    int32_t mode;
  };
  const NVariant on(int32_t(1));
  const Case cases[] = {
      {{{"CrossoverType", NVariant(NString("Disabled"))}}, 7, 3},
      {{{"CrossoverType", NVariant(NString("hybrid"))},
        {"CrossoverMode", NVariant(NString("12DB/OCT"))}},
       3,
       2},
      {{{"CrossoverType", NVariant(NString("Unknown"))},
        {"CrossoverMode", NVariant(NString("7dB/oct"))}},
       0,
       3},
      {{{"CrossoverType", NVariant(NString(""))}, {"CrossoverMode", NVariant(NString(""))}}, 0, 3},
      {{{"LinearPhaseCrossover", on}, {"LinearPhaseCrossoverFixedQ", on}}, 3, 3},
      {{{"LinearPhaseCrossover", on}}, 2, 3},
      {{{"LinearPhaseCrossover", on},
        {"LinearPhaseCrossoverFixedQ", on},
        {"CrossoverDisabled", on}},
       7,
       3},
      {{{"CrossoverLevel", on}, {"LinearPhaseCrossover", on}}, 4, 3},
      {{}, 0, 3},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    StoreFixture f;
    // Start from type 5 and mode 6, which no case expects, so a result of 0 and 3 proves that the
    // load set the defaults instead of leaving the values alone.
    f.mb.GetCrossoverType().GetValue().SetIndex(5);
    f.mb.GetCrossoverAnalogMode().GetValue().SetIndex(6);
    NXmlElement element("Plugin");
    for (const auto& [key, value] : cases[k].attributes)
      Set(element, key, value);
    f.Load(element);
    EXPECT_EQ(f.Type(), cases[k].type) << k;
    EXPECT_EQ(f.Mode(), cases[k].mode) << k;
  }
  StoreFixture f;
  NXmlElement element("Plugin");
  Set(element, "CrossoverType", NVariant(NString("Disabled")));
  f.Load(element);
  // Loading also updates the element: the older text "Disabled" is replaced by "Parallel", the
  // present name of type 7.
  EXPECT_EQ(f.Attribute(element, "CrossoverType"), "Parallel");
}

// Stored counts are clamped to 1 through 6: 9 loads as 6, while 0 and -3 load as 1.
TEST(AudioPluginMBStore, BandCountIsLimitedToTheBands) {
  const std::pair<int32_t, int32_t> cases[] = {{9, 6}, {0, 1}, {-3, 1}, {1, 1}, {4, 4}};
  for (auto [stored, loaded] : cases) {
    StoreFixture f;
    NXmlElement element("Plugin");
    Set(element, "BandCount", NVariant(stored));
    // A band0 child gives the element the shape of a multiband document, unlike the single-band
    // one tested below.
    element.GetOrAddSubItem("band0");
    f.Load(element);
    EXPECT_EQ(f.mb.GetBandCount(), loaded) << stored;
  }
}

TEST(AudioPluginMBStore, LinkAndSwitchDefaults) {
  StoreFixture f;
  NXmlElement element("Plugin");
  f.Save(element);
  EXPECT_EQ(f.Attribute(element, "Link"), "0");
  EXPECT_EQ(f.Attribute(element, "DryWetAffectsInputGain"), "1");
  EXPECT_EQ(f.Attribute(element, "DryWetAffectsInputPan"), "<absent>");
  EXPECT_EQ(f.Attribute(element, "CrossoverType"), "Analog");
  EXPECT_EQ(f.Attribute(element, "CrossoverMode"), "24dB/oct");

  // Link is switched on against its saved default of "0", so finding it still on shows that a
  // missing Link key keeps the current state.
  f.mb.SetLink(true);
  NXmlElement withoutLink("Plugin");
  withoutLink.GetOrAddSubItem("band0");
  f.Load(withoutLink);
  EXPECT_TRUE(f.mb.IsLinked());
  // A missing key takes the store default, not the constructor's value.
  EXPECT_FALSE(f.mb.GetDryWetAffectsInputGain());
  EXPECT_TRUE(f.mb.GetCollapsedMultiBandMeters());
}

// N bands have N - 1 splits between them. All five splits get a value first, so Limit2 is absent
// because of the band count and not because split 2 was never set.
TEST(AudioPluginMBStore, ThreeBandsWriteThreeBandElementsAndTwoSplits) {
  StoreFixture f;
  for (int32_t i = 0; i < 5; ++i)
    f.mb.GetSplit(i).GetValue().SetValue(std::log10(1000.0 + i));
  NXmlElement element("Plugin");
  f.Save(element);
  EXPECT_EQ(f.Attribute(element, "BandCount"), "3");
  for (int32_t i = 0; i < 6; ++i)
    EXPECT_EQ(element.HasSubItem(NString::FromAnsi(("band" + std::to_string(i)).c_str())), i < 3)
        << i;
  EXPECT_NE(f.Attribute(element, "Limit0"), "<absent>");
  EXPECT_NE(f.Attribute(element, "Limit1"), "<absent>");
  EXPECT_EQ(f.Attribute(element, "Limit2"), "<absent>");
}

TEST(AudioPluginMBStore, SingleBandDocumentLoadsIntoTheFirstBand) {
  StoreFixture f;
  // Four bands beforehand, so the count of 1 afterwards must come from the load.
  f.mb.SetBandCount(4);
  // The band's own settings, written into the element itself.
  TestBand single(BandKind::kTransparent);
  single.InitializePlugin();
  single.p.GetValue().SetValue(0.125);
  NXmlElement element("Plugin");
  single.Store(NStoreContext(NStoreContext::kWrite, &element));
  f.Load(element);
  EXPECT_EQ(f.mb.GetBandCount(), 1);
  EXPECT_EQ(f.mb.Band(0).p.GetValue().GetValue(), 0.125);
}

TEST(AudioPluginMBStore, RoundTripsThroughBinaryAndTextDocuments) {
  for (const bool text : {false, true}) {
    StoreFixture f;
    // The layout is set before the single values, so that it can't replace them. Split 0 is left
    // as it is and comes back as 2.0, the log10 of 100 Hz.
    f.mb.SetDefaultBandLayout(5);
    f.mb.GetCrossoverType().GetValue().SetIndex(9);
    f.mb.GetCrossoverAnalogMode().GetValue().SetIndex(5);
    f.mb.GetBandGain(4).GetValue().SetValue(-6.5);
    f.mb.GetBandPanorama(1).GetValue().SetValue(-0.25);
    f.mb.GetBandMute(2).SetState(true);
    f.mb.GetBandBypass(4).SetState(true);
    f.mb.GetSplit(3).GetValue().SetValue(std::log10(12345.0));
    f.mb.GetCrossoverTone().GetValue().SetValue(3);
    f.mb.GetOutputGain().GetValue().SetValue(2.5);
    f.mb.GetDryWet().GetValue().SetValue(0.75);
    f.mb.Band(4).p.GetValue().SetValue(0.875);
    f.mb.SetLink(true);
    NXmlElement document("Plugin");
    f.Save(document);
    NMemoryStream stream;
    if (text)
      document.WriteXML(stream, false, false);
    else
      document.SaveNBX(stream, true);
    // Writing leaves the stream at its end; the load has to read from the start.
    stream.Seek(0, NStream::kFromStart);
    NXmlElement loaded;
    loaded.Load(stream);

    StoreFixture g;
    g.Load(loaded);
    SCOPED_TRACE(text ? "text" : "binary");
    EXPECT_EQ(g.mb.GetBandCount(), 5);
    EXPECT_EQ(g.Type(), 9);
    EXPECT_EQ(g.Mode(), 5);
    EXPECT_EQ(g.mb.GetBandGain(4).GetValue().GetValue(), -6.5);
    EXPECT_EQ(g.mb.GetBandPanorama(1).GetValue().GetValue(), -0.25);
    EXPECT_TRUE(g.mb.GetBandMute(2).GetState());
    EXPECT_TRUE(g.mb.GetBandBypass(4).GetState());
    // Splits are kept as log10 of Hz, which is rarely an exact binary fraction, hence the
    // tolerance. Values such as -6.5 or 0.875 are exact and are compared for equality.
    EXPECT_NEAR(g.mb.GetSplit(3).GetValue().GetValue(), std::log10(12345.0), 1e-9);
    EXPECT_NEAR(g.mb.GetSplit(0).GetValue().GetValue(), 2.0, 1e-9);
    EXPECT_EQ(g.mb.GetCrossoverTone().GetValue().GetValue(), 3);
    EXPECT_EQ(g.mb.GetOutputGain().GetValue().GetValue(), 2.5);
    EXPECT_EQ(g.mb.GetDryWet().GetValue().GetValue(), 0.75);
    EXPECT_EQ(g.mb.Band(4).p.GetValue().GetValue(), 0.875);
    EXPECT_TRUE(g.mb.IsLinked());
  }
}

// A three-band document lowers the count but doesn't touch the gain of band 4 or split 4, so those
// settings are still there if the bands are added again.
TEST(AudioPluginMBStore, BandsBeyondTheStoredCountKeepTheirValues) {
  StoreFixture f;
  NXmlElement element("Plugin");
  f.Save(element); // three bands
  StoreFixture g;
  g.mb.SetBandCount(6);
  g.mb.GetBandGain(4).GetValue().SetValue(5);
  g.mb.GetSplit(4).GetValue().SetValue(4);
  g.Load(element);
  EXPECT_EQ(g.mb.GetBandCount(), 3);
  EXPECT_EQ(g.mb.GetBandGain(4).GetValue().GetValue(), 5);
  EXPECT_EQ(g.mb.GetSplit(4).GetValue().GetValue(), 4);
}

namespace {

// Stereo input meters of 64 samples, fed band by band.
struct MeterFixture {
  static constexpr int32_t kSamples = 64;
  MeterFixture() {
    mb.InitializePlugin();
    mb.Config().optionJ[1] |= 0x30;
    mb.Config().meterValues[3] = 2;
    mb.SetProcessingChannelCount(2);
    // The meter gets room for two channels of 64 samples before any curve arrives; no test here
    // passes a longer block.
    mb.GetInputMeter().Reserve(2, kSamples);
    mb.GetInputMeter().Fit(2, kSamples);
    mb.SetBandCount(3);
  }
  // Both channels get the same curve, so a test may read either one.
  void Feed(int32_t band, std::vector<float>& curve) {
    float* curves[2] = {curve.data(), curve.data()};
    mb.UpdateInputMeterFrom(mb.GetBand(band), curves, 2, kSamples);
  }
  float Meter(int32_t c, int32_t i) { return mb.GetInputMeter().Pointers()[c][i]; }

  TestMultiband mb;
};

} // namespace

TEST(AudioPluginMBMeters, BandsMergeToTheirLowestCurve) {
  MeterFixture f;
  std::vector<float> flat(MeterFixture::kSamples, 0.9f), dip(MeterFixture::kSamples, 1.0f),
      low(MeterFixture::kSamples, 0.1f);
  for (int32_t i = 10; i < 20; ++i)
    dip[static_cast<size_t>(i)] = 0.5f;
  // A muted band 0 leaves 1.0; band 1 dips to 0.5.
  f.mb.GetBandMute(0).SetState(true);
  f.Feed(0, flat);
  // The lower value wins at each sample: min(1.0, 0.5) gives 0.5 at samples 10 to 19, and 1.0
  // stays elsewhere.
  f.Feed(1, dip);
  EXPECT_EQ(f.Meter(0, 5), 1.0f);
  EXPECT_EQ(f.Meter(1, 15), 0.5f);
  EXPECT_EQ(f.Meter(0, 30), 1.0f);
  // An inactive band and a bypassed one leave the meter alone.
  f.Feed(3, low);
  f.mb.GetBand(2).SetBypass(true);
  f.Feed(2, low);
  EXPECT_EQ(f.Meter(0, 30), 1.0f);
  // Unmuted band 0 copies its curve.
  f.mb.GetBandMute(0).SetState(false);
  f.Feed(0, flat);
  // Sample 15 held 0.5 from band 1. Reading 0.9 shows that band 0 overwrites the old curve; a
  // minimum would have kept 0.5.
  EXPECT_EQ(f.Meter(0, 15), 0.9f);
}

TEST(AudioPluginMBMeters, MergesAndForwardsOfVariedBlocksAllocateNothing) {
  MeterFixture f;
  // The buffers are created outside the counted lambda, so their own allocations don't show up in
  // the result.
  std::vector<float> curve(MeterFixture::kSamples, 0.75f), own(MeterFixture::kSamples, 0.5f);
  float* owns[2] = {own.data(), own.data()};
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int32_t k = 0; k < 1000; ++k) {
      // 37 is odd, so the lengths run through all of 1 to 64 in any 64 rounds: 1, 38, 12 and so
      // on.
      const int32_t samples = 1 + (k * 37) % MeterFixture::kSamples;
      // Every third round has no second channel, and band index 3 below is inactive, so the
      // skipping paths are counted too.
      float* curves[2] = {curve.data(), k % 3 ? curve.data() : nullptr};
      f.mb.GetBandMute(k % 3).SetState(k % 5 == 0);
      f.mb.UpdateInputMeterFrom(f.mb.GetBand(k % 4), curves, 2, samples);
      f.mb.ForwardMeter(owns, samples, 2);
    }
  });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
}

TEST(AudioPluginMBMeters, ForwardWeighsByDryWet) {
  MeterFixture f;
  f.mb.GetDryWet().GetValue().SetValue(0.25);
  f.mb.GetDryWet().ApplyStoredValue();
  std::vector<float> own(4, 0.5f);
  float* owns[1] = {own.data()};
  f.mb.ForwardMeter(owns, 4, 1);
  // The curve is rewritten in place as a mix with unity gain: 0.25 wet times 0.5 plus 0.75 dry
  // gives 0.875.
  EXPECT_FLOAT_EQ(own[0], 0.25f * 0.5f + 0.75f);
  float* none[1] = {nullptr};
  f.mb.ForwardMeter(none, 4, 1); // no first buffer: nothing
}
