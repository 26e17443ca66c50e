#pragma once
// A GUI timer that counts its rounds, each taking its whole period on the
// fake clock (a paint as slow as the timer): any further run of the timers
// within the same host tick finds it due again, so a host tick that runs the
// timers twice counts two rounds.

#include <cstdint>

#include "FakeClock.h"
#include "platform/ui/NTimerService.h"

class TimerRounds {
public:
  static constexpr int32_t kPeriod = 10; // ms

  explicit TimerRounds(FakeClock& clock)
      : mClock(clock), mWindow(NTimerService::CreateTimerWindow()) {
    NTimerService::SetTimer(mWindow, reinterpret_cast<uintptr_t>(this), kPeriod, &Round);
  }
  ~TimerRounds() { NTimerService::DestroyTimerWindow(mWindow); }
  TimerRounds(const TimerRounds&) = delete;
  TimerRounds& operator=(const TimerRounds&) = delete;

  // The rounds that hostTick ran, one period after the last.
  template <class HostTick>
  int During(HostTick&& hostTick) {
    const int before = mRounds;
    mClock.Advance(kPeriod);
    hostTick();
    return mRounds - before;
  }

private:
  static void Round(uintptr_t id) noexcept {
    auto* self = reinterpret_cast<TimerRounds*>(id);
    ++self->mRounds;
    self->mClock.Advance(kPeriod);
  }

  FakeClock& mClock;
  NTimerWindowHandle mWindow;
  int mRounds = 0;
};
