// The update of a multiparameter, its per-block steps, the dependency lists,
// the bank values and the preset values.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "core/containers/NRandomState.h"
#include "core/containers/NRounding.h"
#include "core/threads/NScopedLock.h"
#include "core/threads/NTriedLock.h"
#include "io/xml/NXmlElement.h"
#include "multiparams/NMultiParameter.h"
#include "multiparams/NParameterLink.h"
#include "multiparams/NXYPadWeights.h"

namespace {

// Link drives open on this thread: an Enabled switched on inside one is
// marked for the drive's update to take, and one switched on elsewhere (a
// host, a load, an editor) is no drive's to take.
thread_local int32_t tLinkDrives = 0;

// A count instead of a flag, because a write inside one drive can start another multiparameter's
// update on the same thread; the mark condition must then hold until the outermost drive ends.
class LinkDriveScope {
public:
  LinkDriveScope() noexcept { ++tLinkDrives; }
  ~LinkDriveScope() { --tLinkDrives; }
  LinkDriveScope(const LinkDriveScope&) = delete;
  LinkDriveScope& operator=(const LinkDriveScope&) = delete;
};

// One threshold for three uses: a time or speed not above it counts as switched off, a gap below
// it counts as arrived, and it is the least ramp length, which keeps the division in AdvanceBlock
// away from zero.
constexpr double kTiny = 1e-10;

// A bank index limited to the link's bank slots.
int32_t BankSlot(int32_t index) {
  // LinkBankValue also reads the bank above the lower one. At position 1 without cyclic mode that
  // index equals the bank count; its fraction is 0 there, so the slot has to be readable but adds
  // nothing.
  return std::clamp(index, 0, NParameterLink::kBankValues - 1);
}

// a mod n for n > 0, 0 for n <= 0 (never negative).
int32_t Wrap(int32_t a, int32_t n) {
  // With n = 4, index 4 gives 0 and index -1 gives 3, where the plain remainder would give -1.
  if (n <= 0) return 0;
  const int32_t m = a % n;
  return m < 0 ? m + n : m;
}

// A processing value as a position in 0..1 (NaN as 0).
double Position(double value) {
  return value >= 0 ? std::min(value, 1.0) : 0.0;
}

// Takes a lock by waiting, or on the audio thread only by trying.
class HeldLock {
public:
  HeldLock(NLockable& lock, bool tryOnly)
      : mLock(lock), mHeld(lock.Acquire(!tryOnly, true, false)) {}
  ~HeldLock() {
    // A refused try must not be released, since the lock then belongs to another holder.
    if (mHeld) mLock.Release(true);
  }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  bool Held() const { return mHeld; }

private:
  NLockable& mLock;
  bool mHeld;
};

} // namespace

// Lets the busy flag go however the body leaves.
struct NMultiParameter::Busy {
  // Made only after the flag was won. The owner id is what lets RunUpdate tell a cycle on its own
  // thread from an update on another one.
  explicit Busy(NMultiParameter& multi) : multi(multi) {
    multi.mBusyOwner.store(std::this_thread::get_id());
  }
  ~Busy() {
    // The id goes before the flag: in the other order, a thread that takes the flag in between
    // would have its own id wiped, and a cycle on it would go unnoticed.
    multi.mBusyOwner.store(std::thread::id());
    multi.mBusyFlag.store(0);
  }
  NMultiParameter& multi;
};

