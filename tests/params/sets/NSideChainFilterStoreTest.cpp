/*
 * Tests how a side-chain filter is stored to XML and read back, together with its equaliser, the
 * equaliser's bands and its layer of areas. The flag passed to Store decides whether the band keys
 * take part, and the equaliser gets an element of its own only while it is enabled. Cut slopes are
 * held as an index but stored as names such as "HP 12". Tests build a Filter, write it into an
 * element and compare keys or text, or read the element into a second Filter. The last test
 * compares the whole XML text.
 */
#include "dsp/dynamics/NSideChainFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "tests/params/ParameterTestSupport.h"
#include "io/streams/NMemoryStream.h"
#include "params/sets/NEqualizerCutParameter.h"
#include "params/sets/NGraphArea.h"
#include "params/kinds/NParameterInt.h"
#include "params/kinds/NParameterLogFrequency.h"

using namespace parametertest;

namespace {

using FrequencyParameter = NEqualizerCutParameter<NParameterLogFrequency>;
using SlopeParameter = NEqualizerCutParameter<NParameterInt>;

// Names come out in stored order, so the tests below fail when a key moves as well as when one is
// missing.
std::string SideChainAttributeNames(NXmlElement& element) {
  std::string names;
  for (const NXmlAttribute* a = element.GetAttributes().First(); a; a = a->Next())
    names += (names.empty() ? "" : " ") + Printable(a->GetKey().GetName());
  return names;
}

// A side-chain filter with its six bands and, as the graph editor makes
// them, the four cut parameters.
struct Filter {
  // Init runs before the equaliser is touched. Without cuts the four parameter pointers are left
  // unset, so Setting must not be called on them.
  explicit Filter(bool withCuts = true) {
    filter.Init(nullptr);
    if (!withCuts) return;
    NEqualizer& eq = filter.equalizer;
    eq.lowCutFrequency = MakeFrequency(NEqualizer::kLogFrequencyMin);
    eq.highCutFrequency = MakeFrequency(NEqualizer::kLogFrequencyMax);
    // Slopes run from index 0 to 11 and start at 2, which is stored as "HP 12" or "LP 12".
    eq.lowCutSlope = std::make_unique<SlopeParameter>(0, 11, 2);
    eq.highCutSlope = std::make_unique<SlopeParameter>(0, 11, 2);
  }
  // The caller owns the parameter; moving it into the equaliser's pointer hands it over.
  static std::unique_ptr<FrequencyParameter> MakeFrequency(double value) {
    auto parameter = std::make_unique<FrequencyParameter>();
    parameter->SetSettingValue(value);
    return parameter;
  }
  double Setting(const std::unique_ptr<NEqualizerSetting>& s) { return s->GetSettingValue(); }
  NSideChainFilter filter;
};

// Gives the first direct child with exactly this name, or null, which the tests use to show that
// an element was not written.
NXmlElement* SubItem(NXmlElement& element, const char* name) {
  for (NXmlElement* e = element.GetSubItems().First(); e; e = e->Next())
    if (Printable(e->GetName()) == name) return e;
  return nullptr;
}

} // namespace

TEST(NSideChainFilterStore, KeysInOrderWithAndWithoutBand) {
  Filter f;
  NSideChainFilter& s = f.filter;
  // Each setting gets a value other than its default, because a setting at its default leaves no
  // key, as the empty list at the end of this test shows.
  s.EnabledSideChain = true;
  s.SideChainMinF = 40;
  s.SideChainMaxF = 9000;
  s.SideChainResonance = 2;
  s.SideChainMaxQ = 1;
  s.SideChainGain = 0.5;
  s.DynamicsPsychoAcousticPrefiltering = s.DynamicsPsychoAcousticPrefilteringITU1770 = true;
  s.ThreePhaseFiltering = true;
  NXmlElement with("Dynamics");
  s.Store(Writing(with), true);
  EXPECT_EQ(SideChainAttributeNames(with),
            "EnabledSideChain SideChainMinF SideChainMaxF SideChainResonance SideChainMaxQ "
            "SideChainGain DynamicsPsychoAcousticPrefiltering "
            "DynamicsPsychoAcousticPrefilteringITU1770 ThreePhaseFiltering");
  EXPECT_EQ(AttributeText(with, "SideChainMaxF"), "9000");
  EXPECT_EQ(SubItem(with, "SideChainEq"), nullptr); // only when the equaliser is on
  NXmlElement without("Dynamics");
  // Without the band, the five keys from SideChainMinF to SideChainGain drop out, although their
  // values still differ from the defaults.
  s.Store(Writing(without), false);
  EXPECT_EQ(SideChainAttributeNames(without), "EnabledSideChain DynamicsPsychoAcousticPrefiltering "
                                     "DynamicsPsychoAcousticPrefilteringITU1770 "
                                     "ThreePhaseFiltering");
  NXmlElement defaults("Dynamics");
  Filter().filter.Store(Writing(defaults), true);
  EXPECT_EQ(SideChainAttributeNames(defaults), "");
}

