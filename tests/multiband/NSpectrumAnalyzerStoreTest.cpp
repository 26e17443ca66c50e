#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/containers/NVariant.h"
#include "io/streams/NMemoryStream.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "multiband/analyzer/NSpectrumAnalyzerSettings.h"

namespace {

NString Text(const char* text) {
  return NString::FromAnsi(text);
}

// Settings at the stored defaults (all curves off), with the source bits set.
struct StoredDefaults : NSpectrumAnalyzerSettings {
  StoredDefaults() {
    AnalyzerFlags |= kAnalyzerInputOutputChoice;
    NXmlElement empty("a");
    Store(NStoreContext(0, &empty));
    APEnabled[0] = false;
  }
};

void Read(NSpectrumAnalyzerSettings& settings, NXmlElement& element) {
  settings.Store(NStoreContext(0, &element));
}

NString AttributeText(NXmlElement& element, const char* key) {
  return element.GetAttributeText(NXmlKey(Text(key)), Text("<absent>"));
}

} // namespace

TEST(SpectrumAnalyzerStore, DefaultsWriteOnlyTheAlwaysWrittenKeys) {
  StoredDefaults settings;
  NXmlElement element("a");
  settings.Store(NStoreContext(NStoreContext::kWrite, &element));
  EXPECT_EQ(AttributeText(element, "WindowType"), Text("Hann"));
  EXPECT_EQ(AttributeText(element, "AxisColor"), Text("00000000"));
  EXPECT_EQ(AttributeText(element, "GridColor"), Text("00000000"));
  EXPECT_EQ(element.GetAttributes().Count(), 3);
  EXPECT_NE(element.FindSubItem(Text("SmoothnessEnv")), nullptr);
  EXPECT_NE(element.FindSubItem(Text("Prefiltering")), nullptr);
  for (const char* absent :
       {"Zoom", "AP0", "AP1", "AP2", "AP3", "Sonogram", "Comparison", "Colors"})
    EXPECT_EQ(element.FindSubItem(Text(absent)), nullptr) << absent;
}

TEST(SpectrumAnalyzerStore, DocumentsReadWithTheStoredDefaultsAndOlderForms) {
  const struct {
    const char* key;
    NVariant value;
    int32_t NSpectrumAnalyzerSettings::*member;
    int32_t expected;
  } cases[] = {
      {"FFTSize", NVariant(int32_t{1000}), &NSpectrumAnalyzerSettings::FFTSizePow, 9},
      {"FFTSize", NVariant(int32_t{1}), &NSpectrumAnalyzerSettings::FFTSizePow, 0},
      {"FFTSize", NVariant(int32_t{0}), &NSpectrumAnalyzerSettings::FFTSizePow, 0},
      {"FFTSize", NVariant(int32_t{-4096}), &NSpectrumAnalyzerSettings::FFTSizePow, 0},
      {"Overlap", NVariant(int32_t{8}), &NSpectrumAnalyzerSettings::OverlapPow, 3},
      {"WindowType", NVariant(Text("blackman")), &NSpectrumAnalyzerSettings::WindowType, 3},
      {"WindowType", NVariant(Text("Triangle")), &NSpectrumAnalyzerSettings::WindowType, 2},
      {"AnalyzerChannelMode", NVariant(Text("LEFT AND RIGHT")),
       &NSpectrumAnalyzerSettings::AnalyzerChannelMode, 3},
      {"AnalyzerChannelMode", NVariant(Text("Both")),
       &NSpectrumAnalyzerSettings::AnalyzerChannelMode, 2},
  };
  for (const auto& c : cases) {
    NXmlElement element("a");
    element.SetAttribute(NXmlKey(Text("FFTSizePow")), NVariant(int32_t{14}));
    element.SetAttribute(NXmlKey(Text(c.key)), c.value);
    NSpectrumAnalyzerSettings settings;
    Read(settings, element);
    EXPECT_EQ(settings.*c.member, c.expected) << c.key;
  }
  // Absent keys read as the stored defaults, not the constructor's values.
  NXmlElement empty("a");
  NSpectrumAnalyzerSettings settings;
  Read(settings, empty);
  EXPECT_FALSE(settings.RainbowEnabled);
  EXPECT_DOUBLE_EQ(settings.Smoothness, 0.01);
  EXPECT_EQ(settings.WindowType, 2);
  EXPECT_TRUE(settings.APEnabled[0]);
}

