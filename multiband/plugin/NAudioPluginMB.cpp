/*
 * Builds the parameter side of the multiband plug-in and ties it to the band plug-ins and the
 * crossover. CreateParameters declares the global, crossover and per-slot band parameters, applies
 * a default layout and attaches the band plug-ins; RegisterParameters then lists them in a fixed
 * order, the bands' own parameters under numbered prefixes. Those prefixes are what the linking
 * code parses to copy a change from one band to the others. Crossover parameters report to
 * handlers that rebuild at once or set mCrossoverDirty, and ReadCrossoverInputs gathers the values
 * a build works from.
 */
#include "multiband/plugin/NAudioPluginMB.h"
#include "multiband/analyzer/NSpectrumAnalyzer.h"

#include <cmath>
#include <mutex>

#include "core/containers/NException.h"
#include "core/threads/NEntryGuard.h"
#include "core/threads/NReentryGuard.h"
#include "plugin/channels/NPluginProcessState.h"
#include "text/strings/NTextCompare.h"

namespace {

// The position in this list is the crossover type, so the order has to match NCrossoverType. The
// last three entries, 11 to 13, lie past kCrossoverLastBuilt and build as "Serial".
const char* const kCrossoverTypeItems[] = {
    "Analog",   "Analog LP", "Linear-phase",    "Hybrid", "Level",      "Panorama",   "Mid/Side",
    "Parallel", "Spectrum",  "Tonal/Transient", "Serial", "Reserved 2", "Reserved 3", "Reserved 4"};
const char* const* const kCrossoverTypeList = kCrossoverTypeItems;
// The position is the analog mode handed to the filter design: entry 3, "24dB/oct", is
// kAnalogMode24db.
const char* const kAnalogModeItems[] = {"6dB/oct A", "6dB/oct B", "12dB/oct", "24dB/oct",
                                        "48dB/oct",  "72dB/oct",  "96dB/oct", "120dB/oct"};
const char* const* const kAnalogModeList = kAnalogModeItems;

const NString kInputGainHelp(
    "<name>Input gain</name> defines the power modification applied to the incoming signal, "
    "before it is split into bands.");
const NString kOutputGainHelp(
    "<name>Output gain</name> defines the power modification applied to the output signal, right "
    "after it is summed from the bands.");
const NString kTempGainHelp(
    "<name>Temp gain</name> defines a temporary power modification applied to the input signal "
    "and then reversed on the output. You can achieve the same effect by setting "
    "<reference>Input gain</reference> to a value <value>G</value> and <reference>Output "
    "gain</reference> to value <value>-G</value>.");

// The default split frequencies (Hz) of 1 to 6 bands.
constexpr double kDefaultSplits[NAudioPluginMB::kMaxBands][NAudioPluginMB::kMaxBands - 1] = {
    {},
    {1000},
    {200, 2000},
    {200, 1000, 5000},
    {100, 500, 2000, 8000},
    {100, 300, 1000, 3000, 8000}};

// The first flag byte's bit cleared on band panorama, mute and bypass; the
// one set on split points.
constexpr uint8_t kFlagBit7 = 0x80;
constexpr uint8_t kFlagBit0 = 0x01;

const NString kBandPrefix("Band ");

// Compares five units without regard to case, the space included. The plug-in's own "Band gain 1"
// or "Band limit 1" matches too, so callers must also look at what follows the prefix.
bool StartsWithBand(const NString& name) {
  return name.Length() >= 5 && name.CompareSubNoCase(0, kBandPrefix, 0, 5) == 0;
}

// The decimal number after "Band ": an optional '-', then digits up to the
// first other unit; none gives 0.
int64_t BandNumberOf(const NString& name) {
  return name.LeadingInteger(5);
}

// Adds no separator, so a caller that wants a space ends its text with one: "Band gain " and 1
// give "Band gain 1", "Gain" and 0 give "Gain0".
NString Numbered(const char* text, int32_t number) {
  NString result = NString::FromAnsi(text);
  result.Append(NString::FromInt(number, 10, 0, u' '));
  return result;
}

// Range, steps and default, then Declare under id with caption as the short
// name shown beside the control; value and processing variable take the
// default.
void DeclareDouble(NParameterDouble& parameter, const NString& id, const NString& name,
                   const NString& caption, const NString& help, double min, double max,
                   double defaultValue, double inc, double maxInc) {
  NValueRanged<double>& value = parameter.Value();
  value.SetRange(min, max);
  value.UpdateRange();
  // Callers with literal limits pass 1/4000 of the range as inc and ten times that as maxInc: -24
  // to 24 gives 0.012 and 0.12.
  value.SetSteps(inc, maxInc);
  value.SetDefault(defaultValue);
  value.SetValue(defaultValue);
  value.SetId(NShortString(id));
  parameter.Declare(nullptr, name, id, help);
  if (!caption.IsEmpty()) parameter.SetCaption(caption);
  parameter.ApplyStoredValue();
}

void SetImmediate(NParameterBase& parameter) {
  parameter.SetFlag(0, NParameterBase::kDiscrete, true);
}

// Grows or, with truncate, shortens the list to count. Entries that stay are not rebuilt and keep
// their address, since the vector holds pointers, so registrations and event connections to them
// remain valid. The count must not be negative: the cast to size_t would turn it into a huge
// length.
template <class T, class... Args>
void ResizeList(std::vector<std::unique_ptr<T>>& list, int32_t count, bool truncate, Args... args) {
  const auto n = static_cast<size_t>(count);
  if (list.size() > n && truncate) list.resize(n);
  while (list.size() < n)
    list.push_back(std::make_unique<T>(args...));
}

} // namespace

