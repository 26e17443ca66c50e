#pragma once
// Counts a nested message loop on the calling thread while it lives: the
// window system then knows that messages a call sends back (a resize of the
// host's windows) arrive inside a loop of the plug-in's own. Each thread
// counts its own loops: a host that serves editors from two GUI threads
// runs the loops of each beside the other's, and a guard never raises for
// another thread's loop. GUI thread.

#include <cstdint>

class NMessageLoopCounterGuard {
public:
  NMessageLoopCounterGuard();
  ~NMessageLoopCounterGuard();
  NMessageLoopCounterGuard(const NMessageLoopCounterGuard&) = delete;
  NMessageLoopCounterGuard& operator=(const NMessageLoopCounterGuard&) = delete;

  // The loops the calling thread runs now.
  static int32_t Depth();
};