TEST(SpectrumAnalyzerStore, ColoursParseLeniently) {
  const struct {
    const char* text;
    uint32_t colour;
  } cases[] = {
      {"FF0000", 0xFFFF0000}, {"FF000080", 0x80FF0000}, {"FF00", 0xFF00FF00}, {"12G4", 0xFF000012}};
  for (const auto& c : cases) {
    NXmlElement element("a");
    element.SetAttribute(NXmlKey("AxisColor"), NVariant(Text(c.text)));
    NSpectrumAnalyzerSettings settings;
    Read(settings, element);
    EXPECT_EQ(settings.AxisColor, c.colour) << c.text;
    EXPECT_EQ(settings.GridColor, 0u);
  }
}

TEST(SpectrumAnalyzerStore, CurveSwitchesComparisonAndSonogramColours) {
  NXmlElement element("a");
  element.AddSubItem(Text("AP1")).SetAttribute(NXmlKey("Enabled"), NVariant(true));
  element.SetAttribute(NXmlKey("ComparisonEnable"), NVariant(true));
  element.SetAttribute(NXmlKey("ShowComparison"), NVariant(false));
  element.AddSubItem(Text("Colors")).SetAttribute(NXmlKey("Color2"), NVariant(Text("102030")));
  NSpectrumAnalyzerSettings settings;
  settings.ComparisonCurve[5] = 7;
  settings.SonogramRamp[0] = 0x11223344;
  Read(settings, element);
  EXPECT_FALSE(settings.APEnabled[0]);
  EXPECT_TRUE(settings.APEnabled[1]);
  EXPECT_FALSE(settings.ComparisonEnable);
  EXPECT_EQ(settings.ComparisonCurve[5], 7);
  EXPECT_EQ(settings.SonogramRamp[2], 0xFF102030u);
  EXPECT_EQ(settings.SonogramRamp[0], 0x11223344u);
  EXPECT_EQ(element.FindSubItem(Text("AP0")), nullptr);

  NXmlElement without("a");
  Read(settings, without);
  EXPECT_EQ(std::memcmp(settings.SonogramRamp, kDefaultSonogramRamp, sizeof kDefaultSonogramRamp),
            0);
}

TEST(SpectrumAnalyzerStore, SourceReadsAsZeroWithoutEitherSourceBit) {
  NXmlElement element("a");
  element.SetAttribute(NXmlKey("Source"), NVariant(int32_t{5}));
  NSpectrumAnalyzerSettings settings;
  Read(settings, element);
  EXPECT_EQ(settings.Source, 0);
  settings.AnalyzerFlags |= kAnalyzerSideChainChoice;
  Read(settings, element);
  EXPECT_EQ(settings.Source, 5);
}

TEST(SpectrumAnalyzerStore, ComparisonBuffersOfOtherSizesAreStretched) {
  std::vector<float> half(512);
  for (int32_t i = 0; i < 512; ++i)
    half[i] = static_cast<float>(i);
  const struct {
    int64_t bytes;
    float first, last;
  } cases[] = {{2048, 0, 511}, {4096, 0, 511}, {2, -1, -1}};
  for (const auto& c : cases) {
    std::vector<float> data(1024);
    for (int32_t i = 0; i < 1024; ++i)
      data[i] = c.bytes == 4096 ? (i < 1023 ? i * 0.5f : 511) : (i < 512 ? half[i] : 0);
    NXmlElement element("Comparison");
    element.SetValueData(data.data(), c.bytes, false);
    std::vector<float> curve(1024, -1);
    NSpectrumAnalyzerSettings::StoreComparisonCurve(curve.data(), NStoreContext(0, &element));
    EXPECT_FLOAT_EQ(curve[0], c.first) << c.bytes;
    EXPECT_FLOAT_EQ(curve[1023], c.last) << c.bytes;
    if (c.bytes == 2048) {
      EXPECT_NEAR(curve[512], 255.75f, 0.5f);
    }
  }
}

