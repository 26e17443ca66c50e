// The multiband plug-in's settings: one routine writes and reads them by the
// context's direction, and reads the older documents too (the crossover as
// four switches, a single band's settings in the element itself).

#include <algorithm>

#include "core/threads/NEntryGuard.h"
#include "io/xml/NXmlElement.h"
#include "multiband/plugin/NAudioPluginMB.h"
#include "multiband/analyzer/NSpectrumAnalyzer.h"
#include "text/strings/KeywordSwitch.h"

namespace {

// A mode's place in this list is the index given to the parameter on load, so "24dB/oct" selects
// index 3. Inserting or reordering entries changes what a stored text selects.
const char* const kAnalogModes[] = {"6dB/oct A", "6dB/oct B", "12dB/oct", "24dB/oct",
                                    "48dB/oct",  "72dB/oct",  "96dB/oct", "120dB/oct"};
// Same rule as above: the position is the type's index, so the "Reserved" entries keep their
// places and "Parallel" stays at 7.
const char* const kCrossoverTypes[] = {
    "Analog",   "Analog LP", "Linear-phase",    "Hybrid", "Level",      "Panorama",   "Mid/Side",
    "Parallel", "Spectrum",  "Tonal/Transient", "Serial", "Reserved 2", "Reserved 3", "Reserved 4"};
const KeywordSwitch kAnalogModeSwitch(kAnalogModes);
const KeywordSwitch kCrossoverTypeSwitch(kCrossoverTypes);

// The index of the attribute's text in the list; fallback for a text the
// list does not know, an empty one or none.
template <int32_t N>
int32_t ReadKeyword(NXmlElement& element, const NXmlKey& key, const KeywordSwitch<N>& keywords,
                    int32_t fallback) {
  // HasAttribute also selects the attribute that the keyless GetAttribute then reads, so the two
  // calls must stay together and in this order.
  if (!element.HasAttribute(key)) return fallback;
  const NString text = element.GetAttribute().ToString();
  const int32_t index = text.IsEmpty() ? -1 : keywords.Find(text);
  return index >= 0 ? index : fallback;
}

// Writes the item's text and not its index; ReadKeyword later looks that text up, so both sides
// have to spell it alike.
void WriteItemText(NXmlElement& element, const NXmlKey& key, const NParameterList& list) {
  element.SetAttribute(key, NVariant(list.GetValue().FormatValue()));
}

// A missing attribute counts as off, and any nonzero integer as on.
bool ReadSwitch(NXmlElement& element, const NXmlKey& key) {
  return element.HasAttribute(key) && element.GetAttribute().ToInt() != 0;
}

// Under the parameter's id, with its default.
void StoreById(NParameterDouble& parameter, const NStoreContext& context) {
  const NValueRanged<double>& value = parameter.Value();
  parameter.StoreValue(context, NString(value.GetId()), value.GetDefault());
}

// Builds the sub-element names: "band" and 0 give "band0", the name StoreSubPlugins tests for.
NString Numbered(const char* text, int32_t number) {
  NString result = NString::FromAnsi(text);
  result.Append(NString::FromInt(number, 10, 0, u' '));
  return result;
}

} // namespace

// The same sequence serves saving and loading. An exception ends it at the failing step, so the
// later steps, including the base class's Store, are skipped and nothing is rolled back.
void NAudioPluginMB::Store(const NStoreContext& context) {
  try {
    StoreCrossoverChoice(context);
    StoreSwitches(context);
    NParameterDouble* const crossover[] = {
        &mCrossoverLevelSlope,         &mCrossoverLevelValue,
        &mCrossoverSpectralResolution, &mCrossoverTone,
        &mCrossoverSmoothing,          &mCrossoverTransientResolution,
        &mCrossoverTransientRelease};
    for (NParameterDouble* parameter : crossover)
      StoreById(*parameter, context);
    StoreAnalyzer(context);
    // On a load without this attribute the current link state is kept; no default is applied.
    const NXmlKey linkKey("Link");
    if (context.IsWriting())
      context.element->SetAttribute(linkKey, NVariant(IsLinked()));
    else if (context.element->HasAttribute(linkKey))
      SetLink(context.element->GetAttribute().ToInt() != 0);
    // Has to run before StoreSubPlugins, which loops over the band count that a load sets here.
    StoreBandSettings(context);
    StoreGlobalParameters(context);
    StoreSubPlugins(context);
    NAudioPlugin::Store(context);
  } catch (const NException&) {
    // What was stored or loaded so far stays.
  } catch (...) {
    LogSystemExceptionOfEntry("NAudioPluginMB::Store");
  }
}