NAudioPluginMB::NAudioPluginMB(const NString& name)
    : NAudioPlugin(name), mAnalyzer(std::make_unique<NSpectrumAnalyzer>()) {
  // The item counts are written by hand and must equal the lengths of the two name arrays above.
  mCrossoverType.GetValue().SetItems(&kCrossoverTypeList, 14);
  mCrossoverAnalogMode.GetValue().SetItems(&kAnalogModeList, 8);
}

// The build task goes first, because a build still running would work on members being torn down:
// skip keeps a queued one from starting, and the wait lets a running one end. Parameters are
// discarded before the band plug-ins are freed, as the registered ones include the bands' own.
// Nothing may escape, since an exception leaving a destructor ends the process.
NAudioPluginMB::~NAudioPluginMB() {
  try {
    // A rebuild a block asked for runs no more.
    mBuildTask.SetSkip(true);
    if (mBuildTask.GetState() != NTask::kIdle) mBuildTask.WaitUntilIdle();
    DiscardParameters();
    mExtraPlugin.reset();
    mBands.clear();
    mBands.shrink_to_fit();
  } catch (const NException&) {
    // The members are freed whatever the band plug-ins raised.
  } catch (...) {
    LogSystemExceptionOfEntry("NAudioPluginMB::~NAudioPluginMB");
  }
}

void NAudioPluginMB::MarkAsBand(NAudioPlugin& plugin) {
  plugin.SetObjectFlag(0, kSubPluginFlag | kChildFlag, true);
  plugin.SetObjectFlag(1, kSharesResources, true);
  plugin.SetParent(this);
}

// The band must not be null. The order of the calls is the order of the bands: it gives the index
// set in AttachBands and the number in the registered names. CreateParameters attaches only the
// bands held when it runs.
void NAudioPluginMB::AddBand(std::unique_ptr<NAudioPlugin> band) {
  MarkAsBand(*band);
  mBands.push_back(std::move(band));
}

// Null removes the extra plug-in; a plug-in already held is destroyed by the assignment.
void NAudioPluginMB::SetExtraPlugin(std::unique_ptr<NAudioPlugin> plugin) {
  if (plugin) MarkAsBand(*plugin);
  mExtraPlugin = std::move(plugin);
}

void NAudioPluginMB::Uninitialize() {
  NAudioPlugin::Uninitialize();
  if (mExtraPlugin) mExtraPlugin->Uninitialize();
  for (auto& band : mBands)
    band->Uninitialize();
}

// Appends without clearing the list. The pointers are borrowed and end with this object or when a
// plug-in is replaced.
void NAudioPluginMB::CollectPlugins(std::vector<NAudioPlugin*>& plugins) {
  plugins.push_back(this);
  if (mExtraPlugin) plugins.push_back(mExtraPlugin.get());
  for (auto& band : mBands)
    plugins.push_back(band.get());
}

