#pragma once
// The window system's timers, stood in for on a machine without one. A timer
// belongs to a window and is named by an identifier its owner picks; its
// procedure runs when Tick finds it due by the millisecond clock
// (platform/os/NMillisecondClock.h), on the thread that started it, as a
// window's timers come to the thread that serves it. No thread of the
// framework drives them: the host's GUI loops do, through the format
// adapters (a host may serve editors from more than one thread, each
// ticking its own timers), and tests call Tick after they move their clock
// on.

#include <cstdint>

#include "core/threads/NHostCallScope.h"

// 0 names no window.
using NTimerWindowHandle = uintptr_t;
// Runs on the thread that calls Tick.
using NTimerProc = void (*)(uintptr_t id) noexcept;

class NTimerService {
public:
  // A hidden window that only receives timers. Any thread.
  static NTimerWindowHandle CreateTimerWindow();
  // Kills the window's timers, each as KillTimer does, and forgets the window.
  static void DestroyTimerWindow(NTimerWindowHandle window);
  // Starts the timer, or restarts it with the new period and procedure when
  // the window has one of that id; it is first due period ms from now (a
  // period below 1 ms is held at 1). A timer started here runs on the
  // calling thread; a restarted one keeps its thread. False for an unknown
  // window. Any thread.
  static bool SetTimer(NTimerWindowHandle window, uintptr_t id, uint32_t period, NTimerProc proc);
  // Stops the timer; false when it was not set. While a Tick on another
  // thread runs its procedure, waits until the procedure returns, so the
  // owner may be destroyed afterwards; from within the procedure's own
  // thread it returns at once. Any thread.
  static bool KillTimer(NTimerWindowHandle window, uintptr_t id);
  // Runs every timer that the calling thread started and that is due by the
  // clock read at the start: each once however many periods it is late, and
  // next due one period after that reading. Other threads' timers wait for
  // their own thread's Ticks. A timer whose procedure is running is skipped:
  // on another thread (killed and started again here meanwhile), or on this
  // one in the same message loop. Inside a call into the host
  // (NHostCallScope) nothing runs: a procedure could call the host again
  // inside that call. Returns how many ran. A GUI thread.
  static int32_t Tick();

  // Marks a message loop run on the calling thread while it lives, such as
  // a modal window's loop started inside a timer's procedure: its Ticks run
  // the procedures that the thread was already running when it began, as a
  // nested message loop dispatches their timers again. Without it the
  // dialog's own clicks and paints, which that timer serves, would never
  // come. Such a loop is the plug-in's own, so it runs them also when it
  // was started from inside a call into the host. Loops nest; each lives
  // on one thread.
  class MessageLoopScope {
  public:
    MessageLoopScope();
    ~MessageLoopScope();
    MessageLoopScope(const MessageLoopScope&) = delete;
    MessageLoopScope& operator=(const MessageLoopScope&) = delete;

  private:
    NHostCallScope::LoopScope mHostCalls;
  };

  static bool IsTimerSet(NTimerWindowHandle window, uintptr_t id);
  static int32_t GetWindowCount();
};