// Lets one thread at a time run the body and folds changes arriving meanwhile into repeats, which
// use the running caller's signal and immediate. The result is that of the last run; false also
// comes back when the work was left to another thread.
bool NMultiParameter::RunUpdate(bool signal, bool immediate) {
  int32_t expected = 0;
  if (!mBusyFlag.compare_exchange_strong(expected, 1)) {
    // A dependency cycle on this thread stops here.
    if (mBusyOwner.load() == std::this_thread::get_id()) return false;
    // Another thread's update runs: it repeats for this change.
    mUpdatePending.store(true);
    // The failed exchange has put 1 into expected, so it is reset. The second try covers an owner
    // that released the flag before it could see the mark; without it the change would wait with
    // nobody to run it.
    expected = 0;
    if (!mBusyFlag.compare_exchange_strong(expected, 1)) return false;
  }
  bool result = false;
  for (;;) {
    {
      Busy busy(*this);
      do {
        // Cleared before the body, not after it, so that a change marked while the body runs
        // causes another round.
        mUpdatePending.store(false);
        result = UpdateBody(signal, immediate);
      } while (mUpdatePending.load());
    }
    // A change marked between the last run and the release is ours again,
    // unless another thread took the flag (it then sees the mark).
    expected = 0;
    if (!mUpdatePending.load() || !mBusyFlag.compare_exchange_strong(expected, 1)) break;
  }
  return result;
}

// One run in fixed order: drive the links, signal, post, then update others. False means that this
// run drove and posted nothing; AdvanceBlock then posts the value change itself.
bool NMultiParameter::UpdateBody(bool signal, bool immediate) {
  if (mMode == kMeter) return false;
  if (!mGUIFuncDisabled && !mEnabled.GetState()) return false;
  const NMultiParameter* pad = MultiParameterAt(mIndex - 1);
  // The multiparameter after an XY pad is the pad's second axis. Its own links are not driven: the
  // pad's update reads this value and writes for both.
  if (pad && pad->IsXYPad()) {
    MultiParameterAt(mIndex - 1)->RunUpdate(false, immediate);
    // Closes the smoothing gap, as this path passes by SelectInput, which would otherwise do it;
    // PrepareBlock would keep reporting movement.
    mSmoothedValue = mValue.Processing();
  } else if (!DriveUnderLocks(Quantise(SelectInput(immediate)))) {
    // The audio thread met a busy lock: the next block tries again.
    mRetryPending.store(true);
    mPlugin.MarkMultiParameterActivity();
    return false;
  }
  if (signal) mValue.SignalChange(true, false, true);
  PostValueChange();
  // From here on the locks of DriveUnderLocks are released, so the updates of other
  // multiparameters take their own locks from a clean start.
  DriveReenabled();
  UpdateDependents();
  return true;
}

void NMultiParameter::OnEnabledChanged(NParameterEventData& data) {
  // The exchange raises the shared count once per marked multiparameter, however often Enabled is
  // switched before the mark is taken.
  if (tLinkDrives > 0 && mEnabled.GetState() && !mReenabled.exchange(true))
    sReenabledCount.fetch_add(1);
  OnActivityChanged(data);
}

// When several threads try, the exchange lets one of them win, so the count falls once for each
// time it was raised.
bool NMultiParameter::TakeReenabled() noexcept {
  if (!mReenabled.exchange(false)) return false;
  sReenabledCount.fetch_sub(1);
  return true;
}

// Runs the multiparameters that this one's links have just switched on. The shared count makes the
// usual case, with no mark anywhere, a single read.
void NMultiParameter::DriveReenabled() {
  if (sReenabledCount.load(std::memory_order_relaxed) == 0) return;
  const int32_t count = MultiParameterCount();
  for (int32_t i = 0; i < count; ++i) {
    NMultiParameter* other = MultiParameterAt(i);
    if (!other || other == this || !other->mReenabled.load()) continue;
    const std::optional<bool> targets = LinksTargetEnabledOf(*other);
    if (!targets) {
      // The audio thread met a busy lock: the next block tries again.
      mRetryPending.store(true);
      mPlugin.MarkMultiParameterActivity();
      return;
    }
    // A mark on a multiparameter that these links do not target stays for the drive that does. The
    // immediate update makes the newly enabled one drive its present value without gliding to it.
    if (*targets && other->TakeReenabled()) other->RunUpdate(false, true);
  }
}

