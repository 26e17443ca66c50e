/*
 * Lets a host read and write the points of an envelope through proxies that forward each call,
 * with their index, to one shared set. Automation goes to the point slots, edits go to the live
 * points and from there to the slots. Both only try the envelope's lock; a write that fails to get
 * it is parked in its proxy. Whoever holds the lock next applies parked point writes, then copies
 * the points if needed, then applies parked slot writes, so that the copy does not wipe out
 * automation.
 */
#include "modulation/groups/NCustomShapeParameters.h"

#include <algorithm>
#include <cmath>

#include "core/threads/NScopedLock.h"
#include "params/parameters/NParameterReportOwner.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/channels/NPluginProcessState.h"
#include "signal/envelope/NEnvelope.h"
#include "text/format/NFormat.h"
#include "text/format/NUnits.h"

namespace {

// The values are the remainders of index / 4 and also the positions in kPatterns, so the order
// must stay the same in both.
enum Property : int32_t { kX = 0, kY = 1, kCurvature = 2, kSmoothness = 3 };

// Needs an index that has passed Addresses, since a negative one would give a negative remainder.
// Index 6 is point 1, curvature.
Property PropertyOf(int32_t index) {
  return static_cast<Property>(index % 4);
}

// The envelope's lock taken exclusively by trying once; a missing lock
// counts as held.
class TriedEnvelopeLock {
public:
  explicit TriedEnvelopeLock(NLockable* lock)
      : mLock(lock), mHeld(!lock || lock->Acquire(false, true, false)) {}
  ~TriedEnvelopeLock() {
    // Releases only what the constructor acquired; a missing lock is held in name only.
    if (mLock && mHeld) mLock->Release(true);
  }
  // A copy would release the same lock a second time.
  TriedEnvelopeLock(const TriedEnvelopeLock&) = delete;
  TriedEnvelopeLock& operator=(const TriedEnvelopeLock&) = delete;
  bool Held() const { return mHeld; }

private:
  NLockable* mLock;
  bool mHeld;
};

// A host's position as the points take it: NaN is refused, the rest is kept
// inside 0..1 so that no point leaves its range.
bool Admit(double& position) {
  // Clamping alone would let NaN through, because its comparisons are all false.
  if (std::isnan(position)) return false;
  position = std::clamp(position, 0.0, 1.0);
  return true;
}

double Normalize(double value, double low, double high) {
  const double range = high - low;
  // Written as a negation so that a NaN range also ends here. A reversed range still works: 0.75
  // between low 1 and high 0 gives 0.25.
  if (!(std::abs(range) > 0)) return 0; // an empty range
  return std::clamp((value - low) / range, 0.0, 1.0);
}

} // namespace

// -- NCustomShapePointParameter ---------------------------------------------

NCustomShapePointParameter::NCustomShapePointParameter(NCustomShapeParameters& set, int32_t index)
    : mSet(set), mIndex(index) {}

int NCustomShapePointParameter::GetKind() const {
  return mSet.GetKind(mIndex);
}

// The notification goes out even when the write was deferred or had no point to land on.
void NCustomShapePointParameter::ApplyNormalized(double position) noexcept {
  mSet.SetValue(mIndex, position);
  NotifyChanged(position);
}

// The event is posted whatever the result, and true can also mean that the write is still waiting
// for the lock.
bool NCustomShapePointParameter::SetNormalized(double position) noexcept {
  const bool changed = mSet.SetValueAndPoints(mIndex, position);
  PostValueChanged();
  return changed;
}

// Reads the slot, so it can differ from GetNormalized, which reads the live point, after
// automation has written.
double NCustomShapePointParameter::GetAppliedNormalized() const {
  return mSet.GetValue(mIndex);
}

double NCustomShapePointParameter::GetNormalized() const {
  return mSet.GetPointValue(mIndex);
}

void NCustomShapePointParameter::ApplyStoredValue() {
  mSet.CopyPointsToSlots();
}

