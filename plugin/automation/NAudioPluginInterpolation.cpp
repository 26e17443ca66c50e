// The block-wise interpolation of parameter ramps, the scheduling of ramp
// points and timed MIDI events, and the sub-block boundaries they make.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/threads/NEntryGuard.h"
#include "core/threads/NLockable.h"
#include "midi/NMIDIReceiverHold.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/object/NAudioPluginBase.h"

namespace {

// Ramps per host parameter kept spare, so host changes need no allocation.
constexpr int32_t kMaxSpareRamps = 64;
// Room for queued changes: per parameter, and at least.
constexpr int32_t kQueuedChangesPerParameter = 4;
constexpr int32_t kMinQueuedChanges = 256;
// A change smaller than this is already reached.
constexpr double kReachedTolerance = 1e-8;
constexpr double kNoRampTarget = std::numeric_limits<double>::quiet_NaN();

// p x factor + offset, kept below the end-of-block marker.
int32_t ToProcessingSamples(int32_t position, int32_t factor, int32_t offset) {
  const int64_t scaled = int64_t{position} * factor + offset;
  return static_cast<int32_t>(
      std::clamp<int64_t>(scaled, INT32_MIN, NParameterRamp::kEndOfBlock - 1));
}

// Marks a walk of the ramp list by its own thread: a value it applies may
// set the plug-in up again, whose release of the ramps then waits for the
// next block instead of pulling the list from under the walk.
class RampWalk {
public:
  explicit RampWalk(int32_t& depth) : mDepth(depth) { ++mDepth; }
  ~RampWalk() { --mDepth; }
  RampWalk(const RampWalk&) = delete;
  RampWalk& operator=(const RampWalk&) = delete;

private:
  int32_t& mDepth;
};

} // namespace

// Each ramp meets these once or more a sub-block: inline, here only.
inline void NAudioPluginBase::ApplyRamp(const NParameterRamp& ramp, double value) {
  ramp.parameter->ApplyNormalized(value);
}

// Retired before its last value applies: a change handler that sets up
// again completes the ramps still in play, never this one once more. The
// target goes after the value has the last point, so that a read beside the
// block meets one or the other.
inline void NAudioPluginBase::CompleteRamp(NParameterRamp* ramp) {
  NParameterBase* parameter = ramp->parameter;
  const int32_t index = ramp->parameterIndex;
  const double last = ramp->LastValue();
  RetireRamp(ramp);
  parameter->ApplyNormalized(last);
  if (!RampInPlay(index)) SetRampTarget(index, kNoRampTarget);
}

// Released: a reader that meets no target meets the value it was cleared after.
inline void NAudioPluginBase::SetRampTarget(int32_t index, double value) {
  if (index >= 0 && index < GetParameterCount())
    mRecords[static_cast<size_t>(index)].rampTarget.store(value, std::memory_order_release);
}

double NAudioPluginBase::GetRampTarget(int32_t index) const {
  if (index < 0 || index >= GetParameterCount()) return kNoRampTarget;
  return mRecords[static_cast<size_t>(index)].rampTarget.load(std::memory_order_acquire);
}

inline NParameterRamp* NAudioPluginBase::RampInPlay(int32_t index) const {
  if (index >= 0 && static_cast<size_t>(index) < mRampOfIndex.size())
    return mRampOfIndex[static_cast<size_t>(index)];
  return mRamps.Find(index);
}

inline void NAudioPluginBase::RetireRamp(NParameterRamp* ramp) {
  const auto index = static_cast<size_t>(ramp->parameterIndex);
  if (index < mRampOfIndex.size() && mRampOfIndex[index] == ramp) mRampOfIndex[index] = nullptr;
  mRamps.Unlink(ramp);
  mSpareRamps.PushFront(ramp);
}

int32_t NAudioPluginBase::InterpolationPrepare(int32_t samples, int32_t& maxSubBlock,
                                               int32_t shortLength) noexcept {
  return NGuardedCall(
      "NAudioPluginBase::InterpolationPrepare",
      [&] {
        int32_t result = std::min(samples, maxSubBlock);
        if ((GetRegistryFlags() & kInterpolationReset) != 0 || mRamps.IsEmpty()) {
          SetRegistryFlag(kInterpolationReset, false);
          {
            const RampWalk walk(mRampWalks);
            for (NParameterRamp* ramp = mRamps.Head(); ramp; ramp = ramp->next)
              ApplyRamp(*ramp, ramp->LastValue());
          }
          // A busy lock keeps the ramps, at their last points, for the next
          // block. Without ramps there is nothing to release: the block's
          // shared hold keeps every writer of the list out.
          if (mRamps.IsEmpty() && !mEndOfBlockPending) return result;
          if (!ReleaseRamps()) SetRegistryFlag(kInterpolationReset, true);
          return result;
        }
        if (mEndOfBlockPending) {
          mEndOfBlockPending = false;
          for (NParameterRamp* ramp = mRamps.Head(); ramp; ramp = ramp->next)
            ramp->ResolveEndOfBlock(samples);
        }
        bool shortBlocks = false;
        for (NParameterRamp* ramp = mRamps.Head(); ramp; ramp = ramp->next) {
          result = std::min(result, ramp->NextBreakpoint());
          shortBlocks = shortBlocks || ramp->subBlock;
        }
        if (shortBlocks) {
          maxSubBlock = shortLength;
          result = std::min(result, shortLength);
        }
        const RampWalk walk(mRampWalks);
        for (NParameterRamp* ramp = mRamps.Head(); ramp; ramp = ramp->next)
          ApplyRamp(*ramp, ramp->ValueNow());
        return result;
      },
      [](NException&) { return NParameterRamp::kEndOfBlock; }, NParameterRamp::kEndOfBlock);
}

