// The plug-in's parameter table: what it registers and publishes, how it is
// cleared and rebuilt, how links and controllers find their targets again,
// and how a container adopts its child plug-ins.

#include <algorithm>
#include <vector>

#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "core/threads/NTriedLock.h"
#include "plugin/object/NAudioPlugin.h"
#include "text/strings/NTextCompare.h"

namespace {

// Option bits.
constexpr uint8_t kNoStandardParameters = 0x80;       // A: copied to children
constexpr uint8_t kInheritedOptionsF = 0xA8;          // F: bits 3, 5 and 7
constexpr uint8_t kInheritedIfOwnOptionF = 0x10;      // F: bit 4, kept only where set
constexpr uint8_t kJoinsSubPluginParameters = 0x04;   // G
constexpr uint8_t kAttachesChildMIDI = 0x08;          // G
constexpr uint8_t kChildrenKeepInputBuses = 0x10;     // G
constexpr uint8_t kContributesMultiParameters = 0x20; // I: multiparameters and "Bypass" only
constexpr uint8_t kRegistersBypass = 0x10;            // L
constexpr uint8_t kRegistersOversampling = 0x01;      // N

constexpr int32_t kSurroundMode = 11;
constexpr size_t kMaxRegisteredControllers = 32;
constexpr int32_t kLegacyArpeggiatorIdBase = 91100;

// Callers take first from the parameter count before they register, so only records appended since
// then lose the flag; 0 covers the whole table. The flag sits on the parameter itself, so the
// change shows through every record that names it.
void ClearPublicFlags(NAudioPluginBase& plugin, int32_t first) {
  for (int32_t i = first; i < plugin.GetParameterCount(); ++i)
    plugin.GetParameterRecord(i).parameter->SetFlag(0, NParameterBase::kPublic, false);
}

// Bits inside the mask come from parent, whether set or clear; the rest stay own. With own 0x2C,
// parent 0x90 and bits 0xA8, own keeps 0x04, parent gives 0x80, and the result is 0x84.
uint8_t Inherit(uint8_t own, uint8_t parent, uint8_t bits) {
  return static_cast<uint8_t>((own & ~bits) | (parent & bits));
}

} // namespace

void NAudioPlugin::RegisterParameters() {
  NAudioPluginBase::RegisterParameters();
  RegisterStandardParameters();
}

// The order of the calls fixes the record indexes, which links and controllers store as their
// targets. Moving a step therefore shifts the indexes of what follows it.
void NAudioPlugin::RegisterStandardParameters() {
  const int32_t firstStandard = GetParameterCount();
  if ((mConfig.optionL & kRegistersBypass) != 0) RegisterParameter(mBypass, NString());
  // Both bits must agree. AttachSubPlugin copies the option A bit from parent to child, so a
  // parent that has it set also keeps these three out of its children's tables.
  if ((mConfig.optionN & kRegistersOversampling) != 0 &&
      (mConfig.optionA & kNoStandardParameters) == 0) {
    NParameterBase* const oversampling[] = {&mOversamplingNormal, &mOversamplingOffline,
                                            &mHQOversampling};
    for (NParameterBase* parameter : oversampling)
      RegisterParameter(*parameter, NString());
  }
  for (auto& modulator : mModulators)
    modulator->RegisterParameters(*this);
  // Runs before the multiparameters, controllers and arpeggiator register, so their flags stay
  // untouched; bypass, oversampling and modulator parameters lose theirs.
  ClearPublicFlags(*this, firstStandard);
  for (auto& multiParameter : mMultiParameters)
    multiParameter->RegisterParameters(*this);
  RegisterControllerParameters();
  if (mArpeggiator) {
    // The id comparison ignores case. A match passes 91100 as the id base, any other plug-in
    // passes 0.
    const bool legacyIds = EqualsNoCase(GetPluginId(), NString("NXXX"));
    mArpeggiator->RegisterParameters(*this, legacyIds ? kLegacyArpeggiatorIdBase : 0);
  }
}