NString NCustomShapePointParameter::GetName(bool) const {
  return mSet.GetParameterName(mIndex);
}

NString NCustomShapePointParameter::GetValueText() const {
  return mSet.GetValueText(mIndex);
}

NString NCustomShapePointParameter::GetDisplayText(double position) const {
  return mSet.GetValueTextFor(mIndex, position);
}

double NCustomShapePointParameter::ParseDisplayText(const NString& text) const {
  return mSet.ParseValueText(mIndex, text);
}

void NCustomShapePointParameter::Defer(PendingKind kind, double position) noexcept {
  // The position is stored before the kind is released, so a TakePending that sees the kind also
  // sees its position. There is one cell per proxy: a later write replaces a waiting one, even of
  // the other kind.
  mPendingPosition.store(position, std::memory_order_relaxed);
  mPendingKind.store(kind, std::memory_order_release);
}

bool NCustomShapePointParameter::TakePending(PendingKind kind, double& position) noexcept {
  uint8_t expected = kind;
  // The exchange takes a write out once and leaves one of the other kind in place for its own
  // pass.
  if (!mPendingKind.compare_exchange_strong(expected, kNone, std::memory_order_acquire))
    return false;
  position = mPendingPosition.load(std::memory_order_relaxed);
  return true;
}

// -- NCustomShapeParameters ---------------------------------------------------

NCustomShapeParameters::~NCustomShapeParameters() {
  // A set that never joined the list may have no owner, so the owner is not touched.
  if (!mInOwnerList) return;
  NArray<NRegistrySubObject*>& sets = mOwner->GetSubObjects(0);
  for (int32_t i = 0; i < sets.Count(); ++i)
    if (sets[i] == this) {
      sets.RemoveAt(i);
      break;
    }
}

void NCustomShapeParameters::Init(NAudioPlugin* owner, NEnvelope* envelope, const NString& prefix,
                                  bool registerInOwner) {
  mOwner = owner;
  mEnvelope = envelope;
  mPrefix = prefix;
  // Without an envelope nothing is followed and Wanted stays false, so the set has no proxies.
  if (mEnvelope) mEnvelope->ChangedEvent.Connect(*this, &NCustomShapeParameters::OnEnvelopeEvent);
  if (registerInOwner && mOwner) {
    mOwner->GetSubObjects(0).Add(this);
    mInOwnerList = true;
  }
  UpdateParameters();
}

bool NCustomShapeParameters::Wanted() const {
  return mEnvelope && (mEnvelope->Assignable != 0 ||
                       PluginProcessState().IsConfigurationOn(NPluginProcessState::kACM));
}

bool NCustomShapeParameters::UpdateParameters() {
  if (!Wanted()) {
    if (mProxies.Count() == 0) return false;
    mProxies.Clear();
    return true;
  }
  // Existing proxies are kept as they are. The public fields maxPoints, publicPoints,
  // publicPointCount and versionTag are read for new proxies below, so they must be set before
  // this call.
  if (mProxies.Count() > 0) return true;
  // The defaults give 4 x 32 = 128 proxies, of which the first 20 are public if publicPoints is
  // set.
  ResizeParameters(4 * maxPoints, false);
  for (int32_t i = 0; i < mProxies.Count(); ++i) {
    NCustomShapePointParameter& proxy = *mProxies[i];
    proxy.SetFlag(0, NParameterBase::kPublic, publicPoints && i < 4 * publicPointCount);
    proxy.SetVersionTag(versionTag);
  }
  return true;
}

void NCustomShapeParameters::ResizeParameters(int32_t count, bool shrink) {
  if (count > mProxies.Count()) {
    mProxies.SetCapacity(count);
    // Starts at the present count, so each proxy's index equals its place in the array.
    for (int32_t i = mProxies.Count(); i < count; ++i)
      mProxies.Add(new NCustomShapePointParameter(*this, i));
  } else if (shrink) {
    mProxies.Truncate(count);
  }
}

