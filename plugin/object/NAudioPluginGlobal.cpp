// The plug-in's global settings and engine options in the state document.

#include <algorithm>
#include <atomic>
#include <iterator>

#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "plugin/object/NAudioPlugin.h"
#include "text/strings/KeywordSwitch.h"

namespace {

// A setting blocks read while a load writes it (a module's load writes the
// tree's shared record beside the other modules' blocks): loaded through a
// copy, read and written as a relaxed atomic.
template <class T>
void StoreAtomicScalar(const NStoreContext& context, const NXmlKey& key, T& field, T fallback) {
  // The field itself stays a plain T; other threads get the atomic access only if they also go
  // through an atomic_ref while this one exists.
  const std::atomic_ref<T> shared(field);
  T value = shared.load(std::memory_order_relaxed);
  StoreScalar(context, key, value, fallback);
  // Only a load writes back, so saving never disturbs a value that another thread may be setting.
  if (!context.IsWriting()) shared.store(value, std::memory_order_relaxed);
}

// The position is the mode number and the text is what documents hold, so a changed text no longer
// matches stored documents, and an entry inserted before "Surround" would shift kSurround.
const char* const kChannelModeNames[] = {"Left + Right",
                                         "Left",
                                         "Right",
                                         "Mono",
                                         "Stereo",
                                         "Mono + Stereo",
                                         "Left + Right (neg)",
                                         "Left & zero Right",
                                         "Right & zero Left",
                                         "Mono & zero Stereo",
                                         "Stereo & zero Mono",
                                         "Surround",
                                         "Ambisonics"};
const KeywordSwitch kChannelModes(kChannelModeNames);
// Modes from this one on are the surround modes.
constexpr int32_t kSurround = 11;
constexpr int32_t kChannelModeCount = static_cast<int32_t>(std::size(kChannelModeNames));

int32_t FindChannelMode(const NString& name) {
  return kChannelModes.Find(name);
}

constexpr int32_t kMappedControllers = 16;
constexpr int32_t kDefaultControllerMap[kMappedControllers] = {
    1, 2, 11, 135, 135, 135, 135, 135, 135, 135, 135, 135, 135, 135, 135, 135};

// Bits count from 0 at the low end: HasBit(0x10, 4) is true, HasBit(0x10, 5) is false.
bool HasBit(uint8_t byte, int bit) {
  return (byte & (1u << bit)) != 0;
}

// StoreScalar for an option kept behind a getter and a setter.
template <class Get, class Set>
void StoreSwitch(const NStoreContext& context, const NXmlKey& key, bool defaultValue, Get get,
                 Set set) {
  // StoreScalar needs a variable to work on, so the option passes through this copy; the setter
  // runs on loading only, and its side effects never happen during a save.
  bool value = get();
  StoreScalar(context, key, value, defaultValue);
  if (!context.IsWriting()) set(value);
}

void StoreSwitch(const NStoreContext& context, const NXmlKey& key, NSwitchParameterBase& parameter,
                 bool defaultValue) {
  StoreSwitch(
      context, key, defaultValue, [&] { return parameter.GetState(); },
      [&](bool on) { parameter.SetState(on); });
}

// The document holds the factor, the parameter the choice's index.
void StoreOversamplingChoice(const NStoreContext& context, const NXmlKey& key,
                             NParameterList& parameter) {
  NXmlElement& element = *context.element;
  NValueList& value = parameter.GetValue();
  if (context.IsWriting()) {
    // Clamped because the index reads the factor table directly; an index below 0 is written as
    // choice 0.
    const int32_t index = std::clamp(value.GetIndex(), 0, NAudioPlugin::kOversamplingChoices - 1);
    // Choice 0 is left out of the document, which matches the load below: a missing key counts as
    // factor 1, and that gives choice 0 again.
    if (index != 0) element.SetAttribute(key, NVariant(NAudioPlugin::kOversamplingFactors[index]));
    return;
  }
  const int32_t factor = element.HasAttribute(key) ? element.GetAttribute().ToInt() : 1;
  value.SetIndex(NAudioPlugin::OversamplingChoiceOf(factor));
  value.Validate();
}

NXmlKey NumberedKey(const char* stem, int32_t number) {
  NString name = NString::FromAnsi(stem);
  // Callers pass k + 1, so the entry at index 0 is stored under number 1 and the last under 16.
  return NXmlKey(name.Append(NString::FromInt(number, 10, 0, u' ')));
}

} // namespace

int32_t NAudioPlugin::OversamplingChoiceOf(int32_t factor) {
  // Factors below 2, zero and negative ones included, give choice 0, and so does one above the
  // largest entry: it is not held to the largest. This check also bounds the loop below.
  if (factor < 2 || factor > kOversamplingFactors[kOversamplingChoices - 1]) return 0;
  int32_t index = 0;
  // Stops at the first entry not below the factor, so a factor between two entries takes the
  // larger one. The table must ascend for this to hold.
  while (kOversamplingFactors[index] < factor)
    ++index;
  return index;
}