// Three answers: no value when the owner lock was busy, otherwise whether an enabled link points
// at the other's Enabled parameter, compared by address.
std::optional<bool> NMultiParameter::LinksTargetEnabledOf(const NMultiParameter& other) {
  const HeldLock owner(GetOwnerLock(), mPlugin.IsAudioThread());
  if (!owner.Held()) return std::nullopt;
  const NParameterBase* enabled = &other.mEnabled;
  return std::any_of(GetLinks().begin(), GetLinks().end(), [enabled](const auto& link) {
    return link->IsEnabled() && link->GetTarget() == enabled;
  });
}

// Picks what the links follow: the ramp position for a trigger and for a switch with a time, the
// plain value for a switch without one, and the smoothed value otherwise. Only the last case looks
// at immediate.
double NMultiParameter::SelectInput(bool immediate) {
  switch (mMode) {
  case kSwitch:
    return mSwitchTime.GetValue().GetValue() > kTiny ? mSwitchPosition.load()
                                                     : mValue.GetValue().GetValue();
  case kTrigger:
    return mSwitchPosition;
  default: {
    const double p = mValue.Processing();
    if (!immediate && std::abs(mSmoothedValue - p) >= kTiny && mSpeed.GetValue().GetValue() > kTiny)
      return mSmoothedValue;
    // Without smoothing the value jumps, and the smoothed value goes with it so that no gap is
    // left for later blocks.
    mSmoothedValue = p;
    return p;
  }
  }
}

double NMultiParameter::Quantise(double x) const {
  if (ContinuousStepsIgnored()) return x;
  const int32_t n = mStepCount.GetValue().GetValue();
  // Five steps put 0.3 at 1.2, which rounds to 1 and gives 0.25. Halves go to the even step: with
  // three steps 0.25 becomes 0 and 0.75 becomes 1. Counts below 2 pass x through, which also
  // avoids dividing by zero.
  return n >= 2 ? RoundHalfEven(x * (n - 1)) / (n - 1) : x;
}

// Takes the parameter lock first and the owner lock second; both stay held for the whole drive.
// The audio thread tries each, other threads wait. False makes UpdateBody plan a retry.
bool NMultiParameter::DriveUnderLocks(double x) {
  const bool audio = mPlugin.IsAudioThread();
  const HeldLock parameters(mPlugin.GetParameterLock(), audio);
  if (!parameters.Held()) return false;
  const HeldLock owner(GetOwnerLock(), audio);
  if (!owner.Held()) return false;
  const LinkDriveScope driving;
  if (mMode == kBanks && IsXYPad())
    DriveXYPad();
  else if (mMode == kBanks)
    DriveBanks(x);
  else
    return DriveNormal(x, !audio);
  return true;
}

// A random trigger draws only on a rise through 0.5: from 0.2 to 0.7 it drives, from 0.7 to 0.9 it
// does not. True without a drive means that there is nothing to retry.
bool NMultiParameter::DriveNormal(double x, bool wait) noexcept {
  bool random = false;
  const double old = mTriggerLevel;
  if (IsRandomTrigger()) {
    mTriggerLevel = x;
    // The new level is already stored, so a rise during an undo suspension is used up without a
    // draw and does not fire afterwards.
    if (!(NAudioPluginBase::GetGlobalUndoSuspension() == 0 && old <= 0.5 && x > 0.5)) return true;
    random = true;
  }
  // DriveUnderLocks holds the owner lock.
  if (DriveLinksLocked(x, random, wait)) return true;
  // The retry next block must see the trigger rise again to draw.
  if (random) mTriggerLevel = old;
  return false;
}

