// A hosted module's settings in its module element: names, switches, banks,
// lane routing, feedback, the MIDI input filter and one of the two MIDI
// groups, then the module plug-in's own settings; and the bank switch.
//
// Loaded values that index tables are kept inside them: an index outside its
// table loads as the key's default, the lists are read no further than
// their size, and masks keep only the host's lanes.

#include <algorithm>
#include <atomic>
#include <cmath>

#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modular/NAudioPluginModular.h"
#include "text/strings/KeywordSwitch.h"

namespace {

// StoreBanks keeps one element per bank, so this also limits how many a loaded count can create.
constexpr int32_t kMaxBanks = 64;
constexpr int32_t kFeedBuses = 16;
constexpr int32_t kMIDIChannels = 16;

// The position is the value held in triggerVelocityBy, while the settings hold the text. Moving an
// entry changes what a value means, and changing a text makes settings saved with it load as entry
// 0.
const char* const kVelocitySources[] = {"Note-on velocity", "Constant", "Length"};
const KeywordSwitch kVelocitySourceSwitch(kVelocitySources);

// Callers count from 0, so the first bank, input or output has the number 0 in its key.
NString Numbered(const char* text, int32_t number) {
  NString result = NString::FromAnsi(text);
  result.Append(NString::FromInt(number, 10, 0, u' '));
  return result;
}

// The byte passes through a bool, so any nonzero flag counts as on and is left as 1, when writing
// too.
void StoreFlag(const NStoreContext& context, const NXmlKey& key, uint8_t& flag, bool defaultValue) {
  bool value = flag != 0;
  context.StoreBool(key, value, defaultValue);
  flag = value ? 1 : 0;
}

// A setting the audio thread reads: written only by a load.
void StoreFlag(const NStoreContext& context, const NXmlKey& key, std::atomic<uint8_t>& flag,
               bool defaultValue) {
  bool value = flag.load(std::memory_order_relaxed) != 0;
  context.StoreBool(key, value, defaultValue);
  if (!context.IsWriting()) flag.store(value ? 1 : 0, std::memory_order_relaxed);
}

// An int that indexes a table: a loaded value outside low..high is the default.
void StoreIndex(const NStoreContext& context, const NXmlKey& key, int32_t& value,
                int32_t defaultValue, int32_t low, int32_t high) {
  // A value out of range is replaced, not clamped: a "NoteMin" of 200 loads as 0, not as 127.
  // Writing saves the value unchecked.
  context.StoreInt(key, value, defaultValue);
  if (!context.IsWriting() && (value < low || value > high)) value = defaultValue;
}

// A setting other threads read, through a plain copy: stored back only by a
// load.
template <typename T, typename Step>
void StoreShared(const NStoreContext& context, std::atomic<T>& field, Step step) {
  // The step reads and checks the copy, and the field gets one store at the end. A thread reading
  // the field therefore sees the old value or the finished one, never a loaded value that has not
  // been checked yet.
  T value = field.load(std::memory_order_relaxed);
  step(value);
  if (!context.IsWriting()) field.store(value, std::memory_order_relaxed);
}

void StoreIndex(const NStoreContext& context, const NXmlKey& key, std::atomic<int32_t>& value,
                int32_t defaultValue, int32_t low, int32_t high) {
  // The lambda's v is a plain int32_t, so the call inside picks the overload above and does not
  // recurse.
  StoreShared(context, value,
              [&](int32_t& v) { StoreIndex(context, key, v, defaultValue, low, high); });
}

void StoreInt(const NStoreContext& context, const NXmlKey& key, std::atomic<int32_t>& value,
              int32_t defaultValue) {
  StoreShared(context, value, [&](int32_t& v) { context.StoreInt(key, v, defaultValue); });
}

void StoreDouble(const NStoreContext& context, const NXmlKey& key, std::atomic<double>& value,
                 double defaultValue) {
  StoreShared(context, value, [&](double& v) { context.StoreDouble(key, v, defaultValue); });
}

void StoreMask(const NStoreContext& context, const NXmlKey& key, uint64_t& mask,
               uint64_t defaultMask, uint64_t lanes) {
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    // The default is left out when writing, and a missing attribute loads as the default, so both
    // directions must be given the same defaultMask.
    if (mask != defaultMask) element.SetAttribute(key, NVariant(static_cast<int64_t>(mask)));
    return;
  }
  // GetAttribute takes no key and reads what the HasAttribute just before it found, so no other
  // lookup may come between them. A mask using bit 63 is stored as a negative number and the cast
  // back restores it.
  mask = element.HasAttribute(key) ? static_cast<uint64_t>(element.GetAttribute().ToInt64())
                                   : defaultMask;
  // With 4 lanes, a loaded 0b110101 becomes 0b0101.
  mask &= lanes;
}

