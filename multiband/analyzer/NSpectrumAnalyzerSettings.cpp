/*
 * Carries the analyzer's settings to and from an XML element, one set of functions serving both
 * directions so that keys and defaults stay paired. Store runs the groups in turn, each on the
 * same element or on a named sub-item of it, and the context's direction decides whether a field
 * is written or overwritten. Steps that repair or rebuild what was read follow the reads they
 * depend on. The comparison curve travels as raw bytes and is stretched or shrunk to the display's
 * 1024 points when its stored length differs.
 */
#include "multiband/analyzer/NSpectrumAnalyzerSettings.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/containers/NVariant.h"
#include "dsp/buffers/NDelayLine.h"
#include "io/streams/NMemoryStream.h"
#include "io/store/NStoreContext.h"
#include "io/streams/NStream.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "plugin/channels/NAnalyzerAttachment.h"
#include "text/format/NColour.h"
#include "text/strings/NSettingsKeywords.h"

namespace {

constexpr int32_t kCurveBytes = kAnalyzerDisplayPoints * 4;

// Written when it differs from the default by 1e-10 or more, the difference
// formed in single precision.
void StoreFloat(const NStoreContext& context, const NXmlKey& key, float& value,
                float defaultValue) {
  // A value left out on writing comes back as defaultValue on reading, so both directions must be
  // given the same default. With the default 0.6, a value of 0.6 leaves no attribute and 0.5 is
  // written.
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    if (std::fabs(value - defaultValue) >= 1e-10f) element.SetAttribute(key, NVariant(value));
  } else {
    // GetAttribute takes no key: it answers for the attribute the HasAttribute call just before it
    // found, so no other lookup may come between them.
    value = element.HasAttribute(key) ? element.GetAttribute().ToFloat() : defaultValue;
  }
}

// Written always, as eight hexadecimal digits; a missing one reads as 0.
void StoreColourAlways(const NStoreContext& context, const NXmlKey& key, uint32_t& colour) {
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    element.SetAttribute(key, NVariant(FormatHexColor(colour)));
  } else if (element.HasAttribute(key)) {
    NString text;
    colour = ParseHexColor(element.GetAttribute().ToText(text));
  } else {
    colour = 0;
  }
}

// How many times n halves before it drops below 2: floor(log2 n), 0 below 2.
int32_t HalvingsOf(int32_t n) {
  // 4096 gives 12 and so does 5000, since the integer division drops remainders. 1, 0 and negative
  // numbers skip the loop and give 0.
  int32_t count = 0;
  for (; n >= 2; n /= 2)
    ++count;
  return count;
}

// A read of the older size attribute in place of its power.
void ReadOlderSize(const NStoreContext& context, const NXmlKey& key, int32_t& power) {
  // Called after the power itself was read, so the older attribute wins when a document holds
  // both. An FFTSize of 4096 sets the power to 12, an Overlap of 4 sets it to 2.
  if (!context.IsWriting() && context.element->HasAttribute(key))
    power = HalvingsOf(context.element->GetAttribute().ToInt());
}

} // namespace

// SetSmoothing is not called here: during construction the virtual call would reach only this
// class's empty version, not the analyzer's.
NSpectrumAnalyzerSettings::NSpectrumAnalyzerSettings() {
  SmoothnessEnvelope.Reset(1, 0);
  PrefilteringEnvelope.MinX = NAnalyzerAttachment::kLogMinFrequency;
  PrefilteringEnvelope.MaxX = NAnalyzerAttachment::kLogMaxFrequency;
  PrefilteringEnvelope.MinY = -80;
  PrefilteringEnvelope.MaxY = 20;
  PrefilteringEnvelope.Reset(0, 0);
}

// Changes the fields and, on a read, the smoothing; the analysis itself follows only when the
// analyzer's Rebuild applies them.
void NSpectrumAnalyzerSettings::Store(const NStoreContext& context) {
  StorePlainSettings(context);
  NXmlElement& smoothness = context.element->GetOrAddSubItem(NString::FromAnsi("SmoothnessEnv"));
  SmoothnessEnvelope.Store(context.ForElement(smoothness), true);
  // An envelope stored without points returns to its constructed shape, so later users find the
  // same start as in a new analyzer.
  if (SmoothnessEnvelope.PointCount() == 0) SmoothnessEnvelope.Reset(1, 0);
  // Has to come after StorePlainSettings, which reads the Smoothness and MinSmoothness that the
  // rebuild works from.
  if (!context.IsWriting()) SetSmoothing();
  Zoom.Store(context, NString::FromAnsi("Zoom"));
  StoreSizes(context);
  StoreEnvelopes(context);
  StoreCurves(context);
  StoreSonogram(context);
}