// Hides the parameters of band plug-ins beyond the current count: with three bands "Band 4 ..." is
// unavailable. Names such as "Band gain 4" have no digit after the prefix, read as 0 and therefore
// stay available.
bool NAudioPluginMB::IsParameterAvailable(int32_t index) {
  const NString name = GetRegisteredName(index);
  if (!StartsWithBand(name)) return true;
  return BandNumberOf(name) <= GetBandCount();
}

// Gives the zero-based band of a band plug-in's parameter, or -1. "Band 3 ..." has '3' at unit 5
// and gives 2; "Band gain 3" has 'g' there, far above the band count, and gives -1, so the
// per-band gains, panoramas and splits are not linked. One digit is read, so a band number has to
// stay below 10.
int32_t NAudioPluginMB::BandOfName(const NString& name) const {
  if (name.Length() < 6 || !StartsWithBand(name)) return -1;
  const int32_t band = name.UnitAt(5) - u'1';
  return band >= 0 && band < GetBandCount() ? band : -1;
}

bool NAudioPluginMB::AltHeldInOpenEditor() const {
  const NPluginEditorWindow* window = GetEditorWindow();
  return window && IsEditorShown() && (window->GetModifierKeys() & kAltModifier) != 0;
}

// Setting the other bands' parameters can lead back into this method. The guard ends such nested
// calls after the base class has handled them; without it linked bands could keep changing each
// other. Holding Alt in the open editor links the bands for that change even when linking is off.
void NAudioPluginMB::OnParameterChanged(int32_t index, double value) {
  NAudioPlugin::OnParameterChanged(index, value);
  NReentryGuard changeBusy(&mChangeBusy);
  if (!changeBusy.Entered()) return;
  if (!IsLinked() && !AltHeldInOpenEditor()) return;
  PropagateBandChange(index, value);
}

void NAudioPluginMB::PropagateBandChange(int32_t index, double value) {
  const NString name = GetRegisteredName(index);
  const int32_t band = BandOfName(name);
  if (band < 0) return;
  const NString head = name.Mid(0, 5);
  // The name is split around its digit: "Band 2 Gain" gives "Band " and " Gain", and the loop puts
  // '1', '2' and so on between them to find the counterparts.
  const NString tail = name.Mid(6, name.Length() - 6);
  for (int32_t i = 0; i < GetBandCount(); ++i) {
    if (i == band) continue;
    const char digit[2] = {static_cast<char>('1' + i), 0};
    NString other = head;
    other.Append(NString::FromAnsi(digit)).Append(tail);
    const int32_t found = FindParameter(other);
    // A band plug-in without a parameter of this name is passed over.
    if (found < 0) continue;
    NParameterBase& parameter = *GetParameterRecord(found).parameter;
    // The normalized value is copied, so the counterpart takes the same position within its own
    // range.
    parameter.SetNormalized(value);
    parameter.SignalChange(false, false, true);
  }
}

// The order of the steps matters. Band parameters must exist before the default layout writes to
// them, the bands are attached before the first one's settings are stored, and the analyzer comes
// last because it depends on the input bus count, which the first band may raise.
void NAudioPluginMB::CreateParameters() {
  SetObjectFlag(0, kSubPluginFlag, false);
  NAudioPlugin::CreateParameters();
  Config().optionQ |= NPluginConfig::kAnswersMeterLevel;
  DeclareGlobalParameters();
  DeclareCrossoverParameters();
  DeclareBandParameters();
  SetDefaultBandCount(std::min(mDefaultBandCount, GetBandSlots()));
  SetDefaultBandLayout(mDefaultBandCount);
  AttachBands();
  if (!mBands.empty()) {
    NAudioPlugin& first = *mBands.front();
    // The first band stands for all of them. The input buses only grow, so a band with a
    // side-chain input gets one here, while a band with fewer buses takes none away.
    if (first.GetInputBusCount() > GetInputBusCount())
      SetBusCounts(first.GetInputBusCount(), GetOutputBusCount());
    if ((first.Config().optionA & NPluginConfig::kInputMetering) != 0)
      Config().optionA |= NPluginConfig::kInputMetering;
    // Keeps the first band's freshly attached state as the default band settings.
    first.Store(NStoreContext(NStoreContext::kWrite, &mDefaultBandSettings));
  }
  ConfigureAnalyzer();
}