void StoreVelocitySource(const NStoreContext& context, int32_t& index) {
  const NXmlKey key("TVOBy");
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    // Entry 0 is the default and is not written, and neither is an index outside the table.
    if (index > 0 && index < 3)
      element.SetAttribute(key, NVariant(NString::FromAnsi(kVelocitySources[index])));
    return;
  }
  // Reset first, so that a missing key, an empty text or an unknown one ends at entry 0 and does
  // not keep the previous source.
  index = 0;
  if (!element.HasAttribute(key)) return;
  const NString text = element.GetAttribute().ToString();
  const int32_t found = text.IsEmpty() ? 0 : kVelocitySourceSwitch.Find(text);
  if (found > 0) index = found;
}

// The 1-based numbers of a comma list; an empty item counts as 0.
template <class Visit>
void ForEachNumber(const NString& list, Visit&& visit) {
  const int32_t length = list.Length();
  int32_t start = 0;
  // i runs one past the end, so the last item is visited without a closing comma. "1,,3" visits 1,
  // 0 and 3, and an empty list visits a single 0.
  for (int32_t i = 0; i <= length; ++i) {
    if (i < length && list.UnitAt(i) != u',') continue;
    int64_t number = 0;
    bool negative = false;
    int32_t k = start;
    if (k < i && list.UnitAt(k) == u'-') negative = true, ++k;
    // Reading stops at the first character that is not a digit, so "12x" is 12 and " 5" is 0.
    // Capping at every digit keeps the product inside 64 bits and the negated result inside 32.
    for (; k < i && list.UnitAt(k) >= u'0' && list.UnitAt(k) <= u'9'; ++k)
      number = std::min<int64_t>(number * 10 + (list.UnitAt(k) - u'0'), INT32_MAX);
    visit(static_cast<int32_t>(negative ? -number : number));
    start = i + 1;
  }
}

} // namespace

bool NAudioPluginModular::Module::UsesVelocityGroup() const {
  // The host's per-voice drive is the mark it passes to its modules.
  return modularHost->IsInactive();
}

// One routine both loads and saves; the context decides the direction. The plug-in's settings come
// after the module's own, and a "Bypass" attribute last.
void NAudioPluginModular::Module::Store(const NStoreContext& context) {
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    element.SetAttribute("Name", NVariant(name));
    element.SetAttribute("FullName", NVariant(id));
  } else {
    // A missing attribute keeps the name the module already has.
    if (element.HasAttribute("Name")) name = element.GetAttribute().ToString();
    if (element.HasAttribute("FullName")) id = element.GetAttribute().ToString();
  }
  shortName = name;
  context.StoreBool("Enabled", enabledState, enabled.GetDefault());
  StoreFlag(context, "Mute", mute, false);
  StoreFlag(context, "DWB", skipWhenBypassed, false);
  StoreBanks(context);
  StoreRouting(context);
  StoreMIDI(context);
  StorePluginSettings(context);
  // Only read here, and applied after the plug-in's settings so that it overrides a bypass state
  // they brought. The state is set only when it differs.
  if (!context.IsWriting() && plugin && element.HasAttribute("Bypass")) {
    const bool bypassed = element.GetAttribute().ToInt() != 0;
    NBoolParameter& bypass = plugin->GetBypassParameter();
    if (bypass.GetState() != bypassed) bypass.SetState(bypassed);
  }
}