void NSpectrumAnalyzerSettings::StorePlainSettings(const NStoreContext& context) {
  static const NXmlKey kEnabled("Enabled"), kSource("Source"), kSlope("Slope"), kGain("Gain"),
      kDeharmonize("Deharmonize"), kDecay("Decay"), kChannelMode("AnalyzerChannelMode"),
      kNormalize("Normalize"), kNormalizeAbove0("NormalizeAbove0"), kFreeze("Freeze"),
      kSuperResolution("SuperResolution"), kViewType("ViewType"), kAlpha("Alpha"),
      kAverageLength("AverageLength"), kSmoothness("Smoothness"), kMinSmoothness("MinSmoothness"),
      kTimeResolution("TimeResolution"), kPeakDetection("PeakDetection"),
      kPeakThreshold("PeakDetectionThreshold"), kMaximizedSmoothing("MaximizedSmoothing"),
      kLogAveraging("LogAveraging"), kEnableWhenHidden("EnableWhenHidden"),
      kUsePeakMax("UsePeakMax"), kRainbowEnabled("RainbowEnabled"), kRainbowAlpha("RainbowAlpha");
  const NStoreContext& c = context;
  // The last number or flag of each call is what a document without the key reads as. Changing one
  // changes how such documents load, even where the member's initial value differs, as with Source
  // (3 here, 1 in a new analyzer).
  c.StoreBool(kEnabled, Enabled, true);
  c.StoreInt(kSource, Source, 3);
  // The flags are not stored, so the owner's must be in place before the call. With the
  // constructed 0xD9 neither choice bit is set (0xD9 & 0x06 is 0) and Source ends as 0 whatever
  // the document said.
  if ((AnalyzerFlags & (kAnalyzerSideChainChoice | kAnalyzerInputOutputChoice)) == 0) Source = 0;
  c.StoreDouble(kSlope, Slope, 3.0);
  c.StoreDouble(kGain, Gain, 0);
  c.StoreDouble(kDeharmonize, Deharmonize, 0);
  c.StoreDouble(kDecay, Decay, 0);
  c.StoreKeyword(kChannelMode, AnalyzerChannelMode, 2, kAnalyzerChannelModeKeywords);
  c.StoreBool(kNormalize, Normalize, true);
  c.StoreBool(kNormalizeAbove0, NormalizeAbove0, true);
  c.StoreBool(kFreeze, Freeze, false);
  c.StoreBool(kSuperResolution, SuperResolution, false);
  c.StoreInt(kViewType, ViewType, 0);
  // The default is a member, not a constant: an Alpha equal to AlphaDefault is not written, and
  // reads back as whatever AlphaDefault holds at that time.
  StoreFloat(c, kAlpha, Alpha, AlphaDefault);
  c.StoreDouble(kAverageLength, AverageLength, 0.3);
  c.StoreDouble(kSmoothness, Smoothness, 0.01);
  c.StoreDouble(kMinSmoothness, MinSmoothness, 1.0);
  c.StoreDouble(kTimeResolution, TimeResolution, 0);
  c.StoreDouble(kPeakDetection, PeakDetection, 0);
  c.StoreDouble(kPeakThreshold, PeakDetectionThreshold, -40);
  c.StoreBool(kMaximizedSmoothing, MaximizedSmoothing, false);
  c.StoreBool(kLogAveraging, LogAveraging, true);
  c.StoreBool(kEnableWhenHidden, EnableWhenHidden, false);
  c.StoreBool(kUsePeakMax, UsePeakMax, true);
  c.StoreBool(kRainbowEnabled, RainbowEnabled, false);
  StoreFloat(c, kRainbowAlpha, RainbowAlpha, 0.6f);
}