// Writes to each enabled link the sum of its bank values, weighted by the pad position. Weights of
// 0.25 on four banks holding 0, 0, 1 and 1 give 0.5. IsXYPad must hold, since it keeps mIndex + 1
// within the list.
void NMultiParameter::DriveXYPad() noexcept {
  const int32_t banks = std::min(mBankCount, kMaxBankCount);
  double weights[kMaxBankCount];
  const double x = Position(mValue.Processing());
  // The second axis is turned round: a value of 0 gives y = 1.
  const double y = 1 - Position(MultiParameterAt(mIndex + 1)->GetProcessingValue());
  XYPadCornerWeights(banks, x, y, weights, nullptr, mXYRatioPower);
  for (const auto& link : GetLinks()) {
    if (!link->IsEnabled() || !link->GetBankPart()) continue;
    const double* values = link->GetBankPart()->values;
    double v = 0;
    for (int32_t k = 0; k < banks; ++k)
      v += values[k] * weights[k];
    if (mBankValuePower != 1) v = std::pow(v, mBankValuePower);
    if (link->IsShapeEnabled()) v = link->Shape(v);
    link->WriteTarget(v);
  }
}

void NMultiParameter::DriveBanks(double x) noexcept {
  for (const auto& link : GetLinks())
    if (link->IsEnabled()) link->WriteTarget(LinkBankValueAt(*link, x));
}

// Turns a position into a lower bank, a fraction and the nearest bank. Five banks at 0.6 give y =
// 2.4: bank 2, fraction 0.4, nearest 2. In cyclic mode y is 3, and position 1 gives 5, which wraps
// to bank 0.
double NMultiParameter::LinkBankValueAt(NParameterLink& link, double position) noexcept {
  const int32_t banks = std::clamp(mBankCount, 1, kMaxBankCount);
  const double y = Position(position) * (mCyclicMode ? banks : banks - 1);
  const double lower = std::floor(y);
  return LinkBankValue(link, static_cast<int32_t>(lower), y - lower,
                       static_cast<int32_t>(RoundHalfEven(y)));
}

// Here i is the lower bank, f the fraction towards the next and r the nearest bank. With 0.2 in
// bank i, 0.7 in the next and f = 0.4 the blend is 0.4. Power comes before shape; inversion, range
// and expression play no part for banks.
double NMultiParameter::LinkBankValue(NParameterLink& link, int32_t i, double f,
                                      int32_t r) noexcept {
  const NParameterLink::BankPart* part = link.GetBankPart();
  if (!part) return 0.5;
  const int32_t banks = std::clamp(mBankCount, 1, kMaxBankCount);
  // Blending needs the link's own interpolate setting as well as this; when either is off, the
  // value steps to the nearest bank.
  const bool smooth = !mGUIAllowSteppedContinous || mPlugin.AreContinuousStepsOn() ||
                      mStepCount.GetValue().GetValue() >= 2;
  const auto at = [&](int32_t index) {
    return part->values[BankSlot(mCyclicMode ? Wrap(index, banks) : index)];
  };
  double y = part->interpolate && smooth ? at(i) + (at(i + 1) - at(i)) * f : at(r);
  if (mBankValuePower != 1) y = std::pow(y, mBankValuePower);
  if (link.IsShapeEnabled()) y = link.Shape(y);
  return y;
}

// Repeats the shape, inversion and range of the first link without its expression, and without the
// shape's search cache, which belongs to the update. Plain 0.25 gives b = -0.5, or 0.5 when
// inverted. In bank mode v comes back unchanged.
double NMultiParameter::MapThroughFirstLink(double v) {
  if (mMode == kBanks || GetLinks().empty()) return v;
  const NParameterLink& link = *GetLinks().front();
  double x = v;
  if (link.IsShapeEnabled()) x = link.ShapeWithoutCache(x);
  double b = 2 * x - 1;
  if (link.IsInverted()) b = -b;
  return std::clamp(link.ApplyRange(b), 0.0, 1.0);
}