bool NCustomShapeParameters::EnumerateParameters(NAudioPlugin& plugin) {
  // Proxies that exist only through the configuration flag do not count here.
  if (!mEnvelope || mEnvelope->Assignable == 0) return false;
  for (int32_t i = 0; i < mProxies.Count(); ++i)
    if (plugin.IsParameterLinked(*mProxies[i])) return true;
  return false;
}

void NCustomShapeParameters::RegisterParameters(NAudioPluginBase& plugin) {
  if (mEnvelope) mEnvelope->EnvelopeFlags |= kEnvelopePointParametersBound;
  for (int32_t i = 0; i < mProxies.Count(); ++i)
    plugin.RegisterParameter(*mProxies[i], mPrefix);
}

void NCustomShapeParameters::OnEnvelopeEvent(NEventData&) {
  // The envelope's change record names no point.
  OnEnvelopeChanged(-1);
}

void NCustomShapeParameters::OnEnvelopeChanged(int32_t point) {
  if (!mEnvelope) return;
  if (mProxies.Count() > 0) {
    int32_t first = 0;
    int32_t end = 0;
    if (point < 0) {
      // With 5 points the proxies 0 to 19 are signalled; a single point 3 gives 12 to 15.
      end = std::min(4 * std::min(maxPoints, mEnvelope->PointCount()), mProxies.Count());
    } else if (4 * point < mProxies.Count()) {
      first = 4 * point;
      end = std::min(first + 4, mProxies.Count());
    }
    for (int32_t i = first; i < end; ++i)
      mProxies[i]->SignalChange(false, false, true);
    // Detached slots keep their own values, and deferred writes go on waiting for another holder
    // of the lock.
    if ((mEnvelope->EnvelopeFlags & kEnvelopeSlotsDetached) != 0) return;
  }
  NScopedLock lock = NScopedLock::NScopedLockOptional(mEnvelope->Lock, true, true);
  // The order matters: the copy must include the deferred point writes, and the deferred slot
  // writes must come after it or the copy would overwrite them.
  ApplyPendingPointWrites();
  RefreshSlots();
  ApplyPendingSlotWrites();
}

int NCustomShapeParameters::GetKind(int32_t) const {
  return 1;
}

bool NCustomShapeParameters::HasPoint(int32_t index) const {
  return Addresses(index) && index / 4 < mEnvelope->PointCount();
}

void NCustomShapeParameters::SetValue(int32_t index, double position) noexcept {
  if (!Addresses(index) || !Admit(position)) return;
  const TriedEnvelopeLock lock(mEnvelope->Lock);
  if (!lock.Held()) {
    mProxies[index]->Defer(NCustomShapePointParameter::kSlot, position);
    return;
  }
  // Older deferred writes go first, so that the new position is the one that remains.
  ApplyPendingPointWrites();
  ApplyPendingSlotWrites();
  const int32_t point = index / 4;
  if (point >= mEnvelope->PointCount() || point >= kEnvelopePointSlotCount) return;
  ApplyValue(mEnvelope->PointSlots[point], point, index, position);
  mEnvelope->BumpVersion();
}

bool NCustomShapeParameters::SetValueAndPoints(int32_t index, double position) noexcept {
  if (!Addresses(index) || !Admit(position)) return false;
  {
    const TriedEnvelopeLock lock(mEnvelope->Lock);
    if (!lock.Held()) {
      mProxies[index]->Defer(NCustomShapePointParameter::kPoint, position);
      return true; // applied by the next holder of the lock
    }
    ApplyPendingPointWrites();
    // Tested under the lock, as the number of points may have changed since the call began.
    if (!HasPoint(index)) return false;
    const int32_t point = index / 4;
    // A locked or fixed point ignores the write, yet the method still returns true and posts the
    // event.
    ApplyValue(mEnvelope->Point(point), point, index, position);
    if ((mEnvelope->EnvelopeFlags & kEnvelopeSlotsDetached) == 0) RefreshSlots();
    ApplyPendingSlotWrites();
  }
  PostEnvelopeChanged();
  return true;
}

