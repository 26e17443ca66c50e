#pragma once
// The common re-entrant mutex: the owning thread may enter again and must leave
// as often. It has no shared mode; a shared request is exclusive.

#include <pthread.h>

#include "core/NLockable.h"

class NCriticalSection : public NLockable {
public:
  // Constant-initialised, so a process-wide instance is ready before any
  // constructor of another translation unit runs.
  constexpr NCriticalSection() = default;
  ~NCriticalSection();
  NCriticalSection(const NCriticalSection&) = delete;
  NCriticalSection& operator=(const NCriticalSection&) = delete;

  // wait true blocks until entered and returns true; wait false returns whether
  // it entered. exclusive and busyWait are ignored. Any thread.
  bool Acquire(bool wait, bool exclusive, bool busyWait) override;
  // Leaves once. A thread that has not entered changes nothing.
  void Release(bool exclusive) override;

private:
  pthread_mutex_t mMutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
};