void NMultiParameter::UpdateDependents() {
  if (mDependentCount.load(std::memory_order_relaxed) == 0) return;
  const bool audio = mPlugin.IsAudioThread();
  std::unique_lock<std::mutex> lock(mDependentsLock, std::defer_lock);
  // Off the audio thread the comma expression waits for the lock and then yields false, so only a
  // failed try enters the branch.
  if (audio ? !lock.try_lock() : (lock.lock(), false)) {
    mRetryPending.store(true);
    mPlugin.MarkMultiParameterActivity();
    return;
  }
  // The list stays locked during these updates, so an update started here must not add or remove
  // dependents of this multiparameter. A cycle leading back here ends at the busy flag, which is
  // still held.
  for (const int32_t index : mDependents)
    if (NMultiParameter* dependent = MultiParameterAt(index)) dependent->RunUpdate(false, false);
}

void NMultiParameter::PostValueChange() noexcept {
  mValue.PostValueChanged();
}

// Sets the processing value and the stored value to the same limited number. It neither signals
// nor drives anything; callers do that afterwards.
void NMultiParameter::SetValueAndProcessing(double value) noexcept {
  auto& part = mValue.GetValue();
  const double limited = std::clamp(value, part.GetMin(), part.GetMax());
  mValue.SetProcessing(limited);
  // The host and the editor read the value while a block writes it.
  part.StoreValueRelaxed(limited);
}

// Ends a glide or ramp at the current value: the smoothed value catches up, and the switch rests
// at the end that its value calls for.
void NMultiParameter::RefreshStepCount() {
  const double p = mValue.Processing();
  mSmoothedValue = p;
  mSwitchMoving = false;
  mSwitchPosition = p >= 0.5 ? 1 : 0;
  ApplyIncrements();
}

// Tells whether the links may need work over several blocks. Triggers and meters count as soon as
// a link exists; the other modes only with a time or speed above kTiny.
bool NMultiParameter::HasActiveLink() const {
  if (GetLinks().empty()) return false;
  switch (mMode) {
  case kSwitch:
    return mSwitchTime.GetValue().GetValue() > kTiny;
  case kTrigger:
  case kMeter:
    return true;
  default:
    return mSpeed.GetValue().GetValue() > kTiny;
  }
}

// Decides whether the coming block has work: a ramp, a gap or a waiting retry. The retry mark is
// only read here; AdvanceBlock takes it.
bool NMultiParameter::PrepareBlock() noexcept {
  const bool retry = mRetryPending.load();
  const double p = mValue.Processing();
  if (mMode == kSwitch || mMode == kTrigger) {
    // The end the ramp is moving to, or the one it rests at. When the value disagrees, the ramp
    // starts or turns round from its present position, without a jump.
    const bool heading = mSwitchMoving ? mSwitchDirection > 0 : mSwitchPosition >= 0.5;
    if ((p >= 0.5) != heading) {
      mSwitchMoving = true;
      const bool high = mValue.GetValue().GetValue() >= 0.5;
      mSwitchDirection = high ? 1 : -1;
      SetValueAndProcessing(high ? 1 : 0);
    }
    return mSwitchMoving || retry;
  }
  if (mMode == kMeter) return false;
  return std::abs(mSmoothedValue - p) >= kTiny || retry;
}