TEST(NSideChainFilterStore, MissingKeysReadAsDefaults) {
  Filter f;
  NSideChainFilter& s = f.filter;
  // Changed beforehand, so that a read which merely skipped missing keys would leave these values
  // and fail the checks.
  s.EnabledSideChain = s.ThreePhaseFiltering = true;
  s.SideChainMinF = 40;
  s.SideChainGain = 3;
  NXmlElement empty("Dynamics");
  s.Store(Reading(empty), true);
  EXPECT_FALSE(s.EnabledSideChain || s.ThreePhaseFiltering);
  EXPECT_EQ(s.SideChainMinF, 20);
  EXPECT_EQ(s.SideChainGain, 1);
  // Without withBand the band keys are not read at all.
  s.SideChainMaxF = 7000;
  NXmlElement other("Dynamics");
  ParseElement(other, "<Dynamics SideChainMaxF=\"500\" SideChainGain=\"nan\"/>");
  // The text holds 500 for this key, but the value stays at 7000 until the read with the band
  // below.
  s.Store(Reading(other), false);
  EXPECT_EQ(s.SideChainMaxF, 7000);
  s.Store(Reading(other), true);
  EXPECT_EQ(s.SideChainMaxF, 500);
  EXPECT_EQ(s.SideChainGain, 1); // a NaN gain reads as 1
}

TEST(NSideChainFilterStore, EqualizerElementOnlyWhenEnabled) {
  Filter f;
  // The rest stays as built, so the keys found in the equaliser's element are those written even
  // for an untouched one.
  f.filter.SideChainEqEnabled = true;
  NXmlElement document("Dynamics");
  f.filter.Store(Writing(document), true);
  NXmlElement* eq = SubItem(document, "SideChainEq");
  ASSERT_NE(eq, nullptr);
  EXPECT_EQ(AttributeText(document, "SideChainEqEnabled"), "1");
  EXPECT_NE(SubItem(*eq, "Graph"), nullptr);
  EXPECT_NE(SubItem(*eq, "Areas"), nullptr);
  EXPECT_EQ(SideChainAttributeNames(*eq), "HighPassType LowPassType"); // frequencies at their defaults
  EXPECT_EQ(AttributeText(*eq, "HighPassType"), "HP 12");
  // A state written without the equaliser leaves it untouched on reading.
  Filter g;
  // A value that a new filter does not have, to show whether reading touched the bands.
  g.filter.equalizer.GetBands()[2].y = 5;
  NXmlElement plain("Dynamics");
  // This filter has its equaliser off, so the document holds no SideChainEq element.
  Filter().filter.Store(Writing(plain), true);
  g.filter.Store(Reading(plain), true);
  EXPECT_EQ(g.filter.equalizer.GetBands()[2].y, 5);
}