void NSpectrumAnalyzerSettings::StoreSizes(const NStoreContext& context) {
  static const NXmlKey kResolution("ResolutiondB"), kFFTSizePow("FFTSizePow"), kFFTSize("FFTSize"),
      kOverlapPow("OverlapPow"), kOverlap("Overlap"), kWindowType("WindowType"),
      kAxisColor("AxisColor"), kGridColor("GridColor");
  context.StoreInt(kResolution, ResolutiondB, -60);
  context.StoreInt(kFFTSizePow, FFTSizePow, 12);
  ReadOlderSize(context, kFFTSize, FFTSizePow);
  context.StoreInt(kOverlapPow, OverlapPow, 2);
  ReadOlderSize(context, kOverlap, OverlapPow);
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    // The window is stored by keyword, not by number; a WindowType that has no keyword is written
    // as Hann.
    const char* name = kWindowTypeKeywords.Keyword(WindowType);
    element.SetAttribute(kWindowType, NVariant(NString::FromAnsi(name ? name : "Hann")));
  } else if (element.HasAttribute(kWindowType)) {
    NString text;
    WindowType = kWindowTypeKeywords.Resolve(element.GetAttribute().ToText(text));
  } else {
    WindowType = kWindowTypeKeywords.fallback;
  }
  StoreColourAlways(context, kAxisColor, AxisColor);
  StoreColourAlways(context, kGridColor, GridColor);
}

void NSpectrumAnalyzerSettings::StoreEnvelopes(const NStoreContext& context) {
  static const NXmlKey kDepth("Depth");
  NXmlElement& sub = context.element->GetOrAddSubItem(NString::FromAnsi("Prefiltering"));
  const NStoreContext inner = context.ForElement(sub);
  PrefilteringEnvelope.Store(inner, true);
  // Same repair as for the smoothness envelope, here to the constructor's Reset(0, 0).
  if (PrefilteringEnvelope.PointCount() == 0) PrefilteringEnvelope.Reset(0, 0);
  inner.StoreDouble(kDepth, PrefilteringDepth, 1.0);
}

void NSpectrumAnalyzerSettings::StoreCurves(const NStoreContext& context) {
  static const NXmlKey kEnabled("Enabled"), kComparisonEnable("ComparisonEnable"),
      kShowComparison("ShowComparison");
  for (int32_t i = 0; i < kAnalyzerKinds; ++i) {
    NString name = NString::FromAnsi("AP");
    name.Append(NString::FromInt(i, 10, 0, u' '));
    NXmlElement& sub = context.element->GetOrAddSubItem(name);
    const NStoreContext inner = context.ForElement(sub);
    inner.StoreBool(kEnabled, APEnabled[i], false);
    APStyles[i].Store(inner);
    // GetOrAddSubItem creates the element even on a read; one that stayed empty is removed again,
    // so that neither direction leaves hollow elements behind.
    sub.DeleteIfEmpty();
  }
  const bool reading = !context.IsWriting();
  // After a read at least one curve is on: a document that enables none gets the first.
  if (reading && !APEnabled[0] && !APEnabled[1] && !APEnabled[2] && !APEnabled[3])
    APEnabled[0] = true;
  context.StoreBool(kComparisonEnable, ComparisonEnable, false);
  // Read after ComparisonEnable and wins over it when present; it is never written.
  if (reading && context.element->HasAttribute(kShowComparison))
    ComparisonEnable = context.element->GetAttribute().ToBool();
  // With the comparison off, a write adds neither curve nor style, and a read leaves those in
  // memory as they were.
  if (!ComparisonEnable) return;
  NXmlElement& sub = context.element->GetOrAddSubItem(NString::FromAnsi("Comparison"));
  StoreComparisonCurve(ComparisonCurve, context.ForElement(sub));
  ComparisonStyle.Store(context.ForElement(sub));
}