void NAudioPluginModular::Module::StoreBanks(const NStoreContext& context) {
  NXmlElement& element = *context.element;
  int32_t count = bankCount.load(std::memory_order_relaxed);
  context.StoreInt("BankCount", count, 1);
  if (!context.IsWriting()) {
    // A loaded 0 becomes 1 and 500 becomes 64, so there is at least one element for
    // ApplyCurrentBank to load.
    count = std::clamp(count, 1, kMaxBanks);
    bankCount.store(count, std::memory_order_relaxed);
  }
  // Read before UpdateBanks, which brings it inside the bank count: a stored 9 with four banks
  // ends as 3.
  context.StoreInt("CurrentBank", currentBank, 0);
  context.StoreText("BankUpdateMP", bankUpdateMP, NString());
  context.StoreInt("BankUpdateLevel", bankUpdateLevel, 0);
  // A nonzero "BankUpdateRoot" overrides the level just read. INT32_MAX makes
  // UpdateBankMultiParameters climb until there is no parent left.
  if (!context.IsWriting() && element.HasAttribute("BankUpdateRoot"))
    bankUpdateLevel = element.GetAttribute().ToInt() != 0 ? INT32_MAX : 0;
  // Sets the bank parameter's range before its value is stored below, and makes the elements match
  // the count, which the loop below relies on when it indexes them.
  UpdateBanks(true);
  bank.StoreValue(context, NString("Bank"), 0);
  for (int32_t i = 0; i < count; ++i) {
    const NString bankName = Numbered("Bank", i);
    NXmlElement& kept = *bankElements[static_cast<size_t>(i)];
    if (context.IsWriting()) {
      // Named after Assign, so the copy has its numbered name whatever the kept element is called.
      NXmlElement& copy = element.AddSubItem(bankName);
      copy.Assign(kept);
      copy.SetName(bankName);
    } else {
      // A bank missing from the settings takes an empty element, so it does not keep what the
      // module held in that bank before the load.
      NXmlElement* stored = element.FindSubItem(bankName);
      kept.Assign(stored ? *stored : element.AddSubItem(bankName));
    }
  }
}

void NAudioPluginModular::Module::StoreRouting(const NStoreContext& context) {
  const int32_t lanes = static_cast<int32_t>(inputIndex.size());
  // The full mask is separate because a shift by 64 is undefined.
  const uint64_t laneBits = lanes >= 64 ? ~uint64_t{0} : (uint64_t{1} << lanes) - 1;
  // Only variable types keep a count of their own; for the others the type decides.
  if (type->InputCount < 0) context.StoreInt("InputCount", inputCount, 2);
  StoreMask(context, "MaskIn", maskIn, 1, laneBits);
  StoreMask(context, "MaskInSteal", maskInSteal, 0, laneBits);
  // The loaded count is not limited itself, so the table reads are: a count of 100 on 8 lanes
  // reads 8 entries, a negative one none.
  const int32_t entries = std::clamp(inputCount, 0, lanes);
  for (int32_t i = 0; i < entries; ++i) {
    const auto at = static_cast<size_t>(i);
    // -1 is a valid entry: InputLane picks the lane for it when the routing is computed.
    StoreIndex(context, NXmlKey(Numbered("InputIndex", i)), inputIndex[at], -1, -1, lanes - 1);
    StoreFlag(context, NXmlKey(Numbered("InputSteal", i)), inputSteal[at], false);
  }
  if (type->OutputCount < 0) context.StoreInt("OutputCount", outputCount, 2);
  // Each output writes a lane of its own: the routing's tables and the
  // plug-in's buses hold one to the lane count.
  if (!context.IsWriting()) outputCount = std::clamp(outputCount, 1, std::max(lanes, 1));
  StoreMask(context, "MaskOut", maskOut, 1, laneBits);
  for (int32_t i = 0; i < entries; ++i)
    StoreIndex(context, NXmlKey(Numbered("OutputIndex", i)), outputIndex[static_cast<size_t>(i)], 0,
               -1, lanes - 1);
  // Both feedback fields go through plain copies and are stored at the end, once checked. A
  // channel of 16 loads as -1.
  int32_t channel = feedbackChannel.load(std::memory_order_relaxed);
  StoreIndex(context, "FeedbackChannel", channel, -1, -1, kFeedBuses - 1);
  double gain = feedbackGain.load(std::memory_order_relaxed);
  context.StoreDouble("FeedbackGain", gain, 1.0);
  if (context.IsWriting()) return;
  feedbackChannel.store(channel, std::memory_order_relaxed);
  // A loaded gain that is infinite or not a number becomes 1, so it cannot reach the audio through
  // the feedback.
  feedbackGain.store(std::isfinite(gain) ? gain : 1.0, std::memory_order_relaxed);
}