TEST(NSideChainFilterStore, SlopeNames) {
  struct Case {
    const char* xml;
    double highPassF;
    int32_t lowSlope, highSlope;
  };
  // Names match in any case, as "hp 24" gives 3. An unknown name, an empty one and a missing key
  // all end at 2. The index is no plain multiple of the number in the name: 6 gives 1, 12 gives 2,
  // 24 gives 3 and 120 gives 11. A missing HighPassF ends at 1.30103, the logarithm of 20 Hz.
  const Case cases[] = {
      {"<SideChainEq HighPassType=\"hp 24\" LowPassType=\"LP 120\"/>", 1.3010299956639813, 3, 11},
      {"<SideChainEq HighPassF=\"2\" HighPassType=\"HP 25\" LowPassType=\"\"/>", 2, 2, 2},
      {"<SideChainEq/>", 1.3010299956639813, 2, 2},
      {"<SideChainEq HighPassType=\"off\" LowPassType=\"LP 6\"/>", 1.3010299956639813, 0, 1},
  };
  for (const Case& c : cases) {
    // A new filter for each case, so that no slope or frequency carries over from the case before.
    Filter f;
    NXmlElement eq("SideChainEq");
    ParseElement(eq, c.xml);
    f.filter.equalizer.Store(Reading(eq));
    SCOPED_TRACE(c.xml);
    NSideChainEqualizer& e = f.filter.equalizer;
    EXPECT_NEAR(f.Setting(e.lowCutFrequency), c.highPassF, 1e-12);
    EXPECT_EQ(f.Setting(e.lowCutSlope), c.lowSlope);
    EXPECT_EQ(f.Setting(e.highCutSlope), c.highSlope);
  }
  // The other direction: an index is written as its name, in upper case whatever spelling was
  // accepted on reading.
  Filter f;
  f.filter.equalizer.lowCutSlope->SetSettingValue(3);
  f.filter.equalizer.highCutSlope->SetSettingValue(11);
  NXmlElement eq("SideChainEq");
  f.filter.equalizer.Store(Writing(eq));
  EXPECT_EQ(AttributeText(eq, "HighPassType"), "HP 24");
  EXPECT_EQ(AttributeText(eq, "LowPassType"), "LP 120");
}

TEST(NSideChainFilterStore, WithoutCutParametersNoCutKeys) {
  // With no cut parameters there is neither a frequency nor a slope to write, so even the two type
  // keys, otherwise present at their defaults, are left out.
  Filter f(false);
  NXmlElement eq("SideChainEq");
  // One key that does not depend on the cuts, showing that the equaliser still writes the rest.
  f.filter.equalizer.autoListen = true;
  f.filter.equalizer.Store(Writing(eq));
  EXPECT_EQ(SideChainAttributeNames(eq), "AutoListenEnabled");
}

TEST(NSideChainFilterStore, RoundTripWithSixBandsPointsAndAreas) {
  Filter f;
  NSideChainFilter& s = f.filter;
  s.SideChainEqEnabled = true;
  s.EnabledSideChain = true;
  s.SideChainMaxF = 8000;
  NSideChainEqualizer& eq = s.equalizer;
  for (int32_t i = 0; i < 6; ++i) {
    // Gives -2.5, -1.5 and so on up to 2.5: a different value for each band and never 0, so bands
    // that were swapped or not read would show. Bands 0, 2 and 4 are enabled.
    eq.GetBands()[i].y = i - 2.5;
    eq.GetBands()[i].enabled = i % 2 == 0;
  }
  eq.GetBands()[4].type = 4;
  eq.GetBands()[4].order = 2;
  // The layer's list keeps the area; the pointer returned is only used to fill it in.
  NGraphArea* area = eq.GetAreas().Areas().Add(new NGraphArea);
  area->name = NString("Vocals");
  area->row = 2;
  eq.lowCutFrequency->SetSettingValue(2);
  eq.highCutSlope->SetSettingValue(5);
  eq.autoListen = true;
  NXmlElement document("Dynamics");
  s.Store(Writing(document), true);
  NXmlElement* graph = SubItem(*SubItem(document, "SideChainEq"), "Graph");
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->CountSubItems(NString("point")), 6);

  // A second filter starts from its own defaults, so what matches below came from the document.
  Filter g;
  g.filter.Store(Reading(document), true);
  NSideChainEqualizer& loaded = g.filter.equalizer;
  EXPECT_TRUE(g.filter.SideChainEqEnabled && g.filter.EnabledSideChain);
  EXPECT_EQ(g.filter.SideChainMaxF, 8000);
  ASSERT_EQ(loaded.GetBands().Count(), 6);
  for (int32_t i = 0; i < 6; ++i) {
    const EqBand& band = loaded.GetBands()[i];
    EXPECT_DOUBLE_EQ(band.y, i - 2.5) << i;
    EXPECT_EQ(band.processY, band.y) << i; // the applied copy follows the load
    EXPECT_EQ(band.enabled, i % 2 == 0) << i;
  }
  EXPECT_EQ(loaded.GetBands()[4].order, 2);
  ASSERT_EQ(loaded.GetAreas().Areas().Count(), 1);
  EXPECT_EQ(Printable(loaded.GetAreas().Areas()[0]->name), "Vocals");
  EXPECT_EQ(loaded.GetAreas().Areas()[0]->row, 2);
  EXPECT_NEAR(g.Setting(loaded.lowCutFrequency), 2, 1e-12);
  EXPECT_EQ(g.Setting(loaded.highCutSlope), 5);
  EXPECT_TRUE(loaded.autoListen);
}