void NAudioPlugin::StoreGlobal(const NStoreContext& context) {
  StoreChannelMode(context);
  // A plug-in that is not a child and has at most two channels cannot keep modes 11 and 12 and
  // falls back to 0, "Left + Right". This must follow StoreChannelMode, which sets the mode on
  // loading.
  if (!IsChild() && mChannelMode >= kSurround && mConfig.maxChannels <= 2) mChannelMode = 0;
  // An option whose bit is clear is neither written nor read, so a load leaves its field as it
  // was. The other option bits here work the same way.
  if (HasBit(mConfig.optionL, 4)) {
    StoreSwitch(context, "Bypass", mBypass, false);
    StoreScalar(context, "SmartBypass", mGlobalOptions.smartBypass, true);
  }
  StoreAtomicScalar(context, NXmlKey("MaxLFOBlockSizeOffline"),
                    GetSharedRecord().maxLFOBlockSizeOffline, 2048);
  StoreScalar(context, "RandomizerCompensation", mGlobalOptions.randomizerCompensation, true);
  if (HasBit(mConfig.optionL, 5)) StoreScalar(context, "AGC", mGlobalOptions.autoGain, false);
  if (HasBit(mConfig.optionL, 6)) StoreScalar(context, "Limiter", mGlobalOptions.limiter, false);
  if (HasBit(mConfig.optionL, 7))
    StoreScalar(context, "AuditionDifference", mGlobalOptions.auditionDifference, false);
  StoreScalar(context, "EnableLatencyReporting", mLatencyReporting, true);
  // The audio thread reads this one outside the processing lock.
  StoreAtomicScalar(context, NXmlKey("SleepOnSilence"), mGlobalOptions.sleepOnSilence, true);
  StoreOversamplingChoice(context, "Upsampling", mOversamplingNormal);
  StoreOversamplingChoice(context, "UpsamplingOffline", mOversamplingOffline);
  StoreSwitch(context, "HQUpsampling", mHQOversampling, true);
  // Runs once, after both factors and the HQ switch are loaded, so that the update sees the new
  // settings together.
  if (!context.IsWriting()) UpdateOversamplingFactor();
  StoreMIDIControllerMap(context);
}

// By name; an empty or unknown name loads "Left + Right". The surround
// modes carry the surround configuration's settings. The older
// "EnableSurroundProcessing" key, when present, decides the mode instead.
void NAudioPlugin::StoreChannelMode(const NStoreContext& context) {
  const NXmlKey kMode("ChannelMode");
  const NXmlKey kOldSurround("EnableSurroundProcessing");
  NXmlElement& element = *context.element;
  // A child passes 11 where others pass 0, and its surround mode also survives the channel check
  // in StoreGlobal.
  StoreIndexByName(context, kMode, mChannelMode, IsChild() ? kSurround : 0, 0, kChannelModeNames,
                   kChannelModeCount, FindChannelMode);
  if (mChannelMode >= kSurround) mSurround.Store(context);
  // The old key is only read here, never written. With ChannelMode "Mono" and the old key at 0,
  // the mode ends as 0, not 3; with the old key at 1 it ends as 11.
  if (!context.IsWriting() && element.HasAttribute(kOldSurround))
    mChannelMode = element.GetAttribute().ToInt() != 0 ? kSurround : 0;
}

void NAudioPlugin::StoreMIDIControllerMap(const NStoreContext& context) {
  for (int32_t k = 0; k < kMappedControllers; ++k)
    StoreScalar(context, NumberedKey("MC", k + 1), mControllerMap[k], kDefaultControllerMap[k]);
  // The per-controller flags exist in the document only for plug-ins with this option; the map
  // above is stored for every plug-in.
  if (!HasBit(mConfig.optionF, 0)) return;
  for (int32_t k = 0; k < kMappedControllers; ++k)
    StoreScalar(context, NumberedKey("MCmpe", k + 1), mControllerFlags[k], false);
}

void NAudioPlugin::StoreEngineOptions(const NStoreContext& context) {
  NPluginSharedRecord& shared = GetSharedRecord();
  // Loading a preset skips these two, so it keeps the current block size and parallelization;
  // saving writes them even into a preset.
  if (context.IsWriting() || !context.IsPresetDocument()) {
    StoreAtomicScalar(context, NXmlKey("MaxLFOBlockSize"), shared.maxLFOBlockSize, 256);
    if (HasBit(mConfig.optionH, 4))
      StoreScalar(context, "Parallelization", mGlobalOptions.parallelization, false);
  }
  StoreSwitch(
      context, "SampleAccurateEvents", true, [&] { return IsSampleAccurate(); },
      [&](bool on) { SetSampleAccurate(on); });
  // Offered to a plug-in that is not a child and either has no input bus or sets the option bit.
  if ((GetInputBusCount() == 0 || HasBit(mConfig.optionA, 1)) && !IsChild())
    StoreSwitch(
        context, "MIDIThru", false, [&] { return IsMIDIThruOn(); },
        [&](bool on) { SetMIDIThru(on); });
  if (HasBit(mConfig.optionN, 7)) StoreAtomicScalar(context, NXmlKey("Sinc"), shared.sinc, false);
  // Unlike the settings with a fallback, a missing key here leaves the shared value alone, so
  // loading a document without it does not switch synchronisation off for the tree. For the same
  // reason the value is written even when false.
  if (HasBit(mConfig.optionN, 6) && !HasBit(mConfig.optionF, 3)) {
    const NXmlKey kSynchronize("SynchronizePhase");
    NXmlElement& element = *context.element;
    if (context.IsWriting())
      element.SetAttribute(kSynchronize,
                           NVariant(shared.synchronizePhase.load(std::memory_order_relaxed)));
    else if (element.HasAttribute(kSynchronize))
      shared.synchronizePhase.store(element.GetAttribute().ToBool(), std::memory_order_relaxed);
  }
}