double NCustomShapeParameters::ReadValue(const NEnvelopePoint& record, int32_t index) const {
  switch (PropertyOf(index)) {
  case kX:
    return Normalize(record.X, mEnvelope->MinX, mEnvelope->MaxX);
  case kY:
    return Normalize(record.Y, mEnvelope->MinY, mEnvelope->MaxY);
  case kCurvature:
    // Maps curvature -1..1 to 0..1, so -0.5 reads as 0.25; ApplyValue does the reverse.
    return 0.5 * record.Curvature + 0.5;
  default:
    // One of the two smoothness fields is enough, because ApplyValue writes the same position to
    // both.
    return record.SmoothX1;
  }
}

double NCustomShapeParameters::GetValue(int32_t index) const {
  if (!Addresses(index) || index / 4 >= kEnvelopePointSlotCount) return 0;
  return ReadValue(mEnvelope->PointSlots[index / 4], index);
}

double NCustomShapeParameters::GetPointValue(int32_t index) const {
  if (!Addresses(index)) return 0;
  NScopedLock lock = NScopedLock::NScopedLockOptional(mEnvelope->Lock, true, false);
  if (!HasPoint(index)) return 0;
  return ReadValue(mEnvelope->Point(index / 4), index);
}

void NCustomShapeParameters::CopyPointsToSlots() {
  if (!mEnvelope) return;
  const TriedEnvelopeLock lock(mEnvelope->Lock);
  if (lock.Held()) ApplyPendingPointWrites();
  // A commit copies the points even when the slots are detached.
  mEnvelope->RefreshPointSlots();
  if (lock.Held()) ApplyPendingSlotWrites();
}

NString NCustomShapeParameters::GetParameterName(int32_t index) const {
  if (!Addresses(index)) return NString();
  static const char* const kPatterns[] = {"Point {0} X", "Point {0} Y", "Point {0} curvature",
                                          "Point {0} smoothness"};
  // Names count points from 1: index 6 becomes "Point 2 curvature".
  return NFormat(NString::FromAnsi(kPatterns[PropertyOf(index)])).ArgInt(index / 4 + 1).GetText();
}

NString NCustomShapeParameters::GetValueText(int32_t index) const {
  if (!Addresses(index)) return NString();
  NScopedLock lock = NScopedLock::NScopedLockOptional(mEnvelope->Lock, true, false);
  if (!HasPoint(index)) return NString();
  const NEnvelopePoint& point = mEnvelope->Point(index / 4);
  switch (PropertyOf(index)) {
  case kCurvature:
    // Curvature is shown on its own signed scale, while X and Y are shown as a share of the
    // envelope's range.
    return FormatPercent(point.Curvature);
  case kSmoothness:
    return FormatPercent(point.SmoothX1);
  default:
    return FormatPercent(ReadValue(point, index));
  }
}

NString NCustomShapeParameters::GetValueTextFor(int32_t index, double position) const {
  if (!Addresses(index)) return NString();
  // Needs no lock, as no point is read: a curvature position of 0.25 shows as -50 percent.
  return FormatPercent(PropertyOf(index) == kCurvature ? 2 * position - 1 : position);
}

double NCustomShapeParameters::ParseValueText(int32_t index, const NString& text,
                                              bool* parsed) const {
  if (parsed) *parsed = Addresses(index);
  if (!Addresses(index)) return 0;
  const double number = text.ToDouble();
  // Reverses GetValueTextFor: -50 gives 0.25 for curvature, and 75 gives 0.75 for the rest. The
  // result is not limited here; Admit does that when it is written.
  return PropertyOf(index) == kCurvature ? 0.005 * number + 0.5 : 0.01 * number;
}