void NAudioPluginMB::ConfigureAnalyzer() {
  // Analyzer option bits the multiband display clears and sets beside the
  // two that choose the source table.
  constexpr uint8_t kClearedForBands = 0x10, kSetForBands = 0x20;
  // Exactly two input buses count as a side-chain. That picks both the choice flag and the source
  // table, and the two have to agree; flag bits not named here keep their state.
  const bool sideChain = GetInputBusCount() == 2;
  uint8_t flags = mAnalyzer->AnalyzerFlags;
  flags &= static_cast<uint8_t>(~(kClearedForBands | kAnalyzerSideChainChoice));
  flags |= kAnalyzerInputOutputChoice | kSetForBands;
  if (sideChain) flags |= kAnalyzerSideChainChoice;
  mAnalyzer->AnalyzerFlags = flags;
  mAnalyzer->Source = sideChain ? 3 : 2;
  mAnalyzer->Alpha = mAnalyzer->AlphaDefault = 0.3f;
}

// Each feature bit declares one parameter. RegisterParameters tests the same bits, so a new global
// parameter needs an entry in both places or it would be registered undeclared.
void NAudioPluginMB::DeclareGlobalParameters() {
  if ((mFeatures & kDryWetFeature) != 0)
    DeclareDouble(mDryWet, "DryWet",
                  (mFeatures & kDryWet2Feature) != 0 ? NString("Wet") : NString("Dry/Wet"),
                  NString(), NString(), 0, 1, 1, 0.00025, 0.0025);
  // With this feature the mix is two separate amounts, which is why the first is then called
  // "Wet". The dry amount starts at 0 when this plug-in is itself a child, at 1 otherwise.
  if ((mFeatures & kDryWet2Feature) != 0)
    DeclareDouble(mDryWet2, "DryWet2", "Dry", NString(), NString(), 0, 1, IsChild() ? 0 : 1,
                  0.00025, 0.0025);
  if ((mFeatures & kInputGainFeature) != 0)
    DeclareDouble(mInputGain, "InputGain", "Input gain", "Input", kInputGainHelp, -24, 24, 0, 0.012,
                  0.12);
  if ((mFeatures & kOutputGainFeature) != 0)
    DeclareDouble(mOutputGain, "OutputGain", "Output gain", "Output", kOutputGainHelp, -24, 24, 0,
                  0.012, 0.12);
  if ((mFeatures & kTempGainFeature) != 0)
    DeclareDouble(mTempGain, "TempGain", "Temporary gain", NString(), kTempGainHelp, -24, 24, 0,
                  0.012, 0.12);
}

// The handler chosen for a parameter decides what a change costs. Type and analog mode go to
// OnTypeChanged, which may rebuild on the spot; tone, smoothing and the transient settings only
// mark the crossover as out of date; the spectral resolution also signals a latency change. The
// level value has no handler. Handlers are connected after the declaration, so setting the
// defaults does not reach them.
void NAudioPluginMB::DeclareCrossoverParameters() {
  RegisterListParameter(mCrossoverType, nullptr, "Crossover type", "~", NString(), 0);
  RegisterListParameter(mCrossoverAnalogMode, nullptr, "Crossover analog mode", "~", NString(),
                        kAnalogMode24db);
  for (NParameterBase* p : {static_cast<NParameterBase*>(&mCrossoverType),
                            static_cast<NParameterBase*>(&mCrossoverAnalogMode)}) {
    SetImmediate(*p);
    p->NotifyEvent().Connect(*this, &NAudioPluginMB::OnTypeChanged);
  }
  DeclareDouble(mCrossoverLevelSlope, "CrossoverLevelSlope", "Level crossover slope", "Level slope",
                NString(), 0, 1, 0.5, 0.00025, 0.0025);
  mCrossoverLevelSlope.NotifyEvent().Connect(*this, &NAudioPluginMB::OnLevelSlopeChanged);
  DeclareDouble(mCrossoverLevelValue, "CrossoverLevelValue", "Level crossover value", "Level",
                NString(), 0, 1, 0, 0.00025, 0.0025);
  DeclareDouble(mCrossoverTone, "CSSlope", "Crossover tone", "Tone", NString(), -12, 12, 0, 0.006,
                0.06);
  DeclareDouble(mCrossoverSmoothing, "CSSmoothing", "Crossover smoothing", "Smoothing", NString(),
                0, 1, 0, 0.00025, 0.0025);
  DeclareDouble(mCrossoverTransientRelease, "CSTransientRelease", "Crossover transient release",
                "Transient release", NString(), 0, 1, 0.05, 0.00025, 0.0025);
  DeclareDouble(mCrossoverTransientResolution, "CSTransientResolution",
                "Crossover transient resolution", "Transient resolution", NString(), 0, 0.2, 0.05,
                0.00005, 0.0005);
  for (NParameterDouble* p : {static_cast<NParameterDouble*>(&mCrossoverTone),
                              static_cast<NParameterDouble*>(&mCrossoverSmoothing),
                              static_cast<NParameterDouble*>(&mCrossoverTransientRelease),
                              static_cast<NParameterDouble*>(&mCrossoverTransientResolution)}) {
    SetImmediate(*p);
    p->NotifyEvent().Connect(*this, &NAudioPluginMB::OnDetailChanged);
  }
  DeclareDouble(mCrossoverSpectralResolution, "CSSpectralResolution",
                "Crossover spectral resolution", "Spectral resolution", NString(), 0, 1, 0.5,
                0.00025, 0.0025);
  SetImmediate(mCrossoverSpectralResolution);
  mCrossoverSpectralResolution.NotifyEvent().Connect(*this,
                                                     &NAudioPluginMB::OnSpectralResolutionChanged);
}