void NAudioPluginModular::Module::StoreMIDI(const NStoreContext& context) {
  StoreFlag(context, "EnableMIDIInput", enableMIDIInput, false);
  StoreIndex(context, "MIDIChannel", midiChannel, 0, 0, kMIDIChannels);
  StoreIndex(context, "NoteMin", noteMin, 0, 0, 127);
  StoreIndex(context, "NoteMax", noteMax, 127, 0, 127);
  int32_t phaseSlot = plugin->GetPhaseSyncSlot();
  context.StoreInt("SynchronizePhaseIndex", phaseSlot, -1);
  if (!context.IsWriting()) plugin->SetPhaseSyncSlot(phaseSlot);
  context.StoreText("Notes", notes, NString());
  // The two groups share the keys "TSustainOn" and "TSustainOff" but keep them in different fields
  // with different defaults, so what they mean depends on the host's mode at the time of the call.
  if (UsesVelocityGroup()) {
    StoreInt(context, "TVelocityOn", velocityMin, 0);
    StoreInt(context, "TVelocityMax", velocityMax, 127);
    StoreFlag(context, "TSustainOn", acceptWhileHeld, true);
    StoreFlag(context, "TSustainOff", acceptWhileReleased, true);
    return;
  }
  StoreFlag(context, "TNoteOn", triggerNoteOn, true);
  StoreFlag(context, "TNoteOff", triggerNoteOff, false);
  StoreFlag(context, "TSustainOn", triggerSustainOn, false);
  StoreFlag(context, "TSustainOff", triggerSustainOff, false);
  StoreFlag(context, "TCCOn", triggerControllerOn, false);
  StoreFlag(context, "TCCOff", triggerControllerOff, false);
  StoreInt(context, "TCC", triggerController, 66);
  StoreDouble(context, "TProbability", triggerProbability, 1.0);
  StoreDouble(context, "TVOIncPerSec", triggerVelocityPerSecond, -0.1);
  StoreFlag(context, "TVOOverride", triggerVelocityOverride, false);
  StoreShared(context, triggerVelocityBy, [&](int32_t& v) { StoreVelocitySource(context, v); });
}

void NAudioPluginModular::Module::StorePluginSettings(const NStoreContext& context) {
  context.StoreBool("Renamed", nameChanged, false);
  NXmlElement& element = *context.element;
  // A load also adds the element when it is missing, so the plug-in gets one to read in either
  // case; DeleteIfEmpty takes it away again.
  NXmlElement& settings = element.HasSubItem("PluginSettings")
                              ? element.GetSubItem()
                              : element.AddSubItem("PluginSettings");
  // Only the write bit is passed on; the outer context's other flags do not reach the plug-in.
  plugin->StoreNested(NStoreContext(context.flags & NStoreContext::kWrite, &settings));
  // The element may be gone after this, so settings must not be used below it.
  settings.DeleteIfEmpty();
}

void NAudioPluginModular::Module::ApplyCurrentBank() {
  // Creates the elements of a raised count, which the audio thread leaves undone, and pulls
  // currentBank into range. The index below depends on both.
  UpdateBanks(false);
  const int32_t current = std::atomic_ref<int32_t>(currentBank).load(std::memory_order_relaxed);
  // While blocks arrive, the load keeps to this module's locks: the host's
  // blocks go on processed and delayed, and only this module passes those
  // that meet its load. Otherwise the root's locks, as every state load.
  const bool besideBlocks = modularHost->GetRoot().AreBlocksArriving();
  plugin->StoreNested(NStoreContext(0, bankElements[static_cast<size_t>(current)]), besideBlocks);
  // After the load, so that the update works on the new bank's settings.
  if (!bankUpdateMP.IsEmpty()) UpdateBankMultiParameters();
}

// Climbs from the host to the root, since a multiparameter at any level may drive this bank; a
// level that does not know the parameter is skipped. The break drives a multiparameter once even
// when several of its links point at the bank.
void NAudioPluginModular::Module::DriveBankSwitchesAgain() {
  for (NAudioPlugin* level = modularHost; level; level = level->GetParent()) {
    const int32_t index = level->GetParameterIndex(&bank);
    if (index < 0) continue;
    for (const auto& multiParameter : level->GetMultiParameters())
      for (int32_t link = 0; link < multiParameter->GetLinkCount(); ++link)
        if (multiParameter->GetLinkTarget(link) == index) {
          multiParameter->DriveAgain();
          break;
        }
  }
}

void NAudioPluginModular::Module::UpdateBankMultiParameters() {
  // Level 0 is the host itself, 1 its parent; a level beyond the root stops at the root.
  NAudioPlugin* target = modularHost;
  for (int32_t level = 0; level < bankUpdateLevel && target->GetParent(); ++level)
    target = target->GetParent();
  auto& multiParameters = target->GetMultiParameters();
  const auto count = static_cast<int32_t>(multiParameters.size());
  ForEachNumber(bankUpdateMP, [&](int32_t number) {
    // Numbers count from 1. With four multiparameters, "1,,9" updates only the first: the empty
    // item is 0 and 9 is past the end.
    if (number < 1 || number > count) return;
    NPluginMultiParameter& multiParameter = *multiParameters[static_cast<size_t>(number - 1)];
    if (!multiParameter.ControlsMultiParameters()) multiParameter.Update(true, true);
  });
}
