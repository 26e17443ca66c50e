// The processing wrapper around the derived class's DSP, the per-block
// update for the editor, the modular host's module entry and the input meter.

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "core/threads/NTriedLock.h"
#include "platform/ipp/NIppVector.h"
#include "platform/os/NMillisecondClock.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

bool IsShown(const NPluginEditorWindow* window) {
  return window && window->IsShown();
}

} // namespace

void NAudioPlugin::ProcessAudio(float** inputs, float** outputs, int32_t samples) noexcept {
  ProcessAudio_Prepare(inputs, samples);
  NGuardedCall(
      "NAudioPlugin::ProcessAudio",
      [&] {
        if (TakeResetRequest()) OnReset();
        ProcessBasicPlugin(inputs, outputs, samples);
      },
      [](NException&) {});
  ProcessAudio_Finish(samples);
}

// The phase-synchronisation records start the block's round, unless a
// parent shares them (it starts the round itself).
static void StartPhaseSyncRound(NAudioPlugin& plugin) noexcept {
  NAudioPlugin* parent = plugin.GetParent();
  if (parent && &parent->GetSharedRecord() == &plugin.GetSharedRecord()) return;
  for (NPhaseSyncState& record : plugin.GetSharedRecord().phaseSync)
    record.StartRound();
}

void NAudioPlugin::ProcessAudio_Prepare(float** inputs, int32_t samples) noexcept {
  NGuardedCall(
      "NAudioPlugin::ProcessAudio_Prepare",
      [&] {
        if (CapturesMeters()) CaptureMeters(samples);
        StartPhaseSyncRound(*this);
        RunModulation(inputs, samples);
        if (mArpeggiator) mArpeggiator->Process(samples);
      },
      [](NException&) {});
}

// The capture buffers follow the channel count and the block length; set-up
// sized them, so only a longer block or more channels grow them.
void NAudioPlugin::CaptureMeters(int32_t samples) {
  const int32_t channels = std::min(mConfig.meterValues[3], GetProcessingChannelCount());
  mMeterCapture.Fit(std::max(channels, 0), samples);
}

void NAudioPlugin::RunModulation(float** inputs, int32_t samples) {
  if (AnyModulatorDue()) {
    for (auto& modulator : mModulators)
      if (modulator->IsEnabled() && !modulator->IsSuspended() && !modulator->IsBypassed())
        modulator->ProcessBlock(inputs, samples, GetProcessingChannelCount());
  }
  if (mMultiParameterFlags[1])
    for (auto& multiParameter : mMultiParameters)
      multiParameter->UpdateFromMeter();
  if (mMultiParameterFlags[0])
    for (auto& multiParameter : mMultiParameters)
      multiParameter->AdvanceBlock(samples);
}

void NAudioPlugin::ProcessAudio_Finish(int32_t samples) noexcept {
  NGuardedCall(
      "NAudioPlugin::ProcessAudio_Finish",
      [&] {
        // The meter lock is only tried: a busy one skips the block's meters.
        if (mBandInstance) {
          const NTriedLock meters(mMeterLock, true);
          if (meters.Held() && CapturesMeters())
            ProcessBlockMeters(std::min(mConfig.meterValues[3], GetProcessingChannelCount()),
                               samples);
        }
        FeedAnalyzers();
      },
      [](NException&) {});
}

void NAudioPlugin::FeedAnalyzers() noexcept {
  NGuardedCall(
      "NAudioPlugin::FeedAnalyzers",
      [&] {
        NPluginEditorSupport* support = mEditorSupport.get();
        if (support && !support->active.load()) support = nullptr;
        // The GUI replaces the definition's displays under its engine lock:
        // while displays exist, a busy engine lock skips the block's feed.
        NPluginDefinitionBase* definition = mDefinition.get();
        if (definition && definition->AreEnginesPresent()) {
          const NTriedLock engines(definition->GetEngineLock(), true);
          if (engines.Held()) FeedAnalyzerSlots(support, definition);
        } else if (support) {
          FeedAnalyzerSlots(support, nullptr);
        }
      },
      [](NException&) {});
}