// The caller must hold a valid point number, because the neighbours are looked up from it even
// when record is a slot.
void NCustomShapeParameters::ApplyValue(NEnvelopePoint& record, int32_t point, int32_t index,
                                        double position) const {
  if (mProxies.Count() == 0 || (record.PointFlags & kPointLocked) != 0) return;
  const NEnvelope& envelope = *mEnvelope;
  switch (PropertyOf(index)) {
  case kX: {
    if ((record.PointFlags & kPointFixedX) != 0) return;
    double x = envelope.MinX + (envelope.MaxX - envelope.MinX) * position;
    // Keeps the points in order of x. Between neighbours at 0.2 and 0.6 in a range of 0..1,
    // position 0.9 stops just below 0.6. The first and last points have a neighbour on one side
    // only.
    if (point > 0) x = std::max(x, envelope.Point(point - 1).X + kMinimumGap);
    if (point < envelope.PointCount() - 1)
      x = std::min(x, envelope.Point(point + 1).X - kMinimumGap);
    record.X = x;
    return;
  }
  case kY:
    if ((record.PointFlags & kPointFixedY) != 0) return;
    record.Y = envelope.MinY + (envelope.MaxY - envelope.MinY) * position;
    return;
  case kCurvature:
    record.Curvature = 2 * position - 1;
    return;
  case kSmoothness:
    record.SmoothX1 = position;
    record.SmoothX2 = position;
    return;
  }
}

void NCustomShapeParameters::RefreshSlots() {
  mEnvelope->RefreshPointSlots();
  mEnvelope->BumpVersion();
}

void NCustomShapeParameters::ApplyPendingPointWrites() noexcept {
  bool written = false;
  double position = 0;
  for (int32_t i = 0; i < mProxies.Count(); ++i) {
    // The write is taken out before the point is checked, so one aimed at a point that is gone is
    // dropped and cannot hit a later point.
    if (!mProxies[i]->TakePending(NCustomShapePointParameter::kPoint, position) || !HasPoint(i))
      continue;
    ApplyValue(mEnvelope->Point(i / 4), i / 4, i, position);
    written = true;
  }
  // One copy and one event serve all the writes applied in this pass.
  if (!written) return;
  if ((mEnvelope->EnvelopeFlags & kEnvelopeSlotsDetached) == 0) RefreshSlots();
  PostEnvelopeChanged();
}

void NCustomShapeParameters::ApplyPendingSlotWrites() noexcept {
  bool written = false;
  double position = 0;
  // A slot is written only if it exists and its point does too; ApplyValue also reads the
  // neighbouring live points.
  const int32_t points = std::min(mEnvelope->PointCount(), kEnvelopePointSlotCount);
  for (int32_t i = 0; i < mProxies.Count(); ++i) {
    if (!mProxies[i]->TakePending(NCustomShapePointParameter::kSlot, position) || i / 4 >= points)
      continue;
    ApplyValue(mEnvelope->PointSlots[i / 4], i / 4, i, position);
    written = true;
  }
  // Slot writes leave the live points alone, so the version is raised but no change event is
  // posted.
  if (written) mEnvelope->BumpVersion();
}

// The set listens to this same event, so its delivery leads back to OnEnvelopeChanged for all
// points.
void NCustomShapeParameters::PostEnvelopeChanged() noexcept {
  NEventData record;
  record.source = mEnvelope;
  PostOwnerChange(mEnvelope->ChangedEvent, record, "NCustomShapeParameters::PostEnvelopeChanged");
}

// -- NGeneratorCustomShapeParameters -----------------------------------------

void NGeneratorCustomShapeParameters::SetValue(int32_t index, double position) noexcept {
  NCustomShapeParameters::SetValue(index, position);
  // Reports even when the slot write was deferred or refused; a set without a generator just
  // writes.
  if (mGenerator) mGenerator->Report(false);
}