// Bindings beyond the first 32 of a list work and are stored, but the
// registry does not hold their parameters.
void NAudioPlugin::RegisterControllerParameters() {
  // The limit counts for each list separately: 40 MIDI and 10 note controllers register 32 and 10.
  const auto registerFirst = [this](auto& list) {
    const size_t count = std::min(list.size(), kMaxRegisteredControllers);
    for (size_t i = 0; i < count; ++i)
      list[i]->RegisterParameters(*this);
  };
  registerFirst(mMIDIControllers);
  registerFirst(mNoteControllers);
}

void NAudioPlugin::UpdatePublicParameters() {
  if ((mConfig.optionP & kOnlyMultiParametersPublic) == 0) return;
  // Clearing has to come first; after the loop it would wipe the flags just set.
  ClearPublicFlags(*this, 0);
  for (auto& multiParameter : mMultiParameters)
    multiParameter->GetHostParameter().SetFlag(0, NParameterBase::kPublic, true);
}

// The result tells whether a multiparameter or modulator dropped links; clearing the table alone
// does not make it true. The |= form calls ClearLinks on each owner even after one has already
// reported a change.
bool NAudioPlugin::ClearAll() {
  ClearParameters();
  bool changed = false;
  for (auto& multiParameter : mMultiParameters)
    changed |= multiParameter->ClearLinks();
  for (auto& modulator : mModulators)
    changed |= modulator->ClearLinks();
  return changed;
}

NAudioPlugin& NAudioPlugin::GetRoot() {
  NAudioPlugin* plugin = this;
  while (plugin->mParent)
    plugin = plugin->mParent;
  return *plugin;
}

// The root's locks keep the audio threads of the whole container out; the
// events clear and rebuild this table, and through a parent's forwarding
// the parent's too.
int32_t NAudioPlugin::RebuildParameterTable(bool report) {
  NAudioPlugin& root = GetRoot();
  // Emptied before the rebuild, so that the report at the end covers this rebuild and not earlier
  // ones.
  if (report) root.GetSharedRecord().ClearReplacementLog();
  root.RaiseAutomationSuppression();
  try {
    // The three locks live until the try block ends and are released in reverse order. On an
    // exception they are gone before the handler runs, so suppression is lowered without them in
    // both cases.
    NScopedLock registry(root.GetRegistryLock(), true, true);
    NScopedLock processing(root.GetProcessingLock(), true, true);
    NScopedLock parameter(root.GetParameterLock(), true, true);
    NEventData cleared;
    cleared.source = this;
    GetParametersClearedEvent().ExecuteImmediately(cleared);
    ClearAll();
    NEventData rebuilt;
    rebuilt.source = this;
    GetParametersRebuiltEvent().ExecuteImmediately(rebuilt);
  } catch (...) {
    // Balances the raise above before the exception travels on; without it the root's suppression
    // would stay raised.
    root.LowerAutomationSuppression();
    throw;
  }
  // Callers that pass report as false get this count and can do the reporting themselves; with
  // report true the result is 0.
  const int32_t count = root.LowerAutomationSuppression();
  if (!report) return count;
  ReportParameterReplacements(root, true, NString());
  return 0;
}

// Turns stored names into record indexes, so it needs a complete table and has to run again after
// a rebuild that may have moved records.
void NAudioPlugin::ResolveControllerTargets() {
  for (auto& multiParameter : mMultiParameters)
    multiParameter->ResolveLinks();
  for (auto& modulator : mModulators)
    modulator->ResolveLinks();
  if (mParamLock) mParamLock->ResolveLinks();
  // Names of older versions resolve too; an empty name binds nothing.
  const auto resolve = [this](NPluginControllerBinding& controller) {
    controller.SetTargetIndex(TranslateOldParameterName(controller.GetTargetName()));
  };
  for (auto& controller : mMIDIControllers)
    resolve(*controller);
  for (auto& controller : mNoteControllers)
    resolve(*controller);
}