void NSpectrumAnalyzerSettings::StoreSonogram(const NStoreContext& context) {
  static const NXmlKey kEnabled("Enabled"), kAlpha("Alpha");
  NXmlElement& sub = context.element->GetOrAddSubItem(NString::FromAnsi("Sonogram"));
  const NStoreContext inner = context.ForElement(sub);
  inner.StoreBool(kEnabled, SonogramEnabled, false);
  StoreFloat(inner, kAlpha, SonogramAlpha, 1.0f);
  sub.DeleteIfEmpty();

  // The colours sit beside the Sonogram element, not inside it.
  const NString colours = NString::FromAnsi("Colors");
  if (context.IsWriting()) {
    // A ramp equal to the default is not written, and its absence reads back as the default below.
    // One differing colour writes all five.
    if (std::memcmp(SonogramRamp, kDefaultSonogramRamp, sizeof SonogramRamp) == 0) return;
    StoreSonogramRamp(SonogramRamp, context.ForElement(context.element->GetOrAddSubItem(colours)));
  } else if (!context.element->HasSubItem(colours)) {
    std::memcpy(SonogramRamp, kDefaultSonogramRamp, sizeof SonogramRamp);
  } else {
    // GetSubItem returns the child HasSubItem just found. A colour missing inside it keeps its
    // value from before the load, not the default.
    StoreSonogramRamp(SonogramRamp, context.ForElement(context.element->GetSubItem()));
  }
}

void NSpectrumAnalyzerSettings::StoreSonogramRamp(uint32_t* ramp, const NStoreContext& context) {
  NXmlElement& element = *context.element;
  for (int32_t k = 0; k < kSonogramColours; ++k) {
    NString name = NString::FromAnsi("Color");
    name.Append(NString::FromInt(k, 10, 0, u' '));
    const NXmlKey key(name);
    if (context.IsWriting()) {
      element.SetAttribute(key, NVariant(FormatHexColor(ramp[k])));
    } else if (element.HasAttribute(key)) {
      NString text;
      ramp[k] = ParseHexColor(element.GetAttribute().ToText(text));
    }
  }
}

void NSpectrumAnalyzerSettings::StoreComparisonCurve(float* curve, const NStoreContext& context) {
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    NMemoryStream stream;
    for (int32_t i = 0; i < kAnalyzerDisplayPoints; ++i) {
      uint32_t bits = 0;
      // The float's bits are copied into an integer so that the byte order written does not depend
      // on the machine.
      std::memcpy(&bits, &curve[i], 4);
      NStream::WriteLittleEndian(stream, bits, 4);
    }
    element.GetValue().SetBuffer(stream.GetData(), stream.GetSize(), false);
    return;
  }
  NMemoryStream stream;
  element.WriteValueToStream(stream, false);
  const int64_t size = stream.GetSize();
  if (size < 4) return;
  // Bytes past the last whole float are ignored: 10 bytes hold 2 values.
  const int64_t count = size == kCurveBytes ? kAnalyzerDisplayPoints : size / 4;
  // Checked before the allocation, and because the resampler takes a 32-bit count.
  if (count > INT32_MAX) NStream::ThrowReadError();
  // The values are gathered here first, so a read that throws midway leaves the curve untouched.
  std::vector<float> values(static_cast<size_t>(count));
  for (float& value : values) {
    const auto bits = static_cast<uint32_t>(NStream::ReadLittleEndian(stream, 4));
    std::memcpy(&value, &bits, 4);
  }
  if (count == kAnalyzerDisplayPoints)
    std::memcpy(curve, values.data(), kCurveBytes);
  else
    ResampleCurveTo1024(values.data(), static_cast<int32_t>(count), curve);
}

// Picks the array to resample in by which one has room, as the work is done in place and needs
// space for the larger of count and 1024 values.
void ResampleCurveTo1024(float* source, int32_t count, float* curve) {
  if (count < 1) return;
  if (source == curve) {
    ResampleLinearInPlace(curve, count, kAnalyzerDisplayPoints);
  } else if (count > kAnalyzerDisplayPoints - 1) {
    // The curve holds only 1024 values, so 2000 are first reduced inside source, overwriting it,
    // and the resulting 1024 copied over.
    ResampleLinearInPlace(source, count, kAnalyzerDisplayPoints);
    std::memcpy(curve, source, kCurveBytes);
  } else {
    // With fewer than 1024 values source may be too short to stretch in. 256 values are copied to
    // the curve's start and spread over it there, leaving source unchanged.
    std::memcpy(curve, source, sizeof(float) * count);
    ResampleLinearInPlace(curve, count, kAnalyzerDisplayPoints);
  }
}
