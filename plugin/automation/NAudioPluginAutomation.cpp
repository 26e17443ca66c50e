// Parameter changes between the host, the plug-in's own edits and the
// processing values: host changes, controller glides, reports to the host
// and the undo history, and the gestures of the parameters' controls.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "core/events/NEventQueue.h"
#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "core/threads/NTriedLock.h"
#include "platform/os/NMillisecondClock.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/object/NAudioPluginBase.h"
#include "plugin/object/NContextMenuSetting.h"
#include "plugin/registry/NAudioPluginInterface.h"

namespace {

// A change smaller than this is not sent, ramped or recorded.
constexpr double kReachedTolerance = 1e-8;
// Blocks started within this many milliseconds mean the audio runs.
constexpr int32_t kAudioRunningMs = 1025;
// Gesture kinds beyond the touch and the release.
constexpr int32_t kGestureContextClick = 4;
constexpr int32_t kGestureConsumed = -1;

} // namespace

void NAudioPluginBase::Parameter::OnAutomation(NParameterEventData&) {
  owner->ChangeParameterFromMIDI(index, parameter->GetNormalized());
}

void NAudioPluginBase::Parameter::TouchAutomation(NParameterGestureData& data) {
  NGuardedCall(
      "NAudioPluginBase::Parameter::TouchAutomation",
      [&] {
        NAudioPluginInterface* host = owner->GetInterface();
        if (host && index >= 0 && index < owner->GetHostParameterCount())
          host->TouchAutomation(index, data);
        if (data.gesture == NAudioPluginInterface::kGestureTouched) {
          const bool known = index >= 0 && index < owner->GetParameterCount();
          owner->NotifyParameterChanged(index, known ? parameter->GetNormalized() : 0.0);
        } else if (data.gesture == NAudioPluginInterface::kGestureReleased) {
          owner->DropPendingUndoStep();
        } else if (data.gesture == kGestureContextClick && IsContextMenuClick(data.modifiers)) {
          // The control's editor window carries the menu.
          auto* window = static_cast<NPluginEditorWindow*>(data.control);
          if (owner->ShowParameterMenu(index, window)) data.gesture = kGestureConsumed;
        }
      },
      [](NException&) {});
}

void NAudioPluginBase::SetParameterNormalized(int32_t position, int32_t index,
                                              double value) noexcept {
  NGuardedCall(
      "NAudioPluginBase::SetParameterNormalized",
      [&] {
        // What the change posts (its owners' rebuilds, its refreshes) is the
        // instance's work, on whatever thread the host sets it.
        const NPostOwnerScope instance(GetPostOwner());
        // A NaN or an infinity would pass the stored value's checks into a ramp.
        if (!std::isfinite(value)) return;
        // The stored value is the module's own variable, which a block reads:
        // while blocks arrive, a change from another thread waits for the
        // next block, which applies it before it reads.
        if (!AppliesHere() && AreBlocksArriving()) {
          mChangeQueue.Push({position, index, value, NParameterChangeQueue::Kind::Host});
          return;
        }
        // Both shared: only a build or clear of the registry, a set-up or a
        // state load holds them exclusively, and then the change waits.
        const NTriedLock registry(GetRegistryLock());
        const NTriedLock processing(GetProcessingLock());
        if (!registry.Held() || !processing.Held()) {
          mChangeQueue.Push({position, index, value, NParameterChangeQueue::Kind::Host});
          return;
        }
        const int32_t limit = mInterface ? GetHostParameterCount() : GetParameterCount();
        if (index < 0 || index >= limit || index >= GetParameterCount()) return;
        NParameterBase& parameter = *GetParameterRecord(index).parameter;
        // Most parameters are the plug-in's own: only another owner needs the
        // (costly, once per host point) cast.
        NParameterOwner* owner = parameter.GetOwner();
        auto* child = owner == static_cast<NParameterOwner*>(this)
                          ? nullptr
                          : dynamic_cast<NAudioPluginBase*>(owner);
        if (child && child != this) {
          child->SetParameterNormalized(position, parameter.GetRegistryIndex(), value);
          return;
        }
        if (!parameter.SetNormalized(value)) return;
        if ((parameter.GetFlags(0) & NParameterBase::kDiscrete) != 0 || IsSetupPending()) {
          SubmitChange({0, index, parameter.GetNormalized(), NParameterChangeQueue::Kind::Direct});
          return;
        }
        SetParameterEdited(position, index, value);
      },
      [](NException&) {});
}

