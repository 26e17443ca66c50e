/*
 * Wraps each forwarded operation in a stack object, Session, that enters the re-entry guard, takes
 * the lock, looks up the target and delivers waiting writes. The value reads and writes build a
 * Session themselves because they must tell a re-entry from a busy lock. Most other operations go
 * through Forward, which folds both cases into one neutral result. The shared state is two
 * position-and-flag pairs for writes that met a busy lock, and two cached positions for reads that
 * do.
 */
#include "params/parameters/NParameterProxy.h"

#include "core/threads/NLockable.h"
#include "core/threads/NReentryGuard.h"

namespace {

// Re-entry is cut per kind: a text conversion may ask the value, not itself.
constexpr int kValueGuard = 0;
constexpr int kTextGuard = 1;

} // namespace

// One forwarded operation: entered once on this thread, holding the lock
// (or not, when it refused), with the target looked up under it. Pending
// writes are passed on at the start and, when a write met this hold, once
// more after the release.
class NParameterProxy::Session {
public:
  // The guard key is the proxy's address plus the kind, used as an identity and not read through.
  // A target's GetValueText that comes back for this proxy's GetNormalized therefore gets in,
  // while one that comes back for GetValueText is refused.
  Session(const NParameterProxy& proxy, int guard, bool wait) noexcept
      : mProxy(proxy), mGuard(reinterpret_cast<const char*>(&proxy) + guard) {
    if (!mGuard.Entered()) return;
    mLock = proxy.GetLock();
    // Having no lock counts as holding it, so a write is then not deferred.
    mHeld = mLock == nullptr || mLock->Acquire(wait && !proxy.IsNonBlocking(), true, false);
    if (!mHeld) return;
    mTarget = proxy.GetTarget();
    // Older pending writes go first, so the operation that opened the session acts on top of them
    // and the newer position wins.
    proxy.FlushPending(mTarget);
  }
  // A write on another thread may find the lock busy after the constructor has flushed, hence the
  // second look after the release. It also serves a refused session: if the holder let go between
  // the failed try and Defer, the writer delivers its own position here. The target is looked up
  // again because it may have been replaced while the lock was free.
  ~Session() {
    if (!mGuard.Entered() || mLock == nullptr) return;
    if (mHeld) mLock->Release(true);
    // Never waits: whoever holds the lock now passes the writes on.
    if (mProxy.HasPending() && mLock->Acquire(false, true, false)) {
      mProxy.FlushPending(mProxy.GetTarget());
      mLock->Release(true);
    }
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool Entered() const { return mGuard.Entered(); }
  bool Held() const { return mGuard.Entered() && mHeld; }
  NParameterBase* Target() const { return mTarget; }

private:
  const NParameterProxy& mProxy;
  NReentryGuard mGuard;
  NLockable* mLock = nullptr;
  bool mHeld = false;
  NParameterBase* mTarget = nullptr;
};

template <class Result, class Call>
Result NParameterProxy::Forward(int guard, Result neutral, Call call) const {
  const Session session(*this, guard, true);
  if (!session.Held() || session.Target() == nullptr) return neutral;
  // The result is complete before session's destructor releases the lock, so call may use the
  // target freely but must not keep its address.
  return call(*session.Target());
}

void NParameterProxy::FlushPending(NParameterBase* target) const noexcept {
  // The mark is cleared before the position is read. A write arriving in between sets it again, so
  // its position may be delivered twice but is not lost. Without a target the pending write is
  // dropped.
  if (mPendingValue.due.exchange(false)) {
    const double position = mPendingValue.position.load();
    if (target) {
      target->SetNormalized(position);
      mKnownValue.store(target->GetNormalized(), std::memory_order_relaxed);
    }
  }
  if (mPendingApplied.due.exchange(false)) {
    const double position = mPendingApplied.position.load();
    if (target) {
      target->ApplyNormalized(position);
      mKnownApplied.store(target->GetAppliedNormalized(), std::memory_order_relaxed);
    }
  }
}

bool NParameterProxy::HasPending() const {
  return mPendingValue.due.load() || mPendingApplied.due.load();
}

// The position is stored before the mark, so whoever sees the mark finds this position or a later
// one. Writes of 0.2 and then 0.6 during one hold deliver only 0.6.
void NParameterProxy::Defer(PendingWrite& write, double position) const noexcept {
  write.position.store(position);
  write.due.store(true);
}

void NParameterProxy::ApplyNormalized(double position) noexcept {
  {
    const Session session(*this, kValueGuard, false);
    if (!session.Entered()) return;
    if (!session.Held()) {
      Defer(mPendingApplied, position);
    } else if (NParameterBase* target = session.Target()) {
      target->ApplyNormalized(position);
      mKnownApplied.store(target->GetAppliedNormalized(), std::memory_order_relaxed);
    }
  }
  // Outside the session's block, so listeners run after the lock is released and may call this
  // proxy again. They are told of a deferred position too, but not of a re-entered call.
  NotifyChanged(position);
}

bool NParameterProxy::SetNormalized(double position) noexcept {
  {
    const Session session(*this, kValueGuard, false);
    if (!session.Entered()) return false;
    if (session.Held()) {
      NParameterBase* target = session.Target();
      if (target == nullptr || !target->SetNormalized(position)) return false;
      mKnownValue.store(target->GetNormalized(), std::memory_order_relaxed);
    } else {
      Defer(mPendingValue, position);
    }
  }
  // A deferred write posts here at once, as FlushPending posts nothing when it delivers the
  // position later.
  PostValueChanged();
  return true;
}

double NParameterProxy::GetAppliedNormalized() const {
  const Session session(*this, kValueGuard, false);
  if (!session.Entered()) return 0;
  // On a busy lock a pending write is newer than the cached position: with 0.7 waiting and 0.5
  // last seen, the answer is 0.7.
  if (!session.Held())
    return mPendingApplied.due.load() ? mPendingApplied.position.load()
                                      : mKnownApplied.load(std::memory_order_relaxed);
  if (session.Target() == nullptr) return 0;
  const double position = session.Target()->GetAppliedNormalized();
  mKnownApplied.store(position, std::memory_order_relaxed);
  return position;
}

double NParameterProxy::GetNormalized() const {
  const Session session(*this, kValueGuard, false);
  if (!session.Entered()) return 0;
  if (!session.Held())
    return mPendingValue.due.load() ? mPendingValue.position.load()
                                    : mKnownValue.load(std::memory_order_relaxed);
  if (session.Target() == nullptr) return 0;
  const double position = session.Target()->GetNormalized();
  mKnownValue.store(position, std::memory_order_relaxed);
  return position;
}

void NParameterProxy::ApplyStoredValue() {
  // The bool only gives Forward a result type to return; it is ignored here.
  Forward(kValueGuard, false, [](NParameterBase& target) {
    target.ApplyStoredValue();
    return true;
  });
}

void NParameterProxy::SetRampStart() {
  Forward(kValueGuard, false, [](NParameterBase& target) {
    target.SetRampStart();
    return true;
  });
}

// Not built on Forward, because a re-entry gives 0 while a missing target or a refused lock gives
// 0.5.
double NParameterProxy::GetDefaultNormalized() const {
  const Session session(*this, kValueGuard, true);
  if (!session.Entered()) return 0;
  if (!session.Held() || session.Target() == nullptr) return 0.5;
  return session.Target()->GetDefaultNormalized();
}

void NParameterProxy::Validate() {
  Forward(kValueGuard, false, [](NParameterBase& target) {
    target.Validate();
    return true;
  });
}

void NParameterProxy::Randomize() {
  Forward(kValueGuard, false, [](NParameterBase& target) {
    target.Randomize();
    return true;
  });
}

bool NParameterProxy::ScaleByFactor(double factor) {
  return Forward(kValueGuard, false,
                 [factor](NParameterBase& target) { return target.ScaleByFactor(factor); });
}

NString NParameterProxy::GetName(bool) const {
  return mName;
}

NString NParameterProxy::GetValueText() const {
  return Forward(kTextGuard, NString(),
                 [](NParameterBase& target) { return target.GetValueText(); });
}

NString NParameterProxy::GetDisplayText(double position) const {
  return Forward(kTextGuard, NString(),
                 [position](NParameterBase& target) { return target.GetDisplayText(position); });
}

double NParameterProxy::ParseDisplayText(const NString& text) const {
  return Forward(kTextGuard, 0.0,
                 [&text](NParameterBase& target) { return target.ParseDisplayText(text); });
}

NString NParameterProxy::GetHelp() const {
  return Forward(kTextGuard, NString(), [](NParameterBase& target) { return target.GetHelp(); });
}

void NParameterProxy::Store(const NStoreContext&, bool) {}