// Moves the ramp or the smoothed value by one block and then drives the links. A switch or trigger
// at rest, or a value with no gap, drives only when a retry waits.
void NMultiParameter::AdvanceBlock(int32_t samples) noexcept {
  if (mMode == kMeter) return;
  // Taken before the work, so that a mark set by this block's own update survives for the next
  // block.
  const bool retry = mRetryPending.exchange(false);
  const double rate = mPlugin.GetProcessingRate();
  if (mSwitchMoving) {
    const NTriedLock owner(GetOwnerLock(), true);
    if (!owner.Held()) {
      mRetryPending.store(true);
      return;
    }
    // The ramp length in samples: a rate of 48000 and a time of 0.5 give 24000, so a block of 480
    // samples moves the position by 0.02.
    const double length = std::max(rate * mSwitchTime.GetValue().GetValue(), kTiny);
    mSwitchPosition += samples * mSwitchDirection / length;
    if (mSwitchPosition < 0) {
      mSwitchPosition = 0;
      mSwitchMoving = false;
    } else if (mSwitchPosition > 1) {
      mSwitchPosition = 1;
      if (mMode == kTrigger) {
        // A trigger turns back at the top. Setting its value to 0 keeps PrepareBlock in agreement
        // with the new direction; otherwise it would send the ramp up again.
        mSwitchDirection = -mSwitchDirection;
        SetValueAndProcessing(0);
      } else {
        mSwitchMoving = false;
      }
    }
  } else if (mMode == kSwitch || mMode == kTrigger) {
    if (!retry) return;
  } else {
    const double p = mValue.Processing();
    const double gap = p - mSmoothedValue;
    // Written as a negation so that a gap that is not a number also counts as none.
    if (!(std::abs(gap) >= kTiny)) {
      if (!retry) return;
    } else if (const double speed = mSpeed.GetValue().GetValue(); speed > kTiny) {
      // Speed is the time for the full range: 2 at a rate of 48000 moves 0.005 in 480 samples.
      // Limiting the gap to the step makes the last move land on the value without passing it.
      const double step = samples / (speed * rate);
      mSmoothedValue += std::clamp(gap, -step, step);
    }
  }
  try {
    // The position has moved even when the update drove nothing, so the change is posted here.
    if (!RunUpdate(false, false)) PostValueChange();
  } catch (...) {
    // A lock refused on the way: the next block tries again.
    mRetryPending.store(true);
  }
}

void NMultiParameter::UpdateFromMeter() noexcept {
  if (mMode != kMeter || !mPlugin.BlockWritesMeters()) return;
  // Updates write the target under the parameter lock; a busy lock leaves
  // the meter where it is until the next block.
  const HeldLock parameters(mPlugin.GetParameterLock(), true);
  if (parameters.Held()) FollowMeter();
}

void NMultiParameter::FollowMeterWhileIdle() noexcept {
  if (mMode != kMeter) return;
  const NTriedLock parameters(mPlugin.GetParameterLock(), false);
  if (parameters.Held()) FollowMeter();
}

// Runs the first enabled link backwards, from the target's value to the meter position. The caller
// holds the parameter lock. If a link lock is busy, the meter keeps its last reading.
void NMultiParameter::FollowMeter() noexcept {
  const auto first = std::find_if(GetLinks().begin(), GetLinks().end(),
                                  [](const auto& link) { return link->IsEnabled(); });
  if (first == GetLinks().end()) return;
  NParameterLink& link = **first;
  if (!RefreshLinkReferences(link, false)) return;
  const bool expression = link.IsExpressionEnabled();
  double t = link.GetTargetNormalized();
  if (expression && !link.IsExpressionAfterRange()) {
    const std::optional<double> expressed = link.EvaluateExpression(t, false);
    if (!expressed) return;
    t = std::clamp(*expressed, 0.0, 1.0);
  }
  const double a = link.Value().GetProcessingValue();
  const double span = link.MaxValue().GetProcessingValue() - a;
  // The span may be negative: from 0.8 to 0.2 a target of 0.5 reads -0.3 / -0.6 = 0.5. An empty
  // span reads 0.
  double m = span != 0 ? std::clamp((t - a) / span, 0.0, 1.0) : 0.0;
  if (!(m >= 0)) m = 0;
  if (expression && link.IsExpressionAfterRange()) {
    const std::optional<double> expressed = link.EvaluateExpression(m, false);
    if (!expressed) return;
    m = std::clamp(*expressed, 0.0, 1.0);
  }
  // A reading that stays where it is changes nothing shown.
  const double before = mValue.Processing();
  SetValueAndProcessing(m);
  if (mValue.Processing() != before) PostValueChange();
}