// A link or binding names a record; the record's parameter is compared, so
// a parameter registered twice is found under either index.
bool NAudioPlugin::IsParameterLinked(const NParameterBase& parameter) {
  // The lock is tried, not waited for. A busy registry also answers false, so false means either
  // no link or no answer at this moment.
  const NTriedLock lock(GetRegistryLock());
  if (!lock.Held()) return false;
  for (const auto& multiParameter : mMultiParameters)
    if (IsLinkTarget(*multiParameter, parameter)) return true;
  for (const auto& modulator : mModulators)
    if (IsLinkTarget(*modulator, parameter)) return true;
  if (mParamLock && IsLinkTarget(*mParamLock, parameter)) return true;
  const auto targets = [&](const auto& controllers) {
    return std::any_of(controllers.begin(), controllers.end(), [&](const auto& controller) {
      return IsRecordOf(controller->GetTargetIndex(), parameter);
    });
  };
  return targets(mMIDIControllers) || targets(mNoteControllers);
}

bool NAudioPlugin::IsLinkTarget(const NPluginLinkOwner& owner, const NParameterBase& parameter) {
  for (int32_t link = 0; link < owner.GetLinkCount(); ++link)
    if (IsRecordOf(owner.GetLinkTarget(link), parameter)) return true;
  return false;
}

// Compares addresses, not names. The range test comes first, so an unbound (negative) index or one
// left from a longer table reads no record: with 10 records, 0 to 9 pass.
bool NAudioPlugin::IsRecordOf(int32_t index, const NParameterBase& parameter) {
  return index >= 0 && index < GetParameterCount() &&
         GetParameterRecord(index).parameter == &parameter;
}

void NAudioPlugin::AttachSubPlugin(NAudioPlugin& child, bool forwardLatency) {
  // The child gets two fresh locks and the flag as well, so plug-ins attached to it later get
  // their own in turn. Otherwise it keeps the locks it already uses.
  if ((GetObjectFlags(1) & kOwnLocks) != 0) {
    for (auto& lock : child.mOwnLocks)
      lock = std::make_unique<NSRWLock>();
    child.UseLocks(*child.mOwnLocks[0], *child.mOwnLocks[1]);
    child.SetObjectFlag(1, kOwnLocks, true);
  }
  child.mParent = this;
  // Works one way: an inactive parent makes the child inactive, but an active parent does not wake
  // an inactive child.
  if (mInactive) child.mInactive = true;
  const bool sharesResources = (child.GetObjectFlags(1) & kSharesResources) != 0;
  // Replaced only while the child still points at the process-wide block; one that was given
  // another block keeps it.
  if (sharesResources && child.mSharedBlock == &PluginProcessState().sharedBlock)
    child.mSharedBlock = mSharedBlock;
  child.UseSharedRecord(GetSharedRecord());
  child.SetObjectFlag(0, kChildFlag, true);
  child.ExchangeUndoSuspension(1);

  Configuration& options = child.mConfig;
  // Bit 4 ends up set only if both child and parent have it. Child 0x14 under parent 0xA8 becomes
  // 0xBC after the first step and 0xAC after the second.
  const uint8_t ownBit4 = options.optionF & kInheritedIfOwnOptionF;
  options.optionF = Inherit(options.optionF, mConfig.optionF, kInheritedOptionsF);
  options.optionF = Inherit(options.optionF, mConfig.optionF & ownBit4, kInheritedIfOwnOptionF);
  options.optionA = Inherit(options.optionA, mConfig.optionA, kNoStandardParameters);
  if ((mConfig.optionG & kChildrenKeepInputBuses) == 0 && child.GetInputBusCount() >= 2)
    child.SetBusCounts(1, 1);
  child.mChannelMode = kSurroundMode;

  // The locks, shared record and options above are set first, so initialisation already runs with
  // them. The events are connected afterwards, so those raised during initialisation do not reach
  // this plug-in through these connections.
  child.Initialize();
  child.OnParametersRegistered();
  child.SetObjectFlag(0, kParameterOrderFlag, (GetObjectFlags(0) & kParameterOrderFlag) != 0);

  child.GetParametersClearedEvent().Connect(*this, &NAudioPlugin::OnChildParametersCleared);
  child.GetParametersRebuiltEvent().Connect(*this, &NAudioPlugin::OnChildParametersRebuilt);
  if (forwardLatency)
    child.GetLatencyChangedEvent().Connect(*this, &NAudioPlugin::OnChildLatencyChanged);
  child.GetBlockSizeEvent().Connect(*this, &NAudioPlugin::OnChildBlockSize);
  if ((mConfig.optionG & kAttachesChildMIDI) != 0) children.Add(&child);
}