void NAudioPluginMB::StoreCrossoverChoice(const NStoreContext& context) {
  NXmlElement& element = *context.element;
  const NXmlKey modeKey("CrossoverMode"), typeKey("CrossoverType");
  if (context.IsWriting()) {
    WriteItemText(element, modeKey, mCrossoverAnalogMode);
    WriteItemText(element, typeKey, mCrossoverType);
    return;
  }
  mCrossoverAnalogMode.GetValue().SetIndex(
      ReadKeyword(element, modeKey, kAnalogModeSwitch, kAnalogMode24db));
  // Older documents: the first switch that is on wins. With both CrossoverDisabled and
  // LinearPhaseCrossover at 1 the type becomes parallel, and the fixed-Q switch counts only when
  // LinearPhaseCrossover is on.
  if (!element.HasAttribute(typeKey)) {
    int32_t type = kCrossoverAnalog;
    if (ReadSwitch(element, "CrossoverDisabled"))
      type = kCrossoverParallel;
    else if (ReadSwitch(element, "CrossoverLevel"))
      type = kCrossoverLevel;
    else if (ReadSwitch(element, "LinearPhaseCrossover"))
      type = ReadSwitch(element, "LinearPhaseCrossoverFixedQ") ? kCrossoverHybrid
                                                               : kCrossoverLinearPhase;
    mCrossoverType.GetValue().SetIndex(type);
    mCrossoverType.GetValue().Validate();
    return;
  }
  // "Disabled" is an older name for "Parallel" and is missing from the keyword list, so without
  // this step it would fall back to analog. The loaded element itself is changed, because
  // ReadKeyword reads the attribute again.
  if (element.GetAttribute().ToString() == NString("Disabled"))
    element.SetAttribute(typeKey, NVariant(NString("Parallel")));
  mCrossoverType.GetValue().SetIndex(
      ReadKeyword(element, typeKey, kCrossoverTypeSwitch, kCrossoverAnalog));
}

void NAudioPluginMB::StoreSwitches(const NStoreContext& context) {
  context.StoreBool("DryWetAffectsInputGain", mDryWetAffectsInputGain, false);
  context.StoreBool("DryWetAffectsInputPan", mDryWetAffectsInputPan, true);
  // The defaults of this switch and the next depend on the plug-in's feature bits: mFeatures2 of
  // 0x04 gives false here and true for the output gain.
  context.StoreBool("MBDryWetAffectsInputGain", mMBDryWetAffectsInputGain,
                    (mFeatures2 & 0x02) != 0);
  context.StoreBool("MBDryWetAffectsOutputGain", mMBDryWetAffectsOutputGain,
                    (mFeatures2 & 0x04) != 0);
  context.StoreBool("FilterSideChain", mFilterSideChain, true);
  context.StoreBool("CollapsedBandEditor", mCollapsedBandEditor, false);
  context.StoreBool("CollapsedMultiBandMeters", mCollapsedMultiBandMeters, true);
}

void NAudioPluginMB::StoreBandSettings(const NStoreContext& context) {
  NXmlElement& element = *context.element;
  const NXmlKey countKey("BandCount");
  if (context.IsWriting()) {
    // A single band is saved by leaving the attribute out; the read below takes 1 when it is
    // absent.
    if (GetBandCount() != 1) element.SetAttribute(countKey, NVariant(GetBandCount()));
  } else {
    int32_t count = element.HasAttribute(countKey) ? element.GetAttribute().ToInt() : 1;
    // The stored count is limited to the available slots and then raised to at least 1: with 6
    // slots, 9 becomes 6, while 0 or -3 becomes 1.
    count = std::min(count, GetBandSlots());
    SetBandCount(count < 2 ? 1 : count);
  }
  // Read back after SetBandCount, so on a load the loops below run over the new bands. Four bands
  // have three splits between them, hence the i + 1 in the first loop.
  const int32_t bands = GetBandCount();
  for (int32_t i = 0; i + 1 < bands && i < GetSplitCount(); ++i)
    StoreById(GetSplit(i), context);
  for (int32_t i = 0; i < bands && i < static_cast<int32_t>(mBandGains.size()); ++i) {
    StoreById(GetBandGain(i), context);
    StoreById(GetBandPanorama(i), context);
    // Mute and bypass are stored under their short names, unlike gain and panorama, which use
    // their ids. Changing either key would leave existing documents' values unread.
    for (NBoolParameter* p : {&GetBandMute(i), &GetBandBypass(i)})
      p->StoreValue(context, p->GetShortName(), p->GetDefault());
  }
}

void NAudioPluginMB::StoreGlobalParameters(const NStoreContext& context) {
  // A parameter group whose feature bit is clear is neither written nor read, so a load leaves its
  // current values alone.
  if ((mFeatures & kDryWetFeature) != 0) {
    StoreById(mDryWet, context);
    context.StoreBool("DryWet0", mDryWet0, false);
    context.StoreBool("DryWet100", mDryWet100, false);
  }
  if ((mFeatures & kDryWet2Feature) != 0) {
    StoreById(mDryWet2, context);
    context.StoreBool("DryWet20", mDryWet20, false);
    context.StoreBool("DryWet2100", mDryWet2100, false);
  }
  const std::pair<uint8_t, NParameterDouble*> gains[] = {{kInputGainFeature, &mInputGain},
                                                         {kOutputGainFeature, &mOutputGain},
                                                         {kTempGainFeature, &mTempGain}};
  for (auto [bit, parameter] : gains)
    if ((mFeatures & bit) != 0) StoreById(*parameter, context);
  if ((mFeatures2 & 0x40) != 0) context.StoreBool("MasterEnabled", mMasterEnabled, true);
}