namespace {

// The length is passed along with the data, so the text does not depend on a closing zero byte in
// the stream.
std::string XmlText(const NXmlElement& document) {
  NMemoryStream stream;
  document.WriteXML(stream, false, false);
  return std::string(reinterpret_cast<const char*>(stream.GetData()),
                     static_cast<size_t>(stream.GetSize()));
}

// The stored side-chain filter with its equaliser on, up to its areas.
const char* const kFilterHead = R"(<?xml version="1.0" encoding="utf-8"?>
<Dynamics SideChainEqEnabled="1">
	<SideChainEq HighPassType="HP 12" LowPassType="LP 12">
		<Graph>
			<point X="1.72960142424" Enabled="0" type="LowShelf">
				<Harmonics/>
			</point>
			<point X="2.15817285281" Enabled="0">
				<Harmonics/>
			</point>
			<point X="2.58674428138" Enabled="0">
				<Harmonics/>
			</point>
			<point X="3.01531570995">
				<Harmonics/>
			</point>
			<point X="3.44388713852" Enabled="0">
				<Harmonics/>
			</point>
			<point X="3.87245856709" Enabled="0" type="HighShelf">
				<Harmonics/>
			</point>
		</Graph>
)";

// Closes what the head opened; the areas text of each case goes between the two, right after the
// graph.
const char* const kFilterTail = R"(	</SideChainEq>
</Dynamics>
)";

} // namespace

// The filter stores its equaliser, which stores its areas layer: the text,
// fresh and with one area, pinned byte for byte.
TEST(NSideChainFilterStore, StoredBytesWithTheAreasLayer) {
  struct Case {
    const char* name;
    bool withArea;
    const char* areas;
  };
  // A fresh layer writes a single attribute and no items. The area in the second case keeps its
  // bounds at 440 Hz, so Min and Max are written as empty elements.
  const Case cases[] = {
      {"fresh", false, "\t\t<Areas MaximizeRows=\"1\"/>\n"},
      {"one area", true, R"(		<Areas RowHeight="16" MaximizeRows="1">
			<Item Color="FF000064" Enabled="1" Row="2" Height="1" Name="Vocals">
				<Min/>
				<Max/>
			</Item>
		</Areas>
)"},
  };
  for (const Case& c : cases) {
    Filter f;
    f.filter.SideChainEqEnabled = true;
    NGraphAreas& layer = f.filter.equalizer.GetAreas();
    if (c.withArea) {
      NGraphArea* area = layer.Areas().Add(new NGraphArea);
      area->name = NString("Vocals");
      area->row = 2;
      // Differs from the default of 20, so RowHeight appears in the text.
      layer.rowHeight = 16;
    }
    NXmlElement document("Dynamics");
    f.filter.Store(Writing(document), true);
    // Spaces, tabs and the order of attributes count too. The head's points lie evenly at 1.30103
    // + 3k/7 for k from 1 to 6, so the first is at 1.7296.
    EXPECT_EQ(XmlText(document), std::string(kFilterHead) + c.areas + kFilterTail) << c.name;
  }
}