void NAudioPlugin::DetachFromParent() noexcept {
  // The parent is told while the pointer is still set; the queued set-ups below are cancelled even
  // for a plug-in without a parent.
  if (mParent) mParent->RemoveChild(this);
  mParent = nullptr;
  NGuardedCall(
      "NAudioPlugin::DetachFromParent",
      [&] {
        std::vector<NAudioPlugin*> plugins;
        CollectPlugins(plugins);
        for (NAudioPlugin* plugin : plugins)
          plugin->CancelQueuedSetups();
      },
      [](NException&) {});
}

// Passes on a copy, which keeps the originating child as source and shields the child's data from
// changes by handlers here. Each level forwards to the next, so the event can climb to the root.
void NAudioPlugin::OnChildParametersCleared(NEventData& data) {
  NEventData forwarded = data;
  GetParametersClearedEvent().ExecuteImmediately(forwarded);
}

void NAudioPlugin::OnChildParametersRebuilt(NEventData& data) {
  // Holds back only the rebuilt event; the cleared event is forwarded even while rebuilds are
  // deferred.
  if ((GetRegistryFlags() & kRebuildsDeferred) != 0) return;
  NEventData forwarded = data;
  GetParametersRebuiltEvent().ExecuteImmediately(forwarded);
}

void NAudioPlugin::OnChildLatencyChanged(NLatencyChangeData& data) {
  NLatencyChangeData forwarded = data;
  GetLatencyChangedEvent().ExecuteImmediately(forwarded);
}

void NAudioPlugin::OnChildBlockSize(NEventData& data) {
  NEventData forwarded = data;
  GetBlockSizeEvent().ExecuteImmediately(forwarded);
}

void NAudioPlugin::AddSubPluginParameters(NAudioPlugin& child, const NString& prefix, bool hide) {
  if ((mConfig.optionG & kJoinsSubPluginParameters) == 0) return;
  // The child's registry has to exist before its records are read below.
  child.BuildParameterRegistry(true);
  const int32_t first = GetParameterCount();
  if ((child.mConfig.optionI & kContributesMultiParameters) != 0) {
    for (auto& multiParameter : child.mMultiParameters)
      RegisterParameter(multiParameter->GetHostParameter(), prefix).borrowed = true;
    // Runs before the bypass is added, so hide covers the multiparameters here and leaves the
    // bypass flag as it is.
    if (hide) ClearPublicFlags(*this, first);
    RegisterParameter(child.mBypass, prefix).borrowed = true;
    return;
  }
  for (int32_t i = 0; i < child.GetParameterCount(); ++i)
    RegisterSubPluginParameter(child.GetParameterRecord(i), prefix);
  if (hide) ClearPublicFlags(*this, first);
}

void NAudioPlugin::SetupModulationSources() {
  for (auto& multiParameter : mMultiParameters)
    multiParameter->SetSampleRate(GetProcessingRate());
  for (auto& modulator : mModulators) {
    modulator->SetSampleRate(GetProcessingRate());
    // The sample rate goes to every modulator, but channels are set up only for those that are
    // enabled and run per block.
    if (modulator->IsEnabled() && modulator->RunsPerBlock())
      modulator->SetupChannels(mProcessingChannels);
  }
  if (mModulatorList) mModulatorList->GetEnvironment().sampleRate = GetProcessingRate();
  ResetArpeggiator();
}
