#pragma once
// The global framework lock guards every event list and the pending event
// queue. It is one process-wide re-entrant critical section, taken only while
// the running flag is set: the framework state sets the flag as the last step
// of its start-up and clears it as the first step of its shutdown. Outside that
// window the regions it guards run without it.

#include "core/threads/NCriticalSection.h"

class NGlobalLock {
public:
  // EnterGlobalLock: when the running flag is set, enters the lock (blocking).
  NGlobalLock();
  // LeaveGlobalLock: leaves the lock when this guard entered it.
  ~NGlobalLock();
  NGlobalLock(const NGlobalLock&) = delete;
  NGlobalLock& operator=(const NGlobalLock&) = delete;

  // The process-wide lock itself, ready from library load on.
  static NCriticalSection& Lock();
  // The running flag. Set and cleared by the framework state only; any thread
  // may read it.
  static void SetRunning(bool running);
  static bool IsRunning();

private:
  // The flag may change while a guard is alive; leaving by what was entered
  // keeps the lock balanced across start-up and shutdown.
  bool mEntered;
};