void NAudioPluginBase::SetParameterEdited(int32_t position, int32_t index, double value) noexcept {
  NGuardedCall(
      "NAudioPluginBase::SetParameterEdited",
      [&] {
        if (index < 0 || index >= GetParameterCount()) return;
        SubmitChange({position, index, value, NParameterChangeQueue::Kind::Edit});
      },
      [](NException&) {});
}

bool NAudioPluginBase::AreBlocksArriving() const {
  // A set-up stops the blocks until the next one starts.
  if (mAudioThread.load() == std::thread::id{} || IsSetupPending()) return false;
  const int32_t sinceBlock = ElapsedMilliseconds(GetMillisecondTime(), mLastProcessTime.load());
  return std::abs(int64_t{sinceBlock}) < kAudioRunningMs;
}

void NAudioPluginBase::SubmitChange(const QueuedChange& change) noexcept {
  // The audio thread upgrades its block's shared hold; another thread keeps
  // off the lock while blocks arrive, as a block that met its hold would pass.
  if (AppliesHere() || !AreBlocksArriving()) {
    const NTriedLock lock(GetParameterLock(), true);
    if (lock.Held()) {
      ApplyQueuedChanges_Locked();
      ApplyChange(change);
      return;
    }
  }
  mChangeQueue.Push(change);
}

void NAudioPluginBase::ApplyQueuedChanges() noexcept {
  if (mChangeQueue.Count() == 0) return;
  NGuardedCall(
      "NAudioPluginBase::ApplyQueuedChanges",
      [&] {
        const NTriedLock lock(GetParameterLock(), true);
        if (lock.Held()) ApplyQueuedChanges_Locked();
      },
      [](NException&) {});
}

void NAudioPluginBase::ApplyWaitingChanges() noexcept {
  // Most saves find nothing waiting and leave the blocks alone.
  if (mChangeQueue.Count() == 0 && !mEndOfBlockPending.load()) return;
  if (AreBlocksArriving()) return;
  NGuardedCall(
      "NAudioPluginBase::ApplyWaitingChanges",
      [&] {
        // Exclusively and in the order of every state load: what the changes
        // drive (a bank switch loads, a routing rebuild) takes them again.
        const NScopedLock registry(GetRegistryLock(), true, true);
        const NScopedLock processing(GetProcessingLock(), true, true);
        const NScopedLock parameter(GetParameterLock(), true, true);
        mBlocksHeldBy.store(std::this_thread::get_id());
        NGuardedCall(
            "NAudioPluginBase::ApplyWaitingChanges",
            [&] {
              ApplyQueuedChanges_Locked();
              CompleteRamps();
            },
            [](NException&) {});
        mBlocksHeldBy.store(std::thread::id{});
      },
      [](NException&) {});
}

void NAudioPluginBase::CopyWaitingHostChanges(std::vector<double>& values) {
  std::vector<QueuedChange> waiting;
  // Only a build or clear of the registry holds it exclusively.
  const NScopedLock registry(GetRegistryLock(), true, false);
  const auto ramps = std::min(values.size(), static_cast<size_t>(GetParameterCount()));
  for (size_t i = 0; i < ramps; ++i) {
    const double target = mRecords[i].rampTarget.load(std::memory_order_relaxed);
    if (!std::isnan(target)) values[i] = target;
  }
  mChangeQueue.CopyPending(waiting);
  for (const QueuedChange& change : waiting)
    if (change.kind == NParameterChangeQueue::Kind::Host && change.index >= 0 &&
        static_cast<size_t>(change.index) < values.size())
      values[static_cast<size_t>(change.index)] = change.value;
}

void NAudioPluginBase::SetAsideWaitingChanges() noexcept {
  mChangeQueue.SetAside();
}

void NAudioPluginBase::EndWaitingChanges(bool loaded) noexcept {
  if (!loaded) {
    mChangeQueue.TakeBackSetAside();
    return;
  }
  mChangeQueue.DropSetAside();
  // A block's change the host was still to hear of would reach it, and
  // through it the plug-in again, over the loaded value.
  if (!mReportsPending.exchange(false)) return;
  for (Parameter& record : mRecords)
    record.pendingReport.store(std::numeric_limits<double>::quiet_NaN());
}

// A change applied from the queue may submit another (a host change reaches
// its edit); that one is applied at once, after the changes before it.
void NAudioPluginBase::ApplyQueuedChanges_Locked() {
  if (mApplyingQueue) return;
  mApplyingQueue = true;
  mChangeQueue.Drain([&](const QueuedChange& change) { ApplyChange(change); });
  mApplyingQueue = false;
}