void NAudioPluginMB::ResizeBandGainParameters(int32_t count, bool truncate) {
  ResizeList(mBandGains, count, truncate, -24.0, 24.0);
}

void NAudioPluginMB::ResizeBandPanoramaParameters(int32_t count, bool truncate) {
  ResizeList(mBandPanoramas, count, truncate);
}

void NAudioPluginMB::ResizeSplitParameters(int32_t count, bool truncate) {
  ResizeList(mSplits, count, truncate);
}

// Mutes and bypasses are sized together because RegisterParameters walks the mutes and uses the
// same index for the bypasses.
void NAudioPluginMB::ResizeBandSwitchParameters(int32_t count, bool truncate) {
  ResizeList(mBandMutes, count, truncate);
  ResizeList(mBandBypasses, count, truncate);
}

// Declares parameters for every band slot, not just the bands in use, so changing the band count
// needs no new parameters. Ids count from 0 and names from 1: the first slot has "Gain0" and "Band
// gain 1". There is one split point fewer than slots, and none for zero or one slot.
void NAudioPluginMB::DeclareBandParameters() {
  const int32_t slots = GetBandSlots();
  ResizeBandGainParameters(slots, true);
  ResizeBandPanoramaParameters(slots, true);
  ResizeBandSwitchParameters(slots, true);
  ResizeSplitParameters(std::max(slots - 1, 0), true);
  for (int32_t i = 0; i < slots; ++i) {
    DeclareDouble(GetBandGain(i), Numbered("Gain", i), Numbered("Band gain ", i + 1), NString(),
                  NString(), -24, 24, 0, 0.012, 0.12);
    NPanoramaParameter& pan = GetBandPanorama(i);
    DeclareDouble(pan, Numbered("Pan", i), Numbered("Band panorama ", i + 1), NString(), NString(),
                  -1, 1, 0, 0.0005, 0.005);
    pan.SetFlag(0, kFlagBit7, false);
    NBoolParameter* switches[] = {&GetBandMute(i), &GetBandBypass(i)};
    const char* ids[] = {"Mute", "Bypass"};
    const char* names[] = {"Band mute ", "Band bypass "};
    for (int k = 0; k < 2; ++k) {
      RegisterSwitchParameter(*switches[k], nullptr, Numbered(names[k], i + 1), Numbered(ids[k], i),
                              NString(), false, 0, false);
      SetImmediate(*switches[k]);
      switches[k]->SetFlag(0, NParameterBase::kPublic | kFlagBit7, false);
    }
  }
  for (int32_t i = 0; i + 1 < slots; ++i) {
    NSplitParameter& split = GetSplit(i);
    const NSplitValue& value = split.GetValue();
    // Range and default come from the split value itself, so the declaration leaves its limits as
    // they are.
    DeclareDouble(split, Numbered("Limit", i), Numbered("Band limit ", i + 1), NString(), NString(),
                  value.GetMin(), value.GetMax(), value.GetDefault(), 0.00075, 0.0075);
    split.SetFlag(0, kFlagBit0, true);
    split.NotifyEvent().Connect(*this, &NAudioPluginMB::OnDetailChanged);
  }
}