void NMultiParameter::Randomize(bool variation) {
  if (!mGUIRandomizable) return;
  constexpr uint32_t kLargest = 0xffffffffu;
  uint32_t d = static_cast<uint32_t>(NRandomState::Draw() >> 16);
  if (d == kLargest) d = 0;
  // A variation stays within 0.1 of the present value, so 0.95 ends between 0.85 and 1. A full
  // draw scales 32 bits by 2 to the power of -32 and stays below 1.
  const double v =
      variation ? std::clamp(mValue.Processing() - 0.1 + d * 0.2 / double{kLargest}, 0.0, 1.0)
                : d * 0x1p-32;
  SetValueAndProcessing(v);
  // Must follow the new value and precede the update, so that the links get the value at once
  // instead of a glide from the old one.
  RefreshStepCount();
  mValue.SignalChange(true, false, true);
  RunUpdate(true, true);
}

void NMultiParameter::StorePresetValue(NXmlElement& element, bool inPresets) const {
  if (!(inPresets ? mStorableInPresets : mStorable)) return;
  // The attribute name is the index counted from 1, widened before the addition so that it cannot
  // overflow. LoadPresetValue has to build the same name.
  element.SetAttribute(NString::FromInt(int64_t{mIndex} + 1, 10, 0, ' '),
                       NVariant(NString::FromDouble(mValue.GetNormalized(), 10)));
}

// A locked or non-storable multiparameter keeps its value and leaves its slot in values untouched.
// A missing attribute means the default, not the previous value.
void NMultiParameter::LoadPresetValue(NXmlElement& element, double* values, bool inPresets,
                                      bool byNextBlock) {
  if (mLockFlag && *mLockFlag != 0) return;
  if (!(inPresets ? mStorableInPresets : mStorable)) return;
  if (element.HasAttribute(NString::FromInt(int64_t{mIndex} + 1, 10, 0, ' '))) {
    LoadValue(element.GetAttribute().ToDouble());
  } else {
    SetValueAndProcessing(mValue.GetValue().GetDefault());
  }
  if (values) values[mIndex] = mValue.GetNormalized();
  // A load sets a random trigger's value but runs no update, so it draws nothing.
  if (IsRandomTrigger()) return;
  if (byNextBlock)
    RequestBlockUpdate();
  else
    RunUpdate(false, true);
}

void NMultiParameter::CompleteWaitingDrive() {
  // Taking the mark first runs the drive once per mark; a drive that fails again can set a new
  // one.
  if (mRetryPending.exchange(false)) RunUpdate(false, true);
}

void NMultiParameter::UpdateForEdit() {
  if (!LeavesEditsToBlocks()) {
    RunUpdate(false, false);
    return;
  }
  mRetryPending.store(true);
  mPlugin.MarkMultiParameterActivity();
}

// An edit may wait only while blocks arrive to pick it up and no load or bulk change runs. A
// random trigger is excluded: a rise and fall between two blocks would leave no rise to see.
bool NMultiParameter::LeavesEditsToBlocks() const {
  NAudioPlugin& root = mPlugin.GetRoot();
  return !IsRandomTrigger() && !mPlugin.IsAudioThread() && !root.IsAudioThread() &&
         root.AreBlocksArriving() && root.GetLoadDepth() == 0 && root.GetBulkChangeCount() == 0;
}

void NMultiParameter::RequestBlockUpdate() noexcept {
  // Makes the next block jump to the value instead of gliding; switches and triggers keep their
  // ramp.
  if (mMode != kSwitch && mMode != kTrigger) mSmoothedValue = mValue.Processing();
  mRetryPending.store(true);
  mPlugin.MarkMultiParameterActivity();
}

void NMultiParameter::LoadValue(double value) {
  // A stored value outside 0..1 is limited; a non-finite one is the default.
  const double n =
      std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : mValue.GetDefaultNormalized();
  SetValueAndProcessing(n);
}