void NAudioPluginBase::ApplyChange(const QueuedChange& change) {
  using Kind = NParameterChangeQueue::Kind;
  if (change.kind == Kind::Host) {
    SetParameterNormalized(change.position, change.index, change.value);
    return;
  }
  if (change.index < 0 || change.index >= GetParameterCount()) return;
  NParameterBase& parameter = *GetParameterRecord(change.index).parameter;
  if (change.kind == Kind::Direct) {
    parameter.ApplyNormalized(change.value);
    parameter.PostValueChanged();
    return;
  }
  if (change.position <= 0 || !mSampleAccurateEvents || IsAsleep())
    ApplyAtOnce(parameter, change.index, change.value);
  else
    ScheduleAutomationEvent(change.position, change.index, change.value);
}

void NAudioPluginBase::SetParameterFromController(int32_t index, double value) {
  const int32_t sinceBlock = ElapsedMilliseconds(GetMillisecondTime(), mLastProcessTime.load());
  if (std::abs(int64_t{sinceBlock}) < kAudioRunningMs) {
    SetParameterEdited(mControllerRampLength, index, value);
    return;
  }
  SetParameterEdited(0, index, value);
}

void NAudioPluginBase::OnParameterChanged(int32_t index, double value) {
  ChangeParameterFromMIDI(index, value);
}

void NAudioPluginBase::ChangeParameterFromMIDI(int32_t index, double value) noexcept {
  if (!mInterface || mAutomationSuppression.load() >= 1) return;
  if (index < 0 || index >= GetParameterCount()) return;
  Parameter& record = GetParameterRecord(index);
  if (IsAudioThread()) {
    // The host and the undo history are not for the audio thread.
    record.pendingReport.store(value);
    mReportsPending.store(true);
    return;
  }
  const double last = record.lastValue.load(std::memory_order_relaxed);
  if (std::abs(value - last) < kReachedTolerance) return;
  if (index < GetHostParameterCount()) mInterface->SendAutomation(index, value);
  UndoStore(index, last);
  record.lastValue.store(value, std::memory_order_relaxed);
}

void NAudioPluginBase::ReportPendingChanges() noexcept {
  NGuardedCall(
      "NAudioPluginBase::ReportPendingChanges",
      [&] {
        if (!mReportsPending.exchange(false)) return;
        const NTriedLock registry(GetRegistryLock());
        if (!registry.Held()) {
          mReportsPending.store(true); // the next tick tries again
          return;
        }
        for (int32_t i = 0; i < GetParameterCount(); ++i) {
          const double value = GetParameterRecord(i).pendingReport.exchange(
              std::numeric_limits<double>::quiet_NaN());
          if (!std::isnan(value)) ChangeParameterFromMIDI(i, value);
        }
      },
      [](NException&) {});
}

int32_t NAudioPluginBase::LowerAutomationSuppression() {
  int32_t count = mAutomationSuppression.load();
  while (!mAutomationSuppression.compare_exchange_weak(count, count > 0 ? count - 1 : 0)) {
  }
  return count > 0 ? count - 1 : 0;
}

void NAudioPluginBase::SendAllAutomation() noexcept {
  RaiseAutomationSuppression();
  NGuardedCall(
      "NAudioPluginInterface::SendAllAutomation",
      [&] {
        const NTriedLock registry(GetRegistryLock());
        if (!registry.Held()) return;
        const int32_t count = std::min(GetHostParameterCount(), GetParameterCount());
        for (int32_t i = 0; i < count; ++i) {
          Parameter& record = GetParameterRecord(i);
          NParameterBase& parameter = *record.parameter;
          if (!mInterface) {
            NParameterEventData data;
            data.source = &parameter;
            data.parameter = &parameter;
            parameter.AutomationEvent().ExecuteImmediately(data);
            continue;
          }
          const double value = parameter.GetNormalized();
          if ((parameter.GetFlags(2) & NParameterBase::kSentByAllAutomation) == 0 ||
              std::abs(value - record.lastValue.load(std::memory_order_relaxed)) <
                  kReachedTolerance)
            continue;
          mInterface->PerformEditDirect(i, value);
          record.lastValue.store(value, std::memory_order_relaxed);
        }
        if (mInterface) mInterface->EndAllGestures();
      },
      [](NException&) {});
  LowerAutomationSuppression();
}