// Writes the default splits, level gains and centred panoramas for n bands, unmutes them and makes
// n the band count. Slots beyond n keep their values. Holding n to kMaxBands also keeps the row
// index inside the split table.
void NAudioPluginMB::SetDefaultBandLayout(int32_t n) {
  n = std::clamp(n, 1, std::min(kMaxBands, std::max(GetBandSlots(), 1)));
  for (int32_t i = 0; i + 1 < n && i < GetSplitCount(); ++i) {
    NSplitValue& value = GetSplit(i).GetValue();
    // Splits are stored as log10 of the frequency: three bands use row 2, so 200 and 2000 Hz
    // become about 2.301 and 3.301.
    const double v =
        std::clamp(std::log10(kDefaultSplits[n - 1][i]), value.GetMin(), value.GetMax());
    value.SetValue(v);
    GetSplit(i).ApplyStoredValue();
  }
  for (int32_t i = 0; i < n && i < static_cast<int32_t>(mBandGains.size()); ++i) {
    for (NParameterDouble* p : {static_cast<NParameterDouble*>(&GetBandGain(i)),
                                static_cast<NParameterDouble*>(&GetBandPanorama(i))}) {
      NValueRanged<double>& value = p->Value();
      const double v = std::clamp(0.0, value.GetMin(), value.GetMax());
      value.SetValue(v);
      value.SetDefault(v);
      p->ApplyStoredValue();
    }
    // Mutes and bypasses are indexed without a check of their own; the loop's bound on the gains
    // is enough because DeclareBandParameters sizes all three lists by the slot count.
    GetBandMute(i).SetState(false);
    GetBandBypass(i).SetState(false);
  }
  // The count is set last, when the values of all n bands are already in place.
  SetBandCount(n);
}

// Bands are numbered from 0 in list order; the extra plug-in gets -1, which no band can have.
void NAudioPluginMB::AttachBands() {
  for (size_t i = 0; i < mBands.size(); ++i) {
    AttachSubPlugin(*mBands[i], false);
    mBands[i]->SetBandIndex(static_cast<int64_t>(i));
  }
  if (mExtraPlugin) {
    AttachSubPlugin(*mExtraPlugin, false);
    mExtraPlugin->SetBandIndex(-1);
  }
}

// Both conditions are needed to move the panoramas to the end: a process-wide setting that has
// been read and is not 0, and this object's parameter order flag being clear. A setting not read
// yet counts as off.
bool NAudioPluginMB::BandPanoramasRegisteredLast() const {
  const uint8_t acm = PluginProcessState().configuration[NPluginProcessState::kACM].load();
  const bool acmOn = acm != NPluginProcessState::kNotRead && acm != 0;
  return acmOn && (GetObjectFlags(0) & kParameterOrderFlag) == 0;
}

// Starts from NAudioPluginBase rather than NAudioPlugin, which the other overrides call, and
// places the standard parameters itself, after those of the bands. The sequence is part of the
// behaviour: moving or inserting an entry shifts those registered after it.
void NAudioPluginMB::RegisterParameters() {
  NAudioPluginBase::RegisterParameters();
  const std::pair<uint8_t, NParameterBase*> globals[] = {{kDryWetFeature, &mDryWet},
                                                         {kDryWet2Feature, &mDryWet2},
                                                         {kInputGainFeature, &mInputGain},
                                                         {kOutputGainFeature, &mOutputGain},
                                                         {kTempGainFeature, &mTempGain}};
  for (auto [bit, parameter] : globals)
    if ((mFeatures & bit) != 0) RegisterParameter(*parameter, NString());
  NParameterBase* const crossover[] = {&mCrossoverType,
                                       &mCrossoverAnalogMode,
                                       &mCrossoverLevelSlope,
                                       &mCrossoverLevelValue,
                                       &mCrossoverTone,
                                       &mCrossoverSmoothing,
                                       &mCrossoverTransientRelease,
                                       &mCrossoverTransientResolution,
                                       &mCrossoverSpectralResolution};
  for (NParameterBase* parameter : crossover)
    RegisterParameter(*parameter, NString());
  for (auto& gain : mBandGains)
    RegisterParameter(*gain, NString());
  for (auto& split : mSplits)
    RegisterParameter(*split, NString());
  // Asked once and used twice, so the panoramas are registered exactly once, either before the
  // mutes or after the standard parameters, even if the setting changes meanwhile.
  const bool panoramasLast = BandPanoramasRegisteredLast();
  if (!panoramasLast)
    for (auto& pan : mBandPanoramas)
      RegisterParameter(*pan, NString());
  for (size_t i = 0; i < mBandMutes.size(); ++i) {
    RegisterParameter(*mBandMutes[i], NString());
    RegisterParameter(*mBandBypasses[i], NString());
  }
  if (mExtraPlugin) AddSubPluginParameters(*mExtraPlugin, mExtraPluginPrefix, false);
  // The prefix counts from 1 and puts the digit at unit 5, where BandOfName reads it.
  for (size_t i = 0; i < mBands.size(); ++i)
    AddSubPluginParameters(*mBands[i], Numbered("Band ", static_cast<int32_t>(i) + 1), false);
  RegisterStandardParameters();
  if (panoramasLast)
    for (auto& pan : mBandPanoramas)
      RegisterParameter(*pan, NString());
}

