#pragma once
// A parameter that stands for another one: every value and text operation is
// passed to the target (GetTarget, none here) while the proxy holds its lock,
// so a target that lives in a list another thread replaces is never reached
// half-replaced. A proxy has no value of its own and stores nothing; a link
// owner exposes its links' settings to the host through proxies.
//
// Threads: the value writes and reads (ApplyNormalized, SetNormalized,
// GetNormalized, GetAppliedNormalized) run on the audio thread too and never
// wait: on a busy lock a write stays pending, the latest of each kind
// winning, and is passed on by the next operation that holds the lock (the
// holder itself when it is one of this proxy's); a read then gives the
// pending or the last known position. The other operations come from the
// GUI, the host's and the state threads and wait for the lock (or try only,
// when IsNonBlocking says so). An operation that reaches this proxy again on
// its own thread gets the neutral result (false, 0, nothing, empty text).

#include <atomic>
#include <cstdint>

#include "params/parameters/NParameterBase.h"
#include "text/strings/NString.h"

class NLockable;

class NParameterProxy : public NParameterBase {
public:
  NParameterProxy() = default;
  NParameterProxy(const NParameterProxy&) = delete;
  NParameterProxy& operator=(const NParameterProxy&) = delete;

  // The target's, then the proxy's own listeners hear of it (also without a
  // target). Audio thread.
  void ApplyNormalized(double position) noexcept override;
  // True when the target changed (the proxy then posts its value-changed
  // event), or when the write waits for the lock. Audio thread.
  bool SetNormalized(double position) noexcept override;
  double GetAppliedNormalized() const override;
  double GetNormalized() const override;
  void ApplyStoredValue() override;
  void SetRampStart() override;
  // 0.5 without a target or when the lock refuses.
  double GetDefaultNormalized() const override;
  void Validate() override;
  void Randomize() override;
  bool ScaleByFactor(double factor) override;
  // The proxy's own name, whichever form is asked for.
  NString GetName(bool alternative) const override;
  NString GetValueText() const override;
  NString GetDisplayText(double position) const override;
  double ParseDisplayText(const NString& text) const override;
  NString GetHelp() const override;
  // A proxy stores nothing: its target does, where it lives.
  void Store(const NStoreContext& context, bool force) override;

  // The parameter the operations reach, asked while the lock is held.
  virtual NParameterBase* GetTarget() const { return nullptr; }
  virtual NLockable* GetLock() const { return mLock; }
  // True: the waiting operations only try the lock too.
  virtual bool IsNonBlocking() const { return false; }

  void SetLock(NLockable* lock) { mLock = lock; }

private:
  class Session;

  // A position written while the lock was busy.
  struct PendingWrite {
    std::atomic<double> position{0};
    std::atomic<bool> due{false};
  };

  // call(target) while one operation of the guard's kind holds the lock
  // (waiting for it unless IsNonBlocking); neutral without a target, on
  // re-entry or when the lock refuses.
  template <class Result, class Call>
  Result Forward(int guard, Result neutral, Call call) const;
  // Passes the pending writes on to target (value first, as a host change
  // sets the value before it applies it). Lock held.
  void FlushPending(NParameterBase* target) const noexcept;
  bool HasPending() const;
  // Keeps a write for the next holder of the lock.
  void Defer(PendingWrite& write, double position) const noexcept;

  NLockable* mLock = nullptr;
  mutable PendingWrite mPendingValue;
  mutable PendingWrite mPendingApplied;
  // What the last reads and writes that held the lock saw, for the reads
  // that find it busy.
  mutable std::atomic<double> mKnownValue{0};
  mutable std::atomic<double> mKnownApplied{0};
};
