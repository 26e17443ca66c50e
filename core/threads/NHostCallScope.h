#pragma once
// Marks a call of the plug-in into its host on the calling thread while it
// lives (a restart request, an edit, a resize, a callback of the host). A
// host may call the plug-in again from inside such a call, and often does
// so under a lock of its own that is not recursive; what the plug-in would
// run there by itself (its timers, its pending events, its windows' events)
// could call the host once more, inside the first call, and the host's
// thread would wait on itself. Those runs ask IsInside and leave their work
// for the next tick of the host's loop or the next entry the host makes at
// top level.
//
//   {
//     const NHostCallScope call;
//     handler->restartComponent(flags);
//   }
//
// Each thread counts its own calls: another thread's call into the host
// holds nobody up. The call holds no part of the GUI lock: the host may
// wait inside it for a lock of its own that another of its threads holds
// while it ends an instance there, which takes the GUI lock. Takes no lock
// (it takes the GUI lock back after the call when it held it before) and
// allocates nothing. Any thread, the audio thread included.

#include <cstdint>

class NHostCallScope {
public:
  NHostCallScope() noexcept;
  ~NHostCallScope();
  NHostCallScope(const NHostCallScope&) = delete;
  NHostCallScope& operator=(const NHostCallScope&) = delete;

  // True while the calling thread is inside a call to a host, outside any
  // message loop of the plug-in's own started since.
  static bool IsInside() noexcept;

  // A message loop of the plug-in's own (a modal window) on the calling
  // thread while it lives: it runs the windows, timers and events it
  // serves, even when it was started from inside a call to the host, as a
  // system's modal loop does. Scopes nest.
  class LoopScope {
  public:
    LoopScope() noexcept;
    ~LoopScope();
    LoopScope(const LoopScope&) = delete;
    LoopScope& operator=(const LoopScope&) = delete;

  private:
    int32_t mOuterDepth;
  };

private:
  int32_t mGuiHolds; // the calling thread's holds of the GUI lock, let go
};