bool NMultiParameter::TakesStoredValue(bool presetDocument) const {
  return (presetDocument ? mStorableInPresets : mStorable) && !IsRandomTrigger();
}

bool NMultiParameter::AddDependent(int32_t index) {
  std::lock_guard<std::mutex> lock(mDependentsLock);
  // An index is held once however often it is added, so one RemoveDependent ends it. The result
  // tells whether the list grew.
  if (std::find(mDependents.begin(), mDependents.end(), index) != mDependents.end()) return false;
  mDependents.push_back(index);
  PublishDependentCount();
  return true;
}

void NMultiParameter::RemoveDependent(int32_t index) {
  std::lock_guard<std::mutex> lock(mDependentsLock);
  // The last entry takes the place of the removed one, so the order of dependents is not kept.
  const auto at = std::find(mDependents.begin(), mDependents.end(), index);
  if (at == mDependents.end()) return;
  *at = mDependents.back();
  mDependents.pop_back();
  if (mDependents.empty()) mDependents.shrink_to_fit();
  PublishDependentCount();
}

void NMultiParameter::ClearDependents() {
  std::lock_guard<std::mutex> lock(mDependentsLock);
  // Assigning a new vector gives the storage back, which clear() would not promise.
  mDependents = std::vector<int32_t>();
  PublishDependentCount();
}

// Call with mDependentsLock held, after each change of the list. UpdateDependents reads this count
// without the lock and skips an empty list.
void NMultiParameter::PublishDependentCount() noexcept {
  mDependentCount.store(static_cast<int32_t>(mDependents.size()), std::memory_order_relaxed);
}

bool NMultiParameter::HasDependent(int32_t index) const {
  std::lock_guard<std::mutex> lock(mDependentsLock);
  return std::find(mDependents.begin(), mDependents.end(), index) != mDependents.end();
}

void NMultiParameter::RegisterControllers(int32_t index) {
  for (const auto& link : GetLinks())
    if (link->IsExpressionEnabled()) RegisterDependencies(*link, index, true);
}

// The multiparameters link reads (its expression) or writes (its target)
// re-run ownerIndex's multiparameter when they change. The indices are
// gathered under the link lock and entered after it.
void NMultiParameter::RegisterDependencies(NParameterLink& link, int32_t ownerIndex, bool add) {
  const int32_t count = MultiParameterCount();
  std::vector<int32_t> read;
  // Used only to visit the references: returning each value unchanged leaves the expression's
  // inputs as they were.
  link.RefreshReferences(
      [&](const NParameterLinkExpression::Reference& reference) {
        if (reference.multiParameter && reference.index >= 0 && reference.index < count)
          read.push_back(reference.index);
        return reference.value;
      },
      true);
  const int32_t written = mPlugin.TranslateOldParameterName(link.GetParameterName());
  if (written >= 0 && written < count) read.push_back(written);
  for (const int32_t index : read) {
    NMultiParameter* multi = MultiParameterAt(index);
    if (!multi) continue;
    if (add)
      multi->AddDependent(ownerIndex);
    else
      multi->RemoveDependent(ownerIndex);
  }
}

// The last multiparameter cannot be a pad, because the next one supplies the second axis.
bool NMultiParameter::IsXYPad() const {
  return mMode == kBanks && mBankCount >= 3 && mXYPad4Banks && mIndex + 1 < MultiParameterCount();
}

int32_t NMultiParameter::MultiParameterCount() const {
  return static_cast<int32_t>(mPlugin.GetMultiParameters().size());
}

// Null for an index outside the list or an entry of another type. UpdateBody relies on this when
// the first multiparameter asks for index -1.
NMultiParameter* NMultiParameter::MultiParameterAt(int32_t index) const {
  if (index < 0 || index >= MultiParameterCount()) return nullptr;
  return dynamic_cast<NMultiParameter*>(
      mPlugin.GetMultiParameters()[static_cast<size_t>(index)].get());
}
