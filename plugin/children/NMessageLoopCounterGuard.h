#pragma once
// Counts a nested message loop on the calling thread while it lives: the
// window system then knows that messages a call sends back (a resize of the
// host's windows) arrive inside a loop of the plug-in's own. One thread at a
// time may run such loops; the guard of another thread raises NException
// "MessageLoopCounter not available." while any is active. GUI thread.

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