// A change the audio thread applies (a queued host change) is built on a
// pool thread, asked for at the start of the block once every queued change
// is in; the latency report waits for the tick there.
void NAudioPluginMB::OnTypeChanged(NParameterEventData& data) {
  (void)data;
  if (IsAudioThread()) {
    mCrossoverDirty.store(true);
    return;
  }
  // Off the audio thread the rebuild happens right here. The latency is updated afterwards because
  // it is the build that works out what the new crossover adds.
  ReInitializeCrossover(false);
  UpdateLatency();
}

void NAudioPluginMB::OnLevelSlopeChanged(NParameterEventData& data) {
  (void)data;
  if (mBuiltCrossoverType != kCrossoverLevel) mCrossoverDirty.store(true);
}

// Only sets a flag, which is cheap enough for the audio thread. Several changes in a row, such as
// a dragged split point, leave a single request behind.
void NAudioPluginMB::OnDetailChanged(NParameterEventData& data) {
  (void)data;
  mCrossoverDirty.store(true);
}

// The resolution sets the spectral frame length, 512 to 8192 samples at 48 kHz, and the delay
// depends on that length, so the latency is signalled along with the rebuild request.
void NAudioPluginMB::OnSpectralResolutionChanged(NParameterEventData& data) {
  mCrossoverDirty.store(true);
  SignalLatencyChange(data);
}

// Copies the current settings into one structure for a build. The result points into the caller's
// splits vector, which must outlive it and stay unchanged while it is in use.
NCrossoverInputs NAudioPluginMB::ReadCrossoverInputs(std::vector<double>& splits) const {
  NCrossoverInputs in;
  in.bandCount = GetBandCount();
  in.bandSlots = GetBandSlots();
  in.inputBuses = GetInputBusCount();
  in.outputBuses = GetOutputBusCount();
  in.latencyCompensation = (mFeatures2 & kLatencyCompensationFeature) != 0;
  in.dryWet = (mFeatures & kDryWetFeature) != 0;
  in.channels = GetProcessingChannelCount();
  // The stride is never below the channel count, so a row always has room for each processed
  // channel.
  in.stride = std::max(GetChannelStride(), in.channels);
  // Until a processing rate is set, the plain sample rate stands in for it.
  in.sampleRate = GetProcessingRate() > 0 ? GetProcessingRate() : GetSampleRate();
  in.largestBlock = GetMaxBlockLength();
  splits.clear();
  // Values of all split points are copied, including those past the current band count; with N
  // bands the build takes the first N - 1.
  for (const auto& split : mSplits)
    splits.push_back(split->GetValue().GetValue());
  in.splitValues = splits.data();
  in.analogMode = mCrossoverAnalogMode.GetValue().GetIndex();
  in.levelSlope = mCrossoverLevelSlope.GetValue().GetValue();
  in.spectralResolution = mCrossoverSpectralResolution.GetValue().GetValue();
  in.tone = mCrossoverTone.GetValue().GetValue();
  in.smoothing = mCrossoverSmoothing.GetValue().GetValue();
  in.transientResolution = mCrossoverTransientResolution.GetValue().GetValue();
  in.transientRelease = mCrossoverTransientRelease.GetValue().GetValue();
  return in;
}
