#pragma once
// The periodic timer of the GUI: once started, it fires at its period on the
// thread that started it (its Ticks of the timer service) until it is
// stopped, restarted with another period or destroyed. All timers share one hidden window, made
// with the first timer and destroyed with the last; each timer is its own identifier there.

#include <atomic>
#include <cstdint>

#include "core/events/NEvent.h"
#include "platform/ui/NTimerService.h"

class NGuiTimer {
public:
  // Not running; joins the shared window, which the first timer makes.
  NGuiTimer();
  // Stops the timer and leaves the shared window; the last timer destroys it.
  virtual ~NGuiTimer();
  NGuiTimer(const NGuiTimer&) = delete;
  NGuiTimer& operator=(const NGuiTimer&) = delete;

  // (Re)starts the timer with a period in milliseconds: a stopped one on
  // the calling thread, a running one on its own thread. GUI thread.
  void Start(int32_t period);
  // Kills the running timer. A tick running on another thread ends first, so
  // an owner may stop its timer before it destroys what the tick uses. Any
  // thread but that of another timer's tick that this one waits on.
  void Stop();
  bool IsRunning() const { return mRunning.load(); }

  // One tick: runs the tick event's handlers in order (their exceptions are
  // caught and logged). Derived timers replace it. The ticking thread.
  virtual void Fire();

  NEvent<NEventData>& GetTickEvent() { return mTick; }

  // The shared window; 0 while no timer exists.
  static NTimerWindowHandle GetTimerWindow();

private:
  static void TimerProc(uintptr_t id) noexcept;

  std::atomic<bool> mRunning{false};
  NEvent<NEventData> mTick;
};