void NAudioPlugin::FeedAnalyzerSlots(NPluginEditorSupport* support,
                                     NPluginDefinitionBase* definition) noexcept {
  NAnalyzerCaptureRecord* records = GetSharedRecord().analyzerCaptures;
  if (!records) return;
  // The GUI's refresh holds the support's lock for a while: a busy lock
  // skips this block for the support's displays rather than wait.
  std::optional<NTriedLock> held;
  if (support) held.emplace(support->lock, true);
  const bool supportFed = held && held->Held() && support->active.load();
  for (int32_t i = 0; i < NPluginEditorSupport::kSlots; ++i) {
    NAnalyzerCaptureRecord& record = records[i];
    const int32_t channels = std::min(GetProcessingChannelCount(), record.channels.Count());
    const int32_t count = channels > 0 ? record.count : 0;
    bool consumed = false;
    if (supportFed) {
      const NPluginEditorSupport::Slot& slot = support->slots[i];
      consumed = slot.analyzer || slot.display;
      if (count > 0) {
        if (slot.analyzer) slot.analyzer->Feed(record.channels.Items(), count, channels);
        if (slot.display) slot.display->Feed(record.channels[0], count);
      }
    }
    if (definition && definition->FeedDisplaySlot(i, record.channels.Items(), count, channels))
      consumed = true;
    if (consumed) {
      record.count = 0;
      record.pending = 0;
    }
  }
}

void NAudioPlugin::ProcessUpdate() {
  if (IsShown(mEditorWindow.get()) && GetProcessingRate() >= 1) {
    for (auto& modulator : mModulators)
      modulator->ProcessUpdate();
    if (!mParent) ReleaseMetersWhileIdle();
    RefreshAnalyzers();
  }
  if ((mEditorRefreshFlags.load() & kEditorRebuild) != 0) {
    mEditorRefreshFlags.fetch_and(static_cast<uint8_t>(~(kEditorRefresh | kEditorRebuild)));
    RebuildEditor();
  }
  if ((mEditorRefreshFlags.load() & kEditorRefresh) != 0) {
    mEditorRefreshFlags.fetch_and(static_cast<uint8_t>(~kEditorRefresh));
    UpdateEditor();
  }
}

void NAudioPlugin::ProcessUpdateWithEditor() {
  if (IsShown(mEditorWindow.get())) ProcessUpdate();
}

void NAudioPlugin::RefreshAnalyzers() {
  RefreshSupportSlots();
  // The definition's displays are fed under its engine lock; the audio
  // thread only tries it, so the short repaint requests here never hold a
  // block up.
  NPluginDefinitionBase* definition = mDefinition.get();
  if (definition && definition->AreEnginesPresent()) {
    NScopedLock lock(definition->GetEngineLock(), true, true);
    definition->RefreshDisplays();
  }
}

void NAudioPlugin::ReleaseMetersWhileIdle() {
  const uint32_t now = GetMillisecondTime();
  const uint32_t lastBlock = GetLastProcessTime();
  // Two of the longest blocks, at least 100 ms: a host's blocks come that
  // often while it processes.
  const double blockMs = 1000.0 * GetMaxBlockLength() / GetProcessingRate();
  if (AreBlocksArriving() && ElapsedMilliseconds(now, lastBlock) < std::max(100.0, 2 * blockMs))
    return;
  if (ElapsedMilliseconds(lastBlock, mMetersReleasedTo) > 0) mMetersReleasedTo = lastBlock;
  // A tick after a long pause falls at most a second at once: the meters
  // are silent by then.
  const int32_t elapsed = std::min(ElapsedMilliseconds(now, mMetersReleasedTo), 1000);
  // The module list changes under the registry lock: a busy one leaves the
  // fall to the next tick.
  const NTriedLock registry(GetRegistryLock());
  if (!registry.Held()) return;
  // The meters are a block's while one runs: a block inside leaves the fall
  // to the next tick, one that starts meanwhile leaves them to this one.
  if (!mBlockExclusion.TryEnterWriter()) return;
  mMetersReleasedTo = now;
  if (elapsed > 0) ReleaseMeters(elapsed);
  for (auto& multiParameter : mMultiParameters)
    if (multiParameter->IsMeterType()) multiParameter->FollowMeterWhileIdle();
  mBlockExclusion.LeaveWriter();
}

void NAudioPlugin::RefreshSupportSlots() {
  NPluginEditorSupport* support = mEditorSupport.get();
  if (!support || !support->active.load()) return;
  NScopedLock lock(support->lock, true, true);
  for (const NPluginEditorSupport::Slot& slot : support->slots) {
    if (!support->active.load()) return;
    if (slot.analyzer) slot.analyzer->RefreshLayers();
    if (slot.display) slot.display->Refresh();
  }
}