int32_t NAudioPluginBase::InterpolationProcess(int32_t samples, int32_t maxSubBlock) noexcept {
  int32_t result = maxSubBlock;
  NGuardedCall(
      "NAudioPluginBase::InterpolationProcess",
      [&] {
        const RampWalk walk(mRampWalks);
        NParameterRamp* ramp = mRamps.Head();
        while (ramp) {
          NParameterRamp* next = ramp->next;
          // Passed points are dropped before the value is taken, so of two
          // points at one position the later one counts.
          if (ramp->Pass(samples)) {
            CompleteRamp(ramp);
          } else {
            ApplyRamp(*ramp, ramp->ValueNow());
            result = std::min(result, ramp->NextBreakpoint());
          }
          ramp = next;
        }
      },
      [](NException&) {});
  return result;
}

void NAudioPluginBase::InterpolationFinish() noexcept {
  NGuardedCall(
      "NAudioPluginBase::InterpolationFinish",
      [&] {
        const RampWalk walk(mRampWalks);
        NParameterRamp* ramp = mRamps.Head();
        while (ramp) {
          NParameterRamp* next = ramp->next;
          if (ramp->IsComplete()) {
            CompleteRamp(ramp);
          } else {
            ApplyRamp(*ramp, ramp->ValueNow());
            ramp->Settle(); // between blocks every ramp is as Advance leaves it
          }
          ramp = next;
        }
      },
      [](NException&) {});
}

// The audio thread upgrades its block's shared hold by trying; nothing in
// between can raise, so the lock is released by hand.
bool NAudioPluginBase::ReleaseRamps() {
  NLockable& lock = GetParameterLock();
  if (!lock.Acquire(!IsAudioThread(), true, false)) return false;
  if (mRampWalks > 0) {
    SetRegistryFlag(kInterpolationReset, true);
    lock.Release(true);
    return true;
  }
  for (NParameterRamp* ramp = mRamps.Head(); ramp; ramp = ramp->next) {
    if (static_cast<size_t>(ramp->parameterIndex) < mRampOfIndex.size())
      mRampOfIndex[static_cast<size_t>(ramp->parameterIndex)] = nullptr;
    SetRampTarget(ramp->parameterIndex, kNoRampTarget);
  }
  mSpareRamps.AppendAll(mRamps);
  mEndOfBlockPending = false;
  lock.Release(true);
  return true;
}

void NAudioPluginBase::CompleteRamps() {
  NLockable& lock = GetParameterLock();
  if (!lock.Acquire(!IsAudioThread(), true, false)) return;
  // Inside a walk the ramps reach their last points in their own block.
  if (mRampWalks == 0) {
    while (NParameterRamp* ramp = mRamps.Head())
      CompleteRamp(ramp);
    mEndOfBlockPending = false;
  }
  lock.Release(true);
}

void NAudioPluginBase::CancelRamp(int32_t index) {
  NLockable& lock = GetParameterLock();
  if (!lock.Acquire(!IsAudioThread(), true, false)) return;
  if (NParameterRamp* ramp = RampInPlay(index)) {
    RetireRamp(ramp);
    SetRampTarget(index, kNoRampTarget);
  }
  lock.Release(true);
}

// A ramp left behind would move the processing value off again. The
// change's applier holds the parameter lock exclusively.
void NAudioPluginBase::ApplyAtOnce(NParameterBase& parameter, int32_t index, double value) {
  NParameterRamp* ramp = RampInPlay(index);
  if (ramp) RetireRamp(ramp);
  if (std::abs(parameter.GetAppliedNormalized() - value) >= kReachedTolerance)
    parameter.ApplyNormalized(value);
  if (ramp && !RampInPlay(index)) SetRampTarget(index, kNoRampTarget);
}