void NAudioPluginMB::StoreAnalyzer(const NStoreContext& context) {
  const NString name("CrossoverAnalyzer2");
  NXmlElement& element = *context.element;
  // Leaving here keeps the analyzer's settings as they are. Going on would make GetOrAddSubItem
  // add an empty element to the document being loaded.
  if (!context.IsWriting() && !element.HasSubItem(name)) return;
  mAnalyzer->Store(context.ForElement(element.GetOrAddSubItem(name)));
  // A load applies the settings (a new analysis set when they size it).
  if (!context.IsWriting()) mAnalyzer->Rebuild(false);
}

void NAudioPluginMB::StoreSubPlugins(const NStoreContext& context) {
  NXmlElement& element = *context.element;
  if (mExtraPlugin)
    mExtraPlugin->StoreNested(context.ForElement(element.GetOrAddSubItem("master")));
  // On a load, "band0" alone decides which form the document has; the other bands are not tested.
  if (context.IsWriting() || element.HasSubItem("band0")) {
    for (int32_t i = 0; i < GetBandCount(); ++i)
      GetBand(i).StoreNested(context.ForElement(element.GetOrAddSubItem(Numbered("band", i))));
  } else if (!mBands.empty()) {
    // In the older form the element itself holds the only band's settings, so the count is forced
    // to 1 and the band reads from the unchanged context.
    SetBandCount(1);
    GetBand(0).StoreNested(context);
  }
}

// Merges the bands' meter curves into one input meter by taking the lowest value per sample. Band
// 0 starts each block and the later bands lower it, so band 0 must report first.
void NAudioPluginMB::CopyInputMeter(NAudioPlugin* source, float** curves, int32_t count,
                                    int32_t samples) noexcept {
  const int64_t band = source ? source->GetBandIndex() : -1;
  const int32_t channels = std::min(Config().meterValues[3], GetProcessingChannelCount());
  NChannelBuffers& meter = GetInputMeter();
  if (band < 0 || band >= GetBandCount() || !CapturesMeters() || channels < 1 || samples < 1)
    return;
  // A meter with too few channels or too little room drops the block and keeps its previous
  // contents.
  if (meter.ChannelCount() < channels || meter.Capacity() < samples) return;
  if (!meter.Fit(meter.ChannelCount(), samples)) return;
  const auto b = static_cast<int32_t>(band);
  // A muted band then acts as if it had no curve: band 0 writes 1.0, and a later band leaves the
  // minimum untouched. Bypass and channels beyond count have the same effect below.
  if (GetBandMute(b).GetState()) curves = nullptr;
  const bool bypassed = source->IsBypassed();
  for (int32_t c = 0; c < channels; ++c) {
    float* buffer = meter.Pointers()[c];
    const float* curve = curves && c < count && !bypassed ? curves[c] : nullptr;
    // Band 0 overwrites instead of comparing; otherwise the minimum of the previous block would
    // remain in the buffer.
    if (b == 0) {
      if (curve)
        std::copy(curve, curve + samples, buffer);
      else
        std::fill(buffer, buffer + samples, 1.0f);
    } else if (curve) {
      // With 0.8 from band 0 and 0.5 from band 1, the sample ends at 0.5.
      for (int32_t i = 0; i < samples; ++i)
        buffer[i] = std::min(buffer[i], curve[i]);
    }
  }
}

// Blends the curves toward 1.0 by the dry part before the parent sees them. They are changed in
// place, so the caller's buffers hold the blended values afterwards. Without the dry/wet feature
// nothing is forwarded.
void NAudioPluginMB::ForwardMeter(float** curves, int32_t count, int32_t channels) noexcept {
  if ((mFeatures & kDryWetFeature) == 0 || !curves || !curves[0]) return;
  // The 100% switch wins over the 0% switch when both are set. A weight of 0.25 turns a curve
  // value of 0.6 into 0.25 * 0.6 + 0.75 = 0.9.
  const double w = mDryWet100 ? 1.0 : mDryWet0 ? 0.0 : mDryWet.GetProcessingValue();
  const auto weight = static_cast<float>(w), rest = static_cast<float>(1 - w);
  for (int32_t c = 0; c < channels; ++c)
    if (float* curve = curves[c])
      for (int32_t i = 0; i < count; ++i)
        curve[i] = weight * curve[i] + rest;
  // Here count is the number of samples, unlike in CopyInputMeter, so the parent gets channels
  // first and count last.
  if (NAudioPlugin* parent = GetParent())
    parent->UpdateInputMeterFrom(*this, curves, channels, count);
}