void NAudioPlugin::SetupAnalyzers(bool force) {
  NPluginDefinitionBase* definition = mDefinition.get();
  if (definition && (force || definition->AreEnginesPresent()))
    definition->SetupEngines(GetProcessingRate(), GetMaxBlockLength());
}

void NAudioPlugin::RebuildEditor() {
  RefreshEditor();
}

void NAudioPlugin::RefreshEditor() {
  if (IsShown(mEditorWindow.get())) mEditorWindow->Relayout();
}

void NAudioPlugin::UpdateEditor() {
  if (IsShown(mEditorWindow.get())) mEditorWindow->Repaint();
}

int32_t NAudioPlugin::ProcessModule(intptr_t value, void* state, float** inputs, float** outputs,
                                    int32_t samples, bool flag) noexcept {
  const bool takeLocks = !GetSharedRecord().moduleLocksHeld;
  NLockable& processing = GetProcessingLock();
  NLockable& parameter = GetParameterLock();
  // Both only tried: another thread holds either only for a set-up of the
  // module, which silences this block.
  const bool processingHeld = !takeLocks || processing.Acquire(false, false, false);
  if (!processingHeld || (takeLocks && !parameter.Acquire(false, false, false))) {
    if (processingHeld && takeLocks) processing.Release(false);
    const int32_t channels = GetOutputBusCount() * mProcessingChannels;
    for (int32_t c = 0; outputs && c < channels; ++c)
      if (outputs[c] && samples > 0) ippsZero_32f(outputs[c], samples);
    return 0;
  }
  if (flag) mFlaggedModuleBlocks.fetch_add(1);
  MarkAudioThread();
  ApplyQueuedChanges();
  const int32_t result = NGuardedCall(
      "NAudioPlugin::ProcessModule",
      [&] { return ProcessModuleBlock(value, state, inputs, outputs, samples, flag); },
      [](NException&) { return 0; }, 0);
  if (takeLocks) parameter.Release(false);
  if (flag) mFlaggedModuleBlocks.fetch_sub(1);
  if (takeLocks) processing.Release(false);
  return result;
}

void NAudioPlugin::UpdateInputMeter(float** channels, int32_t samples) noexcept {
  CopyInputMeter(nullptr, channels, std::min(mConfig.meterValues[3], mProcessingChannels), samples);
}

void NAudioPlugin::UpdateOutputMeter(float** channels, int32_t count, int32_t samples) noexcept {
  if (!mParent || count < 0 || samples < 0) return;
  NLockable& lock = GetGUILock();
  if (!lock.Acquire(false, true, false)) return;
  mParent->UpdateOutputMeterFrom(*this, channels, count, samples);
  lock.Release(true);
}

// channels holds count entries; a channel it lacks reads as 1.0 throughout
// (no reduction on a gain meter).
void NAudioPlugin::CopyInputMeter(NAudioPlugin* source, float** channels, int32_t count,
                                  int32_t samples) noexcept {
  (void)source;
  if (count < 0 || samples < 0) return;
  const int32_t meterChannels = std::max(std::min(mConfig.meterValues[3], mProcessingChannels), 0);
  // The buffers are sized at set-up; a longer block stops here, before the
  // parent's too.
  if (meterChannels > 0 && !mInputMeter.Use(meterChannels, samples)) return;
  if (samples > 0) {
    for (int32_t c = 0; c < meterChannels; ++c) {
      float* meter = mInputMeter.Pointers()[c];
      const float* source = channels && c < count ? channels[c] : nullptr;
      if (!source)
        ippsSet_32f(1.0f, meter, samples);
      else if (source != meter)
        ippsCopy_32f(source, meter, samples);
    }
  }
  if (mParent) mParent->CopyInputMeter(this, channels, count, samples);
}

int32_t NAudioPlugin::ProcessModuleBlock(intptr_t value, void* state, float** inputs,
                                         float** outputs, int32_t samples, bool flag) {
  NModulationContext none;
  NModulationContext* context = value ? reinterpret_cast<NModulationContext*>(value) : &none;
  return ProcessState(*context, state, inputs, outputs, samples, flag);
}

void NAudioPlugin::SetNameAndCategory(NString name, NString category) {
  SetPluginName(name);
  SetOwnName(name);
  mDisplayName = name;
  for (NString& product : mProductNames)
    product = name;
  mCategory = std::move(category);
}