TEST(SpectrumAnalyzerStore, EveryKeyRoundTripsThroughBinaryAndText) {
  NSpectrumAnalyzerSettings settings;
  settings.AnalyzerFlags |= kAnalyzerInputOutputChoice | kAnalyzerSideChainChoice;
  settings.Enabled = false;
  settings.Source = 4;
  settings.Slope = 4.5;
  settings.Gain = -3;
  settings.Deharmonize = 0.25;
  settings.Decay = 0.5;
  settings.AnalyzerChannelMode = 3;
  settings.Normalize = false;
  settings.NormalizeAbove0 = false;
  settings.Freeze = true;
  settings.SuperResolution = true;
  settings.ViewType = 2;
  settings.Alpha = 0.5f;
  settings.AverageLength = 1.5;
  settings.Smoothness = 0.2;
  settings.MinSmoothness = 0.5;
  settings.TimeResolution = 0.75;
  settings.PeakDetection = 0.3;
  settings.PeakDetectionThreshold = -20;
  settings.MaximizedSmoothing = true;
  settings.LogAveraging = false;
  settings.EnableWhenHidden = true;
  settings.UsePeakMax = false;
  settings.RainbowEnabled = true;
  settings.RainbowAlpha = 0.25f;
  settings.ResolutiondB = -90;
  settings.FFTSizePow = 14;
  settings.OverlapPow = 3;
  settings.WindowType = 8;
  settings.AxisColor = 0x80102030;
  settings.GridColor = 0xFF405060;
  settings.ComparisonEnable = true;
  for (int32_t i = 0; i < 1024; ++i)
    settings.ComparisonCurve[i] = std::sin(i * 0.01f);
  settings.PrefilteringDepth = 0.5;
  settings.PrefilteringEnvelope.Reset(-6, 3);
  settings.Zoom.MinX = 0.25;
  settings.Zoom.LY = 1;
  settings.APEnabled[0] = false;
  settings.APEnabled[2] = settings.APEnabled[3] = true;
  settings.SonogramEnabled = true;
  settings.SonogramAlpha = 0.5f;
  settings.SonogramRamp[4] = 0xFF00FF00;
  settings.APStyles[1].lineWidth = 3;
  settings.ComparisonStyle.peaks = !settings.ComparisonStyle.peaks;

  for (const bool text : {false, true}) {
    NXmlElement document("CrossoverAnalyzer2");
    settings.Store(NStoreContext(NStoreContext::kWrite, &document));
    NMemoryStream stream;
    if (text)
      document.WriteXML(stream, false, false);
    else
      document.SaveNBX(stream, true);
    stream.Seek(0, NStream::kFromStart);
    NXmlElement loaded;
    loaded.Load(stream);
    NSpectrumAnalyzerSettings back;
    back.AnalyzerFlags = settings.AnalyzerFlags;
    Read(back, loaded);
    EXPECT_EQ(back.Enabled, false);
    EXPECT_EQ(back.Source, 4);
    EXPECT_EQ(back.Slope, 4.5);
    EXPECT_EQ(back.Gain, -3);
    EXPECT_EQ(back.Deharmonize, 0.25);
    EXPECT_EQ(back.Decay, 0.5);
    EXPECT_EQ(back.AnalyzerChannelMode, 3);
    EXPECT_FALSE(back.Normalize);
    EXPECT_FALSE(back.NormalizeAbove0);
    EXPECT_TRUE(back.Freeze);
    EXPECT_TRUE(back.SuperResolution);
    EXPECT_EQ(back.ViewType, 2);
    EXPECT_EQ(back.Alpha, 0.5f);
    EXPECT_EQ(back.AverageLength, 1.5);
    EXPECT_EQ(back.Smoothness, 0.2);
    EXPECT_EQ(back.MinSmoothness, 0.5);
    EXPECT_EQ(back.TimeResolution, 0.75);
    EXPECT_EQ(back.PeakDetection, 0.3);
    EXPECT_EQ(back.PeakDetectionThreshold, -20);
    EXPECT_TRUE(back.MaximizedSmoothing);
    EXPECT_FALSE(back.LogAveraging);
    EXPECT_TRUE(back.EnableWhenHidden);
    EXPECT_FALSE(back.UsePeakMax);
    EXPECT_TRUE(back.RainbowEnabled);
    EXPECT_EQ(back.RainbowAlpha, 0.25f);
    EXPECT_EQ(back.ResolutiondB, -90);
    EXPECT_EQ(back.FFTSizePow, 14);
    EXPECT_EQ(back.OverlapPow, 3);
    EXPECT_EQ(back.WindowType, 8);
    EXPECT_EQ(back.AxisColor, 0x80102030u);
    EXPECT_EQ(back.GridColor, 0xFF405060u);
    EXPECT_TRUE(back.ComparisonEnable);
    EXPECT_EQ(std::memcmp(back.ComparisonCurve, settings.ComparisonCurve, 4096), 0) << text;
    EXPECT_EQ(back.PrefilteringDepth, 0.5);
    ASSERT_EQ(back.PrefilteringEnvelope.PointCount(), 2);
    EXPECT_EQ(back.PrefilteringEnvelope.Point(0).Y, -6);
    EXPECT_EQ(back.Zoom.MinX, 0.25);
    EXPECT_EQ(back.Zoom.LY, 1);
    EXPECT_FALSE(back.APEnabled[0]);
    EXPECT_FALSE(back.APEnabled[1]);
    EXPECT_EQ(back.APStyles[1].lineWidth, 3);
    EXPECT_EQ(back.ComparisonStyle.peaks, settings.ComparisonStyle.peaks);
    EXPECT_TRUE(back.APEnabled[2] && back.APEnabled[3]);
    EXPECT_TRUE(back.SonogramEnabled);
    EXPECT_EQ(back.SonogramAlpha, 0.5f);
    EXPECT_EQ(std::memcmp(back.SonogramRamp, settings.SonogramRamp, sizeof back.SonogramRamp), 0);
  }
}