void NAudioPluginBase::ScheduleAutomationEvent(int32_t position, int32_t index,
                                               double value) noexcept {
  NGuardedCall(
      "ScheduleAutomationEvent",
      [&] {
        if (index < 0 || index >= GetParameterCount()) return;
        if (position == NParameterRamp::kEndOfBlock)
          mEndOfBlockPending = true;
        else
          position = ToProcessingSamples(position, OversamplingFactorOfEvents(),
                                         OversamplingOffsetOfEvents());
        if (NParameterRamp* ramp = RampInPlay(index)) {
          ramp->AddPoint(position, value);
          SetRampTarget(index, ramp->LastValue());
          return;
        }
        NParameterBase& parameter = *GetParameterRecord(index).parameter;
        const double current = parameter.GetAppliedNormalized();
        if (std::abs(current - value) < kReachedTolerance) return;
        NParameterRamp* ramp = mSpareRamps.PopFront();
        if (!ramp) {
          parameter.ApplyNormalized(value);
          return;
        }
        ramp->Start(index, current, position, value,
                    (parameter.GetFlags(0) & NParameterBase::kInterpolate) != 0);
        // Valid while the ramp plays: clearing the registry releases the ramps.
        ramp->parameter = &parameter;
        mRamps.PushFront(ramp);
        if (static_cast<size_t>(index) < mRampOfIndex.size())
          mRampOfIndex[static_cast<size_t>(index)] = ramp;
        SetRampTarget(index, ramp->LastValue());
      },
      [](NException&) {});
}

void NAudioPluginBase::ReserveEventStorage() {
  const int32_t wanted = std::min(GetHostParameterCount(), kMaxSpareRamps);
  mSpareRamps.Reserve(wanted - mRamps.Count());
  mMIDIQueue.Reserve();
  const int32_t parameters = GetParameterCount();
  mChangeQueue.Reserve(std::max(kMinQueuedChanges, kQueuedChangesPerParameter * parameters),
                       parameters);
  mRampOfIndex.assign(static_cast<size_t>(std::max(parameters, 0)), nullptr);
  for (NParameterRamp* ramp = mRamps.Head(); ramp; ramp = ramp->next) {
    const auto index = static_cast<size_t>(ramp->parameterIndex);
    if (index < mRampOfIndex.size() && !mRampOfIndex[index]) mRampOfIndex[index] = ramp;
  }
}

int32_t NAudioPluginBase::NextRampNode() const {
  int32_t node = INT32_MAX;
  for (const NParameterRamp* ramp = mRamps.Head(); ramp; ramp = ramp->next)
    node = std::min(node, ramp->NextBreakpoint());
  return node;
}

void NAudioPluginBase::ScheduleMIDIEvent(int32_t position, const uint8_t bytes[4]) noexcept {
  NGuardedCall(
      "ScheduleMIDIEvent",
      [&] {
        if (mMIDISchedulingOff != 0) return;
        if (mMIDIThru) SendMIDIEvent(position, bytes);
        mMIDIQueue.Add(ToProcessingSamples(position, OversamplingFactorOfEvents(),
                                           OversamplingOffsetOfEvents()),
                       bytes);
      },
      [](NException&) {});
}

void NAudioPluginBase::FinishMIDIBlock(int32_t samples) noexcept {
  mMIDIQueue.FinishBlock(ToProcessingSamples(samples, OversamplingFactorOfEvents(), 0));
}

int32_t NAudioPlugin::NextEventBoundary(int32_t maxLength, bool stopAtRampNodes) {
  NMIDIQueue& queue = GetMIDIQueue();
  // The due events share one exclusive hold of the locks of every receiver,
  // the plug-in's own an upgrade of the block's shared hold, each only
  // tried: refused (another thread reads or waits to write), they all wait
  // in the queue, in order, for the next sub-block or block.
  const bool due = queue.Count() > 0 && queue.PositionAt(0) <= 0;
  int32_t handled = 0;
  if (due) handled = HandOnDueEvents();
  int32_t next = handled;
  while (next < queue.Count() && queue.PositionAt(next) <= 0)
    ++next;
  int32_t length = maxLength;
  if (next < queue.Count()) length = std::min(length, queue.PositionAt(next));
  if (handled > 0 && stopAtRampNodes) length = std::min(length, NextRampNode());
  queue.RemoveFirst(handled, length);
  return length;
}

// The number of events handed on from the queue's front: all due ones, or
// none when a receiver's lock is busy.
int32_t NAudioPlugin::HandOnDueEvents() {
  const NMIDIReceiverHold receivers(GetMIDIProcessor());
  if (!receivers.Held()) return 0;
  NMIDIQueue& queue = GetMIDIQueue();
  int32_t handled = 0;
  for (; handled < queue.Count() && queue.PositionAt(handled) <= 0; ++handled) {
    uint8_t bytes[4];
    queue.BytesAt(handled, bytes);
    GetMIDIProcessor().ProcessMIDIEvent(0, bytes);
  }
  return handled;
}