TEST(GraphRange, LoadsBoundedAndLeavesNoEmptyElement) {
  const struct {
    double minX, maxX; // NaN: absent
    double wantMin, wantMax;
  } cases[] = {{1, NAN, 0.9999999999, 1}, {0.5, 0.2, 0.5, 0.5000000001}, {NAN, 3, 0, 1}};
  for (const auto& c : cases) {
    NXmlElement element("a");
    NXmlElement& zoom = element.AddSubItem(Text("Zoom"));
    if (!std::isnan(c.minX)) zoom.SetAttribute(NXmlKey("MinX"), NVariant(c.minX));
    if (!std::isnan(c.maxX)) zoom.SetAttribute(NXmlKey("MaxX"), NVariant(c.maxX));
    NGraphRange range;
    range.Store(NStoreContext(0, &element), Text("Zoom"));
    EXPECT_DOUBLE_EQ(range.MinX, c.wantMin);
    EXPECT_DOUBLE_EQ(range.MaxX, c.wantMax);
  }
  NGraphRange defaults;
  NXmlElement element("a");
  defaults.Store(NStoreContext(NStoreContext::kWrite, &element), Text("Zoom"));
  EXPECT_TRUE(element.GetSubItems().IsEmpty());
  defaults.LX = 1;
  defaults.Store(NStoreContext(NStoreContext::kWrite, &element), Text("Zoom"));
  ASSERT_NE(element.FindSubItem(Text("Zoom")), nullptr);
  EXPECT_EQ(element.FindSubItem(Text("Zoom"))->GetAttributeText(NXmlKey("LX"), Text("")),
            Text("1"));
}
